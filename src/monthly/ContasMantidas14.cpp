/*
 * Decides which accounts stay in the trial balance of period 14 although their four values are
 * zero. The build opens one read transaction and fills a single set from two sources: first the
 * chart levels of the staged accounts, then the zero synthetic accounts whose journal still holds
 * a balance. The second pass reads what the first one put in the set and skips those accounts. The
 * row test looks at the amounts first and turns to the set only for a row that is zero throughout.
 */
#include "monthly/ContasMantidas14.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "generation/Queries.h"
#include "generation/RunContext.h"
#include "monthly/BalanceteScope.h"
#include "monthly/StagingTables.h"
#include "trialbalance/Chart.h"

namespace audesp::monthly {

namespace {

// The levels N1..N7 of the chart rows of the accounts staged in `table` for period 14: one union
// of seven selections. The table name comes from our own list.
Sql stagedLevelsSql(const char* table, const generation::RunContext& context) {
    const BalanceteScope scope = balanceteScope(context);
    Sql entity;
    // In the joint scope no entity condition is added, so the staged rows of every entity count.
    if (scope != BalanceteScope::Joint)
        entity = " AND " + scopeCondition(scope, "A.ENTIDADE_DURV", context);
    Sql parts;
    for (int level = 1; level <= 7; ++level)
        parts += (level == 1 ? Sql("SELECT P.") : Sql(" UNION SELECT P.")) +
                 Sql::identifier(QStringLiteral("N%1").arg(level)) + " FROM " +
                 Sql::identifier(QLatin1String(table)) +
                 " A JOIN CONPLA_TCE P ON P.BALCO = A.CONTACONTABIL WHERE A.MES = 14 AND A.EXERC = :EXERC" +
                 entity;
    return parts;
}

void addStagedAccounts(FbTransaction& tr, const generation::RunContext& context, const QString& exercise,
                       std::set<QString>& accounts) {
    for (const char* table : kStagingTables) {
        FbStatement select(tr, stagedLevelsSql(table, context));
        select.setValue(QStringLiteral("EXERC"), exercise);
        FbResultSet rs = select.open();
        // A level the chart row leaves null is skipped; a code found in several tables enters the
        // set once.
        while (rs.next())
            if (!rs.isNull(0))
                accounts.insert(rs.asString(0));
    }
}

QString withoutTrailingZeros(QString code) {
    // For example, "112100000" becomes "1121", while a code made only of zeros becomes empty.
    while (code.endsWith(QLatin1Char('0')))
        code.chop(1);
    return code;
}

// Zero synthetic accounts of period 14 under which the journal of their entity (or of the group)
// still holds a balance.
void addSyntheticWithJournalBalance(FbTransaction& tr, const generation::RunContext& context,
                                    std::set<QString>& accounts) {
    const BalanceteScope scope = balanceteScope(context);
    Sql rowsSql = "SELECT M.BALCO, M.UG FROM CONPLA_TCE_MES M JOIN CONPLA_TCE P ON P.BALCO = M.BALCO "
                  "WHERE M.MES = 14 AND " +
                  trialbalance::syntheticAccount("P.TIPO") +
                  " AND M.SALDO_INICIAL = 0 AND M.CREDI = 0 AND M.DEBIT = 0 AND M.SALDO_FINAL = 0";
    if (scope != BalanceteScope::Joint)
        rowsSql += " AND " + scopeCondition(scope, "M.UG", context);
    rowsSql += " ORDER BY M.BALCO";
    FbStatement rowsSelect(tr, rowsSql);

    // Grouped, the journal of the whole group is read for each row; otherwise :UG takes the entity
    // of the row itself.
    const Sql journalUg =
        context.geraCodigoAudesp ? scopeCondition(BalanceteScope::Group, "A.UG", context) : Sql("A.UG = :UG");
    // The balance is tested per journal account, not over the prefix as a whole: a debit of 100.00
    // in one account and a credit of 100.00 in another still keep the synthetic account above
    // them.
    FbStatement journal(
        tr, "SELECT FIRST 1 A.BALCO FROM CONDIA_TCE A WHERE A.BALCO STARTING WITH :PREFIXO AND " + journalUg +
                " GROUP BY A.BALCO HAVING CAST(SUM(A.DEBIT) AS NUMERIC(14,2)) - "
                "CAST(SUM(A.CREDI) AS NUMERIC(14,2)) <> 0");

    FbResultSet rows = rowsSelect.open();
    while (rows.next()) {
        const QString balco = rows.asString(0);
        const QString prefix = withoutTrailingZeros(balco);
        // An empty prefix would match every journal account. The same account may also come once
        // per entity, and needs no further query once it is kept.
        if (prefix.isEmpty() || accounts.count(balco))
            continue;
        journal.setValue(QStringLiteral("PREFIXO"), prefix);
        // The :UG parameter exists only in the ungrouped text of the statement.
        if (!context.geraCodigoAudesp)
            journal.setValue(QStringLiteral("UG"), rows.asInt(1));
        FbResultSet found = journal.open();
        if (found.next())
            accounts.insert(balco);
    }
}

bool zeroAtCents(const Decimal& value) {
    return value.cents() == 0;
}

} // namespace

ContasMantidas14 ContasMantidas14::build(FbAttachment& db, const generation::RunContext& context) {
    ContasMantidas14 kept;
    FbTransaction tr = db.beginRead();
    const QString exercise =
        generation::query::firstText(db, "SELECT MEXER FROM CADCLI").value_or(context.ano).left(4);
    addStagedAccounts(tr, context, exercise, kept.m_accounts);
    addSyntheticWithJournalBalance(tr, context, kept.m_accounts);
    tr.commit();
    return kept;
}

bool ContasMantidas14::keeps(const QString& balco, const Decimal& saldoInicial, const Decimal& credi,
                             const Decimal& debit, const Decimal& saldoFinal) const {
    if (!zeroAtCents(saldoInicial) || !zeroAtCents(credi) || !zeroAtCents(debit) || !zeroAtCents(saldoFinal))
        return true;
    return contains(balco);
}

} // namespace audesp::monthly
