/*
 * Fills the shared in-memory datasets of programs, goals, indicators, actions and revenue from the
 * plan's and the budget's tables. A loader empties its target, builds one SELECT from the shared
 * date rules, copies the rows across and leaves the target on its first record; several also write
 * a count and a total to Sumario. Sumario is one record shared by the loaders, which overwrite
 * their own fields in it. Order matters in two places: the LDO's year comes from CdsLdo, which
 * must be loaded before, and the resent indicators look at the programs already in CdsPrograma.
 */
#include "planning/PlanningLoaders.h"

#include "core/app/DataModuleRoutines.h"
#include "core/app/SharedDataSets.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "generation/RunEnv.h"
#include "planning/PlanRules.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace audesp::planning {

using rules::Item;
using rules::Laws;
using rules::PlanningLoadError;

namespace {

// ---------------------------------------------------------------- datasets

// Shared rule 1: a target made anew and empty; a filter or an order left by a reader goes too.
void reset(ClientDataSet& target) {
    target.close();
    target.clearFilter();
    target.createDataSet();
    target.setIndexFieldNames({});
    target.emptyDataSet();
}

// Writes into the target's current record, so callers put it in insert or edit first.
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
    // A closed dataset is made anew with one record, and an open one gets its record put in edit,
    // or a first one if it is empty. In insert or edit it is left alone, so that several values
    // land on the same record.
    if (!sumario.active())
        resetSumario(sumario);
    else if (sumario.state() == ClientDataSet::State::Browse) {
        if (sumario.isEmpty())
            sumario.append();
        else
            sumario.edit();
    }
}

// The value is not posted here: the record stays open, and the next call finds it in edit and goes
// on with it.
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

// ---------------------------------------------------------------- arguments

enum class Mode { Initial, Updated, Resend };

// An unknown letter leaves `mode` empty, which equals no allowed mode, so it ends in the same
// error as a known letter the loader does not take: "R" is valid for CARREGA_ACOES but throws in
// CARREGA_DADOS_ACAO. The letters are compared as they stand, upper case only.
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
    // The module's name doubles as the column's name, so it is held to the two known values before
    // it becomes part of the SQL. An empty result means "no filter", and callers must test it
    // before they dereference it.
    if (modulo == u"CADASTRO")
        return std::nullopt;
    if (modulo != u"PPA" && modulo != u"LDO")
        throw PlanningLoadError(QStringLiteral("Módulo de planejamento inválido: \"") + modulo +
                                QStringLiteral("\"!"));
    return Sql::identifier(alias) + Sql(".") + Sql::identifier(modulo) + Sql(" = 'S'");
}

// The position (1 to 4) in the plan of the LDO's year, by CAMPO_ANO_PPA; nothing outside the plan.
std::optional<int> ldoPlanYear(SharedDataSets& dm) {
    // A column name such as "ANO3" gives 3. "ANO0", "ANO5" and "ANOX" (toInt() gives 0) give
    // nothing, and the callers then leave the year's figures out instead of reading a column that
    // does not exist.
    const QString column = CAMPO_ANO_PPA(dm.CdsLdo, QStringLiteral("CAMPO"));
    if (column.size() != 4 || !column.startsWith(u"ANO"))
        return std::nullopt;
    const int position = column.mid(3).toInt();
    if (position < 1 || position > 4)
        return std::nullopt;
    return position;
}

// ---------------------------------------------------------------- SQL pieces

Sql planColumn(const QString& alias, const char* prefix, int year) {
    // The COALESCE belongs to each column: in SQL one NULL year would make the whole sum of the
    // four years NULL. With "META" and 2 the piece is COALESCE(A.META2, 0).
    return Sql("COALESCE(") + Sql::identifier(alias) + Sql(".") +
           Sql::identifier(QString::fromLatin1(prefix) + QString::number(year)) + Sql(", 0)");
}

// The four plan years of ANO1..ANO4 added, or the single year `year` (1 to 4).
Sql costOf(const QString& alias, std::optional<int> year) {
    // The sum comes back without parentheses, so it has to stand inside a call such as SUM(...).
    if (year)
        return planColumn(alias, "ANO", *year);
    return planColumn(alias, "ANO", 1) + Sql(" + ") + planColumn(alias, "ANO", 2) + Sql(" + ") +
           planColumn(alias, "ANO", 3) + Sql(" + ") + planColumn(alias, "ANO", 4);
}

// The cost of program P at `d`: its actions that count at `d`, and the change rows in force at `d`
// of its actions not excluded at `d`.
Sql programTotal(std::optional<int> year, const QDate& d, Laws laws) {
    // Two subqueries tied to the outer row P, which the caller's query must supply. They stay
    // apart because joining the actions to their changes would repeat an action's cost for each
    // change row: a cost of 100 with changes of 20 and -5 must give 115, not 215. Each has its own
    // COALESCE, since SUM over no rows is NULL and would wipe out the other. `laws` narrows the
    // included actions and the change rows, but not the exclusion test.
    return Sql("(SELECT COALESCE(SUM(") + costOf(QStringLiteral("A"), year) +
           Sql("), 0) FROM PPA_ACOES A WHERE A.CODPROG = P.CODPROG AND ") +
           rules::counts(Item::Action, QStringLiteral("A"), d, laws) + Sql(") + (SELECT COALESCE(SUM(") +
           costOf(QStringLiteral("X"), year) +
           Sql("), 0) FROM PPA_ACAOALT X INNER JOIN PPA_ACOES A ON A.CODACAO = X.CODACAO "
               "WHERE A.CODPROG = P.CODPROG AND ") +
           rules::lawInForce(QStringLiteral("X.CODLEI"), d, laws) + Sql(" AND NOT ") +
           rules::excluded(Item::Action, QStringLiteral("A"), d) + Sql(")");
}

