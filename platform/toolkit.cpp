/*
 * Runs the Qt application, its windows and menu bars, and the queue through which user actions
 * reach the program. State() holds the shared maps from the program's numbers to Qt objects, and
 * functions here find their target through them. Qt callbacks do not act on the program directly:
 * they push an Event, and WaitEvent or PollEvent later takes the oldest one. InitToolkit must come
 * first, since OpenWindow refuses to work without the application object.
 */
#include "platform/toolkit.h"

#include "platform/cp1252.h"
#include "platform/deferred_style_icons.h"
#include "platform/toolkit_qt.h"
#include "platform/toolkit_state.h"

#include <QLibraryInfo>
#include <QShortcut>

namespace morvane {

namespace {

// Loads Qt's own texts, such as standard button labels, in German. When the file is not found
// nothing is installed and Qt keeps its built-in texts.
void LoadGermanTranslation(Toolkit& toolkit) {
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator.get());
        // Installing does not pass ownership to Qt, so the translator has to be kept alive until
        // ShutdownToolkit removes it.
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
    // These two maps are keyed by command and know no window, so entries are recognised by their
    // pointer having become null.
    std::erase_if(s.menuItems, [](const auto& entry) { return entry.second.isNull(); });
    std::erase_if(s.toolbarButtons, [](const auto& entry) { return entry.second.isNull(); });
    // Input that the window's controls reported but nobody took yet must not
    // reach a window that reuses their numbers.
    std::erase_if(s.queue, [window](const Event& event) { return event.window == window; });
}

} // namespace

// --- Start and end -----------------------------------------------------------

bool InitToolkit() {
    auto& s = State();
    // A repeated call changes nothing and still reports success.
    if (s.app)
        return true;
    // The program takes no command-line arguments: Qt gets none either.
    static int argc = 1;
    // QApplication keeps referring to argc and argv for as long as it lives, so all three are
    // static; the name is a writable array because argv holds non-const pointers.
    static char name[] = "morvane-messenger";
    static char* argv[] = {name, nullptr};
    s.app = std::make_unique<QApplication>(argc, argv);
    // QApplication takes ownership of the style.
    QApplication::setStyle(new DeferredStyleIcons);
    // The program decides when it ends; a moment without any window must not make Qt quit.
    QApplication::setQuitOnLastWindowClosed(false);
    QFont font = QApplication::font();
    // Pixels rather than points keep the text's size independent of the screen's resolution
    // setting, in step with controls placed in pixels.
    font.setPixelSize(12);
    QApplication::setFont(font);
    LoadGermanTranslation(s);
    s.reporter = std::make_unique<OtherEventReporter>(PushOther);
    // A filter on the application object sees the events of all its objects before they do.
    s.app->installEventFilter(s.reporter.get());
    return true;
}

void ShutdownToolkit() {
    // The order matters: widgets must be gone before the application object, and the filter and
    // translator are taken out of it before they are destroyed. With s.app empty again,
    // InitToolkit could start afresh.
    auto& s = State();
    // Owned windows are children of their owners; close the owned ones first.
    while (!s.windows.empty())
        CloseWindow(s.windows.rbegin()->first);
    FreeImages();
    s.spelling.reset();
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
    // Data that gives no picture leaves the current icon as it was.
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

    // CustomizeWindowHint switches off the default decorations, so a window has just those its
    // options add below.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (options & kTitleBar)
        flags |= Qt::WindowTitleHint;
    if (options & kCloseBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (options & kMinimizeBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
    if (options & kResizable)
        flags |= Qt::WindowMaximizeButtonHint;
    // Set before the window is first shown, as changing flags hides a visible window.
    widget->setWindowFlags(flags);
    if (options & kAppModal)
        widget->setWindowModality(Qt::ApplicationModal);
    widget->setWindowTitle(FromCp1252(title));
    if (options & kResizable) {
        widget->setMinimumSize(client.width, client.height);
        widget->resize(client.width, client.height);
    } else {
        widget->setFixedSize(client.width, client.height);
    }
    widget->clientArea()->setGeometry(0, 0, client.width, client.height);

    QPoint position(client.x, client.y);
    // Falls back to the given x and y when no centred position can be had.
    if (options & kCentred)
        position = CentredOnScreen(QSize(client.width, client.height)).value_or(position);
    widget->move(position);

    // The close shortcut asks like the close box, also where no window
    // manager provides one.
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::ALT | Qt::Key_F4)}) {
        // The widget is the shortcut's parent and deletes it. The handler captures the number, not
        // a pointer, and only asks: the window stays until the program calls CloseWindow.
        auto* shortcut = new QShortcut(keys, widget);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, widget, [window] {
            Push({EventKind::CloseRequest, window, 0, EventSubtype::None});
        });
    }

    // Registered before show, so that anything looking the number up while the window appears
    // finds it.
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
    // Collected first, because each nested CloseWindow erases from this very map and would break a
    // loop still walking it. If 1 owns 2 and 2 owns 3, closing 1 destroys 3, then 2, then 1.
    for (const auto& [number, owner] : State().owners)
        if (owner == window)
            owned.push_back(number);
    for (int number : owned)
        CloseWindow(number);

    // Read before ForgetWindow erases the entry. The owner is activated while this window still
    // exists, so that the window manager does not have to pick a successor itself.
    const int owner = State().owners[window];
    ActivateWindow(owner);
    // Comes before the delete, so the maps hold no pointer to a widget being destroyed.
    ForgetWindow(window);
    delete widget;
}

