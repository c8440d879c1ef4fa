#include "core/db/SqlFilters.h"

#include "core/text/Utils.h"

#include <QStringList>

namespace audesp {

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
    Sql condition;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString piece = upperAscii(pieces[i]);
        if (i > 0)
            condition += " AND ";
        condition +=
            " (Upper(" + field +
            Sql(") like ?)", i == 0 ? piece + QLatin1Char('%') : QLatin1Char('%') + piece + QLatin1Char('%'));
    }
    return condition;
}

} // namespace audesp
