#!/usr/bin/env bash
# Configures and builds into build/ (warnings are errors): everything, or only the targets named.
# AUDESP_JOBS limits the compile jobs (default: one per core), for a machine others share.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${AUDESP_JOBS:-$(nproc)}"
# A compiler cache keyed on paths relative to the build folder, so that every clone or work tree
# of the project on the machine reuses what another compiled.
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAUDESP_WERROR=ON \
    "${launcher[@]}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$root/build" --parallel "$jobs" "${targets[@]}"
