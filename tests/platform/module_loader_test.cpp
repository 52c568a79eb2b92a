// Loading a module: its entry runs and the module stays once the loader is
// done with it, every failure names the file, and a path relative to the
// working folder is never loaded, even with a module lying there.
#include "platform/module_loader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace morvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEntry = "morvane_test_entry_1";
using Entry = int (*)();

bool InMemory(const fs::path& file) {
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

// A folder of the test's own, the working folder while it lives.
class InTempFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("morvane-modules-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        before_ = fs::current_path();
        fs::current_path(folder_);
    }
    void TearDown() override {
        fs::current_path(before_);
        fs::remove_all(folder_);
    }

    fs::path folder_;
    fs::path before_;
};

TEST(ModuleLoader, TheEntryRunsAndTheModuleStays) {
    const LoadedModule loaded = LoadModule(TEST_MODULE, kEntry);
    ASSERT_NE(loaded.entry, nullptr) << loaded.failure;
    EXPECT_TRUE(loaded.failure.empty());
    EXPECT_EQ(loaded.EntryAs<Entry>()(), 42);
    EXPECT_TRUE(InMemory(TEST_MODULE));
}

TEST_F(InTempFolder, EveryFailureNamesTheFile) {
    std::ofstream("not-a-module.so") << "not a shared object\n";
    const struct {
        const char* name;
        fs::path file;
        const char* entry;
    } cases[] = {
        {"missing", folder_ / "missing.so", kEntry},
        {"not a shared object", folder_ / "not-a-module.so", kEntry},
        {"without the entry", TEST_MODULE, "morvane_other_entry_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedModule loaded = LoadModule(c.file, c.entry);
        EXPECT_EQ(loaded.entry, nullptr);
        EXPECT_NE(loaded.failure.find(c.file.string()), std::string::npos) << loaded.failure;
    }
}

TEST_F(InTempFolder, ARelativePathIsNeverLoaded) {
    fs::copy_file(TEST_MODULE, "planted.so");
    for (const char* relative : {"planted.so", "./planted.so"}) {
        SCOPED_TRACE(relative);
        const LoadedModule loaded = LoadModule(relative, kEntry);
        EXPECT_EQ(loaded.entry, nullptr);
        EXPECT_NE(loaded.failure.find("no absolute path"), std::string::npos) << loaded.failure;
    }
    EXPECT_FALSE(InMemory(folder_ / "planted.so"));
}

} // namespace
} // namespace morvane
