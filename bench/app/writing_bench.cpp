// Writing a long message with spell checking on, in the real main window
// (offscreen) and the real German dictionary of the system:
//
//   - opening a 1 MB message (setting the text, then the first painted
//     frame), with checking off and on, for a message of paragraphs and for
//     one that is a single paragraph;
//   - one key press in the middle of it, with its repaint (median and worst
//     of the presses);
//   - the draft save of such a message: the longest time the event loop is
//     held up while the save after an edit runs, beside the same wait with
//     no save, and how long the file takes to reach the disk on the
//     writer's thread.
//
//   writing_bench [key presses]   (default 60)
//
// The message is made of words of the dictionary the program finds itself,
// drawn with a fixed seed, with every fiftieth word misspelt.
#include "app/draft_keeper.h"
#include "app/main_window.h"
#include "app/spell_checking.h"
#include "bench/support/bench_figures.h"
#include "platform/dictionary_folders.h"
#include "spelling/spell_dictionary.h"
#include "widgets/line_field.h"
#include "widgets/message_edit.h"
#include "widgets/widget_text.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace morvane;
using morvane::bench::Median;
using morvane::bench::Worst;

constexpr qsizetype kMessageChars = 1024 * 1024;

// Words of the dictionary's word list (the part before "/"), read in the
// encoding its .aff names.
QStringList DictionaryWords(const DictionaryFiles& files) {
    const std::unique_ptr<SpellDictionary> dictionary = SpellDictionary::Open(files);
    if (!dictionary)
        return {};
    QStringDecoder decode(dictionary->Encoding().c_str());
    QFile file(QString::fromStdString(files.dic));
    if (!decode.isValid() || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s (encoding %s)\n", files.dic.c_str(),
                     dictionary->Encoding().c_str());
        return {};
    }
    QStringList words;
    file.readLine(); // the count
    while (!file.atEnd()) {
        const QString line = QString(decode(file.readLine())).trimmed();
        const QString word = line.section(QLatin1Char('/'), 0, 0);
        if (word.size() > 1 && word.front().isLetter())
            words << word;
    }
    return words;
}

QString Message(const QStringList& words, bool paragraphs) {
    QRandomGenerator random(16);
    QString text;
    text.reserve(kMessageChars + 100);
    int lineLength = 0;
    for (int n = 0; text.size() < kMessageChars; ++n) {
        QString word = words[random.bounded(static_cast<int>(words.size()))];
        if (n % 50 == 49)
            word.insert(word.size() / 2, QLatin1Char('q')); // misspelt
        text += word;
        lineLength += static_cast<int>(word.size()) + 1;
        if (paragraphs && lineLength > 70) {
            text += n % 7 == 0 ? QStringLiteral("\n\n") : QStringLiteral("\n");
            lineLength = 0;
        } else {
            text += QLatin1Char(' ');
        }
    }
    return text;
}

// The main window and its compose widgets, which the draft keeps.
struct Compose {
    Compose() {
        window.resize(800, 700);
        window.show();
    }
    MainWindow window;
    LineField* recipients = window.findChild<LineField*>(QStringLiteral("recipientField"));
    LineField* subject = window.findChild<LineField*>(QStringLiteral("subjectField"));
    MessageEdit* message = window.findChild<MessageEdit*>(QStringLiteral("messageEdit"));
};

// Runs the event loop for `milliseconds`.
void RunLoop(int milliseconds) {
    QTest::qWait(milliseconds);
}

