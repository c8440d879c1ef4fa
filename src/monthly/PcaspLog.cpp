/*
 * Inserts a single PCASP_LOG row in a transaction begun and committed here, independent of one the
 * caller may have open.
 */
#include "monthly/PcaspLog.h"

#include "core/DbError.h"
#include "core/FbAttachment.h"
#include "core/FbStatement.h"
#include "core/FbTransaction.h"

namespace audesp::monthly {

bool GRAVA_LOG_PCASP(FbAttachment& db, const QString& ref, const QString& tipoLanc,
                     const PcaspLogStamp& stamp) {
    try {
        FbTransaction tr = db.begin();
        FbStatement insert(tr,
                           QStringLiteral("INSERT INTO PCASP_LOG (SEQ, REF, TIPO_LANC, VRS_EVENTO, VRS_EXE, "
                                          "USUARIO) VALUES (0, ?, ?, ?, ?, ?)"));
        // Indexes count from 0 and skip SEQ, a literal 0 in the statement: REF is 0, USUARIO 4.
        insert.set(0, ref);
        insert.set(1, tipoLanc);
        insert.set(2, stamp.eventVersion);
        insert.set(3, stamp.programVersion);
        insert.set(4, stamp.user);
        insert.execute();
        tr.commit();
        return true;
    } catch (const DbError&) {
        // Only DbError ends here; another exception type still reaches the caller.
        return false;
    }
}

} // namespace audesp::monthly
