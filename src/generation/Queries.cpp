/*
 * Runs one-off statements, each in a transaction that is begun, used and committed inside one
 * call, so no cursor outlives its helper. The existence checks meet in one function that is handed
 * the transaction already begun, so the read's moment is chosen by the caller alone. Texts are
 * trimmed in the client row and in textOrNull, while firstText returns them as read.
 */
#include "generation/Queries.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

namespace audesp::generation::query {

namespace {

bool found(FbTransaction tr, const Sql& select) {
    FbStatement st(tr, select);
    FbResultSet rs = st.open();
    const bool any = rs.next();
    rs.close();
    tr.commit();
    return any;
}

} // namespace

bool hasRow(FbAttachment& db, const Sql& select) {
    return found(db.beginRead(), select);
}

bool hasRowInPresent(FbAttachment& db, const Sql& select) {
    return found(db.beginPresentRead(), select);
}

bool tableExists(FbAttachment& db, const QString& name) {
    return hasRow(db, Sql("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?", name));
}

bool columnExists(FbAttachment& db, const QString& table, const QString& column) {
    return hasRow(db, Sql("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? AND "
                          "RDB$FIELD_NAME = ?",
                          table, column));
}

std::optional<QString> firstText(FbAttachment& db, const Sql& select) {
    FbTransaction tr = db.beginRead();
    FbStatement st(tr, select);
    FbResultSet rs = st.open();
    // Stays nullopt when there is no row; a row with an empty text still gives a value.
    std::optional<QString> out;
    if (rs.next())
        out = rs.asString(0);
    rs.close();
    tr.commit();
    return out;
}

std::uint64_t executePresent(FbAttachment& db, const Sql& statement) {
    FbTransaction tr = db.beginPresent();
    FbStatement st(tr, statement);
    const std::uint64_t count = st.execute();
    // Not reached when execute throws, so the count returned is of committed changes.
    tr.commit();
    return count;
}

ClientRow readClient(FbAttachment& db) {
    FbTransaction tr = db.beginRead();
    FbStatement st(tr, "SELECT CLNT1, CGC, ENDERE, MEXER FROM CADCLI");
    FbResultSet rs = st.open();
    ClientRow out;
    // With no row in CADCLI the four texts stay empty: a missing client gives blanks, not an
    // error.
    if (rs.next())
        out = {rs.asString(0).trimmed(), rs.asString(1).trimmed(), rs.asString(2).trimmed(),
               rs.asString(3).trimmed()};
    rs.close();
    tr.commit();
    return out;
}

// " 12 " binds as "12" and "  " as NULL.
FbValue textOrNull(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::monostate{};
    return text.trimmed();
}

} // namespace audesp::generation::query
