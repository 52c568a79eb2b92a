// A tribe in a large address book, on the real dialogs (offscreen): reading
// and showing a pasted member list, "Einfügen" of its names, and choosing a
// tribe above the table; each figure against its target.
//
//   QT_QPA_PLATFORM=offscreen build/bench/dialogs/mail_group_tribes_bench [rounds]
//
// The mail group dialog runs as the main window runs it, in a temporary
// folder holding a mail group file of the case's size (97 tribes); a timer
// in the dialogs' own loops stands in for the user. Measured:
//   read    - from the paste (Ctrl+V) of a tribe page's table of 10,000 lines
//             into "Liste:" of "Mitglieder einfügen" until "Namen:", painted,
//             shows its 10,000 names and the line says what will happen;
//   insert  - from the "Einfügen" click, over an address book of 90,000
//             rows, until the mail group table, painted, shows 100,000 rows
//             (unsorted: at the end; sorted by "Stamm": in their places) and
//             "Stamm:" has counted them;
//   choose  - choosing a tribe in "Stamm:" over 100,000 rows until the table,
//             painted, shows that tribe's rows (and "Alle Stämme" back),
//             with the table unsorted and sorted by "Stamm".
// Each figure is given as wall time and as the processor time the process
// used meanwhile (on a shared machine the wall clock also counts the time
// other work had the processor); a target counts as met by the median.

#include "bench/support/bench_figures.h"
#include "dialogs/mail_group_dialog.h"
#include "dialogs/tribe_choice.h"
#include "widgets/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

namespace {

using namespace morvane;
using namespace morvane::bench;

constexpr int kTribes = 97;
constexpr int kListLines = 10'000;
constexpr int kBookRows = 90'000;
constexpr int kLargestBook = 100'000;
constexpr double kReadTargetMs = 300;
constexpr double kInsertTargetMs = 500;
constexpr double kChooseTargetMs = 50;

void WriteMailGroupFile(int rows) {
    std::ofstream out("mailgroup.cfg", std::ios::binary | std::ios::trunc);
    for (int i = 0; i < rows; ++i)
        out << "Spieler" << i << "\r\nStamm der Nordmark " << i % kTribes << "\r\nVerb\xfcndeter seit Runde "
            << i % 500 << "\r\n";
}

// As a browser copies the tribe page: rank, name, points, villages.
QString TribePage() {
    QString page = QStringLiteral("Rang\tName\tPunkte\tDörfer\n");
    for (int i = 1; i <= kListLines; ++i)
        page += QStringLiteral("%1\tNeuling Nummer %2\t%3.%4\t%5\n")
                    .arg(i)
                    .arg(i)
                    .arg(100 - i % 100)
                    .arg(i % 1000, 3, 10, QLatin1Char('0'))
                    .arg(i % 40);
    return page;
}

// "Stamm:" once the list's names are in their tribe.
QString InsertedTribeItem() {
    int rows = kListLines;
    for (int i = 0; i < kBookRows; ++i)
        rows += i % kTribes == 5 ? 1 : 0;
    return QStringLiteral("Stamm der Nordmark 5 (%1)")
        .arg(QLocale(QLocale::German, QLocale::Germany).toString(rows));
}

struct Clock {
    QElapsedTimer wall;
    double cpuStart = 0;
    void start() {
        wall.start();
        cpuStart = ProcessorMs();
    }
    void stop(std::vector<double>& ms, std::vector<double>& cpuMs) const {
        ms.push_back(static_cast<double>(wall.nsecsElapsed()) / 1e6);
        cpuMs.push_back(ProcessorMs() - cpuStart);
    }
};

// Steps the stand-in user takes from the event loop of whatever dialog runs:
// each step runs until it says it is done, then the next one starts.
// A step still not done after a minute has failed: the benchmark ends.
class User {
  public:
    explicit User(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (next_ < steps_.size() && steps_[next_]()) {
                ++next_;
                stepClock_.restart();
            }
            if (next_ == steps_.size())
                timer_.stop();
            else if (stepClock_.elapsed() > 60'000) {
                std::printf("FAILED: step %zu never came to an end\n", next_ + 1);
                std::exit(1);
            }
        });
        stepClock_.start();
        timer_.start(0);
    }
    bool done() const { return next_ == steps_.size(); }

  private:
    std::vector<std::function<bool()>> steps_;
    std::size_t next_ = 0;
    QTimer timer_;
    QElapsedTimer stepClock_;
};

