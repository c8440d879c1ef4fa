#pragma once

namespace Firebird {
class ITransaction;
}

namespace audesp {

class FbAttachment;

// A transaction on one attachment and its guard: destroyed while still active, it rolls back,
// so an exception between begin and commit leaves nothing behind. Move-only; a default-made or
// moved-from object holds no transaction. A view of a moment's transaction (Moment) reads and
// writes in it but ends nothing: its commit, rollback and destruction only let go of it. Errors
// throw DbError.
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
    // Whether it is a moment's transaction, or a view of one.
    bool inMoment() const { return m_moment; }
    void commit();
    void rollback();
    // A statement that may change rows ran in it (FbStatement::execute, a statement run at once):
    // how DbStatistics tells a write transaction that wrote from one a read could have spared.
    void noteWrite() {
        m_wrote = true;
        if (m_owner)
            m_owner->m_wrote = true;
    }

    FbAttachment* attachment() const { return m_attachment; }
    Firebird::ITransaction* handle() const { return m_handle; }

private:
    friend class FbAttachment;
    friend class Moment;
    FbTransaction(FbAttachment* attachment, Firebird::ITransaction* handle, bool readOnly,
                  bool moment = false)
        : m_attachment(attachment), m_handle(handle), m_readOnly(readOnly), m_moment(moment) {}
    // A view of `owner`, which must outlive it.
    static FbTransaction viewOf(FbTransaction& owner);
    void release() noexcept;
    void ended() const noexcept;

    FbAttachment* m_attachment = nullptr;
    Firebird::ITransaction* m_handle = nullptr;
    bool m_readOnly = false;
    bool m_moment = false;
    bool m_wrote = false;
    FbTransaction* m_owner = nullptr; // the moment's own transaction, for a view of it
};

} // namespace audesp
