// No player gets a message twice, whatever ends the program: the real
// program (tests/app/send_probe.cpp) sends to a loopback server, is killed
// at a chosen moment, or its disk is struck by a power cut (it runs over the
// disk of tests/support/power_cut_disk.cpp, which keeps only what was
// synced), and is started again. What the next start shows must never offer
// a served recipient again.
#include "tests/support/power_cut.h"
#include "tests/support/scripted_http_server.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace morvane {
namespace {

using namespace test_support;

constexpr int kPatienceMs = 60'000; // a start under the sanitizers on a loaded machine

std::string Reply(const std::string& line) {
    return ContentLengthReply("OK\r\n" + line);
}

const std::string kSuccess = Reply("Nachricht erfolgreich versendet");

// One run of the program in the data folder.
class ProgramRun {
  public:
    struct Options {
        int port = 0;
        bool send = false;
        QString answer;
        bool close = false;
        bool onCuttableDisk = false;
    };

    ProgramRun(const QString& folder, const QString& image, const Options& options)
        : output_(folder + ".aus") {
        QFile::remove(output_);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("MORVANE_PROBE_PORT"), QString::number(options.port));
        environment.insert(QStringLiteral("MORVANE_PROBE_SEND"), options.send ? "1" : "0");
        environment.insert(QStringLiteral("MORVANE_PROBE_ANSWER"), options.answer);
        environment.insert(QStringLiteral("MORVANE_PROBE_CLOSE"), options.close ? "1" : "0");
        if (options.onCuttableDisk) {
            for (const std::string& variable :
                 power_cut::Environment(folder.toStdString(), image.toStdString(), POWER_CUT_DISK)) {
                const QString pair = QString::fromStdString(variable);
                environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
            }
        }
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(folder);
        process_.setStandardOutputFile(output_);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(QStringLiteral(SEND_PROBE), {});
        process_.waitForStarted(kPatienceMs);
        pid_ = static_cast<pid_t>(process_.processId());
    }
    ~ProgramRun() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kPatienceMs);
        }
        QFile::remove(output_);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t Pid() const { return pid_; }

    // What it said so far, one line each.
    QStringList Lines() const {
        QFile file(output_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The first line it said that begins with `what`, after its tab; waits
    // for it.
    std::optional<QString> Said(const QString& what) {
        QElapsedTimer clock;
        clock.start();
        const QString head = what + u'\t';
        while (clock.elapsed() < kPatienceMs) {
            const bool ended = process_.state() == QProcess::NotRunning;
            for (const QString& line : Lines())
                if (line.startsWith(head))
                    return line.mid(head.size());
            if (ended)
                return std::nullopt;
            process_.waitForFinished(20);
        }
        return std::nullopt;
    }

    // The lines of the boxes, "title TAB text".
    QStringList Boxes() const {
        QStringList boxes;
        for (const QString& line : Lines())
            if (line.startsWith(QStringLiteral("BOX\t")))
                boxes << line.mid(4);
        return boxes;
    }

    bool Ends() { return process_.waitForFinished(kPatienceMs) || process_.state() == QProcess::NotRunning; }

    void Kill(int signal) {
        ::kill(pid_, signal);
        Ends();
    }

  private:
    QString output_;
    QProcess process_;
    pid_t pid_ = 0;
};

class SendKillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(parent_.isValid());
        folder_ = parent_.filePath(QStringLiteral("daten"));
        image_ = parent_.filePath(QStringLiteral("abbild"));
        ASSERT_TRUE(QDir().mkdir(folder_));
        // The tests' sender on server 1, which with the loopback prefix is
        // 127.0.0.1.
        Write("qev_config.cfg", "4711\r\ngeheim\r\n1\r\n");
    }

    void Write(const char* name, const std::string& bytes) {
        std::ofstream(QDir(folder_).filePath(QString::fromLatin1(name)).toStdString(), std::ios::binary)
            << bytes;
    }

    // A draft as the player left it: recipients, subject, message.
    void Compose(const std::string& recipients) {
        Write("draft.txt", recipients + "\r\nKriegsrat\r\nHeute Abend");
    }

    std::unique_ptr<ProgramRun> Start(const ProgramRun::Options& options) {
        return std::make_unique<ProgramRun>(folder_, image_, options);
    }

    // A start that only looks: what the recipient field shows and which
    // boxes came, then the window closes.
    struct Seen {
        QString recipients;
        QStringList boxes;
    };
    Seen StartAndLook(const QString& answer = {}) {
        const std::unique_ptr<ProgramRun> run = Start({0, false, answer, true, false});
        Seen seen;
        seen.recipients = run->Said(QStringLiteral("START")).value_or(QStringLiteral("(kein Fenster)"));
        EXPECT_TRUE(run->Ends());
        seen.boxes = run->Boxes();
        return seen;
    }

    // The power cut: the folder as the disk still holds it.
    void CutPower() { ASSERT_TRUE(power_cut::Strike(folder_.toStdString(), image_.toStdString())); }

    QTemporaryDir parent_;
    QString folder_;
    QString image_;
};

// y1, y2 and y4 are served, refuse1 refused: "Rest eintragen" gives
// "refuse1;". Whenever the program is killed after the send, its next start
// shows only what is worth sending again.
struct KillCase {
    const char* name;
    QString answer;      // to the box after the send
    const char* waitFor; // the line after which the kill comes
    int signal;
};

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.name;
}

