#include "app/recipient_completion.h"

#include "app/main_window.h"
#include "platform/toolkit.h"
#include "storage/mail_group_file.h"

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

// A file too large to load offers nothing; the mail group dialog says why
// when it is opened.
void LoadRecipientCompletions() {
    const std::vector<Text> nicknames = CompletionNicknames(LoadMailGroups().rows);
    SetCompletionList(kRecipientField, nicknames, "Vorschl\xE4ge f\xFCr Empf\xE4nger");
    // A nickname is no misspelling in the subject or the message.
    SetSpellAcceptedNames(nicknames);
}

} // namespace morvane
