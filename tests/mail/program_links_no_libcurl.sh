#!/usr/bin/env bash
# The program neither links libcurl nor defines any of its functions; the
# transport module links it (so the package's dependency scan finds it) and
# exports nothing but its entry.
#
# Usage: program_links_no_libcurl.sh <program> <transport module>
set -euo pipefail
program=$1 module=$2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for tool in nm readelf; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

symbols=$( (nm "$program" 2>/dev/null || true; nm -D "$program") | awk '{print $NF}')
if grep -E "^curl_" <<<"$symbols"; then
    fail "the program defines or calls libcurl functions (above)"
fi
if readelf -d "$program" | grep -E 'NEEDED.*libcurl'; then
    fail "the program links libcurl"
fi
readelf -d "$module" | grep -qE 'NEEDED.*\[libcurl\.so\.4\]' || fail "the transport module does not link libcurl.so.4"
exported=$(nm -D --defined-only "$module" | awk '$2 == "T" {print $3}')
[[ $exported == morvane_transport_1 ]] || fail "the transport module exports other functions than its entry: $exported"

((failures == 0))