// A program's court codes, entity and place come from its action with the lowest CODACAO.
const Sql kFirstActionOfProgram(
    " LEFT JOIN PPA_ACOES FA ON FA.CODACAO = (SELECT MIN(M_A.CODACAO) FROM PPA_ACOES M_A WHERE M_A.CODPROG = "
    "P.CODPROG) LEFT JOIN TABEMPRESA E ON E.EMPRESA = FA.EMPRESA LEFT JOIN TABORGAO O ON O.PODER = FA.PODER "
    "AND "
    "O.ORGAO = FA.ORGAO LEFT JOIN TABUNIDADE U ON U.PODER = FA.PODER AND U.ORGAO = FA.ORGAO AND U.UNIDADE = "
    "FA.UNIDADE");

// Court codes of the entity, budget unit and executing unit of the rows of alias A.
const Sql
    kCourtCodesOfAction(" LEFT JOIN TABEMPRESA E ON E.EMPRESA = A.EMPRESA LEFT JOIN TABORGAO O ON O.PODER = "
                        "A.PODER AND O.ORGAO = A.ORGAO LEFT JOIN TABUNIDADE U ON U.PODER = A.PODER AND "
                        "U.ORGAO = A.ORGAO AND U.UNIDADE = A.UNIDADE");

// The functional key: entity.UO.UE.program.action, in court codes.
const Sql kFuncional("COALESCE(CAST(E.CODAUDESP AS VARCHAR(11)), '') || '.' || COALESCE(CAST(O.CODAUDESP AS "
                     "VARCHAR(11)), '') || "
                     "'.' || COALESCE(CAST(U.CODAUDESP AS VARCHAR(11)), '') || '.' || C.PROGRAMA || '.' || "
                     "COALESCE(A.PROJATIV, "
                     "'')");

// The goal and cost sums over alias `alias` ("A" or "X").
Sql goalsAndCosts(const char* alias) {
    // Gives eight columns in a fixed order, META1 to META4 and then VALOR1 to VALOR4, the last
    // four read from ANO1 to ANO4. CARREGA_DADOS_ACAO sorts by column position and counts on META1
    // coming first.
    Sql out;
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        out += (i == 1 ? Sql("SUM(") : Sql(", SUM(")) + planColumn(QString::fromLatin1(alias), "META", i) +
               Sql(") AS ") + Sql::identifier(QStringLiteral("META") + n);
    }
    for (int i = 1; i <= 4; ++i)
        out += Sql(", SUM(") + planColumn(QString::fromLatin1(alias), "ANO", i) + Sql(") AS ") +
               Sql::identifier(QStringLiteral("VALOR") + QString::number(i));
    return out;
}

// These names are both the aliases that goalsAndCosts() gives and the fields of CdsDadosAcao,
// which lets one loop read and write them.
constexpr const char* kGoalFields[] = {"META1", "META2", "META3", "META4"};
constexpr const char* kCostFields[] = {"VALOR1", "VALOR2", "VALOR3", "VALOR4"};

// ---------------------------------------------------------------- goals

// CdsMetasPPA: the goals of the programs that `programOf` selects (over P) that count at `d`, each
// with the sums of its changes in force at `d`.
void loadGoals(PlanningData data, const Sql& programOf, const FieldValue& codprog, const QDate& d) {
    // `programOf` picks the programs in the SQL, while `codprog` is only the value written to each
    // record's CODPROG field; the two callers pass different kinds of value there.
    ClientDataSet& goals = data.dm.CdsMetasPPA;
    reset(goals);
    Sql select("SELECT M.CODMETA, M.CODTCE, M.DESCRICAO, M.UNIDADE");
    Sql changes("SELECT Y.CODMETA");
    // One list of columns drives both the goal's own figures and the sums of its changes, so the
    // two cannot drift apart. An INDICEF of 80 with changes of 5 and -2 is loaded as 83.
    for (const char* column : {"INDICER", "INDICEF", "ANO1", "ANO2", "ANO3", "ANO4"}) {
        const Sql name = Sql::identifier(QString::fromLatin1(column));
        select += Sql(", COALESCE(M.") + name + Sql(", 0) + COALESCE(G.") + name + Sql(", 0) AS ") + name;
        changes += Sql(", SUM(Y.") + name + Sql(") AS ") + name;
    }
    // The changes are summed per goal before the join. Joined row by row, a goal with three
    // changes would appear three times.
    changes += Sql(" FROM PPA_METAALT Y WHERE ") + rules::lawInForce(QStringLiteral("Y.CODLEI"), d) +
               Sql(" GROUP BY Y.CODMETA");
    // The LEFT JOIN keeps the goals that have no change in force; their NULL sums count as 0
    // through the COALESCE above.
    select += Sql(" FROM PPA_METAS M INNER JOIN PPA_PROGRAMA P ON P.CODPROG = M.CODPROG LEFT JOIN (") +
              changes + Sql(") G ON G.CODMETA = M.CODMETA WHERE ") + programOf + Sql(" AND ") +
              rules::counts(Item::Goal, QStringLiteral("M"), d) + Sql(" ORDER BY M.CODMETA");
    ClientDataSet list;
    openList(list, data, select);
    for (; !list.eof(); list.next()) {
        goals.append();
        put(goals, "CODPROG", codprog);
        put(goals, "codmeta", valueOf(list, "CODMETA"));
        put(goals, "codtce", valueOf(list, "CODTCE"));
        put(goals, "INDICADOR", valueOf(list, "DESCRICAO"));
        put(goals, "UNIDADEMEDIDA", valueOf(list, "UNIDADE"));
        copy(list, goals, {"INDICER", "INDICEF", "ANO1", "ANO2", "ANO3", "ANO4"});
        goals.post();
    }
    goals.first();
}

} // namespace

