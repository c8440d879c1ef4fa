#pragma once

#include <QStringList>

namespace audesp {

class FbAttachment;

// While it lives, every write transaction `db` begins reserves `tables` for protected read: no
// other transaction writes them (they may read them, and a writer waits for the reserving
// transaction to end), and the reserving one cannot write them either. Such a transaction begins
// only once no other transaction holds a write to those tables, waiting as its LockWait says (a
// lock time-out past it, DbError::lockConflict). Keep the scope to the beginning of the one
// transaction that needs it. Window thread; scopes on one attachment do not nest.
class TableReservation {
public:
    TableReservation(const FbAttachment& db, QStringList tables);
    ~TableReservation();
    TableReservation(const TableReservation&) = delete;
    TableReservation& operator=(const TableReservation&) = delete;

    // The tables reserved by the transactions `db` begins now; none outside a scope.
    static QStringList of(const FbAttachment& db);

private:
    const FbAttachment& m_db;
};

} // namespace audesp
