/*
 * Runs the viewer's schema validation end to end on a throwaway program folder. Installation holds
 * that folder, the scripted dialogs and the validator; its validate() writes a document to disk,
 * indexes it, looks up the collector folder and checks the document against the schema found
 * there. Tests first spoil the folder or queue dialog answers with ui.choose(), because both are
 * read while validate() runs, and then compare the outcome and the exact messages shown. The last
 * two tests call the schema naming and the collector folder lookup directly.
 */
#include "xmlviewer/Validation.h"

#include "GoldenDocument.h"
#include "bindings/SchemaPackage.h"
#include "core/settings/IniFile.h"
#include "support/CountingEntityLoader.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::xmlviewer;
using audesp::test::golden;
using audesp::test::ScriptedInteraction;

namespace {

// One table for both sides of the tests: the settings hand it to the code under test, and the
// expected schema file names are read from it.
const NomesXsd kNomes = buildNomesXsd(QStringLiteral("2014"), QStringLiteral("2014"));

int lineOf(const QByteArray& text, const QByteArray& piece) {
    return int(text.left(text.indexOf(piece)).count('\n')) + 1;
}

// A program folder whose AUDESP.INI names a collector holding the structural schemas in the
// court package's layout; documents are written to docs/, so a schema reference "../x/y.XSD"
// names a file beside them.
struct Installation {
    // The key in AUDESP.INI ends in the same year that settings() passes. Tests may still remove,
    // rename or rewrite what is made here, as long as they do so before validate().
    Installation() {
        xml::writeSchemaPackage(collector() + QStringLiteral("cfg/Parametros/xsd"), QStringLiteral("2014"));
        dir.write(QStringLiteral("AUDESP.INI"),
                  "[PATH]\r\nFILEPRODUCAO2014=" + collector().toUtf8() + "\r\n");
        QDir(dir.path()).mkpath(QStringLiteral("docs"));
    }
    // Ends in a slash because callers append relative paths to it directly.
    QString collector() const { return dir.file(QStringLiteral("coletor/")); }
    ViewerSettings settings() const { return {dir.path(), QStringLiteral("2014"), kNomes}; }
    // The folder is looked up before the schema, so answers queued in ui are used up in that
    // order: first the one for the collector folder, then the one for the schema file.
    ValidationOutcome validate(const QByteArray& document) {
        dir.write(QStringLiteral("docs/doc.xml"), document);
        WorkProgress progress;
        // Open gives null when its progress is cancelled; this progress is new, so the index can
        // be dereferenced below. A malformed document still gives an index.
        index = XmlIndex::open(dir.file(QStringLiteral("docs/doc.xml")), progress);
        const QString folder = RETORNA_CAMINHO_AUDESP(settings(), ui);
        return validateOpenFile(*index, folder, settings(), validator, ui);
    }

