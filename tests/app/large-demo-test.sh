#!/usr/bin/env bash
# The large demo builds, at a small size: the demo keeps its own chart accounts beside the
# generated ones, and the generated journal follows the demo's. Usage: large-demo-test.sh GENERATOR
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
AUDESP_MAKE_LARGE="$1" "$root/scripts/make-demo.sh" "$work" --large 2000 >/dev/null
query() {
    printf 'SET HEADING OFF;\n%s\n' "$1" | isql-fb -q -user SYSDBA "$work/DURV_8/ARQ2016/DURV2016.FDB" | tr -d ' \n'
}
title="$(query "SELECT TITCO FROM CONPLA_TCE WHERE BALCO = '100000000';")"
generated="$(query "SELECT COUNT(*) FROM CONPLA_TCE WHERE TITCO STARTING WITH 'CONTA ';")"
journal="$(query "SELECT COUNT(*) FROM CONDIA_TCE;")"
[ "$title" = "ATIVO" ] || { echo "the demo's account 100000000 is now \"$title\""; exit 1; }
[ "$generated" -gt 5000 ] || { echo "only $generated generated accounts"; exit 1; }
# 2,000 generated rows and the demo's own.
[ "$journal" -gt 2000 ] || { echo "only $journal journal rows"; exit 1; }
