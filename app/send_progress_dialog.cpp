#include "app/send_progress_dialog.h"

#include "mail/reply_line.h"
#include "send/send_job.h"
#include "widgets/widget_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

SendProgressDialog::SendProgressDialog(SendJob& job, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      job_(job), stateLabel_(new QLabel(QStringLiteral("Verbinde mit dem Server..."), this)),
      recipientLabel_(new QLabel(this)), cancelButton_(new QPushButton(QStringLiteral("Abbrechen"), this)) {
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
    cancelButton_->setObjectName(QStringLiteral("cancelSendButton"));
    cancelButton_->setAccessibleName(cancelButton_->text());
    cancelButton_->setAutoDefault(false);
    connect(cancelButton_, &QPushButton::clicked, this, &SendProgressDialog::reject);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(cancelButton_);
    buttonRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stateLabel_);
    layout->addWidget(recipientLabel_);
    layout->addStretch();
    layout->addLayout(buttonRow);
    // Wide enough for "Sende an Empfänger 99 von 99" and a long name without
    // the window growing under the user's eyes.
    setMinimumWidth(fontMetrics().averageCharWidth() * 40);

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
    shownIndex_ = pendingIndex_;
    refresh_.start();
}

} // namespace morvane
