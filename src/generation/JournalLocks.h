#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace audesp {
class FbAttachment;
class FbTransaction;
class UserInteraction;
} // namespace audesp

namespace audesp::generation {

// The installation journal lock CADCLI.TRAVADIARIO stops the suite's journal from changing,
// this system's own corrections included. Both calls work inside the caller's transaction, so the
// lock is lifted only within it and a failure rolls the lift back together with the journal write.
// That transaction is never a document's moment (Moment): TIRA_TRAVADIARIO refuses it (DbError).

// TIRA_TRAVADIARIO: the lock as it was (an invalid date when it was not set); a set lock is cleared.
QDate TIRA_TRAVADIARIO(FbTransaction& transaction);
// POE_TRAVADIARIO: writes the saved lock back; an invalid date writes nothing.
void POE_TRAVADIARIO(FbTransaction& transaction, const QDate& saved);

// The entity's journal lock after a monthly run of `month` (1 to 14) of `year`, or nothing when it
// stays: months 1 to 12 move it to the month's last day when it is empty or not after that day;
// period 13 moves a set lock to 31 December; period 14 never moves it. Full dates are compared,
// so a lock only ever moves forward and a lock of an earlier year does not hold a month back.
std::optional<QDate> advancedEntityLock(const QDate& current, int month, int year);

// The entity lock step of a recorded run, inside the caller's transaction so that the run's records
// and the lock commit together: advances the lock (TABEMPRESA.TRAVADIARIO) of the run's entity or,
// for a joint package, of every generating entity and the main entity, each by its own date; then
// clears CADCLI.TRAVA and CADCLI.TRAVADIARIO. Gives the date to announce: the new date of a lock
// that was set and actually moved (a lock written again with its own date is no news), or nothing.
// Database errors propagate.
std::optional<QDate> advanceEntityLocks(FbTransaction& transaction, const QString& entity, int month,
                                        int year, bool pacoteConjunto);
// Keeps the journal locks a run's records rest on from other writers until `transaction` ends:
// the rows of `entities` and those advanceEntityLocks moves for the run. A lock lowered elsewhere
// after the run compared its journal would otherwise be raised again by its records, unseen. A row
// another transaction holds is waited for as the transaction's LockWait says; past it, or when one
// committed a change to it after the transaction began, DbError (lockConflict).
void holdEntityLocks(FbTransaction& transaction, const QList<int>& entities, const QString& entity,
                     bool pacoteConjunto);
// The box "SEGURANÇA AUDESP" naming the lock's new date.
void announceEntityLock(UserInteraction& ui, const QDate& lock);

// TRAVA_DIARIO_ENTIDADE: advanceEntityLocks in a unit of work of its own, then the box when a lock moved.
void TRAVA_DIARIO_ENTIDADE(FbAttachment& db, UserInteraction& ui, const QString& entity, int month, int year,
                           bool pacoteConjunto);

} // namespace audesp::generation
