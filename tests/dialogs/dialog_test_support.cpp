/*
 * Lets a test drive a modal dialog from within. The fixture sets up a temporary working folder and
 * a small main window to own the dialogs; a Script, made before the dialog is run, then feeds its
 * steps into the dialog's own event loop through zero timers, because the call that runs the
 * dialog returns only when it closes. The remaining helpers look up widgets by control number,
 * send them real mouse and key events, and read back files, table rows, layout and leftover events
 * for the expectations.
 */
#include "dialog_test_support.h"

#include "app/main_window.h"
#include "dialogs/entry_editor_dialog.h"
#include "dialogs/mail_group_dialog.h"
#include "dialogs/profile_dialog.h"
#include "dialogs/sent_messages_dialog.h"
#include "widgets/cp1252.h"
#include "storage/profile_file.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <fstream>
#include <iterator>

namespace morvane::test {

// The working directory belongs to the whole process, so the old one is remembered for TearDown.
// From here on, plain names such as "mailgroup.cfg" land in the temporary folder.
void DialogTest::SetUp() {
    GuiTest::SetUp();
    folder_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(folder_->isValid());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_->path().toStdString());

    ASSERT_TRUE(OpenWindow(kMainWindow, {0, 0, 550, 500}, "Morvane Messenger (BETA-Version 1)",
                           kTitleBar | kCloseBox | kMinimizeBox | kCentred));
    ASSERT_TRUE(CreateMenuBar(kMainWindow, kMainMenu));
    AddMenuTitle(kMainMenu, "Mailgruppen");
    AddMenuItem(kMainMenu, kManageRecipientsCommand, "Empf\xE4nger verwalten");
    ASSERT_TRUE(CreateTextField(kMainWindow, kRecipientField, {100, 0, 460, 20}, ""));
    ASSERT_TRUE(CreateButton(kMainWindow, kSendButton, {0, 400, 80, 20}, "Absenden"));
    // Drops what building the window has queued, so each test starts with an empty queue.
    DrainEvents();
}

// The folder is left before it is deleted, since some platforms refuse to remove a current
// directory. previous_ is empty if SetUp stopped before storing it.
void DialogTest::TearDown() {
    GuiTest::TearDown();
    if (!previous_.empty())
        std::filesystem::current_path(previous_);
    folder_.reset();
}

// --- Script --------------------------------------------------------------------

struct Script::State {
    std::vector<std::function<void()>> steps;
    // Index of the next step to start; it equals the number of steps once the last has been
    // started.
    std::size_t next = 0;
    bool alive = true;
    // Whether the last timer pass already found the queue empty.
    bool idleOnce = false;
};

namespace {

void AskOpenDialogsToClose() {
    for (int window : {kEntryEditorDialog, kMailGroupDialog, kProfileDialog, kSentMessagesDialog}) {
        if (IsWindowOpen(window)) {
            RequestClose(window);
            return;
        }
    }
}

// Each pass either waits or runs one step, then sets up the next pass. The timer holds its own
// share of the state, so it may still fire after the Script is gone; it then sees alive unset and
// stops.
void ScheduleNext(const std::shared_ptr<Script::State>& state) {
    QTimer::singleShot(0, qApp, [state] {
        if (!state->alive || state->next >= state->steps.size())
            return;
        // The loop has not yet taken what the last step caused. An empty
        // queue must also outlast one more pass of the toolkit, which
        // delivers what the platform still holds back (window activation).
        if (QueuedEventCount() > 0 || !state->idleOnce) {
            // A step thus needs two passes in a row with an empty queue: the first sets idleOnce,
            // the second runs the step. An event in between unsets it and the count starts over.
            state->idleOnce = QueuedEventCount() == 0;
            ScheduleNext(state);
            return;
        }
        state->idleOnce = false;
        // The next pass is scheduled only after the step returns, so a step must not itself wait
        // for a dialog that a later step is to close.
        state->steps[state->next++]();
        // An ASSERT inside a step only leaves that step's function. Clearing the steps stops the
        // rest and makes Done() false.
        if (::testing::Test::HasFatalFailure()) {
            state->steps.clear();
            AskOpenDialogsToClose();
            return;
        }
        ScheduleNext(state);
    });
}

} // namespace

// Nothing runs yet: the first step waits for an event loop, which is the dialog's when the dialog
// is run next.
Script::Script(std::vector<std::function<void()>> steps) : state_(std::make_shared<State>()) {
    state_->steps = std::move(steps);
    ScheduleNext(state_);
}

Script::~Script() {
    state_->alive = false;
}

// False also for a script without steps, which is what a fatal failure leaves behind.
bool Script::Done() const {
    return !state_->steps.empty() && state_->next == state_->steps.size();
}

void RunProfileDialogOverFile(SenderProfile& profile) {
    // Taken just before the dialog opens, so a step that changes the file makes it differ from
    // this stamp.
    FileStamp onDisk = StampOfFile(kProfileFileName, kMaxProfileFileBytes);
    RunProfileDialog(profile, onDisk);
}

// --- Files ---------------------------------------------------------------------

void WriteBytes(const std::string& name, std::string_view bytes) {
    // Binary mode keeps "\r\n" and cp1252 bytes exactly as given on every platform.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
}

// A file that cannot be opened reads as an empty string, just like an empty file; FileExists tells
// the two apart.
std::string ReadBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& name) {
    return std::filesystem::exists(name);
}

// --- Widgets -------------------------------------------------------------------

