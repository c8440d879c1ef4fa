/*
 * Builds statements as text plus an ordered list of values, and keeps the two in step while pieces
 * are joined. Names made at run time enter the text through identifier(), and values go in as "?"
 * placeholders. selectInBlock() rewrites a finished select by scanning its text with
 * skipQuotedOrComment(), so a question mark inside a literal or a comment is not taken for a
 * placeholder. joinAnd() and inValues() assemble conditions from the same pieces.
 */
#include "core/db/Sql.h"

#include "core/db/DbError.h"

#include <algorithm>

namespace audesp {

Sql Sql::identifier(const QString& name) {
    // Plain ASCII ranges, because QChar::isLetter() would also accept accented letters, which an
    // unquoted identifier cannot hold.
    const auto letter = [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    };
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // The emptiness test has to come first: front() on an empty string is undefined.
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

qsizetype skipQuotedOrComment(const QString& sql, qsizetype i) {
    const QChar c = sql.at(i);
    const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        const qsizetype end = sql.indexOf(c, i + 1);
        // For 'it''s' the first call stops after 'it' and the caller's next call starts on the
        // second quote, so the whole literal is still passed over. An unclosed quote runs to the
        // end of the text.
        return end < 0 ? sql.size() : end + 1; // a doubled quote reads as two adjacent quotes
    }
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? sql.size() : end + 1;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? sql.size() : end + 2;
    }
    return i;
}

namespace {

// The declaration needs a type before the engine sees the value, so it is taken from the
// alternative the value holds; anything but these three throws.
Sql variableType(const FbValue& value) {
    if (std::holds_alternative<std::int32_t>(value))
        return "INTEGER";
    if (std::holds_alternative<std::int64_t>(value))
        return "BIGINT";
    if (std::holds_alternative<QDate>(value))
        return "DATE";
    throw DbError(QStringLiteral("A block variable holds an integer or a date"));
}

} // namespace

// Moves each value from its place in the select into a variable declaration at the head of the
// block. "A = ? AND B = ?" with a 32-bit 5 and a date gives the declarations "P0 INTEGER = ?, P1
// DATE = ?" and the body "A = :P0 AND B = :P1". The placeholders keep their order, so the values
// still bind by position.
Sql selectInBlock(const Sql& select, const std::vector<BlockColumn>& columns) {
    Sql variables;
    QString body;
    const QString& text = select.m_text;
    std::size_t count = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype skipped = skipQuotedOrComment(text, i);
        if (skipped != i) {
            body += text.mid(i, skipped - i);
            i = skipped;
            continue;
        }
        if (text.at(i) != QLatin1Char('?')) {
            body += text.at(i++);
            continue;
        }
        // Checked before the value is indexed; the opposite mismatch, values left over, can only
        // be seen once the scan has ended.
        if (count >= select.m_values.size())
            throw DbError(QStringLiteral("The statement has more placeholders than values"), {}, 0, text);
        const FbValue& value = select.m_values[count];
        const Sql name = Sql::identifier(QStringLiteral("P%1").arg(count));
        variables += (count == 0 ? Sql() : Sql(", ")) + name + " " + variableType(value) + Sql(" = ?", value);
        body += QLatin1Char(':') + name.text();
        ++count;
        ++i;
    }
    if (count != select.m_values.size())
        throw DbError(QStringLiteral("The statement has fewer placeholders than values"), {}, 0, text);
    Sql returns;
    Sql into;
    for (const BlockColumn& column : columns) {
        returns += (returns.isEmpty() ? Sql() : Sql(", ")) + column.name + " " + column.type;
        into += (into.isEmpty() ? Sql(":") : Sql(", :")) + column.name;
    }
    Sql loop;
    // Only the text is set: the values already travel with the declarations, and carrying them
    // here too would bind each one twice.
    loop.m_text = body;
    return "EXECUTE BLOCK " + (variables.isEmpty() ? Sql() : "(" + variables + ") ") + "RETURNS (" + returns +
           ") AS BEGIN FOR " + loop + " INTO " + into + " DO SUSPEND; END";
}

Sql joinAnd(const std::vector<Sql>& pieces) {
    Sql joined;
    for (const Sql& piece : pieces) {
        // An empty piece would otherwise leave an " AND " with nothing on one side of it.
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
    // SQL has no empty IN list, so a condition that is never true stands in and no row matches.
    if (values.empty())
        return Sql("1 = 0");
    Sql lists;
    // 3,200 values become lists of 1,500, 1,500 and 200. The bracket opened before the first list
    // closes after the last, so the ORs stay together when the result is joined to other
    // conditions with AND.
    for (std::size_t n = 0; n < values.size(); n += kMaxList) {
        Sql list;
        for (std::size_t v = n; v < std::min(values.size(), n + kMaxList); ++v)
            list += list.isEmpty() ? Sql("?", values[v]) : Sql(", ?", values[v]);
        lists += (lists.isEmpty() ? Sql("(") : Sql(" OR ")) + column + " IN (" + list + ")";
    }
    return lists + ")";
}

} // namespace audesp
