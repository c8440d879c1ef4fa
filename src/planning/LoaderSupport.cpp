/*
 * Builds the SQL conditions by which planning rows are selected and fills the datasets that the
 * loaders write to. The conditions come back as Sql fragments for a caller's WHERE clause, and
 * their tests on laws are taken from the rules namespace. Writes to Sumario pass through
 * editSumario, so its setters can be called without preparing a record first. Physical goals come
 * from one query over actions and their changes, whose rows are added up in memory by functional
 * key.
 */
#include "planning/LoaderSupport.h"

#include "core/app/DataModuleRoutines.h"
#include "core/app/SharedDataSets.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "generation/RunEnv.h"
#include "planning/LoaIndicators.h"
#include "planning/PlanRules.h"
#include "planning/PlanningLoaders.h"

namespace audesp::planning {

// Leaves the dataset on a freshly appended record, so fields can be put at once; the record is not
// posted here.
void resetSumario(ClientDataSet& sumario) {
    load::reset(sumario);
    sumario.append();
}

namespace load {

using rules::PlanningLoadError;

// A target made anew and empty; a filter or an order left by a reader goes too.
void reset(ClientDataSet& target) {
    target.close();
    target.clearFilter();
    target.createDataSet();
    target.setIndexFieldNames({});
    target.emptyDataSet();
}

void put(ClientDataSet& target, const char* field, const FieldValue& value) {
    target.fieldByName(QString::fromLatin1(field)).setValue(value);
}

FieldValue valueOf(ClientDataSet& row, const char* column) {
    return row.fieldByName(QString::fromLatin1(column)).value();
}

Decimal decimalOf(ClientDataSet& row, const char* column) {
    return row.fieldByName(QString::fromLatin1(column)).asDecimal();
}

// Copies the list's columns into the fields of the same name of the target's new record.
void copy(ClientDataSet& row, ClientDataSet& target, std::initializer_list<const char*> columns) {
    for (const char* column : columns)
        put(target, column, valueOf(row, column));
}

// The caller's Sumario record, in edit.
void editSumario(ClientDataSet& sumario) {
    // A closed dataset is rebuilt and an open one in Browse gets an edit, or an append when it has
    // no record. In any other state nothing is done, so values already put in a pending record
    // survive the next setter. Posting is left to the caller.
    if (!sumario.active())
        resetSumario(sumario);
    else if (sumario.state() == ClientDataSet::State::Browse) {
        if (sumario.isEmpty())
            sumario.append();
        else
            sumario.edit();
    }
}

void setSumario(ClientDataSet& sumario, const char* field, const Decimal& value) {
    editSumario(sumario);
    put(sumario, field, FieldValue(value));
}

void setSumarioCount(ClientDataSet& sumario, const char* field, int count) {
    setSumario(sumario, field, Decimal(count));
}

// The rows of `select`, on the first.
void openList(ClientDataSet& list, const PlanningData& data, const Sql& select) {
    openQuery(list, data.env.db, select);
    list.first();
}

// An unknown `tipo` leaves `mode` empty, which equals none of the allowed modes, so it ends in the
// same exception as a known mode that this loader does not accept.
Mode modeOf(const QString& tipo, std::initializer_list<Mode> allowed, const char* loader) {
    std::optional<Mode> mode;
    if (tipo == u"I")
        mode = Mode::Initial;
    else if (tipo == u"A")
        mode = Mode::Updated;
    else if (tipo == u"R")
        mode = Mode::Resend;
    for (const Mode m : allowed)
        if (mode == m)
            return m;
    throw PlanningLoadError(QString::fromLatin1(loader) + QStringLiteral(": modo de carga inválido: \"") +
                            tipo + QStringLiteral("\"!"));
}

// The module's flag column on PPA_PROGRAMA; nothing for the register, which takes every program.
std::optional<Sql> moduleFlag(const QString& modulo, const QString& alias) {
    if (modulo == u"CADASTRO")
        return std::nullopt;
    if (modulo != u"PPA" && modulo != u"LDO")
        throw PlanningLoadError(QStringLiteral("Módulo de planejamento inválido: \"") + modulo +
                                QStringLiteral("\"!"));
    // The module's name doubles as the column name: "LDO" on alias C gives C.LDO = 'S'. The check
    // above therefore limits which columns can be reached.
    return Sql::identifier(alias) + Sql(".") + Sql::identifier(modulo) + Sql(" = 'S'");
}

// The position (1 to 4) in the plan of the LDO's year, by CAMPO_ANO_PPA; nothing outside the plan.
std::optional<int> ldoPlanYear(SharedDataSets& dm) {
    const QString column = CAMPO_ANO_PPA(dm.CdsLdo, QStringLiteral("CAMPO"));
    if (column.size() != 4 || !column.startsWith(u"ANO"))
        return std::nullopt;
    // toInt gives 0 for a character that is not a digit, so the range test below also rejects text
    // such as "ANOX"; "ANO3" gives 3.
    const int position = column.mid(3).toInt();
    if (position < 1 || position > 4)
        return std::nullopt;
    return position;
}

// Mode Initial does not use `end`. The updated condition has no test for exclusion, unlike
// rules::counts, so a program excluded by a law is still listed. The brackets around the OR keep
// `flag` binding on both kinds of launch.
Sql programListed(const Sql& flag, Mode mode, const QString& p, const QDate& end) {
    const Sql a = Sql::identifier(p);
    if (mode == Mode::Initial)
        return a + Sql(".TIPO_LANC = 'NV' AND ") + flag;
    return flag + Sql(" AND (") + a + Sql(".TIPO_LANC = 'NV' OR (") + a + Sql(".TIPO_LANC = 'IN' AND ") +
           rules::lawInForce(p + QStringLiteral(".CODLEI"), end) + Sql("))");
}

Sql ldoProgramListed(const QString& p, const QDate& january) {
    return Sql::identifier(p) + Sql(".LDO = 'S' AND ") + rules::counts(rules::Item::Program, p, january);
}

Sql actionListed(const std::optional<Sql>& flag, Mode mode, const QString& a, const QDate& end) {
    const Sql alias = Sql::identifier(a);
    // EXISTS rather than a join keeps an action to one row even if its code appears more than once
    // in the register.
    Sql listed = Sql("EXISTS (SELECT 1 FROM TABPROJATIV J WHERE J.PROJATIV = ") + alias + Sql(".PROJATIV)");
    if (flag)
        listed += Sql(" AND ") + *flag;
    if (mode == Mode::Initial)
        return listed + Sql(" AND ") + alias + Sql(".TIPO_LANC = 'NV'");
    return listed + Sql(" AND ") + rules::counts(rules::Item::Action, a, end);
}

Sql changeAdded(const QString& x, const QDate& end) {
    return Sql::identifier(x) + Sql(".SITUACAO = 'AL' AND ") +
           rules::lawInForce(x + QStringLiteral(".CODLEI"), end);
}

Sql courtCodesOf(const QString& alias) {
    // Left joins keep a row whose entity or unit is not found; its court code is then NULL, and a
    // reader such as goalKey decides what becomes of it.
    const Sql a = Sql::identifier(alias);
    return Sql(" LEFT JOIN TABEMPRESA E ON E.EMPRESA = ") + a +
           Sql(".EMPRESA LEFT JOIN TABORGAO O ON O.PODER = ") + a + Sql(".PODER AND O.ORGAO = ") + a +
           Sql(".ORGAO LEFT JOIN TABUNIDADE U ON U.PODER = ") + a + Sql(".PODER AND U.ORGAO = ") + a +
           Sql(".ORGAO AND U.UNIDADE = ") + a + Sql(".UNIDADE");
}

// The year is appended to the prefix unchecked, so callers must pass 1 to 4: alias X, "META" and 2
// give COALESCE(X.META2, 0).
Sql planColumn(const QString& alias, const char* prefix, int year) {
    return Sql("COALESCE(") + Sql::identifier(alias) + Sql(".") +
           Sql::identifier(QString::fromLatin1(prefix) + QString::number(year)) + Sql(", 0)");
}

// Parts are trimmed so that padding in the columns cannot separate equal keys, and joined with a
// bar so that "1" and "23" differ from "12" and "3". An empty part that is not NULL still counts
// as a part.
std::optional<QString> goalKey(ClientDataSet& row, const GoalKeyColumns& columns) {
    QStringList parts;
    for (const char* column : columns) {
        const Field field = row.fieldByName(QString::fromLatin1(column));
        if (field.isNull())
            return std::nullopt;
        parts << field.asString().trimmed();
    }
    return parts.join(QLatin1Char('|'));
}

QHash<QString, Decimal> physicalGoals(FbAttachment& db, int planYear, const QDate& cutoff,
                                      GoalChanges changeRows) {
    using rules::Item;
    // Both halves of the union share this select list, whose column names must stay those of
    // kGoalKeyColumns because goalKey reads the rows by them.
    const auto goals = [&](const char* alias, const Sql& from, const Sql& where) {
        return Sql("SELECT E.CODAUDESP AS ORGAO, O.CODAUDESP AS UO, U.CODAUDESP AS UE, A.FUNCAO, "
                   "A.SUBFUNCAO, C.PROGRAMA, A.PROJATIV, ") +
               planColumn(QString::fromLatin1(alias), "META", planYear) + Sql(" AS META") + from +
               courtCodesOf(QStringLiteral("A")) + Sql(" WHERE ") + where;
    };
    const Sql actions =
        goals("A", Sql(" FROM PPA_ACOES A INNER JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG"),
              rules::counts(Item::Action, QStringLiteral("A"), cutoff));
    // With AlteredOfCounted, the changes of an excluded action are dropped because the action's
    // own goal is already missing from the first half. With EveryInForce they are kept, 'EX' rows
    // included, even though that goal is missing.
    const Sql changes = goals(
        "X",
        Sql(" FROM PPA_ACAOALT X INNER JOIN PPA_ACOES A ON A.CODACAO = X.CODACAO INNER JOIN "
            "PPA_PROGRAMA C ON C.CODPROG = A.CODPROG"),
        changeRows == GoalChanges::EveryInForce
            ? Sql("X.SITUACAO IN ('AL', 'EX') AND ") + rules::lawInForce(QStringLiteral("X.CODLEI"), cutoff)
            : changeAdded(QStringLiteral("X"), cutoff) + Sql(" AND NOT ") +
                  rules::excluded(Item::Action, QStringLiteral("A"), cutoff));
    ClientDataSet rows;
    // UNION ALL is needed because a plain UNION would merge identical rows: a goal of 100 with two
    // changes of 20 on the same key must give 140, not 120.
    openQuery(rows, db, actions + Sql(" UNION ALL ") + changes);
    QHash<QString, Decimal> byKey;
    // Different actions can share a functional key, and their goals then add up. Rows with a NULL
    // key part are skipped, so they appear in no total.
    for (rows.first(); !rows.eof(); rows.next())
        if (const std::optional<QString> key = goalKey(rows))
            byKey[*key] += decimalOf(rows, "META");
    return byKey;
}

QStringList goalChangesLeftOut(FbAttachment& db, int planYear, const QDate& cutoff) {
    const Sql meta = planColumn(QStringLiteral("X"), "META", planYear);
    ClientDataSet rows;
    // NULL has its own test because NOT IN yields unknown for it, which would hide those rows.
    // Changes with a goal of zero are passed over, since leaving them out alters no total.
    openQuery(rows, db,
              Sql("SELECT X.CODACAO, X.CODLEI, X.SITUACAO, ") + meta +
                  Sql(" AS META FROM PPA_ACAOALT X WHERE ") +
                  rules::lawInForce(QStringLiteral("X.CODLEI"), cutoff) +
                  Sql(" AND (X.SITUACAO IS NULL OR X.SITUACAO NOT IN ('AL', 'EX')) AND ") + meta +
                  Sql(" <> 0 ORDER BY X.CODACAO, X.CODLEI"));
    QStringList lines;
    for (rows.first(); !rows.eof(); rows.next()) {
        const Field situacao = rows.fieldByName(QStringLiteral("SITUACAO"));
        // All four values go into a single arg call, which replaces them in one pass; a percent
        // sign inside a stored code is thus not taken for a placeholder.
        lines << QStringLiteral(
                     "ERRO: Alteração da ação %1 (lei %2) com situação %3, que não é AL nem EX: sua "
                     "meta física (%4) fica fora da LOA, como fica do PPA. Entre no Módulo PPA/LDO e "
                     "corrija a situação da alteração.")
                     .arg(rows.fieldByName(QStringLiteral("CODACAO")).asString(),
                          rows.fieldByName(QStringLiteral("CODLEI")).asString(),
                          situacao.isNull() ? QStringLiteral("vazia")
                                            : QLatin1Char('"') + situacao.asString() + QLatin1Char('"'),
                          loa::shortestText(FieldValue(decimalOf(rows, "META"))));
    }
    return lines;
}

} // namespace load
} // namespace audesp::planning
