#!/usr/bin/env bash
# Runs one Windows program under Wine the way the tests need it, and is the
# CMAKE_CROSSCOMPILING_EMULATOR of the toolchain file:
#
#   wine-run.sh PROGRAM.exe [ARGUMENT...]
#
# It uses its own Wine prefix (WINEPREFIX if the caller set one, else one in
# the user's cache folder; never ~/.wine), makes it on first use, and returns
# the program's exit code. Its output ends when the program ends.
set -euo pipefail

export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/morvane-messenger/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# wine64 alone, with no hint that wine32 is missing.
export WINELOADER=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
# No Linux menu entries for what an installer puts into the Start menu.
export WINEDLLOVERRIDES="winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

# Wine drops every QT_* variable from a Windows program's environment and
# passes WINEQT_X on as QT_X: so QT_QPA_PLATFORM=offscreen from CTest reaches
# the program only this way.
for name in $(compgen -e); do
    if [[ "$name" == QT_* ]]; then
        export "WINE$name=${!name}"
    fi
done
# A program started from a shell has no console window, so Qt's messages
# (qWarning, qFatal) would go to OutputDebugString, where nobody sees them.
export WINEQT_FORCE_STDERR_LOGGING=1
# The offscreen platform plugin reads its fonts from one folder.
export WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu'

# Wine's helper processes inherit the stderr (some also the stdout) of the
# program that made them start, and hold it open after that program has
# ended: a caller that reads the output to its end (CTest, CMake's gtest
# discovery, $(...)) would wait for them. The services of a server session
# hold it until the server exits; the desktop process, which the first
# program with a window (any Qt event loop) starts, until a second after the
# last program on the desktop has ended, so under a parallel CTest perhaps
# never. So this wrapper starts both itself, with no files of the caller's,
# and keeps the server for 30 s after the last program, so that a run of
# tests is one session. Every program of a session shares the X display (or
# none) of the session's first one.
quiet() ( # the Wine processes started here must hold none of the caller's files
    for fd in /proc/self/fd/*; do
        fd=${fd##*/}
        if ((fd > 2)); then
            eval "exec $fd>&-"
        fi
    done
    exec "$@" </dev/null >/dev/null 2>&1
)

prepare() {
    mkdir -p "$WINEPREFIX"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    # The server exits with 2 when one is running for this prefix already.
    local status=0
    quiet "$wineserver" -p30 || status=$?
    if ((status != 0 && status != 2)); then
        echo "wine-run.sh: wineserver failed ($status)" >&2
        exit 1
    fi
    if [[ ! -f "$WINEPREFIX/.made" ]]; then
        # No Mono or Gecko installers; no crash dialog that waits for a click
        # (a crash prints its backtrace and exits instead).
        WINEDLLOVERRIDES="mscoree,mshtml=;$WINEDLLOVERRIDES" quiet "$WINELOADER" wineboot --init
        quiet "$WINELOADER" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
        touch "$WINEPREFIX/.made"
    fi
    # A program with a window, so that the real one finds the services and
    # the desktop running; it joins the desktop before it closes.
    quiet "$WINELOADER" rundll32.exe user32.dll,GetDesktopWindow
    exec 9>&-
}

prepare
exec "$WINELOADER" "$@"
