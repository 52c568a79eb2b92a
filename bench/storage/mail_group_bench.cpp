// Saves and loads a mail group file of many entries in a temporary folder and
// prints how long each took. Usage: storage_bench [entries] (default 100000).

#include "storage/mail_group_file.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using morvane::MailGroupEntry;
using Clock = std::chrono::steady_clock;

// An odd count, so the median in Report is the true middle value.
constexpr int kRounds = 5;

// Names are unique while tribes repeat after 97 rows and notes after 500: row 600 gets Spieler600,
// tribe 18 and round 100. The same n gives the same rows, so runs can be compared.
std::vector<MailGroupEntry> MakeRows(int n) {
    std::vector<MailGroupEntry> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Spaces at the ends make the save do its trimming work.
        rows.push_back({" Spieler" + std::to_string(i) + " ", "Stamm der Nordmark " + std::to_string(i % 97),
                        "Notiz: Verb\xfcndeter seit Runde " + std::to_string(i % 500)});
    }
    return rows;
}

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes its own copy to sort, so the caller's order stays. It needs at least one value; with five,
// index 5 / 2 = 2 is the third smallest.
void Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-5s best %8.2f ms   median %8.2f ms   worst %8.2f ms\n", what, ms.front(),
                ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const auto previous = std::filesystem::current_path();
    // The save and load calls take no path, so the working directory is moved to keep their file
    // inside the temporary folder.
    std::filesystem::current_path(folder.path().toStdString());

    const std::vector<MailGroupEntry> rows = MakeRows(entries);
    std::vector<double> saveMs;
    std::vector<double> loadMs;
    int status = 0;
    for (int round = 0; round < kRounds && status == 0; ++round) {
        const auto t0 = Clock::now();
        const morvane::SaveResult saved = morvane::SaveMailGroups(rows);
        // This one reading ends the save time and starts the load time.
        const auto t1 = Clock::now();
        const std::vector<MailGroupEntry> loaded = morvane::LoadMailGroups().rows;
        const auto t2 = Clock::now();
        // Compares row counts, not contents. A failed round ends the loop, and its times are not
        // printed.
        if (!saved.ok || loaded.size() != rows.size()) {
            std::fprintf(stderr, "round %d failed: %s, %zu rows read\n", round, saved.reason.c_str(),
                         loaded.size());
            status = 1;
        }
        saveMs.push_back(Millis(t1 - t0));
        loadMs.push_back(Millis(t2 - t1));
    }
    // Read while the working directory is still the temporary folder, because the file name is
    // used without a path.
    const auto bytes = std::filesystem::file_size(morvane::kMailGroupFileName);
    std::filesystem::current_path(previous);
    if (status != 0) {
        return status;
    }

    std::printf("mail group file: %d entries, %llu bytes, %d rounds\n", entries,
                static_cast<unsigned long long>(bytes), kRounds);
    Report("save", saveMs);
    Report("load", loadMs);
    return 0;
}
