/*
 * Builds small documents from the toy tables, has the writer turn them into bytes and validates
 * those bytes against schemas emitted from the same tables, so that tables, writer and schemas are
 * held to one another. A document that conforms gives an empty list of problems, and the rejection
 * cases need a list that is not empty. Later tests cover what surrounds validation: external
 * entities, the libxml2 loader shared by the whole process, and two types that claim one element
 * of another namespace. Outside the out-of-order case the header is filled before the body,
 * because elements have to follow the order of their table.
 */
#include "ToyDocument.h"

#include "bindings/DocumentWriter.h"
#include "bindings/StructuralSchema.h"
#include "support/TempDir.h"

#include <QUrl>

#include <libxml/parser.h>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::xml;
using namespace audesp::xml::toy;

namespace {

// The suffix is applied when the bytes are written, not when the document is built, so one filled
// document can be written several times under different period names.
QByteArray writtenBytes(TXMLDocument& doc, const QString& suffix = {}) {
    return CourtDocumentWriter(QStringLiteral("1.0.0.0"), nullptr).documentBytes(doc, suffix);
}

// The root is passed by value but is a handle: what is set through it lands in the caller's
// document.
void fillHeader(TXMLMovimento_t root) {
    auto descritor = root.Descritor();
    descritor.setAnoExercicio(QStringLiteral("2014"));
    descritor.setEntidade(1);
    // MesExercicio belongs to the derived header type and so follows the two inherited elements.
    // The structural schema asks only for an integer here, so 14 passes whatever suffix the
    // document is written with.
    descritor.setMesExercicio(14);
}

// Touches an attribute, integers, decimals, a date, a choice, a text list and nested repeated
// groups, so that one conforming document exercises these kinds together. Nome and Codigo are left
// out, which their minimum of 0 allows. The setters follow the order of the table.
void fillBody(TXMLMovimento_t root) {
    auto valores = root.Valores().Add();
    valores.setOrdem(1);
    valores.setQuantidade(3);
    valores.setValor(Decimal(-5));
    valores.setTaxa(Decimal::fromUnits(125, 3));
    valores.setData(QDate(2014, 12, 31));
    // Credor is a choice, so only its CNPJ branch may be touched. Setting something under CPF as
    // well would give two alternatives where one is allowed.
    auto cnpj = valores.Credor().CNPJ();
    cnpj.setTipo(QStringLiteral("1"));
    cnpj.setNumero(QStringLiteral("00000000000191"));
    // Each Add makes one more CodigoPrograma element; the repetition is in the element itself,
    // with no enclosing list element.
    valores.CodigoPrograma().Add(QStringLiteral("0001"));
    valores.CodigoPrograma().Add(QStringLiteral("0002"));
    auto lista = root.ContasCorrentes().Add();
    auto recebedor = lista.OrgaoRecebedor().Add();
    recebedor.setEntidade(1);
    // Inside a recebedor, OrgaoConcessor is a plain integer without a suffix mark, although a
    // marked group one level up has the same name. Under the final closing's suffix the two must
    // not be confused.
    recebedor.setOrgaoConcessor(2);
}

TEST(StructuralSchema, WrittenDocumentConformsWithAndWithoutPeriodSuffix) {
    TXMLDocument doc;
    auto root = doc.Create<TXMLMovimento_t>(kMovimento, QStringLiteral("X"));
    fillHeader(root);
    fillBody(root);
    for (const char* suffix : {"", "_13", "_14"}) {
        SCOPED_TRACE(suffix);
        const QString s = QString::fromLatin1(suffix);
        // The same suffix goes to the writer and to the schemas, since both derive the names of
        // the marked elements from it. Comparing with an empty list, rather than asking isEmpty,
        // lets a failure show the problems found.
        EXPECT_EQ(xml::schemaErrors(writtenBytes(doc, s), kMovimento, s), QStringList());
    }
    // The names of the final closing are not those of a month.
    EXPECT_FALSE(xml::schemaErrors(writtenBytes(doc, QStringLiteral("_14")), kMovimento).isEmpty());
}

TEST(StructuralSchema, PrefixedRootDocumentConforms) {
    TXMLDocument doc;
    auto root = doc.Create<TXMLMovimento_t>(kPrefixedMovimento, QStringLiteral("X"));
    fillHeader(root);
    fillBody(root);
    EXPECT_EQ(xml::schemaErrors(writtenBytes(doc), kPrefixedMovimento), QStringList());
}

TEST(StructuralSchema, RejectsDocumentsThatLeaveTheirTables) {
    {
        SCOPED_TRACE("out of order");
        TXMLDocument doc;
        // Turns off the document's own order check, so that the wrong order gets as far as the
        // written bytes and it is the schema that has to object.
        doc.setChecksOrder(false);
        auto root = doc.Create<TXMLMovimento_t>(kMovimento, QStringLiteral("X"));
        // Valores and ContasCorrentes now come before Descritor, which the root's table lists
        // first.
        fillBody(root);
        fillHeader(root);
        EXPECT_FALSE(xml::schemaErrors(writtenBytes(doc), kMovimento).isEmpty());
    }
    {
        SCOPED_TRACE("required element missing");
        TXMLDocument doc;
        auto root = doc.Create<TXMLMovimento_t>(kMovimento, QStringLiteral("X"));
        // Entidade and MesExercicio both have a minimum of 1 and are not set.
        root.Descritor().setAnoExercicio(QStringLiteral("2014"));
        EXPECT_FALSE(xml::schemaErrors(writtenBytes(doc), kMovimento).isEmpty());
    }
    {
        SCOPED_TRACE("two choices");
        TXMLDocument doc;
        auto root = doc.Create<TXMLMovimento_t>(kMovimento, QStringLiteral("X"));
        fillHeader(root);
        // The handle refers to one Credor element, so the two calls below put CNPJ and CPF side by
        // side in it.
        auto credor = root.Valores().Add().Credor();
        credor.CNPJ().setNumero(QStringLiteral("1"));
        credor.CPF().setNumero(QStringLiteral("2"));
        EXPECT_FALSE(xml::schemaErrors(writtenBytes(doc), kMovimento).isEmpty());
    }
    {
        SCOPED_TRACE("integer given as text");
        // Written by hand because the typed setter takes a number and could not produce this text.
        // The rest conforms, as Valores and ContasCorrentes may be absent, so "A1" is the one
        // reason for the refusal.
        EXPECT_FALSE(xml::schemaErrors(
                         "<?xml version=\"1.0\"?>\n<DetalheMovimentoMensal xmlns=\"http://www.tce.sp.gov.br/"
                         "audesp/xml/dadoscontabeis\" xmlns:gen=\"http://www.tce.sp.gov.br/audesp/xml/"
                         "generico\"><Descritor><gen:AnoExercicio>2014</gen:AnoExercicio><gen:Entidade>"
                         "A1</gen:Entidade><gen:MesExercicio>1</gen:MesExercicio></Descritor>"
                         "</DetalheMovimentoMensal>",
                         kMovimento)
                         .isEmpty());
    }
}

TEST(StructuralSchema, ParsingLoadsNoExternalEntity) {
    // The entity would make the document conform; it must stay unexpanded.
    const audesp::test::TempDir dir;
    // The fragment declares its own namespaces and holds a complete header, so expanding it inside
    // the root would leave nothing missing.
    dir.write(QStringLiteral("header.xml"),
              "<Descritor xmlns=\"http://www.tce.sp.gov.br/audesp/xml/dadoscontabeis\" "
              "xmlns:gen=\"http://www.tce.sp.gov.br/audesp/xml/generico\"><gen:AnoExercicio>2014</"
              "gen:AnoExercicio><gen:Entidade>1</gen:Entidade>"
              "<gen:MesExercicio>1</gen:MesExercicio></Descritor>");
    // The root contains nothing but the entity reference. The path is turned into an encoded file
    // URL so that the system identifier stays well formed whatever characters the temporary folder
    // has.
    const QByteArray hostile =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE DetalheMovimentoMensal [<!ENTITY e SYSTEM \"" +
        QUrl::fromLocalFile(dir.file(QStringLiteral("header.xml"))).toEncoded() +
        "\">]>\n<DetalheMovimentoMensal xmlns=\"http://www.tce.sp.gov.br/audesp/xml/"
        "dadoscontabeis\" xmlns:gen=\"http://www.tce.sp.gov.br/audesp/xml/generico\">&e;"
        "</DetalheMovimentoMensal>";
    // With the entity left unexpanded the required Descritor is missing, hence a problem is
    // reported. An empty list here would mean that the file had been read.
    EXPECT_FALSE(xml::schemaErrors(hostile, kMovimento).isEmpty());
}

// Kept outside the test because libxml2 takes a plain function pointer as loader, with no place
// for the test's own data.
int g_loaderCalls = 0;
// Returning null supplies no input, so a compilation that went through this loader would fail on
// its imports as well as raise the count.
xmlParserInputPtr countingLoader(const char*, const char*, xmlParserCtxtPtr) {
    ++g_loaderCalls;
    return nullptr;
}

// The process's loader of external resources is another's: schema compilation puts its own in
// place only for as long as it compiles, and gives the other back.
TEST(StructuralSchema, GivesTheProcessItsOwnLoaderBack) {
    const xmlExternalEntityLoader before = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(countingLoader);
    g_loaderCalls = 0;
    TXMLDocument doc;
    auto root = doc.Create<TXMLMovimento_t>(kMovimento, QStringLiteral("X"));
    fillHeader(root);
    fillBody(root);
    const QStringList errors = xml::schemaErrors(writtenBytes(doc), kMovimento);
    const xmlExternalEntityLoader after = xmlGetExternalEntityLoader();
    // The loader is global to the process, so the earlier one is put back before the checks, and a
    // failing check cannot leave the counting one to later tests.
    xmlSetExternalEntityLoader(before);
    EXPECT_EQ(errors, QStringList()); // the imports were read by the compilation's own loader
    EXPECT_EQ(g_loaderCalls, 0);
    EXPECT_EQ(after, &countingLoader);
}

// Two classes of one content may stand for the same element of another namespace; two contents
// may not.
namespace shapes {
// DocA and DocB are built from this one table and so differ in name only, while Other has a
// numeric Numero and no Tipo. The holders each put one of these types under gen:CNPJ. In XML
// Schema an element of another namespace is declared once, globally, in that namespace's schema
// and referred to from elsewhere, so the types meeting there must agree.
#define AUDESP_Doc_t_gen(X)                                                                                  \
    X(Tipo, "Tipo", AttrText, 1, 1)                                                                          \
    X(Numero, "Numero", Text, 1, 1)
AUDESP_XML_TYPE(TXMLDocA_t_gen, "DocA_t_gen", AUDESP_Doc_t_gen)
AUDESP_XML_TYPE(TXMLDocB_t_gen, "DocB_t_gen", AUDESP_Doc_t_gen)
#define AUDESP_Other_t_gen(X) X(Numero, "Numero", Integer, 1, 1)
AUDESP_XML_TYPE(TXMLOther_t_gen, "Other_t_gen", AUDESP_Other_t_gen)
#define AUDESP_HolderA_t(X) X(CNPJ, "gen:CNPJ", Complex, 1, 1, TXMLDocA_t_gen)
AUDESP_XML_TYPE(TXMLHolderA_t, "HolderA_t", AUDESP_HolderA_t)
#define AUDESP_HolderB_t(X) X(CNPJ, "gen:CNPJ", Complex, 1, 1, TXMLDocB_t_gen)
AUDESP_XML_TYPE(TXMLHolderB_t, "HolderB_t", AUDESP_HolderB_t)
#define AUDESP_HolderC_t(X) X(CNPJ, "gen:CNPJ", Complex, 1, 1, TXMLOther_t_gen)
AUDESP_XML_TYPE(TXMLHolderC_t, "HolderC_t", AUDESP_HolderC_t)
#define AUDESP_Alike_t(X)                                                                                    \
    X(A, "A", Complex, 1, 1, TXMLHolderA_t)                                                                  \
    X(B, "B", Complex, 1, 1, TXMLHolderB_t)
AUDESP_XML_TYPE(TXMLAlike_t, "Alike_t", AUDESP_Alike_t)
#define AUDESP_Unlike_t(X)                                                                                   \
    X(A, "A", Complex, 1, 1, TXMLHolderA_t)                                                                  \
    X(C, "C", Complex, 1, 1, TXMLHolderC_t)
AUDESP_XML_TYPE(TXMLUnlike_t, "Unlike_t", AUDESP_Unlike_t)

inline constexpr DocumentDecl kAlike{rootElement("Alike", &TXMLAlike_t::typeDecl), kNamespaces, "x"};
// Reaches gen:CNPJ as DocA through A and as Other through C, two contents for one global element.
inline constexpr DocumentDecl kUnlike{rootElement("Unlike", &TXMLUnlike_t::typeDecl), kNamespaces, "x"};
} // namespace shapes

TEST(StructuralSchema, AlikeContentsShareAnElementOfAnotherNamespace) {
    TXMLDocument doc;
    auto root = doc.Create<shapes::TXMLAlike_t>(shapes::kAlike, QStringLiteral("X"));
    // Both branches are filled, so that the shared declaration is used once through each of the
    // two classes.
    auto a = root.A().CNPJ();
    a.setTipo(QStringLiteral("1"));
    a.setNumero(QStringLiteral("191"));
    auto b = root.B().CNPJ();
    b.setTipo(QStringLiteral("2"));
    b.setNumero(QStringLiteral("192"));
    EXPECT_EQ(xml::schemaErrors(writtenBytes(doc), shapes::kAlike), QStringList());
    // The conflict lies in the tables alone, so emitting the schemas throws without any document
    // having been built.
    EXPECT_THROW(xml::structuralSchemas(shapes::kUnlike), std::logic_error);
}

} // namespace
