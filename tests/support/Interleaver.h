#pragma once

#include "core/db/FbAttachment.h"
#include "core/db/Sql.h"

#include <functional>
#include <vector>

namespace audesp {
class FbAttachment;
}

namespace audesp::test {

// Another workstation that saves one more change before each select the run's attachment opens:
// every statement of a run reads a state that no earlier statement read, whatever the machine's
// speed, so a document assembled from several moments cannot add up. `change(n)` gives the
// statements of the n-th save (from 1), committed as one transaction; `restore(n)`, after n saves,
// those that leave the database as it was found, run when the interleaver goes (with its hook).
class Interleaver {
public:
    using Statements = std::function<std::vector<Sql>(int)>;

    Interleaver(FbAttachment& run, FbAttachment& other, Statements change, Statements restore);
    ~Interleaver();
    Interleaver(const Interleaver&) = delete;
    Interleaver& operator=(const Interleaver&) = delete;

    // The states committed so far.
    int commits() const { return m_commits; }
    // The saves not made because the run kept them out (they would have waited for it).
    int waited() const { return m_waited; }

private:
    void commit(const std::vector<Sql>& statements, LockWait wait = {});

    FbAttachment& m_run;
    FbAttachment& m_other;
    Statements m_change;
    Statements m_restore;
    int m_commits = 0;
    int m_waited = 0;
};

} // namespace audesp::test
