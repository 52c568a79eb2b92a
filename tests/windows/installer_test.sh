#!/usr/bin/env bash
# The Windows installer end to end, under Wine: installs it silently into a
# fresh Wine prefix, starts the installed program as its Start menu entry
# does, on an X server of its own with Windows' own platform plugin, sends a
# message through its window to a loopback web server (the real PHP mail
# script) and checks the requests that arrived, that a second start hands
# over to the running copy, that the program keeps its files in the data
# folder, that it exits cleanly, and that the uninstaller leaves the
# player's files.
#
#   tests/windows/installer_test.sh INSTALLER PORT
#
# INSTALLER is built for the loopback server by scripts/windows/package.sh
# -DSERVER_HOST_PREFIX=127.0.0. -DSERVER_HOST_SUFFIX= -DMAIL_HOST=www.morvane.example
# -DSERVER_SCHEME=http -DSERVER_PORT=PORT; the profile's server number 1 then
# names 127.0.0.1:PORT. Needs Xvfb, xdotool, lighttpd and php-cgi.
set -euo pipefail
installer=$(realpath "$1")
port=$2
repo=$(cd "$(dirname "$0")/../.." && pwd)
toolchain=$("$repo/scripts/windows/toolchain.sh" --print-dir)
wine=$toolchain/wine-run.sh
work=$(mktemp -d)
export WINEPREFIX=$work/prefix
xvfb=

fail() {
    echo "installer_test: FAIL: $*" >&2
    exit 1
}

