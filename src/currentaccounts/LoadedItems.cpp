/*
 * Describes, for each kind given, how to read its staged rows of the run's month, which of them
 * count for the staging entity, and why the others do not. The month filter and the entity
 * condition are separate functions that both expect the staging table under the alias A.
 */
#include "currentaccounts/LoadedItems.h"

#include "currentaccounts/KindDescription.h"
#include "currentaccounts/RunState.h"

namespace audesp::currentaccounts {

Sql itemsOfMonth(const RunState& state) {
    return Sql("A.MES = ? AND A.EXERC = ?", state.mm, state.exercicio);
}

// A row counts by its entity or by its court code. For staging entity 1, a row of entity 2
// registered with code 7 counts when staged with 7, not with 9; a NULL code never matches. The
// inner E hides the E joined outside.
Sql jointItemCondition(const RunState& state) {
    return Sql("(A.ENTIDADE_DURV = ? OR A.ENTIDADE_AUDESP = (SELECT E.CODAUDESP FROM TABEMPRESA E WHERE "
               "E.EMPRESA = A.ENTIDADE_DURV))",
               std::int32_t(state.stagingEntity));
}

std::vector<generation::RowSource> loadedItemSources(const RunState& state,
                                                     const std::vector<const KindDescription*>& kinds) {
    using generation::RowColumn;
    // The left join keeps rows whose entity is not registered, which an inner join would drop
    // before they could be explained. NULL codes have their own reasons because "<>" is not true
    // against NULL.
    std::vector<generation::RowSource> sources;
    for (const KindDescription* kind : kinds)
        sources.push_back({
            QStringLiteral("Item ") + QString::fromUtf8(kind->itemTag) + QStringLiteral(" da entidade"),
            Sql::identifier(QString::fromUtf8(kind->table)) +
                " A LEFT JOIN TABEMPRESA E ON E.EMPRESA = A.ENTIDADE_DURV",
            itemsOfMonth(state),
            generation::countedWhen(jointItemCondition(state)),
            {},
            {{Sql("E.EMPRESA IS NULL"), generation::loadedEntityNotRegistered()},
             {Sql("E.CODAUDESP IS NULL"), QStringLiteral("entidade sem código Audesp")},
             {Sql("A.ENTIDADE_AUDESP IS NULL"), QStringLiteral("item sem código Audesp")},
             {Sql("A.ENTIDADE_AUDESP <> E.CODAUDESP"),
              QStringLiteral("carregado com outro código Audesp que o da entidade")}},
            {{QString(), Sql("A.ENTIDADE_DURV")},
             {QStringLiteral("código Audesp"), Sql("A.ENTIDADE_AUDESP")},
             {QStringLiteral("código da entidade"), Sql("E.CODAUDESP")},
             {QStringLiteral("conta"), Sql("A.CONTACONTABIL")},
             {QStringLiteral("saldo final"), Sql("A.SALDOFINAL"), RowColumn::As::Money}},
        });
    return sources;
}

} // namespace audesp::currentaccounts
