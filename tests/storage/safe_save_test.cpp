// Saves that must not lose what was on disk: file rights, a folder that
// refuses the save, and a save cut off half-way.
#include "storage/data_folder.h"
#include "storage/draft_file.h"
#include "storage/mail_group_file.h"
#include "storage/profile_file.h"
#include "storage/settings_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane {
namespace {

namespace fs = std::filesystem;
using testing::FolderEntries;
using testing::InTempFolder;
using testing::ReadBytes;
using testing::WriteBytes;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

std::vector<MailGroupEntry> ManyRows(int n, const std::string& note) {
    std::vector<MailGroupEntry> rows;
    for (int i = 0; i < n; ++i) {
        rows.push_back({"Spieler" + std::to_string(i), "Stamm", note});
    }
    return rows;
}

struct NamedSave {
    std::string name;
    std::string file;
    std::function<SaveResult()> save;
};

void PrintTo(const NamedSave& s, std::ostream* os) {
    *os << s.name;
}

const NamedSave kProfileSave{"Profile", std::string(kProfileFileName), [] {
                                 return SaveProfile({"4711", "geheim", "3", "Gru\xdf"});
                             }};
const NamedSave kMailGroupSave{"MailGroups", std::string(kMailGroupFileName),
                               [] { return SaveMailGroups(ManyRows(3, "neu")); }};
// A draft may be private: it is the owner's alone, like the profile.
const NamedSave kDraftSave{
    "Draft", std::string(kDraftFileName), [] {
        return SaveDraft(PathInWorkingFolder(kDraftFileName), {"Anna", "Plan", "geheim"});
    }};

// QSettings makes what is written; the file it replaces is the program's.
const NamedSave kSettingsSave{"Settings", std::string(kSettingsFileName), [] {
                                  return SaveSettings({QByteArray("Fenster"), {}, {}, false});
                              }};

// --- rights -----------------------------------------------------------------

struct RightsCase {
    std::string name;
    NamedSave save;
    std::optional<mode_t> oldMode; // no old file when empty
    mode_t expected;
};

void PrintTo(const RightsCase& c, std::ostream* os) {
    *os << c.name;
}

class SavedFileRights : public InTempFolder, public ::testing::WithParamInterface<RightsCase> {
  protected:
    void SetUp() override {
        InTempFolder::SetUp();
        previousMask_ = ::umask(022);
    }
    void TearDown() override {
        ::umask(previousMask_);
        InTempFolder::TearDown();
    }

