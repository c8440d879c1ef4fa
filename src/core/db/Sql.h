#pragma once

#include "core/db/FbValue.h"

#include <QString>

#include <concepts>
#include <cstddef>
#include <utility>
#include <vector>

namespace audesp {

struct BlockColumn;

// A statement, or a piece of one, with the values its "?" placeholders take, in order. The text
// can only be written from string literals and from names that Sql::identifier() has checked,
// so nothing from outside the program ever becomes statement text: outside values travel in
// values() and reach the engine bound. Pieces join with + and +=, their values following their
// text.
class Sql {
public:
    // SQL text fixed at compile time, for tables of constants (constexpr rows cannot hold a
    // QString); made only from a string literal.
    class Literal {
    public:
        template <std::size_t N> consteval Literal(const char (&literal)[N]) : m_text(literal) {}
        const char* text() const { return m_text; }

    private:
        const char* m_text;
    };

    Sql() = default;
    // Implicit, so that statements read as the literals they are.
    template <std::size_t N> Sql(const char (&literal)[N]) : m_text(QString::fromUtf8(literal)) {}
    Sql(Literal literal) : m_text(QString::fromUtf8(literal.text())) {}
    // A piece with its "?" and the values they take, in order: Sql(" AND UG = ? ", entity). Each
    // value is named (no "{}"), so a forgotten value cannot slip in as a NULL.
    template <std::size_t N, typename... Values>
    requires(sizeof...(Values) > 0 && (std::constructible_from<FbValue, Values> && ...))
        Sql(const char (&literal)[N], Values&&... values)
        : m_text(QString::fromUtf8(literal)), m_values{FbValue(std::forward<Values>(values))...} {}

    // A table, column or alias name made at run time; throws DbError unless `name` is a plain
    // identifier (a letter, then letters, digits, "_" or "$").
    static Sql identifier(const QString& name);

    Sql& operator+=(const Sql& other);
    friend Sql operator+(Sql a, const Sql& b) { return a += b; }

    const QString& text() const { return m_text; }
    const std::vector<FbValue>& values() const { return m_values; }
    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const Sql&, const Sql&) = default;
    friend Sql selectInBlock(const Sql& select, const std::vector<BlockColumn>& columns);

private:
    QString m_text;
    std::vector<FbValue> m_values;
};

// A column a block returns: its name and its type, as in "BALCO", "TYPE OF COLUMN CONDIA_TCE.BALCO".
struct BlockColumn {
    Sql name;
    Sql type;
};

// `select` run as a block whose variables hold its values. The engine reads a statement's
// parameter anew each time a row is tested against it, a block's variable for less: on a grouped
// read of a year's journal, with its bounds tested on every entry, about a twentieth of the read.
// Its values must be integers or dates, its placeholders "?"; `columns` name and type what it
// returns, in order. Throws DbError for another value or a count of placeholders unlike its values.
Sql selectInBlock(const Sql& select, const std::vector<BlockColumn>& columns);

// The offset just past the end of the quoted text or comment starting at `i` of `sql`, or `i`
// when none starts there.
qsizetype skipQuotedOrComment(const QString& sql, qsizetype i);

// The non-empty pieces joined by " AND " in their order, their values likewise; empty when
// every piece is.
Sql joinAnd(const std::vector<Sql>& pieces);

// "(column IN (?, ...) OR column IN (?, ...))" with `values` bound, in lists of at most 1,500 (the
// engine refuses longer ones); "1 = 0" when there is none.
Sql inValues(const Sql& column, const std::vector<FbValue>& values);

} // namespace audesp
