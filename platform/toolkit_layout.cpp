#include "platform/toolkit.h"

#include "platform/toolkit_state.h"

#include <QEvent>
#include <QGuiApplication>

#include <vector>

namespace morvane {
namespace {

const QString kAnchorsName = QStringLiteral("controlAnchors");

// Moves the anchored controls of one parent whenever the parent is resized,
// each by how much the parent has grown since the controls were anchored.
class ControlAnchors : public QObject {
  public:
    explicit ControlAnchors(QWidget* parent) : QObject(parent), parent_(parent), baseSize_(parent->size()) {
        setObjectName(kAnchorsName);
        parent->installEventFilter(this);
    }

    void add(QWidget* control, unsigned anchors) {
        std::erase_if(rules_, [control](const Rule& rule) { return rule.control == control; });
        // Where the control would stand in the parent's first size.
        const QSize grown = parent_->size() - baseSize_;
        rules_.push_back({control, Unapplied(control->geometry(), anchors, grown), anchors});
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent_ && event->type() == QEvent::Resize)
            apply();
        return QObject::eventFilter(watched, event);
    }

  private:
    struct Rule {
        QPointer<QWidget> control;
        QRect base;
        unsigned anchors;
    };

    static QRect Applied(QRect r, unsigned anchors, QSize grown) {
        if (anchors & kGrowsRight)
            r.setWidth(r.width() + grown.width());
        if (anchors & kGrowsDown)
            r.setHeight(r.height() + grown.height());
        if (anchors & kSticksRight)
            r.translate(grown.width(), 0);
        if (anchors & kSticksBottom)
            r.translate(0, grown.height());
        return r;
    }

    static QRect Unapplied(QRect r, unsigned anchors, QSize grown) {
        return Applied(r, anchors, QSize(-grown.width(), -grown.height()));
    }

    void apply() {
        const QSize grown = parent_->size() - baseSize_;
        for (const Rule& rule : rules_)
            if (rule.control)
                rule.control->setGeometry(Applied(rule.base, rule.anchors, grown));
    }

    QWidget* parent_;
    QSize baseSize_;
    std::vector<Rule> rules_;
};

} // namespace

// --- Growing windows -----------------------------------------------------------

void AnchorControl(int control, unsigned anchors) {
    const Control* entry = FindControl(control);
    QWidget* parent = entry ? entry->widget->parentWidget() : nullptr;
    if (!parent)
        return;
    // No meta-object of its own: found by name, then cast.
    auto* rules =
        dynamic_cast<ControlAnchors*>(parent->findChild<QObject*>(kAnchorsName, Qt::FindDirectChildrenOnly));
    if (!rules)
        rules = new ControlAnchors(parent);
    rules->add(entry->widget, anchors);
}

WindowSize GetWindowSize(int window) {
    const ToolkitWindow* widget = FindWindow(window);
    if (!widget)
        return {};
    const bool maximized = widget->windowState().testFlag(Qt::WindowMaximized);
    const QSize size = maximized ? widget->normalGeometry().size() : widget->size();
    return {size.width(), size.height(), maximized};
}

void SetWindowSize(int window, WindowSize size) {
    ToolkitWindow* widget = FindWindow(window);
    if (!widget)
        return;
    QSize wanted = QSize(size.width, size.height).expandedTo(widget->minimumSize());
    const QRect area = ScreenArea();
    if (area.isValid())
        wanted = wanted.boundedTo(area.size()).expandedTo(widget->minimumSize());
    widget->resize(wanted);
    if (const std::optional<QPoint> centred = CentredOnScreen(wanted))
        widget->move(*centred);
    if (size.maximized)
        widget->setWindowState(widget->windowState() | Qt::WindowMaximized);
}

void WrapLinesAtWidth(int control) {
    auto* area = ControlAs<QPlainTextEdit>(control);
    if (!area)
        return;
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Between words only: breaking an overlong word anywhere as well costs
    // Qt time that grows with the square of the word's length (a pasted
    // blob of 200,000 characters takes seconds to lay out).
    area->setWordWrapMode(QTextOption::WordWrap);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

} // namespace morvane
