/*
 * Drives real Qt widgets from tests by scheduling steps on the event loop, answering message boxes
 * in code and sending key and mouse events. Scheduled steps and the hang limit are timers, so they
 * fire only while an event loop runs, usually that of the blocking call they were set up before.
 * Watchers share one static list, and the responder hands each box to its last entry.
 */
#include "gui_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace morvane::test {

void GuiTest::TearDown() {
    // Windows the test left open: boxes and dialogs first, as they may sit
    // above the others. The test owns them; they are only closed here.
    for (int round = 0; round < 3; ++round) {
        // Closing one modal widget can uncover another below it. The fixed number of rounds keeps
        // a dialog that refuses to close from looping here forever.
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    }
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            widget->close();
    // Deletions put off with deleteLater wait for an event loop, so they are delivered here,
    // before the next test starts.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void RunLater(std::function<void()> step) {
    QTimer::singleShot(0, qApp, std::move(step));
}

void WhenShownImpl(const QMetaObject& type, std::function<void(QWidget*)> step) {
    // The lambda keeps only a reference to the meta-object, which must outlive the wait; a class's
    // staticMetaObject does.
    QTimer::singleShot(5, qApp, [&type, step = std::move(step)]() mutable {
        QWidget* found = QApplication::activeModalWidget();
        if (!found || !found->metaObject()->inherits(&type) || !found->isVisible()) {
            found = nullptr;
            // With several visible matches the last in the list wins. Modal ones are passed over,
            // as a modal widget counts only while it is the active one.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && widget->metaObject()->inherits(&type) && !widget->isModal())
                    found = widget;
        }
        if (!found) {
            // Polls again in 5 ms, for as long as an event loop runs; there is no limit of its
            // own.
            WhenShownImpl(type, std::move(step));
            return;
        }
        step(found);
    });
}

namespace {

// The watchers alive, newest last: the newest answers, whichever goes first.
std::vector<MessageBoxWatcher*>& Watchers() {
    static std::vector<MessageBoxWatcher*> watchers;
    return watchers;
}

} // namespace

MessageBoxWatcher::MessageBoxWatcher(const QString& press) : press_(press) {
    Watchers().push_back(this);
    // The lambda captures no watcher but looks up the newest at each box, so watchers may be
    // destroyed in any order.
    SetMessageBoxResponder([](const MessageBoxContent& box) { return Watchers().back()->Answer(box); });
}

MessageBoxWatcher::~MessageBoxWatcher() {
    std::erase(Watchers(), this);
    // The responder must go with the last watcher, as back() on an empty list is undefined.
    if (Watchers().empty())
        SetMessageBoxResponder({});
}

QString MessageBoxWatcher::Answer(const MessageBoxContent& box) {
    seen_.push_back({box.title, box.text, box.details, box.buttons});
    // With press "OK" and one AnswerNext("Nein"), the first box gets "Nein" and later ones "OK".
    if (next_.empty())
        return press_;
    QString answer = next_.front();
    next_.pop_front();
    return answer;
}

HangGuard::HangGuard(int limitMs, const char* what) : timer_(std::make_unique<QTimer>()) {
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &QTimer::timeout, [what] {
        ADD_FAILURE() << "still running after the time limit: " << what;
        // _Exit need not flush stdio, so the failure message could be lost without this.
        std::fflush(stdout);
        std::_Exit(1);
    });
    timer_->start(limitMs);
}

// Defined here because unique_ptr needs the complete QTimer, which the header only declares.
// Destroying the timer cancels the limit.
HangGuard::~HangGuard() = default;

QString Unicode(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QWidget* FindNamed(const QWidget* root, const QString& name) {
    if (!root)
        return nullptr;
    // An objectName match anywhere below root wins over an accessible name; root itself is not
    // considered.
    if (auto* named = root->findChild<QWidget*>(name))
        return named;
    for (QWidget* child : root->findChildren<QWidget*>())
        if (child->accessibleName() == name)
            return child;
    return nullptr;
}

QAbstractButton* FindButton(const QWidget* root, const QString& text) {
    if (!root)
        return nullptr;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        QString shown = button->text();
        shown.remove(QLatin1Char('&'));
        if (shown == text)
            return button;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

void TypeInto(QWidget* widget, const QString& text) {
    EXPECT_NE(widget, nullptr);
    if (!widget)
        return;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(widget, Qt::Key_Return);
        } else if (c == QLatin1Char('\t')) {
            QTest::keyClick(widget, Qt::Key_Tab);
        } else if (c.unicode() < 0x80 && c.unicode() >= 0x20) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            // Characters without a key of their own arrive as text, as from
            // an input method.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
        }
    }
}

void PasteInto(QWidget* widget, const QString& text) {
    EXPECT_NE(widget, nullptr);
    if (!widget)
        return;
    QGuiApplication::clipboard()->setText(text);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(QGuiApplication::clipboard()->text(), text) << "the clipboard must carry the text as it is";
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

void Click(QAbstractButton* button) {
    EXPECT_NE(button, nullptr);
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
}

void ClickThroughTheWindowSystem(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QWidget* window = widget->window();
    ASSERT_NE(window->windowHandle(), nullptr);
    const QPoint centre = widget->mapTo(window, widget->rect().center());
    // The click goes to the QWindow, so Qt picks the receiving widget and applies modal blocking,
    // which a click sent straight to the widget would bypass.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre);
}

void RequestClose(QWidget* window) {
    EXPECT_NE(window, nullptr);
    if (window)
        window->close();
}

} // namespace morvane::test
