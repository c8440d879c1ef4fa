/*
 * Supplies the fixed per-document facts and the log bookkeeping behind DocumentFrame::write, for
 * the initial and updated PPA, LDO and LOA. One constant table, searched by step, yields file
 * name, binding declaration, schema and document type. A run passes through start, naming,
 * descritorValues, describing and described, then the generator's sections, and ends in finished
 * or fail. The Started value made at the beginning carries the log's sizes to that end, which is
 * how one document's errors and rows are told apart from earlier ones in the shared run log.
 */
#include "planning/DocumentFrame.h"

#include "bindings/planning/LDO.h"
#include "bindings/planning/LOA.h"
#include "bindings/planning/PPA.h"
#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/Sql.h"
#include "core/text/ErrorText.h"
#include "generation/RunLog.h"

#include <stdexcept>

namespace audesp::planning {

namespace {

// The six documents of the frame, by step.
struct DocumentRow {
    PlanningStep step;
    const char* fileStem; // followed by the exercise and, when updated, the quadrimester
    // Drives two things that must agree: the quadrimester suffix of the file name and the exercise
    // month in the header.
    bool updated;
    // Has to describe the same root class that the generator passes to write as `Root`; the two
    // are chosen in different places.
    const xml::DocumentDecl* declaration;
    Xsd schema;
    const char* tipoDocumento;
};

// Rows are found by step, so their order does not matter. A step without a row gets an empty file
// name and makes start throw.
constexpr DocumentRow kDocuments[] = {
    {PlanningStep::PpaInicial, "AUDESP_PPA_INICIAL_", false, &xml::ppainicial::kPPAInicial,
     Xsd::XSD_PPA_INICIAL, "PLAN-PPA-INICIAL"},
    {PlanningStep::PpaAtual, "AUDESP_PPA_ATUALIZADO_", true, &xml::ppaatualizado::kPPAAtualizado,
     Xsd::XSD_PPA_ATUALIZADO, "PLAN-PPA-ATUALIZADO"},
    {PlanningStep::LdoInicial, "AUDESP_LDO_INICIAL_", false, &xml::ldoinicial::kLDOInicial,
     Xsd::XSD_LDO_INICIAL, "PLAN-LDO-INICIAL"},
    // The file says "ATUALIZADO" where the document type says "ATUALIZADA".
    {PlanningStep::LdoAtual, "AUDESP_LDO_ATUALIZADO_", true, &xml::ldoatualizada::kLDOAtualizada,
     Xsd::XSD_LDO_ATUALIZADA, "PLAN-LDO-ATUALIZADA"},
    {PlanningStep::LoaInicial, "AUDESP_LOA_INICIAL_", false, &xml::loainicial::kLOAInicial,
     Xsd::XSD_LOA_INICIAL, "PLAN-LOA-INICIAL"},
    {PlanningStep::LoaAtual, "AUDESP_LOA_ATUALIZADO_", true, &xml::loaatualizada::kLOAAtualizada,
     Xsd::XSD_LOA_ATUALIZADA, "PLAN-LOA-ATUALIZADA"},
};

// Null for a step outside the table; fileName relies on this to answer the register with an empty
// name instead of an exception.
const DocumentRow* rowOf(PlanningStep step) {
    for (const DocumentRow& row : kDocuments)
        if (row.step == step)
            return &row;
    return nullptr;
}

const DocumentRow& documentRow(PlanningStep step) {
    if (const DocumentRow* row = rowOf(step))
        return *row;
    throw std::logic_error("the planning register is not written by the document frame");
}

} // namespace

// The writer is held by reference and must outlive the frame; the schema names are the frame's
// own.
DocumentFrame::DocumentFrame(const xml::CourtDocumentWriter& writer, NomesXsd schemaNames)
    : m_writer(writer), m_schemaNames(std::move(schemaNames)) {}

QString DocumentFrame::fileName(PlanningStep step, const PlanningContext& context) {
    const DocumentRow* row = rowOf(step);
    if (!row)
        return {};
    // With ano "2024" and quadrimester number "02", the updated PPA becomes
    // AUDESP_PPA_ATUALIZADO_2024_02QUAD_A.XML, the initial one AUDESP_PPA_INICIAL_2024_A.XML.
    QString name = QString::fromLatin1(row->fileStem) + context.ano;
    if (row->updated)
        name += QLatin1Char('_') + context.quadrimesterNumber() + QStringLiteral("QUAD");
    return name + QStringLiteral("_A.XML");
}

// The discarded lookup rejects a step without a row before the log is touched. write calls this
// outside its try block, so that exception reaches the caller rather than becoming NotWritten.
DocumentFrame::Started DocumentFrame::start(PlanningEnv& env, PlanningStep step) const {
    (void)documentRow(step);
    // Both counts must be taken before the document logs anything, since fail and finished compare
    // against them.
    Started started{fileName(step, env.context), env.log.errors().size(),
                    static_cast<int>(env.log.rows().size())};
    env.log.setCurrentDocument(started.fileName);
    env.ui().keepResponsive();
    return started;
}

const xml::DocumentDecl& DocumentFrame::declaration(PlanningStep step) const {
    return *documentRow(step).declaration;
}

generation::DocumentNaming DocumentFrame::naming(PlanningStep step, const Started& started) const {
    const DocumentRow& row = documentRow(step);
    return {.fileName = started.fileName,
            .schemaName = m_schemaNames[row.schema],
            .tipoDocumento = QString::fromLatin1(row.tipoDocumento)};
}

// The month is set only for updated documents. A code or month that is not a number becomes 0
// through toInt, without an error.
generation::DescritorValues DocumentFrame::descritorValues(const PlanningEnv& env, PlanningStep step) {
    const PlanningContext& c = env.context;
    generation::DescritorValues values{.anoExercicio = c.ano,
                                       .entidade = c.codigoEntidade.toInt(),
                                       .municipio = c.codigoMunicipio,
                                       .dataCriacao = c.creationDate};
    if (documentRow(step).updated)
        values.mesExercicio = c.mes().toInt();
    return values;
}

// Opens the row before the header is built, so an error while creating the root marks "Descritor".
// The total of 1 is matched by the single step in described.
void DocumentFrame::describing(PlanningEnv& env) {
    env.log.setSectionTotal(1);
    env.log.Insere(QStringLiteral("Descritor"));
    env.log.setCurrentImage(generation::LogImage::Filling);
}

void DocumentFrame::described(PlanningEnv& env) {
    env.log.stepSection();
    env.log.setCurrentImage(generation::LogImage::Generated);
}

// Only the first row is used. A row with a blank LEI still counts as found and returns an empty
// string, so callers must test the optional, not the text.
std::optional<QString> initialLawRow(PlanningEnv& env, const Sql& select, const QString& missing) {
    ClientDataSet law;
    openQuery(law, env.db, select);
    env.log.setSectionTotal(law.recordCount());
    if (law.isEmpty()) {
        env.log.Insere(QStringLiteral("Leis/Decretos"));
        env.log.addError(missing);
        env.log.setCurrentImage(generation::LogImage::Incorrect);
        return std::nullopt;
    }
    const QString lei = law.fieldByName(QStringLiteral("LEI")).asString().trimmed();
    env.log.Insere(QStringLiteral("Lei: ") + lei);
    env.log.setCurrentImage(generation::LogImage::Generated);
    return lei;
}

// If 12 rows existed at the start, a current row of 11 belongs to the previous document and stays
// untouched, while 12 or more is marked. Cancellation never arrives here, because write rethrows
// it first.
void DocumentFrame::fail(PlanningEnv& env, const std::exception& error, const Started& started) const {
    const QString message = errorText(error);
    // Only a row of this document is marked: an error before its first row leaves the last
    // document's rows as they ended.
    if (env.log.current() >= started.rowsBefore)
        env.log.setCurrentImage(generation::LogImage::Incorrect);
    env.log.addError(QStringLiteral("ERRO: ") + message);
    env.ui().warning(message);
}

// Errors accumulate over the run, hence the comparison: 3 lines before and 3 after is Written, 3
// before and 5 after is WrittenWithProblems.
generation::StepResult DocumentFrame::finished(PlanningEnv& env, const Started& started) const {
    return env.log.errors().size() > started.errorsBefore ? generation::StepResult::WrittenWithProblems
                                                          : generation::StepResult::Written;
}

} // namespace audesp::planning
