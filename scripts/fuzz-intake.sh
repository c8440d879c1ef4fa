#!/usr/bin/env bash
# Fuzzes the intake of other entities' XML files (preparation in memory, safe parse, validation for
# each file type) with libFuzzer under the address and undefined-behaviour sanitizers, seeded from
# fuzz/seeds and the test fixtures. Argument: the seconds to run (default 60). Builds into
# build-fuzz/; a crash leaves its input there and fails the command.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
"$root/scripts/install-deps.sh"

missing=()
for p in clang libclang-rt-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build="$root/build-fuzz"
sanitizers="-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DAUDESP_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fno-omit-frame-pointer $sanitizers -fsanitize=fuzzer-no-link" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
cmake --build "$build" --target fuzz_intake

seeds="$build/fuzz-seeds"
corpus="$build/fuzz-corpus"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus"
cp "$root"/fuzz/seeds/*.xml "$seeds/"
find "$root/tests" -name '*.xml' -exec cp {} "$seeds/" \;

cd "$build"
"$build/fuzz/fuzz_intake" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    "$corpus" "$seeds"
