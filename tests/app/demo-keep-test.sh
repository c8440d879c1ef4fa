#!/usr/bin/env bash
# The demo as scripts/run.sh lays it out between starts: kept with a session's records and
# documents, made afresh (records and documents gone) when asked or when db/ is newer.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
year="$work/DURV_8/ARQ2016/DURV2016.FDB"
query() {
    printf 'SET HEADING OFF;\n%s\n' "$1" | isql-fb -q -user SYSDBA "$year" | tr -d ' \n'
}
fail() { echo "$1"; exit 1; }

"$root/scripts/make-demo.sh" "$work" --keep 2>"$work/said" >/dev/null
grep -q "Demo made afresh" "$work/said" || fail "a missing demo was not made: $(cat "$work/said")"
# Its making says each step as it comes, not minutes of silence.
for step in "schema package" "year database DURV2016.FDB" "TCE_PCASP.FDB" "TCE.FDB"; do
    grep -q "^Demo: .*$step" "$work/said" || fail "the making did not say its step '$step': $(cat "$work/said")"
done
# A session: a document recorded and written.
query "INSERT INTO DESCRITOR (ENTIDADE_DURV, MES, EXERC, TIPO) VALUES ('1', '03', '2016', 'SESSAO'); COMMIT;" >/dev/null
[ "$(query "SELECT COUNT(*) FROM DESCRITOR WHERE TIPO = 'SESSAO';")" = 1 ] || fail "the session's row was not written"
touch "$work/xml/SESSAO.xml"

"$root/scripts/make-demo.sh" "$work" --keep 2>"$work/said" >/dev/null
grep -q "Demo kept" "$work/said" || fail "the second start did not say it kept the demo: $(cat "$work/said")"
[ "$(query "SELECT COUNT(*) FROM DESCRITOR WHERE TIPO = 'SESSAO';")" = 1 ] || fail "the second start lost the session's row"
[ -f "$work/xml/SESSAO.xml" ] || fail "the second start lost the session's document"

# Sources newer than the demo remake it.
touch -d '2000-01-01' "$year"
"$root/scripts/make-demo.sh" "$work" --keep 2>"$work/said" >/dev/null
grep -q "Demo made afresh" "$work/said" || fail "a demo older than db/ was kept"
[ "$(query "SELECT COUNT(*) FROM DESCRITOR WHERE TIPO = 'SESSAO';")" = 0 ] || fail "the remade demo kept the session's row"
[ ! -e "$work/xml/SESSAO.xml" ] || fail "the remade demo kept the session's document"
