#include "core/app/ProgramLauncher.h"

#include "core/settings/SuiteFolders.h"

#include <QFileInfo>
#include <QProcess>

namespace audesp {

bool startProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    const QString folder = workingFolder.isEmpty() ? QFileInfo(program).absolutePath() : workingFolder;
    return QProcess::startDetached(program, arguments, folder);
}

void ABRE_PROGRAMA(const QString& fileName, const QString& /*windowClass*/, UserInteraction& ui,
                   const ProgramStarter& start) {
    const QString path = programFolder() + fileName;
    if (!QFileInfo(path).isFile()) {
        ui.information(u"O arquivo "_qs + path + u" não foi encontrado!"_qs, QStringLiteral("ATENÇÃO"));
        return;
    }
    if (!start(path, {QStringLiteral("ok")}))
        ui.error(u"Não foi possível executar o arquivo "_qs + path + u"!"_qs, QStringLiteral("ATENÇÃO"));
}

} // namespace audesp