template <typename T> T* Modal() {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

template <typename T> T* Child(QWidget* parent, const char* name) {
    return parent->findChild<T*>(QLatin1String(name));
}

// Leaves the dialog without saving what was changed.
void Discard(QDialog* dialog) {
    SetMessageBoxResponder([](const MessageBoxContent&) { return QStringLiteral("Verwerfen"); });
    dialog->reject();
    SetMessageBoxResponder({});
}

// Runs the mail group dialog as the main window does while the user takes
// the steps; true when every step was taken.
bool RunDialogWith(std::vector<std::function<bool()>> steps) {
    User user(std::move(steps));
    QByteArray geometry;
    RunMailGroupDialog(nullptr, geometry);
    return user.done();
}

struct Figures {
    std::vector<double> ms;
    std::vector<double> cpuMs;
};

void Print(const char* what, const Figures& f, double target) {
    std::printf("  %-34s wall median %7.1f ms  worst %7.1f ms   processor median %7.1f ms  (%zu)", what,
                Median(f.ms), Worst(f.ms), Median(f.cpuMs), f.ms.size());
    if (target > 0)
        std::printf("   target %3.0f ms: %s", target, Median(f.ms) <= target ? "met" : "MISSED");
    std::printf("\n");
}

// One opening of the dialog over 90,000 rows: the list pasted and read,
// then "Einfügen"; sorted by "Stamm" first when `sorted`.
bool ReadAndInsert(const QString& page, bool sorted, Figures& read, Figures& insert) {
    Clock clock;
    MailGroupDialog* groups = nullptr;
    QTreeView* table = nullptr;
    QListView* names = nullptr;
    bool ok = true;
    const bool done = RunDialogWith({
        [&] {
            if (!(groups = Modal<MailGroupDialog>()))
                return false;
            table = Child<QTreeView>(groups, "groupTable");
            if (sorted)
                table->sortByColumn(1, Qt::AscendingOrder);
            // From the loop, not from this step: the dialog it opens blocks.
            QTimer::singleShot(0, groups,
                               [groups] { Child<QAbstractButton>(groups, "insertMembersButton")->click(); });
            return true;
        },
        [&] {
            QDialog* members = Modal<QDialog>();
            if (!members || members == groups)
                return false;
            names = Child<QListView>(members, "memberNames");
            auto* tribe = Child<QComboBox>(members, "tribeField");
            tribe->lineEdit()->setText(QStringLiteral("Stamm der Nordmark 5"));
            QApplication::clipboard()->setText(page);
            auto* list = Child<QPlainTextEdit>(members, "memberList");
            list->setFocus();
            clock.start();
            QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
            QApplication::sendEvent(list, &paste);
            return true;
        },
        [&] {
            if (names->model()->rowCount() < kListLines)
                return false;
            names->window()->repaint();
            clock.stop(read.ms, read.cpuMs);
            ok = ok && Child<QLabel>(names->window(), "memberSummary")
                           ->text()
                           .startsWith(QStringLiteral("10.000 neue"));
            clock.start();
            Child<QAbstractButton>(names->window(), "insertButton")->click();
            return true;
        },
        [&] {
            // Until the rows are shown and "Stamm:" counts them too.
            if (Modal<MailGroupDialog>() != groups || table->model()->rowCount() < kBookRows + kListLines ||
                Child<TribeChoice>(groups, "tribeChoice")->findText(InsertedTribeItem()) < 0)
                return false;
            groups->repaint();
            clock.stop(insert.ms, insert.cpuMs);
            Discard(groups);
            return true;
        },
    });
    return ok && done;
}

// One opening over 100,000 rows: each tribe chosen in turn, "Alle Stämme"
// between them.
bool ChooseTribes(bool sorted, int rounds, Figures& choose, Figures& all) {
    bool ok = true;
    const bool done = RunDialogWith({
        [&] {
            MailGroupDialog* groups = Modal<MailGroupDialog>();
            if (!groups)
                return false;
            auto* table = Child<QTreeView>(groups, "groupTable");
            auto* choice = Child<TribeChoice>(groups, "tribeChoice");
            if (sorted)
                table->sortByColumn(1, Qt::AscendingOrder);
            groups->repaint();
            for (int round = 0; round < rounds; ++round) {
                Clock clock;
                clock.start();
                // As the keyboard chooses it (Down in the closed choice).
                choice->setCurrentIndex(1 + (round * 31) % kTribes);
                groups->repaint();
                ok = ok && table->model()->rowCount() < kLargestBook / kTribes + 2;
                clock.stop(choose.ms, choose.cpuMs);
                clock.start();
                choice->setCurrentIndex(0);
                groups->repaint();
                ok = ok && table->model()->rowCount() == kLargestBook;
                clock.stop(all.ms, all.cpuMs);
            }
            Discard(groups);
            return true;
        },
    });
    return ok && done;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QApplication app(argc, argv);
    // The address books lie in a folder of the benchmark's own.
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;
    bool ok = true;

    std::printf("\"Mitglieder einfügen\": a list of %d lines, an address book of %d rows, %d rounds\n",
                kListLines, kBookRows, rounds);
    WriteMailGroupFile(kBookRows);
    const QString page = TribePage();
    Figures read, insert, readSorted, insertSorted;
    for (int round = 0; round < rounds; ++round) {
        ok = ReadAndInsert(page, false, read, insert) && ok;
        ok = ReadAndInsert(page, true, readSorted, insertSorted) && ok;
    }
    Print("read and show 10,000 lines", read, kReadTargetMs);
    Print("\"Einfügen\" of 10,000", insert, kInsertTargetMs);
    Print("\"Einfügen\" of 10,000, sorted by tribe", insertSorted, kInsertTargetMs);

    std::printf("\"Stamm:\" over %d rows, %d tribes:\n", kLargestBook, kTribes);
    WriteMailGroupFile(kLargestBook);
    Figures choose, all, chooseSorted, allSorted;
    ok = ChooseTribes(false, rounds, choose, all) && ok;
    ok = ChooseTribes(true, rounds, chooseSorted, allSorted) && ok;
    Print("a tribe", choose, kChooseTargetMs);
    Print("\"Alle Stämme\" again", all, kChooseTargetMs);
    Print("a tribe, sorted by tribe", chooseSorted, kChooseTargetMs);
    Print("\"Alle Stämme\" again, sorted by tribe", allSorted, kChooseTargetMs);
    QDir::setCurrent(QDir::tempPath());
    if (!ok)
        std::printf("FAILED: a step did not show what it should\n");
    return ok ? 0 : 1;
}
