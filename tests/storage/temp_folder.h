// Test support: every test runs in a fresh folder of its own, made the
// current working directory (the storage files are found there), and leaves
// the old working directory in place again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace morvane::testing {

class InTempFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(Folder());
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    std::filesystem::path Folder() const { return folder_.path().toStdString(); }

  private:
    QTemporaryDir folder_;
    std::filesystem::path previous_;
};

// Written and read with the standard library, so the checks do not rely on
// the code under test.
inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names in the current folder; shows leftover temporary files.
inline std::set<std::string> FolderEntries() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

} // namespace morvane::testing
