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

Sql foldedColumn(const Sql& expression) {
    // Made text of the database's own character set first (a number's text would be of another,
    // which the accented letters cannot be compared in), then upper-cased; the accented letters are
    // replaced in both cases, since UPPER leaves them as they are in a database without a character
    // set.
    Sql folded = "UPPER(CAST(" + expression + " AS VARCHAR(4000)))";
    for (const SearchFold& fold : searchFolds())
        folded = "REPLACE(" + folded +
                 Sql(", CAST(? AS VARCHAR(1)), CAST(? AS VARCHAR(1)))", QString(QChar(fold.accented)),
                     QString(QChar(fold.plain)));
    return folded;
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
        const QString piece = escapeLike(foldedForSearch(pieces[i]));
        terms.push_back(" (" +
                        likePattern(foldedColumn(field), i == 0
                                                             ? piece + QLatin1Char('%')
                                                             : QLatin1Char('%') + piece + QLatin1Char('%')) +
                        ")");
    }
    return joinAnd(terms);
}

} // namespace audesp
