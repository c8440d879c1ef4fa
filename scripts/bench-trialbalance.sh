#!/usr/bin/env bash
# The trial-balance benchmark: builds it, generates the large municipality into build/bench-data on
# first use (a few minutes), then times December's computation against the bare aggregate query.
# Extra arguments go to the program: [data folder] [journal rows].
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAUDESP_WERROR=ON >/dev/null
cmake --build "$root/build" --target bench_trialbalance
if [ $# -eq 0 ]; then set -- "$root/build/bench-data"; fi
"$root/build/bench/bench_trialbalance" "$@"
