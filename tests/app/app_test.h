// A fixture that runs the real program, with its main window, in a
// temporary working folder.
#pragma once

#include "app/main_window.h"
#include "app/program.h"
#include "gui_test.h"
#include "tests/support/php_web_server.h"
#include "widgets/line_field.h"
#include "widgets/message_edit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace morvane::test {

// 127.0.0.1, port 1, where nothing listens: a send that goes ahead fails
// there at once, and never leaves the machine.
inline MailServer NowhereServer() {
    return {"127.0.0.", "", "www.morvane.example", 1, std::chrono::milliseconds(500)};
}

class AppTest : public GuiTest {
  protected:
    // Puts files into the working folder before the program starts, and
    // may set dictionaryFolders.
    virtual void PrepareFolder() {}

    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        PrepareFolder();
        Start();
    }

    void TearDown() override {
        program.reset();
        GuiTest::TearDown();
        QDir::setCurrent(previousFolder_);
    }

    // Starts the program in the working folder. Sends go nowhere until a
    // test says otherwise (SendTo).
    void Start() {
        program = std::make_unique<Program>(NowhereServer());
        program->dictionaryFolders = dictionaryFolders;
        program->start();
        window = program->mainWindow();
        ASSERT_NE(window, nullptr);
        Settle();
    }

    // Lets the window catch up with what was typed (the recipients are
    // counted once per burst of edits).
    static void Settle() { QTest::qWait(1); }

    // Asks the window to close as its close box would; true when it stayed
    // open.
    bool RequestCloseAndSee() {
        RequestClose(window);
        Settle();
        return window->isVisible();
    }

    // Ends this run as the close box would, then starts the program again in
    // the same folder.
    void CloseAndStartAgain() {
        ASSERT_FALSE(RequestCloseAndSee());
        program.reset();
        Start();
    }

    // The window's widgets, found as a screen reader or a script finds them.
    LineField* Recipients() const { return Find<LineField>(window, QStringLiteral("recipientField")); }
    LineField* Subject() const { return Find<LineField>(window, QStringLiteral("subjectField")); }
    MessageEdit* Message() const { return Find<MessageEdit>(window, QStringLiteral("messageEdit")); }
    QPushButton* SendButton() const { return Find<QPushButton>(window, QStringLiteral("sendButton")); }
    QPushButton* ResetButton() const { return Find<QPushButton>(window, QStringLiteral("resetButton")); }
    // "16 Empfänger": how many recipients a send of the field would reach.
    QLabel* RecipientCount() const { return Find<QLabel>(window, QStringLiteral("recipientCount")); }

    // Types into all three fields and waits until "Absenden" is enabled.
    void Compose(const QString& recipients, const QString& subject, const QString& message) {
        TypeInto(Recipients(), recipients);
        TypeInto(Subject(), subject);
        TypeInto(Message(), message);
        Settle();
        ASSERT_TRUE(SendButton()->isEnabled());
    }

    // Where the program looks for its German dictionary: nowhere, unless a
    // test says so.
    std::vector<std::string> dictionaryFolders;
    std::unique_ptr<Program> program;
    MainWindow* window = nullptr;

  private:
    QTemporaryDir folder_;
    QString previousFolder_;
};

// An AppTest that sends to a loopback server as the tests' sender.
class SendTest : public AppTest {
  protected:
    void SendTo(int port) {
        program->server = test_support::LoopbackMailServer(port);
        program->profile = {"4711", "geheim", "1", ""};
    }

    // Presses "Absenden"; returns once the send has ended.
    void PressSend() {
        Click(SendButton());
        Settle();
    }

    // The same, pressing "Abbrechen" in the progress dialog as soon as
    // `cancelNow` holds (asked every 20 ms while the send runs).
    void PressSendAndCancelWhen(const std::function<bool()>& cancelNow) {
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, [&cancelNow] {
            QWidget* progress = QApplication::activeModalWidget();
            if (progress == nullptr || progress->windowTitle() != QStringLiteral("Nachricht wird gesendet"))
                return;
            for (QAbstractButton* button : progress->findChildren<QAbstractButton*>())
                if (button->text().remove(QLatin1Char('&')) == QStringLiteral("Abbrechen") && cancelNow())
                    button->click();
        });
        clicker.start(20);
        PressSend();
    }
};

} // namespace morvane::test
