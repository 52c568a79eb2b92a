#!/usr/bin/env bash
# Builds the Windows program and its tests in build-windows/ and runs them
# under Wine through CTest, headless: the toolchain's wrapper is the
# emulator (CMAKE_CROSSCOMPILING_EMULATOR), the tests use Qt's offscreen
# platform with no X display, and the PHP web servers they send to run on
# the Linux side (tests/support/web_server_fixture.sh, a CTest fixture).
#
#   scripts/windows/test.sh [ctest options]
#
# The suites that cannot run under Wine are not built here; the README lists
# them with the reason. Optimised lightly (-O1): the build is for the tests,
# the installer (package.sh) is built fully optimised. JOBS sets the
# parallelism (default: the CPUs this process may run on).
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${JOBS:-$(nproc)}
scripts/install-deps.sh --test
toolchain=$(scripts/windows/toolchain.sh --print-dir)
build="build-windows"
cmake -G Ninja -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain/mingw-toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=OFF
cmake --build "$build" --parallel "$jobs"
# One Wine session for the whole run, and one without a display: its first
# program fixes the display for all (wine-run.sh).
unset DISPLAY
export QT_QPA_PLATFORM=offscreen
# A test that fails runs once more: on a loaded machine a Wine start now and
# then fails before the program's main (the test ends at once, with no output
# at all). A fault of the program fails both runs.
ctest --test-dir "$build" --output-on-failure -j"$jobs" --repeat until-pass:2 "$@"
