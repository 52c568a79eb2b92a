// One running copy per data folder, with real copies of the program started
// as the menu launcher or a terminal would start them (offscreen).
#include "app/main_window.h"
#include "platform/program_file.h"
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iterator>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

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
    return QString::fromStdString(InstanceLockFile(folder.toStdString()));
}

// The process id a lock file names, 0 when there is none.
qint64 HolderIn(const QString& lockFile) {
    QFile lock(lockFile);
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    return lock.readLine().trimmed().toLongLong();
}

// The same for the folder's lock in memory.
qint64 LockHolder(const QString& folder) {
    return HolderIn(LockFile(folder));
}

// Has the system's flock tool hold `file` as a copy holds its lock, until
// `holder` is killed (not forking, so that the lock goes with the process).
void HoldWithFlockTool(QProcess& holder, const QString& file) {
    holder.start(QStringLiteral("flock"), {QStringLiteral("--exclusive"), QStringLiteral("--no-fork"), file,
                                           QStringLiteral("sleep"), QStringLiteral("60")});
    ASSERT_TRUE(holder.waitForStarted());
    QThread::msleep(200);
}

// Lets the application handle what came meanwhile (a later start's request).
void HandleEvents() {
    QTest::qWait(10);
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
    // Starts the program (or `program` with `arguments`) with `folder` as its
    // working folder.
    explicit Copy(const QString& folder, const QString& program = QStringLiteral(MESSENGER_PROGRAM),
                  const QStringList& arguments = {}) {
        process_.setProgram(program);
        process_.setArguments(arguments);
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
    // The data folder lies in a folder of the test's own, so that it can be
    // renamed and mounted elsewhere in there.
    void SetUp() override {
        ASSERT_TRUE(parent_.isValid());
        ASSERT_TRUE(QDir(parent_.path()).mkdir(QStringLiteral("data")));
    }
    QString Folder() const { return Beside(QStringLiteral("data")); }
    // A path next to the data folder.
    QString Beside(const QString& name) const { return QDir(parent_.path()).canonicalPath() + u'/' + name; }

    // The same folder by another path, as a launcher and a terminal may name it.
    QString OtherPathToFolder() {
        const QString link = links_.filePath("data");
        EXPECT_TRUE(QFile::link(Folder(), link));
        return link;
    }

    // The program in the data folder, started by a shell after `setUp`, as
    // a terminal starts it; once it holds the folder.
    std::unique_ptr<Copy> StartAfter(const QString& setUp) {
        auto copy =
            std::make_unique<Copy>(Folder(), QStringLiteral("sh"),
                                   QStringList{QStringLiteral("-c"), setUp + QStringLiteral("; exec \"$0\""),
                                               QStringLiteral(MESSENGER_PROGRAM)});
        EXPECT_TRUE(Within(kStarts, [&] { return LockHolder(Folder()) == copy->pid(); }));
        return copy;
    }

    // The lock a copy killed in the data folder leaves, with `pid` in it as
    // the process that holds it.
    void LeaveKilledLockNaming(qint64 pid) {
        auto killed = std::make_unique<Copy>(Folder());
        ASSERT_TRUE(Within(kStarts, [&] { return LockHolder(Folder()) == killed->pid(); }));
        // Kept from removal meanwhile, as removals wait for one another.
        QLockFile keep(LockFile(Folder()) + QStringLiteral(".rmlock"));
        ASSERT_TRUE(keep.tryLock(0));
        ::kill(static_cast<pid_t>(killed->pid()), SIGKILL);
        ASSERT_TRUE(killed->Ends(kEndsSoon));
        QFile lock(LockFile(Folder()));
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = lock.readAll().split('\n');
        lock.close();
        lines[0] = QByteArray::number(pid);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(lines.join('\n'));
    }

  private:
    QTemporaryDir parent_;
    QTemporaryDir links_;
};

// A claim made by this test process in the data folder, as the program
// makes it.
class InDataFolder : public SingleInstanceTest {
  protected:
    void SetUp() override {
        SingleInstanceTest::SetUp();
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(Folder()));
    }
    void TearDown() override { QDir::setCurrent(previous_); }

  private:
    QString previous_;
};

// A place for locks in memory where, as in a full /dev/shm, no lock file can
// be made, not even by root: /proc/self/fd is a folder of this user's own
// that no one else may enter, so the claim takes it, but nothing can be
// created in it.
constexpr const char* kMemoryWithoutRoom = "/proc/self/fd";

