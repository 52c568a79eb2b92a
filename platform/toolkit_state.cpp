#include "platform/toolkit_state.h"

#include "platform/cp1252.h"

#include <QImage>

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

} // namespace morvane
