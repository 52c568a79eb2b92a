// A fixture for "Absenden": RunSendAction over a plain shown window, in a
// temporary working folder (where the log of sent messages goes), as the
// tests' sender, to a loopback server.
#pragma once

#include "app/send_action.h"
#include "app/send_progress_dialog.h"
#include "gui_test.h"
#include "tests/support/php_web_server.h"
#include "widgets/widget_text.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <optional>

namespace morvane::test {

class SendTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        window.resize(400, 300);
        window.show();
    }

    void TearDown() override {
        GuiTest::TearDown();
        QDir::setCurrent(previousFolder_);
    }

    // Sends go to the loopback server on `port`.
    void SendTo(int port) { mailServer = test_support::LoopbackMailServer(port); }

    // "Absenden" with the compose fields holding these texts (subject and
    // message as the program keeps them). A send that does not come back in
    // 20 s fails the test.
    SendReport Send(const QString& recipients, const Text& subject = "Betreff",
                    const Text& message = "Text") {
        HangGuard guard(20'000, "RunSendAction");
        return RunSendAction(&window, profile, mailServer,
                             {recipients, ToWidgetText(subject), ToWidgetText(message)}, continued,
                             delivered);
    }

    QWidget window; // stands for the main window
    SenderProfile profile{"4711", "geheim", "1", ""};
    MailServer mailServer;
    std::optional<SentMessageLink> continued;
    DeliveredIndex delivered; // the folder's log starts empty

  private:
    QTemporaryDir folder_;
    QString previousFolder_;
};

// Stops the next send through its progress window as soon as `now` holds
// (asked every 10 ms while the window shows), the way `stop` does it
// ("Abbrechen" unless told), and times the window from then to its end.
class SendStopper {
  public:
    using Way = std::function<void(SendProgressDialog&)>;
    static void PressAbbrechen(SendProgressDialog& dialog);

    explicit SendStopper(std::function<bool()> now, Way stop = PressAbbrechen);

    bool Stopped() const { return sinceStop_.isValid(); }
    // Milliseconds from the stop to the window's end; -1 while it has not
    // ended.
    qint64 StopToEnd() const { return stopToEnd_; }

  private:
    QTimer poll_;
    QElapsedTimer sinceStop_;
    qint64 stopToEnd_ = -1;
};

} // namespace morvane::test