void ActivateWindow(int window) {
    if (ToolkitWindow* widget = FindWindow(window)) {
        widget->raise();
        widget->activateWindow();
    }
}

void BringToFront(int window) {
    ToolkitWindow* widget = FindWindow(window);
    if (!widget)
        return;
    // Clears the minimised bit alone, so a maximised window comes back maximised.
    widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
    widget->show();
    widget->raise();
    widget->activateWindow();
    // A dialog or box running above the window stays above it and keeps the input.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

void KeepOnTop(int window) {
    ToolkitWindow* widget = FindWindow(window);
    // A window already on top is left alone, which spares it being hidden and shown again.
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
    // One bar per window, and a menu number already in use is refused.
    if (!widget || widget->menuBar() || State().menus.contains(menu))
        return false;
    auto* bar = new QMenuBar(widget);
    // Keeps the bar inside the window even where the desktop has a global menu bar, so its height
    // really comes out of the window's area.
    bar->setNativeMenuBar(false);
    widget->attachMenuBar(bar);
    bar->show();
    // No title is current yet, so AddMenuItem does nothing until AddMenuTitle has been called.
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
    // With the action as context too, the connection ends when the action is destroyed.
    QObject::connect(action, &QAction::triggered, action, [window, command] {
        Push({EventKind::Command, window, command, EventSubtype::None});
    });
    // One entry per command: a later item with the same command takes it over, and EnableMenuItem
    // then reaches that one.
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

// --- Events ------------------------------------------------------------------

Event WaitEvent() {
    auto& queue = State().queue;
    // Qt sleeps until something happens, but a round of input may queue nothing, hence the loop.
    // Since all windows share the queue, a nested loop can receive another window's event.
    while (queue.empty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const Event event = queue.front();
    queue.pop_front();
    return event;
}

std::optional<Event> PollEvent() {
    auto& queue = State().queue;
    // Qt's input is handled only when nothing is queued, so waiting events are served first. The
    // second check is needed because that input may have queued nothing.
    if (queue.empty())
        QApplication::processEvents(QEventLoop::AllEvents);
    if (queue.empty())
        return std::nullopt;
    const Event event = queue.front();
    queue.pop_front();
    return event;
}

void ProcessPendingInput() {
    // Handlers may still push events here; they wait in the queue for the next WaitEvent or
    // PollEvent.
    QApplication::processEvents(QEventLoop::AllEvents);
}

// --- Access for tests ----------------------------------------------------------

QWidget* WindowWidget(int window) {
    return FindWindow(window);
}

QWidget* ControlWidget(int control) {
    const Control* entry = FindControl(control);
    // Null both for an unknown number and for a control whose widget no longer exists.
    return entry ? entry->widget.data() : nullptr;
}

QAction* MenuAction(int command) {
    const auto it = State().menuItems.find(command);
    // The stored pointer can be null once the action is destroyed, so callers check the result
    // rather than the map.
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
