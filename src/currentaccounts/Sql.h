#pragma once

#include "core/db/FbValue.h"

#include <QString>

#include <vector>

namespace audesp {
class ClientDataSet;
class FbAttachment;
} // namespace audesp

namespace audesp::currentaccounts {

// A piece of SQL and the values its "?" placeholders take, in order. The text holds only the
// program's own table and column names and literals; every outside value travels in `params`.
struct Sql {
    QString text;
    std::vector<FbValue> params;

    Sql() = default;
    Sql(QString literal) : text(std::move(literal)) {}
    Sql(const char* literal) : text(QString::fromUtf8(literal)) {}
    Sql(QString piece, FbValue value) : text(std::move(piece)), params{std::move(value)} {}

    Sql& operator+=(const Sql& other) {
        text += other.text;
        params.insert(params.end(), other.params.begin(), other.params.end());
        return *this;
    }
    friend Sql operator+(Sql a, const Sql& b) { return a += b; }
    bool isEmpty() const { return text.isEmpty(); }
};

// Opens `rows` on the select, in a read transaction of its own. Errors throw DbError.
void openSelect(FbAttachment& db, ClientDataSet& rows, const Sql& select);
// Runs one statement that changes rows in a transaction of its own, committed at once.
void execute(FbAttachment& db, const Sql& statement);

} // namespace audesp::currentaccounts