  private:
    mode_t previousMask_ = 0;
};

TEST_P(SavedFileRights, EndUpAsRequired) {
    const RightsCase& c = GetParam();
    if (c.oldMode) {
        WriteBytes(c.save.file, "old\r\n");
        ASSERT_EQ(::chmod(c.save.file.c_str(), *c.oldMode), 0);
    }
    const SaveResult saved = c.save.save();
    ASSERT_TRUE(saved.ok) << saved.reason;
    EXPECT_NE(ReadBytes(c.save.file), "old\r\n");
    EXPECT_EQ(ModeOf(c.save.file), c.expected) << std::oct << ModeOf(c.save.file);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SavedFileRights,
    ::testing::Values(RightsCase{"NewProfile", kProfileSave, std::nullopt, 0600},
                      RightsCase{"ProfileReplacing0644", kProfileSave, 0644, 0600},
                      RightsCase{"ProfileReplacing0666", kProfileSave, 0666, 0600},
                      RightsCase{"NewMailGroupsGetDefault", kMailGroupSave, std::nullopt, 0644},
                      RightsCase{"MailGroupsKeep0600", kMailGroupSave, 0600, 0600},
                      RightsCase{"MailGroupsKeep0666", kMailGroupSave, 0666, 0666},
                      RightsCase{"NewDraft", kDraftSave, std::nullopt, 0600},
                      RightsCase{"DraftReplacing0644", kDraftSave, 0644, 0600},
                      RightsCase{"NewSettingsGetDefault", kSettingsSave, std::nullopt, 0644},
                      RightsCase{"SettingsKeep0600", kSettingsSave, 0600, 0600}),
    [](const auto& info) { return info.param.name; });

// --- a folder that refuses the save -------------------------------------------

// Root writes into read-only folders anyway, so as root the save runs under
// an unprivileged user id for as long as this object lives.
class WithoutRootRights {
  public:
    WithoutRootRights() {
        if (::geteuid() == 0) {
            dropped_ = ::seteuid(65534) == 0;
            usable_ = dropped_;
        }
    }
    ~WithoutRootRights() {
        if (dropped_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    bool Usable() const { return usable_; }

  private:
    bool dropped_ = false;
    bool usable_ = true;
};

class SaveIntoReadOnlyFolder : public InTempFolder, public ::testing::WithParamInterface<NamedSave> {};

// The old file itself stays writable: a save that emptied it in place, or
// wrote over it directly, would get through and destroy it.
TEST_P(SaveIntoReadOnlyFolder, FailsWithAReasonAndKeepsTheOldFile) {
    const NamedSave& s = GetParam();
    const std::string old = "alter Inhalt\r\nbleibt\r\n";
    WriteBytes(s.file, old);
    ASSERT_EQ(::chmod(s.file.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(".", 0555), 0);

    SaveResult saved;
    {
        WithoutRootRights unprivileged;
        if (!unprivileged.Usable()) {
            ::chmod(".", 0700);
            GTEST_SKIP() << "cannot give up root rights here";
        }
        saved = s.save();
    }
    ASSERT_EQ(::chmod(".", 0700), 0);

    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.reason.empty());
    EXPECT_EQ(ReadBytes(s.file), old);
    EXPECT_EQ(FolderEntries(), std::set<std::string>{s.file});
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveIntoReadOnlyFolder,
                         ::testing::Values(kProfileSave, kMailGroupSave, kDraftSave, kSettingsSave),
                         [](const auto& info) { return info.param.name; });

// --- a save cut off half-way --------------------------------------------------

// Lets this process write files only up to a size; a write beyond it fails
// (file too large) instead of killing the process.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

struct CutCase {
    std::string name;
    int newRows;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class InterruptedSave : public InTempFolder, public ::testing::WithParamInterface<CutCase> {};

TEST_P(InterruptedSave, FailsWithAReasonAndLeavesTheOldFileWhole) {
    const std::string file(kMailGroupFileName);
    ASSERT_TRUE(SaveMailGroups(ManyRows(5000, "alter Eintrag")).ok);
    const std::string old = ReadBytes(file);

    const auto newRows = ManyRows(GetParam().newRows, std::string(40, 'n'));
    SaveResult saved;
    {
        FileSizeLimit limit(30'000);
        saved = SaveMailGroups(newRows);
    }

    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.reason.empty());
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(FolderEntries(), std::set<std::string>{file});
}

// About 50 kB is cut off in the write that closing makes; about 1.2 MB in one
// of the many writes before, with more writes failing after it.
INSTANTIATE_TEST_SUITE_P(Cuts, InterruptedSave,
                         ::testing::Values(CutCase{"InTheLastWrite", 800}, CutCase{"InAnEarlyWrite", 20000}),
                         [](const auto& info) { return info.param.name; });

// QSettings itself would put the cut-off file in place and call it a success.
TEST_F(InTempFolder, ASettingsSaveCutOffFailsWithAReasonAndLeavesTheOldFileWhole) {
    const std::string file(kSettingsFileName);
    ASSERT_TRUE(SaveSettings({QByteArray("alt"), {}, {}, false}).ok);
    const std::string old = ReadBytes(file);

    SaveResult saved;
    {
        FileSizeLimit limit(10'000);
        saved = SaveSettings({QByteArray(20'000, 'g'), {}, {}, true});
    }

    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.reason.empty());
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(FolderEntries(), std::set<std::string>{file});
    EXPECT_EQ(LoadSettings().settings, (ProgramSettings{QByteArray("alt"), {}, {}, false}));
}

} // namespace
} // namespace morvane
