#include "spelling/spell_dictionary.h"

#include <hunspell/hunspell.hxx>

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace morvane {
namespace {

bool Readable(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

// Hunspell names encodings its own way ("ISO8859-1", "microsoft-cp1252");
// iconv knows them as "ISO8859-1" and "CP1252".
std::string IconvName(std::string encoding) {
    constexpr std::string_view kMicrosoft = "microsoft-";
    if (encoding.starts_with(kMicrosoft))
        encoding.erase(0, kMicrosoft.size());
    std::transform(encoding.begin(), encoding.end(), encoding.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return encoding;
}

bool IsUtf8Name(const std::string& encoding) {
    return encoding == "UTF-8" || encoding == "UTF8";
}

} // namespace

// One direction of iconv. A text it cannot convert whole gives none.
class SpellDictionary::Converter {
  public:
    static std::unique_ptr<Converter> Open(const std::string& to, const std::string& from) {
        const iconv_t handle = iconv_open(to.c_str(), from.c_str());
        if (handle == reinterpret_cast<iconv_t>(-1))
            return nullptr;
        return std::unique_ptr<Converter>(new Converter(handle));
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::optional<std::string> Convert(std::string_view text) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string out(text.size() * 4 + 8, '\0');
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        char* next = out.data();
        std::size_t outLeft = out.size();
        if (iconv(handle_, &in, &inLeft, &next, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        if (iconv(handle_, nullptr, nullptr, &next, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        out.resize(out.size() - outLeft);
        return out;
    }

  private:
    explicit Converter(iconv_t handle) : handle_(handle) {}
    iconv_t handle_;
};

std::optional<DictionaryFiles> FindGermanDictionary(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        for (const char* name : {"de_DE", "de_AT", "de_CH"}) {
            DictionaryFiles files{folder + "/" + name + ".aff", folder + "/" + name + ".dic"};
            if (Readable(files.aff) && Readable(files.dic))
                return files;
        }
    }
    return std::nullopt;
}

std::unique_ptr<SpellDictionary> SpellDictionary::Open(const DictionaryFiles& files) {
    if (!Readable(files.aff) || !Readable(files.dic))
        return nullptr;
    auto hunspell = std::make_unique<Hunspell>(files.aff.c_str(), files.dic.c_str());
    std::string encoding = hunspell->get_dict_encoding();
    std::unique_ptr<Converter> to;
    std::unique_ptr<Converter> from;
    const std::string iconvName = IconvName(encoding);
    if (!IsUtf8Name(iconvName)) {
        to = Converter::Open(iconvName, "UTF-8");
        from = Converter::Open("UTF-8", iconvName);
        if (!to || !from)
            return nullptr;
    }
    return std::unique_ptr<SpellDictionary>(
        new SpellDictionary(std::move(hunspell), std::move(encoding), std::move(to), std::move(from)));
}

SpellDictionary::SpellDictionary(std::unique_ptr<Hunspell> hunspell, std::string encoding,
                                 std::unique_ptr<Converter> toDictionary,
                                 std::unique_ptr<Converter> fromDictionary)
    : hunspell_(std::move(hunspell)), encoding_(std::move(encoding)), toDictionary_(std::move(toDictionary)),
      fromDictionary_(std::move(fromDictionary)) {}

SpellDictionary::~SpellDictionary() = default;

std::optional<std::string> SpellDictionary::ToDictionary(std::string_view word) {
    if (!toDictionary_)
        return std::string(word);
    return toDictionary_->Convert(word);
}

std::optional<std::string> SpellDictionary::FromDictionary(std::string_view word) {
    if (!fromDictionary_)
        return std::string(word);
    return fromDictionary_->Convert(word);
}

bool SpellDictionary::IsCorrect(std::string_view word) {
    const std::optional<std::string> converted = ToDictionary(word);
    return converted && hunspell_->spell(*converted);
}

std::vector<std::string> SpellDictionary::Suggestions(std::string_view word, std::size_t most) {
    std::vector<std::string> suggestions;
    const std::optional<std::string> converted = ToDictionary(word);
    if (!converted)
        return suggestions;
    for (const std::string& suggestion : hunspell_->suggest(*converted)) {
        if (suggestions.size() == most)
            break;
        if (std::optional<std::string> back = FromDictionary(suggestion))
            suggestions.push_back(std::move(*back));
    }
    return suggestions;
}

void SpellDictionary::Add(std::string_view word) {
    if (const std::optional<std::string> converted = ToDictionary(word))
        hunspell_->add(*converted);
}

void SpellDictionary::Remove(std::string_view word) {
    if (const std::optional<std::string> converted = ToDictionary(word))
        hunspell_->remove(*converted);
}

} // namespace morvane
