#include "monthly/BalanceteScope.h"

#include "core/db/FbStatement.h"
#include "generation/Queries.h"
#include "generation/RunContext.h"

namespace audesp::monthly {

BalanceteScope balanceteScope(const generation::RunContext& context) {
    if (context.pacoteConjunto())
        return BalanceteScope::Joint;
    return context.geraCodigoAudesp ? BalanceteScope::Group : BalanceteScope::Entity;
}

QString scopeCondition(BalanceteScope scope, const QString& ug) {
    switch (scope) {
    case BalanceteScope::Joint:
        return ug + QStringLiteral(" <> 0");
    case BalanceteScope::Group:
        return ug + QStringLiteral(" IN (SELECT TABEMPRESA.EMPRESA FROM TABEMPRESA "
                                   "WHERE TABEMPRESA.CODAUDESP = :CODAUDESP)");
    case BalanceteScope::Entity:
        break;
    }
    return ug + QStringLiteral(" = :ENTIDADE");
}

void bindScope(FbStatement& statement, BalanceteScope scope, const generation::RunContext& context) {
    switch (scope) {
    case BalanceteScope::Joint:
        return;
    case BalanceteScope::Group:
        statement.setValue(QStringLiteral("CODAUDESP"), generation::query::textOrNull(context.codAudesp));
        return;
    case BalanceteScope::Entity:
        statement.setValue(QStringLiteral("ENTIDADE"), context.entity());
        return;
    }
}

} // namespace audesp::monthly
