/*
 * Splits text into the words worth a spell check, as positions in the text rather than copies.
 * VisitWords cuts it at blanks and drops chunks that are addresses; VisitChunkWords then walks a
 * chunk, steps over ignored pieces and hands the remaining words to a visitor. WordsToCheck
 * collects them, while WordAt runs the same walk over just the chunk around a position.
 */
#include "spelling/spell_words.h"

namespace morvane {
namespace {

bool IsBlank(QChar c) {
    return c.isSpace();
}

bool IsJoiner(QChar c) {
    return c == QLatin1Char('-') || c == QChar(0x2010); // hyphen
}

// A chunk between blanks that names a place on the web or a mailbox: none of
// its words is checked.
bool IsAddress(QStringView chunk) {
    if (chunk.contains(QLatin1String("://")) || chunk.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return true;
    const qsizetype at = chunk.indexOf(QLatin1Char('@'));
    return at > 0 && chunk.indexOf(QLatin1Char('.'), at) > at + 1;
}

// The length of the ignored piece that stands at `at` on its own, or 0.
qsizetype PieceAt(QStringView text, qsizetype at, const QStringList& pieces) {
    for (const QString& piece : pieces) {
        if (piece.isEmpty() || !QStringView(text).mid(at).startsWith(piece))
            continue;
        const qsizetype end = at + piece.size();
        // A piece that begins or ends with a letter must not touch another letter there, so "ab"
        // is not taken out of "abc". An edge that is no letter is not tested.
        if (piece.front().isLetter() && at > 0 && text[at - 1].isLetter())
            continue;
        if (piece.back().isLetter() && end < text.size() && text[end].isLetter())
            continue;
        return piece.size();
    }
    return 0;
}

// Walks the words of one chunk (no blanks inside) from `from` to `to`.
template <typename Visit>
void VisitChunkWords(QStringView text, qsizetype from, qsizetype to, const QStringList& pieces,
                     const QString& pieceStarts, Visit&& visit) {
    qsizetype at = from;
    while (at < to) {
        const QChar c = text[at];
        // A character that starts no piece is spared the walk through the list.
        if (pieceStarts.contains(c)) {
            if (const qsizetype length = PieceAt(text, at, pieces)) {
                at += length;
                continue;
            }
        }
        if (!c.isLetterOrNumber()) {
            ++at;
            continue;
        }
        // A run of letters and digits, with hyphens between letters.
        qsizetype end = at;
        bool digit = false;
        // The first pass takes text[at], so the run is never empty and text[end - 1] below lies
        // inside it.
        while (end < to) {
            const QChar d = text[end];
            if (d.isLetterOrNumber() || d.isMark()) {
                digit = digit || d.isNumber();
                ++end;
            } else if (IsJoiner(d) && end + 1 < to && text[end + 1].isLetter() && text[end - 1].isLetter()) {
                ++end;
            } else {
                break;
            }
        }
        // Runs with a digit and single characters are left out; "usw." is visited with length 3
        // and its dot flagged.
        if (!digit && end - at > 1)
            visit(WordSpan{at, end - at, end < to && text[end] == QLatin1Char('.')});
        at = end;
    }
}

template <typename Visit> void VisitWords(QStringView text, const QStringList& pieces, Visit&& visit) {
    QString pieceStarts;
    for (const QString& piece : pieces)
        if (!piece.isEmpty() && !pieceStarts.contains(piece.front()))
            pieceStarts += piece.front();
    qsizetype at = 0;
    const qsizetype size = text.size();
    while (at < size) {
        if (IsBlank(text[at])) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < size && !IsBlank(text[end]))
            ++end;
        if (!IsAddress(text.mid(at, end - at)))
            VisitChunkWords(text, at, end, pieces, pieceStarts, visit);
        at = end;
    }
}

} // namespace

std::vector<WordSpan> WordsToCheck(QStringView text, const QStringList& ignoredPieces) {
    std::vector<WordSpan> words;
    VisitWords(text, ignoredPieces, [&](const WordSpan& word) { words.push_back(word); });
    return words;
}

std::optional<WordSpan> WordAt(QStringView text, qsizetype position, const QStringList& ignoredPieces) {
    // Only the chunk around the position matters.
    qsizetype from = std::clamp<qsizetype>(position, 0, text.size());
    while (from > 0 && !IsBlank(text[from - 1]))
        --from;
    qsizetype to = std::clamp<qsizetype>(position, 0, text.size());
    while (to < text.size() && !IsBlank(text[to]))
        ++to;
    std::optional<WordSpan> found;
    // Spans come relative to the chunk, so `from` is added before comparing. The end counts as
    // inside: in "ab cd" position 2 finds "ab". The position is compared unclamped, so one outside
    // the text finds nothing.
    VisitWords(text.mid(from, to - from), ignoredPieces, [&](WordSpan word) {
        word.start += from;
        if (word.start <= position && position <= word.start + word.length)
            found = word;
    });
    return found;
}

} // namespace morvane
