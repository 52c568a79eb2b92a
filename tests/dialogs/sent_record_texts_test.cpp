// What the sent messages dialog shows of a send and how its search and its
// buttons read one.
#include "dialogs/sent_record_texts.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <string>
#include <vector>

namespace morvane {
namespace {

using O = RecipientOutcome;

SentRecord WithRecipients(std::vector<SentRecipient> recipients) {
    return {0, "Betreff", "Text", "", std::move(recipients)};
}

TEST(SentRecordTexts, TheDateIsLocalTimeToTheMinute) {
    for (const std::int64_t t : {std::int64_t{0}, std::int64_t{1767225600}, std::int64_t{1751374799}}) {
        // Qt's own conversion, apart from the one under test.
        const QString expected = QDateTime::fromSecsSinceEpoch(t).toString("dd.MM.yyyy HH:mm");
        EXPECT_EQ(SentAtText(t), expected.toStdString()) << t;
    }
}

TEST(SentRecordTexts, DeliveredCountsTheConfirmedOfTheWholeList) {
    EXPECT_EQ(DeliveredText(WithRecipients(
                  {{"a", O::Delivered, ""}, {"b", O::Refused, "nein"}, {"c", O::NotSent, ""}})),
              "1 von 3");
    EXPECT_EQ(DeliveredText(WithRecipients({{"a", O::Delivered, ""}, {"b", O::Delivered, ""}})), "2 von 2");
    EXPECT_EQ(DeliveredText(WithRecipients({{"a", O::Unknown, ""}})), "0 von 1");
}

TEST(SentRecordTexts, EachOutcomeInWords) {
    const struct {
        SentRecipient recipient;
        const char* shown;
    } cases[] = {
        {{"a", O::Delivered, ""}, "zugestellt"},
        {{"a", O::Refused, "Empf\xE4nger unbekannt"}, "abgelehnt: Empf\xE4nger unbekannt"},
        {{"a", O::Refused, "   "}, "abgelehnt: (leere Antwort)"},
        {{"a", O::Unknown, ""}, "unbekannt"},
        {{"a", O::NotSent, ""}, "nicht gesendet"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutcomeText(c.recipient), c.shown);
    EXPECT_EQ(RecipientText({"", O::Delivered, ""}), "(leer)");
    EXPECT_EQ(RecipientText({" bo ", O::Delivered, ""}), " bo ");
}

// Those that got no request come first, so that the next send reaches them
// before it meets a bad name again; one that may have the message is left
// out, and one confirmed after a refusal is not sent to twice.
TEST(SentRecordTexts, TheRestIsTheUnsentThenTheRefusedNeverTheUnknown) {
    const struct {
        std::vector<SentRecipient> recipients;
        const char* rest;
    } cases[] = {
        {{{"anna", O::Delivered, ""}, {"bert", O::Refused, "x"}, {"carl", O::NotSent, ""}}, "carl;bert;"},
        {{{"anna", O::Refused, "x"},
          {"bert", O::Delivered, ""},
          {"carl", O::Refused, "x"},
          {"dora", O::Refused, "x"},
          {"erik", O::NotSent, ""},
          {"fritz", O::NotSent, ""}},
         "erik;fritz;anna;carl;dora;"},
        {{{"anna", O::Unknown, ""}, {"bert", O::NotSent, ""}}, "bert;"},
        {{{"anna", O::Delivered, ""}, {"", O::Refused, "x"}, {" bo ", O::NotSent, ""}}, " bo ;;"},
        {{{"anna", O::Delivered, ""}, {"bert", O::Delivered, ""}}, ""},
        {{{"anna", O::Delivered, ""}, {"bert", O::Unknown, ""}}, ""},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RestRecipients(WithRecipients(c.recipients)), c.rest);
}

TEST(SentRecordTexts, TheMessageAsSentCarriesTheSignatureBlock) {
    SentRecord record{0, "B", "Hallo", "Chef", {}};
    EXPECT_EQ(SentMessageText(record), "Hallo\r\n___________________________________\r\nChef");
    record.signature.clear();
    EXPECT_EQ(SentMessageText(record), "Hallo");
}

TEST(SentRecordTexts, FoldingMakesEveryCp1252CapitalSmallAndLeavesTheRest) {
    EXPECT_EQ(FoldCase("ABC xyz \xC4\xD6\xDC\xDF \x8A\x8C\x8E\x9F \xC0\xDE"),
              "abc xyz \xE4\xF6\xFC\xDF \x9A\x9C\x9E\xFF \xE0\xFE");
    EXPECT_EQ(FoldCase("\xD7 1;@[`{"), "\xD7 1;@[`{"); // the multiplication sign and signs stay
}

TEST(SentRecordTexts, SearchLooksThroughSubjectMessageAndNamesIgnoringCase) {
    const SentRecord record{0,
                            "Treffen am Freitag",
                            "Bitte \xC4rger melden",
                            "GEHEIM",
                            {{"Anna", O::Delivered, ""}, {"b\xD6r", O::Refused, "Fehler"}}};
    const Text searchable = SearchableText(record);
    const struct {
        const char* search;
        bool found;
    } cases[] = {
        {"", true},           {"freitag", true}, {"\xE4rger", true},
        {"anna", true},       {"B\xF6R", true},  {"geheim", false}, // the signature is not searched
        {"fehler", false},                                          // nor the server's line
        {"tag bitte", false},                                       // nor across two fields
    };
    for (const auto& c : cases)
        EXPECT_EQ(Finds(searchable, FoldCase(c.search)), c.found) << c.search;
}

} // namespace
} // namespace morvane
