#!/usr/bin/env bash
# scripts/package.sh takes the server's build settings as -DNAME=VALUE and
# refuses anything else before it installs or builds a thing.
#
# Usage: package_settings_test.sh <source folder>
set -uo pipefail
script=$1/scripts/package.sh
failures=0
for arg in -DCMAKE_INSTALL_PREFIX=/tmp -DSERVER_HOSTPREFIX=welt SERVER_SCHEME=https -DMAIL_HOST --sanitize; do
    output=$(bash "$script" "$arg" 2>&1 </dev/null)
    status=$?
    if [[ $status -ne 2 || "$output" != *"unknown setting '$arg'"* ]]; then
        echo "FAIL: '$arg' was not refused (status $status): $output"
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
