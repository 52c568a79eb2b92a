// The toolkit's own bookkeeping, shared by the files that implement
// toolkit.h: what each window, control, menu and toolbar number stands for,
// and the one event queue. Private to platform/.
#pragma once

#include "platform/toolkit.h"
#include "platform/toolkit_widgets.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QTranslator>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>

namespace morvane {

class SpellChecking; // toolkit_spelling.h
struct SpellCheckingDeleter {
    void operator()(SpellChecking* spelling) const;
};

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
    // The spell checker, made when first asked for.
    std::unique_ptr<SpellChecking, SpellCheckingDeleter> spelling;
};

Toolkit& State();

// Queues an event; PushOther collapses a burst of unhandled input into one.
void Push(Event event);
void PushOther();

ToolkitWindow* FindWindow(int window);
const Control* FindControl(int control);

template <typename Widget> Widget* ControlAs(int control) {
    const Control* entry = FindControl(control);
    return entry ? qobject_cast<Widget*>(entry->widget.data()) : nullptr;
}

QRect ToQRect(Rect r);

// The primary screen's area for windows (without the desktop's panels);
// an invalid rectangle when there is no screen.
QRect ScreenArea();
// Where a window of that size stands centred on that area; one larger than
// the area keeps its top left corner on it. None when there is no screen.
std::optional<QPoint> CentredOnScreen(QSize size);

// Multi-line texts are CR LF inside the program, LF inside the widget.
// WithLfBreaks turns CR LF and a lone CR into LF; WithCrLfBreaks turns the
// widget's breaks (LF, and the separators a text document keeps between
// paragraphs and lines) into CR LF.
QString WithLfBreaks(QString text);
QString WithCrLfBreaks(QString text);
// The same, with the program's side in cp1252.
QString ToWidgetLines(const Text& text);
Text FromWidgetLines(QString text);

// An image from the data of a one-image ICO file, with its mask applied.
QPixmap PixmapFromIco(std::span<const unsigned char> icoData);

} // namespace morvane
