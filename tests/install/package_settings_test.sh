#!/usr/bin/env bash
# scripts/package.sh and scripts/windows/package.sh take the server's build
# settings as -DNAME=VALUE and refuse anything else before they install or
# build a thing.
#
# Usage: package_settings_test.sh <source folder>
set -uo pipefail
failures=0
for script in "$1/scripts/package.sh" "$1/scripts/windows/package.sh"; do
    for arg in -DCMAKE_INSTALL_PREFIX=/tmp -DSERVER_HOSTPREFIX=welt SERVER_SCHEME=https -DMAIL_HOST --sanitize; do
        output=$(bash "$script" "$arg" 2>&1 </dev/null)
        status=$?
        if [[ $status -ne 2 || "$output" != *"unknown setting '$arg'"* ]]; then
            echo "FAIL: $script: '$arg' was not refused (status $status): $output"
            failures=$((failures + 1))
        fi
    done
done
exit $((failures > 0))
