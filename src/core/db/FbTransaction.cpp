/*
 * Ends a transaction exactly as its kind requires: an owner commits or rolls back through the
 * engine, while a view only drops its handle. A null m_handle means nothing is left to end, so
 * every path that finishes clears it, and the destructor and move assignment share release().
 * Owners that may write also report to the statistics whether they did.
 */
#include "core/db/FbTransaction.h"

#include "core/db/DbStatistics.h"
#include "core/db/FbApi.h"

#include <utility>

namespace audesp {

FbTransaction::~FbTransaction() {
    release();
}

// Emptying the source keeps two objects from ending the same transaction.
FbTransaction::FbTransaction(FbTransaction&& other) noexcept
    : m_attachment(std::exchange(other.m_attachment, nullptr)),
      m_handle(std::exchange(other.m_handle, nullptr)), m_readOnly(std::exchange(other.m_readOnly, false)),
      m_moment(std::exchange(other.m_moment, false)), m_wrote(std::exchange(other.m_wrote, false)),
      m_owner(std::exchange(other.m_owner, nullptr)) {}

FbTransaction& FbTransaction::operator=(FbTransaction&& other) noexcept {
    if (this != &other) {
        // The transaction held so far is ended first, or its handle would be lost.
        release();
        m_attachment = std::exchange(other.m_attachment, nullptr);
        m_handle = std::exchange(other.m_handle, nullptr);
        m_readOnly = std::exchange(other.m_readOnly, false);
        m_moment = std::exchange(other.m_moment, false);
        m_wrote = std::exchange(other.m_wrote, false);
        m_owner = std::exchange(other.m_owner, nullptr);
    }
    return *this;
}

FbTransaction FbTransaction::viewOf(FbTransaction& owner) {
    FbTransaction view(owner.m_attachment, owner.m_handle, owner.m_readOnly, owner.m_moment);
    // The mark that makes commit(), rollback() and release() leave the shared handle alone.
    view.m_owner = &owner;
    return view;
}

void FbTransaction::ended() const noexcept {
    if (!m_readOnly)
        dbcount::writeTransactionEnded(m_wrote);
}

// Rolls back what was never committed; a failure here (a lost connection) only frees the handle.
// A view lets go of the moment's transaction, which goes on.
void FbTransaction::release() noexcept {
    if (!m_handle)
        return;
    if (m_owner) {
        m_handle = nullptr;
        return;
    }
    ended();
    fb::Status status;
    try {
        m_handle->rollback(status.get());
    } catch (const Firebird::FbException&) {
        m_handle->release();
    }
    m_handle = nullptr;
}

void FbTransaction::commit() {
    if (!m_handle)
        throw DbError(QStringLiteral("No active transaction to commit"), {}, 0, QStringLiteral("COMMIT"));
    if (m_owner) {
        m_handle = nullptr; // the moment commits when it ends
        return;
    }
    fb::guarded(QStringLiteral("COMMIT"), [&] {
        fb::Status status;
        m_handle->commit(status.get());
    });
    // Reached only after success: a failed commit throws above and keeps the handle, so the
    // transaction can still be rolled back.
    ended();
    m_handle = nullptr; // a successful commit frees the interface
}

void FbTransaction::rollback() {
    if (!m_handle)
        return;
    if (m_owner) {
        m_handle = nullptr; // a reader's view: nothing of its own to undo
        return;
    }
    ended();
    // Cleared before the call, so even a failed rollback leaves the object inactive and the
    // destructor does not try again.
    Firebird::ITransaction* handle = std::exchange(m_handle, nullptr);
    fb::guarded(QStringLiteral("ROLLBACK"), [&] {
        fb::Status status;
        try {
            handle->rollback(status.get());
        } catch (...) {
            handle->release();
            throw;
        }
    });
}

} // namespace audesp
