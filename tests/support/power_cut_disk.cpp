// A disk that a power cut can strike, for the tests of what the program
// keeps: preloaded into the program under test, it keeps, beside one data
// folder, the image of what a real disk would still hold after a power cut.
// Only a sync puts anything into that image:
//
//   fsync or fdatasync of a file in the folder: the file's bytes as they now
//       stand (under its inode, whatever it is or will be named);
//   fsync of the folder itself: which name leads to which file, and the
//       files' modes;
//   sync or syncfs: all of it.
//
// Writes, renames, removals and new files that no sync followed are so lost
// at the cut, as POSIX allows a disk to lose them. The cut itself is the test's
// (power_cut.h): it kills the program and puts the folder back to the image.
//
// The folder and the image's folder are named by the environment of the
// program under test (MORVANE_TEST_DATA_FOLDER, MORVANE_TEST_DISK_IMAGE),
// which a test in the same process may change from case to case; at the
// first look at a folder without an image, what it holds counts as on the
// disk. Built without the sanitizers, which a preloaded library cannot bring
// along.
#include "tests/support/power_cut.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

namespace {

namespace disk = morvane::test_support::power_cut;

struct Disk {
    std::string named;  // the data folder as the environment names it
    std::string folder; // ... and as realpath gives it
    std::string image;
    dev_t device = 0;
    ino_t inode = 0;
};

// Every look at the disk and its image is made under this lock.
std::mutex& DiskLock() {
    static std::mutex lock;
    return lock;
}

void AllOnTheDisk(const Disk& disk);

// The disk the environment names now (a test in one process may name
// another for each of its cases), or none. At the first look at a folder
// whose image is not made yet, what the folder holds is on the disk. Called
// with DiskLock held.
const Disk* TheDisk() {
    static Disk disk;
    static bool valid = false;
    const char* folder = std::getenv(disk::kFolderVariable);
    const char* image = std::getenv(disk::kImageVariable);
    if (folder == nullptr || image == nullptr)
        return nullptr;
    if (valid && disk.named == folder && disk.image == image)
        return &disk;
    valid = false;
    char real[PATH_MAX];
    struct stat st {};
    if (::realpath(folder, real) == nullptr || ::stat(real, &st) != 0)
        return nullptr;
    disk = Disk{folder, real, image, st.st_dev, st.st_ino};
    valid = true;
    if (::access(disk::NamesFile(disk.image).c_str(), F_OK) != 0) {
        ::mkdir(disk.image.c_str(), 0700);
        ::mkdir((disk.image + "/inhalt").c_str(), 0700);
        AllOnTheDisk(disk);
    }
    return &disk;
}

// What tells files apart across renames: the inode, and its birth, since
// the system gives a freed inode number to the next new file.
std::string KeyOf(int at, const char* path, int flags) {
    struct statx st {};
    if (::statx(at, path, flags | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &st) != 0)
        return {};
    std::string key = std::to_string(st.stx_ino);
    if (st.stx_mask & STATX_BTIME) {
        key += '-';
        key += std::to_string(st.stx_btime.tv_sec);
        key += '-';
        key += std::to_string(st.stx_btime.tv_nsec);
    }
    return key;
}

bool ReadAll(int fd, std::string& bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

// Written whole or not at all, so that a test reading the image never sees
// half a file.
void WriteWhole(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".neu";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    std::rename(temporary.c_str(), path.c_str());
}

// The file's bytes as they stand, read through a new descriptor: the
// program's own may be open for writing only, or its file have no name.
void KeepContent(const Disk& disk, int fd) {
    const std::string key = KeyOf(fd, "", AT_EMPTY_PATH);
    if (key.empty())
        return;
    const int reader = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    if (reader < 0)
        return;
    std::string bytes;
    const bool read = ReadAll(reader, bytes);
    ::close(reader);
    if (read)
        WriteWhole(disk::ContentFile(disk.image, key), bytes);
}

// Which name leads to which file now, and their modes.
void KeepNames(const Disk& disk) {
    DIR* listing = ::opendir(disk.folder.c_str());
    if (listing == nullptr)
        return;
    std::ostringstream names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(listing), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode)) {
            names << name << '\t' << KeyOf(::dirfd(listing), name.c_str(), 0) << '\t' << (st.st_mode & 07777)
                  << '\n';
        } else if (S_ISLNK(st.st_mode)) {
            char target[PATH_MAX];
            const ssize_t length = ::readlinkat(::dirfd(listing), name.c_str(), target, sizeof target - 1);
            if (length > 0)
                names << name << '\t' << disk::kLinkKey << '\t'
                      << std::string(target, static_cast<size_t>(length)) << '\n';
        }
    }
    ::closedir(listing);
    WriteWhole(disk::NamesFile(disk.image), names.str());
}

// Whether the descriptor's file lies in the data folder, by the path the
// kernel gives it ("<folder>/name", with " (deleted)" once it has none).
bool InFolder(const Disk& disk, int fd) {
    char path[PATH_MAX];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    if (length <= 0)
        return false;
    const std::string_view seen(path, static_cast<size_t>(length));
    return seen.size() > disk.folder.size() + 1 && seen.substr(0, disk.folder.size()) == disk.folder &&
           seen[disk.folder.size()] == '/' &&
           seen.find('/', disk.folder.size() + 1) == std::string_view::npos;
}

void AllOnTheDisk(const Disk& disk) {
    DIR* listing = ::opendir(disk.folder.c_str());
    if (listing == nullptr)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const int fd = ::openat(::dirfd(listing), entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            KeepContent(disk, fd);
        if (fd >= 0)
            ::close(fd);
    }
    ::closedir(listing);
    KeepNames(disk);
}

void Synced(int fd) {
    std::lock_guard lock(DiskLock());
    const Disk* disk = TheDisk();
    struct stat st {};
    if (disk == nullptr || ::fstat(fd, &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        if (st.st_dev == disk->device && st.st_ino == disk->inode)
            KeepNames(*disk);
        return;
    }
    if (S_ISREG(st.st_mode) && st.st_dev == disk->device && InFolder(*disk, fd))
        KeepContent(*disk, fd);
}

void SyncedAll() {
    std::lock_guard lock(DiskLock());
    if (const Disk* disk = TheDisk())
        AllOnTheDisk(*disk);
}

template <typename Function> Function Next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// At the start over the folder, what it holds is on the disk.
__attribute__((constructor)) void StartOverTheFolder() {
    std::lock_guard lock(DiskLock());
    TheDisk();
}

} // namespace

extern "C" int fsync(int fd) {
    static const auto next = Next<int (*)(int)>("fsync");
    const int result = next(fd);
    if (result == 0)
        Synced(fd);
    return result;
}

extern "C" int fdatasync(int fd) {
    static const auto next = Next<int (*)(int)>("fdatasync");
    const int result = next(fd);
    if (result == 0)
        Synced(fd);
    return result;
}

extern "C" void sync() {
    static const auto next = Next<void (*)()>("sync");
    next();
    SyncedAll();
}

extern "C" int syncfs(int fd) {
    static const auto next = Next<int (*)(int)>("syncfs");
    const int result = next(fd);
    if (result == 0)
        SyncedAll();
    return result;
}
