#include "support/Interleaver.h"

#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

#include <exception>
#include <utility>

namespace audesp::test {

Interleaver::Interleaver(FbAttachment& run, FbAttachment& other, Statements change, Statements restore)
    : m_run(run), m_other(other), m_change(std::move(change)), m_restore(std::move(restore)) {
    m_run.setBeforeOpen([this] {
        // A save the run keeps out (its journal reserved while it records) would wait for the run,
        // which waits for this hook: it is not made then.
        try {
            commit(m_change(m_commits + 1), LockWait::none());
        } catch (const DbError& e) {
            if (!e.lockConflict())
                throw;
            ++m_waited;
            return;
        }
        ++m_commits;
    });
}

Interleaver::~Interleaver() {
    m_run.setBeforeOpen({});
    try {
        if (m_commits > 0)
            commit(m_restore(m_commits));
    } catch (const std::exception&) {
        // The test that used it has failed already: its database is thrown away.
    }
}

void Interleaver::commit(const std::vector<Sql>& statements, LockWait wait) {
    FbTransaction tr = m_other.begin(wait);
    for (const Sql& statement : statements)
        FbStatement(tr, statement).execute();
    tr.commit();
}

} // namespace audesp::test
