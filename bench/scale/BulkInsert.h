#pragma once

#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

#include <memory>
#include <utility>

namespace audesp::bench {

// One prepared insert over many rows, committed every `rowsPerCommit` rows so that no
// transaction grows with the table: set the row's values on statement() (a new statement after
// each commit: take it afresh for every row), then execute().
// finish() commits the last rows; without it they are rolled back.
class BulkInsert {
public:
    BulkInsert(FbAttachment& db, Sql insert, int rowsPerCommit)
        : m_db(db), m_insert(std::move(insert)), m_rowsPerCommit(rowsPerCommit), m_tr(db.begin()),
          m_statement(std::make_unique<FbStatement>(m_tr, m_insert)) {}

    FbStatement& statement() { return *m_statement; }

    void execute() {
        m_statement->execute();
        if (++m_pending < m_rowsPerCommit)
            return;
        m_statement.reset(); // a statement must not outlive its transaction
        m_tr.commit();
        m_tr = m_db.begin();
        m_statement = std::make_unique<FbStatement>(m_tr, m_insert);
        m_pending = 0;
    }

    void finish() {
        m_statement.reset();
        m_tr.commit();
    }

private:
    FbAttachment& m_db;
    Sql m_insert;
    int m_rowsPerCommit;
    int m_pending = 0;
    FbTransaction m_tr;
    std::unique_ptr<FbStatement> m_statement;
};

} // namespace audesp::bench
