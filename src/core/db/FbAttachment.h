#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace Firebird {
class IAttachment;
}

namespace audesp {

class FbTransaction;
class Moment;
class Sql;

// Where and as whom to attach. `database` is a local file path (the embedded engine opens it in
// this process) or "host:path" / "host/port:path" (a Firebird server). The embedded engine
// ignores user and password. An empty charset means NONE: text is then read and written as
// Windows-1252 bytes, as the suite's year databases keep it.
struct FbConnectParams {
    QString database;
    QString user;
    QString password;
    QString role;
    QString charset;
};

// How a write transaction meets a row that another transaction holds: it waits until that one
// ends (the default), waits at most some seconds and then fails with a lock time-out, or fails at
// once.
struct LockWait {
    enum class Kind { Unlimited, Limited, None };
    Kind kind = Kind::Unlimited;
    int seconds = 0;

    static LockWait atMost(int seconds) { return {Kind::Limited, seconds}; }
    static LockWait none() { return {Kind::None, 0}; }
};

// One attachment to a database, dialect 3. Closing or destroying it with transactions or
// statements still alive is the caller's fault: destroy those first; they point to it, so it
// neither copies nor moves. Errors throw DbError. Not thread-safe.
class FbAttachment {
public:
    FbAttachment() = default;
    explicit FbAttachment(const FbConnectParams& params) { open(params); }
    ~FbAttachment();
    FbAttachment(const FbAttachment&) = delete;
    FbAttachment& operator=(const FbAttachment&) = delete;

    // Creates a new database file (its default character set `params.charset`, NONE when empty)
    // and leaves it closed.
    static void createDatabase(const FbConnectParams& params, int pageSize = 8192);

    // The client library takes SIGTERM and SIGINT at an attachment for a shutdown of its own, after
    // which the program would run on without its connections (a box on screen, say, ignoring the
    // signal). Called once by a program, every attachment from then on gives both signals back
    // their default: they end the process.
    static void leaveTerminationSignalsToTheProcess();

    void open(const FbConnectParams& params);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    const FbConnectParams& params() const { return m_params; }

    // A new read-committed transaction that meets other transactions' locks as `wait` says.
    // Several may run at once. Refused (DbError) while a moment is open (Moment): a run's write
    // either stages in the moment (UnitOfWork) or writes the present (beginPresent).
    FbTransaction begin(LockWait wait = {});
    // A new read-only read-committed transaction, for reads that write nothing: the engine starts
    // and ends it almost for free, where a write transaction's commit waits for the disk (forced
    // writes). Whatever writes in it is refused. It sees what a write transaction begun now would.
    // While a moment is open: a view of the moment's transaction instead, which sees the moment.
    FbTransaction beginRead();
    // A write that must see the present, moment or not (see Moment for which those are): a
    // read-committed transaction of its own, as begin() outside a moment.
    FbTransaction beginPresent(LockWait wait = {});
    // A write that must read one moment of the present throughout, moment or not: a snapshot
    // transaction of its own. What it lists is what it changes: a row another transaction changed
    // since it began cannot be written in it (an update conflict), one added since is not seen.
    FbTransaction beginPresentSnapshot(LockWait wait = {});
    // A read of the present, moment or not: of what a present write wrote and the run reads back.
    FbTransaction beginPresentRead();

    // The moment open on this attachment, null when none (or while it is paused).
    Moment* moment() const { return m_moment; }

    // For tests that interleave another workstation's work at fixed points, whatever the
    // machine's speed: called before each select opens on this attachment (not again while it
    // runs). Empty: none.
    void setBeforeOpen(std::function<void()> hook) { m_beforeOpen = std::move(hook); }
    void beforeOpen();

    // Runs one statement without parameters (DDL, SET GENERATOR, ...) in `transaction`; throws
    // DbError when `sql` carries values.
    void executeImmediate(FbTransaction& transaction, const Sql& sql);
    // The same in a transaction of its own, committed at once.
    void executeImmediate(const Sql& sql);

    // Whether text travels as Windows-1252 (NONE and WIN1252 attachments) rather than UTF-8.
    bool textIsCp1252() const;

    Firebird::IAttachment* handle() const { return m_handle; }
    QByteArray encodeSql(const QString& sql) const;

private:
    // The program's own script files are the one source of statement text that is no literal.
    friend void runScript(FbAttachment& db, const QString& path);
    friend class Moment;
    void executeText(FbTransaction& transaction, const QString& sql);
    // `snapshot`: one moment of the database throughout; `moment`: a moment's transaction (Moment).
    FbTransaction start(bool readOnly, LockWait wait, bool snapshot = false, bool moment = false);
    void release() noexcept;

    FbConnectParams m_params;
    Firebird::IAttachment* m_handle = nullptr;
    Moment* m_moment = nullptr;
    std::function<void()> m_beforeOpen;
    bool m_inBeforeOpen = false;
};

} // namespace audesp
