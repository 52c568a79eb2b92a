#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in build-fuzz and runs
# each in turn for a while (default 120 seconds each), one at a time.
#
#   scripts/fuzz.sh [seconds] [target...]     targets: line_reader profile_file
#                                             mail_group_file sent_log reply_line
#                                             recipient_list cp1252
#
# Each run starts from the checked-in corpus and grows a working copy in
# build-fuzz/corpus/<target>; a crash or failed property leaves its input
# in build-fuzz/findings/<target>/ and the script ends with an error. Inputs
# worth keeping go into tests/fuzz/corpus/<target>/ by hand.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --fuzz

seconds="${1:-120}"
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
    targets=(line_reader profile_file mail_group_file sent_log reply_line recipient_list cp1252)
fi

CXX=clang++ CC=clang cmake -S . -B build-fuzz -DFUZZ=ON -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/%/_fuzzer}"

status=0
for target in "${targets[@]}"; do
    work="build-fuzz/corpus/$target"
    findings="build-fuzz/findings/$target"
    mkdir -p "$work" "$findings"
    echo "== $target: ${seconds}s"
    if ! nice build-fuzz/tests/fuzz/"${target}_fuzzer" "$work" "tests/fuzz/corpus/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/"; then
        echo "== $target: FOUND A FAULT, see $findings"
        status=1
    fi
done
exit "$status"
