#!/usr/bin/env bash
# The run command: installs what is missing, builds, lays out a demo suite folder and starts the
# program on it. Without a display the program runs under a virtual one. The demo is kept between
# starts (made only when missing or older than db/); --fresh-demo, first of the arguments, makes it
# afresh. The other arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
keep=--keep
if [ "${1:-}" = "--fresh-demo" ]; then
    keep=""
    shift
fi
"$root/scripts/install-deps.sh"
# Only the program and the schema tool the demo runs. The first build compiles everything they
# need (minutes, see README.md); later ones only what changed.
echo "Building the program (the build shows its progress)..." >&2
"$root/scripts/build.sh" audesp audesp_make_schemas audesp_set_ini
demo="${AUDESP_DEMO_DIR:-$root/build/demo}"
# Starts share the demo as workstations share a municipality's databases: the embedded engine runs
# in the mode in which several processes open one database file together (a second start of this
# command is a second workstation), with its own configuration and lock folder beside the demo.
engine="$(dpkg -L firebird3.0-server-core | grep '/plugins/libEngine12.so$' | head -n1)"
lib="$(dirname "$(dirname "$engine")")"
shared="$demo/engine"
mkdir -p "$shared/lock"
for f in plugins firebird.msg plugins.conf; do ln -sfn "$lib/$f" "$shared/$f"; done
# The engine takes character sets only from a module under its own folder: a copy, not a link.
rm -rf "$shared/intl"
mkdir -p "$shared/intl"
cp -L "$lib/intl/"* "$shared/intl/"
touch "$shared/databases.conf"
# A workstation that ends without letting go (killed, its machine off) keeps its locks in the
# shared lock table until another process's engine finds it gone, which it looks for only after a
# wait of DeadlockTimeout seconds (10 by default): a second, not ten, before its month is free.
printf 'ServerMode = SuperClassic\nDeadlockTimeout = 1\n' > "$shared/firebird.conf"
export FIREBIRD="$shared" FIREBIRD_LOCK="$shared/lock"
AUDESP_MAKE_SCHEMAS="$root/build/src/app/audesp_make_schemas" AUDESP_SET_INI="$root/build/src/app/audesp_set_ini" \
    "$root/scripts/make-demo.sh" "$demo" $keep
echo "Starting the program..." >&2
export AUDESP_HOME="$demo/program"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a "$root/build/src/app/audesp" 1 DEMO "$@"
fi
exec "$root/build/src/app/audesp" 1 DEMO "$@"
