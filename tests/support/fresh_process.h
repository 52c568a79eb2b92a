// Checks that must run in a process where nothing ran before them: which
// libraries a start loads, what a first send brings in.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace morvane::test_support {

// Runs `check` in a fresh process of this test program (a death test in the
// "threadsafe" style starts the program again), where nothing ran before it
// but the test program's own start; it says on standard error what failed.
inline void ExpectInFreshProcess(const std::function<bool()>& check) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(check() ? 0 : 1), testing::ExitedWithCode(0), "");
}

} // namespace morvane::test_support

// In such a check: says which condition failed, on the standard error that
// the test shows, and ends the check.
#define REQUIRE(condition)                                                                                   \
    if (!(condition)) {                                                                                      \
        std::fprintf(stderr, "failed: %s\n", #condition);                                                    \
        return false;                                                                                        \
    }
