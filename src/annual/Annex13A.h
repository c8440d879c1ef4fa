#pragma once

#include "annual/EntityScope.h"
#include "core/text/Decimal.h"

#include <QString>

#include <vector>

namespace audesp {
class FbAttachment;
}

namespace audesp::annual {

// One row of annex 13-A: a group of the accounts behind the financial balance's "Diversas
// Contas", with its sums up to 31 December.
struct AnnexRow {
    QString calculado = QStringLiteral("N"); // "S" once the row was adjusted
    QString n1;                              // the class digit and "00000000"
    QString n2;                              // classes 3 and 4: as n1; else two digits and "0000000"
    QString n3; // classes 3 and 4: as n1; "23": as n2; else three digits and "000000"
    Decimal credi;
    Decimal debit;
    Decimal receita; // credits less debits when they are greater, else 0
    Decimal despesa; // debits less credits when they are greater, else 0
};

// The annex of the exercise `year` for the entries of `scope`, ordered by n3. Reads the journal
// only; a database error reaches the caller.
std::vector<AnnexRow> annex13A(FbAttachment& db, int year, const EntityScope& scope);

struct AnnexSums {
    Decimal receita; // the annex receipts
    Decimal despesa; // the annex expenses
};
AnnexSums annexSums(const std::vector<AnnexRow>& rows);

} // namespace audesp::annual
