#pragma once

#include "annual/AnnualContext.h"
#include "core/db/Sql.h"

#include <QString>

#include <vector>

namespace audesp {
class FbAttachment;
}

namespace audesp::annual {

// Whose entries one block of the document sums: one company, or every company of one court code.
struct EntityScope {
    enum class By { Company, CourtCode };
    By by = By::Company;
    int code = 0; // the company code or the court code

    // The condition on the joined TABEMPRESA that every statement query appends:
    // " AND TABEMPRESA.EMPRESA = ? " or " AND TABEMPRESA.CODAUDESP = ? ".
    Sql filter() const;
};

// One bal:BalancosEntidade: its court code, the log row that opens it and the entries it sums.
struct EntityBlock {
    int entidadeCtb = 0;
    QString logLine; // "Entidade: " + name, or the names joined by " e "
    EntityScope scope;
};

// True for an entity (the row of TABEMPRESA) of one of `blocks`: the entities the package covers.
// NULL for none of them when a court code is NULL, so that it is used through generation::holds().
Sql packageCondition(const std::vector<EntityBlock>& blocks);

// The entities of the budget, of the bank accounts or of the journal without a court code (none or
// 0), and the entity `chosen` (a company code; empty: none) when it has none, as "9 - FUNDO" in
// company code order: their balances would go out under no entity of the court.
QStringList entitiesWithoutCourtCode(FbAttachment& db, const QString& chosen = QString());
// What the run says of them, naming them.
QString semCodigoAudesp(const QStringList& entities);

// The blocks of the package, in the document's order:
// - "ISOLADO": the chosen entity; with grouping by court code, every entity of its court code in
//   one block logged "Entidade(s): " + the names joined by " e ";
// - "CONJUNTO": every entity; with grouping, one block per court code (the main entity's first)
//   logged "Entidade: " + the names joined by " e ".
// An entity without a court code stands alone, by its company code, with EntidadeCtb 0.
std::vector<EntityBlock> entityBlocks(FbAttachment& db, const AnnualContext& context);

// gen:Entidade: the chosen entity's court code; with grouping, the run's court code; for
// "CONJUNTO" the main entity's (else the first generating entity's); 0 when none has one.
int headerEntity(FbAttachment& db, const AnnualContext& context);

} // namespace audesp::annual
