/*
 * Moves each test into a temporary folder before its body runs and back out afterwards, and reads
 * and writes files there as plain bytes.
 */
#include "folder_test.h"

#include <fstream>
#include <iterator>

namespace morvane::test {

void FolderTest::SetUp() {
    GuiTest::SetUp();
    folder_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(folder_->isValid());
    // Noted after the check above, so a path that is still empty tells TearDown(), which also runs
    // when SetUp() fails, that the folder was never changed.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_->path().toStdString());
}

void FolderTest::TearDown() {
    GuiTest::TearDown();
    if (!previous_.empty())
        std::filesystem::current_path(previous_);
    // Removed last, once it is no longer the current directory.
    folder_.reset();
}

void WriteFileBytes(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
}

std::string ReadFileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace morvane::test
