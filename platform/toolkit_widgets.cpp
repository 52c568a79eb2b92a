/*
 * Turns what Qt reports about windows and controls into toolkit events. A control keeps a sink and
 * a base event from its construction and sends copies of that event with the subtype filled in. In
 * the overridden focus and double-click handlers Qt's own handling runs first, so the program
 * meets the widget in its new state. Text fields also carry their selection across a loss of
 * focus, and toolbars place their buttons themselves.
 */
#include "toolkit_widgets.h"

#include "platform/cp1252.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace morvane {
namespace {

Event WithSubtype(Event base, EventSubtype subtype) {
    base.subtype = subtype;
    return base;
}

} // namespace

// The owner is the Qt parent and so deletes this window along with itself, while Qt::Window keeps
// it a window of its own instead of a part of the owner's surface.
ToolkitWindow::ToolkitWindow(int number, QWidget* owner, EventSink sink)
    : QWidget(owner, Qt::Window), number_(number), sink_(std::move(sink)), client_(new QWidget(this)) {}

void ToolkitWindow::attachMenuBar(QMenuBar* bar) {
    menuBar_ = bar;
    placeClientArea();
}

void ToolkitWindow::placeClientArea() {
    const int height = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (menuBar_)
        menuBar_->setGeometry(0, 0, width(), height);
    // The bar is placed by hand: in a window 400 x 300 with a bar 24 high, the client area starts
    // at y 24 and is 276 high. Without a bar it fills the window.
    client_->setGeometry(0, height, width(), this->height() - height);
}

void ToolkitWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeClientArea();
}

void ToolkitWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; the program decides what happens on the
    // CloseRequest.
    event->ignore();
    sink_({EventKind::CloseRequest, number_, 0, EventSubtype::None});
}

TextField::TextField(QWidget* parent, EventSink sink, Event base)
    : QLineEdit(parent), sink_(std::move(sink)), base_(base) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        kept_.reset(); // a new text, so the old selection means nothing
        sink_(WithSubtype(base_, EventSubtype::Changed));
    });
    // QLineEdit drops the selection of a field without the focus once more,
    // from a call it queues while the focus moves; the kept one comes back.
    connect(this, &QLineEdit::selectionChanged, this, [this] {
        // While the field has the focus, the selection is the user's and must not be overwritten.
        if (!hasFocus())
            RestoreKeptSelection();
    });
}

void TextField::RestoreKeptSelection() {
    // setSelection() emits selectionChanged, which can lead back here; the check for selected text
    // ends that recursion.
    if (!kept_ || hasSelectedText())
        return;
    // A negative length leaves the caret at the front: start 2 and length 3 become setSelection(5,
    // -3), which selects the same characters with the caret at 2.
    if (kept_->caretAtStart)
        setSelection(kept_->start + kept_->length, -kept_->length);
    else
        setSelection(kept_->start, kept_->length);
}

void TextField::focusInEvent(QFocusEvent* event) {
    kept_.reset();
    QLineEdit::focusInEvent(event);
    sink_(WithSubtype(base_, EventSubtype::FocusIn));
}

void TextField::focusOutEvent(QFocusEvent* event) {
    // QLineEdit drops its selection when it loses the focus; keep it.
    kept_.reset();
    if (hasSelectedText())
        kept_ = KeptSelection{selectionStart(), static_cast<int>(selectedText().size()),
                              cursorPosition() == selectionStart()};
    QLineEdit::focusOutEvent(event);
    RestoreKeptSelection();
    sink_(WithSubtype(base_, EventSubtype::FocusOut));
}

LineFieldValidator::LineFieldValidator(bool numericOnly, bool cp1252Only, QObject* parent)
    : QValidator(parent), numericOnly_(numericOnly), cp1252Only_(cp1252Only) {}

// Cleans line breaks and NULs out of the input in place, then accepts or refuses the result.
// QLineEdit takes over the changed text and caret unless the answer is Invalid, so a pasted text
// of several lines arrives as one line.
QValidator::State LineFieldValidator::validate(QString& input, int& pos) const {
    if (input.contains(QLatin1Char('\r')) || input.contains(QLatin1Char('\n')) || input.contains(QChar(0))) {
        QString oneLine;
        oneLine.reserve(input.size());
        // Each character dropped in front of the caret pulls it back by one: "a\r\nb" with the
        // caret at 3 becomes "a b" with the caret at 2, still before the b.
        int newPos = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            const bool crLf =
                c == QLatin1Char('\r') && i + 1 < input.size() && input.at(i + 1) == QLatin1Char('\n');
            if (c == QChar(0) || crLf) {
                // The NUL, or the CR of a CR LF, goes; the LF becomes the space.
                if (i < pos)
                    --newPos;
                continue;
            }
            oneLine += (c == QLatin1Char('\r') || c == QLatin1Char('\n')) ? QLatin1Char(' ') : c;
        }
        input = oneLine;
        pos = newPos;
    }
    if (numericOnly_) {
        for (const QChar c : input) {
            // Only 0 to 9 pass, so signs, separators and digits of other scripts are refused. An
            // empty text gets through this loop, which lets a numeric field be cleared.
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        }
    }
    if (cp1252Only_ && !FitsCp1252(input))
        return Invalid;
    return Acceptable;
}

TextArea::TextArea(QWidget* parent, EventSink sink, Event base)
    : QPlainTextEdit(parent), sink_(std::move(sink)), base_(base) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab is typed into the text, so keyPressEvent handles Backtab, the key Qt reports for
    // Shift+Tab, to give a way out by keyboard.
    setTabChangesFocus(false);
    connect(this, &QPlainTextEdit::textChanged, this,
            [this] { sink_(WithSubtype(base_, EventSubtype::Changed)); });
}

void TextArea::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backtab) {
        // The editor refuses to give up the focus by key; the widget may.
        QWidget::focusNextPrevChild(false);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextArea::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    sink_(WithSubtype(base_, EventSubtype::FocusIn));
}

void TextArea::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    sink_(WithSubtype(base_, EventSubtype::FocusOut));
}

Table::Table(QWidget* parent, EventSink sink, Event base)
    : QTreeView(parent), rows_(new TableModel(this)), sink_(std::move(sink)), base_(base) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view place 100,000 rows without measuring each.
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // Has to precede the connection to selectionModel(), since setModel() creates that object;
    // another setModel() later would leave the connection on the old one.
    setModel(rows_);
    connect(this, &QTreeView::clicked, this, [this] { sink_(WithSubtype(base_, EventSubtype::Clicked)); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { sink_(WithSubtype(base_, EventSubtype::Selection)); });
}

// Also sent for a double click on the empty space below the rows, whereas clicked needs a cell
// under the mouse.
void Table::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    sink_(WithSubtype(base_, EventSubtype::DoubleClick));
}

Toolbar::Toolbar(QWidget* panel) : QWidget(panel) {}

// Places buttons from left to right by their present size, so a button must have its final size
// before it is added. In a bar 100 wide, the third button of 40 x 24 would end at 120, so it
// starts a second row at y 24 and the bar grows to 48.
void Toolbar::addButton(QWidget* button) {
    const QSize size = button->size();
    // The test for nextX_ > 0 keeps a button wider than the bar from leaving an empty row above
    // itself.
    if (nextX_ > 0 && nextX_ + size.width() > width()) {
        nextX_ = 0;
        nextY_ += rowHeight_;
        rowHeight_ = 0;
    }
    button->move(nextX_, nextY_);
    nextX_ += size.width();
    rowHeight_ = std::max(rowHeight_, size.height());
    resize(width(), nextY_ + rowHeight_);
}

} // namespace morvane
