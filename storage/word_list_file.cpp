#include "storage/word_list_file.h"

#include "storage/line_reader.h"
#include "storage/save_file.h"
#include "storage/utf8.h"
#include "storage/whole_file.h"

namespace morvane {

std::optional<std::vector<std::string>> ParseWordList(std::string_view bytes) {
    if (!IsUtf8(bytes))
        return std::nullopt;
    std::vector<std::string> words;
    LineReader lines(bytes);
    while (!lines.AtEnd()) {
        Text word = TrimSpaces(lines.ReadLine());
        if (word.empty())
            continue;
        // Tested before the push, so exactly kMaxWordListWords words still pass and one more
        // refuses the whole list. Blank lines were skipped above and do not count.
        if (word.size() > kMaxWordBytes || words.size() == kMaxWordListWords)
            return std::nullopt;
        words.push_back(std::move(word));
    }
    return words;
}

FileImage WordListFileImage(const std::vector<std::string>& words) {
    if (words.size() > kMaxWordListWords)
        return {{false, "Die Wortliste hat mehr als " + std::to_string(kMaxWordListWords) + " W\xF6rter."},
                {}};
    FileImage image;
    for (const std::string& word : words) {
        // ParseWordList would strip spaces at the ends, so such a word would come back changed.
        if (word.empty() || word.size() > kMaxWordBytes || TrimSpaces(word) != word || !IsUtf8(word) ||
            HoldsLineEnd(word))
            return {{false, "Ein Wort der Wortliste kann so nicht gespeichert werden."}, {}};
        image.bytes += word;
        image.bytes += kCrLf;
    }
    return image;
}

WordListLoad LoadWordList(const std::string& path) {
    FileContent file = ReadWholeFile(path, kMaxWordListFileBytes);
    if (file.status == FileReadStatus::TooLarge)
        return {{}, true};
    // A missing or unreadable file is an empty list, not a refused one.
    if (file.status != FileReadStatus::Read)
        return {};
    std::optional<std::vector<std::string>> words = ParseWordList(file.bytes);
    if (!words)
        return {{}, true};
    return {std::move(*words), false};
}

SaveResult SaveWordList(const std::string& path, const std::vector<std::string>& words) {
    return SaveFileImage(path, WordListFileImage(words), /*ownerOnly=*/false);
}

} // namespace morvane
