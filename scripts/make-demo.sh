#!/usr/bin/env bash
# Lays out the demo installation in the folder given: the program folder with Durv.ini and
# AUDESP.INI, the suite's databases built with the embedded engine from db/ and filled with the
# demo municipality of db/demo/, other entities' documents to load (entidades/), and the
# collector's schema package, which AUDESP.INI names as the schema folder (XSDOFICIAL). The
# databases are made afresh on every call, and the documents the program recorded as written into
# the output folder (xml/) before are removed with them, as the records that named them are gone (what else is there, a PDF
# the user saved, stays), and the demo's settings of the loader's folder and of the municipality
# are set again; with --keep after the
# folder they are made only when one is missing or older than the sources in db/, so that a
# session's records, loads, locks and re-send marks stay for the next (scripts/run.sh keeps them).
# The package is rebuilt on every call and the ini files are kept once made. With --large after
# the folder, the year database also gets a large municipality's chart (about 6,000 accounts,
# beside the demo's own) and the journal volume of its monthly package (1,000,000 rows in the
# year, or the number given after --large), modelled on the demo's own entries so that every
# document still comes out clean. The generator is built here unless AUDESP_MAKE_LARGE names one
# already built. Each step says on standard error what it does; the whole takes a few seconds
# once the schema tool is built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
demo="$(mkdir -p "$1" && cd "$1" && pwd)"
started=$SECONDS
say() { echo "Demo: $*" >&2; }
keep=""
if [ "${2:-}" = "--keep" ]; then
    keep=1
    set -- "$1" "${@:3}"
fi
year=2016
say "program folder and ini files in $demo"
mkdir -p "$demo/program" "$demo/DURV_8/ARQ$year" "$demo/DURV_8/VELMOR" "$demo/xml" "$demo/coletor"
if [ ! -f "$demo/program/Durv.ini" ]; then
    printf '[DURV]\r\nano=%s\r\nAno=%s\r\nCaminho_Base_Dados=%s/DURV_8/\r\n' "$year" "$year" "$demo" \
        > "$demo/program/Durv.ini"
fi
xsd="$demo/coletor/cfg/Parametros/xsd"
# Vila Esperança is no municipality of the SIAFI list: its name typed (no item chosen, -1) with a code
# of its own that no municipality of the State has.
siafi_codigo="SIAFI_CODIGO=VILA ESPERANCA               9999"
siafi_item="SIAFI_ITEM=-1"
# AUDESP.INI's keys are set by the program's own writer (a link stays a link; the file keeps its
# owner, group and permissions; a hard link is refused, not split), built here unless
# AUDESP_SET_INI names one already built.
set_ini="${AUDESP_SET_INI:-}"
if [ -z "$set_ini" ]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAUDESP_WERROR=ON >/dev/null
    cmake --build "$root/build" --target audesp_set_ini >&2
    set_ini="$root/build/src/app/audesp_set_ini"
fi
ini="$demo/program/AUDESP.INI"
cnpj=46123456000190
if [ ! -e "$ini" ]; then
    "$set_ini" "$ini" "$cnpj" "DIR$year=$demo/xml/" "$siafi_codigo" "$siafi_item"
    "$set_ini" "$ini" PATH "FILEPRODUCAO$year=$demo/coletor/"
fi
# Keys of section PATH an installation made before lacks: the schema package, and the folder the
# loader's file dialog starts in (the other entities' documents of the demo).
"$set_ini" --missing "$ini" PATH "XSDOFICIAL=$xsd" "PASTA_ENTIDADES=$demo/entidades"
say "the collector's schema package of $year (coletor/cfg/Parametros/xsd)"
AUDESP_HOME="$demo/program" "$root/scripts/make-schemas.sh" "$xsd" "$year" >/dev/null

