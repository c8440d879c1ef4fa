#pragma once

#include <QString>

// Logging in to the suite's databases, and the test that one of them can be opened.
namespace audesp {

struct FbConnectParams;

// Who the module logs in as on a Firebird server (the embedded engine ignores it).
struct DbLogin {
    QString user;
    QString password;
    QString role;
};

enum class LoginKind {
    Suite, // the year database and TCE_PCASP.FDB
    Court, // TCE.FDB
};

// The login of `kind`: the standard Firebird variables ISC_USER and ISC_PASSWORD when set, else
// section FIREBIRD of AUDESP.INI (keys USUARIO, SENHA, ROLE; for the court's database
// USUARIO_TCE, SENHA_TCE), else the suite's built-in login. Read afresh on every call.
DbLogin databaseLogin(LoginKind kind);

// Whether `database` is a local file (the embedded engine) rather than "host:path".
bool isLocalDatabase(const QString& database);

// Parameters for `database` with the login of `kind` and the character set `charset`; a local
// file is opened as SYSDBA, which the embedded engine grants without a password.
FbConnectParams connectParams(const QString& database, LoginKind kind, const QString& charset = {});

// What trying to open one of the suite's databases found.
struct DatabaseProbe {
    enum class Result {
        Opened,
        NotFound, // no such file
        InUse,    // the file is held by another program's embedded engine
        Failed,   // anything else: `reason` says what
    };
    Result result = Result::Failed;
    QString database; // the path, or "host:path", that was tried
    QString reason;   // the engine's message when it did not open
};

// Opens the suite's database `fileName` in the folder of `kind` ("D" the year's data folder, "TD"
// the table-definition folder) with a short-lived connection with the data module's settings,
// and closes it again.
DatabaseProbe probeSuiteDatabase(const QString& fileName, const QString& kind);

// Whether probeSuiteDatabase() opened the database.
bool TESTA_CONEXAO_BASE(const QString& fileName, const QString& kind);

} // namespace audesp
