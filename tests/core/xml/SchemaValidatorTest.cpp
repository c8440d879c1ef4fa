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

QByteArray golden(const QString& relativePath) {
    QFile file(QStringLiteral(AUDESP_GOLDEN_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + relativePath.toStdString());
    return file.readAll();
}

class SchemaValidatorTest : public ::testing::Test {
protected:
    void SetUp() override { writeSchemaPackage(m_dir.path(), QStringLiteral("2014")); }
    QString schema(const QString& relativePath) const { return m_dir.file(relativePath); }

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
    EXPECT_EQ(result.problem->lineText, QStringLiteral("<Intruso>1</Intruso>"));

    const QString message = invalidFileMessage(*result.problem);
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Arquivo inválido! \rLINHA:18\rCARACTER NA POSIÇÃO:%1\rCAUSA DO ERRO:")
            .arg(result.problem->column)))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\r<Intruso>1</Intruso>")));
}

TEST_F(SchemaValidatorTest, SchemaChangedOnDiskIsCompiledAgain) {
    const QString xsd = schema(QStringLiteral("cadcontabeis/AUDESP_CADASTROSCONTABEIS_2014_A.XSD"));
    const QByteArray document = golden(QStringLiteral("monthly/cadastros_2014.xml"));
    EXPECT_TRUE(m_validator.validate(xsd, document).valid());

    QFile file(xsd);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray text = file.readAll();
    text.replace("name=\"CadastrosContabeis\"", "name=\"OutroDocumento\"");
    file.resize(0);
    file.write(text);
    file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(5),
                     QFileDevice::FileModificationTime);
    file.close();
    EXPECT_FALSE(m_validator.validate(xsd, document).valid());
}

TEST_F(SchemaValidatorTest, SchemaReadsOnlyFilesOfItsOwnFolder) {
    const char* imported =
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:b\">"
        "<xs:complexType name=\"T\"/></xs:schema>";
    m_dir.write(QStringLiteral("t.xsd"), imported);
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("xsd")));
    m_dir.write(QStringLiteral("xsd/t.xsd"), imported);
    ASSERT_TRUE(QFile::link(m_dir.file(QStringLiteral("t.xsd")), m_dir.file(QStringLiteral("xsd/link.xsd"))));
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
        const QString name = QStringLiteral("xsd/main-%1.xsd").arg(&c - cases);
        m_dir.write(name, mainSchema(c.location));
        try {
            EXPECT_TRUE(m_validator.validate(m_dir.file(name), "<R xmlns=\"urn:a\"/>").valid());
            EXPECT_TRUE(c.compiles);
        } catch (const SchemaCompileError& error) {
            EXPECT_FALSE(c.compiles) << error.what();
            EXPECT_TRUE(error.reason().contains(QStringLiteral("fora da pasta"))) << error.what();
            EXPECT_TRUE(error.reason().contains(QFileInfo(QString::fromUtf8(c.location)).fileName()))
                << error.what();
        }
    }
}

TEST(InvalidFileMessage, CarriesLinePositionCauseAndTheLine) {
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
