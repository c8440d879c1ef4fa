#!/usr/bin/env bash
# Starts a private Firebird server for the tests in FOLDER (made afresh): loopback only, a free
# port (AUDESP_TEST_FB_PORT, or the first free one up from a random one of 3055 to 4054, so that
# runs started together on a shared machine seldom reach for the same), its own configuration,
# security database and lock folder, so it neither needs nor touches a system server. SYSDBA's
# password is AUDESP_TEST_FB_PASSWORD. Prints the server's name for a connection string
# ("localhost/PORT"); its process id goes to FOLDER/server.pid (scripts/stop-fb-server.sh FOLDER
# ends it).
set -euo pipefail
dir="$1"
: "${AUDESP_TEST_FB_PASSWORD:?AUDESP_TEST_FB_PASSWORD must name the SYSDBA password}"
server=/usr/sbin/firebird
[ -x "$server" ] || { echo "no Firebird server at $server (package firebird3.0-server)" >&2; exit 1; }
engine="$(dpkg -L firebird3.0-server-core | grep '/plugins/libEngine12.so$' | head -n1)"
lib="$(dirname "$(dirname "$engine")")"

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Whether process $1 runs: the server is this script's child, a zombie once it ends.
alive() {
    local state
    state="$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

# Whether process $1 holds the listening socket of port $2. Another test run on the machine may
# take a port between our look and our server's start; our server then runs without listening,
# and a connection to the port would reach the other run's server and its password.
listens_as() {
    local hex inode
    hex="$(printf '%04X' "$2")"
    for inode in $(awk -v p=":$hex" '$4 == "0A" && substr($2, length($2) - 4) == p { print $10 }' \
        /proc/net/tcp /proc/net/tcp6 2>/dev/null); do
        [ -n "$(find "/proc/$1/fd" -lname "socket:\[$inode\]" 2>/dev/null)" ] && return 0
    done
    return 1
}

"$(dirname "$0")/stop-fb-server.sh" "$dir"
rm -rf "$dir"
mkdir -p "$dir/lock"
for f in plugins firebird.msg plugins.conf; do ln -s "$lib/$f" "$dir/$f"; done
# The engine takes character sets only from a module under its own folder: a copy, not a link.
# Without it the server refuses every attachment in the databases' WIN1252, as a user's would not.
mkdir -p "$dir/intl"
cp -L "$lib/intl/"* "$dir/intl/"
touch "$dir/databases.conf"

fixed="${AUDESP_TEST_FB_PORT:-}"
port="${fixed:-$((3055 + RANDOM % 1000))}"
export FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock"
for attempt in $(seq 1 20); do
    if [ -z "$fixed" ]; then
        while listening "$port"; do port=$((port + 1)); done
    fi
    cat > "$dir/firebird.conf" <<CONF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $port
SecurityDatabase = $dir/security3.fdb
CONF
    if [ ! -f "$dir/security3.fdb" ]; then
        # The password goes through standard input, never the command line.
        printf "CREATE DATABASE '%s';\nCREATE USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" \
            "$dir/security3.fdb" "$AUDESP_TEST_FB_PASSWORD" | isql-fb -q -bail -user SYSDBA >/dev/null
    fi

    # The port comes from firebird.conf: a port on the command line makes the server bind every
    # interface, whatever RemoteBindAddress says.
    setsid "$server" -e "$dir" -el "$dir/lock" >"$dir/server.log" 2>&1 </dev/null &
    pid=$!
    echo "$pid" > "$dir/server.pid"
    # It starts as slowly as a busy machine lets it, and retries a while a port another process
    # holds: the attempt ends when it listens, when it has ended, or when another process listens
    # on the port. The two minutes only guard against a server that does none of these.
    for _ in $(seq 1 1200); do
        if listens_as "$pid" "$port"; then
            echo "localhost/$port"
            exit 0
        fi
        alive "$pid" || break
        if listening "$port" && ! listens_as "$pid" "$port"; then break; fi
        sleep 0.1
    done
    "$(dirname "$0")/stop-fb-server.sh" "$dir"
    [ -z "$fixed" ] || break
    port=$((port + 1))
done
echo "the Firebird server did not start on a port of its own; see $dir/server.log" >&2
exit 1
