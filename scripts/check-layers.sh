#!/usr/bin/env bash
# Fails when a source folder includes a header of a folder it may not stand on. The build already
# refuses most of these (each library sees only the include roots it links); this also catches
# relative paths and folders that share a library.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root/src"

core="core/text core/xml core/settings core/db core/data core/app"
logic="$core core/lookup core/report bindings generation"
declare -A allowed=(
    [core/text]="core/text"
    [core/xml]="core/text core/xml"
    [core/settings]="core/text core/settings"
    [core/db]="core/text core/settings core/db"
    [core/data]="core/text core/xml core/settings core/db core/data"
    [core/app]="$core"
    [core/report]="core/text core/report"
    [core/lookup]="$core core/lookup"
    [core/ui]="$core core/lookup core/report core/ui"
    [bindings]="$core bindings"
    [trialbalance]="$core trialbalance"
    [generation]="$core core/lookup core/report bindings generation"
    [generation/ui]="$logic core/ui generation/ui"
    [monthly]="$logic trialbalance monthly"
    [monthly/ui]="$logic core/ui generation/ui trialbalance monthly monthly/ui"
    [currentaccounts]="$logic trialbalance currentaccounts"
    [planning]="$logic planning"
    [planning/ui]="$logic core/ui generation/ui planning planning/ui"
    [incorporation]="$logic trialbalance incorporation"
    [incorporation/ui]="$logic core/ui generation/ui incorporation incorporation/ui"
    [annual]="$logic monthly annual"
    [annual/ui]="$logic core/ui generation/ui monthly annual annual/ui"
    [xmlviewer]="$logic xmlviewer"
    [xmlviewer/ui]="$logic core/ui xmlviewer xmlviewer/ui"
)

status=0
while IFS= read -r file; do
    folder="$(dirname "$file")"
    # A subfolder other than ui/ belongs to its parent's library (bindings/planning).
    while [ -z "${allowed[$folder]+x}" ] && [ "$folder" != "." ] && [ "$folder" != "app" ]; do
        folder="$(dirname "$folder")"
    done
    [ "$folder" = "app" ] && continue
    if [ "$folder" = "." ]; then
        echo "$file: folder without layering rules"
        status=1
        continue
    fi
    while IFS= read -r included; do
        case "$included" in
        */*) ;;
        *) continue ;; # same folder
        esac
        if [[ "$included" == ../* || "$included" == ./* ]]; then
            echo "$file: relative include \"$included\""
            status=1
            continue
        fi
        target="$(dirname "$included")"
        ok=0
        for a in ${allowed[$folder]}; do
            # bindings/planning/X.h is bindings' own; monthly/ui/X.h is not monthly's.
            if [ "$target" = "$a" ] || { [[ "$target" == "$a"/* ]] && [[ "$target" != */ui ]]; }; then
                ok=1
                break
            fi
        done
        if [ $ok -eq 0 ]; then
            echo "$file: $folder may not include \"$included\""
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
exit $status
