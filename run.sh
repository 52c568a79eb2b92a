#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it. The client keeps
# its profile and mail groups in the folder it was started from.
set -euo pipefail
start_dir=$PWD
repo=$(cd "$(dirname "$0")" && pwd)
cd "$repo"
scripts/install-deps.sh
cmake -S . -B build -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF
cmake --build build -j"$(nproc)" --target morvane-messenger
cd "$start_dir"
exec "$repo/build/app/morvane-messenger"
