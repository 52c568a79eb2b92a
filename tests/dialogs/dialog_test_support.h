// Support for the dialog tests: a fresh working folder per test, a stand-in
// main window, and scripted steps that act while a dialog's loop blocks.
#pragma once

#include "gui_test.h"
#include "storage/sender_profile.h"

#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLineEdit;
class QTreeView;

namespace morvane::test {

// Each test runs in a temporary folder of its own, made the current working
// directory since the program's files are found there. A stand-in for the
// main window offers what the dialogs touch: the recipient field, "Absenden"
// and the menu item that opens the mail groups.
class DialogTest : public GuiTest {
  protected:
    void SetUp() override;
    void TearDown() override;

  private:
    std::unique_ptr<QTemporaryDir> folder_;
    std::filesystem::path previous_;
};

// Steps that run one after another while a dialog waits for input, each only
// once every queued event has been taken by the loop, so a step sees the
// dialog's reaction to the step before. A step that fails fatally asks the
// open dialogs to close, so that the test ends instead of hanging. Steps not
// yet run when the object goes are dropped.
class Script {
  public:
    explicit Script(std::vector<std::function<void()>> steps);
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    bool Done() const;

    struct State; // shared with the scheduled steps

  private:
    std::shared_ptr<State> state_;
};

// Runs the profile dialog with the profile file as it is now for the file the
// program last read or wrote.
void RunProfileDialogOverFile(SenderProfile& profile);

// The rows of a table, each as its three cells joined by "|".
using Rows = std::vector<std::string>;

// A mail group file with the nicknames 'anna', ' bo ' (a space at either
// end) and an empty one, and the rows it gives.
inline constexpr const char* kExampleFile = "anna\r\nWolf\r\nchef\r\n"
                                            " bo \r\nB\xE4r\r\n\r\n"
                                            "\r\nFuchs\r\nneu\r\n";
inline const Rows kExampleRows = {"anna|Wolf|chef", " bo |B\xE4r|", "|Fuchs|neu"};

// Files in the current folder, written and read without the storage code.
void WriteBytes(const std::string& name, std::string_view bytes);
std::string ReadBytes(const std::string& name);
bool FileExists(const std::string& name);

QLineEdit* LineEdit(int control);
QTreeView* TableWidget(int table);

// Real mouse input on a row of a table, with the keys held (Ctrl, Shift).
void ClickRow(int table, int row, Qt::KeyboardModifiers keys = {});
void DoubleClickRow(int table, int row);
// A click on the title of a column.
void ClickColumnTitle(int table, int column);
// A double-click below the last row.
void DoubleClickBelowRows(int table);

// Puts the caret of a text field at its start or its end.
void CaretToStart(int control);
void CaretToEnd(int control);
// Empties a text field with real key presses.
void ClearByKeys(int control);

// The rows of a table, each as its three cells joined by "|".
std::vector<std::string> TableRows(int table);

// What a control or window should look like.
struct ExpectedControl {
    int number;
    QRect geometry;
    const char* name; // UTF-8; the accessible name, also the text of labels and buttons
    bool focusable;   // takes the focus with Tab
};

// Checks title, client size, frame (a close box only with closeBox),
// keep-on-top, owner, and every control's geometry, accessible name and
// place in the Tab order (the list's order).
void ExpectDialogLayout(int window, const char* title, QSize clientSize,
                        const std::vector<ExpectedControl>& controls, bool closeBox = false);

// Events of the main window that are still queued (except focus changes of
// its fields).
std::vector<Event> QueuedMainWindowActions();

} // namespace morvane::test