// Leaves Sumario with one new record still in insert, ready for setSumario(). Call it between
// documents so that no figure of the one before stays behind.
void resetSumario(ClientDataSet& sumario) {
    reset(sumario);
    sumario.append();
}

// ---------------------------------------------------------------- programs

void CARREGA_PROGRAMAS(PlanningData data, const QString& modulo, const QString& tipo, const QString& mes,
                       const QString& ano) {
    // `mes` and `ano` matter only in updated mode. A wrong mode or module throws before
    // CdsPrograma is emptied, a wrong quadrimester only after.
    const Mode mode = modeOf(tipo, {Mode::Initial, Mode::Updated, Mode::Resend}, "CARREGA_PROGRAMAS");
    const std::optional<Sql> flag = moduleFlag(modulo, QStringLiteral("P"));
    const bool cadastro = !flag;
    ClientDataSet& programs = data.dm.CdsPrograma;
    reset(programs);

    // An empty `total` means that the document carries no program cost: the query then has no
    // TOTALPROG column and the loop below must not read one.
    Sql where;
    Sql total;
    if (mode == Mode::Updated) {
        const rules::Quadrimester q = rules::quadrimester(mes, ano);
        // The updated LDO carries the cost of the LDO's year only; without that year, none.
        std::optional<int> year;
        // With the LDO in the plan's third year only ANO3 is summed, while the PPA and the
        // register add all four years. `year` is also empty for those two, which is why the test
        // below asks for `ldo` as well.
        const bool ldo = modulo == u"LDO";
        if (ldo)
            year = ldoPlanYear(data.dm);
        if (!ldo || year)
            total = programTotal(year, q.end, Laws::Amending);
        // The register sends only the programs that a law starting inside the quadrimester
        // included. The PPA and the LDO list the whole plan again: what came with it, and what
        // laws in force at the quadrimester's end added. `flag` is empty exactly when `cadastro`
        // is true, so it is dereferenced only in the other branch.
        if (cadastro)
            where = Sql("P.TIPO_LANC = 'IN' AND ") +
                    rules::lawStartsWithin(QStringLiteral("P.CODLEI"), q.start, q.end);
        else
            where = *flag + Sql(" AND (P.TIPO_LANC = 'NV' OR (P.TIPO_LANC <> 'NV' AND ") +
                    rules::lawInForce(QStringLiteral("P.CODLEI"), q.end) + Sql("))");
    } else {
        // Initial and resent documents take 1 January of the exercise as their date, not a
        // quadrimester's end.
        const QDate january = rules::firstOfJanuary(data.env.db);
        if (mode == Mode::Resend) {
            where = Sql("T.REENVIO = 'S'");
            // The resend mark is on TABPROGRAMA, so a program without a row there has NULL in
            // T.REENVIO and is not taken, in spite of the LEFT JOIN. The register has no flag and
            // takes every marked program.
            if (flag)
                where += Sql(" AND ") + *flag;
        } else if (cadastro) {
            where = rules::counts(Item::Program, QStringLiteral("P"), january);
        } else {
            where = Sql("P.TIPO_LANC = 'NV' AND ") + *flag;
        }
        // The initial PPA and LDO show the plan as it was launched: only actions with 'NV' and no
        // change rows. The register and the resends use what is in force on 1 January, with
        // inclusions, changes and exclusions.
        if (mode == Mode::Initial && !cadastro)
            total = Sql("(SELECT COALESCE(SUM(") + costOf(QStringLiteral("A"), std::nullopt) +
                    Sql("), 0) FROM PPA_ACOES A WHERE A.CODPROG = P.CODPROG AND A.TIPO_LANC = 'NV')");
        else
            total = programTotal(std::nullopt, january, Laws::Any);
    }

    Sql select("SELECT P.CODPROG, P.PROGRAMA, T.NOME, T.OBJETIVO, P.JUSTIF, T.TIPO, E.CODAUDESP AS UG, "
               "O.CODAUDESP AS UO, U.CODAUDESP AS UE");
    if (!total.isEmpty())
        select += Sql(", ") + total + Sql(" AS TOTALPROG");
    // The left joins keep a program that has no row in TABPROGRAMA or no action at all; its names
    // or court codes are then NULL. CODPROG settles the order when two programs have the same
    // number.
    select += Sql(" FROM PPA_PROGRAMA P LEFT JOIN TABPROGRAMA T ON T.PROGRAMA = P.PROGRAMA") +
              kFirstActionOfProgram + Sql(" WHERE ") + where + Sql(" ORDER BY P.PROGRAMA, P.CODPROG");

    ClientDataSet list;
    openList(list, data, select);
    Decimal sum;
    for (; !list.eof(); list.next()) {
        programs.append();
        copy(list, programs, {"CODPROG", "PROGRAMA", "UG", "UO", "UE"});
        put(programs, "NOMEPROGRAMA", valueOf(list, "NOME"));
        put(programs, "OBJETIVO", valueOf(list, "OBJETIVO"));
        put(programs, "JUSTIFICATIVA", valueOf(list, "JUSTIF"));
        // Only the updated documents get the program's type; in the other modes the field stays
        // unset although the query reads it.
        if (mode == Mode::Updated)
            put(programs, "TIPOPROGRAMA", valueOf(list, "TIPO"));
        if (!total.isEmpty()) {
            copy(list, programs, {"TOTALPROG"});
            sum += decimalOf(list, "TOTALPROG");
        }
        programs.post();
    }
    programs.first();
    // Both figures are written even when nothing was listed or no cost was read, so values from an
    // earlier load do not survive.
    setSumarioCount(data.dm.Sumario, "QTDPROGRAMAS", programs.recordCount());
    setSumario(data.dm.Sumario, "TOTALPROGRAMA", sum);
}

