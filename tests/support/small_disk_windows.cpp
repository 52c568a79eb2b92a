/*
 * Leaves mounted_ at its default false and sets the failure text, so every query reports that no
 * disk exists.
 */
#include "tests/support/small_disk.h"

namespace morvane::test_support {

SmallDisk::SmallDisk(const std::filesystem::path& where, const std::string&, bool)
    : path_(where), failure_("no small disk to fill under Wine (a tmpfs of its own needs Linux)") {}

SmallDisk::~SmallDisk() = default;

bool SmallDisk::Fill() {
    return false;
}

} // namespace morvane::test_support
