#!/usr/bin/env bash
# Builds the Windows installer morvane-messenger-<version>-setup.exe into the
# repository's top folder, on Debian: the cross toolchain first
# (toolchain.sh, from its cache when it was built before; as root the first
# time), then the program in Release mode with every warning an error, then
# the installer with NSIS (desktop/windows/installer.nsi.in).
#
#   scripts/windows/package.sh [-DNAME=VALUE ...]
#
# builds it for the game server the settings name, as scripts/package.sh
# does: SERVER_HOST_PREFIX, SERVER_HOST_SUFFIX, MAIL_HOST, SERVER_SCHEME and
# SERVER_PORT. A setting not given takes its default again, whatever an
# earlier run gave; any other argument is refused. JOBS sets the build's
# parallelism (default: the CPUs this process may run on).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/server-settings.sh
server_settings windows/package.sh "$@"
toolchain=$(scripts/windows/toolchain.sh --print-dir)
build="build-windows-package"
cmake -G Ninja -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain/mingw-toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF \
    "${reset[@]}" "${given[@]}"
rm -f "$build"/morvane-messenger-*-setup.exe
cmake --build "$build" --target installer --parallel "${JOBS:-$(nproc)}"
installer=$(cd "$build" && ls morvane-messenger-*-setup.exe)
mv -f "$build/$installer" .
echo "Built $installer"
