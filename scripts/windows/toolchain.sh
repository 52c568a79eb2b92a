#!/usr/bin/env bash
# Builds the cross toolchain for the Windows program from Debian alone:
# MinGW-w64 (posix threads), Wine and NSIS from Debian's packages, and static
# Qt 6, libcurl (Schannel), Hunspell and GoogleTest for x86_64-w64-mingw32,
# built from Debian's source packages. Installs what is missing (as root).
#
#   scripts/windows/toolchain.sh              build what is not in the cache yet
#   scripts/windows/toolchain.sh --print-dir  the same, then print the toolchain's
#                                             folder alone on standard output
#
# The toolchain's folder holds mingw-toolchain.cmake (the CMAKE_TOOLCHAIN_FILE),
# wine-run.sh (the Wine wrapper, also CMake's emulator), the libraries in qt6/,
# curl/, hunspell/ and gtest/, and the build's logs. It lies in
# ${XDG_CACHE_HOME:-$HOME/.cache}/morvane-messenger/windows-toolchain/<key>,
# the key being a hash of the build steps below, the toolchain file and the
# versions of the sources and compilers: the same recipe is built once. JOBS
# sets the build's parallelism (default: the CPUs this process may run on).
set -euo pipefail
shopt -s inherit_errexit

# Everything goes to stderr; stdout carries only what --print-dir asks for.
exec 3>&1 1>&2

here=$(cd "$(dirname "$0")" && pwd)
triple=x86_64-w64-mingw32
jobs=${JOBS:-$(nproc)}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/morvane-messenger/windows-toolchain
sources=(qt6-base curl hunspell googletest)

# The packages the build takes from Debian, and those its users need.
packages=(
    # The cross compilers with posix threads (std::thread needs them).
    gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    cmake ninja-build make pkg-config
    # apt-get source unpacks and patches with dpkg-source.
    dpkg-dev xz-utils
    # Qt's host tools (moc, rcc, uic) of the same version as the Qt built here.
    qt6-base-dev qt6-base-dev-tools
    # The tests run under Wine, 64-bit only; the installer is made with NSIS.
    wine wine64 nsis
    # The font folder of the offscreen platform plugin under Wine (the tests
    # run offscreen, so no X server is needed).
    fonts-dejavu-core
    # The German dictionary and Qt's German texts the Windows program ships.
    hunspell-de-de qt6-translations-l10n
    # The real web server the Windows tests send to runs on the Linux side.
    lighttpd php-cgi
)

timed() { # NAME COMMAND...: runs the command, then says how long it took
    local name=$1 start=$SECONDS
    shift
    "$@"
    echo "== $name: $((SECONDS - start)) s" | tee -a "$times" >&2
}

logged() { # LOG COMMAND...: runs the command into LOG; shows its end if it fails
    # (set -e does not act inside the command, so its steps are joined by &&)
    local log=$1
    shift
    if ! "$@" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "toolchain.sh: failed: $*; the whole log is $log"
        return 1
    fi
}

