/*
 * Turns the suite's installation settings into paths. DIRETORIO_INI decides which folder an ini
 * file is read from, the program's or the user's, copying the file over when needed.
 * DurvFolders::read then loads the location keys and fills blank ones from related keys, and
 * suiteFolder joins them into a folder or a database prefix. RETORNA_DIRETORIO runs that chain
 * anew on each call, so changes to the ini files or the environment take effect at once.
 */
#include "core/settings/SuiteFolders.h"

#include "core/settings/FileWrite.h"
#include "core/settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <sys/stat.h>

namespace audesp {
namespace {

const QString kDurv = QStringLiteral("DURV");

QString withTrailingSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Paths written for this machine take its separator: the suite's Windows installations write
// backslashes, a Linux one slashes.
QString localSeparator(const QString& path) {
    // Backslash is the fallback: a path holding both kinds, or neither, gets it.
    return path.contains(QLatin1Char('/')) && !path.contains(QLatin1Char('\\')) ? QStringLiteral("/")
                                                                                : QStringLiteral("\\");
}

bool endsWithSeparator(const QString& path) {
    return path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'));
}

// root + "VELMOR" between separators, without doubling one the root already ends with.
QString velmorUnder(const QString& root, const QString& sep) {
    return root + (endsWithSeparator(root) ? QString() : sep) + QStringLiteral("VELMOR") + sep;
}

} // namespace

QString programFolder() {
    const QString home = qEnvironmentVariable("AUDESP_HOME").trimmed();
    if (!home.isEmpty())
        return withTrailingSlash(QDir(home).absolutePath());
    // The kernel's link names the running binary whatever the working directory or the way it was
    // started.
    const QFileInfo exe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    return withTrailingSlash(exe.absolutePath());
}

QString perUserFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME").trimmed();
    if (base.isEmpty()) {
        const QString home = qEnvironmentVariable("HOME").trimmed();
        // Without a home there is no per-user folder; callers must test for the empty result
        // before appending a file name.
        if (home.isEmpty())
            return {};
        base = home + QStringLiteral("/.config");
    }
    return withTrailingSlash(base) + QStringLiteral("Quarvelo/DURV_8/");
}

