// A small disk of a test's own, to meet a full disk as the program meets it:
// a tmpfs mounted on a new folder, filled to the last byte on demand, freed
// again, and unmounted when the object goes; or mounted read-only, to meet a
// write-protected medium. Mounting needs the right to (root, as in CI);
// without it Mounted() is false and Failure() says why.
#pragma once

#include <sys/mount.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace morvane::test_support {

class SmallDisk {
  public:
    SmallDisk(const std::filesystem::path& where, const std::string& size, bool readOnly = false)
        : path_(where) {
        std::error_code error;
        std::filesystem::create_directories(path_, error);
        const std::string options = "size=" + size + ",mode=0700";
        if (::mount("tmpfs", path_.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) == 0)
            mounted_ = true;
        else
            failure_ = "cannot mount a small tmpfs: " + std::string(std::strerror(errno));
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Failure() const { return failure_; }
    const std::filesystem::path& Path() const { return path_; }

    // Fills the disk to the last byte, with a file of its own; true once
    // the disk refused more.
    bool Fill() {
        const int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, "f", 1) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }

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
