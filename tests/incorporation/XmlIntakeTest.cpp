/*
 * Exercises the intake of XML files chosen by the user, from reading and character checks through
 * preparation to validation against the schema package, and the confirmation that the loader
 * builds on it. Most tests lay out a temporary program folder with schemas and AUDESP.INI, write a
 * document there, pass it to an intake and compare the verdict, the messages, the prepared text
 * and the schema used. Others call the preparation steps directly on byte strings, including the
 * record that leads a place in the prepared text back to the original. Dialogs are scripted, so a
 * file or folder choice is queued before the call that asks for it. One validator is shared by the
 * intakes of a test, while an intake keeps the state of the file it loaded.
 */
#include "incorporation/XmlIntake.h"

#include "incorporation/CargaXml.h"
#include "incorporation/FilePreparation.h"
#include "incorporation/SourcePositions.h"

#include "bindings/SchemaPackage.h"
#include "core/settings/IniFile.h"
#include "core/xml/SafeXml.h"
#include "support/CountingEntityLoader.h"
#include "support/Encoded.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>

#include <malloc.h>
#include <sys/stat.h>

using namespace audesp;
using namespace audesp::incorporation;
using audesp::test::ScriptedInteraction;

namespace {

// Fixed so that the expected texts do not depend on the day of the run. The rewritten balancete
// roots below name a 2024 schema while the exercise is 2014, so the two years can be told apart.
const QDate kToday(2024, 5, 10);

// Throws instead of using a test assertion, because the constants below call it while the program
// starts, before any test is running.
QByteArray golden(const char* relativePath) {
    QFile file(QStringLiteral(AUDESP_GOLDEN_DIR "/") + QLatin1String(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing ") + relativePath);
    return file.readAll();
}

// Read once at start-up and kept as raw bytes, so that comparisons with the prepared text cover
// line ends and encoding as well. The tests work on copies of them.
const QByteArray kCadastros = golden("monthly/cadastros_2014.xml");
const QByteArray kBalancete = golden("monthly/balancete.xml");
const QByteArray kCorrentes14 = golden("contascorrentes_14.xml");

// The document as another program writes it: no banner and a root start tag of its own.
QByteArray foreign(const QByteArray& own, const QByteArray& rootTag, bool declaration = true) {
    QList<QByteArray> lines = own.split('\n');
    lines.erase(lines.begin() + 1, lines.begin() + 8); // the banner and its blank lines
    lines[1] = rootTag + "\r";
    if (!declaration)
        lines.removeFirst();
    return lines.join('\n');
}

QByteArray inserted(const QByteArray& text, int index, const QByteArray& line) {
    QList<QByteArray> lines = text.split('\n');
    lines.insert(index, line + "\r");
    return lines.join('\n');
}

// Tags one after another, with the whitespace between them gone.
QByteArray tagsOnly(QByteArray text) {
    // The text passes through a QString as UTF-8, so it must be ASCII or valid UTF-8: a lone
    // Windows-1252 byte would come back changed. The expression is static so that it is compiled
    // only once.
    static const QRegularExpression between(QStringLiteral(">\\s+<"));
    return QString::fromUtf8(text).replace(between, QStringLiteral("><")).toUtf8();
}

// Takes the first '>' after the root's name as the end of its tag, so it suits root tags with no
// '>' inside an attribute value. It lets a test compare the content when the tag itself is
// expected to change.
QByteArray afterRootTag(const QByteArray& text, const QByteArray& root) {
    const qsizetype start = text.indexOf("<" + root);
    return text.mid(text.indexOf('>', start) + 1);
}

QByteArray sha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

NomesXsd nomes(int year) {
    return buildNomesXsd(QString::number(year), anoLayout(QString::number(year)));
}

// A program folder with AUDESP.INI pointing at the schema package the program lays out, and a user.
struct Installation {
    // The schemas are laid out below the folder before the INI that names them is written. Without
    // the INI the schemas are still there, but nothing tells the intake where.
    explicit Installation(int schemaYear = 2014, bool withIni = true) {
        xml::writeSchemaPackage(xsd(), QString::number(schemaYear));
        if (withIni)
            dir.write(QStringLiteral("AUDESP.INI"), "[PATH]\r\nXSDOFICIAL=" + xsd().toUtf8() + "\r\n");
    }
    QString xsd() const { return dir.file(QStringLiteral("xsd")); }
    // Returns the full path to pass to the intake. The name is the same by default, so a second
    // call replaces the first document, which is how a test mends a file on disk.
    QString input(const QByteArray& bytes, const QString& name = QStringLiteral("entidade.xml")) const {
        dir.write(name, bytes);
        return dir.file(name);
    }
    // Filled by hand, apart from what the installation's INI or environment would give; the size
    // cap keeps its default unless a test sets it. The folder with the INI is the temporary one,
    // so the schema path is still read from there.
    IntakeSettings settings(int year = 2014, bool anterior = false) const {
        IntakeSettings s;
        s.iniFolder = dir.path();
        s.nomesXsd = nomes(year);
        s.exercicio = year;
        s.exercicioAnterior = anterior;
        s.hoje = kToday;
        return s;
    }

    // Declared first, as the paths that the other functions hand out are built from it.
    test::TempDir dir;
    ScriptedInteraction ui;
    xml::SchemaValidator validator;
};

TEST(XmlIntake, OwnDocumentsOfEachTypePass) {
    Installation inst;
    // The package may spell its folders and files in any case.
    ASSERT_TRUE(QDir(inst.xsd()).rename(QStringLiteral("cadcontabeis"), QStringLiteral("CadContabeis")));
    ASSERT_TRUE(
        QFile::rename(inst.xsd() + QStringLiteral("/CadContabeis/AUDESP_CADASTROSCONTABEIS_2014_A.XSD"),
                      inst.xsd() + QStringLiteral("/CadContabeis/audesp_cadastroscontabeis_2014_a.xsd")));
    const struct {
        QByteArray document;
        TipoArquivo tipo;
        const char* schema;
    } cases[] = {
        {kCadastros, TipoArquivo::CadastrosContabeis, "/CadContabeis/audesp_cadastroscontabeis_2014_a.xsd"},
        {kBalancete, TipoArquivo::ContasContabeis, "/dadoscontabeis/AUDESP_CONTASCONTABEIS_2014_A.XSD"},
        {kCorrentes14, TipoArquivo::ContasCorrentes, "/dadoscontabeis/AUDESP_CONTASCORRENTES_14_2014_A.XSD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schema);
        XmlIntake intake(inst.ui, inst.validator, inst.settings());
        EXPECT_TRUE(intake.Valida_xml(inst.input(c.document), c.tipo))
            << inst.ui.texts().join('|').toStdString();
        // The schema is reported as the disk spells it: the first case expects the renamed folder
        // and file, although they differ in case from the usual names of the package.
        EXPECT_EQ(intake.ARQUIVO(), inst.xsd() + QLatin1String(c.schema));
        // A document already in the program's own form must come through byte for byte, with no
        // rewritten root and no added line breaks.
        EXPECT_EQ(intake.texto(), c.document);
    }
    EXPECT_TRUE(inst.ui.messages().empty());
    // Only the first case is looked at, since the waits of the later ones follow in the same list.
    // One validation shows the loading text twice before the validating one.
    EXPECT_EQ(inst.ui.waits().mid(0, 3),
              (QStringList{QStringLiteral("Carregando Arquivo..."), QStringLiteral("Carregando Arquivo..."),
                           QStringLiteral("Validando...")}));
}

// Each case: the file as chosen, whether it passes, the message shown, and what the loader reads.
TEST(XmlIntake, PreparationWorksOnACopyAndNeverWritesTheFile) {
    const QByteArray base = "http://www.tce.sp.gov.br/audesp/xml/";
    // A root tag spread over three lines, as other programs may write it; the rewrite must treat
    // it as one tag and not work line by line.
    const QByteArray spreadRoot = "<BalanceteContabilGeral\r\n    xmlns=\"" + base +
                                  "dadoscontabeis\"\r\n    xmlns:gen=\"" + base + "generico\">";
    const QByteArray foreignBalancete = foreign(kBalancete, spreadRoot);
    // The space between tags goes first, then the line ends that are left elsewhere, so the whole
    // document stands on one line. Breaking it up again is the preparation's work.
    QByteArray oneLine =
        tagsOnly(foreign(kCadastros, "<CadastrosContabeis xmlns=\"" + base +
                                         "cadastroscontabeis\" xmlns:gen=\"" + base + "generico\">"));
    oneLine.replace("\r\n", "");
    QByteArray emptyElement = oneLine;
    emptyElement.replace("<DVCodigoAgencia>5</DVCodigoAgencia>", "<DVCodigoAgencia></DVCodigoAgencia>");
    // The namespace "x" is deliberately wrong: the document can pass only if the root tag is
    // replaced as a whole. The closing tag is renamed too, as the text would otherwise not be well
    // formed.
    QByteArray balancete13 = foreign(kBalancete, "<BalanceteContabilGeral_13 xmlns=\"x\">");
    balancete13.replace("</BalanceteContabilGeral>", "</BalanceteContabilGeral_13>");
    QByteArray ampersands = kCadastros;
    ampersands.replace("FUNDEB 60%", "A &amp; B & C &#233; &#xE9; &lt;&gt;");
    QByteArray emptyNamespace = kCadastros;
    // The only difference from the original is one empty default namespace. Once it is cleaned
    // away, the text must equal the original again, which shows that nothing else was changed.
    emptyNamespace.replace("<Descritor>", "<Descritor xmlns=\"\">");
    // The bytes C7 and C3 are Ç and Ã in Windows-1252 and do not form valid UTF-8 here. With no
    // declaration, the encoding has to be worked out from the bytes themselves.
    QByteArray cp1252 = foreign(kCadastros,
                                "<CadastrosContabeis xmlns=\"" + base + "cadastroscontabeis\" xmlns:gen=\"" +
                                    base + "generico\">",
                                false);
    cp1252.replace("FUNDEB 60%", "EDUCA\xC7\xC3O");
    // A file in a folder of its own, which the document names as an external entity. The entity
    // loader's counter at the end tells whether anything asked for it.
    const test::TempDir secrets;
    secrets.write(QStringLiteral("secret.txt"), "FUNDEB");
    const QByteArray doctype =
        inserted(kCadastros, 1,
                 "<!DOCTYPE CadastrosContabeis [<!ENTITY e SYSTEM \"" +
                     QUrl::fromLocalFile(secrets.file(QStringLiteral("secret.txt"))).toEncoded() + "\">]>");
    // A little over one megabyte, because the original document comes before the filling. With the
    // cap at 1 the message is expected to say 2 MB, so the size is rounded up and not shown as
    // equal to the limit.
    QByteArray large = kCadastros + "<!--" + QByteArray(1024 * 1024, '-') + "-->";

    // Moves the schema that the main one imports to a folder beside the package and points the
    // import there. From xsd/cadcontabeis, "../../outside" climbs to the installation folder, so
    // the file does exist: the refusal is due to where it stands.
    const auto moveImportOutside = [](const Installation& inst) {
        const QString folder = inst.xsd() + QStringLiteral("/cadcontabeis/");
        QDir().mkpath(inst.dir.file(QStringLiteral("outside")));
        ASSERT_TRUE(QFile::rename(
            folder + QStringLiteral("AUDESP_CADASTROSCONTABEIS_2014_A_GENERICO.XSD"),
            inst.dir.file(QStringLiteral("outside/AUDESP_CADASTROSCONTABEIS_2014_A_GENERICO.XSD"))));
        QFile main(folder + QStringLiteral("AUDESP_CADASTROSCONTABEIS_2014_A.XSD"));
        ASSERT_TRUE(main.open(QIODevice::ReadWrite));
        QByteArray text = main.readAll();
        text.replace("schemaLocation=\"AUDESP_CADASTROSCONTABEIS_2014_A_GENERICO.XSD\"",
                     "schemaLocation=\"../../outside/AUDESP_CADASTROSCONTABEIS_2014_A_GENERICO.XSD\"");
        // Emptied before writing, so that no tail of the old text can remain if the new one is
        // shorter.
        main.resize(0);
        main.write(text);
    };

    struct Case {
        const char* what;
        QByteArray file;
        TipoArquivo tipo;
        bool valid;
        QString message; // how the one message shown starts; empty for none
        // Runs after refusals too, where it tells what the intake keeps: the DOCTYPE case leaves
        // no schema chosen, the size case no text, and the import case still has the prepared
        // text.
        std::function<void(const XmlIntake&)> check;
        // Runs before the document is written and may alter the schema package, which is why each
        // case gets an installation of its own.
        std::function<void(const Installation&)> setup = {};
        int limiteMb = kLimiteXmlPadraoMb;
    };
    const Case cases[] = {
        {"own file: cleaning only",
         emptyNamespace,
         TipoArquivo::CadastrosContabeis,
         true,
         {},
         [](const XmlIntake& intake) { EXPECT_EQ(intake.texto(), kCadastros); }},
        {"foreign root spread over lines",
         foreignBalancete,
         TipoArquivo::ContasContabeis,
         true,
         {},
         [&](const XmlIntake& intake) {
             // The whole start tag is written anew with a fixed set of prefixes and a schema
             // reference. The content starts on the next line with its own indentation.
             EXPECT_TRUE(intake.texto().contains(
                 "\r\n<BalanceteContabilGeral xmlns=\"" + base + "dadoscontabeis\"\r\nxmlns:aux=\"" + base +
                 "auxiliar\"\r\nxmlns:cadc=\"" + base + "cadcontabeis\"\r\nxmlns:gen=\"" + base +
                 "generico\"\r\nxmlns:xsi=\"http://www.w3.org/2001/"
                 "XMLSchema-instance\"\r\nxsi:schemaLocation=\"" +
                 base +
                 "dadoscontabeis ../dadoscontabeis/AUDESP_CONTASCONTABEIS_2024_A.XSD\">\r\n  <Descritor>"))
                 << intake.texto().left(900).toStdString();
             // This document already had its tags on separate lines, so past the root tag the
             // preparation must leave it byte for byte as it was.
             EXPECT_EQ(afterRootTag(intake.texto(), "BalanceteContabilGeral"),
                       afterRootTag(foreignBalancete, "BalanceteContabilGeral"));
         }},
        {"foreign file on one line",
         oneLine,
         TipoArquivo::CadastrosContabeis,
         true,
         {},
         [&](const XmlIntake& intake) {
             EXPECT_TRUE(intake.texto().startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"));
             // Apart from white space between tags, the content must be what came in. The trim
             // drops the break right after the root tag, which tagsOnly leaves because no '>'
             // stands before it in this piece.
             EXPECT_EQ(tagsOnly(afterRootTag(intake.texto(), "CadastrosContabeis")).trimmed(),
                       afterRootTag(oneLine, "CadastrosContabeis"));
             EXPECT_GT(intake.texto().count('\n'), 100);
         }},
        {"foreign empty element stays empty",
         emptyElement,
         TipoArquivo::CadastrosContabeis,
         true,
         {},
         [](const XmlIntake& intake) {
             // A line break inside the element would turn an empty value into one made of white
             // space, so the opening and closing tags must stay together while the neighbours move
             // to lines of their own.
             EXPECT_TRUE(intake.texto().contains("\r\n<DVCodigoAgencia></DVCodigoAgencia>\r\n<NomeAgencia>"));
         }},
        {"foreign _13 root",
         balancete13,
         TipoArquivo::ContasContabeis,
         true,
         {},
         [&](const XmlIntake& intake) {
             // The _13 suffix has to survive in the root's name, in the schema reference and in
             // the closing tag, and it also picks the _13 schema for validation. The reference
             // says 2024 while the schema used is that of the exercise, 2014.
             EXPECT_TRUE(intake.texto().contains("<BalanceteContabilGeral_13 xmlns=\"" + base +
                                                 "dadoscontabeis\"\r\n"));
             EXPECT_TRUE(
                 intake.texto().contains("../dadoscontabeis/AUDESP_CONTASCONTABEIS_13_2024_A.XSD\">"));
             EXPECT_TRUE(intake.texto().contains("</BalanceteContabilGeral_13>"));
             EXPECT_TRUE(intake.ARQUIVO().endsWith(QLatin1String("/AUDESP_CONTASCONTABEIS_13_2014_A.XSD")));
         }},
        {"foreign _14 root",
         foreign(kCorrentes14, "<DetalheMovimentoMensal_14 xmlns=\"x\">"),
         TipoArquivo::ContasCorrentes,
         true,
         {},
         [&](const XmlIntake& intake) {
             // This root binds the cadc prefix to another namespace than the plain balancete
             // above, cadastroscontabeis instead of cadcontabeis, and its reference names 2023.
             // The rewrite therefore depends on the kind of root.
             EXPECT_TRUE(intake.texto().contains("xmlns:cadc=\"" + base + "cadastroscontabeis\"\r\n"));
             EXPECT_TRUE(
                 intake.texto().contains("../dadoscontabeis/AUDESP_CONTASCORRENTES_14_2023_A.XSD\">"));
         }},
        {"references kept, a bare & becomes E",
         ampersands,
         TipoArquivo::CadastrosContabeis,
         true,
         {},
         [](const XmlIntake& intake) {
             // Ampersands that begin an entity or a numeric reference stay; the one standing alone
             // between B and C becomes the letter E, which makes the text well formed.
             EXPECT_TRUE(
                 intake.texto().contains("<NomeCodigoAplicacao>A &amp; B E C &#233; &#xE9; &lt;&gt;<"));
         }},
        {"Windows-1252 text without declaration",
         cp1252,
         TipoArquivo::CadastrosContabeis,
         true,
         {},
         [](const XmlIntake& intake) {
             // Kept as written, to be decoded as it is read: never held twice.
             EXPECT_TRUE(intake.texto().contains("<NomeCodigoAplicacao>EDUCA\xC7\xC3O<"));
             EXPECT_TRUE(intake.textoMemo().contains(QStringLiteral("EDUCAÇÃO")));
         }},
        {"document type with an external entity", doctype, TipoArquivo::CadastrosContabeis, false,
         QStringLiteral("Arquivo inválido! \rLINHA:2\rCARACTER NA POSIÇÃO:1\rCAUSA DO ERRO:declaração "
                        "DOCTYPE não é aceita\r"),
         [](const XmlIntake& intake) { EXPECT_TRUE(intake.ARQUIVO().isEmpty()); }},
        {"schema importing from outside its folder", kCadastros, TipoArquivo::CadastrosContabeis, false,
         QStringLiteral("O seguinte erro ocorreu:\r"),
         [](const XmlIntake& intake) { EXPECT_EQ(intake.texto(), kCadastros); }, moveImportOutside},
        {"over the cap",
         large,
         TipoArquivo::CadastrosContabeis,
         false,
         QStringLiteral("Arquivo XML muito grande (2 MB); o limite para carga é 1 MB!"),
         [](const XmlIntake& intake) { EXPECT_TRUE(intake.texto().isEmpty()); },
         {},
         1},
    };
    // Created before the first case and read after the last, so its zero covers them together:
    // neither the external entity nor the import from outside the folder led to a request through
    // it.
    test::CountingEntityLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installation inst;
        if (c.setup)
            c.setup(inst);
        const QString path = inst.input(c.file);
        // Taken before the intake opens the file and compared after the case's own check, so a
        // write at any stage between would be noticed, including in the refused cases.
        const QByteArray before = sha256(path);
        IntakeSettings settings = inst.settings();
        settings.limiteMb = c.limiteMb;
        XmlIntake intake(inst.ui, inst.validator, settings);
        EXPECT_EQ(intake.Valida_xml(path, c.tipo), c.valid) << inst.ui.texts().join('|').toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(inst.ui.messages().empty()) << inst.ui.texts().join('|').toStdString();
        } else {
            // Stops the test when the count differs, since the lines after it read the first
            // message.
            ASSERT_EQ(inst.ui.messages().size(), 1u);
            EXPECT_TRUE(inst.ui.messages().front().text.startsWith(c.message))
                << inst.ui.messages().front().text.toStdString();
            EXPECT_EQ(inst.ui.messages().front().icon, MessageIcon::Warning);
            EXPECT_EQ(inst.ui.messages().front().title, QStringLiteral("Atenção"));
        }
        c.check(intake);
        EXPECT_EQ(sha256(path), before);
    }
    EXPECT_EQ(loader.requests(), 0);
}

// Each text prepared, against what it must become.
void expectPrepared(std::initializer_list<std::pair<QByteArray, QByteArray>> cases) {
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input.toStdString());
        QByteArray text = input;
        ALTERA_CONTEUDO_XML(text);
        EXPECT_EQ(text, expected);
    }
}

// One tag per line, but an element with nothing in it keeps nothing in it.
TEST(FilePreparation, TagsGoOnLinesOfTheirOwnAndEmptyElementsStayEmpty) {
    // The '>' inside the quoted attribute of D does not end its tag, so no break may appear after
    // it. Text also stays beside its tags: <B>1</B> remains on one line, while A, which holds
    // elements, has its tags on lines of their own.
    expectPrepared({
        {"<A><B>1</B><C></C><D x=\"a>b\"></D><E/></A>",
         "<A>\r\n<B>1</B>\r\n<C></C>\r\n<D x=\"a>b\"></D>\r\n<E/>\r\n</A>"},
        {"<A><B></B></A>", "<A>\r\n<B></B>\r\n</A>"},
        {"<?xml version=\"1.0\"?><!--c--><A></A>", "<?xml version=\"1.0\"?>\r\n<!--c-->\r\n<A></A>"},
        {"<A><gen:B></gen:B></A>", "<A>\r\n<gen:B></gen:B>\r\n</A>"},
    });
}

// An element that holds no element keeps what it holds as it was: a comment, a CDATA section or a
// processing instruction in it is no place for a line break, nor is the text beside them. The
// markup inside a comment or a CDATA section is its text.
TEST(FilePreparation, AnElementWithoutElementsKeepsItsTextAsItWas) {
    // The pairs differ in what stands inside B. With only comments, CDATA or instructions there, B
    // counts as an element without elements and stays whole, while the same comment directly under
    // A gets its own line.
    expectPrepared({
        {"<A><B><!--c--></B></A>", "<A>\r\n<B><!--c--></B>\r\n</A>"},
        {"<A><B><![CDATA[]]></B></A>", "<A>\r\n<B><![CDATA[]]></B>\r\n</A>"},
        {"<A><B><!--a--><!--b--><?p x?></B></A>", "<A>\r\n<B><!--a--><!--b--><?p x?></B>\r\n</A>"},
        {"<A><B>x<!--c--></B><C><!--c-->y</C></A>", "<A>\r\n<B>x<!--c--></B>\r\n<C><!--c-->y</C>\r\n</A>"},
        {"<A><B><![CDATA[a><b]]></B><!-- <x><y> --></A>",
         "<A>\r\n<B><![CDATA[a><b]]></B>\r\n<!-- <x><y> -->\r\n</A>"},
        // Between elements a comment still stands on a line of its own.
        {"<A><!--c--><B>1</B><!--d--><E/></A>", "<A>\r\n<!--c-->\r\n<B>1</B>\r\n<!--d-->\r\n<E/>\r\n</A>"},
    });
}

// The cleaning takes out empty default namespaces of tags and marks bare ampersands of text as the
// court's tools did ("E"); a CDATA section, a comment and text that is already well formed stay as
// written, as the viewer shows them.
TEST(FilePreparation, CleaningTouchesTagsAndBareAmpersandsOnly) {
    // The step reads the text by context. An xmlns="" is dropped inside a tag but kept as text, in
    // a comment or in CDATA; a bare ampersand turns into E in text and also in an attribute value,
    // as the last case shows.
    const struct {
        QByteArray text;
        QByteArray cleaned;
    } cases[] = {
        {"<A xmlns=\"\"><B xmlns=\"\">x & y</B></A>", "<A><B>x E y</B></A>"},
        {"<A><B><![CDATA[R&D]]></B></A>", "<A><B><![CDATA[R&D]]></B></A>"},
        {"<A><B><![CDATA[a xmlns=\"\" b & c]]>&</B></A>", "<A><B><![CDATA[a xmlns=\"\" b & c]]>E</B></A>"},
        {"<A><B>A xmlns=\"\" B</B></A>", "<A><B>A xmlns=\"\" B</B></A>"},
        {"<A><!-- R&D xmlns=\"\" --><B>&amp;&#38;</B></A>",
         "<A><!-- R&D xmlns=\"\" --><B>&amp;&#38;</B></A>"},
        {"<A x=\"1 & 2\" xmlns=\"\"/>", "<A x=\"1 E 2\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QByteArray text = c.text;
        // Called without the line-breaking step, so the expected texts stay on one line, and
        // without a position record, which is optional.
        LIMPA_ARQUIVO(text);
        EXPECT_EQ(text, c.cleaned);
    }
}

// The places of the start tags of `text` in document order, line and column (in characters) as
// the parser counts them.
std::vector<SourcePositions::Place> startTags(const QByteArray& text, bool utf8) {
    // Lines and columns both start at one. A '<' counts when a letter follows, which skips closing
    // tags, comments, instructions and CDATA openings; markup inside a comment would still be
    // counted, so the sample texts keep none there.
    std::vector<SourcePositions::Place> tags;
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '<' && i + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text.at(i + 1))))
            tags.push_back({line, column});
        // The new line starts after the line feed. A carriage return before it counts as an
        // ordinary column, which does no harm because nothing follows it on that line.
        if (c == '\n') {
            ++line;
            column = 1;
        } else if (!utf8 || (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return tags;
}

// Whatever the preparation moved (the root's start tag rewritten, lines broken between tags, empty
// default namespaces taken out), each element of the prepared text is told where it stands in the
// file, with the file's own line.
TEST(FilePreparation, EveryPlaceOfThePreparedTextIsToldInTheFile) {
    const QByteArray root =
        "<BalanceteContabilGeral xmlns=\"http://www.tce.sp.gov.br/audesp/xml/dadoscontabeis\" "
        "xmlns:gen=\"http://www.tce.sp.gov.br/audesp/xml/generico\">";
    // Two of these on one line give many elements that end up on other lines, so an error in the
    // record would show at the places after the first break.
    const QByteArray line =
        "<MovimentoMensal><CodigoContabil><ContaContabil>111110100</ContaContabil><EntidadeCtb>"
        "12346</EntidadeCtb></CodigoContabil><MovimentoContabil><SaldoInicial>1000.50"
        "</SaldoInicial></MovimentoContabil></MovimentoMensal>";
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"another program's document on one line", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" +
                                                       root + line + line + "</BalanceteContabilGeral>\n"},
        {"a root tag over three lines, elements after it on its last line",
         "<?xml version=\"1.0\"?>\n<!-- x --><BalanceteContabilGeral\n  "
         "xmlns=\"http://www.tce.sp.gov.br/audesp/xml/"
         "dadoscontabeis\"\n  xmlns:gen=\"http://www.tce.sp.gov.br/audesp/xml/generico\">" +
             line + "\n" + line + "</BalanceteContabilGeral>"},
        {"empty default namespaces and bare ampersands before an element",
         "<?xml version=\"1.0\"?>\n" + root +
             "\n<A xmlns=\"\"><B xmlns=\"\">x & y</B><C>&amp; & z</C><D xmlns=\"\"/>"
             "</A>" +
             line + "\n</BalanceteContabilGeral>\n"},
        {"characters of several bytes before an element",
         QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BalanceteContabilGeral><Nome>Conceição €"
             "</Nome><B xmlns=\"\">ÁÉ & Í</B><C/></BalanceteContabilGeral>")
             .toUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray prepared = c.text;
        // One record goes through the three steps in the order in which they change the text. Each
        // step works on the result of the one before, so a record that skipped a step would lead
        // back to the wrong place.
        SourcePositions positions;
        ASSERT_TRUE(ALTERA_TOPO_XML(prepared, 2016, &positions));
        ALTERA_CONTEUDO_XML(prepared, &positions);
        LIMPA_ARQUIVO(prepared, &positions);
        ASSERT_TRUE(positions.moved());
        // Judged once from the original and used for both texts, so that columns are counted by
        // the same rule on either side.
        const bool utf8 = xml::decodedAsUtf8(c.text);
        const std::vector<SourcePositions::Place> original = startTags(c.text, utf8);
        const std::vector<SourcePositions::Place> moved = startTags(prepared, utf8);
        // The steps must neither add nor drop an element. Equal counts also let the two lists be
        // compared by index, pairing each moved tag with its origin.
        ASSERT_EQ(moved.size(), original.size());
        for (std::size_t i = 0; i < moved.size(); ++i) {
            SCOPED_TRACE(i);
            // Three questions are asked of the record for the same tag: its exact place, its line
            // alone, and the line's text as the file had it. The last is compared with the line
            // read directly from the untouched original.
            EXPECT_EQ(positions.original(prepared, moved[i]), original[i])
                << original[i].line << ":" << original[i].column;
            EXPECT_EQ(positions.originalLine(moved[i].line), original[i].line);
            EXPECT_EQ(positions.originalLineText(prepared, original[i].line, original[i].column),
                      xml::lineText(c.text, original[i].line, original[i].column));
        }
    }
}

