// The main window: the compose fields, the menu bar, the compose toolbar and
// the rule that enables "Absenden".
//
// The window shows and checks what the user composes, and speaks of it in
// values: what is composed is one ComposedMessage to read and to set. What
// its menu items and buttons set off (a dialog, the send, the draft) is the
// program's (app/program.h), which listens to the actions and signals below.
#pragma once

#include "app/composed_message.h"
#include "text/text_operations.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class QAction;
class QLabel;
class QPushButton;

namespace morvane {

class ComposeToolbar;
class LineField;
class MessageEdit;
class MessagePreview;
struct ComposeAids;

// The window's first size, and its smallest at the standard font.
inline constexpr int kMainWindowWidth = 550;
inline constexpr int kMainWindowHeight = 500;

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // "Absenden", also Ctrl+Return and Ctrl+Enter from anywhere in the
    // window, and the button of that name: enabled while subject and
    // message hold any text and the recipients, counted as the send counts
    // them, are at least one and at most the limit.
    QAction* sendAction() const { return sendAction_; }
    QAction* manageRecipientsAction() const { return manageRecipientsAction_; } // "Empfänger verwalten"
    QAction* sentMessagesAction() const { return sentMessagesAction_; }         // "Gesendete Nachrichten"
    QAction* senderProfileAction() const { return senderProfileAction_; }       // "Absender Profil"
    QAction* toolButtonsAction() const { return toolButtonsAction_; }           // always greyed
    QAction* spellCheckAction() const { return spellCheckAction_; }             // checked while on
    QAction* aboutAction() const { return aboutAction_; }                       // "Über..."
    // "Vorschau": checked while the preview beside the message is shown;
    // the button of that name toggles it.
    QAction* previewAction() const { return previewAction_; }

    // What the fields hold; setComposed replaces all three.
    ComposedMessage composed() const;
    void setComposed(const ComposedMessage& composed);

    // True when recipients, subject or message hold any text.
    bool composeHasText() const;

    // Inserts each nickname followed by ";" at the recipient field's caret,
    // over its selection, as one undo step; a ";" goes in front when the
    // field is neither empty nor ends with one.
    void insertRecipients(const std::vector<Text>& nicknames);

    // Replaces the recipients, or subject and message, with program texts.
    void setRecipients(std::string_view recipients);
    void setSubjectAndMessage(std::string_view subject, std::string_view message);

    // Empties the three fields, asking nothing.
    void clearCompose();

    // The signature whose block the preview shows below the message.
    void setPreviewSignature(std::string_view signature);

    // Puts the keyboard focus into the message, as after a send.
    void focusMessage();

    // Counts the recipient field now rather than at the end of the burst of
    // edits, shows the count ("16 Empfänger") and applies the rule of
    // "Absenden".
    void countRecipients();

    // Spell checking and nickname completion on the compose fields
    // (app/compose_aids.h): the one way to the fields' widgets. The caller
    // starts them and keeps them no longer than the window.
    std::unique_ptr<ComposeAids> attachComposeAids();

    // Asked when the window is to close (the close box, Alt+F4); false keeps
    // it open. Without one the window closes.
    void setCloseCheck(std::function<bool()> mayClose);

    // Shows the window restored from the taskbar, raised and active: a
    // second start of the program in its folder asks for it.
    void bringToFront();

    // The "Infos" box: the authors' notice, the version and the server this
    // build sends to, so that builds can be told apart.
    void showInfoBox();

  signals:
    // Recipients, subject or message changed, however: typed, pasted, set.
    void composedChanged();
    // "Rücksetzen" emptied the fields (after the user agreed, where they
    // held text).
    void composeReset();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void createMenus();
    void createComposeArea();
    void connectComposeRules();
    void applySendRule();
    void resetAfterAsking();
    void updateSmallestSize();

    LineField* recipientField_ = nullptr;
    LineField* subjectField_ = nullptr;
    MessageEdit* messageEdit_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    QPushButton* resetButton_ = nullptr;
    QPushButton* previewButton_ = nullptr;
    MessagePreview* preview_ = nullptr;
    QLabel* recipientCount_ = nullptr;
    ComposeToolbar* composeToolbar_ = nullptr;

    QAction* sendAction_ = nullptr;
    QAction* manageRecipientsAction_ = nullptr;
    QAction* sentMessagesAction_ = nullptr;
    QAction* senderProfileAction_ = nullptr;
    QAction* toolButtonsAction_ = nullptr;
    QAction* spellCheckAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QAction* previewAction_ = nullptr;

    // Counts the recipients once per burst of edits, however they come
    // (typed, pasted, inserted by a dialog's result).
    QTimer recount_;
    // At least one name, and no more than the limit.
    bool recipientsSendable_ = false;
    std::function<bool()> mayClose_;
};

// The text a nickname insertion puts into a recipient field that holds
// `field`.
QString RecipientInsertion(const QString& field, const std::vector<Text>& nicknames);

} // namespace morvane
