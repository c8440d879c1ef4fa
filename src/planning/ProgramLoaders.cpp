/*
 * Fills the shared datasets of programs, goals and indicators, and the program count and total of
 * the summary, from the plan, register and budget tables. Each loader resets its target datasets,
 * builds one SELECT out of the date and law rules, copies the rows over and leaves the dataset on
 * its first row. Outside a resend or the budget, a reference date decides what belongs to the
 * result: usually 1 January for the initial forms and the end of the quadrimester for the updated
 * ones. The datasets are shared state, so order matters: CARREGA_INDICADORES_CADASTRO, when
 * resending, looks at the programs already loaded in CdsPrograma.
 */
#include "planning/PlanningLoaders.h"

#include "core/app/DataModuleRoutines.h"
#include "core/app/SharedDataSets.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "generation/RunEnv.h"
#include "planning/LoaderSupport.h"
#include "planning/PlanRules.h"

namespace audesp::planning {

using namespace load;
using rules::Item;
using rules::Laws;
using rules::PlanningLoadError;

namespace {

// The four plan years of ANO1..ANO4 added, or the single year `year` (1 to 4).
Sql costOf(const QString& alias, std::optional<int> year) {
    // The year is a position within the plan, not a calendar year: 2 picks ANO2 alone.
    if (year)
        return planColumn(alias, "ANO", *year);
    // The sum has no parentheses of its own. It relies on the callers putting it inside SUM(...);
    // next to another operator it would need them.
    return planColumn(alias, "ANO", 1) + Sql(" + ") + planColumn(alias, "ANO", 2) + Sql(" + ") +
           planColumn(alias, "ANO", 3) + Sql(" + ") + planColumn(alias, "ANO", 4);
}

// The cost of program P at `d`: its actions that count at `d`, and the change rows in force at `d`
// of its actions not excluded at `d`.
Sql programTotal(std::optional<int> year, const QDate& d, Laws laws) {
    // Two separate subqueries are added instead of one join, because a join would count an action
    // once for each of its change rows. Each COALESCE turns "no rows" into 0, as one NULL would
    // make the whole cost NULL. With actions of 100 and 50 and one change of -20, the result is
    // 130. A change enters by its own law; its action is tested only for exclusion. The
    // surrounding query must name the program P.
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
Sql firstActionOfProgram() {
    // The left join keeps a program that has no action, with its place and codes null, and MIN
    // yields a single CODACAO, so a program with several actions is not repeated. The alias FA is
    // part of the contract: the LDO loader selects columns through it.
    return Sql(" LEFT JOIN PPA_ACOES FA ON FA.CODACAO = (SELECT MIN(M_A.CODACAO) FROM PPA_ACOES M_A "
               "WHERE M_A.CODPROG = P.CODPROG)") +
           courtCodesOf(QStringLiteral("FA"));
}

// ---------------------------------------------------------------- goals

// CdsMetasPPA: the goals of the programs that `programOf` selects (over P) that count at `d`, each
// with the sums of its changes in force at `d`.
void loadGoals(PlanningData data, const Sql& programOf, const FieldValue& codprog, const QDate& d) {
    ClientDataSet& goals = data.dm.CdsMetasPPA;
    reset(goals);
    // Two statements grow side by side in the loop below: this one reads the goals, the other sums
    // their change rows and is nested into it as G. Summing per goal before joining keeps one row
    // per goal: ANO1 of 10 with changes of 5 and -2 comes out as 13.
    Sql select("SELECT M.CODMETA, M.CODTCE, M.DESCRICAO, M.UNIDADE");
    Sql changes("SELECT Y.CODMETA");
    // The columns neither the indicator nor a change of it fills, which the documents write 0 and name.
    static constexpr const char* kColumns[] = {"INDICER", "INDICEF", "ANO1", "ANO2", "ANO3", "ANO4"};
    for (const char* column : kColumns) {
        const Sql name = Sql::identifier(QString::fromLatin1(column));
        // Both sides need their COALESCE: a goal without changes has a null G, and null plus a
        // number is null.
        select += Sql(", COALESCE(M.") + name + Sql(", 0) + COALESCE(G.") + name + Sql(", 0) AS ") + name;
        changes += Sql(", SUM(Y.") + name + Sql(") AS ") + name;
        // Once the sum is made, a stored 0 and a missing value look alike, so a flag tells them
        // apart. It is 1 only when both the goal and its summed changes are null; a goal left
        // blank with a change of 0 gives 0.
        select += Sql(", CASE WHEN M.") + name + Sql(" IS NULL AND G.") + name +
                  Sql(" IS NULL THEN 1 ELSE 0 END AS ") +
                  Sql::identifier(QStringLiteral("VAZIO_") + QString::fromLatin1(column));
    }
    changes += Sql(" FROM PPA_METAALT Y WHERE ") + rules::lawInForce(QStringLiteral("Y.CODLEI"), d) +
               Sql(" GROUP BY Y.CODMETA");
    // The join to P is there for programOf, whose condition is written over that alias.
    select += Sql(" FROM PPA_METAS M INNER JOIN PPA_PROGRAMA P ON P.CODPROG = M.CODPROG LEFT JOIN (") +
              changes + Sql(") G ON G.CODMETA = M.CODMETA WHERE ") + programOf + Sql(" AND ") +
              rules::counts(Item::Goal, QStringLiteral("M"), d) + Sql(" ORDER BY M.CODMETA");
    ClientDataSet list;
    openList(list, data, select);
    for (; !list.eof(); list.next()) {
        goals.append();
        // The key is what the caller passed, not a column of the query: CARREGA_METAS_PROGRAMA
        // gives the program's number, CARREGA_METAS_LOA its code.
        put(goals, "CODPROG", codprog);
        put(goals, "codmeta", valueOf(list, "CODMETA"));
        put(goals, "codtce", valueOf(list, "CODTCE"));
        put(goals, "INDICADOR", valueOf(list, "DESCRICAO"));
        put(goals, "UNIDADEMEDIDA", valueOf(list, "UNIDADE"));
        copy(list, goals, {"INDICER", "INDICEF", "ANO1", "ANO2", "ANO3", "ANO4"});
        QStringList empty;
        for (const char* column : kColumns)
            if (list.fieldByName(QStringLiteral("VAZIO_") + QString::fromLatin1(column)).asInteger() == 1)
                empty << QString::fromLatin1(column);
        // The names are kept in one field, parted by spaces and in the order of kColumns: a goal
        // lacking INDICEF and ANO4 stores "INDICEF ANO4", a complete one an empty text.
        put(goals, "VAZIOS", FieldValue(empty.join(QLatin1Char(' '))));
        goals.post();
    }
    goals.first();
}

} // namespace

// ---------------------------------------------------------------- programs

void CARREGA_PROGRAMAS(PlanningData data, const QString& modulo, const QString& tipo, const QString& mes,
                       const QString& ano) {
    const Mode mode = modeOf(tipo, {Mode::Initial, Mode::Updated, Mode::Resend}, "CARREGA_PROGRAMAS");
    // No flag means the register itself is being loaded rather than one module's document; its
    // programs are then chosen by their own law, not by a module's mark.
    const std::optional<Sql> flag = moduleFlag(modulo, QStringLiteral("P"));
    const bool cadastro = !flag;
    ClientDataSet& programs = data.dm.CdsPrograma;
    reset(programs);

    // An empty total means that no cost applies. The column is then neither selected nor read, so
    // both places below test it.
    Sql where;
    Sql total;
    if (mode == Mode::Updated) {
        const rules::Quadrimester q = rules::quadrimester(mes, ano);
        // The updated LDO carries the cost of the LDO's year only; without that year, none.
        std::optional<int> year;
        const bool ldo = modulo == u"LDO";
        if (ldo)
            year = ldoPlanYear(data.dm);
        // Three outcomes: outside the LDO, year is empty and the four years are added; in the LDO
        // with year 3, only ANO3 is; in the LDO without a year, total stays empty.
        if (!ldo || year)
            total = programTotal(year, q.end, Laws::Amending);
        // An updated register carries only the programs newly included ('IN') whose law starts
        // within the quadrimester, so this is the one branch that needs its first day too.
        if (cadastro)
            where = Sql("P.TIPO_LANC = 'IN' AND ") +
                    rules::lawStartsWithin(QStringLiteral("P.CODLEI"), q.start, q.end);
        else
            where = programListed(*flag, Mode::Updated, QStringLiteral("P"), q.end);
    } else {
        const QDate january = rules::firstOfJanuary(data.env.db);
        // The resend mark sits in the program register T, not in the plan's row. The condition
        // therefore drops the programs that have no row in T, although the join itself would keep
        // them.
        if (mode == Mode::Resend) {
            where = Sql("T.REENVIO = 'S'");
            if (flag)
                where += Sql(" AND ") + *flag;
        } else if (cadastro) {
            where = rules::counts(Item::Program, QStringLiteral("P"), january);
        } else {
            where = programListed(*flag, Mode::Initial, QStringLiteral("P"));
        }
        // The initial plan of a module shows the cost as enacted: only 'NV' actions, without
        // change rows. An action of 100 with a change of 20 in force counts 100 here and 120 in
        // the other branch.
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
    select += Sql(" FROM PPA_PROGRAMA P LEFT JOIN TABPROGRAMA T ON T.PROGRAMA = P.PROGRAMA") +
              firstActionOfProgram() + Sql(" WHERE ") + where + Sql(" ORDER BY P.PROGRAMA, P.CODPROG");

    ClientDataSet list;
    openList(list, data, select);
    Decimal sum;
    for (; !list.eof(); list.next()) {
        programs.append();
        copy(list, programs, {"CODPROG", "PROGRAMA", "UG", "UO", "UE"});
        put(programs, "NOMEPROGRAMA", valueOf(list, "NOME"));
        put(programs, "OBJETIVO", valueOf(list, "OBJETIVO"));
        put(programs, "JUSTIFICATIVA", valueOf(list, "JUSTIF"));
        // The type is stored in an update only; in the other modes the field is left unfilled
        // although the query reads it.
        if (mode == Mode::Updated)
            put(programs, "TIPOPROGRAMA", valueOf(list, "TIPO"));
        if (!total.isEmpty()) {
            copy(list, programs, {"TOTALPROG"});
            sum += decimalOf(list, "TOTALPROG");
        }
        programs.post();
    }
    programs.first();
    // Count and sum are written after the loop, also when no program came, so the summary does not
    // keep figures of an earlier load.
    setSumarioCount(data.dm.Sumario, "QTDPROGRAMAS", programs.recordCount());
    setSumario(data.dm.Sumario, "TOTALPROGRAMA", sum);
}

// Loads the programs of the LDO as they stand on 1 January, with the cost of the LDO's single
// year. Unlike CARREGA_PROGRAMAS, it stores the company and place of the first action instead of
// the court codes.
void CARREGA_PROGRAMAS_LDO(PlanningData data) {
    const QDate january = rules::firstOfJanuary(data.env.db);
    const std::optional<int> year = ldoPlanYear(data.dm);
    ClientDataSet& programs = data.dm.CdsPrograma;
    reset(programs);

    // The place is the three codes run together: "02", "01" and "03" give "020103". In SQL,
    // joining a null gives null, so a program without an action has no place.
    Sql select("SELECT P.CODPROG, P.PROGRAMA, T.NOME, T.OBJETIVO, P.JUSTIF, FA.EMPRESA, "
               "FA.PODER || FA.ORGAO || FA.UNIDADE AS LOCAL_ACAO");
    if (year)
        select += Sql(", ") + programTotal(year, january, Laws::Any) + Sql(" AS TOTALPROG");
    select += Sql(" FROM PPA_PROGRAMA P LEFT JOIN TABPROGRAMA T ON T.PROGRAMA = P.PROGRAMA") +
              firstActionOfProgram() + Sql(" WHERE ") + ldoProgramListed(QStringLiteral("P"), january) +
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
        // Must follow the same test as the SELECT above: without a year the query has no TOTALPROG
        // column to read.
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

// Starts from the budget lines, not from the plan, so a planned program without a budget line does
// not come. Lines are grouped by program code before anything is joined: one of 100 with a null
// program and one of 50 with an empty one form a single row of 150.
void CARREGA_PROGRAMAS_LOA(PlanningData data) {
    ClientDataSet& programs = data.dm.CdsPrograma;
    reset(programs);
    // A program's court codes come from its budget line with the lowest FICHA. A budgeted program
    // missing from the register still comes, without a type, after the others: the document names it.
    // The lines without a program are those of the program without a code, as blank ones are.
    const Sql select =
        Sql("SELECT G.PROGRAMA, T.TIPO, T.NOME, T.OBJETIVO, G.TOTALPROG, (SELECT FIRST 1 PP.JUSTIF FROM "
            "PPA_PROGRAMA PP "
            "WHERE PP.PROGRAMA = G.PROGRAMA ORDER BY PP.CODPROG) AS JUSTIF, E.CODAUDESP AS ORGAO, "
            "O.CODAUDESP AS UO, U.CODAUDESP AS UE FROM (SELECT COALESCE(D.PROGRAMA, '') AS PROGRAMA, "
            "SUM(COALESCE(D.DOTAC, 0)) AS TOTALPROG FROM DESORC D GROUP BY COALESCE(D.PROGRAMA, '')) G LEFT "
            "JOIN TABPROGRAMA T ON T.PROGRAMA = G.PROGRAMA LEFT JOIN DESORC F ON F.CODIGO = (SELECT FIRST 1 "
            "F2.CODIGO FROM DESORC F2 WHERE COALESCE(F2.PROGRAMA, '') = G.PROGRAMA ORDER BY F2.FICHA, "
            "F2.CODIGO)") +
        courtCodesOf(QStringLiteral("F")) + Sql(" ORDER BY T.TIPO DESC NULLS LAST, G.PROGRAMA");
    ClientDataSet list;
    openList(list, data, select);
    data.env.stopIfCancelled();
    Decimal sum;
    for (; !list.eof(); list.next()) {
        // Asked again before each row, so that a cancelled run need not wait for the rest of the
        // list.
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
    const Mode mode = modeOf(tipo, {Mode::Initial, Mode::Updated}, "CARREGA_METAS_PROGRAMA");
    // The month and year matter only in an update; the initial form ignores them.
    const QDate d =
        mode == Mode::Updated ? rules::quadrimester(mes, ano).end : rules::firstOfJanuary(data.env.db);
    loadGoals(data, Sql("P.CODPROG = ?", codprog), FieldValue(std::int64_t{codprog}), d);
}

void CARREGA_METAS_LOA(PlanningData data, const QString& programa, const QDate& corte) {
    // The goals keep their program by number (CODPROG): a code that is no number is named, not left
    // to the conversion's words.
    bool number = false;
    // Only the success of the conversion is used; the query below still compares the code as text,
    // untrimmed. "0012" passes, while "12A" or a number beyond 64 bits does not.
    programa.trimmed().toLongLong(&number);
    // A blank code is let through, since the budget's program list has a row for the lines without
    // a program.
    if (!number && !programa.trimmed().isEmpty())
        throw PlanningLoadError(
            QStringLiteral("Código do programa \"%1\" não numérico! Entre no Módulo PPA/LDO > "
                           "Menu PPA > 03 - Programas e corrija o código do programa.")
                .arg(programa));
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
    // Puts the parents in program order, although they are added in the order of the goals'
    // CODMETA.
    parents.setIndexFieldNames(QStringLiteral("NumeroPrograma"));

    Sql where;
    // An update takes the goals newly included ('IN') whose law has its DTINIALT within the
    // period, both ends counted: for 1 January to 30 April, 30 April is in and 1 May is out. A
    // resend goes by the goal's mark alone and does not look at the dates.
    if (mode == Mode::Updated) {
        if (!inicio.isValid() || !fim.isValid())
            throw PlanningLoadError(
                QStringLiteral("CARREGA_INDICADORES_CADASTRO: informe o período do quadrimestre!"));
        // The exclusion is tested at 1 January, not at the end of the period.
        where = Sql("M.TIPO_LANC = 'IN' AND L.DTINIALT BETWEEN ? AND ? AND NOT ", inicio, fim) +
                rules::excluded(Item::Goal, QStringLiteral("M"), rules::firstOfJanuary(data.env.db));
    } else {
        where = Sql("M.REENVIO = 'S'");
    }
    ClientDataSet list;
    // The inner join to the law applies in both modes, so a goal whose CODLEI has no row in
    // PPA_CADASTRO does not come, even when marked for resending.
    openList(list, data,
             Sql("SELECT M.CODMETA, M.CODTCE, P.PROGRAMA, M.DESCRICAO, M.UNIDADE FROM PPA_METAS M "
                 "INNER JOIN PPA_PROGRAMA P ON P.CODPROG = M.CODPROG INNER JOIN PPA_CADASTRO L ON "
                 "L.CODLEI = M.CODLEI WHERE ") +
                 where + Sql(" ORDER BY M.CODMETA"));
    for (; !list.eof(); list.next()) {
        // The program code links an indicator to its parent and is also what the resend check
        // compares. That check needs CdsPrograma loaded beforehand; while it is inactive, no goal
        // is skipped.
        const FieldValue programa = valueOf(list, "PROGRAMA");
        // A program sent in the same document carries its own indicators.
        if (mode == Mode::Resend && programs.active() &&
            programs.locate(QStringLiteral("PROGRAMA"), {programa}))
            continue;
        // The goals come by CODMETA, so those of one program may lie apart and the whole set is
        // searched, not just the last parent. Goals of programs 7, 9 and 7 give two parents and
        // three indicators.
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
        put(indicators, "codmeta", valueOf(list, "CODMETA"));
        indicators.post();
    }
    parents.first();
    indicators.first();
    // The search above moves the cursor of a dataset that this loader does not own, so it is put
    // back on the first row for the next reader.
    if (programs.active())
        programs.first();
}
} // namespace audesp::planning
