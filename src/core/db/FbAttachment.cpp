/*
 * Connects to a Firebird database or creates one, and starts the transactions and parameterless
 * statements that run on the connection. createDatabase() and open() share attachOrCreate(), which
 * packs the parameters into the client's binary block. The begin functions differ in the flags
 * they hand to start(), which builds the transaction's parameters and adds the tables that a live
 * TableReservation lists for this attachment. While m_moment is set, begin() refuses and
 * beginRead() returns the moment's view; the present variants ignore it. Client errors leave as
 * DbError, except in release(), which swallows them.
 */
#include "core/db/FbAttachment.h"

#include "core/db/DbStatistics.h"
#include "core/db/FbApi.h"
#include "core/db/FbTransaction.h"
#include "core/db/Moment.h"
#include "core/db/Sql.h"
#include "core/db/TableReservation.h"

#include <ibase.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <map>
#include <vector>

namespace audesp {
namespace {

// Trims as makeDpb() does, so that a blank charset counts as NONE in both places and text is
// encoded the way the attachment was told: " win1252 " gives true, "UTF8" false.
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
    // Empty login fields are left out of the block rather than sent as empty strings.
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

// Attaches to the database, or creates it with `createPageSize` and the default character set
// `p.charset` when that is not 0. The parameter block and the dispatcher are released whatever
// happens.
Firebird::IAttachment* attachOrCreate(fb::Status& status, const FbConnectParams& p, int createPageSize) {
    struct Call {
        Firebird::IXpbBuilder* dpb = nullptr;
        Firebird::IProvider* provider = nullptr;
        // Runs after the return expression below has been evaluated, and also when a call throws.
        // The buffer passed to the provider belongs to `dpb`, so the builder must live until the
        // attach or create has returned.
        ~Call() {
            if (dpb)
                dpb->dispose();
            if (provider)
                provider->release();
        }
    } call;
    call.dpb = makeDpb(status, p);
    if (createPageSize > 0) {
        // Both inserts must come before the length and buffer are fetched below, as those describe
        // the block as filled so far.
        call.dpb->insertInt(status.get(), isc_dpb_page_size, createPageSize);
        if (!p.charset.trimmed().isEmpty())
            call.dpb->insertString(status.get(), isc_dpb_set_db_charset,
                                   p.charset.trimmed().toUtf8().constData());
    }
    call.provider = fb::master()->getDispatcher();
    const QByteArray name = databaseName(p);
    const unsigned length = call.dpb->getBufferLength(status.get());
    const unsigned char* buffer = call.dpb->getBuffer(status.get());
    return createPageSize > 0 ? call.provider->createDatabase(status.get(), name.constData(), length, buffer)
                              : call.provider->attachDatabase(status.get(), name.constData(), length, buffer);
}

// Set once by the program and read after attachments; while it is false the signal handlers stay
// as the library left them.
std::atomic<bool> g_defaultTerminationSignals{false};

// After the client library had its say at an attachment.
void restoreTerminationSignals() {
    if (!g_defaultTerminationSignals.load())
        return;
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

} // namespace

void FbAttachment::leaveTerminationSignalsToTheProcess() {
    // The flag goes first because restoreTerminationSignals() does nothing without it. The direct
    // call covers an attachment made before this one was asked for.
    g_defaultTerminationSignals.store(true);
    restoreTerminationSignals();
}

FbAttachment::~FbAttachment() {
    release();
}

// The destructor's way out: unlike close() it drops the client's error, since a destructor must
// not throw. A successful detach gives up the interface itself, so release() is called just on the
// failing path; calling it on both would release twice.
void FbAttachment::release() noexcept {
    if (!m_handle)
        return;
    fb::Status status;
    try {
        m_handle->detach(status.get());
    } catch (const Firebird::FbException&) {
        m_handle->release(); // a lost connection cannot detach; the reference still goes
    }
    m_handle = nullptr;
}

void FbAttachment::createDatabase(const FbConnectParams& params, int pageSize) {
    // Names the action in an error; this text is not run as SQL.
    const QString what = QStringLiteral("CREATE DATABASE '%1'").arg(params.database);
    fb::guarded(what, [&] {
        fb::Status status;
        attachOrCreate(status, params, pageSize)->detach(status.get());
    });
    restoreTerminationSignals();
}

void FbAttachment::open(const FbConnectParams& params) {
    // An attachment already open goes first. If its detach fails, the error leaves here and no new
    // connection is tried.
    close();
    const QString what = QStringLiteral("CONNECT '%1'").arg(params.database);
    // Whether the attachment is made or refused, the library has taken the signals by then.
    struct Restore {
        ~Restore() { restoreTerminationSignals(); }
    } restore;
    m_handle = fb::guarded(what, [&] {
        fb::Status status;
        return attachOrCreate(status, params, 0);
    });
    // Reached after a successful attach, so a refused one leaves the object closed with its former
    // parameters. textIsCp1252() and encodeSql() depend on these matching the live handle.
    m_params = params;
}

void FbAttachment::close() {
    if (!m_handle)
        return;
    Firebird::IAttachment* handle = m_handle;
    // Cleared before the detach, so that a failure still leaves the object closed and neither a
    // second close() nor the destructor touches the handle again.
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
    // A default TextCodec encodes to Windows-1252, which is what this branch needs.
    return textIsCp1252() ? fb::TextCodec{}.encode(sql) : sql.toUtf8();
}

FbTransaction FbAttachment::begin(LockWait wait) {
    if (m_moment)
        throw DbError(
            QStringLiteral("A write during a document's moment must stage in it (a unit of work) or "
                           "say that it writes the present"),
            {}, 0, QStringLiteral("START TRANSACTION"));
    return start(false, wait);
}

FbTransaction FbAttachment::beginRead() {
    if (m_moment)
        return m_moment->view();
    return start(true, {});
}

FbTransaction FbAttachment::beginPresent(LockWait wait) {
    return start(false, wait);
}

FbTransaction FbAttachment::beginPresentSnapshot(LockWait wait) {
    // Differs from beginPresent() by the third argument alone, which selects isc_tpb_concurrency
    // in start().
    return start(false, wait, true);
}

FbTransaction FbAttachment::beginPresentRead() {
    return start(true, {});
}

void FbAttachment::beforeOpen() {
    // A select opened by the hook itself comes back here with the flag set and returns, which
    // stops endless recursion. Done clears the flag even if the hook throws, so later selects
    // still call it.
    if (!m_beforeOpen || m_inBeforeOpen)
        return;
    m_inBeforeOpen = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_inBeforeOpen};
    m_beforeOpen();
}

namespace {

// Tables to reserve, keyed by the attachment's address. A TableReservation enters its list on
// construction and removes it on destruction; start() looks it up for each write transaction begun
// in between.
std::map<const FbAttachment*, QStringList>& reservations() {
    static std::map<const FbAttachment*, QStringList> scopes;
    return scopes;
}

} // namespace

TableReservation::TableReservation(const FbAttachment& db, QStringList tables) : m_db(db) {
    reservations()[&db] = std::move(tables);
}

TableReservation::~TableReservation() {
    reservations().erase(&m_db);
}

QStringList TableReservation::of(const FbAttachment& db) {
    const auto found = reservations().find(&db);
    // No entry gives an empty list, and start() then adds no reservation.
    return found == reservations().end() ? QStringList() : found->second;
}

// Builds the parameter block byte by byte: version, access, isolation, lock wait, then
// reservations. A default read gives version3, read, read_committed, rec_version, wait. With
// rec_version a reader takes the last committed version of a row instead of stopping at one being
// changed.
FbTransaction FbAttachment::start(bool readOnly, LockWait wait, bool snapshot, bool moment) {
    if (!m_handle)
        throw DbError(QStringLiteral("Database is not connected"));
    const unsigned char access = readOnly ? isc_tpb_read : isc_tpb_write;
    std::vector<unsigned char> tpb{isc_tpb_version3, access};
    if (snapshot)
        tpb.push_back(isc_tpb_concurrency);
    else
        tpb.insert(tpb.end(), {isc_tpb_read_committed, isc_tpb_rec_version});
    if (wait.kind == LockWait::Kind::None) {
        tpb.push_back(isc_tpb_nowait);
    } else {
        tpb.push_back(isc_tpb_wait);
        if (wait.kind == LockWait::Kind::Limited) {
            // The seconds as a length and a little-endian value; at least one, as none would not wait.
            const auto seconds = static_cast<std::uint32_t>(std::max(wait.seconds, 1));
            // The 4 is the number of value bytes that follow. For 300 seconds they are 44, 1, 0,
            // 0, since 300 = 1 * 256 + 44.
            tpb.insert(tpb.end(), {isc_tpb_lock_timeout, 4});
            for (int shift = 0; shift < 32; shift += 8)
                tpb.push_back(static_cast<unsigned char>(seconds >> shift));
        }
    }
    // Read-only transactions carry no reservation, even while a TableReservation is alive.
    if (!readOnly) {
        for (const QString& table : TableReservation::of(*this)) {
            const QByteArray name = encodeSql(table);
            // The length travels in a single byte, so a name over 255 encoded bytes would be cut
            // to a wrong length and the rest of the block misread.
            if (name.isEmpty() || name.size() > 255)
                throw DbError(QStringLiteral("A table to reserve needs a name"), {}, 0,
                              QStringLiteral("START TRANSACTION"));
            tpb.insert(tpb.end(), {isc_tpb_lock_read, static_cast<unsigned char>(name.size())});
            tpb.insert(tpb.end(), name.begin(), name.end());
            tpb.push_back(isc_tpb_protected);
        }
    }
    Firebird::ITransaction* tr = fb::guarded(QStringLiteral("START TRANSACTION"), [&] {
        fb::Status status;
        return m_handle->startTransaction(status.get(), static_cast<unsigned>(tpb.size()), tpb.data());
    });
    return FbTransaction(this, tr, readOnly, moment);
}

void FbAttachment::executeImmediate(FbTransaction& transaction, const Sql& sql) {
    // Values are refused because executeText() sends the text alone and has no way to bind them.
    if (!sql.values().empty())
        throw DbError(QStringLiteral("A statement run at once takes no values"), {}, 0, sql.text());
    executeText(transaction, sql.text());
}

void FbAttachment::executeText(FbTransaction& transaction, const QString& sql) {
    if (!m_handle)
        throw DbError(QStringLiteral("Database is not connected"), {}, 0, sql);
    const QByteArray text = encodeSql(sql);
    // Counted and noted as a write before the call, so a statement that the engine rejects counts
    // too.
    dbcount::prepared();
    dbcount::executed();
    transaction.noteWrite();
    fb::guarded(sql, [&] {
        fb::Status status;
        // Length 0 tells the client that the text ends at its null byte, which QByteArray
        // supplies; 3 is the dialect, as in makeDpb().
        m_handle->execute(status.get(), transaction.handle(), 0, text.constData(), 3, nullptr, nullptr,
                          nullptr, nullptr);
    });
}

void FbAttachment::executeImmediate(const Sql& sql) {
    // Uses beginPresent() so that it also works while a moment is open, where begin() would throw.
    // If the statement fails, the commit is skipped.
    FbTransaction tr = beginPresent();
    executeImmediate(tr, sql);
    tr.commit();
}

} // namespace audesp