# Documents of other entities for the loader ("Carrega XML Entidades" in the monthly window).
say "other entities' documents to load (entidades/)"
mkdir -p "$demo/entidades"
cp "$root"/db/demo/entidades/*.xml "$demo/entidades/"

# The databases of the demo, made together: one missing or older than db/ remakes all three.
databases=("$demo/DURV_8/ARQ$year/DURV$year.FDB" "$demo/DURV_8/VELMOR/TCE_PCASP.FDB" "$demo/DURV_8/VELMOR/TCE.FDB")
if [ -n "$keep" ]; then
    for database in "${databases[@]}"; do
        if [ ! -f "$database" ] || [ -n "$(find "$root/db" -type f -newer "$database" -print -quit)" ]; then
            keep=""
            break
        fi
    done
fi
if [ -n "$keep" ]; then
    echo "Demo kept in $demo with the records of its last session (scripts/run.sh --fresh-demo makes a fresh one)." >&2
    exit 0
fi

# make_db FILE SCRIPT CHARSET: the schema of db/SCRIPT and the rows of db/demo/SCRIPT, in
# Windows-1252 as the suite's databases keep their text. isql reads the script from a file:
# from standard input it drops bytes that are not UTF-8.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
make_db() {
    rm -f "$1"
    local charset=""
    [ -n "$3" ] && charset="DEFAULT CHARACTER SET $3"
    {
        echo "CREATE DATABASE '$1' $charset;"
        cat "$root/db/$2"
        # The demo rows of this database: db/demo/<script> and its companions <script name>.*.sql.
        for rows in "$root/db/demo/$2" "$root/db/demo/${2%.sql}".*.sql; do
            [ -f "$rows" ] && cat "$rows"
        done
        echo "COMMIT;"
    } | iconv -f UTF-8 -t WINDOWS-1252 > "$work/script.sql"
    isql-fb -q -bail -user SYSDBA -i "$work/script.sql" >/dev/null
}
# The documents of the last session went with the records that named them: the files the program
# recorded as written in the output folder (its list of written documents, ARQAUDESPRECENTE.XML in
# the year's folder), while they still carry its banner (its maker word on their fourth line), and
# what a write of it left part way. What the user saved there (a PDF of a report, a copy of a
# document under another name, files of their own) stays. The list goes with them.
find "$demo/xml" -mindepth 1 -maxdepth 1 -type f -name '*.~audesp-*.tmp' -delete
written="$demo/DURV_8/ARQ$year/ARQAUDESPRECENTE.XML"
if [ -f "$written" ]; then
    output="$(realpath "$demo/xml")"
    iconv -f WINDOWS-1252 -t UTF-8 "$written" | grep -o ' ARQUIVO="[^"]*"' |
        sed -e 's/^ ARQUIVO="//' -e 's/"$//' -e 's/&quot;/"/g; s/&lt;/</g; s/&gt;/>/g; s/&amp;/\&/g' |
        while IFS= read -r document; do
            document="$(realpath -m "$document")"
            [ "$(dirname "$document")" = "$output" ] && [ -f "$document" ] || continue
            if sed -n 4p "$document" | grep -q QUARVELO; then rm -f "$document"; fi
        done
    rm -f "$written"
fi
# The demo's own settings as a fresh demo has them: the loader opens in its entidades/ again,
# wherever the last session left it, and the municipality is the demo's.
"$set_ini" "$ini" PATH "PASTA_ENTIDADES=$demo/entidades"
"$set_ini" "$ini" "$cnpj" "$siafi_codigo" "$siafi_item"
say "the year database DURV$year.FDB from db/durv_ano.sql and the demo's rows"
make_db "$demo/DURV_8/ARQ$year/DURV$year.FDB" durv_ano.sql ""
say "the court's chart and events, TCE_PCASP.FDB"
make_db "$demo/DURV_8/VELMOR/TCE_PCASP.FDB" tce_pcasp.sql WIN1252
say "the court's tables, TCE.FDB"
make_db "$demo/DURV_8/VELMOR/TCE.FDB" tce.sql WIN1252
# The court's chart of accounts as the table definitions ship it; the program fills the year's
# empty chart from it at start.
iconv -f UTF-8 -t WINDOWS-1252 "$root/db/demo/PLANO_AUDESP.XML" > "$demo/DURV_8/VELMOR/PLANO_AUDESP.XML"
echo "Demo made afresh in $demo ($((SECONDS - started)) s)." >&2
if [ "${2:-}" = "--large" ]; then
    generator="${AUDESP_MAKE_LARGE:-}"
    if [ -z "$generator" ]; then
        say "building the large municipality's generator"
        cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAUDESP_WERROR=ON >/dev/null
        cmake --build "$root/build" --target make_large_municipality >&2
        generator="$root/build/bench/make_large_municipality"
    fi
    say "the large municipality's chart and ${3:-1000000} journal rows (several minutes at a million rows)"
    "$generator" "$demo/DURV_8/ARQ$year/DURV$year.FDB" ${3:+"$3"}
fi
