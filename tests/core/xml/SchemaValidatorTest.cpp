/*
 * Checks how SchemaValidator judges a document against a schema file on disk, and how
 * invalidFileMessage words the outcome. The fixture writes the 2014 schemas into a temporary
 * folder, and the tests pass validate a schema path and a document's bytes. Two outcomes are kept
 * apart: a document that breaks its schema comes back as a result holding a problem, while a
 * schema that cannot be compiled throws SchemaCompileError. The problem carries a line, a column,
 * a reason, the line's text and a detail, which the message joins with carriage returns.
 */
#include "core/xml/SchemaValidator.h"

#include "bindings/SchemaPackage.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::xml;

// The validator as the viewer uses it: a schema file of its own choosing and a document's text.
namespace {

// The file is opened without the Text flag, so its carriage returns survive and the tests can
// compare whole lines. A missing file throws, which ends the test there instead of letting an
// empty document reach the validator.
QByteArray golden(const QString& relativePath) {
    QFile file(QStringLiteral(AUDESP_GOLDEN_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + relativePath.toStdString());
    return file.readAll();
}

class SchemaValidatorTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test may rewrite its schemas on disk
    // without touching another's.
    void SetUp() override { writeSchemaPackage(m_dir.path(), QStringLiteral("2014")); }
    QString schema(const QString& relativePath) const { return m_dir.file(relativePath); }

    // Declared before the validator, so it is destroyed after it: the folder outlives the object
    // that reads from it.
    audesp::test::TempDir m_dir;
    SchemaValidator m_validator;
};

TEST_F(SchemaValidatorTest, DocumentsWrittenByTheSystemConform) {
    const std::pair<const char*, const char*> cases[] = {
        {"monthly/cadastros_2014.xml", "cadcontabeis/AUDESP_CADASTROSCONTABEIS_2014_A.XSD"},
        {"monthly/balancete.xml", "dadoscontabeis/AUDESP_CONTASCONTABEIS_2014_A.XSD"},
        {"contascorrentes_14.xml", "dadoscontabeis/AUDESP_CONTASCORRENTES_14_2014_A.XSD"},
    };
    for (const auto& [document, xsd] : cases) {
        SCOPED_TRACE(document);
        const ValidationResult result =
            m_validator.validate(schema(QString::fromLatin1(xsd)), golden(QString::fromLatin1(document)));
        // The streamed part is evaluated only when the expectation fails, that is, when there is a
        // problem to dereference.
        EXPECT_FALSE(result.problem) << result.problem->reason.toStdString();
        EXPECT_TRUE(result.valid());
    }
}

TEST_F(SchemaValidatorTest, UnexpectedElementIsReportedWithItsLine) {
    QList<QByteArray> lines = golden(QStringLiteral("monthly/balancete.xml")).split('\n');
    ASSERT_EQ(lines.at(16), "  </Descritor>\r");
    lines.insert(17, "  <Intruso>1</Intruso>\r");
    const ValidationResult result = m_validator.validate(
        schema(QStringLiteral("dadoscontabeis/AUDESP_CONTASCONTABEIS_2014_A.XSD")), lines.join('\n'));
    ASSERT_TRUE(result.problem);
    EXPECT_EQ(result.problem->line, 18);
    EXPECT_TRUE(result.problem->reason.contains(QLatin1String("Intruso")));
    // The line's text comes back without its two leading blanks and its carriage return.
    EXPECT_EQ(result.problem->lineText, QStringLiteral("<Intruso>1</Intruso>"));

    const QString message = invalidFileMessage(*result.problem);
    // The column is taken from the result, as the test fixes the line but not the position within
    // it. The parts are parted by a lone carriage return, with no line feed.
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Arquivo inválido! \rLINHA:18\rCARACTER NA POSIÇÃO:%1\rCAUSA DO ERRO:")
            .arg(result.problem->column)))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\r<Intruso>1</Intruso>")));
}

