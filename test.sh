#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
#
#   ./test.sh [ctest options]              plain build in build/
#   ./test.sh --sanitize [ctest options]   AddressSanitizer and UndefinedBehavior-
#                                          Sanitizer build in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")"
build=build
config=()
if [[ "${1:-}" == "--sanitize" ]]; then
    shift
    build=build-sanitize
    # Benchmarks measure nothing useful under the sanitizers. -O1 with line
    # tables is what the sanitizers' reports need, and builds faster.
    config=(-DSANITIZE=ON -DBUILD_BENCHMARKS=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
    export ASAN_OPTIONS="abort_on_error=1:${ASAN_OPTIONS:-}"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
fi
scripts/install-deps.sh --test
cmake -S . -B "$build" -DBUILD_TESTING=ON "${config[@]}"
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
