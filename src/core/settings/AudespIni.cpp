#include "core/settings/AudespIni.h"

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
        const QString item = ini.value(cnpj, QStringLiteral("SIAFI_ITEM"), QStringLiteral("-1")).trimmed();
        bool ok = false;
        s.siafiItem = item.toInt(&ok);
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(item));
    }
    if (s.dir.isEmpty()) {
        s.dir = defaultDir;
        IniFile::write(iniPath, cnpj, QStringLiteral("DIR") + year, s.dir);
    }
    return s;
}

void PathSettings::save(const QString& iniPath, const QString& cnpj, const QString& year) {
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('\\')) && !dir.endsWith(QLatin1Char('/')))
        dir += dir.contains(QLatin1Char('/')) && !dir.contains(QLatin1Char('\\')) ? QLatin1Char('/')
                                                                                  : QLatin1Char('\\');
    IniFile ini(iniPath);
    ini.setValue(cnpj, QStringLiteral("DIR") + year, dir);
    ini.setValue(kPath, QStringLiteral("FILETESTE") + year, fileTeste);
    ini.setValue(kPath, QStringLiteral("FILEPRODUCAO") + year, fileProducao);
    ini.setValue(cnpj, QStringLiteral("SIAFI_CODIGO"), siafiCodigo);
    ini.setValue(cnpj, QStringLiteral("SIAFI_ITEM"), QString::number(siafiItem));
    ini.save();
}

} // namespace audesp
