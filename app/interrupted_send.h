// The box on the next start after a send that a kill or a crash cut short,
// as the log of sent messages (send/send_recorder.h) left it.
#pragma once

#include "storage/sent_message.h"

#include <functional>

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
// eintragen", which hands `enter` the recipients not confirmed and the link
// to the message. Then marks the send as told, so that the next start does
// not tell it again: only after `enter` has returned, so that a kill in
// between finds the rest where `enter` put it, or the box again.
using EnterInterruptedRest = std::function<void(const InterruptedSendRest&)>;
void AnnounceInterruptedSend(QWidget* parent, const EnterInterruptedRest& enter);

} // namespace morvane
