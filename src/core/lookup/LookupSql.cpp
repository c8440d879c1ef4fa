/*
 * Builds the conditions that lookups put in their WHERE clauses, converts typed numbers and dates,
 * and runs existence queries. The pattern builders escape the typed text before they add their own
 * "%", so a wildcard the user typed is matched as a plain character. The conversions throw
 * ConversionError before any query is run.
 */
#include "core/lookup/LookupSql.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/ConversionError.h"
#include "core/text/Utils.h"

namespace audesp {

Sql startsWith(const Sql& expression, const QString& text) {
    return likePattern(expression, escapeLike(text) + QLatin1Char('%'));
}

Sql maskedStartsWith(const Sql& expression, const QString& text) {
    // Blanks are replaced after the escaping; the other way round, escapeLike() would turn the new
    // wildcards back into plain characters.
    return likePattern(expression, TROCA_BRANCO_SUBLINHADO(escapeLike(text)) + QLatin1Char('%'));
}

Sql equalsText(const Sql& expression, const QString& text) {
    return expression + Sql(" = ?", text);
}

qint64 wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text.trimmed()));
    return number;
}

Sql equalsNumber(const Sql& expression, const QString& text) {
    return expression + Sql(" = ?", std::int64_t(wholeNumber(text)));
}

Sql equalsDate(const Sql& expression, const QDate& date) {
    return expression + Sql(" = ?", date);
}

QDate dateOf(const QString& text, const FormatSettings& settings) {
    const std::optional<QDate> date = textToDate(text.trimmed(), settings);
    if (!date || !date->isValid())
        throw ConversionError(QStringLiteral("'%1' não é uma data válida").arg(text.trimmed()));
    return *date;
}

bool dateEditEmpty(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(' '));
    // An untouched mask such as "  /  /    " is down to "//" once its blanks are gone.
    return t.isEmpty() || t == u"//";
}

bool hasRows(FbAttachment& db, const Sql& select) {
    FbTransaction transaction = db.beginRead();
    FbStatement statement(transaction, select);
    FbResultSet rows = statement.open();
    // One fetched row settles the answer, so the rest of the result is not read.
    const bool found = rows.next();
    rows.close();
    transaction.commit();
    return found;
}

bool entityExists(FbAttachment& db, const QString& empresa) {
    return hasRows(db,
                   Sql("select nome from TABEMPRESA where empresa = ?", std::int64_t(wholeNumber(empresa))));
}

} // namespace audesp
