// The check the recipient field passes before anything is sent.
//
// The field refuses a character cp1252 cannot hold as it is typed or pasted;
// this catches one that got in some other way. Such a character would travel
// as a "&#N;" reference, whose ";" splits the name into other recipients, so
// the send is refused instead and the user is told which recipient holds it.
#pragma once

#include <QString>

class QWidget;

namespace morvane {

// The first recipient of `recipients` (as the field shows them) that holds
// a character cp1252 cannot hold, trimmed, each such character shown as
// "?"; empty when every recipient can be sent as typed.
QString FirstUnsendableRecipient(const QString& recipients);

// True when every recipient can be sent as typed; otherwise shows a "Fehler"
// box over `parent` naming the first recipient that cannot, and returns
// false.
bool CheckRecipientCharacters(QWidget* parent, const QString& recipients);

} // namespace morvane
