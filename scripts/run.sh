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
"$root/scripts/build.sh" audesp audesp_make_schemas
demo="${AUDESP_DEMO_DIR:-$root/build/demo}"
AUDESP_MAKE_SCHEMAS="$root/build/src/app/audesp_make_schemas" "$root/scripts/make-demo.sh" "$demo" $keep
echo "Starting the program..." >&2
export AUDESP_HOME="$demo/program"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a "$root/build/src/app/audesp" 1 DEMO "$@"
fi
exec "$root/build/src/app/audesp" 1 DEMO "$@"
