// The real program, killed while the user writes, keeps the text: it is
// started as a child process on a virtual X server, typed into with
// xdotool, killed with SIGKILL, started again, and the text is there.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

namespace morvane {
namespace {

constexpr int kPatienceMs = 60'000; // a start under the sanitizers on a loaded machine

// An Xvfb of this test's own: it picks a free display number itself and
// names it on its standard output once it takes clients.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1024x768x24")});
        if (QTest::qWaitFor([&] { return server_.canReadLine() || server_.state() == QProcess::NotRunning; },
                            kPatienceMs) &&
            server_.canReadLine())
            name_ = QLatin1Char(':') + QString::fromLatin1(server_.readLine()).trimmed();
    }
    ~VirtualDisplay() {
        // Asked to end, the server takes its lock file and socket with it.
        server_.terminate();
        if (!server_.waitForFinished(kPatienceMs))
            server_.kill();
        server_.waitForFinished(kPatienceMs);
    }
    const QString& name() const { return name_; }

  private:
    QProcess server_;
    QString name_;
};

class CrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_FALSE(xdotool_.isEmpty()) << "xdotool is missing (scripts/install-deps.sh --test installs it)";
        ASSERT_FALSE(display_.name().isEmpty()) << "no X server (Xvfb) could be started";
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("DISPLAY"), display_.name());
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Only the sanitized build reads it: what the X11 side of Qt keeps
        // to the end is not the program's leak.
        const QString leaks = environment_.value(QStringLiteral("LSAN_OPTIONS"));
        environment_.insert(QStringLiteral("LSAN_OPTIONS"),
                            (leaks.isEmpty() ? QString() : leaks + QLatin1Char(':')) +
                                QStringLiteral("suppressions=" X11_LEAKS));
    }

    // Runs xdotool and gives what it printed; none when it failed.
    std::optional<QString> Xdotool(const QStringList& arguments) {
        QProcess tool;
        tool.setProcessEnvironment(environment_);
        tool.start(xdotool_, arguments);
        if (!tool.waitForFinished(kPatienceMs) || tool.exitCode() != 0) {
            tool.kill();
            ADD_FAILURE() << "xdotool " << arguments.join(' ').toStdString() << ": "
                          << tool.readAllStandardError().toStdString();
            return std::nullopt;
        }
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    // Starts the program and waits for its main window; its X window id.
    QString Start(QProcess& program) {
        program.setProcessEnvironment(environment_);
        program.setWorkingDirectory(folder_.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(MESSENGER_PROGRAM), {});
        if (!program.waitForStarted(kPatienceMs))
            return {};
        const std::optional<QString> window =
            Xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                     QStringLiteral("^Morvane Messenger")});
        return window ? window->section(QLatin1Char('\n'), 0, 0) : QString();
    }

    // Clicks into the message (below the labels, left of the toolbar) and types.
    void TypeIntoMessage(const QString& window, const QStringList& keysFirst, const QString& text) {
        ASSERT_TRUE(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
        ASSERT_TRUE(
            Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("250"),
                     QStringLiteral("250"), QStringLiteral("click"), QStringLiteral("1")}));
        for (const QString& keys : keysFirst)
            ASSERT_TRUE(Xdotool({QStringLiteral("key"), keys}));
        ASSERT_TRUE(Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text}));
    }

    QByteArray Draft() const {
        QFile file(QDir(folder_.path()).filePath(QStringLiteral("draft.txt")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder_;
    const QString xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    VirtualDisplay display_;
    QProcessEnvironment environment_;
};

TEST_F(CrashTest, TextTypedBeforeAKillIsThereAtTheNextStart) {
    QProcess first;
    const QString window = Start(first);
    ASSERT_FALSE(window.isEmpty());
    TypeIntoMessage(window, {}, QStringLiteral("Angriff morgen frueh"));
    // Saved a moment later, with no word from the program.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Draft() == "\r\n\r\nAngriff morgen frueh"; }, kPatienceMs))
        << Draft().toStdString();
    first.kill(); // SIGKILL: no close, no last save
    ASSERT_TRUE(first.waitForFinished(kPatienceMs));
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);

    // The second run shows the text: typing on at its end and closing
    // keeps both parts in one message.
    QProcess second;
    const QString again = Start(second);
    ASSERT_FALSE(again.isEmpty());
    TypeIntoMessage(again, {QStringLiteral("ctrl+End")}, QStringLiteral(" und abends"));
    // To the window with the focus: sent to the window itself, the key's
    // release would find it closed already.
    ASSERT_TRUE(Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")}));
    ASSERT_TRUE(second.waitForFinished(kPatienceMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(Draft(), "\r\n\r\nAngriff morgen frueh und abends");
}

} // namespace
} // namespace morvane