have_deb_src() {
    grep -Eqs '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}

add_deb_src() {
    # apt-get source needs deb-src lines: the same archives as the deb lines.
    local deb822=/etc/apt/sources.list.d/debian.sources
    if [[ -f "$deb822" ]]; then
        sed 's/^Types: deb$/Types: deb-src/' "$deb822" >/etc/apt/sources.list.d/debian-src.sources
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/debian-src.list
    fi
}

install_packages() {
    local missing=() p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    local update=
    if ! have_deb_src; then
        add_deb_src
        update=1
    fi
    if ((${#missing[@]})); then
        update=1
    fi
    # deb-src lines without the source lists fetched yet
    if [[ -z "$update" ]] && ! apt-get source --print-uris -qq "${sources[0]}" >/dev/null 2>&1; then
        update=1
    fi
    export DEBIAN_FRONTEND=noninteractive
    if [[ -n "$update" ]]; then
        logged "$cache/apt.log" apt-get update
    fi
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        logged "$cache/apt.log" apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

recipe() {
    # What the toolchain is built from; the cache key is its hash. declare -f
    # prints the build steps without their comments, so a comment changes
    # nothing. The versions are those apt-get source is about to fetch.
    declare -f fetch build_qt build_curl build_hunspell build_hunspell_library build_gtest build_with_cmake
    grep -v '^[[:space:]]*#' "$here/mingw-toolchain.cmake"
    apt-get source --print-uris -qq "${sources[@]}" | awk '{ print $2 }' | grep '\.dsc$'
    dpkg-query -W gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev \
        binutils-mingw-w64-x86-64 qt6-base-dev-tools cmake
}

fetch() { # SOURCE-PACKAGE: fetches and unpacks it, prints its folder
    local into="$work/src/$1"
    rm -rf "$into"
    mkdir -p "$into"
    (cd "$into" && logged "$logs/source-$1.log" apt-get source "$1")
    find "$into" -mindepth 1 -maxdepth 1 -type d
}

build_qt() {
    local src build="$work/build/qt"
    src=$(timed "source qt6-base" fetch qt6-base)
    rm -rf "$build" "$dir/qt6"
    # Only what the program and its tests use: Core, Gui, Widgets, Network,
    # Test, with the windows and offscreen platform plugins. The host tools
    # are Debian's own.
    local options=(
        -DCMAKE_INSTALL_PREFIX="$dir/qt6" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
        -DQT_QMAKE_TARGET_MKSPEC=win32-g++
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
        -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF
        -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF
        # FEATURE_opengl=OFF alone keeps "dynamic OpenGL", with which the
        # windows plugin does not compile.
        -DINPUT_opengl=no -DFEATURE_opengl=OFF
        # libcurl does the TLS; without schannel=OFF Qt still builds its
        # Schannel backend, which does not compile with ssl off.
        -DFEATURE_ssl=OFF -DFEATURE_schannel=OFF -DINPUT_openssl=no
        # Debian's source lacks src/3rdparty/wintab (wintab.h).
        -DFEATURE_tabletevent=OFF
        # Nothing from the host: Qt's own copies of these libraries.
        -DFEATURE_pkg_config=OFF
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_libpng=OFF
        -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
        -DFEATURE_system_doubleconversion=OFF
    )
    timed "qt configure" logged "$logs/qt-configure.log" \
        cmake -G Ninja -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$dir/mingw-toolchain.cmake" "${options[@]}"
    timed "qt build" logged "$logs/qt-build.log" cmake --build "$build" --parallel "$jobs"
    timed "qt install" logged "$logs/qt-install.log" cmake --install "$build"
    # 3 GB, most of it precompiled headers: nothing needs it after the install.
    rm -rf "$build" "$src"
}

build_curl() {
    local src build="$work/build/curl"
    src=$(timed "source curl" fetch curl)
    rm -rf "$build" "$dir/curl"
    # Schannel, Windows' own TLS with Windows' certificate store; nothing
    # else from outside: no OpenSSL, zlib, IDN, SSH, HTTP/2 or LDAP.
    local options=(
        -DCMAKE_INSTALL_PREFIX="$dir/curl" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
        -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF
        -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_WINDOWS_SSPI=ON
        -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none
        -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF
        -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF
        -DCURL_DISABLE_LDAP=ON -DENABLE_THREADED_RESOLVER=ON
    )
    timed "curl build" logged "$logs/curl.log" build_with_cmake "$src" "$build" "${options[@]}"
}

build_hunspell() {
    local src build="$work/build/hunspell"
    src=$(timed "source hunspell" fetch hunspell)
    rm -rf "$build" "$dir/hunspell"
    mkdir -p "$build"
    timed "hunspell build" logged "$logs/hunspell.log" build_hunspell_library "$src" "$build"
    # Users include <hunspell/hunspell.hxx>, and a static library must not be
    # declared __declspec(dllimport).
    # shellcheck disable=SC2016 # ${includedir} is pkg-config's
    sed -i 's|^Cflags: \(.*\)$|Cflags: \1 -I${includedir} -DHUNSPELL_STATIC|' \
        "$dir/hunspell/lib/pkgconfig/hunspell.pc"
}

build_hunspell_library() ( # SOURCE BUILD: the library alone, no tools
    cd "$2" &&
        "$1/configure" --host=$triple --prefix="$dir/hunspell" \
            CC=$triple-gcc-posix CXX=$triple-g++-posix CFLAGS=-O2 CXXFLAGS=-O2 \
            --disable-shared --enable-static --without-ui --without-readline --disable-nls &&
        make -j"$jobs" -C src/hunspell &&
        make -C src/hunspell install &&
        make install-pkgconfDATA
)

build_gtest() {
    local src build="$work/build/gtest"
    src=$(timed "source googletest" fetch googletest)
    rm -rf "$build" "$dir/gtest"
    timed "gtest build" logged "$logs/gtest.log" build_with_cmake "$src" "$build" \
        -DCMAKE_INSTALL_PREFIX="$dir/gtest" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

build_with_cmake() { # SOURCE BUILD OPTION...: configure, build and install
    local src=$1 build=$2
    shift 2
    cmake -G Ninja -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$dir/mingw-toolchain.cmake" "$@" &&
        cmake --build "$build" --parallel "$jobs" &&
        cmake --install "$build"
}

install_helpers() {
    # The wrapper is not part of the key (nothing is built with it), so it is
    # brought up to date on every run.
    install -m 644 "$here/mingw-toolchain.cmake" "$dir/mingw-toolchain.cmake"
    install -m 755 "$here/wine-run.sh" "$dir/wine-run.sh"
}

build_missing() {
    # A part is built once per key; a run cut short goes on with the parts
    # that are not done yet.
    local part
    mkdir -p "$dir/.done"
    for part in qt curl hunspell gtest; do
        if [[ ! -e "$dir/.done/$part" ]]; then
            "build_$part"
            touch "$dir/.done/$part"
        fi
    done
    rm -rf "$work"
    touch "$dir/.complete"
}

main() {
    local print_dir=
    case "${1:-}" in
    --print-dir) print_dir=1 ;;
    "") ;;
    *)
        echo "usage: toolchain.sh [--print-dir]"
        exit 2
        ;;
    esac
    mkdir -p "$cache"
    times=$(mktemp)
    trap 'rm -f "$times"' EXIT
    timed apt install_packages
    local what key
    what=$(recipe)
    key=$(sha256sum <<<"$what" | cut -c1-16)
    dir=$cache/$key
    work=$cache/work/$key
    logs=$dir/logs
    # One build per key at a time; a second run waits for the first.
    exec 4>"$cache/$key.lock"
    flock 4
    mkdir -p "$logs"
    echo "$what" >"$dir/recipe.txt"
    install_helpers
    if [[ ! -e "$dir/.complete" ]]; then
        echo "Building the Windows toolchain in $dir with $jobs jobs"
        timed toolchain build_missing
    fi
    # gtest_discover_tests gives each test program 5 s; making the Wine
    # prefix takes about as long, so it is made here, once.
    timed "wine prefix" "$dir/wine-run.sh" cmd /c exit 3>&- 4>&-
    cat "$times" >>"$logs/times.txt"
    echo "Windows toolchain: $dir"
    if [[ -n "$print_dir" ]]; then
        echo "$dir" >&3
    fi
}

main "$@"