QString LE_VARIAVEL_AMBIENTE(const QString& name) {
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString durvIniPath(const QString& folder) {
    return findFileIgnoringCase(folder, QStringLiteral("Durv.ini"));
}

QString DIRETORIO_INI(const QString& fileName, bool forceCopy) {
    const QString program = programFolder();
    const QString perUser = perUserFolder();
    // The switch is read from the program folder's file even when a user copy exists, since the
    // answer decides whether that copy counts. This read stands outside the try below, so an
    // unreadable file throws to the caller.
    const QString ts =
        IniFile::read(durvIniPath(program), kDurv, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N"));
    if (ts.trimmed() != QLatin1String("S") || perUser.isEmpty())
        return program;

    const QString userCopy = findFileIgnoringCase(perUser, fileName);
    // An existing user copy is kept as it is, and later changes in the program folder do not reach
    // it, unless forceCopy is set.
    if (!QFileInfo::exists(userCopy) || forceCopy) {
        if (!QDir().mkpath(perUser))
            return program;
        const QString source = findFileIgnoringCase(program, fileName);
        const QString target = perUser + QFileInfo(source).fileName();
        // Through the program's one writer, private as the shared file is: the copy holds what it
        // holds (a password, say).
        try {
            const std::optional<QByteArray> bytes = readFile(source);
            if (!bytes)
                return program;
            struct stat shared {};
            // The mask passes on the read, write and execute bits alone, so 0100640 becomes 0640;
            // nullopt is passed when stat fails.
            replaceFile(target, *bytes,
                        ::stat(QFile::encodeName(source).constData(), &shared) == 0
                            ? std::optional<mode_t>(shared.st_mode & 0777)
                            : std::nullopt);
        } catch (const std::runtime_error&) {
            return program;
        }
    }
    return QFileInfo::exists(findFileIgnoringCase(perUser, fileName)) ? perUser : program;
}

DurvFolders DurvFolders::read(const QString& path) {
    const IniFile ini(path);
    DurvFolders k;
    k.ano = ini.value(kDurv, QStringLiteral("Ano"));
    k.servidor = ini.value(kDurv, QStringLiteral("Servidor"));
    k.servidorVelmor = ini.value(kDurv, QStringLiteral("ServidorVELMOR"));
    // The fallbacks test for an empty value, so a key that is present but blank is treated as
    // missing.
    if (k.servidorVelmor.isEmpty())
        k.servidorVelmor = k.servidor;
    k.soServidor = ini.value(kDurv, QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS"));
    k.caminhoBaseDados = ini.value(kDurv, QStringLiteral("Caminho_Base_Dados"));
    k.diretorioServidor = ini.value(kDurv, QStringLiteral("Diretorio_Servidor"));
    k.caminhoBaseDadosVelmor = ini.value(kDurv, QStringLiteral("Caminho_Base_Dados_VELMOR"));
    // caminhoBaseDados must already be loaded at this point: /srv/DURV_8/dados/ gives /srv/DURV_8
    // here.
    if (k.caminhoBaseDadosVelmor.isEmpty())
        k.caminhoBaseDadosVelmor = suiteRoot(k.caminhoBaseDados);
    k.diretorioServidorVelmor = ini.value(kDurv, QStringLiteral("Diretorio_Servidor_VELMOR"));
    if (k.diretorioServidorVelmor.isEmpty())
        k.diretorioServidorVelmor = k.diretorioServidor;
    return k;
}

QString suiteRoot(const QString& path) {
    const QString word = QStringLiteral("DURV_8");
    const qsizetype at = path.indexOf(word, 0, Qt::CaseInsensitive);
    if (at < 0)
        return path;
    return path.left(at) + word;
}

QString suiteFolder(const QString& kindArg, const DurvFolders& k) {
    const QString kind = kindArg.toUpper();
    const bool local = k.servidor.isEmpty();
    const QString server = k.soServidor.trimmed().toUpper() == QLatin1String("LINUX") ? QStringLiteral("/")
                                                                                      : QStringLiteral("\\");
    const QString arq = QStringLiteral("ARQ") + k.ano;
    if (kind == QLatin1String("D")) {
        // Nothing is inserted before ARQ, so the base must end with its own separator:
        // /srv/DURV_8/ with year 2024 gives /srv/DURV_8/ARQ2024/ as the result.
        const QString& base = local ? k.caminhoBaseDados : k.diretorioServidor;
        return base + arq + localSeparator(base);
    }
    if (kind == QLatin1String("B")) {
        if (local)
            return k.caminhoBaseDados + arq + localSeparator(k.caminhoBaseDados);
        // A remote prefix is the host, a colon and the path, closed with the separator chosen by
        // SO_Servidor: srv1:/srv/DURV_8/ARQ2024/ for a LINUX server.
        return k.servidor + QLatin1Char(':') + k.caminhoBaseDados + arq + server;
    }
    if (kind == QLatin1String("TD")) {
        const QString root = suiteRoot(local ? k.caminhoBaseDados : k.diretorioServidorVelmor);
        return velmorUnder(root, localSeparator(root));
    }
    if (kind == QLatin1String("TB")) {
        if (local) {
            const QString root = suiteRoot(k.caminhoBaseDados);
            return velmorUnder(root, localSeparator(root));
        }
        // The path is used as it stands: read() cuts it to the suite root only when deriving it
        // from caminhoBaseDados, so a value given in the ini keeps its full length.
        return velmorUnder(k.servidorVelmor + QLatin1Char(':') + k.caminhoBaseDadosVelmor, server);
    }
    return {};
}

QString RETORNA_DIRETORIO(const QString& kind) {
    return suiteFolder(kind, DurvFolders::read(durvIniPath(DIRETORIO_INI(QStringLiteral("DURV.INI")))));
}

} // namespace audesp
