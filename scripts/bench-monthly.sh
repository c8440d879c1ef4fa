#!/usr/bin/env bash
# The monthly-package benchmark: builds it, generates the large municipality into build/bench-data
# on first use (the demo's year, the journal volume and the run of January to November: several
# minutes), then times December of the city hall and the joint final closing against their floor.
# Extra arguments go to the program: [data folder] [journal rows] [rounds]. With --scale, runs it
# at 300,000, 1,000,000 and 2,000,000 journal rows and prints the three totals.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAUDESP_WERROR=ON >/dev/null
cmake --build "$root/build" --target bench_monthly_package
bench="$root/build/bench/bench_monthly_package"
if [ "${1:-}" = "--scale" ]; then
    for rows in 300000 1000000 2000000; do
        echo "== $rows journal rows"
        "$bench" "$root/build/bench-data" "$rows" 3 | grep -E '^(journal rows|December isolated|Period 14 joint)'
    done
    exit 0
fi
if [ $# -eq 0 ]; then set -- "$root/build/bench-data"; fi
"$bench" "$@"
