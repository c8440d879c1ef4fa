#pragma once

#include "bindings/Document.h"
#include "generation/StepResult.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace audesp::xml {
class CourtDocumentWriter;
} // namespace audesp::xml

namespace audesp::generation {

struct RunEnv;

// Keeps the file at `path` beside it, under its name with "_SUBSTITUIDO_" and `moment`
// ("yyyyMMdd_HHmmss") before its extension ("_2", "_3", ... after the moment when that name is
// taken; never over another file), so that a new document can take its name without losing it. The
// copy is whole under its name, and on disk, when this returns. A copy of the same bytes kept
// already (by a run stopped before its new document took the name) serves again: no second is
// made. The kept file's name; throws FileWriteError or FileReadError when it cannot be kept.
// `tag` names why the copy was kept ("_SUBSTITUIDO_": a file a new document replaced).
QString keepReplaced(const QString& path, const QDateTime& moment,
                     const QString& tag = QStringLiteral("_SUBSTITUIDO_"));
// Puts the file kept at `kept` back at `path` in one step (the name never stands empty), on disk
// when this returns; throws FileWriteError.
void putBack(const QString& kept, const QString& path);
// Takes the document at `path` from its name (the caller keeps a copy first where one is wanted);
// on disk when this returns, a name already empty included. Throws FileWriteError.
void takeFromName(const QString& path);

// GRAVA_LOG_PCASP as the program offers it: appends the generation-log row (PCASP_LOG) with REF
// `ref` and TIPO_LANC `tipoLanc` and answers why it was not written, none when it was. Never
// throws.
using GravaLogPcasp = std::function<std::optional<QString>(const QString& ref, const QString& tipoLanc)>;

// How a document is named and described.
struct DocumentNaming {
    QString fileName{};       // the file in the output folder
    QStringList olderNames{}; // what the same document was called before, removed once it is written
    QString schemaName{};     // base name of its schema, in xsi:schemaLocation
    QString tipoDocumento{};  // gen:TipoDocumento
    QString periodSuffix{};   // "", "_13" or "_14": the closing periods' element names
};

// The header's values besides the document type. The header of each document takes those its
// type has, in its own form (a year as text or as a number); a value its type has must be given.
struct DescritorValues {
    QString anoExercicio{};             // gen:AnoExercicio
    int entidade = 0;                   // gen:Entidade: the court code of the document's entity
    QString municipio{};                // gen:Municipio
    QDate dataCriacao{};                // gen:DataCriacaoXML
    std::optional<int> mesExercicio{};  // gen:MesExercicio: monthly and updated planning documents
    QString cicloOrcamento{};           // gen:CicloOrcamento: planning register; empty leaves it out
    QString anoInicioPPA{};             // gen:AnoInicioPPA: PPA documents
    std::optional<int> anoReferencia{}; // gen:AnoReferencia: balance sheets
};

// The generation-log row of a written document.
struct PcaspLogRow {
    QString ref{};      // the month, "01" to "14"
    QString tipoLanc{}; // "XML_CONTABIL", "XML_CORRENTE"
};

// One court document from its header to its file, the same way for every writer: the document is
// created with its schema name and its header filled; saving writes it through the court writer
// under the wait window "Salvando Arquivo...", then removes its older names and writes its
// generation-log row. A file of the same name whose header names another entity is replaced only
// when the user says so. What stands at the name is looked at once more when the new file is about
// to take it, with the folder locked against this program's other writers, by one keep rule for
// every document the court collects: in a monthly run (RunEnv::written) a file that went out, that
// this program did not write as it stands or that a run not yet ended wrote, and outside one (the
// annual, planning and re-send documents, of which nothing records what went out) any file, is kept
// beside under its name with "_SUBSTITUIDO_" (see WrittenDocuments) and the user is told, unless
// its bytes are the new document's own; the new file is then recorded as written. Whatever stops a save (a
// refusal, a failed write, a copy that cannot be kept, a cancel before it) leaves the files already in the
// folder as they were, and records nothing.
class DocumentOutput {
public:
    // `folder` is the output folder as the installation keeps it (with or without a trailing
    // separator). `writer` and the run must outlive this object.
    DocumentOutput(RunEnv& env, const xml::CourtDocumentWriter& writer, const QString& folder,
                   DocumentNaming naming);

    DocumentOutput(const DocumentOutput&) = delete;
    DocumentOutput& operator=(const DocumentOutput&) = delete;

