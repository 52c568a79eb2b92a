// One running copy per data folder, with real copies of the program started
// as the menu launcher or a terminal would start them (offscreen).
#include "app/main_window.h"
#include "platform/single_instance.h"
#include "platform/toolkit.h"
#include "platform/toolkit_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <chrono>
#include <csignal>
#include <functional>

namespace morvane {
namespace {

using namespace std::chrono_literals;

// The program is to end within a second; this bound leaves room for a
// sanitized build on a loaded machine, and still fails a copy that waits
// for a timeout of its own or opens its window and stays.
constexpr auto kEndsSoon = 5s;
// How long a copy may take to start and take its folder.
constexpr auto kStarts = 20s;

QString LockFile(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(kInstanceLockFileName.data(),
                                                     static_cast<qsizetype>(kInstanceLockFileName.size())));
}

// The process id the folder's lock names, 0 when there is none.
qint64 LockHolder(const QString& folder) {
    QFile lock(LockFile(folder));
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    return lock.readLine().trimmed().toLongLong();
}

// Runs `pump` until `done` holds or the time is up.
bool Within(
    std::chrono::milliseconds limit, const std::function<bool()>& done,
    const std::function<void()>& pump = [] { QThread::msleep(10); }) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count())
            return false;
        pump();
    }
    return true;
}

class Copy {
  public:
    // Starts the program with `folder` as its working folder.
    explicit Copy(const QString& folder) {
        process_.setProgram(QStringLiteral(MESSENGER_PROGRAM));
        process_.setWorkingDirectory(folder);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        clock_.start();
        process_.start();
    }
    ~Copy() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    QProcess& process() { return process_; }
    qint64 pid() const { return process_.processId(); }
    bool Running() { return process_.state() != QProcess::NotRunning; }
    // Time from the start to the end, once it has ended.
    std::chrono::milliseconds Lifetime() const { return std::chrono::milliseconds(lifetime_); }

    // Waits for the end while `pump` runs; false when it is still running.
    bool Ends(
        std::chrono::milliseconds limit, const std::function<void()>& pump = [] {}) {
        const bool ended = Within(
            limit, [this] { return !Running(); },
            [&] {
                process_.waitForFinished(10);
                pump();
            });
        lifetime_ = clock_.elapsed();
        return ended;
    }

  private:
    QProcess process_;
    QElapsedTimer clock_;
    qint64 lifetime_ = 0;
};

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString Folder() const { return QDir(folder_.path()).canonicalPath(); }

    // The same folder by another path, as a launcher and a terminal may name it.
    QString OtherPathToFolder() {
        const QString link = links_.filePath("data");
        EXPECT_TRUE(QFile::link(Folder(), link));
        return link;
    }

  private:
    QTemporaryDir folder_;
    QTemporaryDir links_;
};

TEST_F(SingleInstanceTest, ASecondCopyInTheSameFolderEndsAndAKilledOneBlocksNothing) {
    auto first = std::make_unique<Copy>(Folder());
    ASSERT_TRUE(Within(kStarts, [&] { return LockHolder(Folder()) == first->pid(); }))
        << "the first copy runs";

    Copy second(OtherPathToFolder());
    ASSERT_TRUE(second.Ends(kEndsSoon)) << "a second copy in the same folder ends";
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_TRUE(first->Running());

    // A crash leaves the lock behind; the next start takes it over.
    ::kill(static_cast<pid_t>(first->pid()), SIGKILL);
    ASSERT_TRUE(first->Ends(kEndsSoon));
    EXPECT_TRUE(QFile::exists(LockFile(Folder())));
    Copy third(Folder());
    ASSERT_TRUE(Within(kStarts, [&] { return LockHolder(Folder()) == third.pid(); }))
        << "the copy after a crash runs";
    Copy fourth(Folder());
    ASSERT_TRUE(fourth.Ends(kEndsSoon));
    EXPECT_EQ(fourth.process().exitCode(), 0);
    EXPECT_TRUE(third.Running());

    // Ended by the system (a logout), it takes its lock with it.
    third.process().terminate();
    ASSERT_TRUE(third.Ends(kEndsSoon));
    EXPECT_FALSE(QFile::exists(LockFile(Folder())));
}

// A later start reaches the running copy, which brings its (minimised)
// window to the front. Here the running copy is this test, with the
// program's own claim, so that the window can be looked at.
TEST_F(SingleInstanceTest, ALaterStartBringsTheRunningCopysWindowToTheFront) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(Folder());
    ASSERT_TRUE(InitToolkit());
    ASSERT_TRUE(OpenWindow(kMainWindow, {0, 0, 550, 500}, "Morvane Messenger", kTitleBar | kMinimizeBox));
    QWidget* window = WindowWidget(kMainWindow);
    window->showMinimized();
    ASSERT_TRUE(Within(
        kStarts, [&] { return window->isMinimized(); }, [] { ProcessPendingInput(); }));

    int calls = 0;
    {
        SingleInstance instance(INSTANCE_CHANNEL_MODULE);
        ASSERT_EQ(instance.Claim([&] {
            ++calls;
            BringToFront(kMainWindow);
        }),
                  FolderClaim::Claimed);
        ASSERT_TRUE(Within(
            kStarts, [&] { return instance.Answering(); }, [] { ProcessPendingInput(); }));
        Copy later(OtherPathToFolder());
        ASSERT_TRUE(later.Ends(kEndsSoon, [] { ProcessPendingInput(); }));
        EXPECT_EQ(later.process().exitCode(), 0);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(Within(
            kEndsSoon, [&] { return !window->isMinimized(); }, [] { ProcessPendingInput(); }));

        // A claim in the same folder while this one holds fails the same way.
        SingleInstance another(INSTANCE_CHANNEL_MODULE);
        EXPECT_EQ(another.Claim([] {}), FolderClaim::RunsAlready);
        EXPECT_EQ(calls, 1) << "nobody answered meanwhile: the answer needs this thread";
    }
    // Let go: the folder is free for the next copy, and no lock is left.
    EXPECT_FALSE(QFile::exists(LockFile(Folder())));
    SingleInstance next(INSTANCE_CHANNEL_MODULE);
    EXPECT_EQ(next.Claim([] {}), FolderClaim::Claimed);
    next.StopAnswering();
    CloseWindow(kMainWindow);
    QDir::setCurrent(previous);
}

// A running copy that does not answer (busy, or just starting) does not
// keep a later start waiting for longer than its own limit.
TEST_F(SingleInstanceTest, ALaterStartDoesNotWaitForeverForASilentCopy) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(Folder());
    ASSERT_TRUE(InitToolkit());
    SingleInstance instance(INSTANCE_CHANNEL_MODULE);
    ASSERT_EQ(instance.Claim([] {}), FolderClaim::Claimed);
    ASSERT_TRUE(Within(
        kStarts, [&] { return instance.Answering(); }, [] { ProcessPendingInput(); }));
    // No events are processed from here on: the claim's socket takes the
    // connection but nothing answers.
    Copy later(Folder());
    ASSERT_TRUE(later.Ends(kEndsSoon));
    EXPECT_EQ(later.process().exitCode(), 0);
    EXPECT_GE(later.Lifetime(), std::chrono::milliseconds(SingleInstance::kReachRunningCopyMs));
    QDir::setCurrent(previous);
}

} // namespace
} // namespace morvane
