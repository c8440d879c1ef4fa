#!/usr/bin/env bash
# Ends the test server that scripts/start-fb-server.sh started in FOLDER, if it still runs, and
# returns once it has ended: a server started next on its port finds the port free, however long a
# busy machine takes to shut one down.
set -euo pipefail
pidfile="$1/server.pid"
[ -f "$pidfile" ] || exit 0
pid="$(cat "$pidfile")"
# Ours while it runs; an ended process left unreaped has an empty command line.
running() { grep -q firebird "/proc/$pid/cmdline" 2>/dev/null; }
if running; then
    kill "$pid" 2>/dev/null || true
    # One that has not shut down in a minute is killed, which it cannot outlast.
    for _ in $(seq 1 600); do running || break; sleep 0.1; done
    if running; then kill -KILL "$pid" 2>/dev/null || true; fi
    while running; do sleep 0.1; done
fi
rm -f "$pidfile"
