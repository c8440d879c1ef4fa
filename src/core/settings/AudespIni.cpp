/*
 * Reads and writes the settings that one client and year keep in AUDESP.INI. They go from load()
 * to the window and back through save(); both build the key names separately, so a changed name
 * has to change in both. Passing save() what load() returned lets it tell edits from values merely
 * displayed. CAMINHO() looks up a single key without a PathSettings.
 */
#include "core/settings/AudespIni.h"

#include "core/settings/FileWrite.h"
#include "core/settings/IniFile.h"
#include "core/settings/SuiteFolders.h"
#include "core/text/ConversionError.h"

#include <QFileInfo>

namespace audesp {
namespace {
const QString kPath = QStringLiteral("PATH");
}

QString audespIniPath(const QString& folder) {
    return findFileIgnoringCase(folder, QStringLiteral("AUDESP.INI"));
}

QString CAMINHO(const QString& section, const QString& key) {
    const QString ini = audespIniPath(programFolder());
    if (!QFileInfo::exists(ini))
        return {};
    return IniFile::read(ini, section, key);
}

QString codigoMunicipio(const QString& siafiCodigo) {
    // Positions count from zero: 29 characters followed by 1234 give 1234. Text of 31 characters
    // gives only its last two, and 29 or fewer give an empty string.
    return siafiCodigo.mid(29, 4);
}

PathSettings PathSettings::load(const QString& iniPath, const QString& cnpj, const QString& year,
                                const QString& defaultDir) {
    PathSettings s;
    if (QFileInfo::exists(iniPath)) {
        const IniFile ini(iniPath);
        s.dir = ini.value(cnpj, QStringLiteral("DIR") + year);
        s.fileTeste = ini.value(kPath, QStringLiteral("FILETESTE") + year);
        s.fileProducao = ini.value(kPath, QStringLiteral("FILEPRODUCAO") + year);
        s.siafiCodigo = ini.value(cnpj, QStringLiteral("SIAFI_CODIGO"));
        // A missing key reads as -1 and converts normally. Text such as 2a, or only spaces, throws
        // before any settings are returned.
        const QString item = ini.value(cnpj, QStringLiteral("SIAFI_ITEM"), QStringLiteral("-1")).trimmed();
        bool ok = false;
        s.siafiItem = item.toInt(&ok);
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(item));
    }
    // Shown, not written: the window writes it when it closes, as it writes any key the file lacks.
    if (s.dir.isEmpty())
        s.dir = defaultDir;
    return s;
}

void PathSettings::save(const QString& iniPath, const QString& cnpj, const QString& year,
                        const std::optional<PathSettings>& shown) {
    // Compared before the separator is added below; otherwise that addition alone would count as
    // an edit, and a failed write would be reported.
    const bool unchanged = shown && dir == shown->dir && fileTeste == shown->fileTeste &&
                           fileProducao == shown->fileProducao && siafiCodigo == shown->siafiCodigo &&
                           siafiItem == shown->siafiItem;
    // Follows the separator already in use: /srv/out gets a slash, while a path with a backslash,
    // or with neither, gets a backslash. Since dir itself changes, DIR then differs from what was
    // shown and is written even without an edit.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('\\')) && !dir.endsWith(QLatin1Char('/')))
        dir += dir.contains(QLatin1Char('/')) && !dir.contains(QLatin1Char('\\')) ? QLatin1Char('/')
                                                                                  : QLatin1Char('\\');
    const QString item = QString::number(siafiItem);
    const struct {
        const QString& section;
        QString key;
        const QString& value;
        QString wasShown;
    } keys[] = {
        {cnpj, QStringLiteral("DIR") + year, dir, shown ? shown->dir : QString()},
        {kPath, QStringLiteral("FILETESTE") + year, fileTeste, shown ? shown->fileTeste : QString()},
        {kPath, QStringLiteral("FILEPRODUCAO") + year, fileProducao, shown ? shown->fileProducao : QString()},
        {cnpj, QStringLiteral("SIAFI_CODIGO"), siafiCodigo, shown ? shown->siafiCodigo : QString()},
        {cnpj, QStringLiteral("SIAFI_ITEM"), item, shown ? QString::number(shown->siafiItem) : QString()},
    };
    const auto write = [&] {
        IniFile::update(iniPath, [&](IniFile& ini) {
            for (const auto& k : keys)
                if (!shown || k.value != k.wasShown || !ini.hasKey(k.section, k.key))
                    ini.setValue(k.section, k.key, k.value);
        });
    };
    // With an edit, or without shown, a failed write reaches the caller.
    if (!unchanged)
        return write();
    // Closed as it was shown: the keys the file lacks (a new year's) are written where the file takes
    // them; where it does not (a read-only installation), nothing the user typed is lost, and the
    // values shown stand as the defaults they are: no question for it.
    try {
        // Only FileWriteError is dropped here; any other exception still reaches the caller.
        write();
    } catch (const FileWriteError&) {
    }
}

} // namespace audesp
