#include "app/interrupted_send.h"

#include "app/send_action.h"
#include "dialogs/sent_record_texts.h"
#include "mail/reply_line.h"
#include "storage/sent_log.h"
#include "widgets/message_box.h"
#include "widgets/widget_text.h"

namespace morvane {

void AnnounceInterruptedSend(QWidget* parent, const EnterInterruptedRest& enter) {
    // Loading the whole log would hold up every start for a box that
    // almost never shows.
    if (!MayHoldUnfinishedSend())
        return;
    const SentLogLoad log = LoadSentLog();
    if (log.unfinished.empty())
        return;
    const SentRecord& record = log.records[log.unfinished.back()];
    const SentLink& link = log.links[log.unfinished.back()];
    const QString text =
        QStringLiteral("Die letzte Sendung wurde unterbrochen: an %1 von %2 Empfängern zugestellt.")
            .arg(DeliveredCount(record))
            .arg(record.recipients.size());
    Text details = "Betreff: " + ShownLine(record.subject) + "\n";
    for (const SentRecipient& recipient : record.recipients)
        details += ShownLine(RecipientText(recipient)) + ": " + ShownLine(OutcomeText(recipient)) + "\n";
    const Text rest = RestRecipients(record);
    const QString title = QStringLiteral("Sendung unterbrochen");
    if (rest.empty()) {
        ShowMessage(parent, title, text, ToWidgetText(details));
    } else if (ShowMessageWithChoice(parent, title, text, ToWidgetText(details),
                                     kEnterRestButton.toString())) {
        enter(InterruptedSendRest{rest, SentMessageLink{link.follows.empty() ? link.number : link.follows,
                                                        record.subject, record.message}});
    }
    if (const SaveResult closed = CloseUnfinishedSends(); !closed.ok)
        ShowMessage(
            parent, QStringLiteral("Fehler"),
            QStringLiteral("Die unterbrochene Sendung bleibt in %1 als unterbrochen vermerkt und wird beim "
                           "nächsten Start wieder gemeldet.\n")
                    .arg(ToWidgetText(kSentLogFileName)) +
                ToWidgetText(closed.reason));
}

} // namespace morvane
