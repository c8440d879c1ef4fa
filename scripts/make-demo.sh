#!/usr/bin/env bash
# Lays out a demo suite folder: the program folder with its ini files and the suite's databases,
# built from db/ with the embedded engine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
demo="$1"
mkdir -p "$demo/program" "$demo/DURV_8/ARQ2016" "$demo/DURV_8/VELMOR"
if [ ! -f "$demo/program/Durv.ini" ]; then
    printf '[DURV]\r\nano=2016\r\nCaminho_Base_Dados=%s/DURV_8/\r\n' "$demo" > "$demo/program/Durv.ini"
fi

# make_db FILE SCRIPT CHARSET EXTRA_SQL
make_db() {
    [ -f "$1" ] && return 0
    local charset=""
    [ -n "$3" ] && charset="DEFAULT CHARACTER SET $3"
    { echo "CREATE DATABASE '$1' $charset;"; cat "$root/db/$2"; echo "$4"; echo "COMMIT;"; } |
        isql-fb -q -bail -user SYSDBA >/dev/null
}
make_db "$demo/DURV_8/ARQ2016/DURV2016.FDB" durv_ano.sql "" "INSERT INTO VERSAO (NROSCRIPT) VALUES (6924);"
make_db "$demo/DURV_8/VELMOR/TCE_PCASP.FDB" tce_pcasp.sql WIN1252 "INSERT INTO VERSAO (NROVERSAO) VALUES (230);"
make_db "$demo/DURV_8/VELMOR/TCE.FDB" tce.sql WIN1252 ""
