#include "app/send_progress_dialog.h"

#include "mail/reply_line.h"
#include "send/send_job.h"
#include "widgets/widget_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace morvane {

SendProgressDialog::SendProgressDialog(SendJob& job, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      job_(job), stateLabel_(new QLabel(QStringLiteral("Verbinde mit dem Server..."), this)),
      recipientLabel_(new QLabel(this)), bar_(new QProgressBar(this)),
      cancelButton_(new QPushButton(QStringLiteral("&Abbrechen"), this)) {
    setObjectName(QStringLiteral("sendProgressDialog"));
    setWindowTitle(QStringLiteral("Nachricht wird gesendet"));
    setWindowModality(Qt::ApplicationModal);

    stateLabel_->setObjectName(QStringLiteral("progressLabel"));
    recipientLabel_->setObjectName(QStringLiteral("progressRecipientLabel"));
    // A recipient name is plain text, whatever it holds.
    stateLabel_->setTextFormat(Qt::PlainText);
    recipientLabel_->setTextFormat(Qt::PlainText);
    // A long name is cut at the window's edge rather than widening it.
    recipientLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setAccessibleName(QStringLiteral("Fortschritt"));
    // Counts recipients: at "Sende an Empfänger 7 von 40" it stands at 7.
    bar_->setRange(0, static_cast<int>(job_.request().mail.recipients.size()));
    bar_->setValue(0);
    bar_->setFormat(QStringLiteral("%v von %m"));
    cancelButton_->setObjectName(QStringLiteral("cancelSendButton"));
    cancelButton_->setAccessibleName(QStringLiteral("Abbrechen"));
    cancelButton_->setAutoDefault(false);
    connect(cancelButton_, &QPushButton::clicked, this, &SendProgressDialog::reject);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(cancelButton_);
    buttonRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stateLabel_);
    layout->addWidget(recipientLabel_);
    layout->addWidget(bar_);
    layout->addStretch();
    layout->addLayout(buttonRow);
    // Wide enough for "Sende an Empfänger 99 von 99" and a long name without
    // the window growing under the user's eyes, and for the title: the
    // window manager cuts it to fit, often in a bold font, beside its
    // buttons.
    QFont titleFont = font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) +
                           kTitleButtonsLines * fontMetrics().height();
    setMinimumWidth(std::max(fontMetrics().averageCharWidth() * 40, titleWidth));

    refresh_.setSingleShot(true);
    refresh_.setInterval(kRefreshIntervalMs);
    connect(&refresh_, &QTimer::timeout, this, &SendProgressDialog::showPending);
    connect(&job_, &SendJob::progress, this, &SendProgressDialog::noteProgress);
    connect(&job_, &SendJob::finished, this, &QDialog::accept);
}

void SendProgressDialog::reject() {
    job_.cancel();
    cancelButton_->setEnabled(false);
}

void SendProgressDialog::noteProgress(int index, int count) {
    pendingIndex_ = index;
    pendingCount_ = count;
    if (!refresh_.isActive())
        showPending();
}

// Shows the latest progress now, and then not again before the interval has
// passed; progress that came meanwhile is shown when it has.
void SendProgressDialog::showPending() {
    if (pendingIndex_ == shownIndex_)
        return;
    stateLabel_->setText(
        QStringLiteral("Sende an Empfänger %1 von %2").arg(pendingIndex_ + 1).arg(pendingCount_));
    const Text& recipient = job_.request().mail.recipients.at(static_cast<std::size_t>(pendingIndex_));
    recipientLabel_->setText(ToWidgetText(ShownLine(recipient)));
    bar_->setValue(pendingIndex_ + 1);
    shownIndex_ = pendingIndex_;
    refresh_.start();
}

} // namespace morvane