// Lists the LDO's programs as they count on 1 January of the exercise, under any law, with the
// cost of the LDO's year alone. CdsLdo must already be loaded: without a plan year from it
// TOTALPROG is neither read nor written, and the programs are still listed.
void CARREGA_PROGRAMAS_LDO(PlanningData data) {
    const QDate january = rules::firstOfJanuary(data.env.db);
    const std::optional<int> year = ldoPlanYear(data.dm);
    ClientDataSet& programs = data.dm.CdsPrograma;
    reset(programs);

    // In SQL, joining text with a NULL gives NULL, so LOCAL_ACAO is NULL for a program without an
    // action and whenever one of its three parts is missing.
    Sql select("SELECT P.CODPROG, P.PROGRAMA, T.NOME, T.OBJETIVO, P.JUSTIF, FA.EMPRESA, "
               "FA.PODER || FA.ORGAO || FA.UNIDADE AS LOCAL_ACAO");
    if (year)
        select += Sql(", ") + programTotal(year, january, Laws::Any) + Sql(" AS TOTALPROG");
    select += Sql(" FROM PPA_PROGRAMA P LEFT JOIN TABPROGRAMA T ON T.PROGRAMA = P.PROGRAMA") +
              kFirstActionOfProgram + Sql(" WHERE P.LDO = 'S' AND ") +
              rules::counts(Item::Program, QStringLiteral("P"), january) +
              Sql(" ORDER BY T.TIPO DESC, P.PROGRAMA, P.CODPROG");

    ClientDataSet list;
    openList(list, data, select);
    Decimal sum;
    for (; !list.eof(); list.next()) {
        programs.append();
        copy(list, programs, {"CODPROG", "PROGRAMA", "EMPRESA"});
        put(programs, "NOMEPROGRAMA", valueOf(list, "NOME"));
        put(programs, "OBJETIVO", valueOf(list, "OBJETIVO"));
        put(programs, "JUSTIFICATIVA", valueOf(list, "JUSTIF"));
        put(programs, "LOCAL", valueOf(list, "LOCAL_ACAO"));
        if (year) {
            copy(list, programs, {"TOTALPROG"});
            sum += decimalOf(list, "TOTALPROG");
        }
        programs.post();
    }
    programs.first();
    setSumario(data.dm.Sumario, "TOTALPROGRAMA", sum);
    setSumarioCount(data.dm.Sumario, "QTDPROGRAMAS", programs.recordCount());
}

// Takes programs and amounts from the budget lines in DESORC, not from the plan. The lines are
// summed by program before any join, so the joins cannot multiply an amount. The inner join with
// TABPROGRAMA leaves out a budget program that is not registered there, and its amount is then
// missing from TOTALPROGRAMA too. The plan gives only the justification, from the row with the
// lowest CODPROG, since several rows may carry the same number.
void CARREGA_PROGRAMAS_LOA(PlanningData data) {
    ClientDataSet& programs = data.dm.CdsPrograma;
    reset(programs);
    // A program's court codes come from its budget line with the lowest FICHA.
    const Sql select(
        "SELECT G.PROGRAMA, T.TIPO, T.NOME, T.OBJETIVO, G.TOTALPROG, (SELECT FIRST 1 PP.JUSTIF FROM "
        "PPA_PROGRAMA PP "
        "WHERE PP.PROGRAMA = G.PROGRAMA ORDER BY PP.CODPROG) AS JUSTIF, E.CODAUDESP AS ORGAO, O.CODAUDESP AS "
        "UO, "
        "U.CODAUDESP AS UE FROM (SELECT D.PROGRAMA, SUM(COALESCE(D.DOTAC, 0)) AS TOTALPROG FROM DESORC D "
        "GROUP BY D.PROGRAMA) G INNER JOIN TABPROGRAMA T ON T.PROGRAMA = G.PROGRAMA LEFT JOIN DESORC F ON "
        "F.CODIGO = "
        "(SELECT FIRST 1 F2.CODIGO FROM DESORC F2 WHERE F2.PROGRAMA = G.PROGRAMA ORDER BY F2.FICHA, "
        "F2.CODIGO) "
        "LEFT JOIN TABEMPRESA E ON E.EMPRESA = F.EMPRESA LEFT JOIN TABORGAO O ON O.PODER = F.PODER AND "
        "O.ORGAO = "
        "F.ORGAO LEFT JOIN TABUNIDADE U ON U.PODER = F.PODER AND U.ORGAO = F.ORGAO AND U.UNIDADE = F.UNIDADE "
        "ORDER BY T.TIPO DESC, G.PROGRAMA");
    ClientDataSet list;
    openList(list, data, select);
    // Cancelling is looked at once the query is back and again before each row. Sumario is written
    // only after the loop, when all the rows are in.
    data.env.stopIfCancelled();
    Decimal sum;
    for (; !list.eof(); list.next()) {
        data.env.stopIfCancelled();
        programs.append();
        copy(list, programs, {"PROGRAMA", "ORGAO", "UO", "UE", "TOTALPROG", "OBJETIVO"});
        put(programs, "TIPOPROGRAMA", valueOf(list, "TIPO"));
        put(programs, "NOMEPROGRAMA", valueOf(list, "NOME"));
        put(programs, "JUSTIFICATIVA", valueOf(list, "JUSTIF"));
        sum += decimalOf(list, "TOTALPROG");
        programs.post();
    }
    programs.first();
    setSumarioCount(data.dm.Sumario, "QTDPROGRAMAS", programs.recordCount());
    setSumario(data.dm.Sumario, "TOTALPROGRAMA", sum);
}

// ---------------------------------------------------------------- goals and indicators

