/*
 * Turns start-up values into decisions and texts: the planning cycle of a year, the user name for
 * the logs, the refusal of a database that is too old, and the places of the collector and the
 * court's pages. The functions keep no state and show nothing themselves. Each version check
 * returns a text only when the start must stop, so an empty optional means "go on". The two path
 * functions read AUDESP.INI on each call and fall back to fixed defaults.
 */
#include "core/app/Startup.h"

namespace audesp {
namespace {
const QString kModuloEventos = QStringLiteral("\"Diário / Razão PCASP - Eventos Contábeis\"");
}

int cicloPpa(int exerciseYear) {
    // The division drops the remainder, so four years share a number: 2006 to 2009 give 1, and
    // 2014 gives (2014 - 2006) / 4 + 1 = 3. Year 0, which an unreadable year text converts to,
    // gives 0.
    return exerciseYear < 2006 ? 0 : (exerciseYear - 2006) / 4 + 1;
}

QString nomeUsuario(const QString& parameter2, const QString& developerWord) {
    // Without the test for an empty word, an empty parameter would equal an empty word and be
    // logged as MASTER.
    if (!developerWord.isEmpty() && parameter2.toUpper() == developerWord.toUpper())
        return QStringLiteral("MASTER");
    return parameter2;
}

std::optional<QString> mensagemVersaoScript(int nroscript) {
    // The minimum itself passes: 6924 gives no text, 6923 does.
    if (nroscript >= kScriptMinimo)
        return std::nullopt;
    return QStringLiteral("Para utilizar essa versão do contas! É necessário ATUALIZAR O VELMOR no mínimo "
                          "para o script ") +
           QString::number(kScriptMinimo) + QStringLiteral(" !\rO script atual do seu banco de dados é ") +
           QString::number(nroscript) + QStringLiteral(".\rO módulo será finalizado!");
}

std::optional<QString> mensagemVersaoPcasp(int nroversao) {
    if (nroversao >= kVersaoPcaspMinima)
        return std::nullopt;
    // The number stored in the database is only the last part of the version shown, so 230 reads
    // as 8.21.0.230.
    return QStringLiteral("Para utilizar essa versão do contas! É necessário ATUALIZAR O ") + kModuloEventos +
           QStringLiteral(" no mínimo para a Versão 8.21.0.") + QString::number(kVersaoPcaspMinima) +
           QStringLiteral(" !\rA versão atual é 8.21.0.") + QString::number(nroversao) +
           QStringLiteral(".\rO módulo será finalizado!");
}

QString mensagemPcaspIlegivel(const QString& database, const QString& cause) {
    return QStringLiteral("Não foi possível abrir ou ler o banco de dados das tabelas do Tribunal (") +
           database + QStringLiteral(").\rO banco de dados respondeu: ") + cause.trimmed() +
           QStringLiteral("\rO módulo será finalizado!");
}

} // namespace audesp

#include "core/settings/AudespIni.h"
#include "core/settings/IniFile.h"

#include <QFileInfo>

namespace audesp {

QString caminhoColetor(const QString& programFolder, const QString& anoExercicio) {
    const QString launcher = QStringLiteral("Coletor.sh");
    const QString ini = audespIniPath(programFolder);
    QString folder;
    if (QFileInfo::exists(ini))
        folder = IniFile::read(ini, QStringLiteral("PATH"), QStringLiteral("FILEPRODUCAO") + anoExercicio);
    // Reached with an empty folder both when the file does not exist and when the key gives
    // nothing for this year.
    if (folder.isEmpty())
        folder = QStringLiteral("/opt/Audesp/ColetorIntegrado-PrestacaoOficialFase1");
    // One trailing separator of either kind is dropped, because the return below adds its own.
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder + QLatin1Char('/') + launcher;
}

QString mensagemColetorAusente(const QString& path) {
    return QStringLiteral("O arquivo ") + path +
           QStringLiteral(" não foi encontrado! Verifique se o Coletor Audesp (AMBIENTE DE PRODUÇÃO FASE 1) "
                          "foi instalado "
                          "corretamente ou se o caminho do arquivo está definido corretamente nas "
                          "configurações iniciais!");
}

} // namespace audesp

namespace audesp {

QString paginaTribunal(const QString& programFolder, const QString& path) {
    QString host =
        IniFile::read(audespIniPath(programFolder), QStringLiteral("PROGRAMA"),
                      QStringLiteral("SITE_TRIBUNAL"), QStringLiteral("https://www4.tce.sp.gov.br"));
    // `path` brings its own leading slash, so a host ending in "/" would double it.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host + path;
}

} // namespace audesp
