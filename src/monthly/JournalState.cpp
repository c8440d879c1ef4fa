#include "monthly/JournalState.h"

#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/db/Sql.h"
#include "generation/RunContext.h"

#include <vector>

namespace audesp::monthly {

namespace {

std::vector<FbValue> values(const QList<int>& entities) {
    std::vector<FbValue> out;
    for (const int entity : entities)
        out.emplace_back(std::int32_t(entity));
    return out;
}

} // namespace

JournalScope journalScope(FbTransaction& tr, const generation::RunContext& c, const QList<int>& entities) {
    JournalScope scope;
    scope.entities = entities;
    scope.until = QDate::fromString(c.lastDay(), QStringLiteral("dd.MM.yyyy"));
    FbStatement locks(tr,
                      "SELECT COUNT(*), COUNT(T.TRAVADIARIO), MIN(T.TRAVADIARIO) FROM TABEMPRESA T WHERE " +
                          inValues("T.EMPRESA", values(entities)));
    FbResultSet rs = locks.open();
    // Every entity must have a lock for the entries before the earliest to be kept from changing.
    if (rs.next() && rs.asInt64(0) > 0 && rs.asInt64(0) == rs.asInt64(1) && rs.asInt64(0) >= entities.size())
        scope.after = rs.asDate(2);
    rs.close();
    return scope;
}

JournalState readJournalState(FbTransaction& tr, const JournalScope& scope) {
    // Entries up to the lock count too: another workstation may lower it, change an earlier month
    // and raise it again (sending that month anew) while the run works.
    const Sql dated = Sql("J.DATAE <= ?", scope.until);
    const Sql select =
        "SELECT COUNT(*), COALESCE(SUM(J.RDB$RECORD_VERSION), 0), COALESCE(MAX(J.RDB$RECORD_VERSION), 0) "
        "FROM CONDIA_TCE J WHERE (J.DATAE IS NULL OR " +
        dated + ") AND " + inValues("J.UG", values(scope.entities));
    FbStatement st(tr, select);
    FbResultSet rs = st.open();
    JournalState state;
    if (rs.next())
        state = {rs.asInt64(0), rs.asInt64(1), rs.asInt64(2)};
    rs.close();
    return state;
}

} // namespace audesp::monthly