// Opening: set the text and paint the frame that shows it.
double OpenMillis(MessageEdit& message, const QString& text) {
    message.clear();
    RunLoop(10);
    QElapsedTimer clock;
    clock.start();
    SetEditTextUtf8(message, text.toStdString());
    message.viewport()->repaint();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

struct KeyFigures {
    double median;
    double worst;
};

// Key presses in the middle of the text, each with its repaint; the idle
// checking runs between them as it would between a user's keys.
KeyFigures KeyMillis(MessageEdit& message, int presses) {
    QTextCursor cursor = message.textCursor();
    cursor.setPosition(static_cast<int>(message.document()->characterCount() / 2));
    message.setTextCursor(cursor);
    message.ensureCursorVisible();
    RunLoop(10);
    std::vector<double> millis;
    for (int press = 0; press < presses; ++press) {
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(&message, static_cast<char>('a' + press % 26));
        message.viewport()->repaint();
        millis.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        RunLoop(30); // a fast typist
    }
    return {Median(millis), Worst(millis)};
}

// The longest gap between two passes of the event loop while `wait`
// milliseconds go by: a timer that fires at every pass notes the gaps.
double LongestStallMillis(int wait) {
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer pass;
    pass.setInterval(0);
    QObject::connect(&pass, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (clock.elapsed() >= wait)
            loop.quit();
    });
    pass.start();
    loop.exec();
    return static_cast<double>(longest) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());

    Compose compose;
    QAction spellCheckAction;
    SpellChecking spelling(*compose.subject, *compose.message, spellCheckAction);
    const std::vector<std::string> folders = SystemDictionaryFolders();
    spelling.Start(folders, true, {});
    const std::optional<DictionaryFiles> dictionary = FindGermanDictionary(folders);
    if (!dictionary || !spelling.Checker().waitForDictionary()) {
        std::fprintf(stderr, "no German dictionary in /usr/share/hunspell (hunspell-de-de)\n");
        return 1;
    }
    DraftKeeper draft(compose.window);
    draft.Restore();
    draft.WatchEdits();

    const QStringList words = DictionaryWords(*dictionary);
    if (words.isEmpty())
        return 1;
    std::printf("message of %lld characters, words of %s, %d key presses\n",
                static_cast<long long>(kMessageChars), dictionary->dic.c_str(), presses);
    std::printf("%-22s %-9s %12s %14s %14s\n", "message", "checking", "open (ms)", "key med (ms)",
                "key worst (ms)");
    for (const bool paragraphs : {true, false}) {
        const QString message = Message(words, paragraphs);
        for (const bool checking : {false, true}) {
            spelling.Checker().setOn(checking);
            const double open = OpenMillis(*compose.message, message);
            const KeyFigures keys = KeyMillis(*compose.message, paragraphs ? presses : std::min(presses, 5));
            std::printf("%-22s %-9s %12.1f %14.2f %14.2f\n", paragraphs ? "paragraphs" : "one paragraph",
                        checking ? "on" : "off", open, keys.median, keys.worst);
        }
    }
    std::printf("targets: open <= 500 ms, key press <= 16 ms\n\n");

    // The draft: an edit, then the save two seconds later.
    spelling.Checker().setOn(true);
    SetEditTextUtf8(*compose.message, Message(words, true).toStdString());
    spelling.Checker().finishIdleWork();
    LongestStallMillis(kDraftDelayMs + 500); // the save of the text just set
    const double quiet = LongestStallMillis(kDraftDelayMs + 500);
    QTest::keyClick(compose.message, 'x');
    const QString draftPath = QDir(folder.path()).filePath(QString::fromLatin1(kDraftFileName.data()));
    const qint64 sizeBefore = QFileInfo(draftPath).size();
    QElapsedTimer sinceEdit;
    sinceEdit.start();
    const double saving = LongestStallMillis(kDraftDelayMs + 500);
    if (!QTest::qWaitFor([&] { return QFileInfo(draftPath).size() != sizeBefore; }, 30'000))
        std::fprintf(stderr, "the draft did not change within 30 s of the edit\n");
    std::printf(
        "draft of %lld bytes: longest hold-up of the event loop %.2f ms while saving, %.2f ms with no "
        "save (target <= 16 ms); on disk within %lld ms of the edit (%d ms delay)\n",
        static_cast<long long>(QFileInfo(draftPath).size()), saving, quiet,
        static_cast<long long>(sinceEdit.elapsed()), kDraftDelayMs);
    return 0;
}
