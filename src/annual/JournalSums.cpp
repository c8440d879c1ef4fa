#include "annual/JournalSums.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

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

Sql from(bool chart) {
    Sql out(" FROM CONDIA_TCE C JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = C.UG ");
    if (chart)
        out += Sql(" JOIN CONPLA_TCE P ON P.BALCO = C.BALCO ");
    return out;
}

Sql indicator(const char* value) {
    return Sql(" COALESCE(C.ISF, P.IDENTIFICADOR_SUP_FINAN) = ? ", QString::fromLatin1(value));
}

Sql debitsLessCredits() {
    return Sql(" SUM(COALESCE(C.DEBIT, 0) - COALESCE(C.CREDI, 0)) ");
}

Sql creditsLessDebits() {
    return Sql(" SUM(COALESCE(C.CREDI, 0) - COALESCE(C.DEBIT, 0)) ");
}

Sql sevenDigits(const char* from, const char* to) {
    return Sql(" SUBSTRING(C.BALCO FROM 1 FOR 7) BETWEEN ? AND ? ", QString::fromLatin1(from),
               QString::fromLatin1(to));
}

} // namespace audesp::annual::journal
