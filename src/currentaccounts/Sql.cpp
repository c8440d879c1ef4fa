/*
 * Runs a composed statement in a transaction of its own, binding its values by position from zero.
 * The commit comes last, so an error thrown earlier skips it.
 */
#include "currentaccounts/Sql.h"

#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

namespace audesp::currentaccounts {

void openSelect(FbAttachment& db, ClientDataSet& rows, const Sql& select) {
    rows.close();
    FbTransaction tr = db.begin();
    FbStatement st(tr, select.text);
    for (std::size_t n = 0; n < select.params.size(); ++n)
        st.setValue(static_cast<int>(n), select.params[n]);
    // The data set opens while the statement's transaction is still active.
    openQuery(rows, st);
    tr.commit();
}

void execute(FbAttachment& db, const Sql& statement) {
    FbTransaction tr = db.begin();
    FbStatement st(tr, statement.text);
    for (std::size_t n = 0; n < statement.params.size(); ++n)
        st.setValue(static_cast<int>(n), statement.params[n]);
    st.execute();
    tr.commit();
}

} // namespace audesp::currentaccounts
