#!/usr/bin/env bash
# The monthly-package benchmark: builds it, generates the large municipality into build/bench-data
# on first use (the demo's year, the journal volume and the run of January to November: several
# minutes), then times December of the city hall and the joint final closing against their floor.
# Extra arguments go to the program: [data folder] [journal rows] [rounds]. With --scale, runs it
# at 300,000, 1,000,000 and 2,000,000 journal rows and prints the documents' lines and the totals.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" bench_monthly_package
bench="$root/build/bench/bench_monthly_package"
if [ "${1:-}" = "--scale" ]; then
    for rows in 300000 1000000 2000000; do
        echo "== $rows journal rows"
        # A size's first run makes its year database; the measured run starts from the copy, so
        # its peak memory is the package's own.
        if [ ! -f "$root/build/bench-data/package-$rows.fdb" ]; then
            "$bench" "$root/build/bench-data" "$rows" 1 | grep -E '^generated'
        fi
        "$bench" "$root/build/bench-data" "$rows" 3 |
            grep -E '^(journal rows|December,|Period 14,|December isolated|Period 14 joint| round| floor warmed|  [a-z])'
    done
    exit 0
fi
if [ $# -eq 0 ]; then set -- "$root/build/bench-data"; fi
"$bench" "$@"