class KillAfterTheSend : public SendKillTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillAfterTheSend, NeverBringsBackTheServedRecipients) {
    const KillCase& c = GetParam();
    ScriptedHttpServer server(
        [](int i) { return ScriptedReply{{i == 2 ? Reply("Empf\xE4nger unbekannt") : kSuccess}}; });
    Compose("y1;y2;refuse1;y4");
    {
        const std::unique_ptr<ProgramRun> run = Start({server.Port(), true, c.answer, false, false});
        ASSERT_TRUE(run->Said(QString::fromLatin1(c.waitFor))) << run->Lines().join(u'\n').toStdString();
        run->Kill(c.signal);
    }
    EXPECT_EQ(RecipientsOf(server), (std::vector<std::string>{"y1", "y2", "refuse1", "y4"}));

    const Seen next = StartAndLook();
    EXPECT_EQ(next.recipients, QStringLiteral("refuse1;"));
    EXPECT_TRUE(next.boxes.isEmpty()) << next.boxes.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Kills, KillAfterTheSend,
    ::testing::Values(KillCase{"RightAfterRestEintragen", QStringLiteral("Rest eintragen"), "SENT", SIGKILL},
                      KillCase{"TerminatedAfterRestEintragen", QStringLiteral("Rest eintragen"), "SENT",
                               SIGTERM},
                      KillCase{"WhileTheBoxIsOpen", QStringLiteral("halten"), "BOX", SIGKILL},
                      KillCase{"AfterOk", QString(), "SENT", SIGKILL}),
    [](const auto& info) { return std::string(info.param.name); });

// A send cut short by a kill is told at the next start; "Rest eintragen"
// there is on the disk before the send is marked as told, so that a kill
// right after it brings back neither the box nor the served recipients.
TEST_F(SendKillTest, TheRestOfAnInterruptedSendOutlivesAKill) {
    std::atomic<pid_t> victim{0};
    ScriptedHttpServer server([&victim](int i) {
        if (i == 2)
            ::kill(victim.load(), SIGKILL);
        return ScriptedReply{{kSuccess}};
    });
    Compose("y1;y2;refuse1;y4");
    {
        const std::unique_ptr<ProgramRun> run = Start({server.Port(), true, {}, false, false});
        victim = run->Pid();
        EXPECT_TRUE(run->Ends());
    }
    {
        const std::unique_ptr<ProgramRun> run =
            Start({0, false, QStringLiteral("Rest eintragen"), false, false});
        const std::optional<QString> shown = run->Said(QStringLiteral("START"));
        ASSERT_TRUE(shown);
        // refuse1's request was out: it may have the message.
        EXPECT_EQ(*shown, QStringLiteral("y4;"));
        ASSERT_EQ(run->Boxes().size(), 1) << run->Lines().join(u'\n').toStdString();
        EXPECT_TRUE(run->Boxes()[0].startsWith(
            QStringLiteral("Sendung unterbrochen\tDie letzte Sendung wurde unterbrochen: an 2 von 4")));
        run->Kill(SIGKILL);
    }
    const Seen next = StartAndLook();
    EXPECT_EQ(next.recipients, QStringLiteral("y4;"));
    EXPECT_TRUE(next.boxes.isEmpty()) << next.boxes.join(u'\n').toStdString();
}

// A power cut: during a send, the disk keeps only what was synced. The next
// start knows who was served, who may have been and who was not sent to,
// and one "Absenden" of its rest reaches only those who never got a request.
TEST_F(SendKillTest, APowerCutDuringASendLosesNoServedRecipient) {
    constexpr int kRecipients = 20;
    constexpr int kCutAt = 8; // the request to p8 is out when the power goes
    std::atomic<pid_t> victim{0};
    ScriptedHttpServer first([&victim](int i) {
        if (i == kCutAt)
            ::kill(victim.load(), SIGKILL);
        return ScriptedReply{{kSuccess}};
    });
    std::string names;
    for (int i = 0; i < kRecipients; ++i) {
        names += 'p';
        names += std::to_string(i);
        names += ';';
    }
    Compose(names);
    {
        const std::unique_ptr<ProgramRun> run = Start({first.Port(), true, {}, false, true});
        victim = run->Pid();
        EXPECT_TRUE(run->Ends());
    }
    CutPower();

    ScriptedHttpServer second([](int) { return ScriptedReply{{kSuccess}}; });
    const std::unique_ptr<ProgramRun> run =
        Start({second.Port(), true, QStringLiteral("Rest eintragen"), true, false});
    EXPECT_TRUE(run->Ends());
    const QStringList boxes = run->Boxes();
    ASSERT_FALSE(boxes.isEmpty()) << run->Lines().join(u'\n').toStdString();
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral(
        "Sendung unterbrochen\tDie letzte Sendung wurde unterbrochen: an 8 von 20 Empfängern zugestellt.")))
        << boxes[0].toStdString();
    std::vector<std::string> rest;
    for (int i = kCutAt + 1; i < kRecipients; ++i)
        rest.push_back("p" + std::to_string(i));
    EXPECT_EQ(RecipientsOf(second), rest);
}

// A power cut after a send, while its box is open: the draft that follows
// the send is on the disk, and so is the send's end.
TEST_F(SendKillTest, APowerCutAfterTheSendKeepsTheDraftThatFollowedIt) {
    ScriptedHttpServer server(
        [](int i) { return ScriptedReply{{i == 2 ? Reply("Empf\xE4nger unbekannt") : kSuccess}}; });
    Compose("y1;y2;refuse1;y4");
    {
        const std::unique_ptr<ProgramRun> run =
            Start({server.Port(), true, QStringLiteral("halten"), false, true});
        ASSERT_TRUE(run->Said(QStringLiteral("BOX")));
        run->Kill(SIGKILL);
    }
    CutPower();
    const Seen next = StartAndLook();
    EXPECT_EQ(next.recipients, QStringLiteral("refuse1;"));
    EXPECT_TRUE(next.boxes.isEmpty()) << next.boxes.join(u'\n').toStdString();
}

} // namespace
} // namespace morvane
