// The program around the main window: its start in the working folder, what
// the window's menu items and buttons set off, and its end.
//
// The program owns one sender profile, the settings and the draft for the
// whole run; the dialogs get what they need from here and give their results
// back here, where they go into the main window.
#pragma once

#include "app/program_settings.h"
#include "mail/mail_server.h"
#include "send/delivered_index.h"
#include "storage/file_stamp.h"
#include "storage/sender_profile.h"
#include "storage/sent_message.h"

#include <QObject>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct SentMessagesChoice;
class DraftKeeper;
class MainWindow;
struct ComposeAids;

class Program : public QObject {
    Q_OBJECT

  public:
    // Sends go to `server` (the build's own server when none is given).
    explicit Program(std::optional<MailServer> server = std::nullopt);
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Loads the profile and the settings of the working folder, opens the
    // main window with the size it had when it was last closed, offers the
    // mail group file's nicknames in its recipient field, starts spell
    // checking, puts the draft back and tells of a send that was cut off.
    // Files that cannot be read are told of in boxes; the window opens in
    // any case.
    void start();

    MainWindow* mainWindow() const { return window_.get(); }

    SenderProfile profile;
    FileStamp profileOnDisk; // the profile file as last read or written
    MailServer server;       // where "Absenden" delivers
    // Where the German spelling dictionary is looked for, in order.
    std::vector<std::string> dictionaryFolders;
    SettingsKeeper settings; // the settings file's, for the run
    // The message the next "Absenden" continues, after "Rest eintragen".
    std::optional<SentMessageLink> continued;

    // Made by start(); null before.
    DraftKeeper* draft() const { return draft_.get(); }

    // Who already has which message, for the look before "Absenden": read
    // from the log of sent messages on a thread of its own from the start
    // on, waited for here the first time, kept up with every send since.
    DeliveredIndex& delivered();

    // What "Gesendete Nachrichten" ended with, into the main window:
    // "Rest eintragen" replaces the recipients and makes the next send that
    // message's follow-up (where the message has a number to name);
    // "Als neue Nachricht" replaces subject and message.
    void takeSentMessagesChoice(const SentMessagesChoice& choice);

  private:
    void startSession();
    void connectWindow();
    void send();
    // The program's own change of the recipients ("Rest eintragen"), on the
    // disk in the draft before it goes on.
    void enterRecipients(std::string_view recipients);
    void manageRecipients();
    void editProfile();
    void showSentMessages();
    void setSpellChecking(bool on);
    void forgetComposed();
    // Whether the window may close: keeps the draft and the window's size,
    // and asks while the draft cannot be saved.
    bool mayClose();

    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<DraftKeeper> draft_;
    std::unique_ptr<ComposeAids> aids_;
    std::future<DeliveredIndex> deliveredLoad_;
    std::optional<DeliveredIndex> delivered_;
};

// The whole program as the folder's one running copy: a start in a folder
// where a copy runs already brings that copy's window to the front instead
// and ends. One that cannot reach that copy, or cannot lock the folder at
// all, says so in a box and ends. Needs the QApplication made; returns the
// process's exit code: 0, or 1 after such a box. Sends go to `server` (the
// build's own server when none is given).
int RunProgram(std::optional<MailServer> server = std::nullopt);

} // namespace morvane