cleanup() {
    /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    bash "$repo/tests/support/web_server_fixture.sh" stop "$work/web" || true
    if [[ -n "$xvfb" ]]; then
        kill "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# An X server of the test's own; Xvfb names its display once it takes
# clients. The Wine session's first program fixes its display, so it is set
# before anything of Wine runs.
exec 5< <(Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 2>/dev/null)
xvfb=$!
read -r -t 30 number <&5 || fail "Xvfb did not start"
export DISPLAY=:$number

bash "$repo/tests/support/web_server_fixture.sh" start "$work/web" 1 "$(command -v php-cgi)" \
    "$(command -v lighttpd || echo /usr/sbin/lighttpd)" "$repo/tests/support/send_mail.php" "$port" >/dev/null

xdo() { xdotool "$@"; }

# The visible windows whose title matches, one id a line. xdotool ends with
# an X error when a window it looks at goes away meanwhile (Wine makes and
# drops windows of its own at a start): it is asked again then. (Finding
# none fails too.)
windows_named() {
    local found i
    for ((i = 0; i < 10; i++)); do
        if found=$(xdo search --onlyvisible --name "$1" 2>/dev/null); then
            printf '%s\n' "$found"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# Waits up to 60 s for a window whose title matches; prints its id.
window_named() {
    local id i
    for ((i = 0; i < 600; i++)); do
        id=$(xdo search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        if [[ -n "$id" ]]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

gone() { # PID: waits up to 30 s for the process to end
    local i
    for ((i = 0; i < 300; i++)); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# --- Installing -----------------------------------------------------------------
"$wine" "$installer" /S || fail "the silent install failed"
account=$(id -un)
user=$WINEPREFIX/drive_c/users/$account
programs=$user/AppData/Local/Programs/Morvane\ Messenger
data=$user/AppData/Roaming/Morvane\ Messenger
menu=$user/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Morvane\ Messenger.lnk
for file in morvane-messenger.exe morvane-messenger-launcher.exe uninstall.exe hunspell/de_DE.aff \
    hunspell/de_DE.dic translations/qtbase_de.qm; do
    [[ -f "$programs/$file" ]] || fail "not installed: $file"
done
[[ -f "$menu" ]] || fail "no Start menu entry"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\MorvaneMessenger'
listed=$("$wine" reg query "$key" | tr -d '\r')
version=$(sed -n 's/^project(MorvaneMessenger VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
for entry in "DisplayName    REG_SZ    Morvane Messenger" "DisplayVersion    REG_SZ    $version" \
    "NoModify    REG_DWORD    0x1" "NoRepair    REG_DWORD    0x1" "QuietUninstallString" "Publisher" \
    "DisplayIcon"; do
    [[ "$listed" == *"$entry"* ]] || fail "the list of programs lacks '$entry': $listed"
done

# --- The first start makes the data folder ----------------------------------------
launcher="C:\\users\\$account\\AppData\\Local\\Programs\\Morvane Messenger\\morvane-messenger-launcher.exe"
start_program() {
    (cd "$work" && exec "$wine" "$launcher") &
    program=$!
    window=$(window_named '^Morvane Messenger') || fail "no main window"
    xdo windowfocus --sync "$window"
}
close_window() { # and wait for the program's exit code
    xdo key --clearmodifiers alt+F4
    gone "$program" || fail "the program did not end after its window was closed"
    local status=0
    wait "$program" || status=$?
    [[ $status -eq 0 ]] || fail "the program ended with $status"
}
start_program
[[ -d "$data" ]] || fail "the launcher made no data folder"
close_window

# --- A send through the window ------------------------------------------------------
printf '4711\r\ngeheim\r\n1\r\nGruss vom Stamm' >"$data/qev_config.cfg"
# Fills the three fields, each reached by its label's Alt key and replaced
# whole, and waits until the draft (saved some two seconds after the last
# key) shows that every key arrived; types them once more when some were
# lost, as keys that come while Wine's window is still taking the focus may
# be.
compose() {
    local expected attempt i
    expected=$(printf '%s\r\n%s\r\n%s' "$1" "$2" "$3")
    for ((attempt = 0; attempt < 3; attempt++)); do
        xdo windowfocus --sync "$window"
        xdo key alt+p ctrl+a
        xdo type --delay 30 "$1"
        xdo key alt+b ctrl+a
        xdo type --delay 30 "$2"
        xdo key alt+t ctrl+a
        xdo type --delay 30 "$3"
        for ((i = 0; i < 100; i++)); do
            [[ -f "$data/draft.txt" && "$(cat "$data/draft.txt")" == "$expected" ]] && return 0
            sleep 0.1
        done
    done
    fail "the typed message did not reach the window; the draft holds: $(od -c "$data/draft.txt" 2>&1)"
}
shown_windows() { xdo search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|'; }
start_program
compose 'Anna;Bert' 'Treffen' 'Angriff morgen frueh'
xdo key ctrl+Return
box=$(window_named '^Servermeldung$') || fail "no box after the send; the windows shown: $(shown_windows)"
xdo windowfocus --sync "$box"
xdo key Return

# A second start from the Start menu opens no window of its own: it hands
# over to the running copy (the lock and the named pipe) and ends with 0.
second=0
timeout 30 "$wine" "$launcher" || second=$?
[[ $second -eq 0 ]] || fail "the second start ended with $second"
windows=$(windows_named '^Morvane Messenger' | wc -l)
[[ $windows -eq 1 ]] || fail "$windows main windows after the second start"
kill -0 "$program" 2>/dev/null || fail "the running copy ended at the second start"
xdo windowfocus --sync "$window"
close_window

requests=$(cat "$work/web/slot-0/requests.log")
count=$(grep -c . <<<"$requests" || true)
[[ $count -eq 2 ]] || fail "expected 2 requests, the server got $count: $requests"
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
# Each with the profile's user, the recipient, the subject, and the text
# with the profile's signature below it.
for name in Anna Bert; do
    grep -q " $(hex 4711) [0-9a-f]* $(hex "$name") $(hex Treffen) $(hex 'Angriff morgen frueh')[0-9a-f]*$(hex 'Gruss vom Stamm')\$" <<<"$requests" ||
        fail "no request for $name: $requests"
done

# --- The program's files --------------------------------------------------------
[[ -f "$data/sent_messages.log" ]] || fail "no log of sent messages in the data folder"
strays=$(find "$WINEPREFIX/drive_c" "$work" -maxdepth 6 \( -name sent_messages.log -o -name draft.txt \
    -o -name settings.ini \) -not -path "$data/*" 2>/dev/null || true)
[[ -z "$strays" ]] || fail "files outside the data folder: $strays"
locks=$(find "$user/AppData/Local/Morvane Messenger" -type f 2>/dev/null || true)
[[ -z "$locks" ]] || fail "a lock was left behind: $locks"

# --- Uninstalling ----------------------------------------------------------------
"$wine" "$programs/uninstall.exe" /CurrentUser /S || fail "the silent uninstall failed"
# The uninstaller goes on from a copy of itself in the temporary folder.
for ((i = 0; i < 300; i++)); do
    [[ -e "$programs" ]] || break
    sleep 0.1
done
[[ ! -e "$programs" ]] || fail "the uninstaller left $(ls "$programs")"
[[ ! -e "$menu" ]] || fail "the Start menu entry is still there"
[[ -f "$data/qev_config.cfg" && -f "$data/sent_messages.log" ]] || fail "the uninstaller took the player's files"
echo "installer_test: passed (install, send to 127.0.0.1:$port, files, exit, uninstall)"
