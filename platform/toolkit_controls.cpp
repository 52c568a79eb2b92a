/*
 * Builds Qt widgets inside numbered windows and afterwards reads and changes them through their
 * control number alone. A creator checks its numbers with CanCreate, gives the widget its starting
 * state and passes it to Register, which files widget, window and kind in the shared State().
 * Later calls look that entry up and cast by the recorded kind, so kind and widget type must
 * agree. Callers' text is cp1252 while the widgets hold Unicode, so it is converted on the way in
 * and out. With an unknown control number, setters do nothing and getters give a fixed answer.
 */
#include "platform/toolkit.h"

#include "platform/cp1252.h"
#include "platform/toolkit_state.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>

#include <limits>

namespace morvane {
namespace {

// The control number is looked up without its window, so a number in use in one window is refused
// in another too.
bool CanCreate(int window, int control) {
    return FindWindow(window) != nullptr && FindControl(control) == nullptr;
}

// Adds a created widget under its number; the focus chain follows creation
// order because every control is created as the last child of its window.
template <typename Widget>
Widget* Register(int window, int control, ControlKind kind, Widget* widget, Rect r) {
    widget->setGeometry(ToQRect(r));
    // Qt keeps a child hidden if it is added to a window already on screen, until it is shown
    // explicitly.
    widget->show();
    // Assignment would replace an entry already under this number, which is why creators call
    // CanCreate first.
    State().controls[control] = {widget, window, kind};
    return widget;
}

Event ControlEventBase(int window, int control) {
    return {EventKind::Control, window, control, EventSubtype::None};
}

// The text as the widget holds it, before any conversion to cp1252.
QString WidgetText(const Control& entry) {
    switch (entry.kind) {
    case ControlKind::TextField:
        return static_cast<QLineEdit*>(entry.widget.data())->text();
    case ControlKind::TextArea:
        // toPlainText gives line breaks as newlines; the raw text would hold U+2029 separators,
        // which cp1252 lacks, and spoil the check in HoldsOnlyCp1252.
        return static_cast<QPlainTextEdit*>(entry.widget.data())->toPlainText();
    case ControlKind::Label:
        return static_cast<QLabel*>(entry.widget.data())->text();
    case ControlKind::Button:
        return static_cast<QPushButton*>(entry.widget.data())->text();
    case ControlKind::Panel:
    case ControlKind::Table:
        return {};
    }
    return {};
}

} // namespace

// --- Controls ----------------------------------------------------------------

bool CreateTextField(int window, int control, Rect r, const Text& text, unsigned options) {
    if (!CanCreate(window, control))
        return false;
    auto* field = new TextField(FindWindow(window)->clientArea(), Push, ControlEventBase(window, control));
    field->setValidator(
        new LineFieldValidator((options & kNumericOnly) != 0, (options & kCp1252Only) != 0, field));
    // Qt's default of 32,767 characters would cut a long pasted list silently.
    field->setMaxLength(std::numeric_limits<int>::max());
    // Masking changes only what is drawn: text() still returns the real characters, so GetText
    // works as for any field.
    if (options & kMasked)
        field->setEchoMode(QLineEdit::Password);
    {
        // The starting text emits no change signals, as they are blocked until this scope ends. It
        // is set after the length limit is raised, since setText cuts to the limit in force.
        const QSignalBlocker quiet(field);
        field->setText(FromCp1252(text));
        // setText leaves the caret at the end; moving it to 0 shows the beginning of a long text.
        field->setCursorPosition(0);
    }
    Register(window, control, ControlKind::TextField, field, r);
    return true;
}

bool CreateTextArea(int window, int control, Rect r, const Text& text) {
    if (!CanCreate(window, control))
        return false;
    auto* area = new TextArea(FindWindow(window)->clientArea(), Push, ControlEventBase(window, control));
    {
        const QSignalBlocker quiet(area);
        area->setPlainText(ToWidgetLines(text));
    }
    Register(window, control, ControlKind::TextArea, area, r);
    return true;
}

bool CreateLabel(int window, int control, Rect r, const Text& text) {
    if (!CanCreate(window, control))
        return false;
    auto* label = new QLabel(FromCp1252(text), FindWindow(window)->clientArea());
    // Otherwise QLabel guesses the format, and text that looks like HTML would be rendered instead
    // of shown literally.
    label->setTextFormat(Qt::PlainText);
    Register(window, control, ControlKind::Label, label, r);
    return true;
}

bool CreateButton(int window, int control, Rect r, const Text& text) {
    if (!CanCreate(window, control))
        return false;
    auto* button = new QPushButton(FromCp1252(text), FindWindow(window)->clientArea());
    // In a dialog, an auto-default button can be clicked by Return pressed in another control.
    button->setAutoDefault(false);
    // The lambda holds the two numbers, not the widget, and the connection ends with the button.
    QObject::connect(button, &QPushButton::clicked, button, [window, control] {
        Push({EventKind::Control, window, control, EventSubtype::Clicked});
    });
    Register(window, control, ControlKind::Button, button, r);
    return true;
}

bool CreatePanel(int window, int control, Rect r) {
    if (!CanCreate(window, control))
        return false;
    Register(window, control, ControlKind::Panel, new QWidget(FindWindow(window)->clientArea()), r);
    return true;
}

bool CreateTable(int window, int control, Rect r, const Text& firstColumnTitle, int firstColumnWidth,
                 unsigned options) {
    if (!CanCreate(window, control))
        return false;
    auto* table = new Table(FindWindow(window)->clientArea(), Push, ControlEventBase(window, control));
    table->setSelectionBehavior((options & kFullRowSelect) ? QAbstractItemView::SelectRows
                                                           : QAbstractItemView::SelectItems);
    if (options & kManyRowsSelectable)
        table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->rows()->addColumn(0, FromCp1252(firstColumnTitle));
    // Section 0 exists only once the column has been added, so the width comes second.
    table->header()->resizeSection(0, firstColumnWidth);
    if (options & kSortableColumns) {
        // No column is marked before the first click, and turning sorting on
        // must not sort by one.
        table->header()->setSortIndicator(-1, Qt::AscendingOrder);
        table->setSortingEnabled(true);
    }
    Register(window, control, ControlKind::Table, table, r);
    return true;
}

// Needs both controls to exist. With a buddy set, an ampersand in the label's text marks a
// shortcut key that moves focus to the field.
void SetLabelBuddy(int label, int field) {
    QLabel* labelWidget = ControlAs<QLabel>(label);
    const Control* fieldEntry = FindControl(field);
    if (labelWidget && fieldEntry)
        labelWidget->setBuddy(fieldEntry->widget);
}

void SetAccessibleName(int control, const Text& name) {
    if (const Control* entry = FindControl(control))
        entry->widget->setAccessibleName(FromCp1252(name));
}

// An empty result can mean an empty text, an unknown control, or a panel or table, which carry no
// text.
Text GetText(int control) {
    const Control* entry = FindControl(control);
    if (!entry)
        return {};
    switch (entry->kind) {
    case ControlKind::TextField:
        return ToCp1252(static_cast<QLineEdit*>(entry->widget.data())->text());
    case ControlKind::TextArea:
        // Raw text keeps non-breaking spaces, which cp1252 can hold; toPlainText would turn them
        // into ordinary spaces.
        return FromWidgetLines(static_cast<QPlainTextEdit*>(entry->widget.data())->document()->toRawText());
    case ControlKind::Label:
        return ToCp1252(static_cast<QLabel*>(entry->widget.data())->text());
    case ControlKind::Button:
        return ToCp1252(static_cast<QPushButton*>(entry->widget.data())->text());
    case ControlKind::Panel:
    case ControlKind::Table:
        return {};
    }
    return {};
}

bool HoldsOnlyCp1252(int control) {
    const Control* entry = FindControl(control);
    return !entry || FitsCp1252(WidgetText(*entry));
}

// Only text fields get the substitute; other kinds fall back to GetText and ignore it.
Text GetTextSubstituting(int control, char substitute) {
    const Control* entry = FindControl(control);
    if (!entry)
        return {};
    if (entry->kind != ControlKind::TextField)
        return GetText(control);
    const QString text = WidgetText(*entry);
    QString substituted;
    substituted.reserve(text.size());
    // The substitute is itself a cp1252 byte, so it is decoded before being mixed with Unicode
    // text.
    const QChar mark = FromCp1252(std::string_view(&substitute, 1)).at(0);
    // Whole code points, so that a character beyond the first plane gives one
    // substitute and not two.
    for (const char32_t codePoint : text.toUcs4()) {
        // With '?' as substitute, the text a, U+1F600, b is five UTF-16 units less one, that is
        // four, but three code points, and becomes "a?b".
        const QString character = QString::fromUcs4(&codePoint, 1);
        substituted += FitsCp1252(character) ? character : QString(mark);
    }
    return ToCp1252(substituted);
}

// Signals are not blocked here, unlike at creation, so a changed field or area emits textChanged
// and starts a ChangeWatch timer. It does not emit textEdited, so the completion popup stays
// closed.
void SetText(int control, const Text& text) {
    const Control* entry = FindControl(control);
    if (!entry)
        return;
    switch (entry->kind) {
    case ControlKind::TextField:
        static_cast<QLineEdit*>(entry->widget.data())->setText(FromCp1252(text));
        break;
    case ControlKind::TextArea:
        static_cast<QPlainTextEdit*>(entry->widget.data())->setPlainText(ToWidgetLines(text));
        break;
    case ControlKind::Label:
        static_cast<QLabel*>(entry->widget.data())->setText(FromCp1252(text));
        break;
    case ControlKind::Button:
        static_cast<QPushButton*>(entry->widget.data())->setText(FromCp1252(text));
        break;
    case ControlKind::Panel:
    case ControlKind::Table:
        break;
    }
}

// Fields and areas are asked directly, without conversion, so characters outside cp1252 count as
// text. A lone line break in an area counts too. Unknown controls, panels and tables report empty.
bool IsTextEmpty(int control) {
    const Control* entry = FindControl(control);
    if (!entry)
        return true;
    switch (entry->kind) {
    case ControlKind::TextField:
        return static_cast<QLineEdit*>(entry->widget.data())->text().isEmpty();
    case ControlKind::TextArea:
        return static_cast<QPlainTextEdit*>(entry->widget.data())->document()->isEmpty();
    default:
        return GetText(control).empty();
    }
}

void EnableControl(int control, bool enabled) {
    if (const Control* entry = FindControl(control))
        entry->widget->setEnabled(enabled);
}

// Other kinds are left alone. Unlike a disabled control, a read-only one can still take focus and
// have its text selected.
void SetReadOnly(int control, bool readOnly) {
    if (auto* field = ControlAs<QLineEdit>(control))
        field->setReadOnly(readOnly);
    else if (auto* area = ControlAs<QPlainTextEdit>(control))
        area->setReadOnly(readOnly);
}

bool IsControlEnabled(int control) {
    const Control* entry = FindControl(control);
    // Qt also reports a widget as disabled while its parent is, so this can be false right after
    // EnableControl(control, true).
    return entry && entry->widget->isEnabled();
}

void SetFocus(int control) {
    // With this reason QLineEdit keeps its caret and selection; focus by Tab would select the
    // whole text.
    if (const Control* entry = FindControl(control))
        entry->widget->setFocus(Qt::OtherFocusReason);
}

void InsertAtCaret(int control, const Text& text) {
    if (auto* field = ControlAs<QLineEdit>(control)) {
        const QString insertion = FromCp1252(text);
        const QString current = field->text();
        const bool hasSelection = field->hasSelectedText();
        // A selection is replaced, otherwise length is 0 and nothing is removed. For "abcdef" with
        // "cd" selected, start and length are 2, and inserting "XY" gives "abXYef".
        const int start = hasSelection ? field->selectionStart() : field->cursorPosition();
        const int length = hasSelection ? static_cast<int>(field->selectedText().size()) : 0;
        // setText also empties the undo history, so undo cannot take it back.
        field->setText(current.left(start) + insertion + current.mid(start + length));
        // setText moved the caret to the end; it goes back to just after the insertion, 2 + 2 = 4
        // in that example.
        field->setCursorPosition(start + static_cast<int>(insertion.size()));
    } else if (auto* area = ControlAs<QPlainTextEdit>(control)) {
        QTextDocument* document = area->document();
        QTextCursor cursor = area->textCursor();
        // Turning undo off clears the history and leaves the insertion unrecorded, matching the
        // field branch; turning it on again starts an empty history.
        document->setUndoRedoEnabled(false);
        cursor.insertText(ToWidgetLines(text));
        document->setUndoRedoEnabled(true);
        // textCursor() returned a copy, so the moved cursor is handed back to place the visible
        // caret after the insertion.
        area->setTextCursor(cursor);
    }
}

} // namespace morvane
