#include "monthly/LoadedRows.h"

#include "generation/RunContext.h"
#include "monthly/BalanceteScope.h"

namespace audesp::monthly {

std::vector<generation::RowSource> loadedTrialBalanceRows(const generation::RunContext& context) {
    using generation::RowColumn;
    const Sql computed = scopeCondition(
        context.geraCodigoAudesp ? BalanceteScope::Group : BalanceteScope::Entity, "M.UG", context);
    const Sql inChart = Sql("EXISTS (SELECT 1 FROM CONPLA_TCE P WHERE ") + chartOfRow() + ")";
    // A line loaded under another code than its entity's today would go out under a code that is
    // not the file's (lines loaded before the code was kept have none).
    const Sql loadedUnderItsCode = "(M.ENTIDADE_AUDESP IS NULL OR M.ENTIDADE_AUDESP = E.CODAUDESP)";
    generation::RowSource source{
        QStringLiteral("Linha carregada do balancete da entidade"),
        Sql("CONPLA_TCE_MES M LEFT JOIN TABEMPRESA E ON ") + entityOfRow(),
        Sql("M.MES = ? AND NOT (", std::int32_t(context.month())) + computed + ")",
        generation::countedWhen(documentRows(context) + " AND " + inChart + " AND " + loadedUnderItsCode),
        {Sql("M.UG = 0")},
        {{Sql("E.EMPRESA IS NULL"), generation::loadedEntityNotRegistered()},
         {Sql("E.CODAUDESP IS NULL"), QStringLiteral("entidade sem código Audesp")},
         {Sql("NOT ") + inChart, QStringLiteral("conta que o plano de contas não tem")},
         {Sql("NOT ") + loadedUnderItsCode,
          QStringLiteral("carregada com outro código Audesp que o da entidade")}},
        {{QString(), Sql("M.UG")},
         {QStringLiteral("código Audesp"), Sql("M.ENTIDADE_AUDESP")},
         {QStringLiteral("código da entidade"), Sql("E.CODAUDESP")},
         {QStringLiteral("conta"), Sql("M.BALCO")},
         {QStringLiteral("saldo inicial"), Sql("M.SALDO_INICIAL"), RowColumn::As::Money},
         {QStringLiteral("débito"), Sql("M.DEBIT"), RowColumn::As::Money},
         {QStringLiteral("crédito"), Sql("M.CREDI"), RowColumn::As::Money}},
    };
    // The final closing leaves out the lines whose figures are all zero: no amount is lost there.
    if (context.month() == 14)
        source.outByRule.push_back(
            Sql("CAST(M.SALDO_INICIAL AS NUMERIC(18,2)) = 0 AND CAST(M.DEBIT AS NUMERIC(18,2)) = 0 AND "
                "CAST(M.CREDI AS NUMERIC(18,2)) = 0 AND CAST(M.SALDO_FINAL AS NUMERIC(18,2)) = 0"));
    return {source};
}

} // namespace audesp::monthly
