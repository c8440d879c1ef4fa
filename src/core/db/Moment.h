#pragma once

#include "core/db/FbAttachment.h"
#include "core/db/FbTransaction.h"

#include <QString>

namespace audesp {

// The tag of a unit of work that writes the present (see Moment): UnitOfWork unit(presentWrite, db).
struct PresentWrite {
    explicit PresentWrite() = default;
};
inline constexpr PresentWrite presentWrite{};

// One moment of the database for a document run: every read that makes the run's documents comes
// from the same snapshot, so a document (and the documents of one package, which the court checks
// against each other) is never assembled from several states while other workstations save.
//
// A run opens a Moment on its attachment for as long as it reads and writes its documents, and
// it registers itself there. While it is open:
//   - FbAttachment::beginRead(), and so openQuery(), the data module's datasets (SqlDataSet), the
//     generation's query helpers and the lookups a run calls, read in the moment's transaction
//     (Firebird's concurrency isolation; read-only unless the run stages);
//   - a UnitOfWork stages: it becomes a savepoint in the moment's transaction (finish() releases
//     it, a failure or a unit left unfinished rolls back to it), so what a run stages and reads
//     back comes from the same moment as the rest (Firebird 3 cannot share one snapshot between
//     two transactions). The staged rows commit when the moment ends: normally, with errors in
//     the log, after a cancel or an exception alike, just as each unit committed on its own
//     before;
//   - FbAttachment::begin() refuses: a write either stages (UnitOfWork) or says that it writes
//     the present.
//
// Writes that must see the present keep transactions of their own, begun with
// FbAttachment::beginPresent() or a UnitOfWork opened with `presentWrite`, committed at once and
// meeting other workstations' locks as they always did. They are the run's marks, locks and
// records, which say what was sent and must agree with the present state whatever the
// document's moment was, and the staging that another workstation's run or the next run reads
// as the record of what was sent:
//   - DESCRITOR (the run's records, and the deletion of a document's record once it is written
//     again) and PCASP_LOG (the written document's log row);
//   - TABEMPRESA.TRAVADIARIO and CADCLI.TRAVA / TRAVADIARIO (the entity locks a recorded run
//     advances) and CADCLI.SEMXML;
//   - the reconciliation's DESCON_CONCILIA.SIT and DESCON.TRAVA_CONCILIA marks and its
//     ADP_CONCILIA and ADP_CONCILIAMOV rows, which say what each sent account declared;
//   - ADP_XML_GRAVADO (the documents written, and which went out) and ADP_GERACAO (the month a
//     workstation holds while it generates it).
// A present write is never seen by the moment's reads: what a run writes in the present and must
// then read back is read with beginPresentRead(). The suite's own data that the documents read
// and that a run repairs (the journal's codes, closing entries out of place, suppliers'
// documents, indicators without a court code) are repaired before the moment begins, in the
// present, with the journal lock lifted in the writing transaction as the suite's triggers want.
// The moment itself never writes those tables, so a present write cannot wait for a row the
// moment holds (the journal lock refuses the moment's transaction outright), and the staging
// tables are never written in the present.
//
// A staged write to a row another workstation changed after the moment began fails with the
// engine's update conflict, which the error translation tells in Portuguese; nothing is marked
// then, since marks follow a document that was written.
//
// The moment lives on the run's stack, never beyond it: destroyed on any path (a return, a
// cancel, an exception), it commits what was staged and frees its transaction. Window thread;
// one moment per attachment at a time.
class Moment {
public:
    enum class Access {
        ReadOnly, // the run stages nothing
        Staging,  // the run's units of work stage in the moment
    };

    // Begins the moment's transaction and registers it on `db`; throws DbError (when another
    // moment is open there, among others). `wait`: how its staged writes meet a row another
    // transaction holds (a run waits a bounded time, then its write fails with a lock time-out).
    Moment(FbAttachment& db, Access access, LockWait wait = {});
    // Ends the moment as end() does, silently: an error only frees the transaction.
    ~Moment();
    Moment(const Moment&) = delete;
    Moment& operator=(const Moment&) = delete;

    // Commits what was staged and unregisters the moment; reads afterwards see the present.
    // Throws DbError when the commit fails (nothing staged is kept then).
    void end();

    bool staging() const { return m_access == Access::Staging; }
    // The transaction every read and staged write of the moment runs in, as a view that ends
    // nothing when committed or destroyed.
    FbTransaction view() const;

    // A new savepoint for a unit of work that stages, its name; throws DbError when the moment
    // reads only, or when `wait` asks for a wait of its own (the moment meets locks as it was
    // begun: a write that must wait otherwise writes the present).
    QString openSavepoint(const LockWait& wait);

    // The present for a while, inside a run: for work that is no part of the run's documents (a
    // window the run opens, such as the loader of other entities' documents), whose reads and
    // writes then are as outside any run. The moment goes on once the pause ends.
    class Pause {
    public:
        explicit Pause(FbAttachment& db);
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        FbAttachment& m_db;
        Moment* m_paused = nullptr;
    };

private:
    static void registerOn(FbAttachment& db, Moment* moment);
    void close(bool commit);

    FbAttachment& m_db;
    Access m_access;
    FbTransaction m_transaction;
    int m_savepoints = 0;
};

} // namespace audesp