void CARREGA_METAS_PROGRAMA(PlanningData data, int codprog, const QString& tipo, const QString& mes,
                            const QString& ano) {
    // The initial document sees the goals of 1 January, the updated one those of the
    // quadrimester's end. There is no resend here: "R" throws.
    const Mode mode = modeOf(tipo, {Mode::Initial, Mode::Updated}, "CARREGA_METAS_PROGRAMA");
    const QDate d =
        mode == Mode::Updated ? rules::quadrimester(mes, ano).end : rules::firstOfJanuary(data.env.db);
    loadGoals(data, Sql("P.CODPROG = ?", codprog), FieldValue(std::int64_t{codprog}), d);
}

// The budget knows a program by its number, not by its key in the plan. The goals of every plan
// row with that number are loaded together, and their CODPROG field holds the number, so a reader
// must match on PROGRAMA's value here and on the key after CARREGA_METAS_PROGRAMA.
void CARREGA_METAS_LOA(PlanningData data, const QString& programa, const QDate& corte) {
    loadGoals(data, Sql("P.PROGRAMA = ?", programa), FieldValue(programa), corte);
}

void CARREGA_INDICADORES_CADASTRO(PlanningData data, const QString& tipo, const QDate& inicio,
                                  const QDate& fim) {
    const Mode mode = modeOf(tipo, {Mode::Updated, Mode::Resend}, "CARREGA_INDICADORES_CADASTRO");
    ClientDataSet& parents = data.dm.CdsCadIndicadorPai;
    ClientDataSet& indicators = data.dm.CdsCadIndicador;
    ClientDataSet& programs = data.dm.CdsPrograma;
    reset(parents);
    reset(indicators);
    // Has to follow reset(), which clears the index.
    parents.setIndexFieldNames(QStringLiteral("NumeroPrograma"));

    Sql where;
    if (mode == Mode::Updated) {
        // These dates are bound as they come, without passing through rules::quadrimester(), so
        // they are checked here. The resend needs neither.
        if (!inicio.isValid() || !fim.isValid())
            throw PlanningLoadError(
                QStringLiteral("CARREGA_INDICADORES_CADASTRO: informe o período do quadrimestre!"));
        // The exclusion is tested at 1 January, not at the end of the period.
        where = Sql("M.TIPO_LANC = 'IN' AND L.DTINIALT BETWEEN ? AND ? AND NOT ", inicio, fim) +
                rules::excluded(Item::Goal, QStringLiteral("M"), rules::firstOfJanuary(data.env.db));
    } else {
        where = Sql("M.REENVIO = 'S'");
    }
    // The inner joins ask for both the goal's program and its law, so a goal that lacks either is
    // not listed.
    ClientDataSet list;
    openList(list, data,
             Sql("SELECT M.CODMETA, M.CODTCE, P.PROGRAMA, M.DESCRICAO, M.UNIDADE FROM PPA_METAS M "
                 "INNER JOIN PPA_PROGRAMA P ON P.CODPROG = M.CODPROG INNER JOIN PPA_CADASTRO L ON "
                 "L.CODLEI = M.CODLEI WHERE ") +
                 where + Sql(" ORDER BY M.CODMETA"));
    for (; !list.eof(); list.next()) {
        const FieldValue programa = valueOf(list, "PROGRAMA");
        // A program sent in the same document carries its own indicators.
        if (mode == Mode::Resend && programs.active() &&
            programs.locate(QStringLiteral("PROGRAMA"), {programa}))
            continue;
        // One parent per program, however many indicators it has: three goals of two programs give
        // two parents and three indicators, tied by NumeroPrograma.
        if (!parents.locate(QStringLiteral("NumeroPrograma"), {programa})) {
            parents.append();
            put(parents, "NumeroPrograma", programa);
            parents.post();
        }
        indicators.append();
        put(indicators, "CodigoIndicador", valueOf(list, "CODTCE"));
        put(indicators, "NumeroPrograma", programa);
        put(indicators, "NomeIndicador", valueOf(list, "DESCRICAO"));
        put(indicators, "UnidadeMedida", valueOf(list, "UNIDADE"));
        indicators.post();
    }
    parents.first();
    indicators.first();
    // locate() moved the cursor of a dataset that belongs to another loader; it goes back to the
    // first record for whoever reads it next.
    if (programs.active())
        programs.first();
}

// ---------------------------------------------------------------- actions

void CARREGA_ACOES(PlanningData data, const QString& tipo, const QString& mes, const QString& ano) {
    // Lists the action register, one record per action number. Initial takes the actions that
    // count on 1 January and resend those marked in TABPROJATIV.
    const Mode mode = modeOf(tipo, {Mode::Initial, Mode::Updated, Mode::Resend}, "CARREGA_ACOES");
    ClientDataSet& actions = data.dm.CdsAcao;
    reset(actions);

    // In the updated case, take the quadrimester from May to August: action number 1020, included
    // by a law of June, is listed, unless another PPA_ACOES row with number 1020 came with the
    // plan or was included by a law of February. The number was then already known before the
    // window.
    Sql where;
    if (mode == Mode::Initial) {
        where = rules::counts(Item::Action, QStringLiteral("A"), rules::firstOfJanuary(data.env.db));
    } else if (mode == Mode::Resend) {
        where = Sql("A.TIPO_LANC IN ('IN', 'NV') AND J.REENVIO = 'S'");
    } else {
        // Only the action numbers new in the quadrimester: none of that number came with the plan
        // or with a law that started before.
        const rules::Quadrimester q = rules::quadrimester(mes, ano);
        where =
            Sql("A.TIPO_LANC = 'IN' AND ") +
            rules::lawStartsWithin(QStringLiteral("A.CODLEI"), q.start, q.end) +
            Sql(" AND NOT EXISTS (SELECT 1 FROM PPA_ACOES B WHERE B.PROJATIV = A.PROJATIV AND (B.TIPO_LANC = "
                "'NV' OR (B.TIPO_LANC = 'IN' AND ") +
            rules::lawStartedBefore(QStringLiteral("B.CODLEI"), q.start) + Sql(")))");
    }
    ClientDataSet list;
    openList(list, data,
             Sql("SELECT A.PROJATIV, J.NOME, J.TIPO, J.INDICADOR, J.UNIDADE FROM PPA_ACOES A INNER JOIN "
                 "TABPROJATIV J ON J.PROJATIV = A.PROJATIV INNER JOIN PPA_PROGRAMA P ON P.CODPROG = "
                 "A.CODPROG WHERE ") +
                 where + Sql(" ORDER BY A.PROJATIV, A.CODACAO"));
    // The updated load neither looks for a cancel nor touches QTDACAO, so a count from an earlier
    // load stays as it is.
    const bool cancellable = mode != Mode::Updated;
    if (cancellable)
        data.env.stopIfCancelled();
    // The same number can stand in several PPA_ACOES rows, for instance under different programs.
    // Only the first is written, and nothing is lost by it: the other fields come from
    // TABPROJATIV, which is joined by that number.
    QSet<QString> seen;
    for (; !list.eof(); list.next()) {
        if (cancellable)
            data.env.stopIfCancelled();
        const QString number = list.fieldByName(QStringLiteral("PROJATIV")).asString();
        if (seen.contains(number))
            continue;
        seen.insert(number);
        actions.append();
        copy(list, actions, {"PROJATIV", "NOME", "INDICADOR"});
        put(actions, "TIPOACAO", valueOf(list, "TIPO"));
        put(actions, "UNIDADEMEDIDA", valueOf(list, "UNIDADE"));
        actions.post();
    }
    actions.first();
    if (cancellable)
        setSumarioCount(data.dm.Sumario, "QTDACAO", actions.recordCount());
}

