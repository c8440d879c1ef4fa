/*
 * Keeps one database transaction open for a run and publishes it through the attachment's m_moment
 * pointer, the state that the constructor, close() and Pause all change. The constructor starts
 * the transaction before it registers, so a failed start leaves the attachment as it was. end()
 * and the destructor both finish through close(), which unregisters first and then commits; end()
 * lets a commit error through and the destructor swallows it. A Pause takes the pointer out and
 * puts it back, leaving the transaction itself open.
 */
#include "core/db/Moment.h"

#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/Sql.h"

namespace audesp {

Moment::Moment(FbAttachment& db, Access access, LockWait wait) : m_db(db), m_access(access) {
    if (db.m_moment)
        throw DbError(QStringLiteral("A document's moment is already open on this database"), {}, 0,
                      QStringLiteral("START TRANSACTION"));
    m_transaction = db.start(access == Access::ReadOnly, wait, true, true);
    registerOn(db, this);
}

Moment::~Moment() {
    try {
        close(true);
    } catch (const DbError&) {
        // The connection went: nothing staged can be kept, and the handle is already let go.
    }
}

void Moment::end() {
    close(true);
}

void Moment::close(bool commit) {
    // During a Pause, or once end() has run, the pointer no longer names this object, and clearing
    // it regardless could unregister a different moment.
    if (m_db.m_moment == this)
        registerOn(m_db, nullptr);
    // The destructor comes through here again after end(); the inactive transaction makes that
    // second pass harmless.
    if (!m_transaction.isActive())
        return;
    if (!commit) {
        m_transaction.rollback();
        return;
    }
    try {
        m_transaction.commit();
    } catch (const DbError&) {
        m_transaction = FbTransaction(); // rolls back what the failed commit left
        throw;
    }
}

void Moment::registerOn(FbAttachment& db, Moment* moment) {
    db.m_moment = moment;
}

FbTransaction Moment::view() const {
    return FbTransaction::viewOf(const_cast<FbTransaction&>(m_transaction));
}

QString Moment::openSavepoint(const LockWait& wait) {
    if (m_access == Access::ReadOnly)
        throw DbError(QStringLiteral("A write during a document's moment that reads only must say that it "
                                     "writes the present"),
                      {}, 0, QStringLiteral("SAVEPOINT"));
    if (wait.kind != LockWait::Kind::Unlimited)
        throw DbError(QStringLiteral("A write that waits for locks in its own way during a document's moment "
                                     "must say that it writes the present"),
                      {}, 0, QStringLiteral("SAVEPOINT"));
    // The counter only grows, so names run AUDESP_UNIT_1, AUDESP_UNIT_2 and so on: Firebird would
    // replace an earlier savepoint if its name came back in the same transaction.
    const QString name = QStringLiteral("AUDESP_UNIT_%1").arg(++m_savepoints);
    m_db.executeImmediate(m_transaction, Sql("SAVEPOINT ") + Sql::identifier(name));
    return name;
}

Moment::Pause::Pause(FbAttachment& db) : m_db(db), m_paused(db.moment()) {
    Moment::registerOn(db, nullptr);
}

Moment::Pause::~Pause() {
    // Null when no moment was open at the start of the pause, and then there is nothing to put
    // back.
    if (m_paused)
        Moment::registerOn(m_db, m_paused);
}

} // namespace audesp
