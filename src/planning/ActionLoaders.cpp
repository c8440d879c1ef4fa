/*
 * Fills the planning data sets for actions, their goals and costs, and revenue from the database,
 * and records counts and totals in Sumario. Each loader empties its target, reads a query into a
 * local list, appends the rows and leaves the cursor on the first one. CARREGA_DADOS_ACAO and
 * CARREGA_DADOS_ACAO_LOA fill the same data set, so the later call replaces the rows of the
 * earlier. One table of revenue codes drives both the SQL conditions and the translation to the
 * court's codes, which keeps the two in step.
 */
#include "planning/PlanningLoaders.h"

#include "core/app/DataModuleRoutines.h"
#include "core/app/SharedDataSets.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "generation/RunEnv.h"
#include "planning/LoaderSupport.h"
#include "planning/PlanRules.h"

#include <QHash>
#include <QSet>

namespace audesp::planning {

using namespace load;
using rules::Item;
using rules::PlanningLoadError;

namespace {

// The functional key: entity.UO.UE.program.action, in court codes.
const Sql kFuncional("COALESCE(CAST(E.CODAUDESP AS VARCHAR(11)), '') || '.' || "
                     "COALESCE(CAST(O.CODAUDESP AS VARCHAR(11)), '') || '.' || "
                     "COALESCE(CAST(U.CODAUDESP AS VARCHAR(11)), '') || '.' || C.PROGRAMA || '.' || "
                     "COALESCE(A.PROJATIV, '')");

// The goal and cost sums over alias `alias` ("A" or "X").
Sql goalsAndCosts(const char* alias) {
    // Builds eight sums separated by commas, META1 to META4 and then VALOR1 to VALOR4, with no
    // comma at either end, so a caller adds its own before them. META1 must stay first, because
    // CARREGA_DADOS_ACAO sorts by its position.
    Sql out;
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        out += (i == 1 ? Sql("SUM(") : Sql(", SUM(")) + planColumn(QString::fromLatin1(alias), "META", i) +
               Sql(") AS ") + Sql::identifier(QStringLiteral("META") + n);
    }
    // The plan's ANO columns come out under the names VALOR1 to VALOR4, which are the field names
    // of the target data set.
    for (int i = 1; i <= 4; ++i)
        out += Sql(", SUM(") + planColumn(QString::fromLatin1(alias), "ANO", i) + Sql(") AS ") +
               Sql::identifier(QStringLiteral("VALOR") + QString::number(i));
    return out;
}

// These names have to match the aliases made by goalsAndCosts, since the same name is read from
// the query and written to the data set.
constexpr const char* kGoalFields[] = {"META1", "META2", "META3", "META4"};
constexpr const char* kCostFields[] = {"VALOR1", "VALOR2", "VALOR3", "VALOR4"};
} // namespace

// ---------------------------------------------------------------- actions

