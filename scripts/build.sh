#!/usr/bin/env bash
# Configures and builds into build/ (warnings are errors): everything, or only the targets named.
# AUDESP_JOBS limits the compile jobs (default: one per core), for a machine others share.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${AUDESP_JOBS:-$(nproc)}"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAUDESP_WERROR=ON >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$root/build" --parallel "$jobs" "${targets[@]}"
