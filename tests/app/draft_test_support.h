// For the draft's tests: where the draft lies, waiting for it to hold a
// text, and the ways it can be kept from being saved, each with the way to
// take it away again.
#pragma once

#include "storage/draft_file.h"
#include "tests/storage/temp_folder.h"
#include "tests/support/test_system.h"

#include <QTest>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace morvane::test {

inline const std::string kDraft(kDraftFileName);

inline bool DraftExists() {
    return std::filesystem::exists(kDraft);
}

// Waits, as long as a loaded machine may need, for the draft to hold the bytes.
inline bool DraftHolds(const std::string& bytes) {
    return QTest::qWaitFor([&] { return DraftExists() && testing::ReadBytes(kDraft) == bytes; }, 20'000);
}

struct UnsavableCase {
    const char* name;
    // Stands in the draft's way, and takes itself away again.
    std::function<void()> block;
    std::function<void()> unblock;
    bool failsForRoot; // root writes where permissions forbid it
    // Windows has neither: a link's target is no file system's refusal
    // there, and a folder's read-only mark keeps no file out.
    bool linuxOnly = false;
};

inline void PrintTo(const UnsavableCase& c, std::ostream* out) {
    *out << c.name;
}

inline const UnsavableCase kUnsavableCases[] = {
    {"FolderNamedDraft", [] { std::filesystem::create_directory(std::string(kDraftFileName)); },
     [] { std::filesystem::remove(std::string(kDraftFileName)); }, true},
    // A file the program may not replace, as one owned by another user; the
    // link leads into /proc, where not even root creates a file.
    {"DraftThatCannotBeReplaced",
     [] { std::filesystem::create_symlink("/proc/morvane-draft", std::string(kDraftFileName)); },
     [] { std::filesystem::remove(std::string(kDraftFileName)); }, true, true},
    {"FolderWithoutWriteRights",
     [] {
         std::filesystem::permissions(".", std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::remove);
     },
     [] {
         std::filesystem::permissions(".", std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::add);
     },
     false, true},
};

// The cases this system has.
inline std::vector<UnsavableCase> UnsavableCasesHere() {
    std::vector<UnsavableCase> here;
    for (const UnsavableCase& c : kUnsavableCases)
        if (!c.linuxOnly || !test_support::kOnWindows)
            here.push_back(c);
    return here;
}

} // namespace morvane::test
