/*
 * Checks the set of schema files that is written for an exercise year. The first test looks at
 * file names for three years, the second at which document stands behind the shared register name,
 * and the third validates the golden documents against the files written. The years matter: 2016
 * is a plain case, 2013 lies before the first layout year, and 2006 also lacks the initial
 * planning schemas.
 */
#include "bindings/SchemaPackage.h"
#include "bindings/CadastrosContabeis.h"
#include "bindings/CadastrosContabeisReenvio.h"
#include "bindings/StructuralSchema.h"

#include "support/TempDir.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

using namespace audesp;
using namespace audesp::xml;

namespace {

// Which files the package of a year holds and which it must not.
TEST(SchemaPackage, NamesEachSchemaAsTheYearNamesIt) {
    // Paths are relative to the package folder. The year of a name depends on the schema: for 2013
    // the monthly files say 2014, the re-send registers 2013 and the balance sheets 2015, one more
    // than the layout year.
    const struct {
        const char* year;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"2016",
         {"dadoscontabeis/AUDESP_CONTASCONTABEIS_2016_A.XSD",
          "dadoscontabeis/AUDESP_CONTASCONTABEIS_13_2016_A.XSD",
          "dadoscontabeis/AUDESP_CONTASCORRENTES_14_2016_A.XSD",
          "dadoscontabeis/AUDESP_CONTASCORRENTES_2016_A_GENERICO.XSD",
          "cadcontabeis/AUDESP_CADASTROSCONTABEIS_2016_A.XSD",
          "conciliacoes/AUDESP_CONCILIACOESBANCARIASMENSAIS_2016_A.XSD",
          "pecasplanejamento/AUDESP_PPA_INICIAL_2016_A.XSD", "balancos/AUDESP_BALANCOS_2017_A.XSD"},
         {"balancos/AUDESP_BALANCOS_2016_A.XSD"}},
        // Before 2014 the layout year is 2014, and the re-send registers take the exercise year.
        {"2013",
         {"cadcontabeis/AUDESP_CADASTROSCONTABEIS_2014_A.XSD",
          "cadcontabeis/AUDESP_CADASTROSCONTABEIS_2013_A.XSD",
          "dadoscontabeis/AUDESP_CONTASCONTABEIS_2014_A.XSD", "balancos/AUDESP_BALANCOS_2015_A.XSD"},
         {"dadoscontabeis/AUDESP_CONTASCONTABEIS_2013_A.XSD"}},
        // No initial planning schemas before 2007.
        {"2006",
         {"pecasplanejamento/AUDESP_PPA_ATUALIZADO_2014_A.XSD",
          "cadcontabeis/AUDESP_CADASTROSCONTABEIS_2006_A.XSD"},
         {"pecasplanejamento/AUDESP_PPA_INICIAL_2014_A.XSD",
          "pecasplanejamento/AUDESP_LOA_INICIAL_2014_A.XSD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        // A new folder for each year, so a file left by an earlier case can't satisfy the
        // existence check of a later one.
        const test::TempDir dir;
        const QStringList written = writeSchemaPackage(dir.path(), QString::fromLatin1(c.year));
        for (const QString& file : c.present) {
            // The returned list and the disk are checked separately: the first shows that the file
            // is reported, the second that it was really written.
            EXPECT_TRUE(written.contains(file)) << file.toStdString();
            EXPECT_TRUE(QFile::exists(dir.file(file))) << file.toStdString();
        }
        for (const QString& file : c.absent)
            EXPECT_FALSE(written.contains(file)) << file.toStdString();
        // removeDuplicates changes the list it works on and returns how many entries it removed,
        // hence the copy. Zero means that no file was reported twice, which matters where two
        // documents share a schema name.
        EXPECT_EQ(QStringList(written).removeDuplicates(), 0);
    }
}

// From 2014 on both registers documents name one schema, which is the monthly layout's.
TEST(SchemaPackage, TheMonthlyRegistersHoldTheSharedName) {
    // Collects the descriptions behind the register schemas in package order. Comparing the
    // pointers tells which document supplied a schema, which the name alone can't when both
    // registers share it.
    const auto registers = [](const QString& year) {
        std::vector<const DocumentDecl*> documents;
        for (const PackageSchema& s : schemaPackage(year))
            if (s.baseName.startsWith(QLatin1String("AUDESP_CADASTROSCONTABEIS_")))
                documents.push_back(s.document);
        return documents;
    };
    EXPECT_EQ(registers(QStringLiteral("2016")),
              std::vector<const DocumentDecl*>{&cadastroscontabeis2014::kCadastrosContabeis});
    // For 2013 the names differ (2014 for the monthly register, 2013 for the re-send one), so both
    // stay in the package, the monthly one first.
    EXPECT_EQ(registers(QStringLiteral("2013")),
              (std::vector<const DocumentDecl*>{&cadastroscontabeis2014::kCadastrosContabeis,
                                                &cadastroscontabeis_reenvio::kCadastrosContabeis}));
}

// Each expected document finds its schema where its own schema location points, with the
// package laid out beside the documents' folder, and conforms to it.
TEST(SchemaPackage, EveryDocumentValidatesAgainstTheSchemaItNames) {
    const test::TempDir dir;
    // A year before 2014 suits all the documents listed: its layout year is 2014, and the re-send
    // registers still have a schema of their own.
    writeSchemaPackage(dir.path(), QStringLiteral("2013"));
    const char* const documents[] = {
        "contascorrentes_14.xml",
        "monthly/balancete.xml",
        "monthly/cadastros_2014.xml",
        "monthly/cadastros_reenvio.xml",
        "monthly/conciliacoes.xml",
        "planning/balancos.xml",
        "planning/cadastro_planejamento.xml",
        "planning/ldo_atualizada.xml",
        "planning/ldo_inicial.xml",
        "planning/loa_atualizada.xml",
        "planning/loa_inicial.xml",
        "planning/ppa_atualizado.xml",
        "planning/ppa_inicial.xml",
    };
    // Matches the namespace, a space and "../", and captures the rest. A location ending in
    // "../balancos/AUDESP_BALANCOS_2015_A.XSD" yields "balancos/AUDESP_BALANCOS_2015_A.XSD", which
    // is the file's path within the package.
    const QRegularExpression location(QStringLiteral("schemaLocation=\"[^ \"]+ \\.\\./([^\"]+)\""));
    for (const char* name : documents) {
        SCOPED_TRACE(name);
        QFile file(QStringLiteral(AUDESP_BINDINGS_GOLDEN_DIR "/") + QLatin1String(name));
        // Assertions from here to the schema's existence, because each step needs the one before
        // it; a failure ends the test with the later documents unchecked.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QRegularExpressionMatch match = location.match(QString::fromLatin1(bytes));
        ASSERT_TRUE(match.hasMatch());
        const QString schema = dir.file(match.captured(1));
        ASSERT_TRUE(QFile::exists(schema)) << schema.toStdString();
        // Validates against the schema file on disk, where the golden tests use the description in
        // memory, so an error in writing the schema shows here.
        EXPECT_EQ(schemaFileErrors(bytes, schema), QStringList());
    }
}

} // namespace
