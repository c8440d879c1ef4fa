/*
 * Finds commitments by any mix of filters and reads their rows and totals in two queries. A
 * constant table of rules ties each text edit to a column and a kind of comparison; conditions()
 * walks it and adds the check list, payment and kind conditions. search() completes the order
 * number, builds one WHERE text and gives it to both statements, so the totals use the same
 * filters as the list. totals() reads the result of the last search, while mark() derives the look
 * of one row from fields that the rows statement must keep selecting.
 */
#include "core/lookup/CommitmentLookup.h"

#include "core/data/ClientDataSetFb.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/lookup/LookupSql.h"
#include "core/text/ConversionError.h"
#include "core/text/Utils.h"

#include <algorithm>

namespace audesp {

namespace {

// Shared by the rows and totals statements so that both count the same rows. The inner joins drop
// a commitment without supplier or budget record; the left join keeps one without a DESPESAD row,
// whose columns are then null.
const Sql Join = Sql(
    " DESPES INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA "
    "LEFT JOIN DESPESAD ON DESPES.PKEMP=DESPESAD.PKEMP ");

// How one filter edit becomes a condition.
enum class Kind {
    Number,     // column = the whole number
    Text,       // column = the trimmed text
    StartsWith, // column LIKE the trimmed text + "%"
    Masked,     // column LIKE the text, blanks as any one character, + "%"
    Words,      // the word search
    Contains,   // the column folded LIKE "%" + the text folded + "%" (see foldedForSearch)
    Date,       // column = the date
};

// The edit is named by a pointer to member, so one constant table can be applied to whichever
// CommitmentFilters is passed in.
struct Rule {
    Kind kind;
    Sql column;
    QString CommitmentFilters::*input;
    // The text, trimmed, that an untouched masked edit holds: no condition.
    const char* emptyMask = nullptr;
    // Whether the text is used as typed rather than trimmed.
    bool asTyped = false;
};

// In the order the conditions are written; the check list comes first, the payment and kind
// boxes last.
const Rule Rules[] = {
    {Kind::Number, "DESPES.NEMPG", &CommitmentFilters::nempg},
    {Kind::Text, "DESPES.NUMPED", &CommitmentFilters::numped, "/"},
    {Kind::Number, "DESPES.RESERVA", &CommitmentFilters::reserva},
    {Kind::Contains, "SUBSTRING(PRODU FROM 1 FOR 255)", &CommitmentFilters::produ, nullptr, true},
    {Kind::StartsWith, "DESDIS.BALCO", &CommitmentFilters::balco},
    {Kind::Text, "DESPES.PROC", &CommitmentFilters::proc},
    {Kind::Text, "DESPES.VINCODIGO", &CommitmentFilters::vincodigo},
    {Kind::StartsWith, "DESPES.VINGRUPO", &CommitmentFilters::vingrupo},
    {Kind::Date, "DESPES.DATAE", &CommitmentFilters::datae, "/  /"},
    {Kind::Number, "DESDIS.EMPRESA", &CommitmentFilters::empresa},
    {Kind::Number, "DESPES.FICHA", &CommitmentFilters::ficha},
    {Kind::Masked, "DESDIS.CODLO", &CommitmentFilters::codlo, nullptr, true},
    {Kind::Masked, "DESDIS.CFPRO", &CommitmentFilters::cfpro, ".   .    .    ."},
    {Kind::Masked, "DESPES.CATEC", &CommitmentFilters::catec, ". .  .  ."},
    {Kind::Words, "NOME", &CommitmentFilters::nome, nullptr, true},
    {Kind::Number, "DESPES.CODIF", &CommitmentFilters::codif},
    {Kind::Text, "DESPES.TPEM", &CommitmentFilters::tpem},
};

// Expects a filled edit: conditions() has already skipped blank texts and untouched masks.
Sql apply(const Rule& rule, const QString& typed, const FormatSettings& settings) {
    const Sql& column = rule.column;
    // For a masked code typed with leading blanks the position matters: CODLO " 1" asks for a 1 in
    // the second place, and trimming would move it to the first.
    const QString text = rule.asTyped ? typed : typed.trimmed();
    switch (rule.kind) {
    case Kind::Number:
        return equalsNumber(column, text);
    case Kind::Text:
        return equalsText(column, text);
    case Kind::StartsWith:
        return startsWith(column, text);
    case Kind::Masked:
        return maskedStartsWith(column, text);
    case Kind::Words:
        return FILTRO_LIKE_PALAVRAS(column, text);
    // Column and text are folded alike, or they would not match. Only the typed text goes through
    // escapeLike; the outer percent signs are added afterwards and stay wildcards.
    case Kind::Contains:
        return likePattern(foldedColumn(column),
                           QLatin1Char('%') + escapeLike(foldedForSearch(text)) + QLatin1Char('%'));
    case Kind::Date:
        return equalsDate(column, dateOf(text, settings));
    }
    return {};
}

// A partly paid commitment belongs to both boxes: with VADEM 100, VAPAG 40 and ANULA 0 it is paid
// (40<>0) and also to pay (60>0). One annulled in full, with ANULA 100 and VAPAG 0, leaves 0 and
// is not to pay.
Sql payment(const CommitmentFilters& f) {
    // Both boxes or neither: every commitment.
    if (f.pagos == f.aPagar)
        return {};
    if (f.pagos)
        return "DESPES.VAPAG<>0";
    return "DESPES.VADEM-(DESPES.VAPAG+DESPES.ANULA)>0 AND DESPES.VADEM>0";
}

// The ticked boxes widen the result, so their terms are joined by OR. Ticking all three is not the
// same as ticking none: it still leaves out rows whose EXTRA is neither 'N' nor 'S', and 'S' rows
// with a null BALCO.
Sql kinds(const CommitmentFilters& f) {
    Sql terms;
    const auto add = [&terms](const Sql& term) { terms += terms.isEmpty() ? term : " OR " + term; };
    if (f.orcamentaria)
        add("DESDIS.EXTRA='N' ");
    if (f.restos)
        add("(DESDIS.BALCO LIKE '3211%' AND DESDIS.EXTRA='S' )");
    if (f.extras)
        add("(DESDIS.BALCO NOT LIKE '3211%' AND DESDIS.EXTRA='S' )");
    if (terms.isEmpty())
        return {};
    // The parentheses hold the OR terms together; without them the AND that joins the other
    // conditions would bind tighter and apply to one term only.
    return "  (" + terms + ")";
}

// Without conditions the result is empty, as a bare WHERE would be invalid SQL.
Sql whereOf(const Sql& conditions) {
    return conditions.isEmpty() ? Sql() : " WHERE " + conditions;
}

} // namespace

CommitmentLookup::CommitmentLookup(FbAttachment& db, QString exercicio, FormatSettings settings)
    : m_db(db), m_exercicio(std::move(exercicio)), m_settings(std::move(settings)) {}

const std::vector<LookupColumn>& CommitmentLookup::columns() {
    static const std::vector<LookupColumn> list{
        {QStringLiteral("NEMPG"), {}, {}},
        {QStringLiteral("TPEM"), {}, {}},
        {QStringLiteral("EMPRESA"), QStringLiteral("ENTIDADE"), {}},
        {QStringLiteral("PROC"), {}, {}},
        {QStringLiteral("NUMPED"), QStringLiteral("PEDIDO"), {}},
        {QStringLiteral("FICHA"), {}, {}},
        {QStringLiteral("DATAE"), {}, {}},
        {QStringLiteral("NOME"), {}, {}},
        {QStringLiteral("VADEM"), QStringLiteral("VALOR EMP"), {}},
        {QStringLiteral("VAPAG"), QStringLiteral("VALOR PAG"), {}},
        {QStringLiteral("ANULA"), QStringLiteral("ANULADO"), {}},
        {QStringLiteral("DTPAG"), {}, {}},
        {QStringLiteral("DESCO"), {}, {}},
        {QStringLiteral("CODLO"), {}, {}},
        {QStringLiteral("CFPRO"), {}, {}},
        {QStringLiteral("CATEC"), {}, {}},
        {QStringLiteral("ORDCRE"), {}, {}},
        {QStringLiteral("PKEMP"), {}, {}},
        {QStringLiteral("CODIF"), {}, {}},
        {QStringLiteral("BALCO"), {}, {}},
        {QStringLiteral("HISTORICO"), {}, {}},
        {QStringLiteral("VINGRUPO"), {}, {}},
        {QStringLiteral("VINCODIGO"), {}, {}},
    };
    return list;
}

std::vector<QString> CommitmentLookup::commitmentTypes() {
    static const QStringList Lc101{"PE", "DJ", "CE", "ID", "DV", "MO", "AA", "IC", "IF", "IN"};
    FbTransaction transaction = m_db.beginRead();
    FbStatement select(transaction, "SELECT DISTINCT TIPO FROM DESPES");
    FbResultSet rows = select.open();
    std::vector<QString> types;
    while (rows.next()) {
        // Trimmed before the comparison, since a value padded with blanks would not be found in
        // the list. The result keeps the database's order, not the list's.
        const QString tipo = rows.asString(0).trimmed();
        if (Lc101.contains(tipo))
            types.push_back(tipo);
    }
    rows.close();
    transaction.commit();
    return types;
}

QString CommitmentLookup::completeOrderNumber(const QString& text, const QString& exercicio) {
    const QString trimmed = text.trimmed();
    // Cut from the untrimmed text, where the mask keeps the number in the first five places: "
    // 12/  " gives 12, whereas the trimmed "12/" would carry the slash into the number.
    const QString number = text.left(5).trimmed();
    if (trimmed.size() <= 7 && !number.isEmpty())
        return ZEROS_ESQUERDA(5, QString::number(wholeNumber(number))) + QLatin1Char('/') +
               exercicio.mid(2, 2);
    // An untouched mask trims to "/" and has no number, so it ends here as an empty text; eight
    // characters or more count as complete and are returned as typed.
    if (trimmed.size() < 8)
        return {};
    return text;
}

Sql CommitmentLookup::conditions(const CommitmentFilters& f) const {
    std::vector<Sql> list;
    list.push_back(MONTA_FILTRO_CHECKLIST(f.tipos, "DESPES.TIPO"));
    for (const Rule& rule : Rules) {
        const QString& typed = f.*rule.input;
        const QString trimmed = typed.trimmed();
        // An untouched masked edit is not blank: an empty date "  /  /    " trims to "/  /", which
        // equals its emptyMask and is skipped.
        if (trimmed.isEmpty() || (rule.emptyMask && trimmed == QLatin1String(rule.emptyMask)))
            continue;
        // The untrimmed text is passed on, because apply() decides by rule whether blanks count.
        list.push_back(apply(rule, typed, m_settings));
    }
    // Either of these two may be empty, so the join must leave empty entries out.
    list.push_back(payment(f));
    list.push_back(kinds(f));
    return joinAnd(list);
}

// The caller passes either an empty text or one that starts with " WHERE ", since it is placed
// straight after the joins. HISTORICO holds at most the first 255 characters of PRODU, the same
// stretch the text filter searches.
Sql CommitmentLookup::rowsStatement(const Sql& where) {
    return "SELECT "
           "DESPES.LICIT,DESPES.NEMPG,DESPES.TPEM,DESPES.PROC,DESPES.FICHA,DESPES.DATAE,DESFOR.NOME,"
           "DESPES.VADEM,DESPES.ANULA, DESPES.DTPAG, "
           "DESPES.VAPAG,DESDIS.CODLO,DESDIS.CFPRO,DESPES.CATEC,ORDCRE,"
           "DESPES.DESCO, DESPES.PKEMP,DESDIS.BALCO,DESDIS.EXTRA,DESPES.SUBEM,DESPES.CODIF,DESPES.NUMPED,"
           "DESPES.REFORCO,DESPESAD.PKEMP PRESTOU_CONTA,DESDIS.EMPRESA,DESPES.VINGRUPO,DESPES.VINCODIGO, "
           "UPPER(CAST(SUBSTRING(DESPES.PRODU FROM 1 FOR 255) AS VARCHAR(255))) AS HISTORICO  FROM " +
           Join + where + " ORDER BY DESPES.NEMPG";
}

// An aggregate without GROUP BY returns one row even when nothing matches, with QUANT 0 and null
// sums.
Sql CommitmentLookup::totalsStatement(const Sql& where) {
    return "select COUNT(NEMPG) AS QUANT,SUM(DESPES.VADEM) AS VADEM,SUM(DESPES.VAPAG) AS VAPAG from " + Join +
           where;
}

void CommitmentLookup::search(CommitmentFilters& f) {
    m_rows.clearFilter();
    // Must come before conditions(), which compares NUMPED with the text as it stands. The
    // completed number is written back to the caller's filters and stays there after the search.
    f.numped = completeOrderNumber(f.numped, m_exercicio);
    const Sql where = whereOf(conditions(f));
    openQuery(m_rows, m_db, rowsStatement(where));
    openQuery(m_totals, m_db, totalsStatement(where));
    // Reached after both queries have succeeded, so an exception leaves these texts in place. The
    // filters not named here stay filled and narrow the next search too.
    for (QString CommitmentFilters::*consumed :
         {&CommitmentFilters::nempg, &CommitmentFilters::proc, &CommitmentFilters::datae,
          &CommitmentFilters::ficha, &CommitmentFilters::cfpro, &CommitmentFilters::catec,
          &CommitmentFilters::nome, &CommitmentFilters::codlo})
        (f.*consumed).clear();
}

CommitmentTotals CommitmentLookup::totals() {
    CommitmentTotals t;
    // Before the first search the zero defaults are returned.
    if (!m_totals.active() || m_totals.isEmpty())
        return t;
    m_totals.first();
    t.quant = m_totals.fieldByName(QStringLiteral("QUANT")).asInt64();
    t.vadem = m_totals.fieldByName(QStringLiteral("VADEM")).asDecimal();
    t.vapag = m_totals.fieldByName(QStringLiteral("VAPAG")).asDecimal();
    return t;
}

bool CommitmentLookup::entityExists(const QString& empresa) {
    return audesp::entityExists(m_db, empresa);
}

bool CommitmentLookup::groupExists(const QString& vingrupo) {
    return hasRows(m_db, "select vingruponome from vingrupo where " + startsWith("vingrupo", vingrupo));
}

QString CommitmentLookup::linkCode(const QString& text) {
    const std::optional<Decimal> number = Decimal::parse(text.trimmed());
    if (!number)
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text.trimmed()));
    // Rounded to a whole number first, so no decimal part reaches the padded code.
    return ZEROS_ESQUERDA(3, number->rounded(0).toString(0));
}

