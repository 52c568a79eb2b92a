// The window toolkit: everything the program may ask of the screen.
//
// Windows, controls, menu items and toolbar buttons are addressed by numbers
// that the program chooses. Control numbers are unique across all open
// windows; closing a window frees the numbers of its controls, so a window
// opened again may reuse them. Command numbers are shared by menu items and
// toolbar buttons.
//
// User actions become events in one queue, which the program reads with
// WaitEvent (blocks) or PollEvent (never blocks). Each window's loop is then a
// plain dispatch on numbers, and a nested loop (a dialog) sees the events of
// every window and simply drops the ones that are not its own.
//
// Texts cross this layer as cp1252 bytes (only the calls named Utf8 speak
// UTF-8); the layer converts them to and from the toolkit's Unicode. A
// character typed by the user that cp1252 cannot hold becomes the numeric
// reference "&#N;" instead of being lost, except in a text field that
// refuses such characters (kCp1252Only).
//
// Everything here is called on the program's one thread (only the spelling
// dictionary is read on a thread of its own).
#pragma once

#include "platform/text_operations.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// --- Start and end -----------------------------------------------------------

// Starts the toolkit. Call once, before anything else in this header.
bool InitToolkit();

// Closes every open window, frees every image and releases the toolkit.
void ShutdownToolkit();

// The icon every window of the program shows, from ICO file data.
void SetProgramIcon(std::span<const unsigned char> icoData);

// --- Windows -----------------------------------------------------------------

