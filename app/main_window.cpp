#include "app/main_window.h"

#include "app/compose_aids.h"
#include "app/compose_toolbar.h"
#include "app/message_preview.h"
#include "app/version.h"
#include "mail/mail_server.h"
#include "mail/recipient_list.h"
#include "widgets/line_field.h"
#include "widgets/message_box.h"
#include "widgets/message_edit.h"
#include "widgets/press_button.h"
#include "widgets/widget_text.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>

#include <limits>

namespace morvane {
namespace {

// The buddy's accessible name is the label's text without "&" and ":", so "Betreff:" names its
// field "Betreff". The removal works on a copy, as it changes the string in place.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    return label;
}

// Ctrl+Return, or Ctrl+Enter on the keypad: the keys of "Absenden".
bool IsSendKey(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

QAction* MenuItem(QMenu* menu, const QString& text, const char* objectName) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(objectName));
    return action;
}

} // namespace

// The compose area comes before connectComposeRules, which connects its fields, and the smallest
// size is taken once fields and menus are there to be measured.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Morvane Messenger (BETA-Version 1)"));
    createComposeArea();
    createMenus();
    connectComposeRules();
    resize(kMainWindowWidth, kMainWindowHeight);
    updateSmallestSize();
    // No edit has happened yet, so this first call is what fills the count label and greys
    // "Absenden".
    countRecipients();
}

MainWindow::~MainWindow() = default;

