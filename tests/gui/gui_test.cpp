#include "gui_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace morvane::test {

void GuiTest::SetUp() {
    DrainEvents();
}

void GuiTest::TearDown() {
    for (int window = 0; window < 100; ++window)
        CloseWindow(window);
    DrainEvents();
}

void RunLater(std::function<void()> step) {
    QTimer::singleShot(0, qApp, std::move(step));
}

class MessageBoxWatcher::Impl : public QObject {
  public:
    Impl(std::vector<SeenMessageBox>& seen, QString press) : seen_(seen), press_(std::move(press)) {
        connect(&timer_, &QTimer::timeout, this, &Impl::check);
        timer_.start(5);
    }

  private:
    void check() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        SeenMessageBox seen{box->windowTitle(), box->text(), box->detailedText(), {}};
        QAbstractButton* chosen = box->button(QMessageBox::Ok);
        for (QAbstractButton* button : box->buttons()) {
            // The details toggle ("Details einblenden...") is a button of
            // the box too, but no answer.
            if (button->text().contains(QLatin1String("Details")))
                continue;
            seen.buttons << button->text();
            if (!press_.isEmpty() && button->text() == press_)
                chosen = button;
        }
        seen_.push_back(seen);
        chosen->click();
    }

    std::vector<SeenMessageBox>& seen_;
    QString press_;
    QTimer timer_;
};

MessageBoxWatcher::MessageBoxWatcher(const QString& press) : impl_(new Impl(seen_, press)) {}
MessageBoxWatcher::~MessageBoxWatcher() {
    delete impl_;
}

HangGuard::HangGuard(int limitMs, const char* what) : timer_(std::make_unique<QTimer>()) {
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &QTimer::timeout, [what] {
        ADD_FAILURE() << "still running after the time limit: " << what;
        std::fflush(stdout);
        std::_Exit(1);
    });
    timer_->start(limitMs);
}

HangGuard::~HangGuard() = default;

std::vector<Event> DrainEvents() {
    std::vector<Event> events;
    QApplication::processEvents();
    while (auto event = PollEvent())
        events.push_back(*event);
    return events;
}

QString Unicode(const char* utf8) {
    return QString::fromUtf8(utf8);
}

void TypeInto(int control, const QString& text) {
    QWidget* widget = ControlWidget(control);
    EXPECT_NE(widget, nullptr) << "control " << control;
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

void PasteInto(int control, const QString& text) {
    QWidget* widget = ControlWidget(control);
    EXPECT_NE(widget, nullptr) << "control " << control;
    if (!widget)
        return;
    QGuiApplication::clipboard()->setText(text);
    ASSERT_EQ(QGuiApplication::clipboard()->text(), text) << "the clipboard must carry the text as it is";
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

void ClickControl(int control) {
    auto* button = qobject_cast<QAbstractButton*>(ControlWidget(control));
    EXPECT_NE(button, nullptr) << "control " << control;
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
}

void RequestClose(int window) {
    QWidget* widget = WindowWidget(window);
    EXPECT_NE(widget, nullptr) << "window " << window;
    if (widget)
        widget->close();
}

} // namespace morvane::test
