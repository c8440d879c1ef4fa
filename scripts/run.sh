#!/usr/bin/env bash
# The run command: installs what is missing, builds, lays out a demo suite folder and starts the
# program on it. Without a display the program runs under a virtual one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# Only the program: the demo needs nothing else of the build.
"$root/scripts/build.sh" audesp
demo="${AUDESP_DEMO_DIR:-$root/build/demo}"
"$root/scripts/make-demo.sh" "$demo"
export AUDESP_HOME="$demo/program"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a "$root/build/src/app/audesp" 1 DEMO "$@"
fi
exec "$root/build/src/app/audesp" 1 DEMO "$@"
