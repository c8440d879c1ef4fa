/*
 * Keeps process-wide counters of database work as independent atomics, raised by the dbcount
 * functions and copied out together as a snapshot. Counters only grow, so a caller measures a
 * stretch of work by subtracting an earlier snapshot from a later one.
 */
#include "core/db/DbStatistics.h"

#include <atomic>

namespace audesp {

namespace {

std::atomic<std::uint64_t> g_prepared{0};
std::atomic<std::uint64_t> g_executed{0};
std::atomic<std::uint64_t> g_fetched{0};
std::atomic<std::uint64_t> g_writeTransactions{0};
std::atomic<std::uint64_t> g_idleWriteTransactions{0};

} // namespace

DbStatistics dbStatistics() {
    // The order must follow the fields of DbStatistics: all share one type, so a swap would still
    // compile.
    return {g_prepared.load(std::memory_order_relaxed), g_executed.load(std::memory_order_relaxed),
            g_fetched.load(std::memory_order_relaxed), g_writeTransactions.load(std::memory_order_relaxed),
            g_idleWriteTransactions.load(std::memory_order_relaxed)};
}

namespace dbcount {

void prepared() {
    g_prepared.fetch_add(1, std::memory_order_relaxed);
}

void executed() {
    g_executed.fetch_add(1, std::memory_order_relaxed);
}

void fetched() {
    g_fetched.fetch_add(1, std::memory_order_relaxed);
}

void writeTransactionEnded(bool wrote) noexcept {
    g_writeTransactions.fetch_add(1, std::memory_order_relaxed);
    if (!wrote)
        g_idleWriteTransactions.fetch_add(1, std::memory_order_relaxed);
}

} // namespace dbcount

} // namespace audesp
