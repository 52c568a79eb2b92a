/*
 * Stops a send from a polling timer, which can fire while the test's own call to Send() has not
 * yet returned.
 */
#include "send_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace morvane::test {

void SendStopper::PressAbbrechen(SendProgressDialog& dialog) {
    Click(FindButton(&dialog, QStringLiteral("Abbrechen")));
}

SendStopper::SendStopper(std::function<bool()> now, Way stop) {
    QObject::connect(&poll_, &QTimer::timeout, [this, now = std::move(now), stop = std::move(stop)] {
        auto* dialog = qobject_cast<SendProgressDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || Stopped() || !now())
            return;
        // Connected before the stop, since the dialog may finish while stop is still running.
        QObject::connect(dialog, &QDialog::finished, [this] { stopToEnd_ = sinceStop_.elapsed(); });
        // Starting the clock makes Stopped() true, so later ticks return early.
        sinceStop_.start();
        stop(*dialog);
    });
    poll_.start(10);
}

} // namespace morvane::test