bool CommitmentLookup::linkExists(const QString& vingrupo, const QString& vincodigo) {
    const Sql where = joinAnd({startsWith("vingrupo", vingrupo), startsWith("vincodigo", vincodigo)});
    return hasRows(m_db, "select vincodigonome from vincodigo where " + where);
}

// The colour tests run from weakest to strongest and a later one overwrites an earlier: an EXTRA
// "S" row under 3211 starts Red, but ends Purple when its TPEM is "RD". Bold is independent of the
// colour.
CommitmentMark CommitmentLookup::mark(const Record& row) {
    const auto text = [&row](const char* field) {
        return row.fieldByName(QString::fromLatin1(field)).asString().trimmed();
    };
    CommitmentMark mark;
    if (text("EXTRA") == u"S")
        mark.ink =
            text("BALCO").startsWith(QStringLiteral("3211")) ? CommitmentInk::Red : CommitmentInk::Navy;
    // PRESTOU_CONTA is DESPESAD's key from the left join, so it is null when the commitment has no
    // row there.
    if (text("TPEM") == u"AD" && !row.fieldByName(QStringLiteral("PRESTOU_CONTA")).isNull())
        mark.ink = CommitmentInk::Green;
    if (text("TPEM") == u"RD")
        mark.ink = CommitmentInk::Purple;
    mark.bold = !text("REFORCO").isEmpty();
    return mark;
}

} // namespace audesp