TEST(XmlIntake, UnexpectedElementFailsWithItsLine) {
    Installation inst;
    XmlIntake intake(inst.ui, inst.validator, inst.settings());
    EXPECT_FALSE(intake.Valida_xml(inst.input(inserted(kBalancete, 17, "  <Intruso>1</Intruso>")),
                                   TipoArquivo::ContasContabeis));
    ASSERT_EQ(inst.ui.messages().size(), 1u);
    const QString& text = inst.ui.messages().front().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Arquivo inválido! \rLINHA:18\rCARACTER NA POSIÇÃO:")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\rCAUSA DO ERRO:")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r<Intruso>1</Intruso>")));
}

TEST(XmlIntake, TheDocumentNeverChoosesItsSchema) {
    Installation inst;
    // A schema that takes anything, where the document says its schema is.
    inst.input("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
               "targetNamespace=\"http://www.tce.sp.gov.br/audesp/xml/dadoscontabeis\">"
               "<xs:element name=\"BalanceteContabilGeral\"><xs:complexType><xs:sequence>"
               "<xs:any processContents=\"skip\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>"
               "</xs:sequence></xs:complexType></xs:element></xs:schema>",
               QStringLiteral("lax.xsd"));
    const QByteArray intruder = inserted(kBalancete, 17, "  <Intruso>1</Intruso>");
    QByteArray laxReference = intruder;
    laxReference.replace("../dadoscontabeis/AUDESP_CONTASCONTABEIS_2014_A.XSD", "lax.xsd");
    QList<QByteArray> lines = intruder.split('\n');
    // Index 8 is the root's start tag in the program's own layout. This one has the namespaces but
    // no schema reference; like the lines around it, it ends in a carriage return because the
    // split took only the line feed.
    lines[8] = "<BalanceteContabilGeral xmlns=\"http://www.tce.sp.gov.br/audesp/xml/dadoscontabeis\" "
               "xmlns:gen=\"http://www.tce.sp.gov.br/audesp/xml/generico\">\r";
    const QByteArray noReference = lines.join('\n');
    // The same root without a reference, but no intruder. It has to pass, which shows that the
    // refusals come from the extra element and not from the lack of a reference.
    QList<QByteArray> validLines = kBalancete.split('\n');
    validLines[8] = lines[8];

    const struct {
        const char* what;
        QByteArray document;
        bool valid;
    } cases[] = {
        {"a lax schema named beside the file", laxReference, false},
        {"no schema reference", noReference, false},
        {"no schema reference, valid", validLines.join('\n'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XmlIntake intake(inst.ui, inst.validator, inst.settings());
        EXPECT_EQ(intake.Valida_xml(inst.input(c.document), TipoArquivo::ContasContabeis), c.valid);
        // The schema must be the package's own in the three cases, chosen from the document's type
        // and the settings, whatever the text says or leaves out.
        EXPECT_EQ(intake.ARQUIVO(),
                  inst.xsd() + QStringLiteral("/dadoscontabeis/AUDESP_CONTASCONTABEIS_2014_A.XSD"));
    }
}

TEST(XmlIntake, MissingSchemaIsLocatedByTheUserOrTheFileIsRefused) {
    Installation inst;
    const QString schema = inst.xsd() + QStringLiteral("/dadoscontabeis/AUDESP_CONTASCONTABEIS_2014_A.XSD");
    // Renaming the folder hides the expected schema while keeping a copy that the user can point
    // to in the second half.
    ASSERT_TRUE(QDir(inst.xsd()).rename(QStringLiteral("dadoscontabeis"), QStringLiteral("elsewhere")));
    const QString path = inst.input(kBalancete);

    XmlIntake cancelled(inst.ui, inst.validator, inst.settings());
    // An empty path is how the script plays a cancelled file dialog. The file is then refused with
    // the request to locate the schema as its one message, and ARQUIVO still holds the path that
    // was looked for.
    inst.ui.choose(QString());
    EXPECT_FALSE(cancelled.Valida_xml(path, TipoArquivo::ContasContabeis));
    EXPECT_EQ(inst.ui.texts(), QStringList{QStringLiteral("Localize o arquivo ") + schema});
    EXPECT_EQ(cancelled.ARQUIVO(), schema);

    const QString picked = inst.xsd() + QStringLiteral("/elsewhere/AUDESP_CONTASCONTABEIS_2014_A.XSD");
    XmlIntake located(inst.ui, inst.validator, inst.settings());
    // The picked path is used as it is, even though its folder is not the one the program expects,
    // and the document is really validated against it.
    inst.ui.choose(picked);
    EXPECT_TRUE(located.Valida_xml(path, TipoArquivo::ContasContabeis));
    EXPECT_EQ(located.ARQUIVO(), picked);
}

TEST(XmlIntake, SchemaFolderIsAskedOnceAndStored) {
    Installation inst;
    const QString ini = inst.dir.file(QStringLiteral("AUDESP.INI"));
    // Points the setting at a folder that does not exist, which must be treated like no setting at
    // all: the user is asked.
    IniFile::write(ini, QStringLiteral("PATH"), QStringLiteral("XSDOFICIAL"),
                   inst.dir.file(QStringLiteral("gone")));
    const QString path = inst.input(kCadastros);
    {
        XmlIntake intake(inst.ui, inst.validator, inst.settings());
        inst.ui.choose(inst.xsd());
        EXPECT_TRUE(intake.Valida_xml(path, TipoArquivo::CadastrosContabeis));
        EXPECT_EQ(inst.ui.texts(),
                  QStringList{QStringLiteral("Indique a pasta se encontram os XSDs audesp está instalado!")});
        // The choice has to reach the INI file, not just the intake that asked, because the next
        // intake is a new object and learns the folder from there.
        EXPECT_EQ(IniFile::read(ini, QStringLiteral("PATH"), QStringLiteral("XSDOFICIAL")), inst.xsd());
    }
    XmlIntake later(inst.ui, inst.validator, inst.settings());
    EXPECT_TRUE(later.Valida_xml(path, TipoArquivo::CadastrosContabeis));
    EXPECT_EQ(later.RETORNA_CAMINHO_AUDESP(), inst.xsd());
    // Still the one message from the first intake: the second found the stored folder and asked
    // nothing.
    EXPECT_EQ(inst.ui.messages().size(), 1u);

    // A cancelled folder choice leaves nowhere to look: the schema must be located by hand.
    IniFile::write(ini, QStringLiteral("PATH"), QStringLiteral("XSDOFICIAL"), QString());
    XmlIntake cancelling(inst.ui, inst.validator, inst.settings());
    // Two cancels are queued, one for the folder question and one for the schema that is then
    // asked for. With no folder known, the message can name the schema only by its relative path.
    inst.ui.choose(QString());
    inst.ui.choose(QString());
    EXPECT_FALSE(cancelling.Valida_xml(path, TipoArquivo::CadastrosContabeis));
    EXPECT_EQ(inst.ui.texts().last(),
              QStringLiteral("Localize o arquivo cadcontabeis/AUDESP_CADASTROSCONTABEIS_2014_A.XSD"));
    // Cancelling must leave the setting empty, so that the question can come again next time.
    EXPECT_TRUE(IniFile::read(ini, QStringLiteral("PATH"), QStringLiteral("XSDOFICIAL")).isEmpty());
}

TEST(XmlIntake, WithoutAudespIniNothingIsAskedForTheFolder) {
    // The schemas are laid out, but no INI says where. The folder then comes back empty without a
    // question, in contrast to an INI whose entry is empty, and the user is asked straight away
    // for the schema file.
    Installation inst(2014, false);
    XmlIntake intake(inst.ui, inst.validator, inst.settings());
    EXPECT_EQ(intake.RETORNA_CAMINHO_AUDESP(), QString());
    EXPECT_TRUE(inst.ui.messages().empty());
    inst.ui.choose(QString());
    EXPECT_FALSE(intake.Valida_xml(inst.input(kCorrentes14), TipoArquivo::ContasCorrentes));
    EXPECT_EQ(inst.ui.texts(),
              QStringList{
                  QStringLiteral("Localize o arquivo dadoscontabeis/AUDESP_CONTASCORRENTES_14_2014_A.XSD")});
    // Reading the setting or cancelling the dialog must not create the INI as a side effect.
    EXPECT_FALSE(QFileInfo::exists(inst.dir.file(QStringLiteral("AUDESP.INI"))));
}

TEST(XmlIntake, PreviousExerciseTakesTheSchemasOfTheYearBefore) {
    Installation inst(2015); // only the year before's names are there
    // The exercise is 2016, but the flag for the previous one is set and the package holds only
    // 2015 names, so the file can pass only if the schema's year is taken one back.
    XmlIntake intake(inst.ui, inst.validator, inst.settings(2016, true));
    EXPECT_TRUE(intake.Valida_xml(inst.input(kCorrentes14), TipoArquivo::ContasCorrentes))
        << inst.ui.texts().join('|').toStdString();
    EXPECT_EQ(intake.ARQUIVO(),
              inst.xsd() + QStringLiteral("/dadoscontabeis/AUDESP_CONTASCORRENTES_14_2015_A.XSD"));

    // The flag does not move every schema back a year. With the same settings, the plain balancete
    // and the _14 register root keep 2016, unlike the _14 current accounts document above.
    const SchemaFile plain = schemaFor(TipoArquivo::ContasContabeis, QStringLiteral("BalanceteContabilGeral"),
                                       nomes(2016), true, 2016);
    EXPECT_EQ(plain.name, QStringLiteral("AUDESP_CONTASCONTABEIS_2016_A"));
    EXPECT_EQ(schemaFor(TipoArquivo::CadastrosContabeis, QStringLiteral("CadastrosContabeis_14"), nomes(2016),
                        true, 2016)
                  .name,
              QStringLiteral("AUDESP_CADASTROSCONTABEIS_2016_A"));
}

TEST(XmlIntake, SizeCapComesFromTheInstallation) {
    // Blanks around the number are accepted. Zero, a word and an empty value are no usable limit
    // and give the default of 512.
    const std::pair<const char*, int> cases[] = {
        {"64", 64}, {" 1024 ", 1024}, {"0", 512}, {"muito", 512}, {"", 512}};
    for (const auto& [value, limite] : cases) {
        SCOPED_TRACE(value);
        const test::TempDir program;
        program.write(QStringLiteral("AUDESP.INI"), QByteArray("[PROGRAMA]\r\nLIMITE_XML_MB=") + value +
                                                        "\r\n[46123456000190]\r\nDIR2014=/dados/xml/\r\n");
        // Makes the temporary folder the program's home for this round, so fromInstallation reads
        // the INI written above. The output folder comes from the section named after the entity's
        // number, under the key with the year, here DIR2014.
        const test::ScopedEnv home("AUDESP_HOME", program.path());
        const IntakeSettings settings =
            IntakeSettings::fromInstallation(nomes(2014), 2014, false, QStringLiteral("46123456000190"));
        EXPECT_EQ(settings.limiteMb, limite);
        EXPECT_EQ(settings.pastaXml, QStringLiteral("/dados/xml/"));
        // Compared as directories and not as strings, so a different spelling of the same path,
        // such as a trailing slash, is not an error.
        EXPECT_EQ(QDir(settings.iniFolder), QDir(program.path()));
    }
}

// Text that would not be stored as written is refused before anything else, naming its line and
// column, whatever road its characters take: raw bytes, numeric references, a declared character
// set or UTF-16. Text Windows-1252 holds passes, whatever its encoding, and reads as written.
TEST(XmlIntake, TextTheDatabaseWouldAlterIsRefusedWithItsLine) {
    const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const QByteArray cp1252 = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n";
    const QByteArray bom = "\xEF\xBB\xBF";
    // The whole document in `charset`, declared so.
    const auto in = [](const char* charset, const QString& value, bool declared = true) {
        QString text =
            QStringLiteral("<CadastrosContabeis>\n<Nome>%1</Nome>\n</CadastrosContabeis>\n").arg(value);
        if (declared)
            text.prepend(
                QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QLatin1String(charset)));
        return test::encoded(text, charset);
    };
    // A declaration longer than any fixed look at the start, naming `charset`, and the document in it.
    const auto farDeclared = [](const char* charset, const QString& value) {
        return "<?xml version=\"1.0\"" + QByteArray(300, ' ') + " encoding=\"" + charset + "\"?>\n" +
               test::encoded(QStringLiteral("<CadastrosContabeis>\n<Nome>%1</Nome>\n</CadastrosContabeis>\n")
                                 .arg(value),
                             charset);
    };
    // Lines ended by a carriage return alone, as old Mac programs end them.
    const auto crEnded = [](QByteArray text) { return text.replace('\n', '\r'); };
    const QString outside = QStringLiteral("caractere fora do conjunto Windows-1252");
    const struct {
        const char* name;
        // A null array, not just an empty one, marks the cases that are put together from
        // declaration and value in the loop.
        QByteArray file; // null: the declaration and the value make it
        QByteArray declaration;
        QByteArray value;
        QString reason; // empty: taken
        // Counted in characters from one. "<Nome>" takes six columns, so a value starts at column
        // 7, and in "S\xE3o &#x4E2D;" the reference stands four characters later, at 11. For mixed
        // encodings the place is that of the first accented character.
        int line = 0;
        int column = 0;
        // What is looked for in the memo, as decoded text. Numeric references are expected
        // unresolved, as the user wrote them.
        QString read = {}; // what the memo shows of it when taken
    } cases[] = {
        {"UTF-8 outside Windows-1252",
         {},
         utf8,
         "\xC5\x81\xC3\xB3"
         "dz",
         outside,
         3,
         7},
        {"undeclared UTF-8 outside Windows-1252", {}, {}, "\xE2\x86\x92", outside, 2, 7},
        {"undeclared UTF-8 and Windows-1252 mixed",
         {},
         {},
         "S\xC3\xA3o Jos\xE9",
         QStringLiteral("texto em UTF-8 e em Windows-1252 sem declaração de codificação"),
         2,
         8},
        {"a byte Windows-1252 lacks, undeclared", {}, {}, "Jos\xE9 \x81", outside, 2, 12},
        {"a byte Windows-1252 lacks, declared", {}, cp1252, "\x8D", outside, 3, 7},
        // ISO-8859-1 reads these bytes as controls that Windows-1252 has no place for either.
        {"a byte Windows-1252 lacks, declared ISO-8859-1",
         {},
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n",
         "Jos\xE9 \x9D",
         outside,
         3,
         12},
        {"a reference to a byte Windows-1252 lacks", {}, utf8, "&#x9D;", outside, 3, 7},
        {"numeric references outside", {}, utf8, "&#x4E2D;&#20013;", outside, 3, 7},
        {"references to a name outside", {}, utf8, "&#x141;&#xF3;d&#x17A;", outside, 3, 7},
        {"a reference outside after text", {}, cp1252, "S\xE3o &#x4E2D;", outside, 3, 11},
        {"declared ISO-8859-2 outside", in("ISO-8859-2", QStringLiteral("Łódź")), {}, {}, outside, 3, 7},
        {"declared ISO-8859-5", in("ISO-8859-5", QStringLiteral("Москва")), {}, {}, outside, 3, 7},
        {"UTF-16 with its mark, outside",
         "\xFF\xFE" + in("UTF-16LE", QStringLiteral("Ok 中文")),
         {},
         {},
         outside,
         3,
         10},
        {"UTF-16 without declaration, outside",
         "\xFE\xFF" + in("UTF-16BE", QStringLiteral("中"), false),
         {},
         {},
         outside,
         2,
         7},
        {"a declaration longer than 256 bytes naming ISO-8859-5",
         farDeclared("ISO-8859-5", QStringLiteral("Москва")),
         {},
         {},
         outside,
         3,
         7},
        {"a declaration longer than 256 bytes naming UTF-7",
         farDeclared("UTF-7", QStringLiteral("Москва")),
         {},
         {},
         outside,
         3,
         7},
        {"lines ended by CR alone",
         crEnded(utf8 + "<CadastrosContabeis>\n<Nome>\xE2\x86\x92</Nome>\n</CadastrosContabeis>\n"),
         {},
         {},
         outside,
         3,
         7},
        {"lines ended by CR LF and by CR alone",
         utf8.chopped(1) + "\r\n<CadastrosContabeis>\r<Nome>\xE2\x86\x92</Nome>\r\n</CadastrosContabeis>\r",
         {},
         {},
         outside,
         3,
         7},
        {"UTF-16 with its mark, lines ended by CR alone",
         "\xFF\xFE" +
             in("UTF-16LE", QStringLiteral("Ok 中文")).replace(QByteArray("\n\0", 2), QByteArray("\r\0", 2)),
         {},
         {},
         outside,
         3,
         10},
        {"an encoding nobody knows",
         {},
         "<?xml version=\"1.0\" encoding=\"x-desconhecida\"?>\n",
         "a",
         QStringLiteral("codificação \"x-desconhecida\" desconhecida"),
         1,
         1},
        {"UTF-8 within Windows-1252",
         {},
         utf8,
         "S\xC3\xA3o \xE2\x82\xAC",
         {},
         0,
         0,
         QStringLiteral("<Nome>São €</Nome>")},
        {"undeclared Windows-1252", {}, {}, "S\xE3o \x80", {}, 0, 0, QStringLiteral("<Nome>São €</Nome>")},
        {"UTF-8 with its mark",
         bom + utf8 + "<CadastrosContabeis>\n<Nome>S\xC3\xA3o</Nome>\n</CadastrosContabeis>\n",
         {},
         {},
         {},
         0,
         0,
         QStringLiteral("<Nome>São</Nome>")},
        // The mark says UTF-8 whatever an editor left in the declaration.
        {"UTF-8 with its mark, declared ISO-8859-1",
         bom + "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<CadastrosContabeis>\n<Nome>S\xC3\xA3o "
               "\xC3\xA7\xC3\xA9</Nome>\n</CadastrosContabeis>\n",
         {},
         {},
         {},
         0,
         0,
         QStringLiteral("<Nome>São çé</Nome>")},
        {"UTF-8 with its mark, declared windows-1252",
         bom + cp1252 + "<CadastrosContabeis>\n<Nome>S\xC3\xA3o \xE2\x82\xAC</Nome>\n</CadastrosContabeis>\n",
         {},
         {},
         {},
         0,
         0,
         QStringLiteral("<Nome>São €</Nome>")},
        {"a declaration longer than 256 bytes naming ISO-8859-15",
         farDeclared("ISO-8859-15", QStringLiteral("€ Œ")),
         {},
         {},
         {},
         0,
         0,
         QStringLiteral("<Nome>€ Œ</Nome>")},
        {"UTF-8 with its mark, undeclared",
         bom + "<CadastrosContabeis>\n<Nome>S\xC3\xA3o</Nome>\n</CadastrosContabeis>\n",
         {},
         {},
         {},
         0,
         0,
         QStringLiteral("<Nome>São</Nome>")},
        {"references within",
         {},
         utf8,
         "&#xE9;&#233;&#x20AC;&#8364;",
         {},
         0,
         0,
         QStringLiteral("<Nome>&#xE9;&#233;&#x20AC;&#8364;</Nome>")},
        {"a reference in a comment or CDATA",
         {},
         utf8,
         "<!-- &#x4E2D; --><![CDATA[&#x4E2D;]]><?pi &#x4E2D;?>",
         {},
         0,
         0,
         QStringLiteral("<!-- &#x4E2D; -->")},
        {"declared ISO-8859-2 within",
         in("ISO-8859-2", QStringLiteral("é Ž")),
         {},
         {},
         {},
         0,
         0,
         QStringLiteral("<Nome>é Ž</Nome>")},
        {"declared ISO-8859-15",
         in("ISO-8859-15", QStringLiteral("€ Œ")),
         {},
         {},
         {},
         0,
         0,
         QStringLiteral("<Nome>€ Œ</Nome>")},
        {"UTF-16 with its mark, within",
         "\xFF\xFE" + in("UTF-16LE", QStringLiteral("São €")),
         {},
         {},
         {},
         0,
         0,
         QStringLiteral("<Nome>São €</Nome>")},
        // Some programs declare UTF-16 over single bytes: the parser reads them as they are.
        {"declared UTF-16, written in UTF-8",
         {},
         "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n",
         "S\xC3\xA3o",
         {},
         0,
         0,
         QStringLiteral("<Nome>São</Nome>")},
        {"UTF-16 big-endian with its mark, undeclared",
         "\xFE\xFF" + in("UTF-16BE", QStringLiteral("Ação"), false),
         {},
         {},
         {},
         0,
         0,
         QStringLiteral("<Nome>Ação</Nome>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        // Ends the value's line and closes the root, so the composed file has the same shape as
        // those made by the helpers above.
        const QByteArray text = c.file.isNull() ? c.declaration + "<CadastrosContabeis>\n<Nome>" + c.value +
                                                      "</Nome>\n</CadastrosContabeis>\n"
                                                : c.file;
        const QString path = inst.input(text);
        XmlIntake intake(inst.ui, inst.validator, inst.settings());
        // The load alone decides here. These small documents do not follow the schema, so
        // validation would refuse them for reasons that have nothing to do with their characters.
        EXPECT_EQ(intake.carregaArquivo(path), c.reason.isEmpty());
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(inst.ui.texts().size(), 1);
            // Asking for the first text by value(0) gives an empty string when there is no
            // message, so the check fails without reading past the list.
            EXPECT_TRUE(inst.ui.texts().value(0).startsWith(
                QStringLiteral("Arquivo inválido! \rLINHA:%1\rCARACTER NA POSIÇÃO:%2\rCAUSA DO ERRO:%3")
                    .arg(c.line)
                    .arg(c.column)
                    .arg(c.reason)))
                << inst.ui.texts().join('|').toStdString();
            // A refused file leaves no text behind that a later step could take for a loaded one.
            EXPECT_TRUE(intake.texto().isEmpty());
        } else {
            EXPECT_TRUE(inst.ui.texts().isEmpty()) << inst.ui.texts().join('|').toStdString();
            EXPECT_TRUE(intake.textoMemo().contains(c.read)) << intake.textoMemo().toStdString();
            // A byte order mark is used to tell the encoding and then dropped, so the kept text
            // starts with the document itself.
            EXPECT_FALSE(intake.texto().startsWith(bom));
        }
        EXPECT_EQ(inst.dir.read(QStringLiteral("entidade.xml")), text); // the user's file untouched
    }
}

// A file refused at its choice is not read and told again at the confirmation; once the user has
// mended it on disk, the confirmation reads it again and takes it.
TEST(XmlIntake, ARefusalIsToldOnceUntilTheFileChanges) {
    Installation inst;
    QByteArray outside = kCadastros;
    // The reference is plain ASCII in the file; it is the character it stands for that
    // Windows-1252 lacks.
    outside.replace("FUNDEB 60%", "FUNDEB &#x4E2D;");
    const QString path = inst.input(outside);
    XmlIntake intake(inst.ui, inst.validator, inst.settings());
    EXPECT_FALSE(intake.carregaArquivo(path));
    // The confirmation on the same intake must return the refusal it remembers and add no message.
    // That is why the count is still one after two failing calls.
    EXPECT_FALSE(intake.Valida_xml(path, TipoArquivo::CadastrosContabeis));
    EXPECT_EQ(inst.ui.texts().size(), 1);
    EXPECT_TRUE(inst.ui.texts().value(0).contains(QStringLiteral("caractere fora do conjunto Windows-1252")));

    inst.input(kCadastros); // mended: its size changes
    // The same object is used again, so the pass shows that the remembered refusal gave way to the
    // changed file, and the next line that the new text replaced what was held.
    EXPECT_TRUE(intake.Valida_xml(path, TipoArquivo::CadastrosContabeis))
        << inst.ui.texts().join('|').toStdString();
    EXPECT_EQ(intake.texto(), kCadastros);
    EXPECT_EQ(inst.ui.texts().size(), 1);
}

// This process's resident memory now ("VmRSS") or at its peak since the last reset ("VmHWM"), in
// bytes; -1 where the system does not tell.
qint64 residentMemory(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line reads like "VmRSS:   2048 kB": the field's name is cut off, the blanks trimmed, and
    // the first word taken and multiplied by 1024, giving 2097152. The name must be passed with
    // its colon, or the colon would be left in front of the number.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

bool resetResidentPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // On Linux, writing 5 to this file sets the peak back to the present resident size. Where it
    // cannot be opened or written, the caller skips the test, as an older peak would make the
    // measure meaningless.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Reading and preparing a file holds its text about once, whatever its encoding: a Windows-1252
// text is decoded by the parser as it reads, and the preparation works where the text stands.
TEST(XmlIntake, PeakMemoryStaysWithinThreeTimesTheFile) {
    Installation inst;
    const QByteArray cp1252Line = "<Nome>Jos\xE9 da Concei\xE7\xE3o \x80 \xC1\xC9\xCD</Nome>\n";
    const QByteArray utf8Line = QStringLiteral("<Nome>José da Conceição € ÁÉÍ</Nome>\n").toUtf8();
    const struct {
        const char* name;
        // Comes before the root and is already in the file's encoding, with the mark included for
        // UTF-16.
        QByteArray declaration;
        QByteArray line;
        const char* charset = nullptr; // of the root's tags; null: ASCII
    } cases[] = {
        {"undeclared Windows-1252", {}, cp1252Line},
        {"declared Windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n", cp1252Line},
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", utf8Line},
        // Each byte of this text takes three in UTF-8: converted whole, the text alone would be 3x.
        {"undeclared Windows-1252, text all euro signs",
         {},
         "<Nome>" + QByteArray(1000, '\x80') + "</Nome>\n"},
        // The preparation breaks the line after every tag: this text grows by half.
        {"empty elements on one line", {}, "<a/>"},
        // Converted to Windows-1252 where they stand.
        {"UTF-16 with its mark",
         "\xFF\xFE" + test::encoded(QStringLiteral("<?xml version=\"1.0\"?>\n"), "UTF-16LE"),
         test::encoded(QString::fromUtf8(utf8Line), "UTF-16LE"), "UTF-16LE"},
        {"declared ISO-8859-15", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n",
         test::encoded(QString::fromUtf8(utf8Line), "ISO-8859-15"), "ISO-8859-15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = inst.dir.file(QStringLiteral("grande.xml"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The root's tags have to be in the same encoding as the lines between them:
            // single-byte tags in a UTF-16 file would not be read as tags.
            const auto tag = [&c](const char* text) {
                return c.charset ? test::encoded(QString::fromLatin1(text), c.charset) : QByteArray(text);
            };
            file.write(c.declaration + tag("<CadastrosContabeis>\n"));
            const QByteArray block = c.line.repeated(4096);
            // Written in blocks of 4096 lines until at least 24 MB are reached, so the test itself
            // does not hold the whole file in memory. The last block may go a little past the
            // mark, which is why the real size is read back afterwards.
            for (qint64 written = 0; written < 24 * kMegabyte; written += block.size())
                ASSERT_EQ(file.write(block), block.size());
            file.write(tag("</CadastrosContabeis>\n"));
        }
        const qint64 size = QFileInfo(path).size();
        XmlIntake intake(inst.ui, inst.validator, inst.settings());
        // What the case before freed may stay resident and be reused, hiding this case's peak.
        ::malloc_trim(0);
        if (!resetResidentPeak())
            GTEST_SKIP() << "the system does not let the peak of resident memory be reset";
        // Taken after the trim and the reset, so the difference from the peak is what this case
        // alone has added. A file of 24 MB may thus add up to 72 MB.
        const qint64 before = residentMemory("VmRSS:");
        ASSERT_TRUE(intake.carregaArquivo(path));
        // Loading and confirming are measured together. The lines are not what the schema expects
        // under this root, so a refusal is the right outcome.
        EXPECT_FALSE(intake.Valida_xml(path, TipoArquivo::CadastrosContabeis)); // the preparation runs whole
        const qint64 peak = residentMemory("VmHWM:") - before;
        EXPECT_LE(peak, 3 * size) << peak / kMegabyte << " MB for a file of " << size / kMegabyte << " MB";
    }
}

// Only a regular file is read: a device has no size to hold it to the cap and a pipe may never
// answer; both are refused at once.
TEST(XmlIntake, OnlyRegularFilesAreRead) {
    Installation inst;
    const QString fifo = inst.dir.file(QStringLiteral("pipe.xml"));
    // Nobody opens the other end of the pipe, so an ordinary open for reading would wait without
    // end. The other path, /dev/zero, would deliver bytes without end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo}) {
        SCOPED_TRACE(path.toStdString());
        XmlIntake intake(inst.ui, inst.validator, inst.settings());
        // Comes as an exception and not as a message with a false result, so a caller of
        // carregaArquivo has to be ready for both kinds of failure.
        EXPECT_THROW(intake.carregaArquivo(path), xml::XmlReadError);
        EXPECT_TRUE(intake.texto().isEmpty());
    }
}

TEST(XmlIntake, MemoShowsTheStartOfALargeFileAndTheLoadKeepsAllOfIt) {
    Installation inst;
    // XML does not allow two hyphens in a row inside a comment, so this is not a well-formed
    // document. The load takes it all the same, as this test stops before validation.
    const QByteArray large = kCadastros + "<!--" + QByteArray(3 * 1024 * 1024, '-') + "-->";
    XmlIntake intake(inst.ui, inst.validator, inst.settings());
    ASSERT_TRUE(intake.carregaArquivo(inst.input(large)));
    // The memo is cut at its limit, while the text kept for the load has its full length, so the
    // memo must not be used as the document's content.
    EXPECT_EQ(intake.textoMemo().size(), kMemoBytes);
    EXPECT_EQ(intake.texto(), large);
}

// The loader's confirmation of a file: named, passing its validation and still there.
TEST(CargaXml, ConfirmationValidatesTheFile) {
    Installation inst;
    const QString valid = inst.input(kCorrentes14, QStringLiteral("valido.xml"));
    const QString invalid =
        inst.input(inserted(kBalancete, 17, "  <Intruso>1</Intruso>"), QStringLiteral("x.xml"));
    // A path in the same folder that is never written, so the file is absent when the confirmation
    // looks for it.
    const QString missing = inst.dir.file(QStringLiteral("sumiu.xml"));
    // Follows the first message when a named file is refused, so those cases expect two texts. A
    // blank path is stopped earlier, with one message and the focus sent to the file field.
    const QString cancelled = QStringLiteral("Operação Cancelada!!!\rArquivo com Erros, verifique!!!");
    const struct {
        const char* name;
        TipoArquivo tipo;
        QString caminho;
        QStringList texts; // each message's start, in order
        ConferenciaCarga expected;
    } cases[] = {
        {"no file",
         TipoArquivo::ContasCorrentes,
         " ",
         {"Informe o Arquivo XML de CONTAS CORRENTES!!!"},
         {false, CampoCarga::Arquivo}},
        {"missing file",
         TipoArquivo::ContasCorrentes,
         missing,
         {"Arquivo Xml não Encontrado!", cancelled},
         {}},
        {"invalid file", TipoArquivo::ContasContabeis, invalid, {"Arquivo inválido! ", cancelled}, {}},
        {"valid file", TipoArquivo::ContasCorrentes, valid, {}, {true, CampoCarga::Nenhum}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A script of its own for each case, separate from the installation's, so the list of
        // texts starts empty and can be compared as a whole. The intake and the confirmation both
        // speak through it, which keeps their messages in order.
        ScriptedInteraction ui;
        XmlIntake intake(ui, inst.validator, inst.settings());
        // The validation is passed in as a callable, so the confirmation does not depend on the
        // intake itself. The lambda holds the intake by reference and is used only during this
        // call.
        const ConferenciaCarga got = confereArquivo(
            ui, [&intake](const QString& path, TipoArquivo tipo) { return intake.Valida_xml(path, tipo); },
            c.tipo, c.caminho);
        EXPECT_EQ(got.aceita, c.expected.aceita);
        EXPECT_EQ(got.foco, c.expected.foco);
        const QStringList texts = ui.texts();
        // The count is settled first because the loop reads the expected texts by the same index.
        ASSERT_EQ(texts.size(), c.texts.size()) << texts.join('|').toStdString();
        for (qsizetype i = 0; i < texts.size(); ++i)
            EXPECT_TRUE(texts.at(i).startsWith(c.texts.at(i))) << texts.at(i).toStdString();
    }
}

// The other entity's document the demo installation offers to the loader: written by another
// program, on one line, it passes once its root is the court's.
TEST(XmlIntake, DemoEntityDocumentPasses) {
    Installation inst(2016);
    const QString path = QStringLiteral(AUDESP_DEMO_ENTITIES_DIR "/CAMARA_BALANCETE_MARCO_2016.xml");
    XmlIntake intake(inst.ui, inst.validator, inst.settings(2016));
    ASSERT_TRUE(intake.carregaArquivo(path));
    // Checked before the validation is called: the rewritten root is already there after the load,
    // so what the user sees at the choice is the prepared text.
    EXPECT_TRUE(intake.texto().contains("xsi:schemaLocation"));
    // Uses the text as prepared and the 2016 schemas, since both the package and the settings are
    // made for that year.
    EXPECT_TRUE(intake.Valida_xml(path, TipoArquivo::ContasContabeis))
        << inst.ui.texts().join('|').toStdString();
    EXPECT_EQ(intake.ARQUIVO(),
              inst.xsd() + QStringLiteral("/dadoscontabeis/AUDESP_CONTASCONTABEIS_2016_A.XSD"));
}

} // namespace
