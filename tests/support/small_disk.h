// A small disk of a test's own, to meet a full disk as the program meets it:
// a tmpfs mounted on a new folder, filled to the last byte on demand, freed
// again, and unmounted when the object goes; or mounted read-only, to meet a
// write-protected medium. Mounting needs the right to (root, as in CI);
// without it Mounted() is false and Failure() says why. Windows (Wine) has
// no such disk: Mounted() is false there.
#pragma once

#include <filesystem>
#include <string>

namespace morvane::test_support {

class SmallDisk {
  public:
    SmallDisk(const std::filesystem::path& where, const std::string& size, bool readOnly = false);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Failure() const { return failure_; }
    const std::filesystem::path& Path() const { return path_; }

    // Fills the disk to the last byte, with a file of its own; true once
    // the disk refused more.
    bool Fill();

    // Gives back what Fill took.
    void Free() {
        std::error_code error;
        std::filesystem::remove(Filler(), error);
    }

  private:
    std::filesystem::path Filler() const { return path_ / ".fuellung"; }

    std::filesystem::path path_;
    bool mounted_ = false;
    std::string failure_;
};

} // namespace morvane::test_support