void CARREGA_DADOS_ACAO(PlanningData data, const QString& modulo, const QString& tipo, const QString& mes,
                        const QString& ano) {
    // Builds one record per functional key with four years of goals and costs. The updated mode
    // then adds the change rows in a second pass, and the totals are taken only after that.
    const Mode mode = modeOf(tipo, {Mode::Initial, Mode::Updated}, "CARREGA_DADOS_ACAO");
    const std::optional<Sql> flag = moduleFlag(modulo, QStringLiteral("C"));
    ClientDataSet& rows = data.dm.CdsDadosAcao;
    reset(rows);

    // The module's flag sits in the ON clause of an inner join, so it filters the actions just as
    // a WHERE would.
    const Sql from = Sql(" FROM PPA_ACOES A INNER JOIN TABPROJATIV J ON J.PROJATIV = A.PROJATIV INNER JOIN "
                         "PPA_PROGRAMA C ON C.CODPROG = A.CODPROG") +
                     (flag ? Sql(" AND ") + *flag : Sql()) + kCourtCodesOfAction;
    // CODACAO in the grouping gives one row per action, so two actions can still share a
    // functional key; the loop below merges them. The other columns are the parts that make up the
    // key.
    const Sql groups(" GROUP BY A.CODACAO, E.CODAUDESP, O.CODAUDESP, U.CODAUDESP, C.PROGRAMA, A.PROJATIV");
    std::optional<QDate> end;
    Sql where;
    Sql order;
    if (mode == Mode::Initial) {
        where = Sql("A.TIPO_LANC = 'NV'");
        // The numbers are positions in the SELECT below: 1 is CODACAO, 7 FUNCIONAL and 8 META1. A
        // column added or moved there changes the order without any error.
        order = Sql(" ORDER BY 8, 7, 1"); // the META1 sum, then the functional key
    } else {
        end = rules::quadrimester(mes, ano).end;
        where = rules::counts(Item::Action, QStringLiteral("A"), *end);
        // Sorting by key and then by CODACAO brings the lowest CODACAO of each key first, and that
        // is the one a merged record keeps.
        order = Sql(" ORDER BY 7, 1");
    }
    ClientDataSet list;
    openList(list, data,
             Sql("SELECT A.CODACAO, E.CODAUDESP AS ORGAO, O.CODAUDESP AS UO, U.CODAUDESP AS UE, C.PROGRAMA, "
                 "A.PROJATIV, ") +
                 kFuncional + Sql(" AS FUNCIONAL, ") + goalsAndCosts("A") + from + Sql(" WHERE ") + where +
                 groups + order);

    // Actions of one functional key make one row.
    const auto add = [&rows](ClientDataSet& more) {
        // Adds to the record `rows` stands on, so a successful locate() must come just before. A
        // record with VALOR1 of 100 and a row with 30 becomes 130.
        rows.edit();
        for (const char* field : kGoalFields)
            put(rows, field, FieldValue(decimalOf(rows, field) + decimalOf(more, field)));
        for (const char* field : kCostFields)
            put(rows, field, FieldValue(decimalOf(rows, field) + decimalOf(more, field)));
        rows.post();
    };
    for (; !list.eof(); list.next()) {
        if (rows.locate(QStringLiteral("FUNCIONAL"), {valueOf(list, "FUNCIONAL")})) {
            add(list);
            continue;
        }
        rows.append();
        copy(list, rows, {"ORGAO", "UO", "UE", "PROGRAMA", "PROJATIV", "FUNCIONAL"});
        // Merging adds figures only, so this stays the code of the first action with the key.
        if (mode == Mode::Updated)
            copy(list, rows, {"CODACAO"});
        for (const char* field : kGoalFields)
            put(rows, field, valueOf(list, field));
        for (const char* field : kCostFields)
            put(rows, field, valueOf(list, field));
        rows.post();
    }

    if (end) {
        // The quadrimester's altered amounts, by functional key.
        ClientDataSet changes;
        // Takes every 'AL' change whose law is in force at the quadrimester's end, those of
        // earlier quadrimesters included. There is no CODACAO in this grouping, so each key comes
        // as a single row.
        openList(changes, data,
                 Sql("SELECT ") + kFuncional + Sql(" AS FUNCIONAL, ") + goalsAndCosts("X") +
                     Sql(" FROM PPA_ACAOALT X INNER JOIN PPA_ACOES A ON A.CODACAO = X.CODACAO INNER JOIN "
                         "TABPROJATIV J ON J.PROJATIV = A.PROJATIV INNER JOIN PPA_PROGRAMA C ON C.CODPROG = "
                         "A.CODPROG") +
                     (flag ? Sql(" AND ") + *flag : Sql()) + kCourtCodesOfAction +
                     Sql(" WHERE X.SITUACAO = 'AL' AND ") +
                     rules::lawInForce(QStringLiteral("X.CODLEI"), *end) + Sql(" AND NOT ") +
                     rules::excluded(Item::Action, QStringLiteral("A"), *end) +
                     Sql(" GROUP BY E.CODAUDESP, O.CODAUDESP, U.CODAUDESP, C.PROGRAMA, A.PROJATIV"));
        // A change whose key has no record adds nothing: it never creates a record of its own.
        for (; !changes.eof(); changes.next())
            if (rows.locate(QStringLiteral("FUNCIONAL"), {valueOf(changes, "FUNCIONAL")}))
                add(changes);
    }

    // Summed from the finished records, so that TOTALACAO includes the merged actions and the
    // changes. Only the costs of the four years enter, not the goals.
    Decimal total;
    for (rows.first(); !rows.eof(); rows.next())
        for (const char* field : kCostFields)
            total += decimalOf(rows, field);
    rows.first();
    setSumarioCount(data.dm.Sumario, "QTDDADOSACAO", rows.recordCount());
    setSumario(data.dm.Sumario, "TOTALACAO", total);
}

