#pragma once

#include "JournalSelection.h"
#include "TrialBalance.h"

#include "core/db/DbError.h"

#include <QDate>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace audesp {
class FbAttachment;
class FbTransaction;
class TDM;
} // namespace audesp

namespace audesp::trialbalance {

// A row of the month that the database refused while the rows were written; the whole month was
// rolled back. message() is the engine's; refusedRowMessage() words it for the user.
class RowRefused : public DbError {
public:
    explicit RowRefused(const DbError& error) : DbError(error) {}
};

// What a computation did: the rows it wrote, or a refusal whose message the caller shows (then
// nothing in the database changed); with the account codes of the journal it read.
struct Outcome {
    std::optional<QString> refusal;
    std::size_t rows = 0;
    std::optional<JournalCodes> codes; // of the scope's window, when computed
};

// CALCULA_BALANCETE: computes month `MES` (1 to 14) of the trial balance of entity `ENTIDADE`
// (`TABEMPRESA.EMPRESA` as text) into `CONPLA_TCE_MES` of the year database. `TIPO` 0 is the
// entity's own trial balance, or its group's when the installation balances entities by court
// code. The month's rows of the scope are replaced at once: whatever fails, the previous rows stay
// exactly as they were and the error (DbError) reaches the caller. Rows of other month codes are
// never touched, and rows that already hold their values are not written again. A month loaded
// from an entity's document is never replaced by the journal, whatever entries the entity has
// there, nor are stored rows replaced by a journal without the entity's entries: the month is then
// refused (loadedRowsMessage). Reads the journal in one pass (a second only when a signed amount
// is among the entries a phase would take) and holds per-account sums only.
//
// In the caller's transaction, which it neither commits nor rolls back.
Outcome CALCULA_BALANCETE(FbTransaction& transaction, int MES, int TIPO, const QString& ENTIDADE);
// In the unit of work open on `conexao`, which then decides the commit, else in a unit of its
// own committed when the rows are written.
Outcome CALCULA_BALANCETE(FbAttachment& conexao, int MES, int TIPO, const QString& ENTIDADE);
// The same on the data module's year database.
Outcome CALCULA_BALANCETE(TDM& dm, int MES, int TIPO, const QString& ENTIDADE);

// A month computed from the journal and not written: what CALCULA_BALANCETE would write, and
// whether that differs from the rows stored when it was computed.
struct PlannedMonth {
    std::optional<QString> refusal; // the computation declined: nothing to write
    int mes = 0;
    Scope scope;
    std::vector<TrialBalanceRow> rows;
    bool differs = false; // the stored rows are not the computed ones
    JournalCodes codes;   // of the scope's window
};
// The month as the journal in `transaction` gives it, compared with the stored rows; reads only.
PlannedMonth planMonth(FbTransaction& transaction, int MES, int TIPO, const QString& ENTIDADE);
// Writes a planned month in `transaction` (nothing for a refusal), as CALCULA_BALANCETE writes
// what it computed: only the rows that differ from those stored now.
Outcome writePlannedMonth(FbTransaction& transaction, const PlannedMonth& planned);

// The closing date D of months 13 and 14 for entity `ENTIDADE`: the latest final-closing entry
// (type 34) of the journal of the entity's own scope (its group when it computes as one, as
// CALCULA_BALANCETE with `TIPO` 0 does), never another entity's. Every document of a closing
// package takes D from here. Nothing when the scope has no such entry or the code is no number.
std::optional<QDate> closingDate(FbTransaction& transaction, const QString& ENTIDADE);
// In a read transaction of its own on `conexao`.
std::optional<QDate> closingDate(FbAttachment& conexao, const QString& ENTIDADE);

} // namespace audesp::trialbalance
