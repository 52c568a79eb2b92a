#include "app/compose_aids.h"

#include "app/recipient_completion.h"
#include "widgets/line_field.h"

namespace morvane {

ComposeAids::ComposeAids(LineField& recipients, LineField& subject, MessageEdit& message,
                         QAction& spellToggle, QWidget* window)
    : spelling(subject, message, spellToggle, window), completer(AttachRecipientCompleter(recipients)) {}

void ComposeAids::loadNicknames() {
    LoadRecipientCompletions(*completer, &spelling.Checker());
}

} // namespace morvane
