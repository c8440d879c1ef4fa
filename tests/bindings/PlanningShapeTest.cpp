/*
 * Checks the form of planning and balance-sheet documents by searching the written text, where the
 * golden tests compare whole files. It covers documents with optional parts left out, the place of
 * repeated statements, the prefixes and namespaces of the balance sheets, and the year in the
 * schema names. The documents come from the shared fillings and are built with the order check on.
 * Since writing leaves a document usable, a test can write it, change it through its handles and
 * write it again.
 */
#include "PlanningFill.h"

#include "bindings/CourtNamespace.h"
#include "bindings/DocumentWriter.h"
#include "bindings/StructuralSchema.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace audesp;
using namespace audesp::xml;
namespace fill = audesp::xml::test::planningfill;

namespace {

// Latin-1 maps each byte to one character, so the positions and counts the tests take from the
// text are those of the file.
QString written(TXMLDocument& doc) {
    return QString::fromLatin1(CourtDocumentWriter(QStringLiteral("1"), nullptr).documentBytes(doc, {}));
}

// Writes the document afresh and checks it against the description it was created with. The result
// therefore reflects the present state of the document, not an earlier text.
QStringList errors(TXMLDocument& doc) {
    return xml::schemaErrors(CourtDocumentWriter(QStringLiteral("1"), nullptr).documentBytes(doc, {}),
                             *doc.description());
}

// Documents at the edges of their tables: what is there, what is not, and that they conform.
TEST(PlanningDocumentEdges, PartialDocumentsHoldOnlyWhatWasReachedAndConform) {
    // The pieces in present mostly span a line break and the indentation, which proves that two
    // elements are neighbours: an element between them would break the match. The pieces in absent
    // are plain substrings, so "Programa" also rules out NumeroPrograma.
    const struct {
        const char* name;
        std::function<void(TXMLDocument&)> build;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"updated LOA with only the negative declaration",
         [](TXMLDocument& doc) {
             // The base name "X" is enough in these cases, because conformity is judged by the
             // document's description and no schema file is looked up.
             fill::loaAtualizadaNegativa(doc.Create<loaatualizada::TXMLLOAAtualizada_t>(
                 loaatualizada::kLOAAtualizada, QStringLiteral("X")));
         },
         {"</Descritor>\r\n  <DeclaracaoNegativa>"},
         {"LOAConteudoAtualizado"}},
        {"updated LOA with its content",
         [](TXMLDocument& doc) {
             fill::loaAtualizada(doc.Create<loaatualizada::TXMLLOAAtualizada_t>(loaatualizada::kLOAAtualizada,
                                                                                QStringLiteral("X")));
         },
         {"</Descritor>\r\n  <LOAConteudoAtualizado>", "</ProgramaNaoContinuado>\r\n    <QuadroAnexo18>"},
         {"DeclaracaoNegativa"}},
        {"annex 18 without alteration acts",
         [](TXMLDocument& doc) {
             auto root = doc.Create<loaatualizada::TXMLLOAAtualizada_t>(loaatualizada::kLOAAtualizada,
                                                                        QStringLiteral("X"));
             fill::loaAtualizadaHeader(root);
             // The content is put together here instead of through loaAtualizada, which always
             // asks for two statements.
             auto conteudo = root.LOAConteudoAtualizado();
             fill::loaContent(conteudo);
             // Without statements the annex still gets its fixed totals. The document conforms all
             // the same, as the check concerns structure and not sums.
             fill::annex18(conteudo.QuadroAnexo18(), 0);
         },
         {"</PercentualAutorizadoSuplementacao>\r\n      <TotalSuplementacaoAnulacao>"},
         {"DemonstrativoAltOrcam"}},
        {"updated PPA: header of seven, no negative declaration",
         [](TXMLDocument& doc) {
             // The absent piece "<PPAConteudo>" needs its brackets: the bare name is also the
             // beginning of PPAConteudoAtualizado, which must be there.
             fill::ppaAtualizado(doc.Create<ppaatualizado::TXMLPPAAtualizado_t>(ppaatualizado::kPPAAtualizado,
                                                                                QStringLiteral("X")));
         },
         {"<gen:AnoInicioPPA>2014</gen:AnoInicioPPA>\r\n    <gen:MesExercicio>04</gen:MesExercicio>",
          "</Descritor>\r\n  <PPAConteudoAtualizado>"},
         {"DeclaracaoNegativa", "ppl:", "<PPAConteudo>"}},
        {"LDO list reached without programs",
         [](TXMLDocument& doc) {
             auto root =
                 doc.Create<ldoinicial::TXMLLDOInicial_t>(ldoinicial::kLDOInicial, QStringLiteral("X"));
             fill::header(root.Descritor(), "PLAN-LDO-INICIAL");
             // The explicit empty list replaces the default of three programs. The list element is
             // still reached, so it's written as an empty tag and not left out.
             fill::ldoContent(root.LDOConteudo(), {});
         },
         {"</MetasFiscais>\r\n    <ListaProgramasPriorizados/>\r\n  </LDOConteudo>"},
         {"CodigoPrograma"}},
        {"register without programs",
         [](TXMLDocument& doc) {
             fill::cadastroPlanejamento(doc.Create<cadastroplanejamento::TXMLCadastroPlanejamento>(
                                            cadastroplanejamento::kCadastroPlanejamento, QStringLiteral("X")),
                                        false);
         },
         {"</LeisDecretos>\r\n  <Acao>"},
         {"Programa", "CadastroIndicadores"}},
        {"balance sheets without entities",
         [](TXMLDocument& doc) {
             // Zero entities leave the header alone, so the root's end tag has to follow the
             // header's directly.
             fill::balanceSheets(
                 doc.Create<balancos::TXMLBalancosType>(balancos::kBalancos, QStringLiteral("X")), 0);
         },
         {"</gen:AnoReferencia>\r\n  </bal:Descritor>\r\n</bal:Balancos>"},
         {"BalancosEntidade"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TXMLDocument doc;
        // Has to come before build, since the check works as each element is added.
        doc.setChecksOrder(true);
        c.build(doc);
        const QString text = written(doc);
        // These are expectations and not assertions, so one run reports each piece that is wrong,
        // along with the conformity errors below.
        for (const QString& piece : c.present)
            EXPECT_TRUE(text.contains(piece)) << piece.toStdString() << "\n" << text.toStdString();
        for (const QString& piece : c.absent)
            EXPECT_FALSE(text.contains(piece)) << piece.toStdString();
        EXPECT_EQ(errors(doc), QStringList());
    }
}

// Two statements are written between fixed neighbours, then the finished document is reached again
// to show what may still change: adding a statement is refused, while setting a value in an
// existing one works.
TEST(PlanningDocumentEdges, Annex18StatementsStandBetweenThePercentageAndTheTotals) {
    TXMLDocument doc;
    doc.setChecksOrder(true);
    auto root =
        doc.Create<loaatualizada::TXMLLOAAtualizada_t>(loaatualizada::kLOAAtualizada, QStringLiteral("X"));
    fill::loaAtualizada(root);
    const QString text = written(doc);
    const qsizetype percentage = text.indexOf(QLatin1String("</PercentualAutorizadoSuplementacao>"));
    const qsizetype first = text.indexOf(QLatin1String("<DemonstrativoAltOrcam>"));
    // The last end tag, paired with the first start tag above, encloses both statements. The
    // comparison below thus proves that the whole group lies between the percentage and the
    // totals.
    const qsizetype last = text.lastIndexOf(QLatin1String("</DemonstrativoAltOrcam>"));
    const qsizetype totals = text.indexOf(QLatin1String("<TotalSuplementacaoAnulacao>"));
    EXPECT_EQ(text.count(QLatin1String("<DemonstrativoAltOrcam>")), 2);
    EXPECT_TRUE(percentage < first && first < last && last < totals) << text.toStdString();

    // A statement appended once the totals are set would follow them: the order check refuses it.
    auto quadro = root.LOAConteudoAtualizado().QuadroAnexo18();
    EXPECT_THROW(quadro.DemonstrativoAltOrcam().Add(), BindingError);
    // The act of a statement is one element, reached again rather than repeated.
    auto demonstrativo = quadro.DemonstrativoAltOrcam().Item(0);
    demonstrativo.Legislacao().setNumero(QStringLiteral("12/2014"));
    EXPECT_EQ(demonstrativo.Legislacao().Numero(), QStringLiteral("12/2014"));
    // Counts only the acts of the annex, which have type "05"; the act of the LOA content has type
    // "03". A repeated act in the first statement would make this 3.
    EXPECT_EQ(written(doc).count(QLatin1String("<Legislacao Tipo=\"05\">")), 2);
}

TEST(BalanceSheets, EveryElementCarriesAPrefixAndTheRootDeclaresBalancosTwice) {
    TXMLDocument doc;
    doc.setChecksOrder(true);
    // Takes a real base name, unlike the other documents here, because the root tag is compared in
    // full and for 2014 it must name the 2015 schema.
    auto root = doc.Create<balancos::TXMLBalancosType>(balancos::kBalancos, balancos::schemaBaseName(2014));
    fill::balanceSheets(root, 1);
    root.Descritor().setAnoReferencia(2013); // reached again: still the one header
    const QString text = written(doc);
    const QString base = URI_BASE_AUDESP();
    // A single arg() call replaces all four occurrences of %1, so the default namespace, both
    // prefixes and the schema location share one base address.
    EXPECT_TRUE(text.contains(
        QStringLiteral("<bal:Balancos xmlns=\"%1balancos\" xmlns:gen=\"%1generico\" xmlns:bal=\"%1balancos\" "
                       "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xsi:schemaLocation=\"%1balancos ../balancos/AUDESP_BALANCOS_2015_A.XSD\">\r\n")
            .arg(base)))
        << text.toStdString();
    EXPECT_EQ(text.count(QLatin1String("<bal:Descritor>")), 1);
    // The value set after filling replaces the 2014 of the filling. With the count above, this
    // shows that the header was reached again and not added twice.
    EXPECT_TRUE(text.contains(QLatin1String("<gen:AnoReferencia>2013</gen:AnoReferencia>")));
    EXPECT_TRUE(text.contains(QLatin1String("<bal:EntidadeCtb>0</bal:EntidadeCtb>")));

    // A letter or underscore must follow the bracket, which leaves out end tags, the XML
    // declaration and comments. From "<bal:Balancos xmlns=..." it captures "bal:Balancos", and
    // from "<gen:Entidade>" it captures "gen:Entidade".
    const QRegularExpression startTag(QStringLiteral("<([A-Za-z_][\\w.:-]*)[ />]"));
    QStringList genTags;
    for (const QRegularExpressionMatch& tag : startTag.globalMatch(text)) {
        const QString name = tag.captured(1);
        EXPECT_TRUE(name.startsWith(QLatin1String("bal:")) || name.startsWith(QLatin1String("gen:")))
            << name.toStdString();
        if (name.startsWith(QLatin1String("gen:")))
            genTags.append(name);
    }
    // The list is gathered over the whole document, so it proves more than the order of the header
    // fields: nothing in the balance sheets themselves may use the gen prefix.
    EXPECT_EQ(genTags, (QStringList{"gen:AnoExercicio", "gen:TipoDocumento", "gen:Entidade", "gen:Municipio",
                                    "gen:DataCriacaoXML", "gen:AnoReferencia"}));
    EXPECT_EQ(errors(doc), QStringList());
}

// The name functions share one signature, so the table holds pointers to them. The rows for 2016
// show that the year follows the argument; for the balance sheets 2014 gives 2015 and 2016 gives
// 2017.
TEST(PlanningDocuments, SchemaBaseNamesFollowTheLayoutYearAndTheBalanceSheetsTheNextOne) {
    const struct {
        QString (*name)(int);
        int layoutYear;
        const char* expected;
    } cases[] = {
        {&cadastroplanejamento::schemaBaseName, 2014, "AUDESP_CADASTRO_PLANEJAMENTO_2014_A"},
        {&ppainicial::schemaBaseName, 2014, "AUDESP_PPA_INICIAL_2014_A"},
        {&ppaatualizado::schemaBaseName, 2014, "AUDESP_PPA_ATUALIZADO_2014_A"},
        {&ldoinicial::schemaBaseName, 2014, "AUDESP_LDO_INICIAL_2014_A"},
        {&ldoatualizada::schemaBaseName, 2014, "AUDESP_LDO_ATUALIZADA_2014_A"},
        {&loainicial::schemaBaseName, 2014, "AUDESP_LOA_INICIAL_2014_A"},
        {&loaatualizada::schemaBaseName, 2016, "AUDESP_LOA_ATUALIZADA_2016_A"},
        {&balancos::schemaBaseName, 2014, "AUDESP_BALANCOS_2015_A"},
        {&balancos::schemaBaseName, 2016, "AUDESP_BALANCOS_2017_A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name(c.layoutYear), QLatin1String(c.expected));
}

} // namespace
