// A GUI test that runs in a folder of its own: the dialogs read and write
// their files in the working directory, so each test starts with none.
#pragma once

#include "gui_test.h"

#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace morvane::test {

class FolderTest : public GuiTest {
  protected:
    void SetUp() override;
    void TearDown() override;

  private:
    std::unique_ptr<QTemporaryDir> folder_;
    std::filesystem::path previous_;
};

// Replaces the file with exactly these bytes.
void WriteFileBytes(const std::string& name, std::string_view bytes);
// The file's bytes; empty when there is none.
std::string ReadFileBytes(const std::string& name);

} // namespace morvane::test
