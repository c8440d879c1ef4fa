#!/usr/bin/env bash
# Lays out a demo suite folder: the program folder with its ini files.
set -euo pipefail
demo="$1"
mkdir -p "$demo/program" "$demo/DURV_8/ARQ2016" "$demo/DURV_8/VELMOR"
if [ ! -f "$demo/program/Durv.ini" ]; then
    printf '[DURV]\r\nano=2016\r\nCaminho_Base_Dados=%s/DURV_8/\r\n' "$demo" > "$demo/program/Durv.ini"
fi
