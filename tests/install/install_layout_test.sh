#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what lands where:
# exactly the expected files, each of the kind it claims to be, the menu
# entry and the AppStream metadata valid and pointing at each other, and the
# metadata and the changelog naming the project's version.
#
# Usage: install_layout_test.sh <build folder> <prefix> <bin dir> <libexec dir>
#                               <data dir> <man dir> <version> <AppStream id>
#                               <transport module> <module from program> <channel module>
# The directories and the modules are full paths, as GNUInstallDirs'
# CMAKE_INSTALL_FULL_*; the last is the path relative to the program's folder
# where the program looks for its transport module.
# CMAKE names the cmake that installs; the one on PATH otherwise.
set -euo pipefail
build=$1 prefix=$2 bindir=$3 libexecdir=$4 datadir=$5 mandir=$6 version=$7 app_id=$8
module=$9 module_from_program=${10} channel=${11}

for tool in desktop-file-validate appstreamcli readelf gzip; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh --test)"; exit 1; }
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage "${CMAKE:-cmake}" --install "$build" >/dev/null

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

program=$bindir/morvane-messenger
launcher=$libexecdir/morvane-messenger/launcher
desktop_entry=$datadir/applications/morvane-messenger.desktop
metainfo=$datadir/metainfo/$app_id.metainfo.xml
hicolor=$datadir/icons/hicolor
doc=$datadir/doc/morvane-messenger
sizes=(16 32 48 64 128 256)

# Exactly these files: nothing missing, nothing stray.
expected=("$program" "$module" "$channel" "$launcher" "$desktop_entry" "$metainfo" "$hicolor/scalable/apps/morvane-messenger.svg"
    "$mandir/man1/morvane-messenger.1.gz" "$doc/copyright" "$doc/changelog.gz")
for size in "${sizes[@]}"; do
    expected+=("$hicolor/${size}x$size/apps/morvane-messenger.png")
done
if ! diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$stage" && find . ! -type d | sed 's|^\.||' | sort); then
    fail "the installed files are not the expected ones (< expected, > installed)"
fi

# The program: an executable ELF file that looks for libraries only where
# the system keeps them.
[[ -x $stage$program && $(head -c 4 "$stage$program" | od -An -c | tr -d ' ') == '177ELF' ]] ||
    fail "$program is not an executable ELF file"
! readelf -d "$stage$program" | grep -qE 'RPATH|RUNPATH' || fail "$program carries a library search path"

# The transport module: where the program looks for it, a shared object that
# links libcurl (for the package's dependency scan), read-only, without a
# library search path of its own.
[[ $(realpath -m "$bindir/$module_from_program") == "$module" ]] ||
    fail "the program looks for its transport module at $bindir/$module_from_program, not at $module"
readelf -h "$stage$module" 2>/dev/null | grep -q 'DYN (Shared object file)' || fail "$module is not a shared object"
readelf -d "$stage$module" | grep -qE 'NEEDED.*\[libcurl\.so\.4\]' || fail "$module does not link libcurl"
! readelf -d "$stage$module" | grep -qE 'RPATH|RUNPATH' || fail "$module carries a library search path"
[[ $(stat -c %a "$stage$module") == 644 ]] || fail "$module is not mode 644"

# The module the program loads for talking to its other copies: beside the
# transport module, where the program looks for it, a shared object that
# links Qt Network, without a library search path of its own.
readelf -h "$stage$channel" 2>/dev/null | grep -q 'DYN (Shared object file)' || fail "$channel is not a shared object"
readelf -d "$stage$channel" | grep -qE 'NEEDED.*\[libQt6Network\.so\.6\]' || fail "$channel does not link Qt Network"
! readelf -d "$stage$channel" | grep -qE 'RPATH|RUNPATH' || fail "$channel carries a library search path"
[[ $(dirname "$channel") == $(dirname "$module") ]] || fail "$channel is not beside the transport module"
[[ $(stat -c %a "$stage$channel") == 644 ]] || fail "$channel is not mode 644"

# The launcher: an executable shell script that parses.
[[ -x $stage$launcher ]] && sh -n "$stage$launcher" || fail "$launcher is not an executable shell script"

# The icons: each PNG of the size its folder names, and an SVG.
for size in "${sizes[@]}"; do
    png=$stage$hicolor/${size}x$size/apps/morvane-messenger.png
    # Signature, then the IHDR chunk with width and height as big-endian words.
    signature=$(od -An -tx1 -N8 "$png" | tr -d ' ')
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    [[ $signature == 89504e470d0a1a0a && $width == "$size" && $height == "$size" ]] ||
        fail "the ${size}-pixel icon is not a $size x $size PNG (${width:-?} x ${height:-?})"
done
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$stage$hicolor/scalable/apps/morvane-messenger.svg" ||
    fail "the scalable icon is not an SVG document"

# The menu entry: valid, in German and English, starting the launcher.
desktop-file-validate "$stage$desktop_entry" || fail "desktop-file-validate rejects the menu entry"
for line in "Exec=$launcher" "Icon=morvane-messenger" "Categories=Network;Email;"; do
    grep -qxF "$line" "$stage$desktop_entry" || fail "the menu entry has no line '$line'"
done
keys=$(cut -d= -f1 "$stage$desktop_entry")
for key in Name 'Name[de]' Comment 'Comment[de]'; do
    grep -qxF "$key" <<<"$keys" || fail "the menu entry has no $key"
done

# The metadata: valid without the network (failing on warnings and hints
# too, except that the id's domain is a placeholder no registry knows), and
# consistent with the menu entry and the icons beside it.
appstreamcli validate --no-net --strict --override=cid-maybe-not-rdns=pedantic "$stage$metainfo" ||
    fail "appstreamcli rejects the metadata"
appstreamcli validate-tree --no-net --strict --override=cid-maybe-not-rdns=pedantic "$stage$prefix" ||
    fail "appstreamcli rejects the installed tree"
grep -q "<release version=\"$version\"" "$stage$metainfo" || fail "the metadata's release is not $version"
# Every screenshot of the README is listed, each with an English and a German caption.
screenshots=$(grep -c "<screenshot[ >]" "$stage$metainfo")
[[ $screenshots == 9 ]] || fail "the metadata lists $screenshots screenshots, not the README's 9"
for lang in "" ' xml:lang="de"'; do
    grep -q "<summary$lang>" "$stage$metainfo" || fail "the metadata has no summary$lang"
    grep -q "<p$lang>" "$stage$metainfo" || fail "the metadata's description has no paragraph$lang"
    [[ $(grep -c "<caption$lang>" "$stage$metainfo") == "$screenshots" ]] ||
        fail "not every screenshot has a caption$lang"
done

# Manual page and changelog compressed the Debian way; the changelog's
# newest entry is this version.
gzip -t "$stage$mandir/man1/morvane-messenger.1.gz" || fail "the manual page is not a gzip file"
[[ $(gzip -dc "$stage$doc/changelog.gz" | head -n 1) == "morvane-messenger ($version) "* ]] ||
    fail "the changelog's newest entry is not version $version"
[[ -s $stage$doc/copyright ]] || fail "the copyright file is empty"

((failures == 0))
