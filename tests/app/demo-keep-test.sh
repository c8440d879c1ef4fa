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
# A session: a document recorded and written (with the program's banner, in the program's list of the
# documents it wrote), a report saved as a PDF, the user's own copy of the document under another name
# and an XML file of the user's own beside it, and the loader's last folder elsewhere.
query "INSERT INTO DESCRITOR (ENTIDADE_DURV, MES, EXERC, TIPO) VALUES ('1', '03', '2016', 'SESSAO'); COMMIT;" >/dev/null
[ "$(query "SELECT COUNT(*) FROM DESCRITOR WHERE TIPO = 'SESSAO';")" = 1 ] || fail "the session's row was not written"
printf '<?xml version="1.0" encoding="ISO-8859-1"?>\r\n\r\n<!--***-->\r\n<!--*     QUARVELO   *-->\r\n<a/>\r\n' \
    > "$work/xml/SESSAO.XML"
cp "$work/xml/SESSAO.XML" "$work/xml/SESSAO_copia do usuário.XML"
printf '<?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="ARQUIVO" fieldtype="string" WIDTH="255"/><FIELD attrname="DATAHORA" fieldtype="dateTime"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW ARQUIVO="%s/xml/SESSAO.XML" DATAHORA="20160401T10:00:00000"/></ROWDATA></DATAPACKET>\r\n' \
    "$work" > "$work/DURV_8/ARQ2016/ARQAUDESPRECENTE.XML"
printf '%%PDF-1.4 erros\n' > "$work/xml/Erros_Movimentos_Contabeis_Março_2016.pdf"
printf '<?xml version="1.0"?>\n<minhas-notas/>\n' > "$work/xml/notas.xml"
sed -i "s|^PASTA_ENTIDADES=.*|PASTA_ENTIDADES=$work/xml\r|" "$work/program/AUDESP.INI"

"$root/scripts/make-demo.sh" "$work" --keep 2>"$work/said" >/dev/null
grep -q "Demo kept" "$work/said" || fail "the second start did not say it kept the demo: $(cat "$work/said")"
[ "$(query "SELECT COUNT(*) FROM DESCRITOR WHERE TIPO = 'SESSAO';")" = 1 ] || fail "the second start lost the session's row"
[ -f "$work/xml/SESSAO.XML" ] || fail "the second start lost the session's document"
grep -q "^PASTA_ENTIDADES=$work/xml" "$work/program/AUDESP.INI" || fail "the second start lost the loader's folder"

# Sources newer than the demo remake it.
touch -d '2000-01-01' "$year"
"$root/scripts/make-demo.sh" "$work" --keep 2>"$work/said" >/dev/null
grep -q "Demo made afresh" "$work/said" || fail "a demo older than db/ was kept"
[ "$(query "SELECT COUNT(*) FROM DESCRITOR WHERE TIPO = 'SESSAO';")" = 0 ] || fail "the remade demo kept the session's row"
[ ! -e "$work/xml/SESSAO.XML" ] || fail "the remade demo kept the session's document"
[ -f "$work/xml/Erros_Movimentos_Contabeis_Março_2016.pdf" ] || fail "the remade demo deleted the PDF the user saved"
[ -f "$work/xml/notas.xml" ] || fail "the remade demo deleted the user's own XML file"
[ -f "$work/xml/SESSAO_copia do usuário.XML" ] || fail "the remade demo deleted the user's own copy of a document"
[ ! -e "$work/DURV_8/ARQ2016/ARQAUDESPRECENTE.XML" ] || fail "the remade demo kept the list of the documents written"
grep -q "^PASTA_ENTIDADES=$work/entidades.$" "$work/program/AUDESP.INI" ||
    fail "the remade demo's loader does not open in its entidades/: $(grep PASTA_ENTIDADES "$work/program/AUDESP.INI")"
grep -q "^SIAFI_CODIGO=VILA ESPERANCA  *9999.$" "$work/program/AUDESP.INI" ||
    fail "the remade demo's municipality is not its own: $(grep SIAFI_CODIGO "$work/program/AUDESP.INI")"

# A linked AUDESP.INI (a file shared elsewhere) stays a link: the file it names takes the keys the
# making adds, with its own permissions.
mkdir -p "$work/compartilhado"
mv "$work/program/AUDESP.INI" "$work/compartilhado/AUDESP.INI"
chmod 640 "$work/compartilhado/AUDESP.INI"
ln -s ../compartilhado/AUDESP.INI "$work/program/AUDESP.INI"
sed -i "/^PASTA_ENTIDADES=/d" "$work/compartilhado/AUDESP.INI"
touch -d '2000-01-01' "$year"
"$root/scripts/make-demo.sh" "$work" --keep 2>"$work/said" >/dev/null
[ -L "$work/program/AUDESP.INI" ] || fail "the making replaced the linked AUDESP.INI with a file of its own"
grep -q "^PASTA_ENTIDADES=$work/entidades.$" "$work/compartilhado/AUDESP.INI" ||
    fail "the linked AUDESP.INI did not take the loader's folder"
[ "$(stat -c %a "$work/compartilhado/AUDESP.INI")" = 640 ] || fail "the linked AUDESP.INI lost its permissions"

# The making writes AUDESP.INI as the program saves it: a file of two names (a hard link) is not
# split into two files, and the making says why it could not write.
sed -i "/^PASTA_ENTIDADES=/d" "$work/compartilhado/AUDESP.INI"
ln "$work/compartilhado/AUDESP.INI" "$work/AUDESP-outro-nome.INI"
touch -d '2000-01-01' "$year"
if "$root/scripts/make-demo.sh" "$work" --keep 2>"$work/said" >/dev/null; then
    fail "the making wrote a file of two names"
fi
grep -q "vínculos físicos" "$work/said" || fail "the making did not say why it left AUDESP.INI: $(cat "$work/said")"
[ "$(stat -c %i "$work/compartilhado/AUDESP.INI")" = "$(stat -c %i "$work/AUDESP-outro-nome.INI")" ] ||
    fail "the making split the hard link of AUDESP.INI"
# With the other name gone it writes.
rm "$work/AUDESP-outro-nome.INI"
"$root/scripts/make-demo.sh" "$work" --keep 2>"$work/said" >/dev/null || fail "the making failed: $(cat "$work/said")"
grep -q "^PASTA_ENTIDADES=$work/entidades.$" "$work/compartilhado/AUDESP.INI" ||
    fail "AUDESP.INI did not take the loader's folder once its other name was gone"