    test::TempDir dir;
    ScriptedInteraction ui;
    xml::SchemaValidator validator;
    std::unique_ptr<XmlIndex> index;
};

// The trial balance of period 13 as the writer gives it: only the root and the schema change.
QByteArray balanceteOfPeriod13() {
    QByteArray document = golden("monthly/balancete.xml");
    // Each replace changes all occurrences, so the root's start and end tags stay a pair. The
    // month is matched up to its closing "<", so only a whole value of 3 becomes 13.
    document.replace("BalanceteContabilGeral", "BalanceteContabilGeral_13")
        .replace("AUDESP_CONTASCONTABEIS_2014_A", "AUDESP_CONTASCONTABEIS_13_2014_A")
        .replace("<gen:MesExercicio>3<", "<gen:MesExercicio>13<");
    return document;
}

TEST(ViewerValidation, DocumentsWrittenThroughTheBindingsValidate) {
    const std::pair<const char*, QByteArray> documents[] = {
        {"registers", golden("monthly/cadastros_2014.xml")},
        {"trial balance of a month", golden("monthly/balancete.xml")},
        {"trial balance of period 13", balanceteOfPeriod13()},
        {"current accounts of period 14", golden("contascorrentes_14.xml")},
        {"balance sheets", golden("planning/balancos.xml")},
    };
    for (const auto& [name, document] : documents) {
        SCOPED_TRACE(name);
        // A new installation for each document, because ui keeps adding to its lists and the
        // checks below compare them whole: exactly one message and one wait caption.
        Installation inst;
        const ValidationOutcome outcome = inst.validate(document);
        EXPECT_EQ(outcome.result, Validated::Valid);
        EXPECT_EQ(inst.ui.texts(), QStringList{QStringLiteral("Arquivo validado!")});
        EXPECT_EQ(inst.ui.waits(), QStringList{QStringLiteral("Validando...")});
    }
}

TEST(ViewerValidation, ElementOutOfOrderIsFoundEvenWithALaxSchemaBesideTheFile) {
    Installation inst;
    // A schema at the place the document names, which takes anything.
    QDir(inst.dir.path()).mkpath(QStringLiteral("dadoscontabeis"));
    // This is where the document's own reference leads from docs/. With skip and unbounded, it
    // lets any children through in any order, so the Invalid expected below can only come from the
    // collector's schema.
    inst.dir.write(QStringLiteral("dadoscontabeis/AUDESP_CONTASCONTABEIS_2014_A.XSD"),
                   "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                   "targetNamespace=\"http://www.tce.sp.gov.br/audesp/xml/dadoscontabeis\">"
                   "<xs:element name=\"BalanceteContabilGeral\"><xs:complexType><xs:sequence>"
                   "<xs:any processContents=\"skip\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>"
                   "</xs:sequence></xs:complexType></xs:element></xs:schema>");
    QByteArray document = golden("monthly/balancete.xml");
    const QByteArray saldo = "<SaldoInicial>12.50</SaldoInicial>";
    const QByteArray natureza = "<NatInicial>C</NatInicial>";
    // Swaps the two elements by way of a placeholder: the balance becomes "@@", the nature becomes
    // the balance, "@@" becomes the nature. Without it the last replace could not tell the
    // balances just written from the original ones.
    document.replace(saldo, "@@").replace(natureza, saldo).replace("@@", natureza);
    const ValidationOutcome outcome = inst.validate(document);
    EXPECT_EQ(outcome.result, Validated::Invalid);
    ASSERT_TRUE(outcome.problem);
    // After the swap the nature stands where the balance is due, so the first one in the changed
    // text is the first fault.
    EXPECT_EQ(outcome.problem->line, lineOf(document, natureza));
    ASSERT_EQ(inst.ui.texts().size(), 1);
    // Only the start of the message is compared; the character position that follows is left open.
    EXPECT_TRUE(inst.ui.texts()[0].startsWith(
        QStringLiteral("Arquivo inválido! \rLINHA:%1\rCARACTER NA POSIÇÃO:").arg(outcome.problem->line)))
        << inst.ui.texts()[0].toStdString();
}

TEST(ViewerValidation, WithoutASchemaNothingIsCalledValid) {
    const QByteArray balancete = golden("monthly/balancete.xml");
    const QString missing =
        QStringLiteral("coletor/cfg/Parametros/xsd/dadoscontabeis/AUDESP_CONTASCONTABEIS_2014_A.XSD");
    {
        SCOPED_TRACE("missing schema, dialog cancelled");
        Installation inst;
        // Asserted, since with the schema still in place the case would test nothing.
        ASSERT_TRUE(QFile::remove(inst.dir.file(missing)));
        // An empty answer stands for a cancelled dialog.
        inst.ui.choose(QString());
        EXPECT_EQ(inst.validate(balancete).result, Validated::NotValidated);
        EXPECT_EQ(inst.ui.texts(),
                  QStringList({QStringLiteral("Localize o arquivo ") + inst.dir.file(missing),
                               QString::fromUtf8(kNotValidated)}));
    }
    {
        SCOPED_TRACE("missing schema, one chosen");
        Installation inst;
        const QString xsd = inst.collector() + QStringLiteral("cfg/Parametros/xsd/");
        // Renaming the whole folder empties the expected place but keeps the chosen schema among
        // the same neighbours and at the same depth.
        ASSERT_TRUE(QDir(xsd).rename(QStringLiteral("dadoscontabeis"), QStringLiteral("outra")));
        inst.ui.choose(xsd + QStringLiteral("outra/AUDESP_CONTASCONTABEIS_2014_A.XSD"));
        EXPECT_EQ(inst.validate(balancete).result, Validated::Valid);
        EXPECT_EQ(inst.ui.texts(),
                  QStringList({QStringLiteral("Localize o arquivo ") + inst.dir.file(missing),
                               QStringLiteral("Arquivo validado!")}));
    }
    {
        SCOPED_TRACE("collector question cancelled");
        Installation inst;
        const QString schema = inst.dir.file(missing);
        // The docs folder exists but holds no schema package, so the entry does not count and the
        // collector question is asked.
        IniFile::write(inst.dir.file(QStringLiteral("AUDESP.INI")), QStringLiteral("PATH"),
                       QStringLiteral("FILEPRODUCAO2014"), inst.dir.file(QStringLiteral("docs")));
        // Two answers in the order of the questions: the folder is cancelled, then the schema file
        // is given.
        inst.ui.choose(QString());
        inst.ui.choose(schema);
        EXPECT_EQ(inst.validate(balancete).result, Validated::Valid);
        // Cancelling the folder does not end the validation. With no folder to put in front, the
        // second question names the schema by its relative path, where the cases above show the
        // full one.
        EXPECT_EQ(inst.ui.texts(),
                  QStringList(
                      {QStringLiteral("Indique a pasta onde o arquivo \"Coletor.sh\" audesp está instalado!"),
                       QStringLiteral("Localize o arquivo cfg/Parametros/xsd/dadoscontabeis/"
                                      "AUDESP_CONTASCONTABEIS_2014_A.XSD"),
                       QStringLiteral("Arquivo validado!")}));
    }
    {
        SCOPED_TRACE("no schema reference");
        Installation inst;
        // The root is not one of the court's either, so there is no schema to look for: no answer
        // is queued and no question may come.
        EXPECT_EQ(inst.validate("<?xml version=\"1.0\"?>\n<doc><a/></doc>\n").result,
                  Validated::NotValidated);
        EXPECT_EQ(inst.ui.texts(), QStringList{QString::fromUtf8(kNotValidated)});
    }
    {
        SCOPED_TRACE("no schema reference, not well formed");
        Installation inst;
        // The mismatched end tag is on the third line, after the declaration and <doc>. A
        // malformed document is Invalid even when no schema applies, while the well-formed one
        // above is merely NotValidated.
        const ValidationOutcome outcome = inst.validate("<?xml version=\"1.0\"?>\n<doc>\n<a></b>\n</doc>\n");
        EXPECT_EQ(outcome.result, Validated::Invalid);
        ASSERT_TRUE(outcome.problem);
        EXPECT_EQ(outcome.problem->line, 3);
        EXPECT_TRUE(inst.ui.texts().value(0).startsWith(QStringLiteral("Arquivo inválido! \rLINHA:3\r")));
    }
}

// A court document that names no schema (as other entities' programs write them) is validated
// against the schema of the kind its root names, in the court's namespace; its faults are found
// as with a named schema.
TEST(ViewerValidation, ACourtDocumentWithoutASchemaReferenceIsTakenByItsRoot) {
    // Cuts from the blank before the attribute through its closing quote. For a value of "ab" the
    // opening quote is at offset 20 and the closing one at 23, so 24 bytes go. The check is an
    // EXPECT because a gtest ASSERT returns nothing, which a lambda returning a value does not
    // allow.
    const auto withoutReference = [](QByteArray document) {
        const qsizetype at = document.indexOf(" xsi:schemaLocation=\"");
        EXPECT_GT(at, 0);
        document.remove(at, document.indexOf('"', document.indexOf('"', at) + 1) + 1 - at);
        return document;
    };
    const std::pair<const char*, QByteArray> documents[] = {
        {"trial balance", withoutReference(golden("monthly/balancete.xml"))},
        {"trial balance of period 13", withoutReference(balanceteOfPeriod13())},
        {"current accounts of period 14", withoutReference(golden("contascorrentes_14.xml"))},
        {"registers", withoutReference(golden("monthly/cadastros_2014.xml"))},
    };
    for (const auto& [name, document] : documents) {
        SCOPED_TRACE(name);
        // A reference left in would let the document pass by the named route and prove nothing
        // about the root.
        ASSERT_FALSE(document.contains("schemaLocation"));
        Installation inst;
        EXPECT_EQ(inst.validate(document).result, Validated::Valid);
        EXPECT_EQ(inst.ui.texts(), QStringList{QStringLiteral("Arquivo validado!")});
    }
    {
        SCOPED_TRACE("a fault found");
        Installation inst;
        QByteArray document = withoutReference(golden("monthly/balancete.xml"));
        // The document stays well formed with a decimal comma, so only a check against a schema
        // can find the fault.
        document.replace("<SaldoInicial>12.50</SaldoInicial>", "<SaldoInicial>12,50</SaldoInicial>");
        EXPECT_EQ(inst.validate(document).result, Validated::Invalid);
    }
    {
        SCOPED_TRACE("the court's root in another namespace");
        Installation inst;
        // The root's local name alone is not enough: in a foreign namespace no schema is assumed,
        // and the result is NotValidated, not Invalid.
        EXPECT_EQ(
            inst.validate("<?xml version=\"1.0\"?>\n<BalanceteContabilGeral xmlns=\"urn:outro\"/>\n").result,
            Validated::NotValidated);
        EXPECT_EQ(inst.ui.texts(), QStringList{QString::fromUtf8(kNotValidated)});
    }
}

// The schema reference is left in place, so a schema is found and the foreign root counts as a
// fault against it. The same kind of root without a reference is only NotValidated.
TEST(ViewerValidation, RootNamespaceMustBeTheSchemas) {
    Installation inst;
    QByteArray document = golden("monthly/balancete.xml");
    // A prefixed declaration first on the root line, and a default namespace the schema does not declare.
    document.replace("<BalanceteContabilGeral xmlns=\"http://www.tce.sp.gov.br/audesp/xml/dadoscontabeis\"",
                     "<BalanceteContabilGeral xmlns:p=\"urn:p\" xmlns=\"urn:outro\"");
    const ValidationOutcome outcome = inst.validate(document);
    EXPECT_EQ(outcome.result, Validated::Invalid);
    ASSERT_TRUE(outcome.problem);
    EXPECT_EQ(outcome.problem->line, lineOf(document, "<BalanceteContabilGeral"));
    // The message has to name both the namespace found and the one expected; urn:p, declared
    // first, must not be taken for the default.
    const QString message = inst.ui.texts().value(0);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Arquivo inválido! ")));
    EXPECT_TRUE(message.contains(QStringLiteral("urn:outro")));
    EXPECT_TRUE(message.contains(QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/dadoscontabeis")));
}

TEST(ViewerValidation, DoctypeWithExternalEntityIsRefusedUnread) {
    Installation inst;
    // The entity's target really exists, so a count of zero requests cannot be put down to a
    // missing file.
    inst.dir.write(QStringLiteral("secret.txt"), "segredo");
    QByteArray document = golden("monthly/balancete.xml");
    // The line break after the DOCTYPE puts the root on the next line, so the reported line tells
    // which of the two was refused.
    document.replace("<BalanceteContabilGeral ", "<!DOCTYPE BalanceteContabilGeral [<!ENTITY s SYSTEM \"" +
                                                     inst.dir.file(QStringLiteral("secret.txt")).toUtf8() +
                                                     "\">]>\n<BalanceteContabilGeral ");
    // The entity is also used in the content, so a parser that expanded it would have to load the
    // file.
    document.replace("<gen:Entidade>123</gen:Entidade>", "<gen:Entidade>&s;</gen:Entidade>");
    // Made before validate() so that it is there to count while the document is read.
    const test::CountingEntityLoader loader;
    const ValidationOutcome outcome = inst.validate(document);
    EXPECT_EQ(outcome.result, Validated::Invalid);
    ASSERT_TRUE(outcome.problem);
    EXPECT_EQ(outcome.problem->line, lineOf(document, "<!DOCTYPE"));
    EXPECT_EQ(outcome.problem->reason, QString::fromUtf8(xml::kDoctypeRefused));
    EXPECT_EQ(loader.requests(), 0);
}

// The kind is taken from the reference whatever its letter case or year, and the _13 and _14
// variants must not be mistaken for the plain kind. A reference of no known kind gives nullopt,
// and its null folder is never read.
TEST(ViewerValidation, SchemaChosenByTheReferencesKind) {
    const struct {
        const char* reference;
        const char* folder;
        std::optional<Xsd> name;
    } cases[] = {
        {"../dadoscontabeis/AUDESP_CONTASCORRENTES_13_2014_A.XSD", "dadoscontabeis",
         Xsd::XSD_CONTASCORRENTES_13},
        {"../dadoscontabeis/audesp_contascorrentes_2014_a.xsd", "dadoscontabeis", Xsd::XSD_CONTASCORRENTES},
        {"../dadoscontabeis/AUDESP_CONTASCONTABEIS_14_2014_A.XSD", "dadoscontabeis",
         Xsd::XSD_CONTASCONTABEIS_14},
        {"../balancos/AUDESP_BALANCOS_2015_A.XSD", "balancos", Xsd::XSD_BALANCOS},
        {"../conciliacoes/AUDESP_CONCILIACOESBANCARIASMENSAIS_2014_A.XSD", "conciliacoes",
         Xsd::XSD_CONCILIACOESBANCARIASMENSAIS},
        {"../pecasplanejamento/AUDESP_LOA_INICIAL_2014_A.XSD", "pecasplanejamento", Xsd::XSD_LOA_INICIAL},
        {"../outros/OUTRO.XSD", nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        const auto kind = schemaKindOf(QString::fromLatin1(c.reference));
        // Asserted so that, past the continue, both optionals are known to hold a value.
        ASSERT_EQ(kind.has_value(), c.name.has_value());
        if (!kind)
            continue;
        EXPECT_EQ(kind->name, *c.name);
        // The file name comes from the table and not from the reference: the 2015 balance sheet
        // reference leads to xsd/balancos/ and the name kNomes gives that kind.
        EXPECT_EQ(schemaFileOf(QStringLiteral("/coletor/"), *kind, kNomes),
                  QStringLiteral("/coletor/cfg/Parametros/xsd/%1/%2.XSD")
                      .arg(QLatin1String(c.folder), kNomes[*c.name]));
    }
}

TEST(ViewerValidation, CollectorFolderIsAskedOnceThenRead) {
    test::TempDir dir;
    ScriptedInteraction ui;
    const ViewerSettings settings{dir.path(), QStringLiteral("2014"), kNomes};
    // Without AUDESP.INI nothing is asked.
    EXPECT_EQ(RETORNA_CAMINHO_AUDESP(settings, ui), QString());

    // The letter case differs from cfg/Parametros/xsd, and the folder must still be accepted as a
    // collector.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Coletor/CFG/parametros/XSD")));
    const QString collector = dir.file(QStringLiteral("Coletor"));
    // Names a folder that does not exist, which is what brings up the question.
    dir.write(QStringLiteral("AUDESP.INI"),
              "[PATH]\r\nFILEPRODUCAO2014=" + dir.file("nada").toUtf8() + "\r\n");
    ui.choose(collector);
    // The folder is chosen without a final slash and comes back with one, ready for appending.
    EXPECT_EQ(RETORNA_CAMINHO_AUDESP(settings, ui), collector + QLatin1Char('/'));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral(
                              "Indique a pasta onde o arquivo \"Coletor.sh\" audesp está instalado!")});
    // The answer is stored under FILE2014, not under the FILEPRODUCAO2014 written above, so the
    // last step has to spoil FILE2014 to bring the question back.
    EXPECT_EQ(IniFile::read(dir.file(QStringLiteral("AUDESP.INI")), QStringLiteral("PATH"),
                            QStringLiteral("FILE2014")),
              collector + QLatin1Char('/'));
    // The answer is read back: no second question (an unscripted one fails the test).
    EXPECT_EQ(RETORNA_CAMINHO_AUDESP(settings, ui), collector + QLatin1Char('/'));
    EXPECT_EQ(ui.texts().size(), 1);

    // A folder without the schema package does not count.
    ui.choose(QString());
    // This folder exists and even holds the collector one level down, but the package must lie
    // directly under it. The question is asked again, and the empty answer queued above gives an
    // empty path.
    IniFile::write(dir.file(QStringLiteral("AUDESP.INI")), QStringLiteral("PATH"), QStringLiteral("FILE2014"),
                   dir.path());
    EXPECT_EQ(RETORNA_CAMINHO_AUDESP(settings, ui), QString());
    EXPECT_EQ(ui.texts().size(), 2);
}

} // namespace
