#!/usr/bin/env bash
# Lays out the schema package of an exercise year in the folder given, as the program's validators
# look for the court's package (XSDOFICIAL): one folder per area, each schema named as the program
# names it for the year. The year defaults to this year's. Builds what is missing first (unless
# AUDESP_MAKE_SCHEMAS names the tool); the namespaces take the court host of AUDESP.INI in
# AUDESP_HOME, when it names one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 <folder> [year]" >&2
    exit 2
fi
year="${2:-$(date +%Y)}"
# A tool already built (AUDESP_MAKE_SCHEMAS) spares the build, which tests running side by side
# must not start together in one build folder.
tool="${AUDESP_MAKE_SCHEMAS:-}"
if [ -z "$tool" ]; then
    # The build shows its progress (standard error): from nothing it takes minutes.
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAUDESP_WERROR=ON >/dev/null
    cmake --build "$root/build" --target audesp_make_schemas >&2
    tool="$root/build/src/app/audesp_make_schemas"
fi
"$tool" "$1" "$year"
