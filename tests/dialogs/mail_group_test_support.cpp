#include "mail_group_test_support.h"

#include "dialogs/entry_editor_dialog.h"
#include "dialogs/member_insert_dialog.h"
#include "dialogs/tribe_choice.h"
#include "widgets/line_field.h"
#include "widgets/widget_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace morvane::test {
namespace {

// Covers the whole script, not each step: the guard is made once, in the constructor.
constexpr int kScriptLimitMs = 30'000;

// Hidden windows are skipped, so a dialog that is closed but not yet deleted counts as not open.
// With several matches the last one listed wins.
template <typename T> T* VisibleTopLevel() {
    T* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* typed = qobject_cast<T*>(widget); typed && typed->isVisible())
            found = typed;
    return found;
}

// The point is in viewport coordinates, which is why the clicks go to table->viewport(). The row
// is not scrolled into view first.
QPoint RowCentre(QTreeView* table, int row) {
    return table->visualRect(table->model()->index(row, 0)).center();
}

} // namespace

// --- Script ----------------------------------------------------------------------

struct Script::State {
    std::vector<std::function<void()>> steps;
    // Index of the step to start next; it equals steps.size() as soon as the last step has begun.
    std::size_t next = 0;
    // Needed besides the weak pointer: a step still running holds the state, so a later timer
    // could lock it after the Script is gone.
    bool alive = true;
};

namespace {

void ScheduleNext(const std::shared_ptr<Script::State>& state);

void RunNextOnceDue(const std::weak_ptr<Script::State>& weak, bool settled) {
    const std::shared_ptr<Script::State> state = weak.lock();
    if (!state || !state->alive || state->next >= state->steps.size())
        return;
    // A menu open over the dialog runs a loop of its own, in which a step
    // made slow by a loaded machine would otherwise act too early.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || QApplication::activePopupWidget()) {
        ScheduleNext(state);
        return;
    }
    // As a desktop's window manager gives the window below a closed one
    // the focus again, which the headless platform leaves to the program.
    if (!modal->isActiveWindow()) {
        modal->activateWindow();
        ScheduleNext(state);
        return;
    }
    // What the step before left to the event loop (a timer it started, due
    // before this one when the step took long) goes first.
    if (!settled) {
        QTimer::singleShot(0, qApp, [weak] { RunNextOnceDue(weak, true); });
        return;
    }
    const std::size_t step = state->next++;
    // Scheduled first: the step may block in a dialog it opens, and the
    // next one then acts in that dialog.
    ScheduleNext(state);
    state->steps[step]();
}

void ScheduleNext(const std::shared_ptr<Script::State>& state) {
    QTimer::singleShot(5, qApp,
                       [weak = std::weak_ptr<Script::State>(state)] { RunNextOnceDue(weak, false); });
}

} // namespace

Script::Script(std::vector<std::function<void()>> steps)
    : state_(std::make_shared<State>()), guard_(kScriptLimitMs, "the dialog's scripted steps") {
    state_->steps = std::move(steps);
    ScheduleNext(state_);
}

Script::~Script() {
    state_->alive = false;
}

// True once the last step has started, even if it has not returned; an empty script is done at
// once.
bool Script::Done() const {
    return state_->next == state_->steps.size();
}

// --- The open dialogs ----------------------------------------------------------------

MailGroupDialog* OpenDialog() {
    MailGroupDialog* dialog = VisibleTopLevel<MailGroupDialog>();
    EXPECT_NE(dialog, nullptr) << "the mail group dialog is not open";
    return dialog;
}

EntryEditorDialog* OpenEditor() {
    EntryEditorDialog* editor = VisibleTopLevel<EntryEditorDialog>();
    EXPECT_NE(editor, nullptr) << "the entry editor is not open";
    return editor;
}

MemberInsertDialog* OpenMembers() {
    MemberInsertDialog* members = VisibleTopLevel<MemberInsertDialog>();
    EXPECT_NE(members, nullptr) << "\"Mitglieder einfügen\" is not open";
    return members;
}

bool IsMembersOpen() {
    return VisibleTopLevel<MemberInsertDialog>() != nullptr;
}

// Expects nothing, unlike OpenDialog, so a test can ask this when closed is the right answer.
bool IsDialogOpen() {
    return VisibleTopLevel<MailGroupDialog>() != nullptr;
}

bool IsEditorOpen() {
    return VisibleTopLevel<EntryEditorDialog>() != nullptr;
}

QAbstractButton* DialogButton(const char* objectName) {
    return Find<QAbstractButton>(OpenDialog(), QString::fromLatin1(objectName));
}

