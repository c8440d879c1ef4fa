#!/usr/bin/env bash
# The viewer benchmark: builds it, generates a ~100 MB trial balance and its structural schemas into
# build/bench-data on first use, then times the program's validation against
# xmllint --stream --schema on the same file and schema, and reports the open pass's time and
# peak memory, the data report's walk and "Visualizar dados" clicked in the viewer window, offscreen.
# Extra arguments go to the program: [data folder].
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAUDESP_WERROR=ON >/dev/null
cmake --build "$root/build" --target bench_viewer
if [ $# -eq 0 ]; then set -- "$root/build/bench-data"; fi
"$root/build/bench/bench_viewer" "$@"
