#include "core/lookup/LookupSql.h"

#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/ConversionError.h"

namespace audesp {
namespace {

const QChar Escape = QLatin1Char('\\');

FbValue toFbValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
        return std::int32_t(value.toInt());
    case QMetaType::LongLong:
        return std::int64_t(value.toLongLong());
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QString:
        return value.toString();
    default:
        if (value.isNull())
            return std::monostate{};
        return value.toString();
    }
}

void bind(FbStatement& statement, const SqlCondition& select) {
    for (qsizetype i = 0; i < select.values.size(); ++i)
        statement.setValue(static_cast<int>(i), toFbValue(select.values[i]));
}

} // namespace

QString escapeLike(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == Escape || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += Escape;
        out += c;
    }
    return out;
}

SqlCondition likePattern(const QString& expression, const QString& pattern) {
    return {expression + QStringLiteral(" LIKE CAST(? AS VARCHAR(1000)) ESCAPE '\\'"), {pattern}};
}

SqlCondition startsWith(const QString& expression, const QString& text) {
    return likePattern(expression, escapeLike(text) + QLatin1Char('%'));
}

SqlCondition maskedStartsWith(const QString& expression, const QString& text) {
    return likePattern(expression, TROCA_BRANCO_SUBLINHADO(escapeLike(text)) + QLatin1Char('%'));
}

SqlCondition likeWords(const QString& field, const QString& words) {
    QStringList pieces = words.split(QLatin1Char(';'));
    // The last piece keeps its blanks, as the shared word filter does.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        pieces[i] = pieces[i].trimmed();
    std::vector<SqlCondition> terms;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString piece = escapeLike(upperAscii(pieces[i]));
        SqlCondition term =
            likePattern(QStringLiteral("Upper(") + field + QLatin1Char(')'),
                        i == 0 ? piece + QLatin1Char('%') : QLatin1Char('%') + piece + QLatin1Char('%'));
        term.sql = QStringLiteral(" (") + term.sql + QLatin1Char(')');
        terms.push_back(term);
    }
    return joinAnd(terms);
}

SqlCondition equalsText(const QString& expression, const QString& text) {
    return {expression + QStringLiteral(" = ?"), {text}};
}

qint64 wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text.trimmed()));
    return number;
}

SqlCondition equalsNumber(const QString& expression, const QString& text) {
    return {expression + QStringLiteral(" = ?"), {wholeNumber(text)}};
}

SqlCondition equalsDate(const QString& expression, const QDate& date) {
    return {expression + QStringLiteral(" = ?"), {date}};
}

QDate dateOf(const QString& text, const FormatSettings& settings) {
    const std::optional<QDate> date = textToDate(text.trimmed(), settings);
    if (!date || !date->isValid())
        throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(text.trimmed()));
    return *date;
}

bool dateEditEmpty(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(' '));
    return t.isEmpty() || t == u"//";
}

void openLookup(FbAttachment& db, ClientDataSet& dataSet, const SqlCondition& select) {
    FbTransaction transaction = db.begin();
    FbStatement statement(transaction, select.sql);
    bind(statement, select);
    dataSet.close();
    openQuery(dataSet, statement);
    transaction.commit();
}

bool hasRows(FbAttachment& db, const SqlCondition& select) {
    FbTransaction transaction = db.begin();
    FbStatement statement(transaction, select.sql);
    bind(statement, select);
    FbResultSet rows = statement.open();
    const bool found = rows.next();
    rows.close();
    transaction.commit();
    return found;
}

bool entityExists(FbAttachment& db, const QString& empresa) {
    return hasRows(db,
                   {QStringLiteral("select nome from TABEMPRESA where empresa = ?"), {wholeNumber(empresa)}});
}

} // namespace audesp