void CARREGA_ACOES(PlanningData data, const QString& tipo, const QString& mes, const QString& ano) {
    const Mode mode = modeOf(tipo, {Mode::Initial, Mode::Updated, Mode::Resend}, "CARREGA_ACOES");
    ClientDataSet& actions = data.dm.CdsAcao;
    reset(actions);

    // Each mode selects differently. Resend looks at no dates, only at the launch type and the
    // REENVIO mark. Updated looks at all rows of an action number: one whose rows are all 'IN'
    // under laws starting in the quadrimester is listed, but a single 'NV' row with that number,
    // or an 'IN' row under an earlier law, keeps it out.
    Sql where;
    if (mode == Mode::Initial) {
        // An action counts with its program: one of a program a law excluded goes with it.
        const QDate january = rules::firstOfJanuary(data.env.db);
        where = rules::counts(Item::Action, QStringLiteral("A"), january) + Sql(" AND ") +
                rules::counts(Item::Program, QStringLiteral("P"), january);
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
    // The inner joins drop an action whose number is missing from TABPROJATIV or whose program is
    // missing from PPA_PROGRAMA, in every mode. Aliases A, J and P are the ones the conditions
    // above are written against.
    openList(list, data,
             Sql("SELECT A.PROJATIV, J.NOME, J.TIPO, J.INDICADOR, J.UNIDADE FROM PPA_ACOES A INNER JOIN "
                 "TABPROJATIV J ON J.PROJATIV = A.PROJATIV INNER JOIN PPA_PROGRAMA P ON P.CODPROG = "
                 "A.CODPROG WHERE ") +
                 where + Sql(" ORDER BY A.PROJATIV, A.CODACAO"));
    // Stands for more than cancelling: in Updated mode the loader neither checks for a cancel
    // request nor writes QTDACAO at the end.
    const bool cancellable = mode != Mode::Updated;
    if (cancellable)
        data.env.stopIfCancelled();
    // A number may have several PPA_ACOES rows, but the document lists it once: three rows of one
    // number give one action. The descriptive fields come from TABPROJATIV through the number, so
    // it does not matter which of the action rows is kept.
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
        // TIPO and UNIDADE go to fields with other names, so they cannot be part of the copy
        // above.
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
    const Mode mode = modeOf(tipo, {Mode::Initial, Mode::Updated}, "CARREGA_DADOS_ACAO");
    // The module's condition is written for alias C. Both queries below must therefore join
    // PPA_PROGRAMA as C, the alias that kFuncional also reads.
    const std::optional<Sql> flag = moduleFlag(modulo, QStringLiteral("C"));
    ClientDataSet& rows = data.dm.CdsDadosAcao;
    reset(rows);

    // courtCodesOf has to bring in the aliases E, O and U, from which the court codes and the
    // functional key are taken.
    const Sql from = Sql(" FROM PPA_ACOES A INNER JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG") +
                     courtCodesOf(QStringLiteral("A"));
    // CODACAO is part of the grouping, so actions sharing a functional key arrive as separate rows
    // and are merged in the loop below.
    const Sql groups(" GROUP BY A.CODACAO, E.CODAUDESP, O.CODAUDESP, U.CODAUDESP, C.PROGRAMA, A.PROJATIV");
    // Set only in Updated mode; an Initial load passes the null date on to actionListed.
    QDate end;
    Sql order;
    if (mode == Mode::Initial) {
        // The numbers are positions in the select list: 1 is CODACAO, 7 the functional key and 8
        // the META1 sum. A column inserted before them shifts the sort without an error.
        order = Sql(" ORDER BY 8, 7, 1"); // the META1 sum, then the functional key
    } else {
        end = rules::quadrimester(mes, ano).end;
        order = Sql(" ORDER BY 7, 1");
    }
    const Sql listed = actionListed(flag, mode, QStringLiteral("A"), end);
    ClientDataSet list;
    openList(list, data,
             Sql("SELECT A.CODACAO, E.CODAUDESP AS ORGAO, O.CODAUDESP AS UO, U.CODAUDESP AS UE, C.PROGRAMA, "
                 "A.PROJATIV, ") +
                 kFuncional + Sql(" AS FUNCIONAL, ") + goalsAndCosts("A") + from + Sql(" WHERE ") + listed +
                 groups + order);

    // Actions of one functional key make one row.
    const auto add = [&rows](ClientDataSet& more) {
        // Works on the current row, so the caller must first have placed the cursor with locate. A
        // row with META1 10 and a further action with 5 becomes 15, and likewise for the other
        // goals and costs.
        rows.edit();
        for (const char* field : kGoalFields)
            put(rows, field, FieldValue(decimalOf(rows, field) + decimalOf(more, field)));
        for (const char* field : kCostFields)
            put(rows, field, FieldValue(decimalOf(rows, field) + decimalOf(more, field)));
        rows.post();
    };
    for (; !list.eof(); list.next()) {
        // The whole data set is searched, not just the previous row, because the Initial order
        // starts with the META1 sum: rows of one key with 5 and 20 can have another key's 10
        // between them.
        if (rows.locate(QStringLiteral("FUNCIONAL"), {valueOf(list, "FUNCIONAL")})) {
            add(list);
            continue;
        }
        rows.append();
        copy(list, rows, {"ORGAO", "UO", "UE", "PROGRAMA", "PROJATIV", "FUNCIONAL"});
        // The row stands for all actions of its key but holds one CODACAO. With the Updated order,
        // by key and then by CODACAO, it is the lowest.
        if (mode == Mode::Updated)
            copy(list, rows, {"CODACAO"});
        for (const char* field : kGoalFields)
            put(rows, field, valueOf(list, field));
        for (const char* field : kCostFields)
            put(rows, field, valueOf(list, field));
        rows.post();
    }

    if (mode == Mode::Updated) {
        // The quadrimester's altered amounts go with their action, by its functional key: a change of
        // an action the document does not count counts no more than its action.
        ClientDataSet changes;
        // Grouped without CODACAO, so the changes of all actions of one key arrive already summed.
        // The condition in listed is reused unchanged and needs the same aliases A and C as the
        // first query.
        openList(changes, data,
                 Sql("SELECT ") + kFuncional + Sql(" AS FUNCIONAL, ") + goalsAndCosts("X") +
                     Sql(" FROM PPA_ACAOALT X INNER JOIN PPA_ACOES A ON A.CODACAO = X.CODACAO INNER JOIN "
                         "PPA_PROGRAMA C ON C.CODPROG = A.CODPROG") +
                     courtCodesOf(QStringLiteral("A")) + Sql(" WHERE ") +
                     changeAdded(QStringLiteral("X"), end) + Sql(" AND ") + listed +
                     Sql(" GROUP BY E.CODAUDESP, O.CODAUDESP, U.CODAUDESP, C.PROGRAMA, A.PROJATIV"));
        // Changes only add to existing rows. A key with no row is passed over, so no row can
        // appear that consists of changes alone.
        for (; !changes.eof(); changes.next())
            if (rows.locate(QStringLiteral("FUNCIONAL"), {valueOf(changes, "FUNCIONAL")}))
                add(changes);
    }

    // Summed from the finished rows, so merged actions and the quadrimester's changes are
    // included. It covers all four cost fields, not just one year.
    Decimal total;
    for (rows.first(); !rows.eof(); rows.next())
        for (const char* field : kCostFields)
            total += decimalOf(rows, field);
    // The loop above leaves the cursor past the end, so it goes back to the first row for whoever
    // reads the set next.
    rows.first();
    setSumarioCount(data.dm.Sumario, "QTDDADOSACAO", rows.recordCount());
    setSumario(data.dm.Sumario, "TOTALACAO", total);
}

void CARREGA_DADOS_ACAO_LOA(PlanningData data) {
    // The plan's goals are those in force on 1 January of the year before, when the LDO was made.
    const QDate cutoff = rules::firstOfJanuary(data.env.db, 1);
    const std::optional<int> year = ldoPlanYear(data.dm);
    ClientDataSet& rows = data.dm.CdsDadosAcao;
    reset(rows);

    // Stays empty when there is no plan year. META1 is then not written at all, which differs from
    // the zero written when a year is known but a line has no goal.
    QHash<QString, Decimal> goals;
    if (year)
        goals = physicalGoals(data.env.db, *year, cutoff);

    ClientDataSet list;
    // The grouping already gives one row for each combination of codes, so the loop appends every
    // row without searching for an earlier one.
    openList(list, data,
             // A line without a program is one of the program without a code, as the programs' loader
             // has it.
             Sql("SELECT E.CODAUDESP AS ORGAO, O.CODAUDESP AS UO, U.CODAUDESP AS UE, D.FUNCAO, D.SUBFUNCAO, "
                 "COALESCE(D.PROGRAMA, '') AS PROGRAMA, D.PROJATIV, SUM(COALESCE(D.DOTAC, 0)) AS DOTAC FROM "
                 "DESORC D") +
                 courtCodesOf(QStringLiteral("D")) +
                 Sql(" GROUP BY E.CODAUDESP, O.CODAUDESP, U.CODAUDESP, D.FUNCAO, D.SUBFUNCAO, "
                     "COALESCE(D.PROGRAMA, ''), D.PROJATIV ORDER BY 1, 2, 3, 4, 5, 6, 7"));
    editSumario(data.dm.Sumario);
    // The total continues from the amount already in Sumario: 100 there and lines worth 250 give
    // 350. Loading again without resetting that field would count the lines twice.
    Decimal total = data.dm.Sumario.fieldByName(QStringLiteral("TOTALACAO")).asDecimal();
    for (; !list.eof(); list.next()) {
        rows.append();
        copy(list, rows, {"ORGAO", "UO", "UE", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "PROJATIV"});
        put(rows, "VALOR1", valueOf(list, "DOTAC"));
        if (year) {
            const std::optional<QString> k = goalKey(list);
            // A line for which goalKey gives no key, or whose key is not in the hash, gets a
            // default Decimal, so the field is filled for every line once the year is known.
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
// Each plan code may appear only once, since the search stops at the first match. Court codes do
// repeat: 17 and 59 share "17000000", and 68 and 70 share "72000000", so the table cannot be read
// backwards. A new entry also widens the SQL filters built from it.
constexpr RevenueCode kRevenueCodes[] = {
    {2, "11000000", false},  {6, "12000000", false},  {9, "13000000", false},  {14, "14000000", false},
    {15, "15000000", false}, {16, "16000000", false}, {17, "17000000", false}, {39, "19000000", false},
    {45, "21000000", false}, {49, "22000000", false}, {50, "23000000", false}, {51, "24000000", false},
    {58, "25000000", false}, {59, "17000000", true},  {68, "72000000", false}, {69, "71000000", false},
    {70, "72000000", false}, {71, "73000000", false}, {72, "74000000", false}, {73, "75000000", false},
    {74, "76000000", false}, {75, "77000000", false}, {76, "79000000", false}, {78, "81000000", false},
    {79, "82000000", false}, {80, "83000000", false}, {81, "84000000", false}, {82, "85000000", false},
};

// Returns a pointer into the constant table, or null for a code that is not in it.
const RevenueCode* revenueCode(int plan) {
    for (const RevenueCode& code : kRevenueCodes)
        if (code.plan == plan)
            return &code;
    return nullptr;
}

} // namespace

namespace load {

// Builds the inside of an IN list with each code bound as a value: the first three entries give
// "?, ?, ?" with 2, 6 and 9. Deductions are included.
Sql sentRevenueCodes() {
    Sql codes;
    for (const RevenueCode& code : kRevenueCodes)
        codes += codes.isEmpty() ? Sql("?", code.plan) : Sql(", ?", code.plan);
    return codes;
}

// With the present table this is a list holding only 59. At least one entry must stay marked as a
// deduction, or the list would be empty and the SQL invalid.
Sql revenueDeduction(const QString& r) {
    Sql codes;
    for (const RevenueCode& code : kRevenueCodes)
        if (code.deduction)
            codes += codes.isEmpty() ? Sql("?", code.plan) : Sql(", ?", code.plan);
    return Sql::identifier(r) + Sql(".CODIGO IN (") + codes + Sql(")");
}

// The subquery uses the alias C for PPA_CADREC, so r must be something else; with "C" the
// comparison would be of the inner table with itself and no longer test the outer row.
Sql revenueSent(const QString& r) {
    const Sql a = Sql::identifier(r);
    return a + Sql(".TIPO = 'C' AND ") + a + Sql(".CODIGO IN (") + sentRevenueCodes() +
           Sql(") AND EXISTS (SELECT 1 FROM PPA_CADREC C WHERE C.CODIGO = ") + a + Sql(".CODIGO)");
}

} // namespace load

void CARREGA_RECEITAS_PPA(PlanningData data) {
    ClientDataSet& revenue = data.dm.CdsReceita;
    reset(revenue);
    ClientDataSet list;
    openList(list, data,
             Sql("SELECT R.CODIGO, R.ADM, COALESCE(R.ANO1, 0) AS ANO1, COALESCE(R.ANO2, 0) AS ANO2, "
                 "COALESCE(R.ANO3, 0) AS ANO3, COALESCE(R.ANO4, 0) AS ANO4 FROM PPA_RECEITA R WHERE ") +
                 revenueSent(QStringLiteral("R")) + Sql(" ORDER BY R.CODIGO, R.ADM"));
    // Runs over all four years of the rows that are not deductions. With 100 a year under code 17
    // and 20 a year under 59, it ends at 400.
    Decimal total;
    for (; !list.eof(); list.next()) {
        // The query already restricts the codes to the table, so a null result is not expected;
        // the test protects the reads of code below.
        const RevenueCode* code = revenueCode(list.fieldByName(QStringLiteral("CODIGO")).asInteger());
        if (!code)
            continue;
        revenue.append();
        put(revenue, "CODIGO", FieldValue(QString::fromLatin1(code->court)));
        // A deduction can carry the same court code as its revenue, as 59 does with 17, so this
        // field is what tells the two rows apart.
        put(revenue, "RECEITADEDUCAO", FieldValue(QString::fromLatin1(code->deduction ? "2" : "1")));
        // Any administration but the direct one is written indirect; the document names one that is
        // neither "D" nor "I".
        put(revenue, "TIPO",
            FieldValue(list.fieldByName(QStringLiteral("ADM")).asString() == u"D"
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
    // Replaces the stored total, unlike the LOA loader, so loading the revenue again gives the
    // same figure.
    setSumario(data.dm.Sumario, "TOTALRECEITA", total);
}

} // namespace audesp::planning
