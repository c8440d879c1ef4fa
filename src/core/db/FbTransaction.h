#pragma once

namespace Firebird {
class ITransaction;
}

namespace audesp {

class FbAttachment;

// A transaction on one attachment and its guard: destroyed while still active, it rolls back,
// so an exception between begin and commit leaves nothing behind. Move-only; a default-made or
// moved-from object holds no transaction. Errors throw DbError.
class FbTransaction {
public:
    FbTransaction() = default;
    ~FbTransaction();
    FbTransaction(FbTransaction&& other) noexcept;
    FbTransaction& operator=(FbTransaction&& other) noexcept;
    FbTransaction(const FbTransaction&) = delete;
    FbTransaction& operator=(const FbTransaction&) = delete;

    bool isActive() const { return m_handle != nullptr; }
    bool isReadOnly() const { return m_readOnly; }
    void commit();
    void rollback();
    // A statement that may change rows ran in it (FbStatement::execute, a statement run at once):
    // how DbStatistics tells a write transaction that wrote from one a read could have spared.
    void noteWrite() { m_wrote = true; }

    FbAttachment* attachment() const { return m_attachment; }
    Firebird::ITransaction* handle() const { return m_handle; }

private:
    friend class FbAttachment;
    FbTransaction(FbAttachment* attachment, Firebird::ITransaction* handle, bool readOnly)
        : m_attachment(attachment), m_handle(handle), m_readOnly(readOnly) {}
    void release() noexcept;
    void ended() const noexcept;

    FbAttachment* m_attachment = nullptr;
    Firebird::ITransaction* m_handle = nullptr;
    bool m_readOnly = false;
    bool m_wrote = false;
};

} // namespace audesp
