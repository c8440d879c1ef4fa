#include "support/Interleaver.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

#include <exception>
#include <utility>

namespace audesp::test {

Interleaver::Interleaver(FbAttachment& run, FbAttachment& other, Statements change, Statements restore)
    : m_run(run), m_other(other), m_change(std::move(change)), m_restore(std::move(restore)) {
    m_run.setBeforeOpen([this] {
        commit(m_change(m_commits + 1));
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

void Interleaver::commit(const std::vector<Sql>& statements) {
    FbTransaction tr = m_other.begin();
    for (const Sql& statement : statements)
        FbStatement(tr, statement).execute();
    tr.commit();
}

} // namespace audesp::test
