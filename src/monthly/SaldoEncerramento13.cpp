/*
 * Compares two views of the same accounts in period 13: the journal, from which it takes the
 * accounts whose debits and credits cancel out, and the staging tables, from which it takes the
 * details that still have a balance. An account of an entity found on both sides is a finding.
 * Both sides are reduced to trimmed (account, entity) pairs so that they can be matched in memory,
 * and the findings are logged only after reading has ended.
 */
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/db/JournalTypes.h"
#include "generation/RunContext.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"
#include "monthly/PreparaDocumentos.h"
#include "monthly/StagingTables.h"

#include <QSet>

#include <utility>
#include <vector>

namespace audesp::monthly {

namespace {

using AccountOfEntity = std::pair<QString, QString>; // account, company code

// The accounts whose journal balance before the final closing is zero, per entity, in order; of
// the journal's own types only, as every document counts them.
std::vector<AccountOfEntity> zeroBalanceAccounts(FbTransaction& tr, const QString& entity) {
    Sql sql = "SELECT A.BALCO, A.UG FROM CONDIA_TCE A WHERE A.IE < 34 AND " +
              journal::entryTypeKnown(Sql("A.IE")) +
              " AND EXTRACT(YEAR FROM A.DATAE) = (SELECT CADCLI.MEXER FROM CADCLI)";
    // Without an entity the accounts of all entities are taken; detailWithBalance follows the same
    // rule, so both sides cover the same ones.
    if (!entity.isEmpty())
        sql += Sql(" AND A.UG = ?", entity);
    // Both sums are cast to two decimals before the subtraction, which makes the comparison with
    // zero exact: 1500.00 against 1500.00 is listed, 1500.00 against 1499.99 is not. An account
    // without matching entries forms no group and is therefore not checked.
    sql += " GROUP BY 1, 2 HAVING (CAST(SUM(A.DEBIT) AS NUMERIC(14,2)) - "
           "CAST(SUM(A.CREDI) AS NUMERIC(14,2))) = 0 ORDER BY 1, 2";
    FbStatement select(tr, sql);
    FbResultSet rs = select.open();
    std::vector<AccountOfEntity> accounts;
    while (rs.next())
        accounts.emplace_back(rs.asString(0).trimmed(), rs.asString(1).trimmed());
    return accounts;
}

// The (account, entity) pairs of a staging table's period-13 detail with a balance.
QSet<AccountOfEntity> detailWithBalance(FbTransaction& tr, const char* table,
                                        const generation::RunContext& context) {
    // A table name cannot be a bound parameter, so it enters the text through Sql::identifier. The
    // balance is tested row by row: details of 10.00 and -10.00 on one account still count,
    // although they add up to zero.
    Sql sql = "SELECT A.CONTACONTABIL, A.ENTIDADE_DURV FROM " + Sql::identifier(QLatin1String(table)) +
              " A WHERE A.MES = 13 AND A.EXERC = :EXERC AND A.SALDOFINAL <> 0";
    if (!context.entity().isEmpty())
        sql += " AND A.ENTIDADE_DURV = :ENTIDADE";
    FbStatement select(tr, sql);
    select.setValue(QStringLiteral("EXERC"), context.ano);
    if (!context.entity().isEmpty())
        select.setValue(QStringLiteral("ENTIDADE"), context.entity());
    FbResultSet rs = select.open();
    QSet<AccountOfEntity> pairs;
    // The set folds several detail rows of an account into one pair. Both sides must be trimmed
    // alike, or padding would keep equal pairs from matching.
    while (rs.next())
        pairs.insert({rs.asString(0).trimmed(), rs.asString(1).trimmed()});
    return pairs;
}

} // namespace

bool VERIFICA_SALDO_ENCERRAMENTO_13(generation::MonthlyEnv& env) {
    if (env.context.month() != 13)
        return false;
    const QString separator(126, QLatin1Char('='));
    QStringList findings;
    {
        FbTransaction tr = env.db.beginRead();
        const std::vector<AccountOfEntity> accounts = zeroBalanceAccounts(tr, env.context.entity());
        for (const char* table : kStagingTables) {
            const QSet<AccountOfEntity> detail = detailWithBalance(tr, table, env.context);
            // Walking the ordered vector, not the set, keeps the lines of each table in account
            // order.
            for (const AccountOfEntity& account : accounts)
                if (detail.contains(account))
                    findings << QStringLiteral("CONTA CONTÁBIL ") + account.first +
                                    QStringLiteral(
                                        " COM SALDO 0.00 POSSUI DETALHAMENTO COM SALDO QUE DEVE SER "
                                        "ZERADA ANTES DE ENVIAR O ENCERRAMENTO 13. ");
        }
    }
    // Leaves before the separators are logged: they are error lines too, and would by themselves
    // close the gate of later documents.
    if (findings.isEmpty())
        return false;
    env.log.addError(separator);
    for (const QString& line : findings)
        env.log.addError(line);
    env.log.addError(separator);
    return true;
}

} // namespace audesp::monthly
