/*
 * Builds each planning and balance-sheet document from its shared filling, writes it with the
 * court writer and compares the bytes with a golden file. A table drives the test: a row names the
 * file, the document description and a function that creates the root and fills it. The same bytes
 * are then checked against the description, so a golden file and a writer that agree on a
 * malformed document still fail.
 */
#include "Golden.h"
#include "PlanningFill.h"

#include "bindings/DocumentWriter.h"
#include "bindings/StructuralSchema.h"

#include <gtest/gtest.h>

#include <functional>

using namespace audesp;
using namespace audesp::xml;
namespace fill = audesp::xml::test::planningfill;

namespace {

// Goes into the schema base name of each document. The balance sheets turn it into the following
// year, so 2014 gives a 2015 name there.
constexpr int kLayoutYear = 2014;

// One document: its golden file, its description and how to create and fill it.
struct GoldenCase {
    const char* file;
    const DocumentDecl* document;
    // Receives an empty document and must create the root itself, as the root class differs from
    // row to row.
    std::function<void(TXMLDocument&)> build;
};

// A new document needs a row here and a file of that name in the planning golden folder. The
// updated LOA has two rows with one description, because it holds either its content or the
// negative declaration.
const GoldenCase kCases[] = {
    {"cadastro_planejamento.xml", &cadastroplanejamento::kCadastroPlanejamento,
     [](TXMLDocument& doc) {
         fill::cadastroPlanejamento(doc.Create<cadastroplanejamento::TXMLCadastroPlanejamento>(
             cadastroplanejamento::kCadastroPlanejamento, cadastroplanejamento::schemaBaseName(kLayoutYear)));
     }},
    {"ppa_inicial.xml", &ppainicial::kPPAInicial,
     [](TXMLDocument& doc) {
         fill::ppaInicial(doc.Create<ppainicial::TXMLPPAInicial_t>(ppainicial::kPPAInicial,
                                                                   ppainicial::schemaBaseName(kLayoutYear)));
     }},
    {"ppa_atualizado.xml", &ppaatualizado::kPPAAtualizado,
     [](TXMLDocument& doc) {
         fill::ppaAtualizado(doc.Create<ppaatualizado::TXMLPPAAtualizado_t>(
             ppaatualizado::kPPAAtualizado, ppaatualizado::schemaBaseName(kLayoutYear)));
     }},
    {"ldo_inicial.xml", &ldoinicial::kLDOInicial,
     [](TXMLDocument& doc) {
         fill::ldoInicial(doc.Create<ldoinicial::TXMLLDOInicial_t>(ldoinicial::kLDOInicial,
                                                                   ldoinicial::schemaBaseName(kLayoutYear)));
     }},
    {"ldo_atualizada.xml", &ldoatualizada::kLDOAtualizada,
     [](TXMLDocument& doc) {
         fill::ldoAtualizada(doc.Create<ldoatualizada::TXMLLDOAtualizada_t>(
             ldoatualizada::kLDOAtualizada, ldoatualizada::schemaBaseName(kLayoutYear)));
     }},
    {"loa_inicial.xml", &loainicial::kLOAInicial,
     [](TXMLDocument& doc) {
         fill::loaInicial(doc.Create<loainicial::TXMLLOAInicial_t>(loainicial::kLOAInicial,
                                                                   loainicial::schemaBaseName(kLayoutYear)));
     }},
    {"loa_atualizada.xml", &loaatualizada::kLOAAtualizada,
     [](TXMLDocument& doc) {
         fill::loaAtualizada(doc.Create<loaatualizada::TXMLLOAAtualizada_t>(
             loaatualizada::kLOAAtualizada, loaatualizada::schemaBaseName(kLayoutYear)));
     }},
    {"loa_atualizada_negativa.xml", &loaatualizada::kLOAAtualizada,
     [](TXMLDocument& doc) {
         fill::loaAtualizadaNegativa(doc.Create<loaatualizada::TXMLLOAAtualizada_t>(
             loaatualizada::kLOAAtualizada, loaatualizada::schemaBaseName(kLayoutYear)));
     }},
    {"balancos.xml", &balancos::kBalancos,
     [](TXMLDocument& doc) {
         // Two entities, so that the golden file shows the repeated element.
         fill::balanceSheets(doc.Create<balancos::TXMLBalancosType>(balancos::kBalancos,
                                                                    balancos::schemaBaseName(kLayoutYear)),
                             2);
     }},
};

QByteArray written(const GoldenCase& c) {
    TXMLDocument doc;
    // The order check acts while elements are added, so it is switched on before the filling runs.
    // A filling that reaches elements out of order then fails at that point rather than as a
    // difference in bytes.
    doc.setChecksOrder(true);
    c.build(doc);
    // The golden files are compared byte for byte, so these writer arguments have to stay as they
    // are unless the files change too.
    return CourtDocumentWriter(QStringLiteral("8.21.16.42"), nullptr).documentBytes(doc, {});
}

// The golden files are written by hand from the document tables, not produced by the writer: a
// difference means the tables, the fillings or the writer changed what the court receives.
TEST(PlanningDocuments, WriteExactlyTheirGoldenDocumentsWhichConform) {
    for (const GoldenCase& c : kCases) {
        // Adds the file name to a failure message; without it a failure in the loop wouldn't tell
        // which document it belongs to.
        SCOPED_TRACE(c.file);
        const QByteArray bytes = written(c);
        xml::test::expectGoldenFile(bytes, QStringLiteral("planning/") + QLatin1String(c.file));
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the errors themselves.
        EXPECT_EQ(xml::schemaErrors(bytes, *c.document), QStringList());
    }
}

} // namespace
