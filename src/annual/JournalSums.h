#pragma once

#include "core/db/Sql.h"
#include "core/text/Decimal.h"

#include <QDate>

namespace audesp {
class FbAttachment;
}

// The pieces the balance-sheet figures and the annex are written with: every sum reads the journal
// CONDIA_TCE (alias C) with its entity joined as TABEMPRESA and, where asked, its account in the
// chart CONPLA_TCE (alias P).
namespace audesp::annual::journal {

// The first column of the single row of `select`, to the cent; NULL or no row gives 0.
Decimal sum(FbAttachment& db, const Sql& select);

// "FROM CONDIA_TCE C JOIN TABEMPRESA ..." with the chart joined (P) or not.
Sql from(bool chart);
// COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = ?: the financial-surplus indicator.
Sql indicator(const char* value);
// The debits minus the credits, or the other way round, of the rows summed; NULL amounts as 0.
Sql debitsLessCredits();
Sql creditsLessDebits();
// The account's first seven digits between `from` and `to`.
Sql sevenDigits(const char* from, const char* to);

// The dates of the exercise's first and last day, the only bounds the statements take.
struct Year {
    QDate first;
    QDate last;
    explicit Year(int year) : first(year, 1, 1), last(year, 12, 31) {}
};

} // namespace audesp::annual::journal
