/*
 * Lists the schemas that belong to an exercise year and writes them to disk. schemaPackage() pairs
 * each file name with its document table and period suffix; writeSchemaPackage() has
 * structuralSchemas() turn each pair into files and stores them under the document's area folder.
 * The list is complete before the first write, so a year that cannot be converted fails with
 * nothing written. A later failure leaves the files already written in place.
 */
#include "bindings/SchemaPackage.h"

#include "bindings/BalanceteContabil.h"
#include "bindings/Balancos.h"
#include "bindings/CadastrosContabeis.h"
#include "bindings/CadastrosContabeisReenvio.h"
#include "bindings/ConciliacoesBancarias.h"
#include "bindings/ContasCorrentes.h"
#include "bindings/StructuralSchema.h"
#include "bindings/planning/CadastroPlanejamento.h"
#include "bindings/planning/LDO.h"
#include "bindings/planning/LOA.h"
#include "bindings/planning/PPA.h"
#include "core/app/DataModule.h"
#include "core/settings/FileWrite.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace audesp::xml {

namespace {

// Ties a schema name to the tables it is emitted from. One document may stand in several rows: the
// trial balance has three, told apart by the suffix, which must agree with the one in the name.
struct PackageRow {
    Xsd name;
    const DocumentDecl& document;
    const char* periodSuffix;
};

// The names of NOMES_XSD that no document of this program uses (the yearly reconciliations,
// concession contracts, court-ordered debts) have no row.
const PackageRow kPackageRows[] = {
    {Xsd::XSD_PPA_INICIAL, ppainicial::kPPAInicial, ""},
    {Xsd::XSD_LDO_INICIAL, ldoinicial::kLDOInicial, ""},
    {Xsd::XSD_LOA_INICIAL, loainicial::kLOAInicial, ""},
    {Xsd::XSD_PPA_ATUALIZADO, ppaatualizado::kPPAAtualizado, ""},
    {Xsd::XSD_LDO_ATUALIZADA, ldoatualizada::kLDOAtualizada, ""},
    {Xsd::XSD_LOA_ATUALIZADA, loaatualizada::kLOAAtualizada, ""},
    {Xsd::XSD_CADASTRO_PLANEJAMENTO, cadastroplanejamento::kCadastroPlanejamento, ""},
    {Xsd::XSD_CADASTROSCONTABEIS, cadastroscontabeis2014::kCadastrosContabeis, ""},
    {Xsd::XSD_CONTASCORRENTES, contascorrentes::kDetalheMovimentoMensal, ""},
    {Xsd::XSD_CONTASCONTABEIS, contascontabeis::kBalanceteContabilGeral, ""},
    {Xsd::XSD_CONTASCONTABEIS_13, contascontabeis::kBalanceteContabilGeral, "_13"},
    {Xsd::XSD_CONTASCORRENTES_13, contascorrentes::kDetalheMovimentoMensal, "_13"},
    {Xsd::XSD_CONTASCONTABEIS_14, contascontabeis::kBalanceteContabilGeral, "_14"},
    {Xsd::XSD_CONTASCORRENTES_14, contascorrentes::kDetalheMovimentoMensal, "_14"},
    {Xsd::XSD_CONCILIACOESBANCARIASMENSAIS, conciliacoes::kConciliacoesBancarias, ""},
    {Xsd::XSD_BALANCOS, balancos::kBalancos, ""},
};

// Through the program's one writer: a schema the collector reads is never left part written.
void writeFile(const QString& path, const QByteArray& bytes) {
    // Callers are promised std::runtime_error, so the writer's own exception is translated here.
    try {
        replaceFile(path, bytes);
    } catch (const FileWriteError& e) {
        throw std::runtime_error(e.what());
    }
}

} // namespace

std::vector<PackageSchema> schemaPackage(const QString& anoExercicio) {
    // A name left empty for this year means the document has no schema then, and its row is
    // skipped below.
    const NomesXsd names = buildNomesXsd(anoExercicio, anoLayout(anoExercicio));
    std::vector<PackageSchema> package;
    for (const PackageRow& row : kPackageRows)
        if (!names[row.name].isEmpty())
            package.push_back({names[row.name], &row.document, QString::fromLatin1(row.periodSuffix)});
    // For "2016" this gives AUDESP_CADASTROSCONTABEIS_2016_A; trimming keeps blanks around the
    // year out of the file name.
    const QString resend =
        QStringLiteral("AUDESP_CADASTROSCONTABEIS_") + anoExercicio.trimmed() + QStringLiteral("_A");
    // Without this test two different documents could enter the package under one name.
    if (resend != names[Xsd::XSD_CADASTROSCONTABEIS])
        package.push_back({resend, &cadastroscontabeis_reenvio::kCadastrosContabeis, {}});
    return package;
}

QStringList writeSchemaPackage(const QString& folder, const QString& anoExercicio) {
    QStringList written;
    for (const PackageSchema& schema : schemaPackage(anoExercicio)) {
        const QString area = QString::fromLatin1(schema.document->schemaFolder);
        // mkpath() also creates missing parents, `folder` included, and succeeds when the path
        // already exists.
        if (!QDir(folder).mkpath(area))
            throw std::runtime_error(
                QStringLiteral("cannot create %1").arg(QDir(folder).filePath(area)).toStdString());
        // One schema can yield several files, since its imports come with it. A file that two
        // schemas of an area share is written again and listed again.
        for (const SchemaFile& file :
             structuralSchemas(*schema.document, schema.periodSuffix, schema.baseName)) {
            const QString relative = area + QLatin1Char('/') + file.fileName;
            writeFile(QDir(folder).filePath(relative), file.text);
            written << relative;
        }
    }
    return written;
}

} // namespace audesp::xml
