/*
 * Builds the SQL fragments the journal queries are put together from, and runs a finished select
 * with sum(). A query takes from() and then conditions such as ofTheYear(), opening() or cash(),
 * joined by the caller's own AND. The fragments carry their own surrounding spaces and rely on the
 * aliases C, P and TABEMPRESA that from() sets.
 */
#include "annual/JournalSums.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/db/JournalTypes.h"

namespace audesp::annual::journal {

Decimal sum(FbAttachment& db, const Sql& select) {
    FbTransaction tr = db.beginRead();
    FbStatement st(tr, select);
    FbResultSet rs = st.open();
    Decimal out;
    if (rs.next())
        out = rs.asDecimal(0);
    rs.close();
    tr.commit();
    return out.rounded(2).withScale(2);
}

// Both joins are inner: an entry whose entity, or with `chart` whose account, is not registered is
// absent from the sum.
Sql from(bool chart) {
    Sql out(" FROM CONDIA_TCE C JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = C.UG ");
    if (chart)
        out += Sql(" JOIN CONPLA_TCE P ON P.BALCO = C.BALCO ");
    return out;
}

// Reads P, so it needs from(true). The chart's indicator counts only where the entry has none of
// its own.
Sql indicator(const char* value) {
    return Sql(" COALESCE(C.ISF, P.IDENTIFICADOR_SUP_FINAN) = ? ", QString::fromLatin1(value));
}

Sql debitsLessCredits() {
    return Sql(" SUM(COALESCE(C.DEBIT, 0) - COALESCE(C.CREDI, 0)) ");
}

Sql creditsLessDebits() {
    return Sql(" SUM(COALESCE(C.CREDI, 0) - COALESCE(C.DEBIT, 0)) ");
}

// Cut to seven digits so that longer accounts under the upper bound count: 114111499 as a whole
// sorts after 1141114, but its first seven digits equal it.
Sql sevenDigits(const char* from, const char* to) {
    return Sql(" SUBSTRING(C.BALCO FROM 1 FOR 7) BETWEEN ? AND ? ", QString::fromLatin1(from),
               QString::fromLatin1(to));
}

Sql ofTheYear(const Year& y) {
    return Sql(" C.DATAE BETWEEN ? AND ? AND", y.first, y.last) + knownType() + Sql(" AND NOT") +
           signedAmount();
}

// Without COALESCE a NULL debit could make the test unknown, and its NOT in ofTheYear() would then
// drop the entry.
Sql signedAmount() {
    return Sql(" (COALESCE(C.DEBIT, 0) < 0 OR COALESCE(C.CREDI, 0) < 0) ");
}

Sql knownType() {
    return Sql(" ") + audesp::journal::entryTypeKnown(Sql("C.IE")) + Sql(" ");
}

Sql opening() {
    return Sql(" C.IE = 1 ");
}

Sql movement() {
    return Sql(" C.IE > 1 ");
}

Sql cash(const Sql& fourthPrefix) {
    return Sql(" (C.BALCO LIKE '1111101%' OR C.BALCO LIKE '1111102%' OR C.BALCO LIKE '1111104%' OR C.BALCO "
               "LIKE '1111106%' OR") +
           fourthPrefix + Sql(" OR") + sevenDigits("1141109", "1141114") + Sql(") ");
}

Sql anyCash() {
    // The closing cash's 1111200 is within the opening cash's 11112.
    return cash(Sql(" C.BALCO LIKE '11112%'"));
}

Sql cashOfTheOpeningOnly() {
    return Sql(" (C.BALCO LIKE '11112%' AND C.BALCO NOT LIKE '1111200%') ");
}

Sql deposits() {
    return Sql(" C.BALCO LIKE '21881%' ");
}

Sql inscriptions() {
    return Sql(" (C.BALCO LIKE '5317%' OR C.BALCO LIKE '5327%') ");
}

Sql payments() {
    return Sql(" (SUBSTRING(C.BALCO FROM 1 FOR 7) IN ('8912102', '8912203') AND C.IE < 33) ");
}

Sql expenseGroup() {
    return Sql(" SUBSTRING(C.CDCATEC FROM 3 FOR 1) ");
}

// Whole accounts here, prefixes in inscriptions() and payments(): 891210201 can be a payment there
// but is not found here.
Sql foundByTheAnnex() {
    return Sql(" (C.BALCO IN ('531700000', '532700000', '891210200', '891220300') AND") + expenseGroup() +
           Sql("IN ('1', '2', '3', '4', '5', '6')) ");
}

} // namespace audesp::annual::journal