void MainWindow::createMenus() {
    QMenu* groups = menuBar()->addMenu(QStringLiteral("&Mailgruppen"));
    groups->setObjectName(QStringLiteral("mailGroupsMenu"));
    manageRecipientsAction_ =
        MenuItem(groups, QStringLiteral("&Empfänger verwalten"), "manageRecipientsAction");

    QMenu* messages = menuBar()->addMenu(QStringLiteral("&Nachrichten"));
    messages->setObjectName(QStringLiteral("messagesMenu"));
    sentMessagesAction_ = MenuItem(messages, QStringLiteral("&Gesendete Nachrichten"), "sentMessagesAction");

    QMenu* settings = menuBar()->addMenu(QStringLiteral("&Einstellungen"));
    settings->setObjectName(QStringLiteral("settingsMenu"));
    senderProfileAction_ = MenuItem(settings, QStringLiteral("&Absender Profil"), "senderProfileAction");
    toolButtonsAction_ = MenuItem(settings, QStringLiteral("&Toolbuttons anlegen"), "toolButtonsAction");
    toolButtonsAction_->setEnabled(false);
    spellCheckAction_ = MenuItem(settings, QStringLiteral("&Rechtschreibprüfung"), "spellCheckAction");
    spellCheckAction_->setCheckable(true);

    QMenu* info = menuBar()->addMenu(QStringLiteral("&Info"));
    info->setObjectName(QStringLiteral("infoMenu"));
    aboutAction_ = MenuItem(info, QStringLiteral("Ü&ber..."), "aboutAction");
    connect(aboutAction_, &QAction::triggered, this, &MainWindow::showInfoBox);

    // F10 opens the first menu, as on the other desktops the program runs on.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        const QList<QAction*> titles = menuBar()->actions();
        if (!titles.isEmpty())
            menuBar()->setActiveAction(titles.first());
    });

    // Ctrl+W and Alt+F4, and what the desktop calls closing, close the
    // window as its close box does, also where no window manager provides
    // them. Each once: a key given twice would be ambiguous and do nothing.
    QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    // Where the desktop's own list already holds Ctrl+W, only Alt+F4 is added.
    for (const QKeySequence& keys : {QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_W)),
                                     QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key_F4))})
        if (!closeKeys.contains(keys))
            closeKeys << keys;
    auto* closeAction = new QAction(this);
    closeAction->setObjectName(QStringLiteral("closeAction"));
    closeAction->setShortcuts(closeKeys);
    // The action sits in no menu; its shortcuts work only because it is added to the window
    // itself.
    addAction(closeAction);
    // close() goes through closeEvent, so these keys meet the same close check as the close box.
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::createComposeArea() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("composeArea"));

    recipientField_ = new LineField(central, LineField::Cp1252Only | LineField::PastedListAsNames);
    recipientField_->setObjectName(QStringLiteral("recipientField"));
    subjectField_ = new LineField(central);
    subjectField_->setObjectName(QStringLiteral("subjectField"));
    // A circular letter to a whole tribe is long; the send checks the count.
    for (LineField* field : {recipientField_, subjectField_})
        field->setMaxLength(std::numeric_limits<int>::max());
    messageEdit_ = new MessageEdit(central);
    messageEdit_->setObjectName(QStringLiteral("messageEdit"));
    recipientCount_ = new QLabel(central);
    recipientCount_->setObjectName(QStringLiteral("recipientCount"));
    composeToolbar_ = new ComposeToolbar(*messageEdit_, central);
    // The message and, when shown, the preview beside it.
    auto* messageAndPreview = new QSplitter(Qt::Horizontal, central);
    messageAndPreview->setObjectName(QStringLiteral("messageSplitter"));
    messageAndPreview->setChildrenCollapsible(false);
    messageAndPreview->addWidget(messageEdit_);
    preview_ = new MessagePreview(*messageEdit_, messageAndPreview);
    messageAndPreview->addWidget(preview_);
    preview_->hide();

    // Alt with the underlined letter: none of the menus' (M, N, E, I).
    sendButton_ = new QPushButton(QStringLiteral("&Absenden"), central);
    sendButton_->setObjectName(QStringLiteral("sendButton"));
    sendButton_->setAccessibleName(QStringLiteral("Absenden"));
    resetButton_ = new QPushButton(QStringLiteral("Rück&setzen"), central);
    resetButton_->setObjectName(QStringLiteral("resetButton"));
    resetButton_->setAccessibleName(QStringLiteral("Rücksetzen"));
    previewButton_ = new QPushButton(QStringLiteral("&Vorschau"), central);
    previewButton_->setObjectName(QStringLiteral("previewButton"));
    previewButton_->setAccessibleName(QStringLiteral("Vorschau"));
    previewButton_->setCheckable(true);

    // Labels left of the fields; the count under them, beside "Nachricht:";
    // the toolbar at the right of the message; the buttons at the bottom.
    auto* grid = new QGridLayout(central);
    grid->addWidget(BuddyLabel(QStringLiteral("Em&pfänger:"), recipientField_, central), 0, 0);
    grid->addWidget(recipientField_, 0, 1, 1, 2);
    grid->addWidget(BuddyLabel(QStringLiteral("&Betreff:"), subjectField_, central), 1, 0);
    grid->addWidget(subjectField_, 1, 1, 1, 2);
    grid->addWidget(BuddyLabel(QStringLiteral("Nachrich&t:"), messageEdit_, central), 2, 0);
    grid->addWidget(recipientCount_, 2, 1, 1, 2);
    grid->addWidget(messageAndPreview, 3, 0, 1, 2);
    grid->addWidget(composeToolbar_, 3, 2, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sendButton_);
    buttons->addWidget(resetButton_);
    buttons->addStretch();
    buttons->addWidget(previewButton_);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    setCentralWidget(central);

    // Fields first, then the buttons, then the toolbar's (a click on one
    // leaves the focus where it was).
    setTabOrder(recipientField_, subjectField_);
    setTabOrder(subjectField_, messageEdit_);
    setTabOrder(messageEdit_, preview_);
    setTabOrder(preview_, sendButton_);
    setTabOrder(sendButton_, resetButton_);
    setTabOrder(resetButton_, previewButton_);
    QWidget* previous = previewButton_;
    for (QWidget* button : composeToolbar_->buttons()) {
        setTabOrder(previous, button);
        previous = button;
    }

    // Ctrl+Return sends from any field, the message too.
    sendAction_ = new QAction(QStringLiteral("Absenden"), this);
    sendAction_->setObjectName(QStringLiteral("sendAction"));
    sendAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    addAction(sendAction_);
    connect(sendAction_, &QAction::enabledChanged, sendButton_, &QWidget::setEnabled);
    // A click right after an edit goes by the count of the field as it is.
    connect(sendButton_, &QPushButton::clicked, this, [this] {
        countRecipients();
        sendAction_->trigger();
    });
    connect(resetButton_, &QPushButton::clicked, this, &MainWindow::resetAfterAsking);

    previewAction_ = new QAction(QStringLiteral("Vorschau"), this);
    previewAction_->setObjectName(QStringLiteral("previewAction"));
    previewAction_->setCheckable(true);
    connect(previewButton_, &QPushButton::toggled, previewAction_, &QAction::setChecked);
    connect(previewAction_, &QAction::toggled, this, [this](bool shown) {
        previewButton_->setChecked(shown);
        preview_->setVisible(shown);
    });
}

