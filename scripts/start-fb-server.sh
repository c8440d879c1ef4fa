#!/usr/bin/env bash
# Starts a private Firebird server for the tests in FOLDER (made afresh): loopback only, a free
# port from 3055 up (or AUDESP_TEST_FB_PORT), its own configuration, security database and lock
# folder, so it neither needs nor touches a system server. SYSDBA's password is
# AUDESP_TEST_FB_PASSWORD. Prints the server's name for a connection string ("localhost/PORT");
# its process id goes to FOLDER/server.pid (scripts/stop-fb-server.sh FOLDER ends it).
set -euo pipefail
dir="$1"
: "${AUDESP_TEST_FB_PASSWORD:?AUDESP_TEST_FB_PASSWORD must name the SYSDBA password}"
server=/usr/sbin/firebird
[ -x "$server" ] || { echo "no Firebird server at $server (package firebird3.0-server)" >&2; exit 1; }
engine="$(dpkg -L firebird3.0-server-core | grep '/plugins/libEngine12.so$' | head -n1)"
lib="$(dirname "$(dirname "$engine")")"

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

"$(dirname "$0")/stop-fb-server.sh" "$dir"
rm -rf "$dir"
mkdir -p "$dir/lock"
for f in plugins intl firebird.msg plugins.conf; do ln -s "$lib/$f" "$dir/$f"; done
touch "$dir/databases.conf"

port="${AUDESP_TEST_FB_PORT:-3055}"
if [ -z "${AUDESP_TEST_FB_PORT:-}" ]; then
    while listening "$port"; do port=$((port + 1)); done
fi
cat > "$dir/firebird.conf" <<CONF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $port
SecurityDatabase = $dir/security3.fdb
CONF

export FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock"
# The password goes through standard input, never the command line.
printf "CREATE DATABASE '%s';\nCREATE USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" \
    "$dir/security3.fdb" "$AUDESP_TEST_FB_PASSWORD" | isql-fb -q -bail -user SYSDBA >/dev/null

setsid "$server" -p "$port" -e "$dir" -el "$dir/lock" >"$dir/server.log" 2>&1 </dev/null &
echo $! > "$dir/server.pid"
for _ in $(seq 1 100); do
    if listening "$port"; then
        echo "localhost/$port"
        exit 0
    fi
    sleep 0.1
done
echo "the Firebird server did not start; see $dir/server.log" >&2
exit 1
