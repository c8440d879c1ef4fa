#include "core/db/Sql.h"

#include "core/db/DbError.h"

#include <algorithm>

namespace audesp {

Sql Sql::identifier(const QString& name) {
    const auto letter = [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    };
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    bool plain = !name.isEmpty() && letter(name.front());
    for (const QChar c : name)
        plain = plain && (letter(c) || digit(c) || c == QLatin1Char('_') || c == QLatin1Char('$'));
    if (!plain)
        throw DbError(QStringLiteral("'%1' is not a plain table or column name").arg(name));
    Sql out;
    out.m_text = name;
    return out;
}

Sql& Sql::operator+=(const Sql& other) {
    m_text += other.m_text;
    m_values.insert(m_values.end(), other.m_values.begin(), other.m_values.end());
    return *this;
}

Sql joinAnd(const std::vector<Sql>& pieces) {
    Sql joined;
    for (const Sql& piece : pieces) {
        if (piece.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += " AND ";
        joined += piece;
    }
    return joined;
}

Sql inValues(const Sql& column, const std::vector<FbValue>& values) {
    constexpr std::size_t kMaxList = 1500;
    if (values.empty())
        return Sql("1 = 0");
    Sql lists;
    for (std::size_t n = 0; n < values.size(); n += kMaxList) {
        Sql list;
        for (std::size_t v = n; v < std::min(values.size(), n + kMaxList); ++v)
            list += list.isEmpty() ? Sql("?", values[v]) : Sql(", ?", values[v]);
        lists += (lists.isEmpty() ? Sql("(") : Sql(" OR ")) + column + " IN (" + list + ")";
    }
    return lists + ")";
}

} // namespace audesp
