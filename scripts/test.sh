#!/usr/bin/env bash
# The test command: installs what is missing, checks the format, builds, starts a private Firebird server on
# loopback for the server-mode tests and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh"

fbdir="$root/build/fbserver"
if [ -z "${AUDESP_TEST_FB_PASSWORD:-}" ]; then
    AUDESP_TEST_FB_PASSWORD="$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
fi
export AUDESP_TEST_FB_PASSWORD
trap '"$root/scripts/stop-fb-server.sh" "$fbdir"' EXIT
AUDESP_TEST_FB_SERVER="$("$root/scripts/start-fb-server.sh" "$fbdir")"
export AUDESP_TEST_FB_SERVER

cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
