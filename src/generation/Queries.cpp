#include "generation/Queries.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

namespace audesp::generation::query {

namespace {

void bind(FbStatement& st, const std::vector<FbValue>& params) {
    for (std::size_t n = 0; n < params.size(); ++n)
        st.setValue(static_cast<int>(n), params[n]);
}

} // namespace

bool hasRow(FbAttachment& db, const QString& select, const std::vector<FbValue>& params) {
    FbTransaction tr = db.begin();
    FbStatement st(tr, select);
    bind(st, params);
    FbResultSet rs = st.open();
    const bool found = rs.next();
    rs.close();
    tr.commit();
    return found;
}

std::optional<QString> firstText(FbAttachment& db, const QString& select,
                                 const std::vector<FbValue>& params) {
    FbTransaction tr = db.begin();
    FbStatement st(tr, select);
    bind(st, params);
    FbResultSet rs = st.open();
    std::optional<QString> out;
    if (rs.next())
        out = rs.asString(0);
    rs.close();
    tr.commit();
    return out;
}

std::uint64_t execute(FbAttachment& db, const QString& statement, const std::vector<FbValue>& params) {
    FbTransaction tr = db.begin();
    FbStatement st(tr, statement);
    bind(st, params);
    const std::uint64_t count = st.execute();
    tr.commit();
    return count;
}

ClientRow readClient(FbAttachment& db) {
    FbTransaction tr = db.begin();
    FbStatement st(tr, QStringLiteral("SELECT CLNT1, CGC, ENDERE, MEXER FROM CADCLI"));
    FbResultSet rs = st.open();
    ClientRow out;
    if (rs.next())
        out = {rs.asString(0).trimmed(), rs.asString(1).trimmed(), rs.asString(2).trimmed(),
               rs.asString(3).trimmed()};
    rs.close();
    tr.commit();
    return out;
}

FbValue textOrNull(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::monostate{};
    return text.trimmed();
}

} // namespace audesp::generation::query
