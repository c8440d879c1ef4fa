/*
 * Takes an XML file from disk to a prepared text in memory and holds it to the court's schema.
 * Valida_xml drives the path: it loads the file unless its text is already held, cleans the text,
 * learns the root, compares that with the chosen kind, finds the schema and validates. Text, path
 * and position records are replaced together at the end of a successful load, so a refused or
 * cancelled one leaves the previous set whole. The position records must follow each change to the
 * text, because problems are found in the prepared text but told as places in the user's file.
 */
#include "incorporation/XmlIntake.h"

#include "bindings/ReverseBinder.h"
#include "core/settings/AudespIni.h"
#include "core/settings/FileWrite.h"
#include "core/settings/IniFile.h"
#include "core/settings/SuiteFolders.h"
#include "core/xml/SafeXml.h"
#include "incorporation/FilePreparation.h"
#include "incorporation/LoadTables.h"

#include <QFileInfo>

namespace audesp::incorporation {
namespace {

const QString kPath = QStringLiteral("PATH");
const QString kXsdOficial = QStringLiteral("XSDOFICIAL");
const QString kPastaEntidades = QStringLiteral("PASTA_ENTIDADES");

// Rounds up, so that a file one byte over 100 megabytes is told as 101 and not as equal to a limit
// of 100.
qint64 megabytesUp(qint64 bytes) {
    return (bytes + kMegabyte - 1) / kMegabyte;
}

// The path of the schema file in the schema folder, its sub-folder and name matched without
// regard to case; with no folder there is nowhere to look.
QString schemaPath(const QString& folder, const SchemaFile& schema) {
    const QString file = schema.name + QStringLiteral(".XSD");
    // This relative name serves the warning in schemaFile, which does not test it as a file when
    // the folder is empty.
    if (folder.isEmpty())
        return schema.folder + QLatin1Char('/') + file;
    return findFileIgnoringCase(findFileIgnoringCase(folder, schema.folder), file);
}

// A reader's progress shown in the wait window, and the window's cancel passed back.
std::function<bool(qint64, qint64)> reportTo(WorkProgress& progress) {
    // The returned function holds a reference to `progress`, so it must not outlive the runWork
    // callback that received it. Its false result is the request to stop.
    return [&progress](qint64 done, qint64 total) {
        progress.done = done;
        progress.total = total;
        return !progress.cancelRequested;
    };
}

} // namespace

IntakeSettings IntakeSettings::fromInstallation(const NomesXsd& nomes, int exercicio, bool exercicioAnterior,
                                                const QString& cnpj) {
    IntakeSettings settings;
    // The key carries the year: exercise 2024 looks up "DIR2024".
    settings.pastaXml = CAMINHO(cnpj, QStringLiteral("DIR") + QString::number(exercicio));
    settings.iniFolder = DIRETORIO_INI(QStringLiteral("AUDESP.INI"), false);
    settings.nomesXsd = nomes;
    settings.exercicio = exercicio;
    settings.exercicioAnterior = exercicioAnterior;
    bool ok = false;
    const int limite =
        CAMINHO(QStringLiteral("PROGRAMA"), QStringLiteral("LIMITE_XML_MB")).trimmed().toInt(&ok);
    // Empty text, "abc", "0" and "-5" all fail this test and leave the limit that IntakeSettings
    // starts with.
    if (ok && limite > 0)
        settings.limiteMb = limite;
    return settings;
}

XmlIntake::XmlIntake(UserInteraction& ui, xml::SchemaValidator& validator, IntakeSettings settings)
    : m_ui(ui), m_validator(validator), m_settings(std::move(settings)) {}

// Compares path, modification time and size with those noted for the last refused file; a change
// in one of them lets the file be read again. The path is compared as written, so another spelling
// of it counts as another file.
bool XmlIntake::recusadoSemMudanca(const QString& caminho) const {
    const QFileInfo info(caminho);
    return m_recusado && m_recusado->caminho == caminho && m_recusado->modificado == info.lastModified() &&
           m_recusado->tamanho == info.size();
}

// Works on local copies and moves them into the members only at the end. False means that the
// refusal was already shown or that the user cancelled; a read error is thrown on to the caller.
bool XmlIntake::carregaArquivo(const QString& caminho) {
    QByteArray texto;
    SourcePositions posicoes;
    bool cancelled = false;
    const QFileInfo info(caminho);
    // Noted before the read, so a file changed while it is being read no longer matches. The note
    // stays after a refused or oversized file; a read error, a cancel or a success clears it.
    m_recusado = Recusado{caminho, info.lastModified(), info.size()};
    try {
        m_ui.runWork(QStringLiteral("Carregando Arquivo..."), [&](WorkProgress& progress) {
            progress.total = QFileInfo(caminho).size();
            // The preparation adds line breaks in place, seldom half again as much.
            texto = xml::readXmlFile(caminho, m_settings.limiteMb * kMegabyte, 50);
            progress.done = texto.size();
            // A file arquivoProprio recognises skips both rewrites. For the others the order
            // matters: the position records expect the root's change before the line breaks.
            if (!arquivoProprio(texto)) {
                ALTERA_TOPO_XML(texto, m_settings.hoje.year(), &posicoes);
                ALTERA_CONTEUDO_XML(texto, &posicoes);
            }
            // The steps above are not handed the cancel request, so it takes effect here, once
            // they have finished.
            cancelled = progress.cancelRequested;
        });
    } catch (const xml::XmlRefused& refused) {
        m_ui.warning(xml::invalidFileMessage(refused.problem()));
        return false;
    } catch (const xml::XmlReadError&) {
        m_recusado.reset(); // the window tells it; "&Confirmar" tries the file again
        throw;
    } catch (const xml::XmlTooLarge& tooLarge) {
        m_ui.warning(QStringLiteral("Arquivo XML muito grande (%1 MB); o limite para carga é %2 MB!")
                         .arg(megabytesUp(tooLarge.size()))
                         .arg(m_settings.limiteMb));
        return false;
    }
    // Cleared before the cancel is looked at: a cancelled file was not refused and must be
    // readable on the next try.
    m_recusado.reset();
    if (cancelled)
        return false;
    m_caminho = caminho;
    m_texto = std::move(texto);
    m_posicoes = std::move(posicoes);
    return true;
}

// The session's folder is set first, so it holds even when the ini is absent or cannot be written.
// An absent ini is not created.
void XmlIntake::arquivoTomado(const QString& caminho) {
    const QString pasta = QFileInfo(caminho).absolutePath();
    if (m_settings.pastaDaSessao)
        *m_settings.pastaDaSessao = pasta;
    const QString ini = audespIniPath(m_settings.iniFolder);
    if (QFileInfo::exists(ini)) {
        try {
            IniFile::write(ini, kPath, kPastaEntidades, pasta);
        } catch (const IniFileError&) {
            // Only where the next dialog starts, which the program keeps meanwhile: an ini that
            // cannot be written must not undo a load.
        } catch (const FileWriteError&) {
        }
    }
}

// Tries the session's folder, then the ini's, then the XML folder. The first two count only while
// they exist as directories, so a removed folder falls through to the next.
QString XmlIntake::pastaInicial() const {
    if (m_settings.pastaDaSessao && !m_settings.pastaDaSessao->isEmpty() &&
        QFileInfo(*m_settings.pastaDaSessao).isDir())
        return *m_settings.pastaDaSessao;
    const QString ini = audespIniPath(m_settings.iniFolder);
    if (QFileInfo::exists(ini)) {
        try {
            const QString pasta = IniFile::read(ini, kPath, kPastaEntidades);
            if (!pasta.isEmpty() && QFileInfo(pasta).isDir())
                return pasta;
        } catch (const IniFileError&) {
            // An unreadable ini leaves the XML folder, as when it names no folder.
        }
    }
    return m_settings.pastaXml;
}

QString XmlIntake::textoMemo() const {
    return xml::decodeXmlText(m_texto, kMemoBytes);
}

// Empty when there is no ini or the user picks nothing; Valida_xml goes on even so, and schemaFile
// then asks for the schema itself. A picked folder is written to the ini, so the next call finds
// it without asking. Ini errors are not caught here, unlike in pastaInicial and arquivoTomado.
QString XmlIntake::RETORNA_CAMINHO_AUDESP() {
    const QString ini = audespIniPath(m_settings.iniFolder);
    if (!QFileInfo::exists(ini))
        return {};
    const QString pasta = IniFile::read(ini, kPath, kXsdOficial);
    if (!pasta.isEmpty() && QFileInfo(pasta).isDir())
        return pasta;
    m_ui.warning(QStringLiteral("Indique a pasta se encontram os XSDs audesp está instalado!"));
    const QString escolhida =
        m_ui.chooseFolder(QStringLiteral("Selecione a Pasta onde os arquivos XML serão salvos"), pasta);
    if (escolhida.isEmpty())
        return {};
    IniFile::write(ini, kPath, kXsdOficial, escolhida);
    return escolhida;
}

QString XmlIntake::schemaFile(TipoArquivo tipo, const QString& root, const QString& pasta) {
    const SchemaFile schema =
        schemaFor(tipo, root, m_settings.nomesXsd, m_settings.exercicioAnterior, m_settings.exercicio);
    m_arquivo = schemaPath(pasta, schema);
    // The folder test comes first because, without a folder, m_arquivo is a relative name that
    // could match something under the current directory.
    if (!pasta.isEmpty() && QFileInfo(m_arquivo).isFile())
        return m_arquivo;
    m_ui.warning(QStringLiteral("Localize o arquivo ") + m_arquivo);
    const QString escolhido = m_ui.chooseOpenFile(QStringLiteral("Localize o arquivo"), pasta,
                                                  QStringLiteral("XSD (*.[Xx][Ss][Dd])"));
    // Without the court's schema the document is not taken: nothing would hold it to the layout.
    if (escolhido.isEmpty())
        return {};
    m_arquivo = escolhido;
    return m_arquivo;
}

bool XmlIntake::Valida_xml(const QString& caminho, TipoArquivo tipo) {
    if (!QFileInfo(caminho).isFile()) {
        m_ui.warning(QStringLiteral("Arquivo Xml não Encontrado!"));
        return false;
    }
    // A path already held is not read again. For another path, the check for an unchanged refused
    // file comes before the load, so the same refusal is not shown twice.
    if (caminho != m_caminho && (recusadoSemMudanca(caminho) || !carregaArquivo(caminho)))
        return false;
    const QString pasta = RETORNA_CAMINHO_AUDESP();

    std::optional<xml::XmlProblem> problem;
    QString root;
    QString rootUri;
    bool cancelled = false;
    m_ui.runWork(QStringLiteral("Carregando Arquivo..."), [&](WorkProgress& progress) {
        // Runs on each call, also over a text kept from an earlier one; m_posicoes goes along so
        // that text and records stay in step.
        LIMPA_ARQUIVO(m_texto, &m_posicoes);
        xml::StreamOptions options;
        // Returning false at the first element keeps a later one from overwriting the root's
        // names.
        options.onElement = [&root, &rootUri](const QString& localName, const QString& namespaceUri) {
            root = localName;
            rootUri = namespaceUri;
            return false;
        };
        options.progress = reportTo(progress);
        const xml::StreamResult read = xml::readXmlStream(m_texto, options);
        problem = read.problem;
        cancelled = read.cancelled;
    });
    // Looked at before `problem`, so a read the user stopped ends without a message.
    if (cancelled)
        return false;

    if (!problem) {
        // A document of another type would meet a schema that does not declare its root, and the
        // user would read a validator's cause instead of what is wrong.
        if (!xml::ReverseBinder(*fileType(tipo).document).isRoot(root, rootUri)) {
            m_ui.warning(QStringLiteral("Arquivo XML não é referente ao Arquivo Selecionado!!!"));
            return false;
        }
        const QString schema = schemaFile(tipo, root, pasta);
        if (schema.isEmpty())
            return false;
        try {
            m_ui.runWork(QStringLiteral("Validando..."), [&](WorkProgress& progress) {
                const xml::ValidationResult result =
                    m_validator.validate(schema, m_texto, reportTo(progress));
                problem = result.problem;
                cancelled = result.cancelled;
            });
        } catch (const xml::SchemaCompileError& error) {
            // The fault lies in the schema, not in the document, so the schema is named and no
            // place in the user's file is given.
            m_ui.warning(QStringLiteral("O seguinte erro ocorreu:\r") + error.schema() +
                         QStringLiteral("\r") + error.reason());
            return false;
        }
    }
    if (problem) {
        m_ui.warning(xml::invalidFileMessage(m_posicoes.original(m_texto, *problem)));
        return false;
    }
    // A cancelled validation ends here as false, without a message.
    return !cancelled;
}

} // namespace audesp::incorporation