TEST_F(SingleInstanceTest, ASecondCopyInTheSameFolderEndsAndAKilledOneBlocksNothing) {
    auto first = std::make_unique<Copy>(Folder());
    ASSERT_TRUE(Within(kStarts, [&] { return LockHolder(Folder()) == first->pid(); }))
        << "the first copy runs";

    Copy second(OtherPathToFolder());
    ASSERT_TRUE(second.Ends(kEndsSoon)) << "a second copy in the same folder ends";
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_TRUE(first->Running());

    // A crash leaves the lock behind; the next start takes it over. (Kept
    // from removal meanwhile, as removals wait for one another, so that no
    // copy of another test clears it away first.)
    auto keep = std::make_unique<QLockFile>(LockFile(Folder()) + QStringLiteral(".rmlock"));
    ASSERT_TRUE(keep->tryLock(0));
    ::kill(static_cast<pid_t>(first->pid()), SIGKILL);
    ASSERT_TRUE(first->Ends(kEndsSoon));
    EXPECT_TRUE(QFile::exists(LockFile(Folder())));
    keep.reset();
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

// The lock lies in memory, in a folder only this user can enter, named
// after the data folder: the same for every path to it, another for another
// folder; the data folder itself gets nothing.
TEST_F(SingleInstanceTest, TheLockLiesInAPrivateFolderInMemory) {
    const QString lock = LockFile(Folder());
    const QString own = QStringLiteral("/dev/shm/morvane-messenger-%1").arg(::getuid());
    EXPECT_EQ(QFileInfo(lock).path(), own);
    EXPECT_EQ(QFileInfo(own).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_EQ(LockFile(OtherPathToFolder()), lock);
    QTemporaryDir elsewhere;
    EXPECT_NE(LockFile(elsewhere.path()), lock);

    Copy copy(Folder());
    ASSERT_TRUE(Within(kStarts, [&] { return LockHolder(Folder()) == copy.pid(); }));
    EXPECT_TRUE(QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A later start reaches the running copy, which brings its (minimised)
// window to the front. Here the running copy is this test, with the
// program's own claim, so that the window can be looked at.
TEST_F(SingleInstanceTest, ALaterStartBringsTheRunningCopysWindowToTheFront) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(Folder());
    MainWindow main;
    MainWindow* window = &main;
    window->showMinimized();
    ASSERT_TRUE(Within(
        kStarts, [&] { return window->isMinimized(); }, HandleEvents));

    int calls = 0;
    {
        SingleInstance instance(INSTANCE_CHANNEL_MODULE);
        ASSERT_EQ(instance.Claim([&] {
            ++calls;
            window->bringToFront();
        }),
                  FolderClaim::Claimed);
        ASSERT_TRUE(Within(
            kStarts, [&] { return instance.Answering(); }, HandleEvents));
        Copy later(OtherPathToFolder());
        ASSERT_TRUE(later.Ends(kEndsSoon, HandleEvents));
        EXPECT_EQ(later.process().exitCode(), 0);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(Within(
            kEndsSoon, [&] { return !window->isMinimized(); }, HandleEvents));

        // A claim in the same folder while this one holds is refused; it
        // cannot reach this one, whose answer needs this thread.
        SingleInstance another(INSTANCE_CHANNEL_MODULE);
        EXPECT_EQ(another.Claim([] {}), FolderClaim::NotReached);
        EXPECT_EQ(another.RunningCopy(), ::getpid());
        EXPECT_EQ(calls, 1) << "nobody answered meanwhile";
    }
    // Let go: the folder is free for the next copy, and no lock is left.
    EXPECT_FALSE(QFile::exists(LockFile(Folder())));
    SingleInstance next(INSTANCE_CHANNEL_MODULE);
    EXPECT_EQ(next.Claim([] {}), FolderClaim::Claimed);
    next.StopAnswering();
    window->close();
    QDir::setCurrent(previous);
}

// A start of the program (tests/app/start_probe.cpp, which closes its boxes
// and tells them) in a folder where another copy holds the lock and does not
// answer: the claim this test process holds while it handles no events, or
// a copy of the program stopped with SIGSTOP. It keeps trying for its limit,
// not less, and then says so in a box that names the process holding the
// folder.
enum class SilentCopy { ThisProcess, Stopped };

class CannotHandOver : public InDataFolder, public ::testing::WithParamInterface<SilentCopy> {};

TEST_P(CannotHandOver, ASecondStartSaysSoInABoxWithTheRunningCopysProcessId) {
    std::unique_ptr<Copy> stopped;
    std::unique_ptr<SingleInstance> held;
    qint64 holder = 0;
    if (GetParam() == SilentCopy::Stopped) {
        stopped = std::make_unique<Copy>(Folder());
        ASSERT_TRUE(Within(kStarts, [&] { return LockHolder(Folder()) == stopped->pid(); }));
        ASSERT_EQ(::kill(static_cast<pid_t>(stopped->pid()), SIGSTOP), 0);
        holder = stopped->pid();
    } else {
        held = std::make_unique<SingleInstance>(INSTANCE_CHANNEL_MODULE);
        ASSERT_EQ(held->Claim([] {}), FolderClaim::Claimed);
        ASSERT_TRUE(Within(
            kStarts, [&] { return held->Answering(); }, HandleEvents));
        // No events are processed from here on: the claim's socket takes
        // the connection but nothing answers.
        holder = ::getpid();
    }

    Copy later(Folder(), QStringLiteral(START_PROBE));
    ASSERT_TRUE(later.Ends(std::chrono::milliseconds(SingleInstance::kReachRunningCopyMs) + kEndsSoon));
    EXPECT_GE(later.Lifetime(), std::chrono::milliseconds(SingleInstance::kReachRunningCopyMs));
    EXPECT_EQ(later.process().exitCode(), 1);
    const QStringList boxes =
        QString::fromUtf8(later.process().readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Morvane Messenger\t"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("(Prozess %1)").arg(holder))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QString::fromUtf8("l\u00E4uft in diesem Ordner schon")))
        << boxes[0].toStdString();

    if (stopped)
        ::kill(static_cast<pid_t>(stopped->pid()), SIGCONT);
}

INSTANTIATE_TEST_SUITE_P(SingleInstance, CannotHandOver,
                         ::testing::Values(SilentCopy::ThisProcess, SilentCopy::Stopped),
                         [](const ::testing::TestParamInfo<SilentCopy>& info) {
                             return info.param == SilentCopy::Stopped ? "Stopped" : "ThisProcess";
                         });

// The folder is the same folder however it is reached: renamed while the
// first copy runs, or bind-mounted at another place (which needs the right
// to mount; skipped without it).
enum class OtherWayIn { Renamed, BindMounted };

class SameFolderAnotherWay : public SingleInstanceTest, public ::testing::WithParamInterface<OtherWayIn> {};

TEST_P(SameFolderAnotherWay, ASecondCopyHandsOverAndTheFirstRunsOn) {
    Copy first(Folder());
    ASSERT_TRUE(Within(kStarts, [&] { return LockHolder(Folder()) == first.pid(); }))
        << "the first copy runs";

    std::unique_ptr<Copy> second;
    QString folderNow = Folder();
    if (GetParam() == OtherWayIn::Renamed) {
        folderNow = Beside(QStringLiteral("renamed"));
        ASSERT_TRUE(QDir().rename(Folder(), folderNow));
        second = std::make_unique<Copy>(folderNow);
    } else {
        const QString mountPoint = Beside(QStringLiteral("mounted"));
        ASSERT_TRUE(QDir().mkdir(mountPoint));
        // The mount exists only in the second copy's own mount namespace,
        // and goes with it.
        const QStringList mountThenStart = {
            QStringLiteral("--mount"),
            QStringLiteral("--"),
            QStringLiteral("sh"),
            QStringLiteral("-c"),
            QStringLiteral("mount --bind \"$1\" \"$2\" && cd \"$2\" && exec \"$3\""),
            QStringLiteral("sh"),
            Folder(),
            mountPoint,
            QStringLiteral(MESSENGER_PROGRAM)};
        QProcess probe;
        probe.start(QStringLiteral("unshare"), mountThenStart.mid(0, 8) << QStringLiteral("true"));
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0)
            GTEST_SKIP() << "no bind mount here (unshare --mount and mount --bind need CAP_SYS_ADMIN)";
        second = std::make_unique<Copy>(Beside({}), QStringLiteral("unshare"), mountThenStart);
    }
    ASSERT_TRUE(second->Ends(kEndsSoon)) << "a second copy in the same folder ends";
    EXPECT_EQ(second->process().exitCode(), 0) << "and has handed over to the first";
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(LockHolder(folderNow), first.pid());
}

INSTANTIATE_TEST_SUITE_P(SingleInstance, SameFolderAnotherWay,
                         ::testing::Values(OtherWayIn::Renamed, OtherWayIn::BindMounted),
                         [](const ::testing::TestParamInfo<OtherWayIn>& info) {
                             return info.param == OtherWayIn::Renamed ? "Renamed" : "BindMounted";
                         });

// Where no lock can be made in memory (memory full), the data folder holds
// the lock, and it keeps a second copy out as the lock in memory would.
TEST_F(InDataFolder, WithoutRoomInMemoryTheLockLiesInTheDataFolder) {
    SingleInstance first(INSTANCE_CHANNEL_MODULE, kMemoryWithoutRoom);
    ASSERT_EQ(first.Claim([] {}), FolderClaim::Claimed);
    EXPECT_EQ(HolderIn(Folder() + u'/' + QString::fromLatin1(kInstanceLockFileName.data())), ::getpid());

    SingleInstance second(INSTANCE_CHANNEL_MODULE, kMemoryWithoutRoom);
    EXPECT_EQ(second.Claim([] {}), FolderClaim::NotReached) << "nobody answers while this thread waits";
    EXPECT_EQ(second.RunningCopy(), ::getpid());
}

// Memory that has room again does not let a second copy in beside one that
// had to lock the data folder.
TEST_F(InDataFolder, ALockInMemoryRespectsTheDataFoldersLock) {
    SingleInstance first(INSTANCE_CHANNEL_MODULE, kMemoryWithoutRoom);
    ASSERT_EQ(first.Claim([] {}), FolderClaim::Claimed);

    QTemporaryDir memory;
    ASSERT_TRUE(memory.isValid());
    SingleInstance second(INSTANCE_CHANNEL_MODULE, memory.path().toStdString());
    EXPECT_EQ(second.Claim([] {}), FolderClaim::NotReached);
    EXPECT_EQ(second.RunningCopy(), ::getpid());
    EXPECT_TRUE(QDir(memory.path()).isEmpty()) << "its lock in memory was let go again";
}

// With no lock anywhere (no room in memory, a data folder where no file can
// be made), the folder is not claimed, so that the program does not run
// unguarded.
TEST_F(InDataFolder, WithNoLockAnywhereTheFolderIsNotClaimed) {
    ASSERT_TRUE(QDir::setCurrent(QString::fromLatin1(kMemoryWithoutRoom)));
    SingleInstance instance(INSTANCE_CHANNEL_MODULE, kMemoryWithoutRoom);
    EXPECT_EQ(instance.Claim([] {}), FolderClaim::NoLock);
}

// A start right after the window of the running copy closed, while that
// copy still tidies up holding its lock without answering, waits for the
// lock and opens its window.
TEST_F(InDataFolder, AStartRightAfterACloseGetsItsWindow) {
    auto ending = std::make_unique<SingleInstance>(INSTANCE_CHANNEL_MODULE);
    ASSERT_EQ(ending->Claim([] {}), FolderClaim::Claimed);
    ASSERT_TRUE(Within(
        kStarts, [&] { return ending->Answering(); }, HandleEvents));
    ending->StopAnswering(); // as the program does once its window is gone

    Copy next(Folder());
    QThread::msleep(SingleInstance::kReachRunningCopyMs / 2);
    EXPECT_TRUE(next.Running()) << "the new start waits for the ending copy";
    ending.reset();
    EXPECT_TRUE(Within(kStarts, [&] { return LockHolder(Folder()) == next.pid(); }));
    EXPECT_TRUE(next.Running());
}

// A copy killed in a folder leaves its lock naming its process, and that
// number may by now belong to another process: here a copy running in
// another folder. The lock is free all the same, and the next start in the
// folder takes it over rather than waiting for that other copy and naming
// it in a box.
TEST_F(SingleInstanceTest, ALockWhoseNumberNowBelongsToACopyElsewhereIsTakenOver) {
    QTemporaryDir elsewhere;
    Copy other(elsewhere.path());
    ASSERT_TRUE(Within(kStarts, [&] { return LockHolder(elsewhere.path()) == other.pid(); }));
    // Past the moment it answers, when it also clears the locks no one holds.
    QThread::msleep(2 * SingleInstance::kReachRunningCopyMs / 3);

    // The killed copy's lock, with the other copy's number in it.
    LeaveKilledLockNaming(other.pid());

    Copy next(Folder(), QStringLiteral(START_PROBE));
    EXPECT_TRUE(Within(kStarts, [&] { return LockHolder(Folder()) == next.pid(); }))
        << "the start took over the free lock";
    EXPECT_TRUE(next.Running());
    EXPECT_TRUE(other.Running());
    EXPECT_EQ(LockHolder(elsewhere.path()), other.pid());
}

// An empty lock file, as a copy killed right after making it leaves one,
// long before this start: no one holds it, so the start takes it over; one
// that its maker still holds keeps the folder, however old it is.
class UnwrittenLock : public SingleInstanceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnwrittenLock, IsTakenOverUnlessItsMakerHoldsIt) {
    const bool held = GetParam();
    QFile lock(LockFile(Folder()));
    // One left by a copy killed in an earlier folder of this number.
    QFile::remove(lock.fileName());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    QProcess holder;
    if (held) {
        ASSERT_NO_FATAL_FAILURE(HoldWithFlockTool(holder, lock.fileName()));
    }
    ASSERT_TRUE(
        lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    lock.close();

    Copy next(Folder(), QStringLiteral(START_PROBE));
    if (!held) {
        EXPECT_TRUE(Within(kStarts, [&] { return LockHolder(Folder()) == next.pid(); }));
        EXPECT_TRUE(next.Running());
        return;
    }
    ASSERT_TRUE(next.Ends(std::chrono::milliseconds(SingleInstance::kReachRunningCopyMs) + kEndsSoon));
    EXPECT_EQ(next.process().exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(next.process().readAllStandardOutput())
                    .contains(QString::fromUtf8("l\u00E4uft in diesem Ordner schon")));
    EXPECT_TRUE(QFile::exists(lock.fileName()));
    holder.kill();
    holder.waitForFinished();
}

INSTANTIATE_TEST_SUITE_P(SingleInstance, UnwrittenLock, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "StillHeld" : "LeftBehind"; });

// A lock that is held, by a process that is not this program (here the
// system's flock tool holds the file, which names a sleeping process): the
// start cannot take it and says so, but sends the user to end no process.
TEST_F(SingleInstanceTest, ARefusedStartNamesNoProcessThatIsNotThisProgram) {
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(sleeper.waitForStarted());
    LeaveKilledLockNaming(sleeper.processId());
    QProcess holder;
    ASSERT_NO_FATAL_FAILURE(HoldWithFlockTool(holder, LockFile(Folder())));

    Copy later(Folder(), QStringLiteral(START_PROBE));
    ASSERT_TRUE(later.Ends(std::chrono::milliseconds(SingleInstance::kReachRunningCopyMs) + kEndsSoon));
    EXPECT_EQ(later.process().exitCode(), 1);
    const QString boxes = QString::fromUtf8(later.process().readAllStandardOutput());
    EXPECT_TRUE(boxes.contains(QString::fromUtf8("l\u00E4uft in diesem Ordner schon")))
        << boxes.toStdString();
    EXPECT_FALSE(boxes.contains(QStringLiteral("Prozess"))) << boxes.toStdString();
    holder.kill();
    sleeper.kill();
    holder.waitForFinished();
    sleeper.waitForFinished();
}

// Once its window is up, a copy removes the locks in memory of copies
// killed in other folders, and no lock a copy holds.
TEST_F(SingleInstanceTest, LocksLeftByKillsElsewhereAreRemoved) {
    QTemporaryDir killedIn[3];
    for (QTemporaryDir& folder : killedIn) {
        Copy copy(folder.path());
        ASSERT_TRUE(Within(kStarts, [&] { return LockHolder(folder.path()) == copy.pid(); }));
        ::kill(static_cast<pid_t>(copy.pid()), SIGKILL);
        ASSERT_TRUE(copy.Ends(kEndsSoon));
    }
    QTemporaryDir runningIn;
    Copy running(runningIn.path());
    ASSERT_TRUE(Within(kStarts, [&] { return LockHolder(runningIn.path()) == running.pid(); }));

    Copy copy(Folder());
    // Its own lock first: a copy that another test started meanwhile may
    // have swept the folder in memory already.
    ASSERT_TRUE(Within(kStarts, [&] { return LockHolder(Folder()) == copy.pid(); }));
    EXPECT_TRUE(Within(kStarts, [&] {
        return std::none_of(std::begin(killedIn), std::end(killedIn), [](const QTemporaryDir& folder) {
            return QFile::exists(LockFile(folder.path()));
        });
    })) << "the locks of the killed copies are gone";
    EXPECT_EQ(LockHolder(runningIn.path()), running.pid());
    EXPECT_EQ(LockHolder(Folder()), copy.pid());
}

// A copy started with SIGHUP ignored (nohup, a terminal's job control) keeps
// it ignored: its terminal going away does not end it.
TEST_F(SingleInstanceTest, ACopyStartedWithHangupIgnoredOutlivesItsTerminal) {
    const std::unique_ptr<Copy> copy = StartAfter(QStringLiteral("trap '' HUP"));
    ASSERT_EQ(::kill(static_cast<pid_t>(copy->pid()), SIGHUP), 0);
    EXPECT_FALSE(copy->Ends(std::chrono::milliseconds(1000))) << "SIGHUP ended a copy that ignores it";
    EXPECT_EQ(LockHolder(Folder()), copy->pid());
}

// The program holds the password in its memory from its start on: started
// where core dumps are allowed, it allows itself none, and a crash leaves no
// core file behind.
TEST_F(SingleInstanceTest, TheProgramLeavesNoCoreDump) {
    const std::unique_ptr<Copy> copy = StartAfter(QStringLiteral("ulimit -c unlimited"));
    QFile limits(QStringLiteral("/proc/%1/limits").arg(copy->pid()));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    const QString coreLimit = QString::fromLatin1(limits.readAll())
                                  .split(u'\n')
                                  .filter(QStringLiteral("Max core file size"))
                                  .value(0)
                                  .simplified();
    EXPECT_EQ(coreLimit, QStringLiteral("Max core file size 0 0 bytes"));
    ASSERT_EQ(::kill(static_cast<pid_t>(copy->pid()), SIGSEGV), 0);
    ASSERT_TRUE(copy->Ends(kEndsSoon));
    EXPECT_EQ(copy->process().exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(QDir(Folder()).entryList({QStringLiteral("core*")}, QDir::Files).isEmpty());
}

// A folder for locks in memory that anyone but the user may enter or write
// is not used: a lock planted there could keep the program from starting.
// The lock goes into the data folder instead.
class SharedMemoryFolder : public InDataFolder, public ::testing::WithParamInterface<int> {};

TEST_P(SharedMemoryFolder, IsNotUsedForTheLock) {
    QTemporaryDir memory;
    ASSERT_TRUE(memory.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(memory.path()).constData(), static_cast<mode_t>(GetParam())), 0);
    SingleInstance instance(INSTANCE_CHANNEL_MODULE, memory.path().toStdString());
    ASSERT_EQ(instance.Claim([] {}), FolderClaim::Claimed);
    EXPECT_TRUE(QDir(memory.path()).isEmpty());
    EXPECT_EQ(HolderIn(Folder() + u'/' + QString::fromLatin1(kInstanceLockFileName.data())), ::getpid());
}

INSTANTIATE_TEST_SUITE_P(Modes, SharedMemoryFolder, ::testing::Values(0777, 0770, 0707, 0750, 0701),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

// The user's own, 0700, is used.
TEST_F(InDataFolder, APrivateMemoryFolderHoldsTheLock) {
    QTemporaryDir memory;
    ASSERT_TRUE(memory.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(memory.path()).constData(), 0700), 0);
    SingleInstance instance(INSTANCE_CHANNEL_MODULE, memory.path().toStdString());
    ASSERT_EQ(instance.Claim([] {}), FolderClaim::Claimed);
    EXPECT_EQ(QDir(memory.path()).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(QFile::exists(Folder() + u'/' + QString::fromLatin1(kInstanceLockFileName.data())));
}

} // namespace
} // namespace morvane

namespace morvane {
namespace {

std::optional<std::filesystem::path> NoProc() {
    return std::nullopt;
}

std::optional<std::filesystem::path> ProgramInOpt() {
    return std::filesystem::path("/opt/spiel/bin/morvane-messenger");
}

// Without /proc, Qt would name the program's folder after argv[0], which may
// be relative to the working folder, where anyone may put a module.
TEST(ChannelModule, LiesBesideTheProgramOrWhereItWasInstalledNeverRelative) {
    const ProgramFileLookup real = SetProgramFileLookup(ProgramInOpt);
    const std::filesystem::path beside = ChannelModuleFile();
    SetProgramFileLookup(NoProc);
    const std::filesystem::path installed = ChannelModuleFile();
    SetProgramFileLookup(real);

    EXPECT_EQ(beside.filename(), std::filesystem::path(INSTANCE_CHANNEL_MODULE).filename());
    EXPECT_TRUE(beside.string().starts_with("/opt/spiel/")) << beside;
    EXPECT_TRUE(installed.is_absolute()) << installed;
    EXPECT_EQ(installed.filename(), beside.filename());
    EXPECT_NE(installed, beside);
}

} // namespace
} // namespace morvane