TEST_F(SchemaValidatorTest, SchemaChangedOnDiskIsCompiledAgain) {
    const QString xsd = schema(QStringLiteral("cadcontabeis/AUDESP_CADASTROSCONTABEIS_2014_A.XSD"));
    const QByteArray document = golden(QStringLiteral("monthly/cadastros_2014.xml"));
    // This first call has the schema compiled and shows that the document conforms before the
    // change, so the later failure can come only from the edited schema.
    EXPECT_TRUE(m_validator.validate(xsd, document).valid());

    QFile file(xsd);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray text = file.readAll();
    text.replace("name=\"CadastrosContabeis\"", "name=\"OutroDocumento\"");
    // Truncating also brings the position back to the start after readAll, so the new text
    // replaces the old one instead of following it.
    file.resize(0);
    file.write(text);
    // setFileTime works only on an open file, hence its place before close.
    file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(5),
                     QFileDevice::FileModificationTime);
    file.close();
    // The same path must now give another verdict. A validator that kept what it compiled for the
    // first call would still accept the document.
    EXPECT_FALSE(m_validator.validate(xsd, document).valid());
}

TEST_F(SchemaValidatorTest, SchemaReadsOnlyFilesOfItsOwnFolder) {
    const char* imported =
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:b\">"
        "<xs:complexType name=\"T\"/></xs:schema>";
    // The same schema is put above the folder and inside it, so a refused location below names
    // something that exists, and the refusal cannot be put down to a missing file.
    m_dir.write(QStringLiteral("t.xsd"), imported);
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("xsd")));
    m_dir.write(QStringLiteral("xsd/t.xsd"), imported);
    ASSERT_TRUE(QFile::link(m_dir.file(QStringLiteral("t.xsd")), m_dir.file(QStringLiteral("xsd/link.xsd"))));
    // The type of R lives in the imported namespace, so the schema compiles only if the import was
    // really read; an import passed over in silence would leave b:T unresolved.
    const auto mainSchema = [](const QByteArray& location) {
        return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:b=\"urn:b\" "
               "targetNamespace=\"urn:a\"><xs:import namespace=\"urn:b\" schemaLocation=\"" +
               location + "\"/><xs:element name=\"R\" type=\"b:T\"/></xs:schema>";
    };
    struct Case {
        const char* what;
        QByteArray location;
        bool compiles;
    };
    const Case cases[] = {
        {"beside it", "t.xsd", true},
        {"above its folder", "../t.xsd", false},
        {"absolute URL outside", QUrl::fromLocalFile(m_dir.file(QStringLiteral("t.xsd"))).toEncoded(), false},
        {"link inside pointing outside", "link.xsd", false},
        {"network", "http://127.0.0.1:9/t.xsd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The index of the case names its file, main-0.xsd to main-4.xsd, so no case meets a
        // schema compiled for another.
        const QString name = QStringLiteral("xsd/main-%1.xsd").arg(&c - cases);
        m_dir.write(name, mainSchema(c.location));
        try {
            EXPECT_TRUE(m_validator.validate(m_dir.file(name), "<R xmlns=\"urn:a\"/>").valid());
            // Reached only when validate did not throw, so a forbidden import that gets through
            // fails here; the catch below is the mirror of it for an allowed one.
            EXPECT_TRUE(c.compiles);
        } catch (const SchemaCompileError& error) {
            EXPECT_FALSE(c.compiles) << error.what();
            // The wording tells a refusal by place from other failures: the network case must be
            // turned down for lying outside the folder, not for a connection that failed.
            EXPECT_TRUE(error.reason().contains(QStringLiteral("fora da pasta"))) << error.what();
            EXPECT_TRUE(error.reason().contains(QFileInfo(QString::fromUtf8(c.location)).fileName()))
                << error.what();
        }
    }
}

