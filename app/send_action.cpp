#include "app/send_action.h"

#include "app/recipient_check.h"
#include "app/send_progress_dialog.h"
#include "mail/reply_line.h"
#include "mail/send_mail.h"
#include "mail/server_messages.h"
#include "send/send_job.h"
#include "send/send_recorder.h"
#include "widgets/message_box.h"
#include "widgets/widget_text.h"

#include <QDateTime>
#include <QStringList>

#include <chrono>

namespace morvane {
namespace {

bool ReachedEveryone(const SendOutcome& outcome) {
    return !outcome.refused && outcome.recipientCount > 0 &&
           ConfirmedCount(outcome) == outcome.recipientCount;
}

// What the details say of one recipient that got a request. A reply that
// never came and one whose last line was empty look alike in the box (both
// are the unknown error); here they are told apart.
Text DeliveryNote(const RecipientReply& reply) {
    switch (reply.delivery) {
    case Delivery::Unknown:
        return "Zustellung unbekannt (abgebrochen)";
    case Delivery::NoReply:
        return "(keine Antwort)";
    case Delivery::Answered:
        break;
    }
    return TrimSpaces(reply.replyLine).empty() ? Text("(Antwort mit leerer letzter Zeile)") : reply.replyLine;
}

// One line per recipient that got a request, with what came of it, and the
// network layer's reason when a connection failed or its certificate was
// refused.
Text DeliveryDetails(const SendOutcome& outcome) {
    Text details;
    for (const auto& reply : outcome.replies)
        details += (reply.recipient.empty() ? Text("(leer)") : ShownLine(reply.recipient)) + ": " +
                   DeliveryNote(reply) + "\n";
    if (!outcome.reason.empty())
        details += "Grund: " + ShownLine(outcome.reason) + "\n";
    return details;
}

// The box that ends every send: what the server answered, who got the
// message, who was refused, and the offer to hand back the ones worth
// sending again when there are any. Before any request went out (no
// connection, the spam limit, a message too long for one request,
// "Abbrechen" while connecting) the field already holds them all, and no
// offer is made. The rest when it was taken; `list` is the send's
// recipient list.
std::optional<Text> ShowServerAnswer(QWidget* parent, const SendOutcome& outcome,
                                     const std::vector<Text>& list) {
    Text shown = TrimSpaces(outcome.message).empty() ? Text(kUnknownErrorText) : outcome.message;
    if (!outcome.advice.empty())
        shown += "\n" + outcome.advice;
    if (!outcome.summary.empty())
        shown += "\n" + outcome.summary;
    // The server's line speaks of the last recipient only.
    // Appended piece by piece: GCC 12 wrongly warns -Wrestrict on "\n" + a
    // temporary in optimised builds.
    if (ReachedEveryone(outcome)) {
        shown += '\n';
        shown += AllDeliveredText(outcome.recipientCount);
    }
    const QString title = outcome.refused ? QStringLiteral("Fehler") : QStringLiteral("Servermeldung");
    const QString details = ToWidgetText(DeliveryDetails(outcome));
    const Text rest = outcome.replies.empty() ? Text() : RecipientsToSendAgain(outcome, list);
    if (rest.empty()) {
        ShowMessage(parent, title, ToWidgetText(shown), details);
        return std::nullopt;
    }
    if (!ShowMessageWithChoice(parent, title, ToWidgetText(shown), details, kEnterRestButton.toString()))
        return std::nullopt;
    return rest;
}

// "02.01.2027 um 20:15", local time.
QString WhenText(std::int64_t at) {
    return QDateTime::fromSecsSinceEpoch(at).toString(QStringLiteral("dd.MM.yyyy 'um' HH:mm"));
}

enum class SecondSend { Others, All, Cancel };

// Asks before a message goes again to recipients who have it: how many, of
// how many, and when last; their names behind "Details".
SecondSend AskBeforeSecondSend(QWidget* parent, const AlreadyReached& reached, std::size_t listSize) {
    const auto have = static_cast<qsizetype>(reached.recipients.size());
    const auto count = static_cast<qsizetype>(listSize);
    const QString when = QStringLiteral("(zuletzt am %1)").arg(WhenText(reached.lastAt));
    QString text;
    if (count == 1)
        text = QStringLiteral("Der Empfänger hat diese Nachricht schon %1.").arg(when);
    else if (have == count)
        text = QStringLiteral("Alle %1 Empfänger haben diese Nachricht schon %2.").arg(count).arg(when);
    else
        text = QStringLiteral("%1 der %2 Empfänger %3 diese Nachricht schon %4.")
                   .arg(have)
                   .arg(count)
                   .arg(have == 1 ? QStringLiteral("hat") : QStringLiteral("haben"), when);
    QString details;
    for (const Text& name : reached.recipients)
        details += ToWidgetText(ShownLine(name)) + QLatin1Char('\n');
    QStringList answers;
    if (have < count)
        answers << QStringLiteral("Nur an die übrigen %1").arg(count - have);
    answers << QStringLiteral("Trotzdem an alle") << QStringLiteral("Abbrechen");
    const int chosen = AskChoice(parent, QStringLiteral("Nachricht schon gesendet"), text, details, answers);
    if (chosen == answers.size() - 1)
        return SecondSend::Cancel;
    return chosen == answers.size() - 2 ? SecondSend::All : SecondSend::Others;
}

std::int64_t SecondsSinceEpoch() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

SendReport RunSendAction(QWidget* parent, SenderProfile& profile, const MailServer& server,
                         const ComposedMessage& message, std::optional<SentMessageLink>& continued,
                         DeliveredIndex& delivered, const SendSettled& settled) {
    if (profile.password.empty() || profile.userId.empty()) {
        ShowMessage(parent, QStringLiteral("Fehler"), ToWidgetText(kProfileMissingText));
        return {};
    }
    if (!CheckRecipientCharacters(parent, message.recipients))
        return {};
    const Text subject = FromFieldText(message.subject);
    const Text text = FromWidgetText(message.message);
    // Editing the recipients keeps the link; another subject or text makes
    // a new message.
    if (continued && (continued->subject != subject || continued->message != text))
        continued.reset();
    Text follows = continued ? continued->first : Text();

    SendRequest request = MakeSendRequest(profile, server, FromFieldText(message.recipients), subject, text,
                                          follows, SecondsSinceEpoch());
    std::vector<Text>& recipients = request.mail.recipients;
    if (const AlreadyReached reached = delivered.Look(subject, text, recipients);
        !reached.recipients.empty()) {
        switch (AskBeforeSecondSend(parent, reached, recipients.size())) {
        case SecondSend::Cancel:
            return {};
        case SecondSend::Others:
            recipients = WithoutReached(recipients, reached.recipients);
            if (follows.empty())
                follows = request.follows = reached.first;
            break;
        case SecondSend::All:
            break;
        }
    }

    SendJob job(std::move(request));
    // Started before its window is made, which takes a moment: the window
    // hears all the same, as the job's signals come from this thread's
    // event loop. Kept until the end, so that taking the hidden window down
    // does not hold up the box.
    job.start();
    SendProgressDialog progress(job, parent);
    progress.exec();
    // The window closes only when the job has ended; should its loop have
    // been ended from outside, the send still stops before anything is told.
    if (job.isRunning()) {
        job.cancel();
        job.wait();
    }
    const SendResult& result = job.result();
    result.ApplyTo(profile);
    const SendOutcome& outcome = result.outcome;
    const std::vector<Text>& list = job.request().mail.recipients;

    SendReport report;
    report.allConfirmed = ReachedEveryone(outcome);
    if (!outcome.replies.empty())
        report.leftToSend = RecipientsToSendAgain(outcome, list);
    if (settled)
        settled(report);
    if (std::optional<Text> rest = ShowServerAnswer(parent, outcome, list)) {
        continued = SentMessageLink{follows.empty() ? result.number : follows, subject, text};
        report.enterRecipients = std::move(rest);
    }
    // Once the box has been closed, so that it shows without waiting for
    // this: nothing looks at the index before this function returns.
    if (!outcome.replies.empty())
        delivered.Add(RecordOfSend(job.request(), outcome), follows.empty() ? result.number : follows);
    if (!result.logProblem.empty())
        ShowMessage(parent, QStringLiteral("Fehler"), ToWidgetText(result.logProblem));
    return report;
}

} // namespace morvane
