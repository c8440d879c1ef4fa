/*
 * Works out how to log in to a database and tries whether one can be opened. connectParams() first
 * decides whether the path is local; only a path with a host goes on to databaseLogin(), which
 * layers environment variables over the settings file over built-in defaults. probeSuiteDatabase()
 * connects with those parameters and turns the outcome into a result and a reason, which
 * TESTA_CONEXAO_BASE() reduces to yes or no.
 */
#include "core/db/SuiteDatabases.h"

#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/settings/AudespIni.h"
#include "core/settings/IniFile.h"
#include "core/settings/SuiteFolders.h"

#include <QFileInfo>

namespace audesp {
namespace {

const QString kSection = QStringLiteral("FIREBIRD");

// The logins the suite's installations were made with; a site changes them through the settings.
struct BuiltInLogin {
    // Plain character pointers let the rows be constexpr; databaseLogin() turns them into QString
    // when it needs them.
    const char* userKey;
    const char* passwordKey;
    const char* user;
    const char* password;
};
constexpr BuiltInLogin kSuiteLogin{"USUARIO", "SENHA", "JTLYDVQ0", "wqzb"};
constexpr BuiltInLogin kCourtLogin{"USUARIO_TCE", "SENHA_TCE", "xfniyl", "plumtrees"};
constexpr const char* kRole = "RoleName";

} // namespace

// Each field falls back by itself: with only ISC_USER set, the password still comes from the
// settings file or the default. The role has one key for both kinds and no environment variable.
DbLogin databaseLogin(LoginKind kind) {
    const BuiltInLogin& builtIn = kind == LoginKind::Court ? kCourtLogin : kSuiteLogin;
    const IniFile ini(audespIniPath(DIRETORIO_INI(QStringLiteral("AUDESP.INI"))));
    DbLogin login;
    login.user = ini.value(kSection, QString::fromLatin1(builtIn.userKey), QString::fromLatin1(builtIn.user));
    login.password =
        ini.value(kSection, QString::fromLatin1(builtIn.passwordKey), QString::fromLatin1(builtIn.password));
    login.role = ini.value(kSection, QStringLiteral("ROLE"), QString::fromLatin1(kRole));
    const QString envUser = qEnvironmentVariable("ISC_USER");
    const QString envPassword = qEnvironmentVariable("ISC_PASSWORD");
    // An empty variable counts as unset, so it cannot blank out a configured user.
    if (!envUser.isEmpty())
        login.user = envUser;
    if (!envPassword.isEmpty())
        login.password = envPassword;
    return login;
}

bool isLocalDatabase(const QString& database) {
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    // "server:/data/x.fdb" has its first colon at 6 and is remote; "C:\data\x.fdb" has it at 1 and
    // is local, as is a path with no colon.
    return colon < 0 || colon == 1; // no host, or a Windows drive letter
}

// For a local file `kind` has no effect, since the settings and the environment are not consulted
// at all.
FbConnectParams connectParams(const QString& database, LoginKind kind, const QString& charset) {
    // The embedded engine trusts whatever user it is given; the suite's login would lack the
    // rights of the database's owner, so a local file is opened as the local administrator.
    const DbLogin login =
        isLocalDatabase(database) ? DbLogin{QStringLiteral("SYSDBA"), {}, {}} : databaseLogin(kind);
    FbConnectParams p;
    p.database = database;
    p.user = login.user;
    p.password = login.password;
    p.role = login.role;
    p.charset = charset;
    return p;
}

DatabaseProbe probeSuiteDatabase(const QString& fileName, const QString& kind) {
    QString baseKind = kind;
    // Only the first D, in either case, is replaced: "D" becomes "B" and "TD" becomes "TB". A kind
    // without a D is passed on unchanged.
    const qsizetype d = baseKind.indexOf(QLatin1Char('D'), 0, Qt::CaseInsensitive);
    if (d >= 0)
        baseKind[d] = QLatin1Char('B');
    DatabaseProbe probe;
    probe.database = RETORNA_DIRETORIO(baseKind) + fileName;
    try {
        FbAttachment attachment(connectParams(probe.database, LoginKind::Suite));
        attachment.close();
        // Reached only when both the opening and the closing went through without an exception.
        probe.result = DatabaseProbe::Result::Opened;
    } catch (const DbError& e) {
        probe.reason = e.message();
        constexpr std::intptr_t alreadyOpened = 335545107; // isc_already_opened
        constexpr std::intptr_t cannotOpen = 335544734;    // isc_io_open_err
        // A local file can be looked for on disk, so one that exists but will not open is Failed,
        // not NotFound. A remote path cannot be checked from here, and the engine's open error has
        // to serve instead. The code for a file in use is tested before either.
        const bool local = isLocalDatabase(probe.database);
        if (e.hasCode(alreadyOpened))
            probe.result = DatabaseProbe::Result::InUse;
        else if (local ? !QFileInfo::exists(probe.database) : e.hasCode(cannotOpen))
            probe.result = DatabaseProbe::Result::NotFound;
        else
            probe.result = DatabaseProbe::Result::Failed;
    } catch (const std::exception& e) {
        // The result keeps its initial value, Failed, so only the reason needs filling in.
        probe.reason = QString::fromUtf8(e.what()); // no client library, for one
    }
    return probe;
}

bool TESTA_CONEXAO_BASE(const QString& fileName, const QString& kind) {
    // A missing file, one in use and any other failure all give false; callers that must tell them
    // apart need the probe itself.
    return probeSuiteDatabase(fileName, kind).result == DatabaseProbe::Result::Opened;
}

} // namespace audesp
