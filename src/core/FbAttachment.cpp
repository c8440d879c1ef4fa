/*
 * Owns one Firebird attachment: opens and closes it, creates databases, starts transactions and
 * runs statements that return no rows. Opening and creating build their parameter block from the
 * same FbConnectParams, and the charset kept from the last successful open() decides how SQL text
 * is encoded. Calls into the client library run inside fb::guarded, with a description or the SQL
 * itself, except in release(), which must not throw. begin() and executeImmediate() need an open
 * attachment and throw DbError without one.
 */
#include "FbAttachment.h"

#include "FbApi.h"
#include "FbTransaction.h"

#include <ibase.h>

namespace audesp {
namespace {

// An empty charset counts as CP1252 along with NONE, because makeDpb sends an empty one as NONE.
bool isCp1252Charset(const QString& charset) {
    const QString cs = charset.trimmed().toUpper();
    return cs.isEmpty() || cs == QLatin1String("NONE") || cs == QLatin1String("WIN1252");
}

// Dialect 3, the login and the character set. The providers are named so that a local path
// always reaches the embedded engine whatever the machine's firebird.conf says.
Firebird::IXpbBuilder* makeDpb(fb::Status& status, const FbConnectParams& p) {
    using Firebird::IXpbBuilder;
    IXpbBuilder* dpb = fb::util()->getXpbBuilder(status.get(), IXpbBuilder::DPB, nullptr, 0);
    dpb->insertInt(status.get(), isc_dpb_sql_dialect, 3);
    dpb->insertString(status.get(), isc_dpb_config, "Providers=Remote,Engine12,Loopback");
    if (!p.user.isEmpty())
        dpb->insertString(status.get(), isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty())
        dpb->insertString(status.get(), isc_dpb_password, p.password.toUtf8().constData());
    if (!p.role.isEmpty())
        dpb->insertString(status.get(), isc_dpb_sql_role_name, p.role.toUtf8().constData());
    const QString charset = p.charset.trimmed().isEmpty() ? QStringLiteral("NONE") : p.charset.trimmed();
    dpb->insertString(status.get(), isc_dpb_lc_ctype, charset.toUtf8().constData());
    return dpb;
}

// The file name as the client library takes it: UTF-8 (the engine's file names on Linux).
QByteArray databaseName(const FbConnectParams& p) {
    return p.database.toUtf8();
}

} // namespace

FbAttachment::~FbAttachment() {
    release();
}

// The destructor's way out: it does the work of close() but drops the error, since a destructor
// must not throw.
void FbAttachment::release() noexcept {
    if (!m_handle)
        return;
    fb::Status status;
    try {
        // A successful detach also releases the interface, so release() is called only when the
        // detach fails.
        m_handle->detach(status.get());
    } catch (const Firebird::FbException&) {
        m_handle->release(); // a lost connection cannot detach; the reference still goes
    }
    m_handle = nullptr;
}

void FbAttachment::createDatabase(const FbConnectParams& params, int pageSize) {
    const QString what = QStringLiteral("CREATE DATABASE '%1'").arg(params.database);
    fb::guarded(what, [&] {
        fb::Status status;
        Firebird::IXpbBuilder* dpb = makeDpb(status, params);
        dpb->insertInt(status.get(), isc_dpb_page_size, pageSize);
        // Without a charset the new database gets the engine's default; only the connection itself
        // falls back to NONE.
        if (!params.charset.trimmed().isEmpty())
            dpb->insertString(status.get(), isc_dpb_set_db_charset,
                              params.charset.trimmed().toUtf8().constData());
        Firebird::IProvider* provider = fb::master()->getDispatcher();
        Firebird::IAttachment* att = nullptr;
        try {
            att = provider->createDatabase(status.get(), databaseName(params).constData(),
                                           dpb->getBufferLength(status.get()), dpb->getBuffer(status.get()));
        } catch (...) {
            // Builder and provider are raw pointers, so the failing path and the normal one each
            // free them by hand.
            dpb->dispose();
            provider->release();
            throw;
        }
        dpb->dispose();
        provider->release();
        // The new database is not kept attached; working on it takes a separate open().
        att->detach(status.get());
    });
}

void FbAttachment::open(const FbConnectParams& params) {
    // Closing first means that a failed open leaves the object disconnected, not on the old
    // database.
    close();
    const QString what = QStringLiteral("CONNECT '%1'").arg(params.database);
    m_handle = fb::guarded(what, [&] {
        fb::Status status;
        Firebird::IXpbBuilder* dpb = makeDpb(status, params);
        Firebird::IProvider* provider = fb::master()->getDispatcher();
        Firebird::IAttachment* att = nullptr;
        try {
            att = provider->attachDatabase(status.get(), databaseName(params).constData(),
                                           dpb->getBufferLength(status.get()), dpb->getBuffer(status.get()));
        } catch (...) {
            dpb->dispose();
            provider->release();
            throw;
        }
        dpb->dispose();
        provider->release();
        return att;
    });
    // Reached only on success, so a failed open does not change the charset that textIsCp1252()
    // goes by.
    m_params = params;
}

void FbAttachment::close() {
    if (!m_handle)
        return;
    Firebird::IAttachment* handle = m_handle;
    // Cleared before the detach, so that a failing one still leaves the object closed and the
    // destructor finds nothing to release.
    m_handle = nullptr;
    fb::guarded(QStringLiteral("DISCONNECT"), [&] {
        fb::Status status;
        try {
            handle->detach(status.get());
        } catch (...) {
            handle->release();
            throw;
        }
    });
}

bool FbAttachment::textIsCp1252() const {
    return isCp1252Charset(m_params.charset);
}

QByteArray FbAttachment::encodeSql(const QString& sql) const {
    return textIsCp1252() ? fb::TextCodec{}.encode(sql) : sql.toUtf8();
}

FbTransaction FbAttachment::begin() {
    if (!m_handle)
        throw DbError(QStringLiteral("Database is not connected"));
    // Reads see the latest committed version of a row without waiting for its writer; a
    // conflicting update waits instead of failing at once.
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                        isc_tpb_rec_version, isc_tpb_wait};
    Firebird::ITransaction* tr = fb::guarded(QStringLiteral("START TRANSACTION"), [&] {
        fb::Status status;
        return m_handle->startTransaction(status.get(), sizeof tpb, tpb);
    });
    return FbTransaction(this, tr);
}

void FbAttachment::executeImmediate(FbTransaction& transaction, const QString& sql) {
    if (!m_handle)
        throw DbError(QStringLiteral("Database is not connected"), {}, 0, sql);
    const QByteArray text = encodeSql(sql);
    fb::guarded(sql, [&] {
        fb::Status status;
        // Length 0 tells Firebird that the text ends at its NUL, which QByteArray supplies; 3 is
        // the dialect, as in makeDpb.
        m_handle->execute(status.get(), transaction.handle(), 0, text.constData(), 3, nullptr, nullptr,
                          nullptr, nullptr);
    });
}

void FbAttachment::executeImmediate(const QString& sql) {
    // A statement that throws skips the commit below.
    FbTransaction tr = begin();
    executeImmediate(tr, sql);
    tr.commit();
}

} // namespace audesp
