#!/usr/bin/env bash
# Lays out a demo suite folder: the program folder with its ini files and, when missing, the
# year database built from db/durv_ano.sql with the demo rows of db/demo/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
demo="$1"
mkdir -p "$demo/program" "$demo/DURV_8/ARQ2016" "$demo/DURV_8/VELMOR"
if [ ! -f "$demo/program/Durv.ini" ]; then
    printf '[DURV]\r\nano=2016\r\nCaminho_Base_Dados=%s/DURV_8/\r\n' "$demo" > "$demo/program/Durv.ini"
fi
year_db="$demo/DURV_8/ARQ2016/DURV2016.FDB"
if [ ! -f "$year_db" ] && command -v isql-fb >/dev/null; then
    {
        echo "CREATE DATABASE '$year_db';"
        echo "INPUT '$root/db/durv_ano.sql';"
        echo "COMMIT;"
        for rows in "$root"/db/demo/durv_ano_*.sql; do
            [ -f "$rows" ] && echo "INPUT '$rows';"
        done
        echo "COMMIT;"
    } > "$demo/make-year-db.sql"
    if ! isql-fb -q -b -i "$demo/make-year-db.sql"; then
        rm -f "$year_db"
        echo "make-demo: could not build $year_db" >&2
        exit 1
    fi
    rm -f "$demo/make-year-db.sql"
fi
