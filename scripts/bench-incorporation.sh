#!/usr/bin/env bash
# The loading benchmark: builds it, then times the load of another entity's December trial balance,
# of a registers document (50,000 registers) and of a current-account detail (about 25 MB) against a
# bare parse of the same bytes.
# Extra arguments go to the program: [data folder] [registers].
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAUDESP_WERROR=ON >/dev/null
cmake --build "$root/build" --target bench_incorporation
if [ $# -eq 0 ]; then set -- "$root/build/bench-data"; fi
"$root/build/bench/bench_incorporation" "$@"
