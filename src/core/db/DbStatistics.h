#pragma once

#include <cstdint>

namespace audesp {

// How much work the process asked of its databases: statements prepared, statements run (an
// execute, an opened cursor or a statement run at once), rows fetched, and write transactions
// ended, of which those that ran no statement that may change rows (each costs a forced write
// to end, where a read-only one would have cost nothing). The benchmarks read it to tell a cost
// that grows with the rows from one that grows with the documents. Counted process-wide, from
// any thread; reading it while others count gives a near value.
struct DbStatistics {
    std::uint64_t prepared = 0;
    std::uint64_t executed = 0;
    std::uint64_t fetched = 0;
    std::uint64_t writeTransactions = 0;
    std::uint64_t idleWriteTransactions = 0;

    DbStatistics operator-(const DbStatistics& earlier) const {
        return {prepared - earlier.prepared, executed - earlier.executed, fetched - earlier.fetched,
                writeTransactions - earlier.writeTransactions,
                idleWriteTransactions - earlier.idleWriteTransactions};
    }
    DbStatistics operator+(const DbStatistics& more) const {
        return {prepared + more.prepared, executed + more.executed, fetched + more.fetched,
                writeTransactions + more.writeTransactions,
                idleWriteTransactions + more.idleWriteTransactions};
    }
};

DbStatistics dbStatistics();

namespace dbcount {
void prepared();
void executed();
void fetched();
void writeTransactionEnded(bool wrote) noexcept;
} // namespace dbcount

} // namespace audesp
