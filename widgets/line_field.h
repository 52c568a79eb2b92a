// A one-line text field with the program's rules for what may go in.
//
// Whatever the text comes from (typed, pasted, dropped or set by the
// program), a line break (CR LF, a lone CR or LF) becomes one space and a NUL
// is dropped, as desktop programs do with a pasted line break, so the field
// never holds more than one line. After that, an edit is refused whole, and
// the field keeps its text from before it, when it leaves a non-digit in a
// DigitsOnly field or a character cp1252 cannot hold in a Cp1252Only one.
// Text set by the program is never refused.
//
// With the rule PastedListAsNames, a list pasted or dropped into the field
// (text holding a line break or a tab: a column of names, a table copied
// from the game's tribe page) becomes the names it holds, by the reading of
// text/name_list.h, joined by ";" and set off by ";" from any names before
// and after it; that insertion then passes the rules above like any other,
// as one undo step.
//
// Alt with a letter that no control takes types nothing, the formatting
// keys are left to the window, and Shift+F10 opens the context menu at the
// caret (widgets/field_keys.h).
//
// The field keeps its selection while another control has the focus, so
// that an insertion made from elsewhere (a toolbar, a dialog's result)
// replaces what the user selected.
#pragma once

#include <QFlags>
#include <QLineEdit>
#include <QValidator>

#include <optional>

namespace morvane {

class LineField : public QLineEdit {
    Q_OBJECT

  public:
    enum Rule {
        AnyText = 0,
        DigitsOnly = 1 << 0,
        // A recipient's name cannot be written as a "&#N;" reference: its
        // ";" would split it into other recipients.
        Cp1252Only = 1 << 1,
        PastedListAsNames = 1 << 2,
    };
    Q_DECLARE_FLAGS(Rules, Rule)

    explicit LineField(QWidget* parent = nullptr, Rules rules = AnyText);

    // Replaces the selection (kept while the focus is elsewhere) with the
    // text, or inserts it at the caret, as one undo step; the caret stands
    // after it and the focus does not move.
    void insertAtCaret(const QString& text);
    // True while insertAtCaret is at work: its textEdited is no typing, so
    // that helpers of the user's typing (a completion popup) can tell.
    bool isInsertingForProgram() const { return insertingForProgram_; }

  protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The ways a list comes in: the paste keys, the context menu's paste, a
    // drop, and on X11 the middle button's paste of the selection; and the
    // keys of widgets/field_keys.h.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // True when `text` is a list that PastedListAsNames applies to.
    bool takesAsNames(const QString& text) const;
    // Puts the list's names where the paste goes (replacing the selection).
    void insertNames(const QString& list);

    // The selection as the focus left, with the end the caret was at.
    struct KeptSelection {
        int start = 0;
        int length = 0;
        bool caretAtStart = false;
    };
    void restoreKeptSelection();

    Rules rules_;
    std::optional<KeptSelection> kept_;
    bool insertingForProgram_ = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LineField::Rules)

// The rules above as a validator, for the field and for tests of the rules.
class LineFieldValidator : public QValidator {
    Q_OBJECT

  public:
    LineFieldValidator(LineField::Rules rules, QObject* parent);
    State validate(QString& input, int& pos) const override;

  private:
    LineField::Rules rules_;
};

} // namespace morvane
