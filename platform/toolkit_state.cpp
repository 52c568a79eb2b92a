/*
 * Holds the one bookkeeping object the toolkit's files share, with the lookups and conversions
 * around it. Window and control numbers resolve through its maps to guarded pointers, so a number
 * whose widget is gone gives null, not a dangling address.
 */
#include "platform/toolkit_state.h"

#include "platform/cp1252.h"
#include "platform/ico_image.h"

#include <QScreen>

namespace morvane {

Toolkit& State() {
    static Toolkit toolkit;
    return toolkit;
}

void Push(Event event) {
    State().queue.push_back(event);
}

void PushOther() {
    auto& queue = State().queue;
    // Only the last entry is compared, so an Other event further up the queue does not stop a new
    // one behind a CloseRequest.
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

QRect ToQRect(Rect r) {
    return QRect(r.x, r.y, r.width, r.height);
}

QRect ScreenArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

std::optional<QPoint> CentredOnScreen(QSize size) {
    const QRect area = ScreenArea();
    if (!area.isValid())
        return std::nullopt;
    // On an area of 1920 x 1040 at (0, 0), a window of 800 x 600 lands at (560, 220); one 2500
    // wide counts as 1920 and gets offset 0.
    const QSize shown = size.boundedTo(area.size());
    return area.topLeft() + QPoint((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2);
}

QString WithLfBreaks(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString WithCrLfBreaks(QString text) {
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // Existing CR LF pairs shrink to LF first; otherwise the last step would make CR CR LF of
    // them.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString ToWidgetLines(const Text& text) {
    return WithLfBreaks(FromCp1252(text));
}

Text FromWidgetLines(QString text) {
    return ToCp1252(WithCrLfBreaks(std::move(text)));
}

QPixmap PixmapFromIco(std::span<const unsigned char> icoData) {
    return QPixmap::fromImage(ImageFromIco(icoData));
}

} // namespace morvane
