#include "annual/BudgetTables.h"

namespace audesp::annual::budget {

namespace {

using generation::holds;
using generation::LeftOutReason;
using generation::RowColumn;
using generation::RowSource;

// One table a figure adds up. A row reaches its entity through its record (RECDIS or DESDIS, by
// FICHA, which DESDIS does not keep unique: a row is counted once per record that takes it) or
// through its own entity column.
struct BudgetTable {
    const char* code;      // the figure: "1" to "4"
    const char* kind;      // how the log names a row
    Sql::Literal table;    // the table and its alias
    Sql::Literal key;      // the row's number in the log
    Sql::Literal amount;   // what the figure adds up
    Sql::Literal date;     // the date the year bounds, or "" when the figure reads none
    Sql::Literal record;   // "RECDIS", "DESDIS", or "" for a row with its own entity
    Sql::Literal ficha;    // the row's record number, with a record
    Sql::Literal entity;   // the entity column, the record's or the row's
    bool budgetOnly;       // only records of the budget (EXTRA 'N'); those outside it ('S') are out
    Sql::Literal noAmount; // when a NULL amount is no fault
    const char* recordName;
};

const BudgetTable kTables[] = {
    {"1", "Previsão da receita", "RECORC R", "R.CODIGO", "R.TOTOR", "", "", "", "R.EMPRESA", false, "1 = 0",
     ""},
    {"1", "Alteração da previsão da receita", "RECALP A", "A.NLANC", "A.VALOR", "A.DTLAN", "RECDIS",
     "A.FICHA", "RECDIS.EMPRESA", true, "1 = 0", "fichas de receita (RECDIS)"},
    {"2", "Arrecadação", "RECEIT A", "A.CODIGO", "A.VAREC", "A.DTLAN", "RECDIS", "A.FICHA", "RECDIS.EMPRESA",
     true, "1 = 0", "fichas de receita (RECDIS)"},
    // An appropriation record outside the budget holds no appropriation.
    {"3", "Ficha de despesa", "DESDIS F", "F.FICHA", "F.DOTAC", "", "", "", "F.EMPRESA", false,
     "F.EXTRA = 'S'", ""},
    {"3", "Alteração de dotação", "DESALD A", "A.NLANC", "A.VALOR", "A.DTLAN", "DESDIS", "A.FICHA",
     "DESDIS.EMPRESA", false, "1 = 0", "fichas de despesa (DESDIS)"},
    // What stayed committed: the amount less what was annulled, as the journal's budget expense.
    {"4", "Empenho", "DESPES A", "A.NEMPG", "(A.VADEM - COALESCE(A.ANULA, 0))", "A.DATAE", "DESDIS",
     "A.FICHA", "DESDIS.EMPRESA", true, "1 = 0", "fichas de despesa (DESDIS)"},
};

bool hasRecord(const BudgetTable& t) {
    return !Sql(t.record).isEmpty();
}

bool hasDate(const BudgetTable& t) {
    return !Sql(t.date).isEmpty();
}

// The row's records: "RECDIS WHERE RECDIS.FICHA = A.FICHA".
Sql records(const BudgetTable& t) {
    return Sql(t.record) + Sql(" WHERE ") + Sql(t.record) + Sql(".FICHA = ") + Sql(t.ficha);
}

// How many times the row counts for the entities of `filter` (a condition on TABEMPRESA beginning
// with " AND "): once per record of the budget of such an entity, or once when its own entity is.
Sql entityCount(const BudgetTable& t, const Sql& filter) {
    if (!hasRecord(t))
        return Sql("(SELECT COUNT(*) FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = ") + Sql(t.entity) + filter +
               Sql(")");
    Sql out = Sql("(SELECT COUNT(*) FROM ") + Sql(t.record) +
              Sql(" JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = ") + Sql(t.entity) + Sql(" WHERE ") +
              Sql(t.record) + Sql(".FICHA = ") + Sql(t.ficha);
    if (t.budgetOnly)
        out += Sql(" AND ") + Sql(t.record) + Sql(".EXTRA = 'N'");
    return out + filter + Sql(")");
}

Sql dated(const BudgetTable& t, const journal::Year& y) {
    if (!hasDate(t))
        return Sql("1 = 1");
    return Sql(t.date) + Sql(" BETWEEN ? AND ?", y.first, y.last);
}

// The figure's share of the table for one block.
Sql figurePart(const BudgetTable& t, const journal::Year& y, const EntityScope& scope) {
    return Sql("(SELECT COALESCE(SUM(") + Sql(t.amount) + Sql(" * ") + entityCount(t, scope.filter()) +
           Sql("), 0) FROM ") + Sql(t.table) + Sql(" WHERE ") + dated(t, y) + Sql(")");
}

// The entity `column` is in the register of entities but not in the package.
Sql outsidePackage(const Sql& column, const Sql& package) {
    return Sql("EXISTS (SELECT 1 FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = ") + column + Sql(" AND ") +
           holds(package) + Sql(" = 0)");
}

Sql unknownEntity(const Sql& column) {
    return Sql("NOT EXISTS (SELECT 1 FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = ") + column + Sql(")");
}

RowSource source(const BudgetTable& t, const journal::Year& y, const Sql& package) {
    const QString year = QString::number(y.first.year());
    const Sql amountKnown = Sql("(") + Sql(t.amount) + Sql(" IS NOT NULL OR ") + Sql(t.noAmount) + Sql(")");
    RowSource s;
    s.kind = QString::fromUtf8(t.kind);
    s.from = Sql(t.table);
    s.candidates = Sql("1 = 1");
    s.placements =
        entityCount(t, Sql(" AND") + package) + Sql(" * ") + holds(dated(t, y) + Sql(" AND ") + amountKnown);
    s.columns.push_back({QString(), Sql(t.key)});
    if (hasRecord(t)) {
        // Out when every record of the row is outside the budget or another entity's.
        Sql out = outsidePackage(Sql(t.entity), package);
        if (t.budgetOnly)
            out = Sql(t.record) + Sql(".EXTRA = 'S' OR ") + out;
        s.outByRule.push_back(Sql("EXISTS (SELECT 1 FROM ") + records(t) +
                              Sql(") AND NOT EXISTS (SELECT 1 FROM ") + records(t) + Sql(" AND ") +
                              holds(out) + Sql(" = 0)"));
        s.reasons.push_back({Sql("NOT EXISTS (SELECT 1 FROM ") + records(t) + Sql(")"),
                             QStringLiteral("ficha que o cadastro de ") + QString::fromUtf8(t.recordName) +
                                 QStringLiteral(" não tem")});
        if (t.budgetOnly)
            s.reasons.push_back({Sql("EXISTS (SELECT 1 FROM ") + records(t) + Sql(" AND ") +
                                     holds(Sql(t.record) + Sql(".EXTRA IN ('S', 'N')")) + Sql(" = 0)"),
                                 QStringLiteral("ficha cuja indicação de extraorçamentária (EXTRA) não é 'S' "
                                                "nem 'N'")});
        s.reasons.push_back({Sql("EXISTS (SELECT 1 FROM ") + records(t) + Sql(" AND ") +
                                 unknownEntity(Sql(t.entity)) + Sql(")"),
                             QStringLiteral("ficha de entidade que o cadastro de entidades não tem")});
        s.columns.push_back({QStringLiteral("ficha"), Sql(t.ficha)});
    } else {
        s.outByRule.push_back(outsidePackage(Sql(t.entity), package));
        s.reasons.push_back(
            {unknownEntity(Sql(t.entity)), QStringLiteral("entidade que o cadastro de entidades não tem")});
        s.columns.push_back({QStringLiteral("entidade"), Sql(t.entity)});
    }
    if (hasDate(t)) {
        s.reasons.push_back({Sql(t.date) + Sql(" IS NULL"), QStringLiteral("data em branco")});
        s.reasons.push_back(
            {holds(dated(t, y)) + Sql(" = 0"), QStringLiteral("data fora do exercício de ") + year});
        s.columns.push_back({QStringLiteral("data"), Sql(t.date), RowColumn::As::Date});
    }
    s.reasons.push_back({holds(amountKnown) + Sql(" = 0"), QStringLiteral("valor em branco")});
    s.columns.push_back({QStringLiteral("valor"), Sql(t.amount), RowColumn::As::Money});
    return s;
}

} // namespace

Sql query(const journal::Year& y, const EntityScope& scope) {
    Sql out;
    for (const char* code : {"1", "2", "3", "4"}) {
        Sql figure;
        for (const BudgetTable& t : kTables) {
            if (qstrcmp(t.code, code) != 0)
                continue;
            if (!figure.isEmpty())
                figure += Sql(" + ");
            figure += figurePart(t, y, scope);
        }
        if (!out.isEmpty())
            out += Sql(" UNION ALL ");
        // The code is a bound value, so that every row's column has the first row's type.
        out += Sql("SELECT CAST(? AS CHAR(1)) AS COD, ", QString::fromLatin1(code)) + figure +
               Sql(" AS SALDO_FINAL FROM RDB$DATABASE");
    }
    return out;
}

// A row the package counts once whose number has a record of another entity too: that entity's
// package counts it as well (the joint package counts it twice, and names it so).
std::vector<LeftOutReason> flaws(const BudgetTable& t, const Sql& package) {
    if (!hasRecord(t))
        return {};
    return {{entityCount(t, Sql(" AND ") + holds(package) + Sql(" = 0")) + Sql(" > 0"),
             QStringLiteral("ficha com registro também de outra entidade no cadastro de ") +
                 QString::fromUtf8(t.recordName) + QStringLiteral(", cujo pacote também conta o valor")}};
}

std::vector<CheckedSource> sources(const journal::Year& y, const Sql& package) {
    std::vector<CheckedSource> out;
    for (const BudgetTable& t : kTables)
        out.push_back({source(t, y, package), flaws(t, package)});
    return out;
}

} // namespace audesp::annual::budget
