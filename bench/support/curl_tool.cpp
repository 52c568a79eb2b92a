/*
 * Builds a sample message, turns it into one request target per recipient, and has curl send such
 * targets while its processor time is measured. MakeTribeNotice fills the texts, RequestTargets
 * encodes them, WriteCurlConfig puts the targets into a file, and RunCurl starts curl and waits
 * for it to end. RunCurl knows nothing of the config file: the caller names it in the arguments.
 */
#include "bench/support/curl_tool.h"

#include "mail/mail_request.h"
#include "mail/query_encoding.h"
#include "mail/recipient_list.h"
#include "mail/signature_block.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace morvane::bench {

TribeNotice MakeTribeNotice(int recipientCount) {
    TribeNotice notice;
    for (int i = 1; i <= recipientCount; ++i) {
        notice.recipients += i > 1 ? ";Spieler" : "Spieler";
        notice.recipients += std::to_string(i);
    }
    // The literal is split after \xFC because a hex escape takes in every hex digit that follows:
    // the b and e of "ber" would become part of it.
    notice.subject = "Treffen am Samstag \xFC"
                     "ber den Angriff";
    for (int i = 0; i < 8; ++i)
        notice.message += "Bitte alle Truppen bis 20:00 zur\xFC"
                          "ckziehen & Rohstoffe sichern (100%).\r\n";
    return notice;
}

std::vector<Text> RequestTargets(const Text& mailHost, const SenderProfile& profile, const Text& recipients,
                                 const Text& subject, const Text& message) {
    const Text list = NormaliseRecipientList(recipients);
    const Text digest = PasswordDigest(profile.password);
    const Text body = WithSignatureBlock(message, profile.signature);
    std::vector<Text> targets;
    for (int i = 0; i < RecipientCount(list); ++i)
        targets.push_back(
            MailRequestTarget(mailHost, {profile.userId, digest, RecipientAt(list, i), subject, body}));
    return targets;
}

void WriteCurlConfig(const std::filesystem::path& path, const std::vector<Text>& targets, std::size_t count,
                     int port) {
    std::ofstream config(path);
    config << "silent\nshow-error\nfail\n"
           << "connect-to = \"::127.0.0.1:" << port << "\"\n"
           << "header = \"Accept:\"\nuser-agent = \"\"\n";
    for (std::size_t i = 0; i < count && i < targets.size(); ++i)
        config << "url = \"" << targets[i] << "\"\n";
}

std::optional<double> RunCurl(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "curl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // The order matters: after a failed spawn pid does not name a child, and wait4 with 0 would
    // wait for any child of the process group.
    if (failed != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::nullopt;
    // User and system time together: 30,000 and 5,000 microseconds give 35,000.
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
}

} // namespace morvane::bench