// Takes the amounts from the budget and the physical goals from the plan, and matches them in
// memory by a key of seven codes. The goals are collected first, because each budget record is
// posted with its goal already in it.
void CARREGA_DADOS_ACAO_LOA(PlanningData data) {
    // The plan's goals are those in force on 1 January of the year before, when the LDO was made.
    const QDate cutoff = rules::firstOfJanuary(data.env.db, 1);
    const std::optional<int> year = ldoPlanYear(data.dm);
    ClientDataSet& rows = data.dm.CdsDadosAcao;
    reset(rows);

    // Trimming each part lets a padded CHAR in one table match the same code without padding in
    // the other. The separator keeps neighbouring codes apart: "1" and "23" must not equal "12"
    // and "3".
    const auto keyOf = [](ClientDataSet& row) -> std::optional<QString> {
        QStringList parts;
        for (const char* column : {"ORGAO", "UO", "UE", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "PROJATIV"}) {
            const Field field = row.fieldByName(QString::fromLatin1(column));
            if (field.isNull())
                return std::nullopt; // matches nothing, as SQL's NULL
            parts << field.asString().trimmed();
        }
        return parts.join(QLatin1Char('|'));
    };

    // Stays empty when the LDO's year is outside the plan, and META1 is then left unset below.
    QHash<QString, Decimal> goals;
    if (year) {
        // Actions and changes go through the same text so that their columns agree in number and
        // order, as the UNION requires. Only the alias that supplies the goal differs.
        const auto goalSelect = [&](const char* alias, const Sql& from, const Sql& where) {
            return Sql("SELECT E.CODAUDESP AS ORGAO, O.CODAUDESP AS UO, U.CODAUDESP AS UE, A.FUNCAO, "
                       "A.SUBFUNCAO, "
                       "C.PROGRAMA, A.PROJATIV, SUM(") +
                   planColumn(QString::fromLatin1(alias), "META", *year) + Sql(") AS META") + from +
                   kCourtCodesOfAction + Sql(" WHERE ") + where +
                   Sql(" GROUP BY E.CODAUDESP, O.CODAUDESP, U.CODAUDESP, A.FUNCAO, A.SUBFUNCAO, C.PROGRAMA, "
                       "A.PROJATIV");
        };
        const Sql actions =
            goalSelect("A", Sql(" FROM PPA_ACOES A INNER JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG"),
                       rules::counts(Item::Action, QStringLiteral("A"), cutoff));
        const Sql changes =
            goalSelect("X",
                       Sql(" FROM PPA_ACAOALT X INNER JOIN PPA_ACOES A ON A.CODACAO = X.CODACAO INNER JOIN "
                           "PPA_PROGRAMA C ON "
                           "C.CODPROG = A.CODPROG"),
                       Sql("X.SITUACAO = 'AL' AND ") + rules::lawInForce(QStringLiteral("X.CODLEI"), cutoff) +
                           Sql(" AND NOT ") + rules::excluded(Item::Action, QStringLiteral("A"), cutoff));
        ClientDataSet list;
        // UNION ALL, not UNION, which would drop equal rows: an action with a goal of 10 and a
        // change of 10 on the same key must add up to 20.
        openList(list, data, actions + Sql(" UNION ALL ") + changes);
        for (; !list.eof(); list.next())
            if (const std::optional<QString> k = keyOf(list))
                goals[*k] += decimalOf(list, "META");
    }

    // The query already sums the budget lines that share the seven codes, so no merging is needed
    // as in CARREGA_DADOS_ACAO. The left joins keep lines without a court code, and their amounts
    // stay in the total.
    ClientDataSet list;
    openList(
        list, data,
        Sql("SELECT E.CODAUDESP AS ORGAO, O.CODAUDESP AS UO, U.CODAUDESP AS UE, D.FUNCAO, D.SUBFUNCAO, "
            "D.PROGRAMA, D.PROJATIV, SUM(COALESCE(D.DOTAC, 0)) AS DOTAC FROM DESORC D LEFT JOIN TABEMPRESA E "
            "ON "
            "E.EMPRESA = D.EMPRESA LEFT JOIN TABORGAO O ON O.PODER = D.PODER AND O.ORGAO = D.ORGAO LEFT JOIN "
            "TABUNIDADE U ON U.PODER = D.PODER AND U.ORGAO = D.ORGAO AND U.UNIDADE = D.UNIDADE GROUP BY "
            "E.CODAUDESP, O.CODAUDESP, U.CODAUDESP, D.FUNCAO, D.SUBFUNCAO, D.PROGRAMA, D.PROJATIV ORDER BY "
            "1, 2, "
            "3, 4, 5, 6, 7"));
    // Sumario must be open, with a record, before TOTALACAO can be read. The total starts from the
    // value found there: 100 already in the field and a budget of 250 give 350. Loading twice
    // without resetSumario() in between therefore counts the budget twice, while QTDDADOSACAO is
    // simply replaced.
    editSumario(data.dm.Sumario);
    Decimal total = data.dm.Sumario.fieldByName(QStringLiteral("TOTALACAO")).asDecimal();
    for (; !list.eof(); list.next()) {
        rows.append();
        copy(list, rows, {"ORGAO", "UO", "UE", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "PROJATIV"});
        put(rows, "VALOR1", valueOf(list, "DOTAC"));
        if (year) {
            const std::optional<QString> k = keyOf(list);
            // A line without a goal in the plan, or with a NULL among its codes, gets the default
            // Decimal, not an error.
            put(rows, "META1", FieldValue(k ? goals.value(*k) : Decimal()));
        }
        total += decimalOf(list, "DOTAC");
        rows.post();
    }
    rows.first();
    setSumarioCount(data.dm.Sumario, "QTDDADOSACAO", rows.recordCount());
    setSumario(data.dm.Sumario, "TOTALACAO", total);
}

