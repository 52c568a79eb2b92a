#include "platform/toolkit.h"

#include "platform/cp1252.h"
#include "platform/toolkit_state.h"

#include <QTimer>

namespace morvane {
namespace {

// Edits to follow up: one timer per watch, started by the first change of a
// burst; the changes made while it runs go with it, so steady typing is
// followed up every interval instead of never.
class ChangeWatch : public QObject {
  public:
    ChangeWatch(QWidget* owner, int milliseconds, std::function<void()> quiet)
        : QObject(owner), quiet_(std::move(quiet)) {
        timer_.setSingleShot(true);
        timer_.setInterval(milliseconds);
        connect(&timer_, &QTimer::timeout, this, [this] { quiet_(); });
    }

    void watch(QWidget* control) {
        if (auto* field = qobject_cast<QLineEdit*>(control))
            connect(field, &QLineEdit::textChanged, this, [this] { changed(); });
        else if (auto* area = qobject_cast<QPlainTextEdit*>(control))
            connect(area, &QPlainTextEdit::textChanged, this, [this] { changed(); });
    }

  private:
    void changed() {
        if (!timer_.isActive())
            timer_.start();
    }

    QTimer timer_;
    std::function<void()> quiet_;
};

} // namespace

// --- Texts as typed ------------------------------------------------------------

std::string GetTextUtf8(int control) {
    const Control* entry = FindControl(control);
    if (!entry)
        return {};
    switch (entry->kind) {
    case ControlKind::TextField:
        return static_cast<QLineEdit*>(entry->widget.data())->text().toUtf8().toStdString();
    case ControlKind::TextArea:
        return WithCrLfBreaks(static_cast<QPlainTextEdit*>(entry->widget.data())->document()->toRawText())
            .toUtf8()
            .toStdString();
    default:
        return FromCp1252(GetText(control)).toUtf8().toStdString();
    }
}

void SetTextUtf8(int control, std::string_view utf8) {
    const Control* entry = FindControl(control);
    if (!entry)
        return;
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    switch (entry->kind) {
    case ControlKind::TextField:
        // The field's own rules turn a line break into a space.
        static_cast<QLineEdit*>(entry->widget.data())->setText(text);
        break;
    case ControlKind::TextArea:
        static_cast<QPlainTextEdit*>(entry->widget.data())->setPlainText(WithLfBreaks(text));
        break;
    default:
        SetText(control, ToCp1252(text));
        break;
    }
}

void WatchTextChanges(std::span<const int> controls, int milliseconds, std::function<void()> quiet) {
    const Control* first = controls.empty() ? nullptr : FindControl(controls.front());
    if (!first)
        return;
    auto* watch = new ChangeWatch(FindWindow(first->window), milliseconds, std::move(quiet));
    for (int control : controls)
        if (const Control* entry = FindControl(control))
            watch->watch(entry->widget);
}

} // namespace morvane