    // The full path of the file.
    QString filePath() const;
    const DocumentNaming& naming() const { return m_naming; }
    xml::TXMLDocument& document() { return m_document; }

    // Binds the root of `decl`, declares its namespaces and schema and fills its Descritor, which
    // is thus the root's first child.
    template <class Root> Root create(const xml::DocumentDecl& decl, const DescritorValues& values) {
        Root root = m_document.Create<Root>(decl, m_naming.schemaName);
        fillDescritor(root.Descritor(), values);
        m_entidade = values.entidade;
        return root;
    }

    // Saves the document, then removes its older names and, with `log` and `gravaLogPcasp` given,
    // writes its generation-log row; a row refused is a line of the error log. A file that could
    // not be written is told in the box "Verifique se o coletor audesp esteja sendo executado!…"
    // with the system's cause on a line of its own (not for a full disk or a refused permission,
    // which the collector does not cause), and in the error log ("ERRO: " and the cause).
    // In a monthly run the file written then passes the loader's checks (RunEnv::intakeCheck): each
    // refusal is a line of the error log. NotWritten when the file was not written (refused or
    // failed), WrittenWithProblems when its log row is missing or the loader's checks refuse it.
    // Other errors of the writer propagate after the box.
    StepResult save(const std::optional<PcaspLogRow>& log = std::nullopt,
                    const GravaLogPcasp& gravaLogPcasp = {});

    // The document's own record of the files that went out, by path and digest of the file at its
    // name: such a file is kept beside the new one, database record of written files or not.
    void setAlsoSent(std::function<bool(const QString& path, const QString& digest)> alsoSent) {
        m_alsoSent = std::move(alsoSent);
    }
    // What the user is told when the file at the name was kept as `kept`; none: the frame's words.
    void setKeptMessage(std::function<QString(const QString& kept)> message) {
        m_keptMessage = std::move(message);
    }
    // The name the file at the document's name was kept under by the last save; none when nothing
    // was kept.
    const std::optional<QString>& keptAs() const { return m_keptAs; }
    // The digest (WrittenDocuments::digestOf) of the file the last save wrote; empty when none.
    const QString& writtenDigest() const { return m_digest; }

private:
    template <class D> void fillDescritor(D descritor, const DescritorValues& v) const;
    bool replacingAccepted();
    bool keepsBeside(const QString& file);
    StepResult notWritten(const QString& cause);
    StepResult notKept(const QString& cause);

    RunEnv& m_env;
    const xml::CourtDocumentWriter& m_writer;
    QString m_folder;
    DocumentNaming m_naming;
    xml::TXMLDocument m_document;
    std::optional<int> m_entidade;
    std::function<bool(const QString&, const QString&)> m_alsoSent;
    std::function<QString(const QString&)> m_keptMessage;
    std::optional<QString> m_keptAs;
    QString m_keepReason; // why the last file keepsBeside answered for is kept
    QString m_keptReason; // why the file at the document's name was kept
    QString m_digest;
};

template <class D> void DocumentOutput::fillDescritor(D d, const DescritorValues& v) const {
    // A header writes a year either as text or as a number; the element order is its table's.
    if constexpr (requires { d.setAnoExercicio(QString()); })
        d.setAnoExercicio(v.anoExercicio);
    else
        d.setAnoExercicio(v.anoExercicio.toInt());
    d.setTipoDocumento(m_naming.tipoDocumento);
    d.setEntidade(v.entidade);
    d.setMunicipio(v.municipio);
    d.setDataCriacaoXML(v.dataCriacao);
    // The planning register leaves its cycle out when the plan gives none.
    if constexpr (requires { d.setCicloOrcamento(QString()); })
        if (!v.cicloOrcamento.isEmpty())
            d.setCicloOrcamento(v.cicloOrcamento);
    if constexpr (requires { d.setAnoInicioPPA(QString()); })
        d.setAnoInicioPPA(v.anoInicioPPA);
    // A month kept as text (the updated planning documents) has two digits: "04".
    if constexpr (requires { d.setMesExercicio(QString()); })
        d.setMesExercicio(QStringLiteral("%1").arg(v.mesExercicio.value(), 2, 10, QLatin1Char('0')));
    else if constexpr (requires { d.setMesExercicio(0); })
        d.setMesExercicio(v.mesExercicio.value());
    if constexpr (requires { d.setAnoReferencia(0); })
        d.setAnoReferencia(v.anoReferencia.value());
}

} // namespace audesp::generation
