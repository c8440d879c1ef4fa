/*
 * Finds the schema that fits the open document and runs the validator over the document's text
 * with it. The kind comes from the schema reference or, when there is none, from the root element,
 * and it leads to a file under the collector folder or to one the user picks. The schema's target
 * namespace is compared with the root's before the longer validation starts. The lookups keep no
 * state: the settings, the index and the validator are handed in, and the collector folder is an
 * argument that RETORNA_CAMINHO_AUDESP can supply beforehand.
 */
#include "xmlviewer/Validation.h"

#include "core/app/Startup.h"
#include "core/settings/AudespIni.h"
#include "core/settings/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace audesp::xmlviewer {
namespace {

const QString kPath = QStringLiteral("PATH");

// Either slash counts as an ending, so a folder typed with a backslash gets no second separator.
// Callers rule out an empty folder first, since it would become the root "/".
QString withSeparator(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

// The blank test has to come first: an empty base makes QDir search the working directory, which
// could pass for a collector folder.
bool holdsSchemas(const QString& folder) {
    return !folder.trimmed().isEmpty() &&
           !findPathIgnoringCase(folder,
                                 {QStringLiteral("cfg"), QStringLiteral("Parametros"), QStringLiteral("xsd")})
                .isEmpty();
}

// The order matters because the first text contained in the reference wins. "CONTASCORRENTES_13"
// also contains "CONTASCORRENTES", so the _13 and _14 rows must stay above the bare one. The texts
// are in upper case because the reference is upper-cased before the search.
const SchemaKind kSchemaKinds[] = {
    {"CADASTROSCONTABEIS", "cadcontabeis", Xsd::XSD_CADASTROSCONTABEIS},
    {"CONTASCORRENTES_13", "dadoscontabeis", Xsd::XSD_CONTASCORRENTES_13},
    {"CONTASCORRENTES_14", "dadoscontabeis", Xsd::XSD_CONTASCORRENTES_14},
    {"CONTASCORRENTES", "dadoscontabeis", Xsd::XSD_CONTASCORRENTES},
    {"CONTASCONTABEIS_13", "dadoscontabeis", Xsd::XSD_CONTASCONTABEIS_13},
    {"CONTASCONTABEIS_14", "dadoscontabeis", Xsd::XSD_CONTASCONTABEIS_14},
    {"CONTASCONTABEIS", "dadoscontabeis", Xsd::XSD_CONTASCONTABEIS},
    {"LOA_INICIAL", "pecasplanejamento", Xsd::XSD_LOA_INICIAL},
    {"LDO_INICIAL", "pecasplanejamento", Xsd::XSD_LDO_INICIAL},
    {"PPA_INICIAL", "pecasplanejamento", Xsd::XSD_PPA_INICIAL},
    {"CADASTRO_PLANEJAMENTO", "pecasplanejamento", Xsd::XSD_CADASTRO_PLANEJAMENTO},
    {"PPA_ATUALIZADO", "pecasplanejamento", Xsd::XSD_PPA_ATUALIZADO},
    {"LDO_ATUALIZADA", "pecasplanejamento", Xsd::XSD_LDO_ATUALIZADA},
    {"LOA_ATUALIZADA", "pecasplanejamento", Xsd::XSD_LOA_ATUALIZADA},
    {"CONCILIA", "conciliacoes", Xsd::XSD_CONCILIACOESBANCARIASMENSAIS},
    {"BALANCO", "balancos", Xsd::XSD_BALANCOS},
    {"CONTRATO", "contratosconcessao", Xsd::XSD_CONTRATOSCONCESSAO},
    {"PRECATORIO", "precatorios", Xsd::XSD_PRECATORIOS},
};

// A court document that names no schema is of the kind its root names, in the court's namespace:
// the root's name (a closing period's with its suffix), the reference text of its kind.
const struct {
    // Compared whole and case-sensitively with the root's local name, so the order of these rows
    // does not matter.
    const char* root;
    // Goes back through schemaKindOf, so it must contain the text of the intended row of
    // kSchemaKinds and of no row above it.
    const char* reference;
} kRootKinds[] = {
    {"CadastrosContabeis", "CADASTROSCONTABEIS"},
    {"DetalheMovimentoMensal", "CONTASCORRENTES"},
    {"DetalheMovimentoMensal_13", "CONTASCORRENTES_13"},
    {"DetalheMovimentoMensal_14", "CONTASCORRENTES_14"},
    {"BalanceteContabilGeral", "CONTASCONTABEIS"},
    {"BalanceteContabilGeral_13", "CONTASCONTABEIS_13"},
    {"BalanceteContabilGeral_14", "CONTASCONTABEIS_14"},
    {"LOAInicial", "LOA_INICIAL"},
    {"LDOInicial", "LDO_INICIAL"},
    {"PPAInicial", "PPA_INICIAL"},
    {"CadastroPlanejamento", "CADASTRO_PLANEJAMENTO"},
    {"PPAAtualizado", "PPA_ATUALIZADO"},
    {"LDOAtualizada", "LDO_ATUALIZADA"},
    {"LOAAtualizada", "LOA_ATUALIZADA"},
    {"ConciliacoesBancarias", "CONCILIA"},
    {"Balancos", "BALANCO"},
};

// The user's own schema file for the document, or empty when the dialog is cancelled.
QString askForSchema(const QString& missing, UserInteraction& ui) {
    ui.warning(QStringLiteral("Localize o arquivo ") + missing);
    // The dialog starts in the folder where the file was expected; a relative path is resolved
    // against the working directory. The bracketed letters let the filter accept the extension in
    // any case.
    return ui.chooseOpenFile(QStringLiteral("Localize o arquivo"), QFileInfo(missing).absolutePath(),
                             QStringLiteral("XSD (*.[Xx][Ss][Dd])"));
}

ValidationOutcome refuse(const xml::XmlProblem& problem, UserInteraction& ui) {
    ui.warning(xml::invalidFileMessage(problem));
    return {Validated::Invalid, problem};
}

} // namespace

QString findPathIgnoringCase(const QString& base, const QStringList& relative) {
    QString path = base;
    for (const QString& part : relative) {
        const QDir dir(path);
        // Trying the exact name first decides between entries that differ only in case, and spares
        // listing the folder.
        if (QFileInfo::exists(dir.filePath(part))) {
            path = dir.filePath(part);
            continue;
        }
        // A folder that is missing or cannot be read lists nothing, so it ends in the empty result
        // below.
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const auto match = std::find_if(entries.begin(), entries.end(), [&](const QString& entry) {
            return entry.compare(part, Qt::CaseInsensitive) == 0;
        });
        if (match == entries.end())
            return {};
        path = dir.filePath(*match);
    }
    return path;
}

QString RETORNA_CAMINHO_AUDESP(const ViewerSettings& settings, UserInteraction& ui) {
    const QString ini = audespIniPath(settings.iniFolder);
    if (!QFileInfo::exists(ini))
        return {};
    // For the year 2024 this reads FILEPRODUCAO2024, then FILE2024. A folder without the schemas
    // is passed over like a blank entry, and the user is asked only after both fail.
    for (const QString& key : {QStringLiteral("FILEPRODUCAO"), QStringLiteral("FILE")}) {
        const QString folder = IniFile::read(ini, kPath, key + settings.anoExercicio).trimmed();
        if (holdsSchemas(folder))
            return withSeparator(folder);
    }
    ui.warning(QStringLiteral("Indique a pasta onde o arquivo \"Coletor.sh\" audesp está instalado!"));
    const QString start = QFileInfo(caminhoColetor(settings.iniFolder, settings.anoExercicio)).absolutePath();
    const QString chosen = ui.chooseFolder(QStringLiteral("Pasta do Coletor"), start);
    if (chosen.isEmpty())
        return {};
    // Only the FILE key is written, so a FILEPRODUCAO folder that holds the schemas still comes
    // first on the next call.
    IniFile::write(ini, kPath, QStringLiteral("FILE") + settings.anoExercicio, withSeparator(chosen));
    return withSeparator(chosen);
}

std::optional<SchemaKind> schemaKindOf(const QString& schemaReference) {
    const QString upper = schemaReference.toUpper();
    for (const SchemaKind& kind : kSchemaKinds)
        if (upper.contains(QLatin1String(kind.contains)))
            return kind;
    return std::nullopt;
}

std::optional<SchemaKind> schemaKindOfRoot(const QString& rootName, const QString& rootNamespace) {
    if (!rootNamespace.startsWith(QLatin1String("http://www.tce.sp.gov.br/audesp/xml/")))
        return std::nullopt;
    // Without a colon indexOf gives -1, so mid(0) keeps the whole name; "a:Balancos" gives mid(2),
    // "Balancos".
    const QString local = rootName.mid(rootName.indexOf(QLatin1Char(':')) + 1);
    for (const auto& row : kRootKinds)
        if (local == QLatin1String(row.root))
            return schemaKindOf(QString::fromLatin1(row.reference));
    return std::nullopt;
}

QString schemaFileOf(const QString& collector, const SchemaKind& kind, const NomesXsd& nomes) {
    const QStringList parts = {QStringLiteral("cfg"), QStringLiteral("Parametros"), QStringLiteral("xsd"),
                               QString::fromLatin1(kind.folder), nomes[kind.name] + QStringLiteral(".XSD")};
    const QString relative = parts.join(QLatin1Char('/'));
    if (collector.isEmpty())
        return relative;
    const QString found = findPathIgnoringCase(collector, parts);
    return found.isEmpty() ? withSeparator(collector) + relative : found;
}

ValidationOutcome validateOpenFile(const XmlIndex& index, const QString& collector,
                                   const ViewerSettings& settings, xml::SchemaValidator& validator,
                                   UserInteraction& ui) {
    if (index.problem())
        return refuse(*index.problem(), ui);
    const QString reference = index.schemaReference();
    QString schema;
    // The root is consulted only when the reference is empty. A reference that matches no row
    // leaves the kind unset, and the user is then asked for that file.
    const auto kind = reference.isEmpty() ? schemaKindOfRoot(index.rootName(), index.rootNamespace())
                                          : schemaKindOf(reference);
    if (!reference.isEmpty() || kind) {
        const QString wanted = kind ? schemaFileOf(collector, *kind, settings.nomesXsd) : reference;
        // Without a collector folder the path is only named to the user, never looked up.
        schema =
            kind && !collector.isEmpty() && QFileInfo(wanted).isFile() ? wanted : askForSchema(wanted, ui);
    }
    // Reached with an empty path in two cases: the user cancelled the dialog, or the document has
    // neither a reference nor a known root, in which case no dialog was shown.
    if (schema.isEmpty()) {
        ui.warning(QString::fromUtf8(kNotValidated));
        return {Validated::NotValidated, std::nullopt};
    }

    QString target;
    try {
        target = validator.targetNamespace(schema);
    } catch (const xml::SchemaCompileError& e) {
        // A schema that does not compile says nothing about the document, so the result is
        // NotValidated rather than Invalid.
        ui.error(QStringLiteral("O seguinte erro ocorreu:\r") + QString::fromStdString(e.what()));
        return {Validated::NotValidated, std::nullopt};
    }
    if (target != index.rootNamespace()) {
        const qint64 offset = index.elements().front().offset;
        const int line = index.lineOf(offset) + 1;
        // The column counts from 1. With the root at offset 45 and the last line break at 39 it is
        // 6; on the first line lastIndexOf gives -1, so offset 0 becomes column 1.
        const int column = int(offset - index.text().lastIndexOf('\n', offset));
        return refuse({line, column,
                       QStringLiteral("o namespace do documento \"%1\" não é o do schema \"%2\"")
                           .arg(index.rootNamespace(), target),
                       index.line(line - 1).left(200).trimmed()},
                      ui);
    }

    xml::ValidationResult result;
    const bool finished = ui.runWork(QStringLiteral("Validando..."), [&](WorkProgress& progress) {
        result = validator.validate(schema, index.text(), [&progress](qint64 done, qint64 total) {
            progress.done = done;
            progress.total = total;
            // Returning false asks the validator to stop, which is how a cancel request reaches
            // it.
            return !progress.cancelRequested;
        });
    });
    // Must precede the look at the problem: an interrupted run has not covered the whole document,
    // so its result proves nothing either way.
    if (result.cancelled || !finished)
        return {Validated::Cancelled, std::nullopt};
    if (result.problem)
        return refuse(*result.problem, ui);
    ui.information(QStringLiteral("Arquivo validado!"));
    return {Validated::Valid, std::nullopt};
}

} // namespace audesp::xmlviewer
