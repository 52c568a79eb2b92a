// Sends put together into messages: a follow-up joins the message it
// continues, and each recipient's outcome over all sends is the one that
// tells whether it still lacks the message.
#include "storage/sent_message.h"
#include "tests/support/sent_outcomes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace morvane {
namespace {

using O = RecipientOutcome;

SentRecord Send(std::int64_t at, const Text& subject, std::vector<SentRecipient> recipients) {
    return {at, subject, "Text " + subject, "", std::move(recipients)};
}

using test_support::Outcomes;

// Each message as "<number>:<first send's time> < <each send's time> >".
std::vector<std::string> Shape(const std::vector<SentMessage>& messages) {
    std::vector<std::string> shape;
    for (const SentMessage& message : messages) {
        std::ostringstream line;
        line << message.number << ":" << message.combined.sentAt << " <";
        for (const SentRecord& send : message.sends)
            line << " " << send.sentAt;
        line << " >";
        shape.push_back(line.str());
    }
    return shape;
}

// The reported story, smaller: a message took three sends, with another
// message sent between them. It is one message, ordered by its latest send,
// with the first send's texts, the first send's list and the name a
// follow-up added.
TEST(SentMessages, FollowUpsJoinTheFirstSendAndTheOutcomesCombine) {
    const std::vector<SentRecord> sends = {
        Send(1, "Angriff",
             {{"anna", O::Delivered, ""},
              {"bert", O::Refused, "Empf\xE4nger unbekannt"},
              {"carl", O::Refused, "Nein"},
              {"dora", O::NotSent, ""}}),
        Send(2, "Anderes", {{"anna", O::Delivered, ""}}),
        Send(3, "Angriff", {{"dora", O::Delivered, ""}, {"carl", O::Refused, "Sperre"}}),
        Send(4, "Angriff",
             {{"carl", O::Delivered, ""}, {"bert", O::Refused, "Nein"}, {"emil", O::Unknown, ""}}),
    };
    const std::vector<SentLink> links = {{"11", ""}, {"22", ""}, {"33", "11"}, {"44", "11"}};
    const std::vector<SentMessage> messages = GroupSentMessages(sends, links);
    EXPECT_EQ(Shape(messages), (std::vector<std::string>{"22:2 < 2 >", "11:1 < 1 3 4 >"}));
    ASSERT_EQ(messages.size(), 2u);
    const SentRecord& whole = messages[1].combined;
    EXPECT_EQ(whole.subject, "Angriff");
    EXPECT_EQ(whole.message, "Text Angriff");
    EXPECT_EQ(Outcomes(whole),
              (std::vector<std::string>{"anna=zugestellt", "bert=abgelehnt:Nein", "carl=zugestellt",
                                        "dora=zugestellt", "emil=unbekannt"}));
    EXPECT_EQ(Outcomes(messages[1].sends[1]), Outcomes(sends[2]));
}

// One recipient over two sends of a message: delivered once is delivered;
// a request that may have reached it is never undone by a later send that
// made none or was refused; else the latest refusal counts.
TEST(SentMessages, ARecipientsOutcomeOverTwoSends) {
    const struct {
        SentRecipient first;
        SentRecipient second;
        const char* combined;
    } cases[] = {
        {{"a", O::Delivered, ""}, {"a", O::Refused, "Nein"}, "a=zugestellt"},
        {{"a", O::Refused, "Nein"}, {"a", O::Delivered, ""}, "a=zugestellt"},
        {{"a", O::Delivered, ""}, {"a", O::Unknown, ""}, "a=zugestellt"},
        {{"a", O::Unknown, ""}, {"a", O::NotSent, ""}, "a=unbekannt"},
        {{"a", O::Unknown, ""}, {"a", O::Refused, "Nein"}, "a=unbekannt"},
        {{"a", O::Refused, "Nein"}, {"a", O::Unknown, ""}, "a=unbekannt"},
        {{"a", O::Refused, "alt"}, {"a", O::Refused, "neu"}, "a=abgelehnt:neu"},
        {{"a", O::Refused, "Nein"}, {"a", O::NotSent, ""}, "a=abgelehnt:Nein"},
        {{"a", O::NotSent, ""}, {"a", O::Refused, "Nein"}, "a=abgelehnt:Nein"},
        {{"a", O::NotSent, ""}, {"a", O::NotSent, ""}, "a=nicht gesendet"},
    };
    for (const auto& c : cases) {
        const std::vector<SentMessage> messages =
            GroupSentMessages({Send(1, "x", {c.first}), Send(2, "x", {c.second})}, {{"1", ""}, {"2", "1"}});
        ASSERT_EQ(messages.size(), 1u) << c.combined;
        EXPECT_EQ(Outcomes(messages[0].combined), std::vector<std::string>{c.combined})
            << OutcomeWord(c.first.outcome) << " then " << OutcomeWord(c.second.outcome);
    }
}

// A follow-up of a send that is not there (dropped from the log, damaged, or
// not yet written) stands as a message of its own, which the other
// follow-ups of that send join; sends without a number, as earlier versions
// wrote them, are each a message, even with the same texts.
TEST(SentMessages, WithoutItsFirstSendAFollowUpStandsAlone) {
    const std::vector<SentRecord> sends = {
        Send(1, "alt", {{"anna", O::Delivered, ""}}), Send(2, "alt", {{"bert", O::Delivered, ""}}),
        Send(3, "x", {{"anna", O::Refused, "Nein"}}), Send(4, "x", {{"anna", O::Delivered, ""}}),
        Send(5, "y", {{"carl", O::Delivered, ""}}),   Send(6, "z", {{"dora", O::Delivered, ""}}),
        Send(7, "z", {{"emil", O::Delivered, ""}}),
    };
    const std::vector<SentLink> links = {
        {"", ""},     {"", ""},     {"30", "99"},
        {"40", "99"}, {"50", "60"}, // names a send that comes after it
        {"60", ""},   {"70", "60"}, // the send it names is there now
    };
    EXPECT_EQ(
        Shape(GroupSentMessages(sends, links)),
        (std::vector<std::string>{":1 < 1 >", ":2 < 2 >", "30:3 < 3 4 >", "50:5 < 5 >", "60:6 < 6 7 >"}));
    // Older logs: no links at all.
    EXPECT_EQ(Shape(GroupSentMessages(sends, {})),
              (std::vector<std::string>{":1 < 1 >", ":2 < 2 >", ":3 < 3 >", ":4 < 4 >", ":5 < 5 >",
                                        ":6 < 6 >", ":7 < 7 >"}));
}

} // namespace
} // namespace morvane
