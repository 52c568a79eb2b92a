// The send job without any window: one request made from what was typed,
// its list cleaned once for the send, the progress and the end as signals on
// the job's thread, the log written before the end is told, and a stop from
// outside that ends the worker quickly.
#include "send/send_job.h"

#include "mail/server_messages.h"
#include "storage/sent_log.h"
#include "tests/storage/temp_folder.h"
#include "tests/support/php_web_server.h"
#include "tests/support/scripted_http_server.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <string>
#include <utility>
#include <vector>

namespace morvane {
namespace {

using namespace test_support;

const std::string kConfirmed = ContentLengthReply("OK\r\nNachricht erfolgreich versendet");

class SendJobTest : public testing::InTempFolder {
  protected:
    SendRequest Request(const MailServer& server, const Text& recipients) const {
        return MakeSendRequest(profile, server, recipients, "Betreff", "Hallo", {}, 1767225600);
    }

    // Starts the job and waits for its end; false when it did not come.
    static bool RunToTheEnd(SendJob& job, QSignalSpy& finished) {
        job.start();
        return finished.wait(20'000);
    }

    SenderProfile profile{"4711", "geheim", "1", "Gru\xDF"};
};

// The list is cleaned where the request is made, and everything after goes
// by that one list: the requests, the progress, the record in the log.
TEST_F(SendJobTest, SendsTheCleanedListAndRecordsItBeforeItEnds) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{kConfirmed}}; });
    SendJob job(Request(LoopbackMailServer(server.Port()), " anna ;bert;;anna; carl"));
    EXPECT_EQ(job.request().mail.recipients, (std::vector<Text>{"anna", "bert", "carl"}));

    // Heard on the job's thread, as a window hears it.
    std::vector<std::pair<int, int>> progress;
    QObject::connect(&job, &SendJob::progress, &job, [&](int index, int count) {
        EXPECT_EQ(QThread::currentThread(), job.thread());
        progress.emplace_back(index, count);
    });
    QSignalSpy finished(&job, &SendJob::finished);
    std::vector<SentRecord> loggedAtTheEnd;
    QObject::connect(&job, &SendJob::finished, &job, [&] {
        EXPECT_EQ(QThread::currentThread(), job.thread());
        loggedAtTheEnd = LoadSentLog().records;
    });
    ASSERT_TRUE(RunToTheEnd(job, finished));

    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
    EXPECT_EQ(server.Requests().size(), 3u);
    const SendResult& result = job.result();
    EXPECT_EQ(result.outcome.message, kSuccessText);
    EXPECT_EQ(ConfirmedCount(result.outcome), 3);
    EXPECT_TRUE(result.logProblem.empty()) << result.logProblem;
    ASSERT_EQ(loggedAtTheEnd.size(), 1u);
    const SentRecord& record = loggedAtTheEnd[0];
    EXPECT_EQ(record.sentAt, 1767225600);
    EXPECT_EQ(record.signature, "Gru\xDF");
    ASSERT_EQ(record.recipients.size(), 3u);
    EXPECT_EQ(record.recipients[2].name, "carl");
    EXPECT_EQ(DeliveredCount(record), 3);
    EXPECT_FALSE(result.number.empty());
    EXPECT_EQ(LoadSentLog().links.at(0).number, result.number);
    EXPECT_FALSE(job.isRunning());
}

// Names "p0;p1;...", `count` of them.
Text ManyRecipients(int count) {
    Text list;
    for (int i = 0; i < count; ++i)
        list += "p" + std::to_string(i) + ";";
    return list;
}

