// Who already has a message, as the look before "Absenden" finds it in the
// log: only confirmed recipients, only the same subject and text byte for
// byte, the latest time, and the message a send to the others continues.
#include "send/delivered_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

using O = RecipientOutcome;

SentRecord Send(std::int64_t at, Text subject, Text message, std::vector<SentRecipient> recipients) {
    return {at, std::move(subject), std::move(message), "Sig", std::move(recipients)};
}

// A log of: send 1 of "Kriegsrat" at 100 (anna, bert served; carl refused;
// dora unknown; erik not sent), its follow-up 2 at 200 (carl served), send 3
// at 300, another message, and send 4 at 400, "Kriegsrat" again as a new
// message (anna served again); the numbers are the sends'.
SentLogLoad Log() {
    SentLogLoad log;
    log.state = SentLogState::Read;
    log.records = {
        Send(100, "Kriegsrat", "Heute Abend",
             {{"anna", O::Delivered, ""},
              {" bert ", O::Delivered, ""}, // as earlier versions kept names
              {"carl", O::Refused, "Nein"},
              {"dora", O::Unknown, ""},
              {"erik", O::NotSent, ""}}),
        Send(200, "Kriegsrat", "Heute Abend", {{"carl", O::Delivered, ""}}),
        Send(300, "Kriegsrat", "Morgen", {{"erik", O::Delivered, ""}}),
        Send(400, "Kriegsrat", "Heute Abend", {{"anna", O::Delivered, ""}}),
    };
    log.links = {{"1", ""}, {"2", "1"}, {"3", ""}, {"4", ""}};
    return log;
}

TEST(DeliveredIndex, FindsTheConfirmedRecipientsOfTheSameSubjectAndTextAndWhenLast) {
    const DeliveredIndex index = DeliveredIndex::FromLog(Log());
    const std::vector<Text> list{"erik", "dora", "carl", "bert", "anna", "fritz"};
    const struct {
        const char* name;
        Text subject;
        Text message;
        std::vector<Text> reached;
        std::int64_t lastAt;
        Text first;
    } cases[] = {
        {"the same message", "Kriegsrat", "Heute Abend", {"carl", "bert", "anna"}, 400, "4"},
        {"its other text", "Kriegsrat", "Morgen", {"erik"}, 300, "3"},
        {"another subject", "Kriegsrat!", "Heute Abend", {}, 0, ""},
        {"a text one byte longer", "Kriegsrat", "Heute Abend ", {}, 0, ""},
        {"subject and text split elsewhere", "Kriegsrat Heute", " Abend", {}, 0, ""},
        {"case matters", "kriegsrat", "Heute Abend", {}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AlreadyReached reached = index.Look(c.subject, c.message, list);
        EXPECT_EQ(reached.recipients, c.reached);
        EXPECT_EQ(reached.lastAt, c.lastAt);
        EXPECT_EQ(reached.first, c.first);
    }
    // Only names of the list count, and the latest send among them.
    const AlreadyReached some = index.Look("Kriegsrat", "Heute Abend", {"carl", "bert"});
    EXPECT_EQ(some.recipients, (std::vector<Text>{"carl", "bert"}));
    EXPECT_EQ(some.lastAt, 200);
}

TEST(DeliveredIndex, ASendOfTheRunCountsAtOnce) {
    DeliveredIndex index = DeliveredIndex::FromLog({});
    EXPECT_TRUE(index.Look("Kriegsrat", "Heute Abend", {"anna"}).recipients.empty());
    index.Add(
        Send(500, "Kriegsrat", "Heute Abend", {{"anna", O::Delivered, ""}, {"bert", O::Refused, "Nein"}}),
        "7");
    const AlreadyReached reached = index.Look("Kriegsrat", "Heute Abend", {"anna", "bert"});
    EXPECT_EQ(reached.recipients, std::vector<Text>{"anna"});
    EXPECT_EQ(reached.lastAt, 500);
    EXPECT_EQ(reached.first, "7");
    // An earlier time does not take back the later one.
    index.Add(Send(450, "Kriegsrat", "Heute Abend", {{"anna", O::Delivered, ""}}), "7");
    EXPECT_EQ(index.Look("Kriegsrat", "Heute Abend", {"anna"}).lastAt, 500);
}

TEST(DeliveredIndex, TheOthersKeepTheirOrder) {
    EXPECT_EQ(WithoutReached({"a", "b", "c", "d"}, {"c", "a"}), (std::vector<Text>{"b", "d"}));
    EXPECT_EQ(WithoutReached({"a"}, {}), std::vector<Text>{"a"});
    EXPECT_TRUE(WithoutReached({"a"}, {"a"}).empty());
}

} // namespace
} // namespace morvane
