/*
 * Checks which parts of a text are handed to the spelling check. WordsToCheck returns spans, that
 * is positions and lengths in a QString, and WordAt returns the one span at a given position. Both
 * take a list of pieces to ignore, such as smileys and forum tags.
 */
#include "spelling/spell_words.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace morvane {
namespace {

// Turns the spans back into strings so that cases can be written as plain lists. The dot is not
// part of the span, only flagged by dotFollows, so it is appended here: "usw." is a span of three
// letters with the flag set.
QStringList Words(const QString& text, const QStringList& pieces = {}) {
    QStringList words;
    for (const WordSpan& word : WordsToCheck(text, pieces))
        words << text.mid(word.start, word.length) + (word.dotFollows ? "." : "");
    return words;
}

// A hyphen joins only between letters, a digit drops its whole word, and single letters are
// dropped, which is why "geht's" leaves just "geht". The dot is reported at a sentence's end as
// well as after an abbreviation.
TEST(SpellWords, TakesWordsAndLeavesOutWhatIsNoWord) {
    const struct {
        const char* name;
        const char* text;
        QStringList expected; // a dot marks a word with a dot after it
    } cases[] = {
        {"Plain", "Angriff morgen früh", {"Angriff", "morgen", "früh"}},
        {"Punctuation", "(Hallo), Welt! Grüße?", {"Hallo", "Welt", "Grüße"}},
        {"Hyphens",
         "E-Mail an Nord-Süd-Achse -Ende Anfang-",
         {"E-Mail", "an", "Nord-Süd-Achse", "Ende", "Anfang"}},
        {"Apostrophe", "geht's", {"geht"}},
        {"Digits", "3x 2te B52 K7 Dorf", {"Dorf"}},
        {"SingleLetters", "z. B. a O", {}},
        {"Abbreviation", "usw. Ende.", {"usw.", "Ende."}},
        {"WebAddresses",
         "siehe https://morvane.example/forum?x=Fehlr und www.Beispiel.de dort",
         {"siehe", "und", "dort"}},
        {"MailAddress", "an hans.wurst@morvane.example schreiben", {"an", "schreiben"}},
        {"ForumUrlTag", "[url]http://x.example/Fehlr[/url] ok", {"ok"}},
        {"TabsAndBreaks", "eins\tzwei\r\ndrei", {"eins", "zwei", "drei"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Words(QString::fromUtf8(c.text)), c.expected) << c.name;
}

// The toolbar's insertions, with the rule that a piece beginning or ending
// with a letter counts only where no letter touches it there.
TEST(SpellWords, IgnoredPiecesCountWhereTheyStandOnTheirOwn) {
    // In "XDXD" each XD touches the other, so neither counts and the whole stays a word. ">:-O"
    // ends in a letter, so in ">:-Oha" the h keeps it from counting and "Oha" remains.
    const QStringList pieces{":-)", "XD", ">:-O", "[quote]", "[/quote]", "[b]", "[/b]"};
    const struct {
        const char* text;
        QStringList expected;
    } cases[] = {
        {"Hallo :-) XD >:-O", {"Hallo"}},
        {"[quote]Zitat[/quote] [b]fett[/b]", {"Zitat", "fett"}},
        {"XDR und XDXD", {"XDR", "und", "XDXD"}},
        {"xXD", {"xXD"}},
        {">:-Oha", {"Oha"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Words(QString::fromUtf8(c.text), pieces), c.expected) << c.text;
}

TEST(SpellWords, WordAtFindsTheWordUnderAPosition) {
    const QString text = QStringLiteral("Der Angrif am 3ten beginnt");
    // Both ends of a word count as in it: "Angrif" starts at 4 with length 6, so 4 to 10 find it.
    // Position 26 is the end of the text and still finds "beginnt"; 99 lies past it and finds
    // nothing.
    const struct {
        qsizetype position;
        std::optional<WordSpan> expected;
    } cases[] = {
        {4, WordSpan{4, 6, false}},  // at its start
        {7, WordSpan{4, 6, false}},  // inside
        {10, WordSpan{4, 6, false}}, // right after it
        {15, std::nullopt},          // "3ten" holds a digit
        {0, WordSpan{0, 3, false}},  {26, WordSpan{19, 7, false}}, {99, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WordAt(text, c.position, {}), c.expected) << c.position;
}

} // namespace
} // namespace morvane
