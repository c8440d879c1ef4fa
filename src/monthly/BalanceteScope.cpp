/*
 * Translates the run's context into the SQL conditions that decide which entities' rows a
 * trial-balance document reads, and supplies the joins that go with aliases M, P and E.
 */
#include "monthly/BalanceteScope.h"

#include "generation/Queries.h"
#include "generation/RunContext.h"

namespace audesp::monthly {

BalanceteScope balanceteScope(const generation::RunContext& context) {
    // Tested first, so a joint package wins even when geraCodigoAudesp is set.
    if (context.pacoteConjunto())
        return BalanceteScope::Joint;
    return context.geraCodigoAudesp ? BalanceteScope::Group : BalanceteScope::Entity;
}

Sql scopeCondition(BalanceteScope scope, const Sql& ug, const generation::RunContext& context) {
    switch (scope) {
    case BalanceteScope::Joint:
        // A null entity is left out as well, since NULL <> 0 is not true in SQL.
        return ug + " <> 0";
    case BalanceteScope::Group:
        return ug + Sql(" IN (SELECT TABEMPRESA.EMPRESA FROM TABEMPRESA WHERE TABEMPRESA.CODAUDESP = ?)",
                        generation::query::textOrNull(context.codAudesp));
    case BalanceteScope::Entity:
        break;
    }
    return ug + Sql(" = ?", context.entity());
}

Sql chartOfRow() {
    return "P.BALCO = M.BALCO";
}

Sql entityOfRow() {
    return "E.EMPRESA = M.UG";
}

Sql documentRows(const generation::RunContext& context) {
    const BalanceteScope scope = balanceteScope(context);
    Sql rows = Sql("M.MES = ? AND ", std::int32_t(context.month())) + scopeCondition(scope, "M.UG", context);
    // Names alias E only in this scope, so the statement must have joined the entity table.
    if (scope == BalanceteScope::Joint)
        rows += " AND E.CODAUDESP IS NOT NULL";
    return rows;
}

} // namespace audesp::monthly