QLineEdit* LineEdit(int control) {
    // A missing control and one of another type both give null. That is recorded as a failure
    // without ending the test, so callers check the pointer before use.
    auto* field = qobject_cast<QLineEdit*>(ControlWidget(control));
    EXPECT_NE(field, nullptr) << "text field " << control;
    return field;
}

QTreeView* TableWidget(int table) {
    auto* widget = qobject_cast<QTreeView*>(ControlWidget(table));
    EXPECT_NE(widget, nullptr) << "table " << table;
    return widget;
}

namespace {

QPoint RowCentre(QTreeView* table, int row) {
    const QModelIndex index = table->model()->index(row, 0);
    EXPECT_TRUE(index.isValid()) << "row " << row;
    // Scrolled into view first, because visualRect counts from the viewport and a row out of sight
    // would give a point outside it.
    table->scrollTo(index);
    return table->visualRect(index).center();
}

} // namespace

// An item view takes its mouse events on the viewport, and RowCentre gives its point in the
// viewport's coordinates.
void ClickRow(int table, int row, Qt::KeyboardModifiers keys) {
    if (QTreeView* widget = TableWidget(table))
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, keys, RowCentre(widget, row));
}

void DoubleClickRow(int table, int row) {
    if (QTreeView* widget = TableWidget(table))
        QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, RowCentre(widget, row));
}

void ClickColumnTitle(int table, int column) {
    if (QTreeView* widget = TableWidget(table)) {
        QHeaderView* header = widget->header();
        // A column that starts at 100 and is 60 wide is clicked at x = 130.
        const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }
}

// The point lies 5 pixels above the lower edge, so it misses the rows only while they do not fill
// the table.
void DoubleClickBelowRows(int table) {
    if (QTreeView* widget = TableWidget(table))
        QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {},
                           QPoint(20, widget->viewport()->height() - 5));
}

void CaretToStart(int control) {
    if (QLineEdit* field = LineEdit(control))
        field->setCursorPosition(0);
}

void CaretToEnd(int control) {
    if (QLineEdit* field = LineEdit(control))
        field->end(false);
}

// Goes through a real key press, as setText would not send the field's textEdited signal.
void ClearByKeys(int control) {
    if (QLineEdit* field = LineEdit(control)) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
    }
}

// Joins the first three columns, so the cells anna, Wolf and chef become "anna|Wolf|chef".
std::vector<std::string> TableRows(int table) {
    std::vector<std::string> rows;
    for (int row = 0; row < TableRowCount(table); ++row)
        rows.push_back(TableCell(table, row, 0) + "|" + TableCell(table, row, 1) + "|" +
                       TableCell(table, row, 2));
    return rows;
}

// --- Layout --------------------------------------------------------------------

namespace {

QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

QString VisibleText(int control) {
    return FromCp1252(GetText(control));
}

// The listed controls that Tab reaches, in the order it reaches them.
std::vector<int> TabOrder(int window, const std::vector<ExpectedControl>& controls) {
    std::vector<int> order;
    QWidget* start = WindowWidget(window);
    // The focus chain is a ring, so the walk ends when it is back at the window. Tab stops that
    // are not in the list are passed over without a failure.
    for (QWidget* widget = start->nextInFocusChain(); widget && widget != start;
         widget = widget->nextInFocusChain()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled())
            continue;
        for (const ExpectedControl& control : controls)
            if (ControlWidget(control.number) == widget)
                order.push_back(control.number);
    }
    return order;
}

} // namespace

// The controls must be listed in tab order, since the focusable ones among them are compared in
// sequence with the real focus chain.
void ExpectDialogLayout(int window, const char* title, QSize clientSize,
                        const std::vector<ExpectedControl>& controls, bool closeBox) {
    QWidget* widget = WindowWidget(window);
    ASSERT_NE(widget, nullptr) << "window " << window;
    EXPECT_EQ(widget->windowTitle(), QString::fromUtf8(title));
    EXPECT_EQ(widget->size(), clientSize);
    const Qt::WindowFlags flags = widget->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), closeBox);
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(widget->parentWidget(), WindowWidget(kMainWindow)) << "owner";

    std::vector<int> focusable;
    for (const ExpectedControl& control : controls) {
        SCOPED_TRACE(testing::Message() << "control " << control.number);
        QWidget* controlWidget = ControlWidget(control.number);
        ASSERT_NE(controlWidget, nullptr);
        EXPECT_EQ(controlWidget->window(), widget);
        EXPECT_EQ(controlWidget->geometry(), control.geometry);
        EXPECT_EQ(AccessibleName(controlWidget), QString::fromUtf8(control.name));
        // Only labels and buttons show their name as their text; a field's text is its content, so
        // there only the accessible name is compared.
        if (controlWidget->inherits("QLabel") || controlWidget->inherits("QAbstractButton")) {
            EXPECT_EQ(VisibleText(control.number), QString::fromUtf8(control.name));
        }
        if (control.focusable)
            focusable.push_back(control.number);
    }
    EXPECT_EQ(TabOrder(window, controls), focusable);
}

// Empties the queue, so a second call sees only what came later. Focus changes and events of kind
// Other are left out, as they are not actions of the user.
std::vector<Event> QueuedMainWindowActions() {
    std::vector<Event> actions;
    for (const Event& event : DrainEvents()) {
        if (event.window != kMainWindow || event.kind == EventKind::Other)
            continue;
        if (event.kind == EventKind::Control &&
            (event.subtype == EventSubtype::FocusIn || event.subtype == EventSubtype::FocusOut))
            continue;
        actions.push_back(event);
    }
    return actions;
}

} // namespace morvane::test
