#!/usr/bin/env bash
# Installs the Debian packages the build needs (with --test also what the
# tests need, with --fuzz what scripts/fuzz.sh needs, with --package what
# scripts/package.sh needs), but only those that are missing.
set -euo pipefail
# qt6-translations-l10n gives Qt's own texts (buttons, system errors) in German.
packages=(cmake g++ make pkg-config qt6-base-dev qt6-translations-l10n libcurl4-openssl-dev libgl-dev)
# Hunspell and its German dictionary for the spell checking of the message.
packages+=(libhunspell-dev hunspell-de-de)
if [[ "${1:-}" == "--test" ]]; then
    # GoogleTest, and a real web server with PHP for the send path.
    packages+=(googletest libgtest-dev lighttpd php-cgi curl)
    # The same web server over TLS, with certificates made at test time.
    packages+=(lighttpd-mod-openssl openssl)
    # An X server, a session bus and the AT-SPI bus for the mail group dialog
    # benchmark with accessibility on.
    packages+=(xvfb dbus-daemon at-spi2-core)
    # Validators of the installed menu entry and AppStream metadata.
    packages+=(desktop-file-utils appstream)
    # Types into the real program on the X server for the crash test of the
    # draft and the test of the window's keys; a German keyboard layout and
    # xvfb-run's authority file for the latter.
    packages+=(xdotool x11-xkb-utils xauth)
elif [[ "${1:-}" == "--fuzz" ]]; then
    # clang with its libFuzzer runtime.
    packages+=(clang libclang-rt-14-dev)
elif [[ "${1:-}" == "--package" ]]; then
    # CPack's DEB generator computes the dependencies with dpkg-shlibdeps and
    # finds the programs to look at with file; lintian checks the package.
    packages+=(dpkg-dev file lintian)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
