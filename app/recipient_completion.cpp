#include "app/recipient_completion.h"

#include "storage/mail_group_file.h"
#include "widgets/piece_completer.h"
#include "widgets/spell_checker.h"
#include "widgets/widget_text.h"

#include <QAbstractItemView>
#include <QLineEdit>

#include <unordered_set>

namespace morvane {

std::vector<Text> CompletionNicknames(const std::vector<MailGroupEntry>& entries) {
    std::vector<Text> nicknames;
    std::unordered_set<Text> seen;
    seen.reserve(entries.size());
    for (const MailGroupEntry& entry : entries) {
        Text nickname = TrimSpaces(entry.nickname);
        if (nickname.empty() || nickname.size() > kLongestOfferedNickname)
            continue;
        if (seen.insert(nickname).second)
            nicknames.push_back(std::move(nickname));
    }
    return nicknames;
}

PieceCompleter* AttachRecipientCompleter(QLineEdit& recipients) {
    auto* completer = new PieceCompleter(&recipients);
    completer->popup()->setAccessibleName(QStringLiteral("Vorschläge für Empfänger"));
    return completer;
}

// A file too large to load offers nothing; the mail group dialog says why
// when it is opened.
void LoadRecipientCompletions(PieceCompleter& completer, SpellChecker* checker) {
    QStringList names;
    for (const Text& nickname : CompletionNicknames(LoadMailGroups().rows))
        names << ToWidgetText(nickname);
    completer.setNames(names);
    // A nickname is no misspelling in the subject or the message.
    if (checker)
        checker->setAcceptedNames(names);
}

} // namespace morvane
