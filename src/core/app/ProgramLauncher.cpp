/*
 * Starts other programs as processes of their own and tells the user when that fails. A program of
 * the suite is checked for on disk and then handed to a replaceable starter, while a web address
 * goes to an opener process whose start and exit code are both watched.
 */
#include "core/app/ProgramLauncher.h"

#include "core/settings/SuiteFolders.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace audesp {

bool startProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    const QString folder = workingFolder.isEmpty() ? QFileInfo(program).absolutePath() : workingFolder;
    return QProcess::startDetached(program, arguments, folder);
}

void ABRE_PROGRAMA(const QString& fileName, const QString& /*windowClass*/, UserInteraction& ui,
                   const ProgramStarter& start) {
    const QString path = programFolder() + fileName;
    // A folder of that name counts as not found too.
    if (!QFileInfo(path).isFile()) {
        ui.information(u"O arquivo "_qs + path + u" não foi encontrado!"_qs, QStringLiteral("ATENÇÃO"));
        return;
    }
    if (!start(path, {QStringLiteral("ok")}))
        ui.error(u"Não foi possível executar o arquivo "_qs + path + u"!"_qs, QStringLiteral("ATENÇÃO"));
}

QProcess* ABRE_PAGINA(const QString& url, UserInteraction& ui, QObject* context, const QString& opener) {
    // The address as a person reads and types it: "Orientações", not "Orienta%C3%A7%C3%B5es".
    const auto tell = [&ui, shown = QUrl::fromPercentEncoding(url.toUtf8())] {
        ui.information(u"Não foi possível abrir o navegador. Acesse o endereço:\r"_qs + shown);
    };
    auto* process = new QProcess;
    // With `context` as receiver, Qt drops this connection when that object is destroyed, so no
    // box appears for a window that is gone.
    QObject::connect(process, &QProcess::finished, context, [tell](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            tell();
    });
    // The process has no parent, so this connection is what frees it after a successful start.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->setProgram(opener);
    process->setArguments({url});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    // A process that fails to start emits no finished signal, so neither connection above would
    // run: the object is freed and the user told here.
    if (!process->waitForStarted()) {
        delete process;
        tell();
        return nullptr;
    }
    return process;
}

} // namespace audesp