// ---------------------------------------------------------------- revenue

namespace {

// The plan's revenue codes sent to the court, with the court's code; 59 is the FUNDEB deduction.
struct RevenueCode {
    int plan;
    const char* court;
    bool deduction;
};
// A plan code stands here once, but court codes repeat: 17 and 59 both go out as 17000000, told
// apart by `deduction`, and 68 and 70 both as 72000000. The table can therefore be searched by
// plan code only.
constexpr RevenueCode kRevenueCodes[] = {
    {2, "11000000", false},  {6, "12000000", false},  {9, "13000000", false},  {14, "14000000", false},
    {15, "15000000", false}, {16, "16000000", false}, {17, "17000000", false}, {39, "19000000", false},
    {45, "21000000", false}, {49, "22000000", false}, {50, "23000000", false}, {51, "24000000", false},
    {58, "25000000", false}, {59, "17000000", true},  {68, "72000000", false}, {69, "71000000", false},
    {70, "72000000", false}, {71, "73000000", false}, {72, "74000000", false}, {73, "75000000", false},
    {74, "76000000", false}, {75, "77000000", false}, {76, "79000000", false}, {78, "81000000", false},
    {79, "82000000", false}, {80, "83000000", false}, {81, "84000000", false}, {82, "85000000", false},
};

// The pointer leads into the constant table, so callers may keep it and must not free it. A code
// outside the table gives nullptr.
const RevenueCode* revenueCode(int plan) {
    for (const RevenueCode& code : kRevenueCodes)
        if (code.plan == plan)
            return &code;
    return nullptr;
}

} // namespace

// Loads the plan's revenue for its four years, one record per row read. Rows that share a court
// code are not merged.
void CARREGA_RECEITAS_PPA(PlanningData data) {
    ClientDataSet& revenue = data.dm.CdsReceita;
    reset(revenue);
    // The IN list is built from the same table that translates the codes, one bound value per
    // entry, so a new entry there needs no change in the query.
    Sql codes;
    for (const RevenueCode& code : kRevenueCodes)
        codes += codes.isEmpty() ? Sql("?", code.plan) : Sql(", ?", code.plan);
    ClientDataSet list;
    openList(list, data,
             Sql("SELECT R.CODIGO, R.ADM, COALESCE(R.ANO1, 0) AS ANO1, COALESCE(R.ANO2, 0) AS ANO2, "
                 "COALESCE(R.ANO3, 0) AS ANO3, COALESCE(R.ANO4, 0) AS ANO4 FROM PPA_RECEITA R INNER JOIN "
                 "PPA_CADREC C "
                 "ON C.CODIGO = R.CODIGO WHERE R.TIPO = 'C' AND R.CODIGO IN (") +
                 codes + Sql(") ORDER BY R.CODIGO, R.ADM"));
    // With 400 under code 17 and 60 under code 59, both records are written and TOTALRECEITA is
    // 400.
    Decimal total;
    for (; !list.eof(); list.next()) {
        const RevenueCode* code = revenueCode(list.fieldByName(QStringLiteral("CODIGO")).asInteger());
        if (!code)
            continue;
        revenue.append();
        put(revenue, "CODIGO", FieldValue(QString::fromLatin1(code->court)));
        put(revenue, "RECEITADEDUCAO", FieldValue(QString::fromLatin1(code->deduction ? "2" : "1")));
        // Only "D", after trimming, means direct administration; any other value is written as
        // INDIRETA.
        put(revenue, "TIPO",
            FieldValue(list.fieldByName(QStringLiteral("ADM")).asString().trimmed() == u"D"
                           ? QStringLiteral("DIRETA")
                           : QStringLiteral("INDIRETA")));
        copy(list, revenue, {"ANO1", "ANO2", "ANO3", "ANO4"});
        // The deduction is sent beside its revenue, not taken from the total.
        if (!code->deduction)
            for (const char* column : {"ANO1", "ANO2", "ANO3", "ANO4"})
                total += decimalOf(list, column);
        revenue.post();
    }
    revenue.first();
    setSumario(data.dm.Sumario, "TOTALRECEITA", total);
}

} // namespace audesp::planning
