#!/usr/bin/env bash
# Builds the Debian package morvane-messenger_<version>_<arch>.deb into the
# repository's top folder: installs what is missing (as root), builds the
# program in Release mode with every warning an error, packs it with CPack
# and checks the package with lintian, which must report no errors.
#
#   scripts/package.sh [-DNAME=VALUE ...]
#
# builds it for the game server the settings name: SERVER_HOST_PREFIX,
# SERVER_HOST_SUFFIX, MAIL_HOST, SERVER_SCHEME and SERVER_PORT (see the
# top-level CMakeLists.txt). A setting not given takes its default again,
# whatever an earlier run of this script gave.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/server-settings.sh
server_settings package.sh "$@"
scripts/install-deps.sh --package
build=build-package
# Debian's hardening flags (fortified functions, stack protector, full RELRO,
# immediate binding), given on every run so a changed dpkg takes effect.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
    -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF \
    "${reset[@]}" "${given[@]}"
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/morvane-messenger_*.deb
(cd "$build" && cpack -G DEB)
package=$(cd "$build" && ls morvane-messenger_*.deb)
mv -f "$build/$package" .
# lintian ends with a non-zero status on errors; warnings are listed only.
lintian --fail-on error "$package"
echo "Built $package"
