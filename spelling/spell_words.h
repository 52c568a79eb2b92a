// Which words of a text the spell checker looks at, kept apart from the
// widgets so that the rules can be checked without a screen. Qt Core only.
//
// A word is a run of letters; a hyphen between two letters stays inside it
// ("E-Mail", "Nord-Süd"), an apostrophe does not ("geht's" is "geht" and a
// lone "s"). Left out are: a run of letters and digits that holds a digit
// ("3x", "B52"), a single letter (initials, abbreviations like "z. B."),
// every word of a chunk between blanks that is a web or mail address
// ("https://…", "www.…", "name@host.de"), and the ignored pieces where they
// stand on their own: a piece that begins or ends with a letter does not
// count where a letter touches it on that side ("XD" alone, not in "XDR").
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace morvane {

struct WordSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    bool dotFollows = false; // for abbreviations the dictionary lists with their dot ("usw.")

    bool operator==(const WordSpan&) const = default;
};

// The words of the text worth checking, in order.
std::vector<WordSpan> WordsToCheck(QStringView text, const QStringList& ignoredPieces);

// The word of WordsToCheck that holds the position (or ends right before it),
// if any.
std::optional<WordSpan> WordAt(QStringView text, qsizetype position, const QStringList& ignoredPieces);

} // namespace morvane