// A server that answers at once serves many recipients between two
// passings-on of progress; still every index comes, once and in order, all
// before the end, to a window that connected only after the job started.
TEST_F(SendJobTest, EveryIndexComesInOrderBeforeTheEndEvenFromAFastServer) {
    constexpr int kCount = 60;
    ScriptedHttpServer server([](int) { return ScriptedReply{{kConfirmed}}; });
    SendJob job(Request(LoopbackMailServer(server.Port()), ManyRecipients(kCount)));
    QSignalSpy finished(&job, &SendJob::finished);
    job.start();
    std::vector<std::pair<int, int>> progress;
    int progressAtTheEnd = -1;
    QObject::connect(&job, &SendJob::progress, &job,
                     [&](int index, int count) { progress.emplace_back(index, count); });
    QObject::connect(&job, &SendJob::finished, &job, [&] { progressAtTheEnd = int(progress.size()); });
    ASSERT_TRUE(finished.wait(20'000));

    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < kCount; ++i)
        expected.emplace_back(i, kCount);
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(progressAtTheEnd, kCount);
    EXPECT_EQ(server.Requests().size(), std::size_t{kCount});
}

// Progress is not held back for the end: while the server keeps a reply,
// the window already shows the recipient it waits for, and each one before.
// The replies before it take longer than a pause between two passings-on,
// so that each index after the first comes after such a pause.
TEST_F(SendJobTest, TheRecipientAwaitedIsShownWhileItsReplyIsAwaited) {
    constexpr int kAwaited = 4;
    const auto later = 3 * SendJob::kProgressInterval;
    ScriptedHttpServer server([later](int i) {
        return i < kAwaited ? ScriptedReply{{kConfirmed.substr(0, 9), kConfirmed.substr(9)}, false, later}
                            : ScriptedReply{};
    });
    SendJob job(Request(LoopbackMailServer(server.Port()), ManyRecipients(kAwaited + 2)));
    QSignalSpy finished(&job, &SendJob::finished);
    std::vector<int> shown;
    QObject::connect(&job, &SendJob::progress, &job, [&](int index, int) { shown.push_back(index); });
    job.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty() && shown.back() == kAwaited; }, 10'000));
    EXPECT_TRUE(job.isRunning());
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(finished.isEmpty());
    job.cancel();
    ASSERT_TRUE(finished.wait(5'000));
    EXPECT_EQ(shown.size(), std::size_t{kAwaited + 1});
    EXPECT_EQ(server.Requests().size(), std::size_t{kAwaited + 1});
}

// A blank server number sends to server "1", and the result says so for the
// program's profile; a number given stays as it is.
TEST_F(SendJobTest, ABlankServerNumberIsSentToOneAndKeptInTheProfile) {
    ScriptedHttpServer server([](int) { return ScriptedReply{{kConfirmed}}; });
    for (const Text number : {"", "  ", "1"}) {
        SCOPED_TRACE("server number '" + number + "'");
        profile.serverNumber = number;
        SendJob job(Request(LoopbackMailServer(server.Port()), "anna"));
        QSignalSpy finished(&job, &SendJob::finished);
        ASSERT_TRUE(RunToTheEnd(job, finished));
        EXPECT_EQ(job.result().outcome.message, kSuccessText);
        SenderProfile kept = profile;
        job.result().ApplyTo(kept);
        EXPECT_EQ(kept.serverNumber, "1");
        EXPECT_EQ(kept.userId, profile.userId);
        EXPECT_EQ(kept.signature, profile.signature);
    }
    EXPECT_EQ(server.Requests().size(), 3u);
}

// Stopped while a reply trickles in: the worker ends within a second, the
// recipient in flight is unknown, none after it gets a request, and the end
// is still told once.
TEST_F(SendJobTest, CancelEndsTheWorkerQuicklyAndSendsNoMore) {
    ScriptedHttpServer server([](int i) {
        return i == 0 ? ScriptedReply{{kConfirmed}}
                      : TricklingReply(kConfirmed, std::chrono::milliseconds(50));
    });
    SendJob job(Request(LoopbackMailServer(server.Port()), "anna;bert;carl"));
    QSignalSpy finished(&job, &SendJob::finished);
    // Told of bert, the window's thread stops the send, as "Abbrechen" does.
    QObject::connect(&job, &SendJob::progress, &job, [&](int index, int) {
        if (index == 1)
            job.cancel();
    });
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(RunToTheEnd(job, finished));

    EXPECT_TRUE(job.isCancelled());
    EXPECT_LT(clock.elapsed(), 5'000);
    const SendOutcome& outcome = job.result().outcome;
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_LE(server.Requests().size(), 2u);
    ASSERT_FALSE(outcome.replies.empty());
    EXPECT_TRUE(outcome.replies[0].confirmed);
    for (const RecipientReply& reply : outcome.replies)
        EXPECT_NE(reply.recipient, "carl");
    EXPECT_EQ(finished.count(), 1);
}

// A job destroyed while its send runs stops it and waits for its worker.
TEST_F(SendJobTest, AJobGoneMidwayStopsItsSend) {
    ScriptedHttpServer server([](int) { return ScriptedReply{}; }); // never answers
    QElapsedTimer clock;
    {
        SendJob job(Request(LoopbackMailServer(server.Port()), "anna;bert"));
        job.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !server.Requests().empty(); }, 10'000));
        clock.start();
    }
    EXPECT_LT(clock.elapsed(), 1'000);
    EXPECT_EQ(server.Requests().size(), 1u);
}

} // namespace
} // namespace morvane
