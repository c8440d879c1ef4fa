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
    void commit();
    void rollback();

    FbAttachment* attachment() const { return m_attachment; }
    Firebird::ITransaction* handle() const { return m_handle; }

private:
    friend class FbAttachment;
    FbTransaction(FbAttachment* attachment, Firebird::ITransaction* handle)
        : m_attachment(attachment), m_handle(handle) {}
    void release() noexcept;

    FbAttachment* m_attachment = nullptr;
    Firebird::ITransaction* m_handle = nullptr;
};

} // namespace audesp
