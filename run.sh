#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it in this folder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF
cmake --build build -j"$(nproc)" --target morvane-messenger
exec build/app/morvane-messenger