void MainWindow::connectComposeRules() {
    recount_.setSingleShot(true);
    recount_.setInterval(0);
    connect(&recount_, &QTimer::timeout, this, &MainWindow::countRecipients);
    connect(recipientField_, &QLineEdit::textChanged, &recount_, qOverload<>(&QTimer::start));
    connect(subjectField_, &QLineEdit::textChanged, this, &MainWindow::applySendRule);
    connect(messageEdit_, &QPlainTextEdit::textChanged, this, &MainWindow::applySendRule);
    connect(recipientField_, &QLineEdit::textChanged, this, &MainWindow::composedChanged);
    connect(subjectField_, &QLineEdit::textChanged, this, &MainWindow::composedChanged);
    connect(messageEdit_, &QPlainTextEdit::textChanged, this, &MainWindow::composedChanged);
}

// Every key is offered here before the window's shortcuts are looked up:
// the keys of "Absenden" go by the count of the field as it is, not as it
// was before the last burst of edits.
bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && IsSendKey(*static_cast<QKeyEvent*>(event)))
        countRecipients();
    return QMainWindow::event(event);
}

ComposedMessage MainWindow::composed() const {
    return {recipientField_->text(), subjectField_->text(), TypedText(*messageEdit_)};
}

void MainWindow::setComposed(const ComposedMessage& composed) {
    recipientField_->setText(composed.recipients);
    subjectField_->setText(composed.subject);
    messageEdit_->setPlainText(composed.message);
}

std::unique_ptr<ComposeAids> MainWindow::attachComposeAids() {
    return std::make_unique<ComposeAids>(*recipientField_, *subjectField_, *messageEdit_, *spellCheckAction_,
                                         this);
}

// Tests for emptiness only, so a single blank in one field already counts as text and makes a
// reset ask.
bool MainWindow::composeHasText() const {
    return !recipientField_->text().isEmpty() || !subjectField_->text().isEmpty() ||
           !messageEdit_->document()->isEmpty();
}

// For the nicknames "B" and "C", a field holding "A" gives ";B;C;", while "A;" or an empty field
// gives "B;C;". No nicknames give an empty string rather than a lone ";".
QString RecipientInsertion(const QString& field, const std::vector<Text>& nicknames) {
    QString insertion;
    if (nicknames.empty())
        return insertion;
    if (!field.isEmpty() && !field.endsWith(QLatin1Char(';')))
        insertion += QLatin1Char(';');
    for (const Text& nickname : nicknames)
        insertion += ToWidgetText(nickname) + QLatin1Char(';');
    return insertion;
}

void MainWindow::insertRecipients(const std::vector<Text>& nicknames) {
    const QString insertion = RecipientInsertion(recipientField_->text(), nicknames);
    if (!insertion.isEmpty())
        recipientField_->insertAtCaret(insertion);
}

