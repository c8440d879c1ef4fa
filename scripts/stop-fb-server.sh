#!/usr/bin/env bash
# Ends the test server that scripts/start-fb-server.sh started in FOLDER, if it still runs.
set -euo pipefail
pidfile="$1/server.pid"
[ -f "$pidfile" ] || exit 0
pid="$(cat "$pidfile")"
if kill -0 "$pid" 2>/dev/null && grep -q firebird "/proc/$pid/cmdline" 2>/dev/null; then
    kill "$pid"
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
fi
rm -f "$pidfile"
