#include "platform/toolkit.h"

#include "platform/cp1252.h"
#include "platform/toolkit_qt.h"
#include "platform/toolkit_widgets.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QTextCursor>
#include <QToolButton>
#include <QTranslator>

#include <deque>
#include <map>
#include <memory>

namespace morvane {
namespace {

enum class ControlKind { TextField, TextArea, Label, Button, Panel, Table };

struct Control {
    QPointer<QWidget> widget;
    int window;
    ControlKind kind;
};

struct Menu {
    QPointer<QMenuBar> bar;
    QMenu* current = nullptr;
    int window;
};

struct ToolbarEntry {
    QPointer<Toolbar> widget;
    int window;
};

// Turns input the program does not handle into one "other" event, so the
// program's loop runs after every key press, mouse move or repaint.
class OtherEventReporter : public QObject {
  public:
    explicit OtherEventReporter(std::function<void()> report) : report_(std::move(report)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Paint:
            report_();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> report_;
};

// The toolkit's own bookkeeping: what each number stands for, and the queue.
struct Toolkit {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<OtherEventReporter> reporter;
    std::unique_ptr<QTranslator> translator;
    std::map<int, QPointer<ToolkitWindow>> windows;
    std::map<int, int> owners;
    std::map<int, Control> controls;
    std::map<int, Menu> menus;
    std::map<int, QPointer<QAction>> menuItems;
    std::map<int, ToolbarEntry> toolbars;
    std::map<int, QPointer<QToolButton>> toolbarButtons;
    std::map<int, QIcon> images;
    std::deque<Event> queue;
};

Toolkit& State() {
    static Toolkit toolkit;
    return toolkit;
}

void Push(Event event) {
    State().queue.push_back(event);
}

void PushOther() {
    auto& queue = State().queue;
    if (queue.empty() || queue.back().kind != EventKind::Other)
        queue.push_back({});
}

ToolkitWindow* FindWindow(int window) {
    const auto it = State().windows.find(window);
    return it == State().windows.end() ? nullptr : it->second.data();
}

const Control* FindControl(int control) {
    const auto it = State().controls.find(control);
    if (it == State().controls.end() || !it->second.widget)
        return nullptr;
    return &it->second;
}

template <typename Widget> Widget* ControlAs(int control) {
    const Control* entry = FindControl(control);
    return entry ? qobject_cast<Widget*>(entry->widget.data()) : nullptr;
}

QRect ToQRect(Rect r) {
    return QRect(r.x, r.y, r.width, r.height);
}

// Multi-line texts are CR LF inside the program, LF inside the widget.
QString ToWidgetLines(const Text& text) {
    QString result = FromCp1252(text);
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

Text FromWidgetLines(QString text) {
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return ToCp1252(text);
}

bool CanCreate(int window, int control) {
    return FindWindow(window) != nullptr && FindControl(control) == nullptr;
}

// Adds a created widget under its number; the focus chain follows creation
// order because every control is created as the last child of its window.
template <typename Widget>
Widget* Register(int window, int control, ControlKind kind, Widget* widget, Rect r) {
    widget->setGeometry(ToQRect(r));
    widget->show();
    State().controls[control] = {widget, window, kind};
    return widget;
}

Event ControlEventBase(int window, int control) {
    return {EventKind::Control, window, control, EventSubtype::None};
}

void LoadGermanTranslation(Toolkit& toolkit) {
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator.get());
        toolkit.translator = std::move(translator);
    }
}

void ForgetWindow(int window) {
    auto& s = State();
    s.windows.erase(window);
    s.owners.erase(window);
    std::erase_if(s.controls, [window](const auto& entry) { return entry.second.window == window; });
    std::erase_if(s.menus, [window](const auto& entry) { return entry.second.window == window; });
    std::erase_if(s.toolbars, [window](const auto& entry) { return entry.second.window == window; });
    std::erase_if(s.menuItems, [](const auto& entry) { return entry.second.isNull(); });
    std::erase_if(s.toolbarButtons, [](const auto& entry) { return entry.second.isNull(); });
    // Input that the window's controls reported but nobody took yet must not
    // reach a window that reuses their numbers.
    std::erase_if(s.queue, [window](const Event& event) { return event.window == window; });
}

// An image from the data of a one-image ICO file. Qt's ICO reader leaves a
// 24-bit icon fully opaque and drops its 1-bit AND mask, so the mask (the
// last rows of the file, bottom-up, a set bit marking a transparent pixel) is
// applied here.
QPixmap PixmapFromIco(std::span<const unsigned char> icoData) {
    QImage image = QImage::fromData(icoData.data(), static_cast<int>(icoData.size()), "ICO");
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const size_t stride = static_cast<size_t>((width + 31) / 32 * 4);
    if (icoData.size() >= stride * static_cast<size_t>(height)) {
        const size_t maskStart = icoData.size() - stride * static_cast<size_t>(height);
        for (int y = 0; y < height; ++y) {
            const size_t row = maskStart + stride * static_cast<size_t>(height - 1 - y);
            for (int x = 0; x < width; ++x) {
                if ((icoData[row + static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1)
                    image.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

// --- Start and end -----------------------------------------------------------

bool InitToolkit() {
    auto& s = State();
    if (s.app)
        return true;
    // The program takes no command-line arguments: Qt gets none either.
    static int argc = 1;
    static char name[] = "morvane-messenger";
    static char* argv[] = {name, nullptr};
    s.app = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);
    LoadGermanTranslation(s);
    s.reporter = std::make_unique<OtherEventReporter>(PushOther);
    s.app->installEventFilter(s.reporter.get());
    return true;
}

void ShutdownToolkit() {
    auto& s = State();
    // Owned windows are children of their owners; close the owned ones first.
    while (!s.windows.empty())
        CloseWindow(s.windows.rbegin()->first);
    FreeImages();
    s.queue.clear();
    if (s.app) {
        s.app->removeEventFilter(s.reporter.get());
        s.reporter.reset();
        if (s.translator)
            QApplication::removeTranslator(s.translator.get());
        s.translator.reset();
        s.app.reset();
    }
}

void SetProgramIcon(std::span<const unsigned char> icoData) {
    const QPixmap pixmap = PixmapFromIco(icoData);
    if (!pixmap.isNull())
        QApplication::setWindowIcon(QIcon(pixmap));
}

// --- Windows -----------------------------------------------------------------

bool OpenWindow(int window, Rect client, const Text& title, unsigned options, int owner) {
    auto& s = State();
    if (!s.app || FindWindow(window))
        return false;
    ToolkitWindow* ownerWidget = FindWindow(owner);
    auto* widget = new ToolkitWindow(window, ownerWidget, Push);

    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (options & kTitleBar)
        flags |= Qt::WindowTitleHint;
    if (options & kCloseBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (options & kMinimizeBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
    widget->setWindowFlags(flags);
    if (options & kAppModal)
        widget->setWindowModality(Qt::ApplicationModal);
    widget->setWindowTitle(FromCp1252(title));
    widget->setFixedSize(client.width, client.height);
    widget->clientArea()->setGeometry(0, 0, client.width, client.height);

    QPoint position(client.x, client.y);
    if (options & kCentred) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            const QSize size = QSize(client.width, client.height).boundedTo(area.size());
            position = area.topLeft() +
                       QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
        }
    }
    widget->move(position);

    // The close shortcut asks like the close box, also where no window
    // manager provides one.
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::ALT | Qt::Key_F4)}) {
        auto* shortcut = new QShortcut(keys, widget);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, widget, [window] {
            Push({EventKind::CloseRequest, window, 0, EventSubtype::None});
        });
    }

    s.windows[window] = widget;
    s.owners[window] = owner;
    widget->show();
    widget->raise();
    widget->activateWindow();
    return true;
}

void CloseWindow(int window) {
    ToolkitWindow* widget = FindWindow(window);
    if (!widget)
        return;
    // Windows this one owns go with it.
    std::vector<int> owned;
    for (const auto& [number, owner] : State().owners)
        if (owner == window)
            owned.push_back(number);
    for (int number : owned)
        CloseWindow(number);

    const int owner = State().owners[window];
    ActivateWindow(owner);
    ForgetWindow(window);
    delete widget;
}

void ActivateWindow(int window) {
    if (ToolkitWindow* widget = FindWindow(window)) {
        widget->raise();
        widget->activateWindow();
    }
}

void KeepOnTop(int window) {
    ToolkitWindow* widget = FindWindow(window);
    if (!widget || widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    widget->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Changing the flags hides a shown window.
    widget->show();
    widget->raise();
    widget->activateWindow();
}

bool IsWindowOpen(int window) {
    return FindWindow(window) != nullptr;
}

bool IsWindowActive(int window) {
    const ToolkitWindow* widget = FindWindow(window);
    return widget && widget->isActiveWindow();
}

// --- Menu bar ----------------------------------------------------------------

bool CreateMenuBar(int window, int menu) {
    ToolkitWindow* widget = FindWindow(window);
    if (!widget || widget->menuBar() || State().menus.contains(menu))
        return false;
    auto* bar = new QMenuBar(widget);
    bar->setNativeMenuBar(false);
    widget->attachMenuBar(bar);
    bar->show();
    State().menus[menu] = {bar, nullptr, window};
    return true;
}

void AddMenuTitle(int menu, const Text& title) {
    const auto it = State().menus.find(menu);
    if (it == State().menus.end() || !it->second.bar)
        return;
    it->second.current = it->second.bar->addMenu(FromCp1252(title));
    // Each title can change the bar's height; keep the client area right below it.
    if (auto* window = FindWindow(it->second.window))
        window->attachMenuBar(it->second.bar);
}

void AddMenuItem(int menu, int command, const Text& text) {
    const auto it = State().menus.find(menu);
    if (it == State().menus.end() || !it->second.current)
        return;
    const int window = it->second.window;
    QAction* action = it->second.current->addAction(FromCp1252(text));
    QObject::connect(action, &QAction::triggered, action, [window, command] {
        Push({EventKind::Command, window, command, EventSubtype::None});
    });
    State().menuItems[command] = action;
}

void EnableMenuItem(int command, bool enabled) {
    if (QAction* action = MenuAction(command))
        action->setEnabled(enabled);
}

bool IsMenuItemEnabled(int command) {
    const QAction* action = MenuAction(command);
    return action && action->isEnabled();
}

int MenuBarHeight(int window) {
    const ToolkitWindow* widget = FindWindow(window);
    return widget && widget->menuBar() ? widget->menuBar()->height() : 0;
}

// --- Controls ----------------------------------------------------------------

bool CreateTextField(int window, int control, Rect r, const Text& text, unsigned options) {
    if (!CanCreate(window, control))
        return false;
    auto* field = new TextField(FindWindow(window)->clientArea(), Push, ControlEventBase(window, control));
    if (options & kNumericOnly) {
        // Only what the user types is checked; the program may set any text.
        field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    }
    if (options & kMasked)
        field->setEchoMode(QLineEdit::Password);
    {
        const QSignalBlocker quiet(field);
        field->setText(FromCp1252(text));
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
    label->setTextFormat(Qt::PlainText);
    Register(window, control, ControlKind::Label, label, r);
    return true;
}

bool CreateButton(int window, int control, Rect r, const Text& text) {
    if (!CanCreate(window, control))
        return false;
    auto* button = new QPushButton(FromCp1252(text), FindWindow(window)->clientArea());
    button->setAutoDefault(false);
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
    table->setColumnCount(1);
    table->setHeaderLabels({FromCp1252(firstColumnTitle)});
    table->header()->resizeSection(0, firstColumnWidth);
    Register(window, control, ControlKind::Table, table, r);
    return true;
}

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

Text GetText(int control) {
    const Control* entry = FindControl(control);
    if (!entry)
        return {};
    switch (entry->kind) {
    case ControlKind::TextField:
        return ToCp1252(static_cast<QLineEdit*>(entry->widget.data())->text());
    case ControlKind::TextArea:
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

bool IsControlEnabled(int control) {
    const Control* entry = FindControl(control);
    return entry && entry->widget->isEnabled();
}

void SetFocus(int control) {
    if (const Control* entry = FindControl(control))
        entry->widget->setFocus(Qt::OtherFocusReason);
}

void InsertAtCaret(int control, const Text& text) {
    if (auto* field = ControlAs<QLineEdit>(control)) {
        const QString insertion = FromCp1252(text);
        const QString current = field->text();
        const bool hasSelection = field->hasSelectedText();
        const int start = hasSelection ? field->selectionStart() : field->cursorPosition();
        const int length = hasSelection ? static_cast<int>(field->selectedText().size()) : 0;
        // setText also empties the undo history, so undo cannot take it back.
        field->setText(current.left(start) + insertion + current.mid(start + length));
        field->setCursorPosition(start + static_cast<int>(insertion.size()));
    } else if (auto* area = ControlAs<QPlainTextEdit>(control)) {
        QTextDocument* document = area->document();
        QTextCursor cursor = area->textCursor();
        document->setUndoRedoEnabled(false);
        cursor.insertText(ToWidgetLines(text));
        document->setUndoRedoEnabled(true);
        area->setTextCursor(cursor);
    }
}

// --- Tables ------------------------------------------------------------------

void AddTableColumn(int table, int position, const Text& title, int width) {
    auto* widget = ControlAs<QTreeWidget>(table);
    if (!widget)
        return;
    QTreeWidgetItem* header = widget->headerItem();
    const int count = widget->columnCount();
    position = std::clamp(position, 0, count);
    widget->setColumnCount(count + 1);
    for (int column = count; column > position; --column)
        header->setText(column, header->text(column - 1));
    header->setText(position, FromCp1252(title));
    widget->header()->resizeSection(position, width);
}

void AddTableRow(int table, const Text& rowText) {
    auto* widget = ControlAs<QTreeWidget>(table);
    if (!widget)
        return;
    auto* item = new QTreeWidgetItem();
    const int columns = widget->columnCount();
    for (int column = 0; column < columns; ++column)
        item->setText(column, FromCp1252(FieldOf(rowText, column + 1, '\n')));
    widget->addTopLevelItem(item);
}

void RemoveTableRow(int table, int row) {
    auto* widget = ControlAs<QTreeWidget>(table);
    if (widget && row >= 0 && row < widget->topLevelItemCount())
        delete widget->takeTopLevelItem(row);
}

int TableRowCount(int table) {
    const auto* widget = ControlAs<QTreeWidget>(table);
    return widget ? widget->topLevelItemCount() : 0;
}

Text TableCell(int table, int row, int column) {
    const auto* widget = ControlAs<QTreeWidget>(table);
    if (!widget || row < 0 || row >= widget->topLevelItemCount())
        return {};
    return ToCp1252(widget->topLevelItem(row)->text(column));
}

void SetTableCell(int table, int row, int column, const Text& text) {
    auto* widget = ControlAs<QTreeWidget>(table);
    if (widget && row >= 0 && row < widget->topLevelItemCount() && column >= 0 &&
        column < widget->columnCount())
        widget->topLevelItem(row)->setText(column, FromCp1252(text));
}

int SelectedTableRow(int table) {
    const auto* widget = ControlAs<QTreeWidget>(table);
    if (!widget)
        return -1;
    const QList<QTreeWidgetItem*> selected = widget->selectedItems();
    return selected.isEmpty() ? -1 : widget->indexOfTopLevelItem(selected.front());
}

// --- Images and toolbar --------------------------------------------------------

bool MakeImage(int image, std::span<const unsigned char> icoData) {
    const QPixmap pixmap = PixmapFromIco(icoData);
    if (pixmap.isNull())
        return false;
    State().images[image] = QIcon(pixmap);
    return true;
}

void FreeImages() {
    State().images.clear();
}

bool CreateToolbar(int panel, int toolbar) {
    const Control* entry = FindControl(panel);
    if (!entry || entry->kind != ControlKind::Panel || State().toolbars.contains(toolbar))
        return false;
    auto* widget = new Toolbar(entry->widget);
    widget->setGeometry(0, 0, entry->widget->width(), 0);
    widget->show();
    State().toolbars[toolbar] = {widget, entry->window};
    return true;
}

bool AddToolbarButton(int toolbar, int command, int image, const Text& accessibleName) {
    const auto it = State().toolbars.find(toolbar);
    if (it == State().toolbars.end() || !it->second.widget)
        return false;
    const int window = it->second.window;
    auto* button = new QToolButton(it->second.widget);
    const auto icon = State().images.find(image);
    if (icon != State().images.end())
        button->setIcon(icon->second);
    button->setIconSize(QSize(16, 16));
    // The platform's standard size for a button with a 16 x 16 image.
    button->setFixedSize(23, 22);
    // Pressing a button leaves the focus where the user was typing.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(FromCp1252(accessibleName));
    QObject::connect(button, &QToolButton::clicked, button, [window, command] {
        Push({EventKind::Command, window, command, EventSubtype::None});
    });
    it->second.widget->addButton(button);
    button->show();
    State().toolbarButtons[command] = button;
    return true;
}

// --- Message box -----------------------------------------------------------------

void ShowMessageBox(const Text& title, const Text& text, const Text& details) {
    QWidget* parent = QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, FromCp1252(title), FromCp1252(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    if (!details.empty())
        box.setDetailedText(FromCp1252(details));
    box.exec();
}

// --- Events ------------------------------------------------------------------

Event WaitEvent() {
    auto& queue = State().queue;
    while (queue.empty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const Event event = queue.front();
    queue.pop_front();
    return event;
}

std::optional<Event> PollEvent() {
    auto& queue = State().queue;
    if (queue.empty())
        QApplication::processEvents(QEventLoop::AllEvents);
    if (queue.empty())
        return std::nullopt;
    const Event event = queue.front();
    queue.pop_front();
    return event;
}

void ProcessPendingInput() {
    QApplication::processEvents(QEventLoop::AllEvents);
}

// --- Access for tests ----------------------------------------------------------

QWidget* WindowWidget(int window) {
    return FindWindow(window);
}

QWidget* ControlWidget(int control) {
    const Control* entry = FindControl(control);
    return entry ? entry->widget.data() : nullptr;
}

QAction* MenuAction(int command) {
    const auto it = State().menuItems.find(command);
    return it == State().menuItems.end() ? nullptr : it->second.data();
}

QAbstractButton* ToolbarButton(int command) {
    const auto it = State().toolbarButtons.find(command);
    return it == State().toolbarButtons.end() ? nullptr : it->second.data();
}

size_t QueuedEventCount() {
    return State().queue.size();
}

} // namespace morvane
