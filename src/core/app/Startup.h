#pragma once

#include <QString>

#include <optional>

// The rules of the program's start that do not need a window or a database.
namespace audesp {

constexpr int kScriptMinimo = 6924;     // NROSCRIPT of the year database
constexpr int kVersaoPcaspMinima = 230; // NROVERSAO of TCE_PCASP.FDB
constexpr auto kAnoLayout = "2014";

// The PPA cycle of an exercise year: four-year cycles from 2006 (1), with no end year, so that a
// start in a year past the last known cycle does not look like a change of cycle. 0 before 2006.
int cicloPpa(int exerciseYear);

// The user name for the logs: command-line parameter 2, or "MASTER" when it is the developer word
// (compared in upper case).
QString nomeUsuario(const QString& parameter2, const QString& developerWord);

// The text of the version boxes; none when the version is recent enough.
std::optional<QString> mensagemVersaoScript(int nroscript);
std::optional<QString> mensagemVersaoPcasp(int nroversao);
// TCE_PCASP.FDB (`database`) could not be opened or read; `cause` is the engine's text.
QString mensagemPcaspIlegivel(const QString& database, const QString& cause);

} // namespace audesp

namespace audesp {

// The court's collector launcher: the folder of key FILEPRODUCAO<year> of section PATH of the
// program folder's AUDESP.INI (or the default installation folder) + the launcher's name. The
// suite's Windows launcher is a batch file; on this platform the collector ships a shell script.
QString caminhoColetor(const QString& programFolder, const QString& anoExercicio);
QString mensagemColetorAusente(const QString& path);

} // namespace audesp

namespace audesp {

// The court's web pages: the host from AUDESP.INI of the program folder (section PROGRAMA, key
// SITE_TRIBUNAL) followed by the page's path.
QString paginaTribunal(const QString& programFolder, const QString& path);
inline constexpr auto kPaginaLoginProducao = "/sgu-web/inicioTelaLogin.do";
inline constexpr auto kPaginaDocumentacao = "/vw_audesp_documentacao/Orienta%C3%A7%C3%B5es";

} // namespace audesp
