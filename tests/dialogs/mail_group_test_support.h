// Support for the tests of the mail group dialog and its entry editor: a
// fresh working folder per test, scripted steps that act while the dialogs'
// loops block, and real mouse and key input on the table.
#pragma once

#include "folder_test.h"
#include "gui_test.h"

#include "dialogs/mail_group_dialog.h"

#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTreeView;

namespace morvane {
class EntryEditorDialog;
class LineField;
class MemberInsertDialog;
class TribeChoice;
} // namespace morvane

namespace morvane::test {

// Each test runs in a temporary folder of its own, made the current working
// directory, since the mail group file is found there.
class MailGroupTest : public FolderTest {};

// Where the dialog finds its rows.
inline constexpr char kMailGroupFile[] = "mailgroup.cfg";

// One whose folder holds a mail group file of these bytes from the start.
template <const char* Bytes> class MailGroupTestWith : public MailGroupTest {
  protected:
    void SetUp() override;
};

// Steps that run one after another while a dialog waits for input: each once
// a dialog (not a message box) is the active modal window and no menu is open
// over it, so a step sees the reaction to the step before, also when that
// opened another dialog. Should the steps not end within a time limit, the
// test fails and the program ends instead of hanging. Steps not yet run when
// the object goes are dropped.
class Script {
  public:
    explicit Script(std::vector<std::function<void()>> steps);
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    bool Done() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
    HangGuard guard_;
};

// The dialogs while they are open; null (and the test failed) otherwise.
MailGroupDialog* OpenDialog();
EntryEditorDialog* OpenEditor();
MemberInsertDialog* OpenMembers();
bool IsDialogOpen();
bool IsEditorOpen();
bool IsMembersOpen();

// A control of the open mail group dialog or editor, by objectName.
QAbstractButton* DialogButton(const char* objectName);
QAbstractButton* EditorButton(const char* objectName);
// A field of the editor by objectName; of a field that offers choices, the
// line typed into.
LineField* EditorField(const char* objectName);
QTreeView* Table();

// "Stamm:" above the table: the texts of its choices, and choosing one by
// keyboard (typing its name).
TribeChoice* Choice();
std::vector<QString> ChoiceItems();
void ChooseTribe(const QString& item);

// Clicks a button of the open mail group dialog (or of the editor).
void Press(const char* objectName);
void PressInEditor(const char* objectName);

// Real mouse input on a row shown in the table, with the keys held.
void ClickRow(int row, Qt::KeyboardModifiers keys = {});
void DoubleClickRow(int row);
void ClickColumnTitle(int column);
void DoubleClickBelowRows();
void PressOnTable(Qt::Key key, Qt::KeyboardModifiers keys = {});

// The rows as shown, each as its three cells joined by "|" (cp1252).
using Rows = std::vector<std::string>;
Rows ShownRows();
std::vector<std::string> ShownNicknames();
// The numbers of the rows shown selected, in table order.
std::vector<int> SelectedRows();

// A mail group file with the nicknames 'anna', ' bo ' (a space at either
// end) and an empty one, and the rows it gives.
inline constexpr char kExampleFile[] = "anna\r\nWolf\r\nchef\r\n"
                                       " bo \r\nB\xE4r\r\n\r\n"
                                       "\r\nFuchs\r\nneu\r\n";
inline const Rows kExampleRows = {"anna|Wolf|chef", " bo |B\xE4r|", "|Fuchs|neu"};
// What "OK." writes for them: every cell trimmed.
inline constexpr const char* kExampleSaved =
    "anna\r\nWolf\r\nchef\r\nbo\r\nB\xE4r\r\n\r\n\r\nFuchs\r\nneu\r\n";

// Files in the current folder, written and read without the storage code.
void WriteBytes(const std::string& name, std::string_view bytes);
std::string ReadBytes(const std::string& name);
bool FileExists(const std::string& name);

// Runs the dialog as the main window does, with no remembered size.
MailGroupResult RunDialog(QWidget* parent = nullptr);

template <const char* Bytes> void MailGroupTestWith<Bytes>::SetUp() {
    MailGroupTest::SetUp();
    WriteBytes(kMailGroupFile, Bytes);
}

} // namespace morvane::test
