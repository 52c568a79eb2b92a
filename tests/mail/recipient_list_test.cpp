#include "mail/recipient_list.h"

#include "mail/send_mail.h"
#include "tests/mail/recording_observer.h"
#include "tests/mail/test_send.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

#include <gtest/gtest.h>

#include <climits>

namespace morvane {
namespace {

TEST(RecipientList, RecipientAtTakesEachPieceAndNothingPastTheEnd) {
    const Text list = "Anna;;Bert ;";
    EXPECT_EQ(RecipientAt(list, 0), "Anna");
    EXPECT_EQ(RecipientAt(list, 1), "");
    EXPECT_EQ(RecipientAt(list, 2), "Bert ");
    EXPECT_EQ(RecipientAt(list, 3), "");
    EXPECT_EQ(RecipientAt(list, -1), "Anna");
    // The last int is an index like any other, not an overflow.
    EXPECT_EQ(RecipientAt(list, INT_MAX), "");
    EXPECT_EQ(RecipientAt(list, INT_MAX - 1), "");
}

// The status line's reason phrase reaches the box as one line, even when the
// server puts a bare CR inside it.
TEST(ReasonPhrase, BareCrInsideIsNotPassedOn) {
    test_support::ScriptedHttpServer server([](int) {
        return test_support::ScriptedReply{
            {test_support::ContentLengthReply("Fehlerseite", "503 Bitte\rwarten")}};
    });
    RecordingObserver observer;
    const SendOutcome outcome =
        SendAsTester(test_support::LoopbackMailServer(server.Port()), "Anna", observer);
    EXPECT_EQ(outcome.message, "503 Bitte warten");
}

} // namespace
} // namespace morvane
