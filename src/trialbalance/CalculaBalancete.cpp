#include "CalculaBalancete.h"

#include "core/DataModule.h"
#include "core/DbError.h"
#include "core/FbAttachment.h"
#include "core/FbResultSet.h"
#include "core/FbStatement.h"
#include "core/FbTransaction.h"

#include <QStringList>

#include <stdexcept>

namespace audesp::trialbalance {

namespace {

struct Installation {
    ClientSettings client;
    int year = 0;
};

Installation readInstallation(FbTransaction& tr) {
    FbStatement st(tr, QStringLiteral("SELECT FIRST 1 EST, ADP_TIPOBALANC, EMPRESA, MEXER FROM CADCLI"));
    FbResultSet rs = st.open();
    if (!rs.next())
        throw DbError(QStringLiteral("CADCLI has no row"), {}, 0, st.sql());
    Installation inst{{rs.asString(0), rs.asString(1), rs.asInt(2)}, 0};
    bool ok = false;
    inst.year = rs.asString(3).trimmed().toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("CADCLI.MEXER is not a year: ") + rs.asString(3), {}, 0, st.sql());
    return inst;
}

std::vector<EntityCode> readEntities(FbTransaction& tr) {
    FbStatement st(tr, QStringLiteral("SELECT EMPRESA, CODAUDESP FROM TABEMPRESA"));
    FbResultSet rs = st.open();
    std::vector<EntityCode> entities;
    while (rs.next())
        entities.push_back({rs.asInt(0), rs.isNull(1) ? QString() : rs.asString(1)});
    return entities;
}

Chart readChart(FbTransaction& tr) {
    FbStatement st(tr, QStringLiteral("SELECT BALCO, TIPO, N1, N2, N3, N4, N5, N6, IDENTIFICADOR_SUP_FINAN "
                                      "FROM CONPLA_TCE"));
    FbResultSet rs = st.open();
    Chart chart;
    while (rs.next()) {
        ChartAccount account;
        account.balco = rs.asString(0).trimmed();
        account.synthetic = rs.asString(1).trimmed() == QLatin1String("S");
        for (int i = 0; i < AccountLevels; ++i)
            account.levels[static_cast<size_t>(i)] = rs.asString(2 + i);
        account.defaultIndicator = rs.asString(8);
        chart.add(std::move(account));
    }
    return chart;
}

// ":ug0, :ug1, ..." for the scope's entities; their values are bound by bindMembers.
QString memberList(const Scope& scope) {
    QStringList names;
    for (size_t i = 0; i < scope.members.size(); ++i)
        names << QStringLiteral(":ug%1").arg(i);
    return names.join(QStringLiteral(", "));
}

void bindMembers(FbStatement& st, const Scope& scope) {
    for (size_t i = 0; i < scope.members.size(); ++i)
        st.set(QStringLiteral("ug%1").arg(i), scope.members[i]);
}

std::optional<QDate> readClosingDate(FbTransaction& tr, const Scope& scope) {
    FbStatement st(tr, QStringLiteral("SELECT MAX(DATAE) FROM CONDIA_TCE WHERE IE = 34 AND UG IN (") +
                           memberList(scope) + QStringLiteral(")"));
    bindMembers(st, scope);
    FbResultSet rs = st.open();
    if (!rs.next() || rs.isNull(0))
        return std::nullopt;
    return rs.asDate(0);
}

// Both phases in one pass: the scope's entries that either phase selects (PeriodBounds::selected),
// summed per account and indicator in total and in the opening (PeriodBounds::openingAmongSelected);
// the movement is the difference. The entries are read by the same plan as a plain aggregate up to
// the last date, and each costs one extra comparison.
void sumJournal(FbTransaction& tr, const Scope& scope, const PeriodBounds& b, Accumulator& sums) {
    const QString opening = b.splitsByType() ? QStringLiteral("B.IE <= :openingLastType")
                                             : QStringLiteral("B.DATAE < :openingBefore");
    FbStatement st(tr,
                   QStringLiteral("SELECT B.BALCO, B.ISF, SUM(B.DEBIT), SUM(B.CREDI), "
                                  "SUM(CASE WHEN %1 THEN B.DEBIT END), SUM(CASE WHEN %1 THEN B.CREDI END) "
                                  "FROM CONDIA_TCE B WHERE B.UG IN (%2) AND B.DATAE <= :lastDate "
                                  "AND (B.IE <= :openingLastType OR (B.DATAE >= :movementFirst "
                                  "AND B.IE BETWEEN :movementFirstType AND :movementLastType)) "
                                  "GROUP BY B.BALCO, B.ISF")
                       .arg(opening, memberList(scope)));
    bindMembers(st, scope);
    if (!b.splitsByType())
        st.set(QStringLiteral("openingBefore"), b.openingBefore);
    st.set(QStringLiteral("openingLastType"), b.openingLastType);
    st.set(QStringLiteral("movementFirst"), b.movementFirst);
    st.set(QStringLiteral("movementFirstType"), b.movementTypes.first);
    st.set(QStringLiteral("movementLastType"), b.movementTypes.last);
    st.set(QStringLiteral("lastDate"), b.lastDate());
    FbResultSet rs = st.open();
    while (rs.next()) {
        const Money openingDebit = rs.asDecimal(4);
        const Money openingCredit = rs.asDecimal(5);
        sums.add(JournalSums{
            rs.asString(0).trimmed(),
            rs.asString(1),
            {openingDebit, openingCredit, rs.asDecimal(2) - openingDebit, rs.asDecimal(3) - openingCredit}});
    }
}

void replaceRows(FbTransaction& tr, int mes, const Scope& scope, const std::vector<TrialBalanceRow>& rows) {
    FbStatement del(tr, QStringLiteral("DELETE FROM CONPLA_TCE_MES WHERE MES = :mes AND UG IN (") +
                            memberList(scope) + QStringLiteral(")"));
    del.set(QStringLiteral("mes"), mes);
    bindMembers(del, scope);
    del.execute();
    FbStatement insert(
        tr, QStringLiteral("INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, ISF, SALDO_INICIAL, DEBIT, "
                           "CREDI, SALDO_FINAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const TrialBalanceRow& row : rows) {
        insert.set(0, row.mes);
        insert.set(1, row.ug);
        insert.set(2, row.balco);
        insert.set(3, row.isf);
        insert.set(4, row.saldoInicial);
        insert.set(5, row.debit);
        insert.set(6, row.credi);
        insert.set(7, row.saldoFinal);
        try {
            insert.execute();
        } catch (const DbError& error) {
            throw RowRefused(error);
        }
    }
}

} // namespace

Outcome CALCULA_BALANCETE(FbTransaction& tr, int MES, int TIPO, const QString& ENTIDADE) {
    bool ok = false;
    const int entity = ENTIDADE.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("entity code is not a number: " + ENTIDADE.toStdString());
    const Installation inst = readInstallation(tr);
    const Scope scope = decideScope(inst.client, TIPO, entity, readEntities(tr));
    const Chart chart = readChart(tr);
    const std::optional<QDate> closing =
        needsClosingDate(MES) && chart.accountsWithoutN1() == 0 ? readClosingDate(tr, scope) : std::nullopt;
    const auto prepared = preparePeriod(MES, inst.year, chart, closing);
    if (const auto* refusal = std::get_if<Refusal>(&prepared))
        return Outcome{refusal->message, 0};
    Accumulator sums(chart);
    sumJournal(tr, scope, std::get<PeriodBounds>(prepared), sums);
    const std::vector<TrialBalanceRow> rows = sums.rows(MES, scope.ug);
    replaceRows(tr, MES, scope, rows);
    return Outcome{std::nullopt, rows.size()};
}

Outcome CALCULA_BALANCETE(FbAttachment& conexao, int MES, int TIPO, const QString& ENTIDADE) {
    // The guard rolls back unless the whole month was written.
    FbTransaction tr = conexao.begin();
    Outcome outcome = CALCULA_BALANCETE(tr, MES, TIPO, ENTIDADE);
    tr.commit();
    return outcome;
}

Outcome CALCULA_BALANCETE(TDM& dm, int MES, int TIPO, const QString& ENTIDADE) {
    Outcome outcome;
    dm.inCurrentTransaction([&](FbTransaction& tr) { outcome = CALCULA_BALANCETE(tr, MES, TIPO, ENTIDADE); });
    return outcome;
}

} // namespace audesp::trialbalance