QAbstractButton* EditorButton(const char* objectName) {
    return Find<QAbstractButton>(OpenEditor(), QString::fromLatin1(objectName));
}

LineField* EditorField(const char* objectName) {
    QWidget* field = FindNamed(OpenEditor(), QString::fromLatin1(objectName));
    // A field that offers choices types into the line inside it.
    if (auto* choices = qobject_cast<QComboBox*>(field))
        field = choices->lineEdit();
    auto* line = qobject_cast<LineField*>(field);
    EXPECT_NE(line, nullptr) << "no field " << objectName;
    return line;
}

QTreeView* Table() {
    return Find<QTreeView>(OpenDialog(), QStringLiteral("groupTable"));
}

TribeChoice* Choice() {
    return Find<TribeChoice>(OpenDialog(), QStringLiteral("tribeChoice"));
}

std::vector<QString> ChoiceItems() {
    std::vector<QString> items;
    if (TribeChoice* choice = Choice())
        for (int i = 0; i < choice->count(); ++i)
            items.push_back(choice->itemText(i));
    return items;
}

void ChooseTribe(const QString& item) {
    TribeChoice* choice = Choice();
    if (!choice)
        return;
    choice->setFocus();
    // Home, then the first letter goes to the first choice that begins with
    // it (a space would open the list), Down from there to the one meant.
    QTest::keyClick(choice, Qt::Key_Home);
    if (choice->currentText() != item)
        TypeInto(choice, item.left(1));
    for (int i = 0; i < choice->count() && choice->currentText() != item; ++i)
        QTest::keyClick(choice, Qt::Key_Down);
    EXPECT_EQ(choice->currentText(), item);
}

void Press(const char* objectName) {
    Click(DialogButton(objectName));
}

void PressInEditor(const char* objectName) {
    Click(EditorButton(objectName));
}

// --- The table --------------------------------------------------------------------------

void ClickRow(int row, Qt::KeyboardModifiers keys) {
    if (QTreeView* table = Table())
        QTest::mouseClick(table->viewport(), Qt::LeftButton, keys, RowCentre(table, row));
}

void DoubleClickRow(int row) {
    if (QTreeView* table = Table()) {
        // As from the mouse: the second press of a double-click comes as the
        // double-click, after a first click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, RowCentre(table, row));
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, RowCentre(table, row));
    }
}

void ClickColumnTitle(int column) {
    if (QTreeView* table = Table()) {
        QHeaderView* header = table->header();
        // The middle stays clear of the edges, where a press would start resizing: a section at
        // 100 that is 80 wide is clicked at x = 140.
        const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }
}

// Reaches empty space only while the rows leave the bottom of the viewport free.
void DoubleClickBelowRows() {
    if (QTreeView* table = Table())
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {},
                           QPoint(20, table->viewport()->height() - 5));
}

void PressOnTable(Qt::Key key, Qt::KeyboardModifiers keys) {
    if (QTreeView* table = Table())
        QTest::keyClick(table, key, keys);
}

Rows ShownRows() {
    Rows rows;
    QTreeView* table = Table();
    if (!table)
        return rows;
    const QAbstractItemModel* model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        std::string joined;
        for (int column = 0; column < model->columnCount(); ++column) {
            // Separators go in for empty cells too, so an entry without a nickname reads
            // "|Fuchs|neu".
            if (column > 0)
                joined += '|';
            joined += FromWidgetText(model->index(row, column).data().toString());
        }
        rows.push_back(joined);
    }
    return rows;
}

std::vector<std::string> ShownNicknames() {
    std::vector<std::string> names;
    // Cuts at the first '|', so "|Fuchs|neu" gives an empty name; nicknames used with this must
    // not contain that character.
    for (const std::string& row : ShownRows())
        names.push_back(row.substr(0, row.find('|')));
    return names;
}

std::vector<int> SelectedRows() {
    std::vector<int> rows;
    if (QTreeView* table = Table())
        for (const QModelIndex& index : table->selectionModel()->selectedRows())
            rows.push_back(index.row());
    // The selection model promises no order; sorted, row 7 picked before row 5 still gives 5, 7.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// --- Files ------------------------------------------------------------------------------

void WriteBytes(const std::string& name, std::string_view bytes) {
    // Binary mode keeps each "\r\n" as given on every platform.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file gives an empty string, just as an empty one does; FileExists tells them apart.
std::string ReadBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool FileExists(const std::string& name) {
    return std::filesystem::exists(name);
}

MailGroupResult RunDialog(QWidget* parent) {
    QByteArray geometry;
    return RunMailGroupDialog(parent, geometry);
}

} // namespace morvane::test
