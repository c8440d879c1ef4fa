#include "core/db/SqlFilters.h"

#include "core/text/Utils.h"

#include <QStringList>

namespace audesp {

QString escapeLike(const QString& text) {
    const QChar escape = QLatin1Char('\\');
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == escape || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += escape;
        out += c;
    }
    return out;
}

Sql likePattern(const Sql& expression, const QString& pattern) {
    return expression + Sql(" LIKE CAST(? AS VARCHAR(1000)) ESCAPE '\\'", pattern);
}

Sql MONTA_FILTRO_CHECKLIST(const std::vector<CheckItem>& items, const Sql& field) {
    constexpr int kMaxTerms = 15;
    Sql condition;
    int terms = 0;
    for (const CheckItem& item : items) {
        if (!item.checked)
            continue;
        if (terms == kMaxTerms)
            break;
        if (terms > 0)
            condition += " or ";
        if (item.text.isEmpty())
            condition += "  " + field + " IS NULL";
        else
            condition += "  " + field + Sql(" = ?", item.text);
        ++terms;
    }
    if (terms > 0)
        condition = "(" + condition + ")";
    return condition;
}

Sql FILTRO_LIKE_PALAVRAS(const Sql& field, const QString& words) {
    QStringList pieces = words.split(QLatin1Char(';'));
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        pieces[i] = pieces[i].trimmed();
    std::vector<Sql> terms;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString piece = escapeLike(upperAscii(pieces[i]));
        terms.push_back(
            " (" +
            likePattern("Upper(" + field + ")",
                        i == 0 ? piece + QLatin1Char('%') : QLatin1Char('%') + piece + QLatin1Char('%')) +
            ")");
    }
    return joinAnd(terms);
}

} // namespace audesp