// The change of text starts recount_, so the count label and the button follow in the event loop
// unless the caller runs countRecipients itself.
void MainWindow::setRecipients(std::string_view recipients) {
    recipientField_->setText(ToWidgetText(recipients));
}

void MainWindow::setSubjectAndMessage(std::string_view subject, std::string_view message) {
    subjectField_->setText(ToWidgetText(subject));
    SetEditText(*messageEdit_, message);
}

void MainWindow::setPreviewSignature(std::string_view signature) {
    preview_->setSignature(ToWidgetText(signature));
}

// Does not emit composeReset; only resetAfterAsking does, so a caller can empty the fields without
// setting off what a reset does.
void MainWindow::clearCompose() {
    recipientField_->clear();
    subjectField_->clear();
    messageEdit_->clear();
}

void MainWindow::focusMessage() {
    messageEdit_->setFocus(Qt::OtherFocusReason);
}

// The count the send would reach, by the same cleaning as the send, so the
// label and "Absenden" never disagree with what goes out.
void MainWindow::countRecipients() {
    recount_.stop();
    const int count = CleanRecipientCount(FieldText(*recipientField_));
    recipientsSendable_ = count > 0 && count <= kRecipientLimit;
    QString text = QStringLiteral("%1 Empfänger").arg(count);
    if (count > kRecipientLimit)
        text += QStringLiteral(" – höchstens %1 erlaubt").arg(kRecipientLimit);
    recipientCount_->setText(text);
    recipientCount_->setAccessibleName(text);
    applySendRule();
}

// Blanks count as filled. Costs nothing that grows with the texts: the
// recipients were counted once for the burst of edits.
void MainWindow::applySendRule() {
    const bool filled = !messageEdit_->document()->isEmpty() && !recipientField_->text().isEmpty() &&
                        !subjectField_->text().isEmpty();
    sendAction_->setEnabled(filled && recipientsSendable_);
}

void MainWindow::resetAfterAsking() {
    // Empty fields skip the question, yet the reset below still runs and is still announced.
    if (composeHasText() &&
        !AskQuestion(this, QStringLiteral("Rücksetzen"), QStringLiteral("Alle Eingaben verwerfen?"),
                     QStringLiteral("Verwerfen"), QStringLiteral("Abbrechen")))
        return;
    clearCompose();
    // Counted before the signal, so that whoever listens to composeReset finds the label and the
    // button already matching the empty fields.
    countRecipients();
    emit composeReset();
}

// Replaces any earlier check; an empty function removes it. Whatever the function captures must
// stay valid for as long as the window can be closed.
void MainWindow::setCloseCheck(std::function<bool()> mayClose) {
    mayClose_ = std::move(mayClose);
}

void MainWindow::showInfoBox() {
    const QString notice = QStringLiteral("Morvane Messenger (BETA-Version 1)\n"
                                          "Geschrieben vom Morvane-Messenger-Team für alle Stämme.\n"
                                          "Fragen und Fehlerberichte bitte per Ingame-Mail an das Team.");
    ShowMessage(this, QStringLiteral("Infos"),
                notice + QStringLiteral("\nVersion ") + QString::fromLatin1(kProgramVersion) +
                    QStringLiteral("\nServer: ") + ToWidgetText(ServerAddress(BuildMailServer())));
}

void MainWindow::bringToFront() {
    // Clears just the minimized bit, so a window that was maximized comes back maximized.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

// Ignoring the event keeps the window open, and the check is asked anew at the next attempt.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (mayClose_ && !mayClose_()) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Either change can alter how much room the widgets need, so the smallest size is worked out
    // again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateSmallestSize();
}

// 550 x 500, or more where a larger font needs it, so that nothing is cut.
void MainWindow::updateSmallestSize() {
    if (layout() == nullptr)
        return;
    // Width and height are compared separately: a layout needing 600 x 400 gives 600 x 500.
    setMinimumSize(QSize(kMainWindowWidth, kMainWindowHeight).expandedTo(layout()->minimumSize()));
}

} // namespace morvane
