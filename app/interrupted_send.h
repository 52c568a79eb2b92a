// The box on the next start after a send that a kill or a crash cut short,
// as the log of sent messages (send/send_recorder.h) left it.
#pragma once

#include "storage/sent_message.h"

#include <optional>

class QWidget;

namespace morvane {

// What "Rest eintragen" in the box of an interrupted send gives: the
// recipients not confirmed, for the recipient field, and the message the
// next send continues.
struct InterruptedSendRest {
    Text recipients;
    SentMessageLink link;
};

// On start: when the log holds a send that never ended, says over `parent`
// how far it got ("an 4 von 6 Empfängern zugestellt") and offers "Rest
// eintragen", which returns the recipients not confirmed and the link to
// the message. Then marks the send as told, so that the next start does not
// tell it again.
std::optional<InterruptedSendRest> AnnounceInterruptedSend(QWidget* parent);

} // namespace morvane