enum WindowOption : unsigned {
    kTitleBar = 1u << 0,
    kCloseBox = 1u << 1,
    kMinimizeBox = 1u << 2,
    kCentred = 1u << 3,  // centred on the primary screen's free area; x and y are then ignored
    kAppModal = 1u << 4, // the other windows take no input while this one is open
    // A sizing border and a maximize button; the size given at opening is the
    // window's smallest. Its controls follow the size as AnchorControl says.
    kResizable = 1u << 5,
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline constexpr int kNoOwner = -1;

// Opens a window with a fixed client area of client.width x client.height.
// A menu bar created later takes its height out of that area. The window is
// shown at once. Fails when the number is in use.
bool OpenWindow(int window, Rect client, const Text& title, unsigned options, int owner = kNoOwner);

// Activates the owner first, then destroys the window and its controls and
// frees their numbers. Does nothing for a window that is not open.
void CloseWindow(int window);

void ActivateWindow(int window);
// Shows the window again if it was minimised, raises it and asks the window
// manager to activate it, with the dialog or message box it may be running
// above it; for a second start of the program in the same folder.
void BringToFront(int window);
void KeepOnTop(int window);
bool IsWindowOpen(int window);
bool IsWindowActive(int window);

// --- Menu bar ----------------------------------------------------------------

// A menu bar for the window; items are added under the last title added.
bool CreateMenuBar(int window, int menu);
void AddMenuTitle(int menu, const Text& title);
void AddMenuItem(int menu, int command, const Text& text);
void EnableMenuItem(int command, bool enabled);
bool IsMenuItemEnabled(int command);

// Height of a one-line menu bar as the platform draws it.
int MenuBarHeight(int window);

// --- Controls ----------------------------------------------------------------

enum ControlOption : unsigned {
    kNumericOnly = 1u << 0,          // text field takes digits only
    kMasked = 1u << 1,               // text field shows placeholder characters
    kFullRowSelect = 1u << 2,        // table selects whole rows
    kSelectionAlwaysShown = 1u << 3, // table shows its selection without the focus
    kCp1252Only = 1u << 4,           // text field refuses a character cp1252 cannot hold
    // Table: the user may select several rows, with Ctrl+click, Shift+click,
    // Shift+arrow keys and Ctrl+A. Without it, at most one row is selected.
    kManyRowsSelectable = 1u << 5,
    // Table: a click on a column title sorts the rows by that column's texts,
    // a second click on it reverses the order. Texts compare case-insensitively
    // and in German order (ä with a); rows with equal texts keep their order.
    // Row numbers always count in the order shown, so a sorted table is read
    // in its new order. Rows added later go to the end, and edited cells stay
    // where they are, until the user sorts again. A table starts unsorted.
    kSortableColumns = 1u << 6,
};

// Controls are created into a window, in the order they should take the focus
// with Tab; position and size are relative to the usable client area.
//
// A text field holds one line of any length: a line break typed, pasted or
// set becomes one space, and a NUL is dropped. kNumericOnly and kCp1252Only
// refuse a typed, pasted or dropped edit whole (the field keeps its text from
// before it); text set by the program is never refused.
bool CreateTextField(int window, int control, Rect r, const Text& text, unsigned options = 0);
bool CreateTextArea(int window, int control, Rect r, const Text& text);
bool CreateLabel(int window, int control, Rect r, const Text& text);
bool CreateButton(int window, int control, Rect r, const Text& text);
bool CreatePanel(int window, int control, Rect r);
bool CreateTable(int window, int control, Rect r, const Text& firstColumnTitle, int firstColumnWidth,
                 unsigned options = 0);

// The label names the field for accessibility tools and focuses it by mnemonic.
void SetLabelBuddy(int label, int field);
void SetAccessibleName(int control, const Text& name);

Text GetText(int control);
void SetText(int control, const Text& text);

// True when every character of the control's text has a cp1252 byte, so that
// GetText gives it back without a "&#N;" reference.
bool HoldsOnlyCp1252(int control);

// A text field's text with each character cp1252 cannot hold given as
// `substitute` instead of a reference; for pointing at where such a character
// sits (the reference holds ";" and would split a list). Other controls give
// their text as GetText does.
Text GetTextSubstituting(int control, char substitute);

// Cheap: asks the control without copying or converting its text.
bool IsTextEmpty(int control);

void EnableControl(int control, bool enabled);
// A read-only text field or text area still lets the user select and copy
// its text, but takes no typing, pasting or dropping.
void SetReadOnly(int control, bool readOnly);
bool IsControlEnabled(int control);
void SetFocus(int control);

// Replaces the selection of a text field or text area with the text (at the
// caret when nothing is selected) and puts the caret right after it. The
// focus does not move, so this works on a control that does not have it (a
// text field keeps its selection when it loses the focus), and the control's
// undo cannot take the insertion back.
void InsertAtCaret(int control, const Text& text);

// --- Completion --------------------------------------------------------------

// Offers the names to complete the last piece of a text field that holds a
// list separated by ";". While the user types there with the caret at the
// end, the names that begin with the piece after the last ";" (blanks in
// front of it left out, letters compared without regard to case) are shown
// in a popup below the field, in the order given and at most 10 at a time;
// an empty piece or no match shows none. Down and Up choose a name; Return or
// a click takes it: the piece is replaced by the name and ";", the caret
// stands after it, and the field reports the change as after typing.
// Escape, and Return with no name chosen, close the popup and leave the text
// as typed. Keys the popup takes reach nothing else. Text the program sets
// opens no popup. A later call replaces the names; no names, no popup. The
// popup's accessible name is popupName.
void SetCompletionList(int control, const std::vector<Text>& names, const Text& popupName);

// --- Tables ------------------------------------------------------------------

void AddTableColumn(int table, int position, const Text& title, int width);
// Adds a row at the end; the text's cells are separated by LF.
void AddTableRow(int table, const Text& rowText);
// Adds a row at the end from its cells in column order (missing ones are
// empty, extra ones dropped), moving the texts out of `cells` rather than
// copying them: for filling a table of many rows.
void AddTableRowCells(int table, std::span<Text> cells);
// Removes a row. The rows selected before, other than this one, stay
// selected and no other row becomes selected.
void RemoveTableRow(int table, int row);
// Removes the rows with these numbers, in one go however many they are
// (numbers that name no row are ignored). As with RemoveTableRow, only rows
// selected before stay selected.
void RemoveTableRows(int table, std::span<const int> rows);
int TableRowCount(int table);
Text TableCell(int table, int row, int column);
void SetTableCell(int table, int row, int column, const Text& text);
// The selected row, or -1 when none. When several are selected: the one the
// user clicked or moved to last, if it is selected, else the first in table
// order; so a double-click names the row it hit.
int SelectedTableRow(int table);
// Every selected row, in table order; empty when none.
std::vector<int> SelectedTableRows(int table);
// Selects exactly this row, makes it the current one and scrolls it into
// view; -1 selects none.
void SelectTableRow(int table, int row);
// While held, a click on a column title of a sortable table does not sort
// it, so that row numbers the program keeps (a row being edited) stay right.
void HoldTableOrder(int table, bool held);

// --- Images and toolbar --------------------------------------------------------

// Makes image number `image` from ICO file data held in memory.
bool MakeImage(int image, std::span<const unsigned char> icoData);
void FreeImages();

// A toolbar inside a panel: its buttons wrap into rows within the panel's
// width and it does not dock to the panel's edge.
bool CreateToolbar(int panel, int toolbar);
// A push button showing an image, with no text and no tooltip; the accessible
// name is for screen readers only.
bool AddToolbarButton(int toolbar, int command, int image, const Text& accessibleName);

// --- Message box -----------------------------------------------------------------

// Shows a box with the title, the text (LF breaks lines, shown as plain
// text) and one OK button; returns when it is closed. The other windows take
// no input meanwhile. Details, when given, sit behind a "Details" button.
void ShowMessageBox(const Text& title, const Text& text, const Text& details = {});

// The same box with a second button beside OK. True when the user chose the
// second button; OK, Escape and the close box all answer false.
bool ShowMessageBoxWithChoice(const Text& title, const Text& text, const Text& details,
                              const Text& secondButton);

// A question with two answers, `yes` and `no`, as buttons of a box like the
// one above; `no` is the default and answers Escape and the close box too.
// True when the user chose `yes`.
bool AskQuestion(const Text& title, const Text& text, const Text& yes, const Text& no);

// --- Events ------------------------------------------------------------------

enum class EventKind {
    CloseRequest, // close box or close shortcut; the window stays open
    Control,      // a control was used
    Command,      // a menu item or toolbar button was chosen
    Other,        // input, focus or painting the program does not handle
};

enum class EventSubtype {
    None,
    Clicked, // button pressed, table clicked
    Changed, // text changed
    FocusIn,
    FocusOut,
    Selection,   // table selection changed
    DoubleClick, // table double-clicked
};

struct Event {
    EventKind kind = EventKind::Other;
    int window = kNoOwner; // the window the event belongs to
    int number = 0;        // control or command number
    EventSubtype subtype = EventSubtype::None;
};

// Processes the toolkit's input until an event is queued, then takes it.
Event WaitEvent();

// Handles what input is pending without waiting and takes at most one
// queued event; none when the queue is empty.
std::optional<Event> PollEvent();

// Lets the toolkit repaint and take input without taking any event from the
// queue; for long waits outside the event loop.
void ProcessPendingInput();

// --- Growing windows -----------------------------------------------------------

// How a control follows when its window (kResizable) grows: it takes the
// extra width (kGrowsRight) or height (kGrowsDown), or keeps its distance to
// the right (kSticksRight) or bottom edge (kSticksBottom). Anchor once the
// window has its menu bar and the control stands where it belongs; a control
// not anchored stays where it was created.
enum ControlAnchor : unsigned {
    kGrowsRight = 1u << 0,
    kGrowsDown = 1u << 1,
    kSticksRight = 1u << 2,
    kSticksBottom = 1u << 3,
};
void AnchorControl(int control, unsigned anchors);

// A window's size as OpenWindow takes it (the menu bar included), and
// whether it is maximized. A maximized window gives the size it returns to.
struct WindowSize {
    int width = 0;
    int height = 0;
    bool maximized = false;
};
WindowSize GetWindowSize(int window);

// Gives the window that size, no smaller than its smallest and no larger
// than the screen, centred on the screen as kCentred does; then maximizes it
// when asked.
void SetWindowSize(int window, WindowSize size);

// A text area wraps long lines at its width, between words; a word longer
// than the width runs on, with a horizontal scroll bar while one does.
// Display only: the text itself, as GetText gives it, gets no line break.
void WrapLinesAtWidth(int control);

// --- Checked menu items --------------------------------------------------------

// Shows a check mark beside the item, or none. Choosing such an item changes
// nothing by itself: it reports its command, and the program sets the mark.
void SetMenuItemChecked(int command, bool checked);
void SetMenuItemText(int command, const Text& text);

// --- Texts as typed ------------------------------------------------------------

// The text of a text field or text area in UTF-8, every character as shown,
// also those cp1252 cannot hold (no "&#N;"), line breaks as CR LF: for
// keeping a text exactly as the user typed it.
std::string GetTextUtf8(int control);
// Sets a text given in UTF-8 (line breaks CR LF, LF or CR), with the same
// rules as SetText; bytes that are not UTF-8 become U+FFFD.
void SetTextUtf8(int control, std::string_view utf8);

// Calls `quiet` once `milliseconds` after a change of any of the controls'
// texts (typed, pasted, inserted or set by the program), whatever loop the
// program is in then, a dialog's or a message box's included: for work that
// follows editing without costing anything per key press. The first change
// starts the wait; changes made during it go with it, so a long run of
// typing is followed up every `milliseconds`, not only once it stops. The
// watch ends with the controls' window.
void WatchTextChanges(std::span<const int> controls, int milliseconds, std::function<void()> quiet);

// --- Spell checking --------------------------------------------------------------
//
// German spelling in chosen text fields and text areas, over a Hunspell
// dictionary that is loaded in the background once the first checked control
// is drawn. A misspelt word gets a red wavy underline. A right click on one
// puts up to five suggestions first in the context menu (choosing one
// replaces the word, as one undo step), then an entry that adds the word to
// the user's own words, then the usual edit entries.
//
// Never flagged: a word holding a digit, a web or mail address, a single
// letter, the pieces the program inserts itself (SetSpellIgnoredPieces), the
// words of the names given (SetSpellAcceptedNames), and the user's own words.
// Umlauts and ß are checked and suggested right whatever encoding the
// dictionary's files use.
//
// A key press costs little however long the text: each word is looked up
// once and remembered; the words being edited or shown are checked at once
// (within a few milliseconds), the rest of a long text in short slices while
// the program waits for input.

// Looks for a German dictionary (de_DE, de_AT or de_CH: .aff and .dic side
// by side) in the folders, in that order. False when there is none: then
// nothing is checked and the context menus stay as they are.
bool FindSpellDictionary(const std::vector<std::string>& folders);

// Checks the control's text from now on. addWordText is the context menu
// entry that adds a word to the user's own.
void CheckSpelling(int control, const Text& addWordText);

// Turns checking on or off in every checked control; off takes the
// underlines and the suggestions away. On until turned off.
void SetSpellChecking(bool on);

// The user's own words (UTF-8), never flagged; replaces those given before.
void SetOwnWords(const std::vector<std::string>& words);
// Names (the address book's nicknames) whose words are never flagged;
// replaces the names given before.
void SetSpellAcceptedNames(const std::vector<Text>& names);
// Texts the program inserts (emoticons, forum tags), never flagged where they
// stand on their own: one that begins or ends with a letter does not count
// where a letter touches it on that side.
void SetSpellIgnoredPieces(const std::vector<Text>& pieces);

// The words the user added from a context menu since the last call, in
// UTF-8, for the program to keep.
std::vector<std::string> TakeAddedWords();

} // namespace morvane
