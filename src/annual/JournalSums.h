#pragma once

#include "core/db/Sql.h"
#include "core/text/Decimal.h"

#include <QDate>

namespace audesp {
class FbAttachment;
}

// The pieces the balance-sheet figures and the annex are written with: every sum reads the journal
// CONDIA_TCE (alias C) with its entity joined as TABEMPRESA and, where asked, its account in the
// chart CONPLA_TCE (alias P). The check that every entry of the year is read (AnnualSources) is
// built from the same pieces, so that what is summed and what is checked are decided once.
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

// The entries the statements read: dated within the exercise, of a type the journal has (knownType),
// with no negative debit or credit. An entry of another year in the year's journal belongs to no
// figure of it; no document writes a signed amount, so an entry with one is in no figure and named,
// as the trial balance names it; so is an entry of another type.
Sql ofTheYear(const Year& y);
// An entry with a negative debit or credit.
Sql signedAmount();
// The entry types the journal knows (journal::kEntryTypes, the monthly documents' own).
Sql knownType();
// The opening entries, the balances the year starts from, and the year's own entries. The previous
// year's cash is the opening's and every figure of the year's flow reads the others, so that an
// ordinary entry of 1 January is in the year's flow, and only there.
Sql opening();
Sql movement();

// The cash accounts, with the prefix of the value (opening or closing cash) in the fourth place.
Sql cash(const Sql& fourthPrefix);
// Those of either cash balance.
Sql anyCash();
// The accounts only the previous year's cash reads: under 11112 and outside 1111200. The
// balances' roll cannot hold over an entry of one of them, so each is named.
Sql cashOfTheOpeningOnly();
// Third parties' deposits (21881), which move cash outside the budget.
Sql deposits();
// The inscriptions of unpaid commitments (5317, 5327) and the payments of earlier ones (8912102,
// 8912203, up to the 13th period's routine): the financial balance counts them and the annex takes
// them off the payables of their expense group.
Sql inscriptions();
Sql payments();
// The expense group of an entry: the third character of its expense category, "1" to "6".
Sql expenseGroup();
// An inscription or payment the annex finds by its analytic account and its expense group.
Sql foundByTheAnnex();

} // namespace audesp::annual::journal
