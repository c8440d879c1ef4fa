#pragma once

#include "core/data/FieldValue.h"
#include "core/data/RowWriter.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbTransaction.h"
#include "core/db/Moment.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace audesp {

// A row the database (or a writer) refused inside a unit of work.
struct RefusedRow {
    // The dataset the row came from, or the table a statement wrote it to.
    QString source;
    UpdateKind kind = UpdateKind::Insert;
    // The columns that name the row, with the values it had when read (an insert: its new values).
    std::vector<std::pair<QString, FieldValue>> key;
    QString message;
    // The database's error with its codes, when the refusal was one.
    std::optional<DbError> dbError;

    static RefusedRow of(QString source, UpdateKind kind, std::vector<std::pair<QString, FieldValue>> key,
                         const DbError& error) {
        return {.source = std::move(source),
                .kind = kind,
                .key = std::move(key),
                .message = error.message(),
                .dbError = error};
    }
    // "EMPRESA=1; MES=03", for the user and the error log.
    QString keyText() const;
};

// Writes that must hold together on one attachment: one explicit transaction, committed only when
// no row was refused and rolled back otherwise. The first unit opened on an attachment begins the
// transaction; a unit opened while another is open on the same attachment (same thread) joins it:
// it writes in the same transaction, its refused rows count for the whole, and only the outermost
// unit commits. Statements of the datasets on that attachment (SqlDataSet) run in it as well, and
// their applyUpdates report each refused row to it.
//
//     UnitOfWork unit(db);                  // or dm.unitOfWork(), env.unitOfWork()
//     FbStatement st(unit.transaction(), ...);
//     try { st.execute(); } catch (const DbError& e) { unit.refuse(RefusedRow::of(...)); }
//     dataSet.applyUpdates(-1);             // refused rows land in unit.refused()
//     if (!unit.finish()) report(unit.refused());
//
// Leaving the scope without finish() (an exception, an early return) rolls the whole unit back; a
// joined unit left that way dooms its outer unit to a rollback. Units nest as scopes do. Window
// thread; errors throw DbError.
//
// While a document's moment is open on the attachment (Moment), a unit that joins none stages in
// it: a savepoint of the moment's transaction, which finish() releases (and reports as committed)
// and a failure rolls back to; its rows commit with the moment. A unit opened with `presentWrite`
// writes the present instead: a transaction of its own, as outside a moment, which the units
// opened inside it join.
class UnitOfWork {
public:
    // `wait`: how the transaction the unit begins meets rows other transactions hold (a unit that
    // joins another writes in that one's transaction, as it was begun). A unit that stages in a
    // moment takes the moment's way; it refuses any other (DbError).
    explicit UnitOfWork(FbAttachment& db, LockWait wait = {});
    // A unit of the present (see Moment for which writes those are): it joins an open unit of the
    // present, else begins a transaction of its own, moment or not.
    UnitOfWork(PresentWrite, FbAttachment& db, LockWait wait = {});
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    // The unit a unit opened now on `db` on this thread would join (the outermost one, or a unit
    // of the present opened inside a staging one), null when none.
    static UnitOfWork* active(const FbAttachment& db);
    // The connection to `db` is going away (closed, or lost): the open unit's transaction is
    // dropped and the unit will roll back; units opened afterwards begin afresh.
    static void abandon(const FbAttachment& db) noexcept;

    // Whether this unit joined one that was already open.
    bool joined() const { return m_outer != nullptr; }
    // Whether the whole unit stages in a moment (a savepoint of the moment's transaction).
    bool staged() const { return !owner().m_savepoint.isEmpty(); }
    FbTransaction& transaction() { return owner().m_transaction; }

    // Records a refused row: the whole unit will roll back.
    void refuse(RefusedRow row) { owner().m_refused.push_back(std::move(row)); }
    // Every row refused so far in the whole unit, in order.
    const std::vector<RefusedRow>& refused() const { return owner().m_refused; }
    // Whether the whole unit can no longer commit: a row was refused, a joined unit was left
    // unfinished or rolled back, or the connection went away.
    bool failed() const;

    // Ends this unit's part. The outermost unit commits when it has not failed and returns true;
    // otherwise it rolls back and returns false. A joined unit ends nothing and returns whether
    // the whole can still commit. A failed commit throws DbError (and leaves nothing behind).
    bool finish();
    // Gives the work up: the whole unit rolls back (at once for the outermost).
    void rollback();

private:
    UnitOfWork& owner() { return m_outer ? *m_outer : *this; }
    const UnitOfWork& owner() const { return m_outer ? *m_outer : *this; }
    void unregister() noexcept;
    // Ends the savepoint of a staging unit: kept (released) or undone; whether it was kept.
    bool endSavepoint(bool keep);

    FbAttachment& m_db;
    UnitOfWork* m_outer = nullptr;
    FbTransaction m_transaction;
    QString m_savepoint; // a unit that stages in a moment: its savepoint
    std::vector<RefusedRow> m_refused;
    bool m_doomed = false;
    bool m_finished = false;
};

} // namespace audesp
