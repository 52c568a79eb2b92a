#!/usr/bin/env bash
# Starts the installed menu launcher the way a desktop does, with a fresh
# HOME and no data folder, and checks that the installed program it starts
# runs in the per-user data folder, which the launcher created for its owner
# alone, while neither the folder it was started from nor the rest of HOME
# gets anything.
#
# Usage: launcher_test.sh <build folder> <bin dir> <libexec dir>
# The directories are full paths, as GNUInstallDirs' CMAKE_INSTALL_FULL_*.
# CMAKE names the cmake that installs; the one on PATH otherwise.
set -euo pipefail
build=$1 bindir=$2 libexecdir=$3

work=$(readlink -f "$(mktemp -d)")
pid=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
stage=$work/stage
DESTDIR=$stage "${CMAKE:-cmake}" --install "$build" >/dev/null
program=$(readlink -f "$stage$bindir/morvane-messenger")
launcher=$stage$libexecdir/morvane-messenger/launcher

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Every file and folder below a folder, one a line.
contents() { (cd "$1" && find . -mindepth 1 | sort); }

# One start per XDG_DATA_HOME value ("-" for unset) and the folder expected.
# A relative or empty value is not a valid base directory and means the
# default.
cases=(
    "-|HOME/.local/share/morvane-messenger"
    "|HOME/.local/share/morvane-messenger"
    "relative/data|HOME/.local/share/morvane-messenger"
    "WORK/xdg-data|WORK/xdg-data/morvane-messenger"
)
n=0
for case in "${cases[@]}"; do
    n=$((n + 1))
    home=$work/home$n
    terminal=$work/terminal$n
    mkdir "$home" "$terminal"
    xdg=${case%%|*}
    want=${case#*|}
    want=${want/#HOME/$home}
    want=${want/#WORK/$work}
    environment=(HOME="$home" PATH="$PATH" QT_QPA_PLATFORM=offscreen)
    [[ $xdg == - ]] || environment+=(XDG_DATA_HOME="${xdg/#WORK/$work}")

    # exec all the way down: the launcher execs the program, so this process
    # id becomes the program once the launcher is done.
    (cd "$terminal" && exec env -i "${environment[@]}" "$launcher") &
    pid=$!
    started=
    for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || break
        if [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == "$program" ]]; then
            started=yes
            break
        fi
        sleep 0.1
    done
    if [[ -z $started ]]; then
        fail "case $n ($xdg): the launcher did not start the installed program"
    else
        [[ $(readlink "/proc/$pid/cwd") == "$want" ]] ||
            fail "case $n ($xdg): the program runs in $(readlink "/proc/$pid/cwd"), not in $want"
        # Started from a terminal in the same folder, it is the same copy:
        # the second start ends at once, successfully, and the first runs on.
        # (Waiting for the first copy's lock first, which it takes at start.)
        lock=/dev/shm/morvane-messenger-$(id -u)/morvane-messenger-$(id -u)-$(stat -c %d-%i "$want").lock
        for _ in $(seq 300); do
            [[ -e $lock || -e $want/.morvane-messenger.lock ]] && break
            sleep 0.1
        done
        second=0
        (cd "$want" && exec timeout 20 env -i "${environment[@]}" "$program") 2>/dev/null || second=$?
        [[ $second == 0 ]] || fail "case $n ($xdg): a second start in the data folder ended with $second"
        kill -0 "$pid" 2>/dev/null || fail "case $n ($xdg): the first copy ended when a second one started"
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=

    [[ -d $want && $(stat -c %a "$want") == 700 ]] || fail "case $n ($xdg): $want is not a folder for its owner alone"
    [[ -z $(contents "$terminal") ]] || fail "case $n ($xdg): the starting folder got files"
    expected_home=""
    [[ $want == "$home"/* ]] && expected_home=$(printf '%s\n' ./.local ./.local/share ./.local/share/morvane-messenger)
    [[ $(contents "$home") == "$expected_home" ]] || fail "case $n ($xdg): HOME holds $(contents "$home" | tr '\n' ' ')"
done

# Started again, the launcher enters the existing folder as it is, and what
# the program writes lands there. A stand-in for the program writes the
# profile and reports the folder it runs in.
home=$work/home1
chmod 750 "$home/.local/share/morvane-messenger"
printf '#!/bin/sh\necho 4711 > qev_config.cfg\npwd\n' >"$stage$bindir/morvane-messenger"
ran_in=$(cd "$work/terminal1" && env -i HOME="$home" PATH="$PATH" "$launcher") ||
    fail "the launcher fails with an existing folder"
[[ $ran_in == "$home/.local/share/morvane-messenger" ]] || fail "the program ran in '$ran_in' with an existing folder"
[[ $(cat "$home/.local/share/morvane-messenger/qev_config.cfg" 2>/dev/null) == 4711 ]] ||
    fail "the program's file is not in the data folder"
[[ $(stat -c %a "$home/.local/share/morvane-messenger") == 750 ]] || fail "the launcher changed an existing folder's permissions"
[[ -z $(contents "$work/terminal1") ]] || fail "the starting folder got the program's file"

((failures == 0))
