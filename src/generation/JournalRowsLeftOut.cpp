/*
 * Builds the SQL that finds the journal rows a document leaves out and says why each is out.
 * journalRowsSource puts the parts together: a narrowed read of CONDIA_TCE, the period, the
 * counted condition, the rules that rightly exclude a row, the reasons to report, the columns
 * shown and the test for an amount at stake. Apart from knownEntities, which queries the entity
 * table for the codes the narrowing needs, the functions only compose conditions or lists and run
 * no statement themselves.
 */
#include "generation/JournalRowsLeftOut.h"

#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/db/JournalTypes.h"

#include <algorithm>

namespace audesp::generation {

namespace {

Sql column(const QString& alias, const char* name) {
    return Sql::identifier(alias) + "." + Sql::identifier(QString::fromLatin1(name));
}

// The codes of no entity of the table: below the lowest, between two and above the highest, as
// ranges the entity index reads.
Sql unknownEntity(const Sql& ug, std::vector<int> known) {
    // The gaps are found between neighbours, so the codes must be in order and without repeats.
    std::sort(known.begin(), known.end());
    known.erase(std::unique(known.begin(), known.end()), known.end());
    if (known.empty())
        return ug + " IS NOT NULL";
    // Known codes 7, 1, 3, 2 give UG < 1 OR (UG > 3 AND UG < 7) OR UG > 7; the pairs 1-2 and 2-3
    // add nothing, as no whole number lies between them. A NULL code matches none of these ranges,
    // so the caller tests for it apart.
    Sql out = ug + Sql(" < ?", known.front());
    for (std::size_t n = 1; n < known.size(); ++n)
        if (known[n] > known[n - 1] + 1)
            out += " OR (" + ug + Sql(" > ? AND ", known[n - 1]) + ug + Sql(" < ?)", known[n]);
    return out + " OR " + ug + Sql(" > ?", known.back());
}

Sql knownEntity(const Sql& ug) {
    return "EXISTS (SELECT 1 FROM TABEMPRESA E WHERE E.EMPRESA = " + ug + ")";
}

} // namespace

// The conditions overlap: a row with a NULL entity or account also satisfies the NOT EXISTS test
// that follows, so the more exact reason is placed first. The date range does not match a NULL
// date, which has its own entry.
std::vector<LeftOutReason> journalReasons(const QString& a, int year) {
    const Sql ug = column(a, "UG");
    const Sql datae = column(a, "DATAE");
    const Sql balco = column(a, "BALCO");
    std::vector<LeftOutReason> reasons{
        {ug + " IS NULL", QStringLiteral("lançamento sem entidade")},
        {"NOT " + knownEntity(ug), QStringLiteral("entidade que a tabela de entidades não tem")},
        {datae + " IS NULL", QStringLiteral("lançamento sem data")},
        {datae + Sql(" < ? OR ", QDate(year, 1, 1)) + datae + Sql(" > ?", QDate(year, 12, 31)),
         QStringLiteral("data fora do exercício de %1").arg(year)},
    };
    reasons.push_back(
        {holds(journal::entryTypeKnown(column(a, "IE"))) + " = 0", journal::unknownEntryType()});
    reasons.push_back({balco + " IS NULL OR " + balco + " = ''", QStringLiteral("lançamento sem conta")});
    reasons.push_back({"NOT EXISTS (SELECT 1 FROM CONPLA_TCE P WHERE P.BALCO = " + balco + ")",
                       QStringLiteral("conta que o plano de contas não tem")});
    return reasons;
}

// Each side is tested by itself, not their difference, so 50 against 50 is at stake. COALESCE
// makes a row with both amounts NULL plainly false instead of unknown.
Sql journalAtStake(const QString& a) {
    return "(COALESCE(" + column(a, "DEBIT") + ", 0) <> 0 OR COALESCE(" + column(a, "CREDI") + ", 0) <> 0)";
}

// Same captions and order as the lines madeLine writes for changed rows, so an entry reads alike
// in both places.
std::vector<RowColumn> journalColumns(const QString& a) {
    return {{QString(), column(a, "CODIGO")},
            {QStringLiteral("conta"), column(a, "BALCO")},
            {QStringLiteral("data"), column(a, "DATAE"), RowColumn::As::Date},
            {QStringLiteral("tipo"), column(a, "IE")},
            {QStringLiteral("entidade"), column(a, "UG")},
            {QStringLiteral("débito"), column(a, "DEBIT"), RowColumn::As::Money},
            {QStringLiteral("crédito"), column(a, "CREDI"), RowColumn::As::Money}};
}

std::vector<int> knownEntities(FbTransaction& tr) {
    FbStatement st(tr, "SELECT EMPRESA FROM TABEMPRESA");
    FbResultSet rs = st.open();
    std::vector<int> out;
    while (rs.next())
        if (!rs.isNull(0))
            out.push_back(rs.asInt(0));
    return out;
}

// Starts from the uncounted codes and adds those `refused` accepts. With A uncounted and codes A,
// B, C of which B is refused, the result is A, B; `refused` is not asked about A, already listed.
QStringList codesToCheck(const JournalCodes& journal, const std::function<bool(const QString&)>& refused) {
    QStringList out = journal.uncounted;
    for (const QString& code : journal.codes)
        if (!out.contains(code) && refused(code))
            out << code;
    return out;
}

RowSource journalRowsSource(const JournalDocument& d, const std::vector<int>& known) {
    const QString& a = d.alias;
    const Sql ug = column(a, "UG");
    const Sql datae = column(a, "DATAE");
    const Sql ie = column(a, "IE");
    const QDate first(d.year, 1, 1);
    const QDate last(d.year, 12, 31);

    // Only the rows that could be left out are read: those the indexes find by their entity, date
    // or code, and the rows of the codes to check. The others are counted or out by a rule.
    const QString inner = QStringLiteral("J");
    // The conditions inside the derived table use the alias J, those outside it the document's
    // alias.
    const Sql innerUg = column(inner, "UG");
    const Sql innerDatae = column(inner, "DATAE");
    const Sql innerBalco = column(inner, "BALCO");
    std::vector<FbValue> codes;
    for (const QString& code : d.codesToCheck)
        codes.emplace_back(code);
    // A reason can only be given to a row this filter lets through: one added to the list later
    // needs its rows reached here, by a condition or through the codes to check.
    const Sql from = "(SELECT * FROM CONDIA_TCE " + Sql::identifier(inner) + " WHERE " + innerUg +
                     " IS NULL OR " + unknownEntity(innerUg, known) + " OR " + innerDatae + " IS NULL OR " +
                     innerDatae + Sql(" < ? OR ", first) + innerDatae + Sql(" > ? OR ", last) + innerBalco +
                     " IS NULL OR " + innerBalco + " = '' OR " + inValues(innerBalco, codes) + ") " +
                     Sql::identifier(a);

    const Sql entityKnown = knownEntity(ug);
    // Only a known entity outside the document is out by rule; a missing or unknown one is kept
    // from this rule, so that it can be reported. The parentheses keep an OR inside d.entities
    // under the NOT.
    std::vector<Sql> outByRule{ug + " IS NOT NULL AND " + entityKnown + " AND NOT (" + d.entities + ")"};
    outByRule.insert(outByRule.end(), d.outByRule.begin(), d.outByRule.end());

    // General reasons first, then the document's own, then the closing types, whose condition
    // looks at the type alone and not at the date.
    std::vector<LeftOutReason> reasons = journalReasons(a, d.year);
    reasons.insert(reasons.end(), d.reasons.begin(), d.reasons.end());
    reasons.push_back({ie + " BETWEEN 32 AND 34",
                       QStringLiteral("lançamento de encerramento fora da data de encerramento")});

    // For 2016 with the period ending on 31/03, the third member takes a row of 15/02/2016, one of
    // 2015, one of 05/01/2017 and one without date, but not one of 10/05/2016, which belongs to a
    // later period of the same year.
    return RowSource{
        QStringLiteral("Lançamento"),
        from,
        datae + " IS NULL OR " + datae + Sql(" <= ? OR ", d.periodEnd) + datae + Sql(" > ?", last),
        countedWhen(d.counted),
        std::move(outByRule),
        std::move(reasons),
        journalColumns(a),
        journalAtStake(a),
    };
}

} // namespace audesp::generation