// What a document breaks of its schema is told in Portuguese, naming the element (or attribute),
// with libxml2's words after it as the detail.
TEST_F(SchemaValidatorTest, SchemaViolationsAreToldInPortuguese) {
    // One rule for each violation below: an integer, a pattern of three digits, a choice of C or
    // D, a fixed sequence and a required attribute. The qualified form makes the children belong
    // to the default namespace the documents declare.
    m_dir.write(QStringLiteral("r.xsd"),
                "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:r\" "
                "xmlns=\"urn:r\" elementFormDefault=\"qualified\">"
                "<xs:element name=\"R\"><xs:complexType><xs:sequence>"
                "<xs:element name=\"Ano\" type=\"xs:int\"/>"
                "<xs:element name=\"Codigo\"><xs:simpleType><xs:restriction base=\"xs:string\">"
                "<xs:pattern value=\"[0-9]{3}\"/></xs:restriction></xs:simpleType></xs:element>"
                "<xs:element name=\"Natureza\"><xs:simpleType><xs:restriction base=\"xs:string\">"
                "<xs:enumeration value=\"C\"/><xs:enumeration value=\"D\"/></xs:restriction></xs:simpleType>"
                "</xs:element></xs:sequence><xs:attribute name=\"Tipo\" type=\"xs:string\" use=\"required\"/>"
                "</xs:complexType></xs:element></xs:schema>");
    const auto document = [](const QByteArray& attributes, const QByteArray& content) {
        return "<R xmlns=\"urn:r\"" + attributes + ">\n" + content + "\n</R>\n";
    };
    const QByteArray valid = "<Ano>2016</Ano>\n<Codigo>123</Codigo>\n<Natureza>C</Natureza>";
    // The unspoilt document must pass first, so that each case fails for its own single change.
    ASSERT_TRUE(
        m_validator.validate(m_dir.file(QStringLiteral("r.xsd")), document(" Tipo=\"x\"", valid)).valid());
    struct Case {
        QByteArray text;
        QString reason;
        int line;
    };
    const Case cases[] = {
        {document(" Tipo=\"x\"", "<Ano>2016</Ano>\n<Intruso/>\n<Codigo>123</Codigo>\n<Natureza>C</Natureza>"),
         QStringLiteral("o elemento Intruso não é esperado neste ponto"), 3},
        {document(" Tipo=\"x\"", "<Ano>2016</Ano>\n<Codigo>123</Codigo>"),
         QStringLiteral("falta um elemento obrigatório dentro do elemento R"), 4},
        {document(" Tipo=\"x\"", "<Ano>dois mil</Ano>\n<Codigo>123</Codigo>\n<Natureza>C</Natureza>"),
         QStringLiteral("o valor do elemento Ano não é do tipo que o esquema pede"), 2},
        {document(" Tipo=\"x\"", "<Ano>2016</Ano>\n<Codigo>12A</Codigo>\n<Natureza>C</Natureza>"),
         QStringLiteral("o valor do elemento Codigo não segue o formato que o esquema pede"), 3},
        {document(" Tipo=\"x\"", "<Ano>2016</Ano>\n<Codigo>123</Codigo>\n<Natureza>X</Natureza>"),
         QStringLiteral("o valor do elemento Natureza não está entre os que o esquema admite"), 4},
        {document(" Tipo=\"x\" Outro=\"1\"", valid),
         QStringLiteral("o atributo Outro do elemento R não está previsto no esquema"), 1},
        {document("", valid), QStringLiteral("falta um atributo obrigatório no elemento R"), 1},
        {"<Outro xmlns=\"urn:r\"/>\n",
         QStringLiteral("o elemento Outro não é o documento que o esquema descreve"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        const ValidationResult result = m_validator.validate(m_dir.file(QStringLiteral("r.xsd")), c.text);
        ASSERT_TRUE(result.problem);
        EXPECT_EQ(result.problem->reason, c.reason);
        EXPECT_EQ(result.problem->line, c.line);
        EXPECT_TRUE(result.problem->detail.startsWith(QLatin1String("Element '")))
            << result.problem->detail.toStdString();
        EXPECT_TRUE(invalidFileMessage(*result.problem)
                        .contains(QStringLiteral("CAUSA DO ERRO:") + c.reason +
                                  QStringLiteral("\rDETALHE:Element '")));
    }
}

TEST(InvalidFileMessage, CarriesLinePositionCauseAndTheLine) {
    // Without a detail the message has no DETALHE part, and the line's text follows the cause
    // directly.
    EXPECT_EQ(invalidFileMessage({7, 12, QStringLiteral("Element 'X': This element is not expected."),
                                  QStringLiteral("<X>1</X>")}),
              QStringLiteral("Arquivo inválido! \rLINHA:7\rCARACTER NA POSIÇÃO:12\rCAUSA DO ERRO:"
                             "Element 'X': This element is not expected.\r<X>1</X>"));
    // The parser's own words, where the cause is told in Portuguese, come after it.
    EXPECT_EQ(invalidFileMessage({9, 4, QStringLiteral("fim inesperado do arquivo"), QStringLiteral("<a><b"),
                                  QStringLiteral("Couldn't find end of Start Tag b")}),
              QStringLiteral("Arquivo inválido! \rLINHA:9\rCARACTER NA POSIÇÃO:4\rCAUSA DO ERRO:"
                             "fim inesperado do arquivo\rDETALHE:Couldn't find end of Start Tag b\r<a><b"));
}

} // namespace
