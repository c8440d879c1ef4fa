/*
 * Turns the dates and situations of planning laws into SQL conditions, and works out the reference
 * dates they are tested against. The law tests share one EXISTS subquery on PPA_CADASTRO, and the
 * item tests combine them with the change table of a program, action or goal. Bad input for the
 * reference dates raises PlanningLoadError.
 */
#include "planning/PlanRules.h"

#include "core/text/Utils.h"
#include "generation/Queries.h"

#include <QStringList>

namespace audesp::planning::rules {

namespace {

struct ItemTables {
    const char* changeTable;
    const char* key;
};

// Indexed by the numeric value of Item, so the order here must follow the enum's.
constexpr ItemTables kItems[] = {
    {"PPA_PROGALT", "CODPROG"}, // Item::Program
    {"PPA_ACAOALT", "CODACAO"}, // Item::Action
    {"PPA_METAALT", "CODMETA"}, // Item::Goal
};

const ItemTables& tablesOf(Item item) {
    return kItems[static_cast<int>(item)];
}

Sql name(const char* text) {
    return Sql::identifier(QString::fromLatin1(text));
}

// "ALIAS.COLUMN", each part checked as an identifier.
Sql column(const QString& qualified) {
    const QStringList parts = qualified.split(QLatin1Char('.'));
    if (parts.size() != 2)
        return Sql::identifier(qualified); // throws for anything but a plain name
    return Sql::identifier(parts[0]) + Sql(".") + Sql::identifier(parts[1]);
}

// Pass `law` with its table alias: a bare CODLEI inside the subquery would bind to F_L's own
// column. A NULL law code matches no row, so the condition is then false.
Sql lawExists(const QString& law, const Sql& test) {
    return Sql("EXISTS (SELECT 1 FROM PPA_CADASTRO F_L WHERE F_L.CODLEI = ") + column(law) + Sql(" AND ") +
           test + Sql(")");
}

} // namespace

Sql lawInForce(const QString& law, const QDate& d, Laws laws) {
    // The start day itself counts as in force. A law without a date fails this and every other
    // date comparison, and is found only by lawUndated.
    Sql test("F_L.DTINIALT <= ?", d);
    if (laws == Laws::Amending)
        test += Sql(" AND F_L.TIPO_LANC = 'AL'");
    return lawExists(law, test);
}

Sql lawStartsWithin(const QString& law, const QDate& start, const QDate& end) {
    return lawExists(law, Sql("F_L.DTINIALT BETWEEN ? AND ?", start, end));
}

Sql lawStartedBefore(const QString& law, const QDate& start) {
    return lawExists(law, Sql("F_L.DTINIALT < ?", start));
}

Sql lawStartsAfter(const QString& law, const QDate& d) {
    return lawExists(law, Sql("F_L.DTINIALT > ?", d));
}

// Also true when the law code is NULL, since nothing equals it.
Sql lawMissing(const QString& law) {
    return Sql("NOT EXISTS (SELECT 1 FROM PPA_CADASTRO F_L WHERE F_L.CODLEI = ") + column(law) + Sql(")");
}

Sql lawUndated(const QString& law) {
    return lawExists(law, Sql("F_L.DTINIALT IS NULL"));
}

// The inner join means an 'EX' row whose law is not registered excludes nothing.
Sql excluded(Item item, const QString& alias, const QDate& d) {
    const ItemTables& t = tablesOf(item);
    return Sql("EXISTS (SELECT 1 FROM ") + name(t.changeTable) +
           Sql(" X_C INNER JOIN PPA_CADASTRO X_L ON X_L.CODLEI = X_C.CODLEI WHERE X_C.") + name(t.key) +
           Sql(" = ") + Sql::identifier(alias) + Sql(".") + name(t.key) +
           Sql(" AND X_C.SITUACAO = 'EX' AND X_L.DTINIALT <= ?)", d);
}

// Exclusion overrides both launches: an item included in March and excluded in June counts in May
// but not in July. `laws` narrows the including law only, not the excluding one.
Sql counts(Item item, const QString& alias, const QDate& d, Laws laws) {
    const Sql a = Sql::identifier(alias);
    return Sql("((") + a + Sql(".TIPO_LANC = 'NV' OR (") + a + Sql(".TIPO_LANC = 'IN' AND ") +
           lawInForce(alias + QStringLiteral(".CODLEI"), d, laws) + Sql(")) AND NOT ") +
           excluded(item, alias, d) + Sql(")");
}

QDate firstOfJanuary(FbAttachment& db, int yearsBack) {
    const std::optional<QString> mexer =
        generation::query::firstText(db, Sql("SELECT FIRST 1 MEXER FROM CADCLI"));
    bool ok = false;
    // Only the first four characters are read as the year; with 2024 there and `yearsBack` 1, the
    // result is 1 January 2023.
    const int year = mexer ? mexer->trimmed().left(4).toInt(&ok) : 0;
    if (!ok || year < 1900)
        throw PlanningLoadError(QStringLiteral("O exercício do cliente (CADCLI.MEXER) não foi informado!"));
    return QDate(year - yearsBack, 1, 1);
}

Quadrimester quadrimester(const QString& mes, const QString& ano) {
    bool monthOk = false;
    bool yearOk = false;
    const int month = mes.trimmed().toInt(&monthOk);
    const int year = ano.trimmed().toInt(&yearOk);
    if (!monthOk || !yearOk || year < 1900 || (month != 4 && month != 8 && month != 12))
        throw PlanningLoadError(
            QStringLiteral("Informe o Quadrimestre de referência e o exercício para carregar "
                           "os dados atualizados do planejamento!"));
    // The accepted months make `month - 3` the first month of the period: "08" gives 1 May to the
    // end of August.
    return {QDate(year, month - 3, 1), QDate(year, month, ULTIMO_DIA_MES(month, year))};
}

} // namespace audesp::planning::rules
