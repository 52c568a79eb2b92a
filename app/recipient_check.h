// The check the recipient field passes before anything is sent.
//
// The field refuses a character cp1252 cannot hold as it is typed or pasted;
// this catches one that got in some other way. Such a character would travel
// as a "&#N;" reference, whose ";" splits the name into other recipients, so
// the send is refused instead and the user is told which recipient holds it.
#pragma once

namespace morvane {

// True when every recipient can be sent as typed; otherwise shows a "Fehler"
// box naming the first recipient that cannot (its foreign character shown as
// "?") and returns false.
bool CheckRecipientCharacters();

} // namespace morvane
