#include "core/db/FbTransaction.h"

#include "core/db/DbStatistics.h"
#include "core/db/FbApi.h"

#include <utility>

namespace audesp {

FbTransaction::~FbTransaction() {
    release();
}

FbTransaction::FbTransaction(FbTransaction&& other) noexcept
    : m_attachment(std::exchange(other.m_attachment, nullptr)),
      m_handle(std::exchange(other.m_handle, nullptr)), m_readOnly(std::exchange(other.m_readOnly, false)),
      m_wrote(std::exchange(other.m_wrote, false)) {}

FbTransaction& FbTransaction::operator=(FbTransaction&& other) noexcept {
    if (this != &other) {
        release();
        m_attachment = std::exchange(other.m_attachment, nullptr);
        m_handle = std::exchange(other.m_handle, nullptr);
        m_readOnly = std::exchange(other.m_readOnly, false);
        m_wrote = std::exchange(other.m_wrote, false);
    }
    return *this;
}

void FbTransaction::ended() const noexcept {
    if (!m_readOnly)
        dbcount::writeTransactionEnded(m_wrote);
}

// Rolls back what was never committed; a failure here (a lost connection) only frees the handle.
void FbTransaction::release() noexcept {
    if (!m_handle)
        return;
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
    fb::guarded(QStringLiteral("COMMIT"), [&] {
        fb::Status status;
        m_handle->commit(status.get());
    });
    ended();
    m_handle = nullptr; // a successful commit frees the interface
}

void FbTransaction::rollback() {
    if (!m_handle)
        return;
    ended();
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
