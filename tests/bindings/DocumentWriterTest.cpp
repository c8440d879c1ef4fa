/*
 * Builds a small toy document in memory, runs it through CourtDocumentWriter and checks the
 * resulting bytes, the state of the folder and what was reported as recently saved. The Writer
 * fixture refills its document before each test, so edits made by one test don't reach the next.
 * documentBytes is used where the text alone matters, SALVA_XML where a real file, its replacement
 * or a failure is under test. Further tests outside the fixture read the entity back from files on
 * disk and check where the banner sits.
 */
#include "Golden.h"
#include "ToyDocument.h"

#include "bindings/DocumentHeader.h"
#include "bindings/DocumentWriter.h"
#include "core/text/DocumentBanner.h"
#include "support/PrintQt.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace audesp;
using namespace audesp::xml;
using namespace audesp::xml::toy;

namespace {

// Keeps the reported paths in call order, duplicates included, so a test can tell a missing report
// from a repeated one.
class Recorder : public RecentDocuments {
public:
    void XML_RECENTES(const QString& file) override { files.append(file); }
    QStringList files;
};

// The toy document: a header, one value item and one current-account list whose groups hold
// children that share the groups' names.
void fill(TXMLMovimento_t root, int items = 1) {
    // `root` is taken by value but refers to nodes of the caller's document, so what is set here
    // shows up in the written output.
    auto descritor = root.Descritor();
    descritor.setAnoExercicio(QStringLiteral("2014"));
    descritor.setEntidade(12);
    descritor.setMesExercicio(3);
    for (int i = 0; i < items; ++i) {
        auto valores = root.Valores().Add();
        valores.setNome(QStringLiteral("RUA A,10"));
        valores.setValor(Decimal::fromCents(123450));
    }
    auto lista = root.ContasCorrentes().Add();
    // Each group holds a child named like the other group: OrgaoRecebedor contains OrgaoConcessor
    // 5, and OrgaoConcessor contains OrgaoRecebedor 6. The different values let the suffix test
    // pick out the children by their content.
    auto recebedor = lista.OrgaoRecebedor().Add();
    recebedor.setEntidade(1);
    recebedor.setOrgaoConcessor(5);
    auto concessor = lista.OrgaoConcessor().Add();
    concessor.setEntidade(1);
    concessor.setOrgaoRecebedor(6);
}

class Writer : public ::testing::Test {
protected:
    void SetUp() override {
        fill(doc.Create<TXMLMovimento_t>(kMovimento, QStringLiteral("AUDESP_CONTASCORRENTES_2014_A")));
    }
    // Latin-1 maps each byte to one character, so searching this text is the same as searching the
    // bytes.
    QString written(const QString& suffix) { return QString::fromLatin1(writer.documentBytes(doc, suffix)); }

    audesp::test::TempDir dir;
    // Declared before `writer`, which holds its address: members are built in this order and
    // destroyed in reverse.
    Recorder recent;
    CourtDocumentWriter writer{QStringLiteral("8.21.16.42"), &recent};
    TXMLDocument doc;
};

TEST_F(Writer, MatchesTheGoldenDocument) {
    const QString path = dir.file(QStringLiteral("toy.xml"));
    writer.SALVA_XML(doc, path, {});
    const QByteArray bytes = dir.read(QStringLiteral("toy.xml"));
    xml::test::expectGoldenFile(bytes, QStringLiteral("toy.xml"));

    // What the golden file must show, checked apart so a regenerated file cannot lose it.
    const QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    // Equal counts mean no line feed stands without its carriage return.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.endsWith("</DetalheMovimentoMensal>\r\n"));
    EXPECT_EQ(lines.at(0), QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    EXPECT_TRUE(hasMakerBanner(lines));
    EXPECT_EQ(lines.at(3).size(), 58);
    EXPECT_EQ(lines.at(5), QStringLiteral("<!--*      D.U.R.V.-GERADOR  XML VERSAO(8.21.16.42)    *-->"));
    const QString base = URI_BASE_AUDESP();
    // Index 0 is the declaration and 1 to 7 are the banner, so the root starts at 8. The one arg()
    // call fills all four `%1` marks.
    EXPECT_EQ(
        lines.at(8),
        QStringLiteral("<DetalheMovimentoMensal xmlns=\"%1dadoscontabeis\" xmlns:aux=\"%1auxiliar\" "
                       "xmlns:gen=\"%1generico\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xsi:schemaLocation=\"%1dadoscontabeis ../dadoscontabeis/"
                       "AUDESP_CONTASCORRENTES_2014_A.XSD\">")
            .arg(base));
    // An empty xmlns would mean that a child was created outside the root's default namespace.
    EXPECT_FALSE(bytes.contains("xmlns=\"\""));
    EXPECT_TRUE(bytes.contains("<Nome>RUA A,10</Nome>"));
    EXPECT_EQ(recent.files, QStringList{path});
}

TEST_F(Writer, PeriodSuffixRenamesExactlyTheMarkedElements) {
    // An empty or blank suffix changes nothing, `_13` renames the root alone, and `_14` renames
    // the root, the list and both groups.
    const struct {
        const char* suffix;
        const char* root;
        const char* lista;
        const char* recebedor;
        const char* concessor;
    } cases[] = {
        {"", "DetalheMovimentoMensal", "ContasCorrentes", "OrgaoRecebedor", "OrgaoConcessor"},
        {"   ", "DetalheMovimentoMensal", "ContasCorrentes", "OrgaoRecebedor", "OrgaoConcessor"},
        {"_13", "DetalheMovimentoMensal_13", "ContasCorrentes", "OrgaoRecebedor", "OrgaoConcessor"},
        {"_14", "DetalheMovimentoMensal_14", "ContasCorrentes_14", "OrgaoRecebedor_14", "OrgaoConcessor_14"},
    };
    // Taken before the loop, so a rename left behind in the tree by any case would show in the
    // last comparison.
    const QString plain = written({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        const QString text = written(QString::fromLatin1(c.suffix));
        for (const char* name : {c.root, c.lista, c.recebedor, c.concessor}) {
            // The opening tag is matched without its `>` because attributes may follow. That also
            // accepts a longer name, so the closing tag below pins the end of the name.
            EXPECT_TRUE(text.contains(QStringLiteral("<%1").arg(QLatin1String(name)))) << name;
            EXPECT_TRUE(text.contains(QStringLiteral("</%1>").arg(QLatin1String(name)))) << name;
        }
        // Children that merely share a group's name keep it; so does everything else.
        EXPECT_TRUE(text.contains(QLatin1String("<OrgaoConcessor>5</OrgaoConcessor>")));
        EXPECT_TRUE(text.contains(QLatin1String("<OrgaoRecebedor>6</OrgaoRecebedor>")));
        EXPECT_TRUE(text.contains(QLatin1String("<Descritor>")));
        EXPECT_TRUE(text.contains(QLatin1String("<gen:MesExercicio>3</gen:MesExercicio>")));
    }
    EXPECT_EQ(written({}), plain); // the tree keeps its own names
}

TEST_F(Writer, WritesTrueIsoLatin1WithReferencesForOtherCharacters) {
    auto item = TXMLMovimento_t(doc.rootElement()).Valores().Item(0);
    // ç and ã fit in one Latin-1 byte (E7, E3). The dash, the euro sign and the curly quotes lie
    // above U+00FF and need references; Windows-1252 would give them single bytes, which the
    // declared encoding doesn't allow.
    item.setNome(QStringLiteral("Ação – € “x”"));
    // Attribute values must follow the same rule as element text.
    item.Credor().CNPJ().setTipo(QStringLiteral("ç–"));
    const QByteArray bytes = writer.documentBytes(doc, {});
    EXPECT_TRUE(bytes.contains("<Nome>A\xe7\xe3o &#8211; &#8364; &#8220;x&#8221;</Nome>"))
        << bytes.constData();
    EXPECT_TRUE(bytes.contains("Tipo=\"\xe7&#8211;\"")) << bytes.constData();
}

TEST_F(Writer, FailedWriteLeavesNoFileAndNoRecord) {
    // The parent folder is never created, so the file can't be opened there.
    const QString missing = dir.file(QStringLiteral("missing/toy.xml"));
    EXPECT_THROW(writer.SALVA_XML(doc, missing, {}), DocumentWriteError);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(recent.files.isEmpty());
}

TEST_F(Writer, InterruptedWriteKeepsTheOldFile) {
    TXMLDocument big;
    // The Nome elements alone take 21 bytes each, about 42,000 for 2000 items, well past the
    // 16,384-byte limit set below.
    fill(big.Create<TXMLMovimento_t>(kMovimento, QStringLiteral("X")), 2000);
    const QByteArray old = "<?xml version=\"1.0\"?>\r\n<Old/>\r\n";
    dir.write(QStringLiteral("toy.xml"), old);

    // The file-size limit makes the writing fail part way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process. Ignored, it lets the write return an error that the
    // writer can turn into an exception.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Just the soft limit is lowered; an unprivileged process couldn't raise the hard one again.
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // Stays empty if nothing is thrown, so the comparison below fails in that case too.
    QString reason;
    try {
        writer.SALVA_XML(big, dir.file(QStringLiteral("toy.xml")), {});
    } catch (const DocumentWriteError& e) {
        reason = e.reason();
    }
    // The limit covers the whole process, so it is lifted before anything else is checked, and
    // before the signal gets its old handler back.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The cause is the system's, in the program's language.
    EXPECT_EQ(reason, QStringLiteral("Arquivo muito grande"));

    EXPECT_EQ(dir.read(QStringLiteral("toy.xml")), old);
    // A partial file left under another name would appear in this listing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("toy.xml")});
    EXPECT_TRUE(recent.files.isEmpty());
}

TEST_F(Writer, WritingAgainReplacesTheFile) {
    const QString path = dir.file(QStringLiteral("toy.xml"));
    // The first save leaves `_13` in the root's name, which makes any remains of it visible after
    // the second.
    writer.SALVA_XML(doc, path, QStringLiteral("_13"));
    writer.SALVA_XML(doc, path, {});
    EXPECT_FALSE(dir.read(QStringLiteral("toy.xml")).contains("_13"));
    // Saving to the same path twice is reported twice.
    EXPECT_EQ(recent.files, (QStringList{path, path}));
}

TEST_F(Writer, AReplacedFileKeepsItsPermissions) {
    const QString path = dir.file(QStringLiteral("toy.xml"));
    dir.write(QStringLiteral("toy.xml"), "old");
    // Set explicitly, since the mode of a newly created file depends on the umask.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
    writer.SALVA_XML(doc, path, {});
    struct stat written {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &written), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(written.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("toy.xml")});
}

// The header of a file already in the output folder is read without expanding anything the file
// names.
TEST(DocumentHeader, EntityOfAFileOnDiskReadSafely) {
    audesp::test::TempDir dir;
    const QByteArray gen = "xmlns:gen=\"http://www.tce.sp.gov.br/audesp/xml/generico\"";
    // No value means that no entity was found: the header isn't the root's first child, has no
    // Entidade, or the content isn't XML. An Entidade whose reference stays unexpanded gives an
    // empty string instead, and ` 6 ` comes back trimmed as `6`.
    const struct {
        const char* name;
        QByteArray content;
        std::optional<QString> entidade;
    } cases[] = {
        {"written by the program",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<!--x-->\r\n<Doc " + gen +
             "><Descritor><gen:AnoExercicio>2016</gen:AnoExercicio><gen:Entidade> 6 "
             "</gen:Entidade></Descritor><Item/></Doc>",
         QStringLiteral("6")},
        {"no header first",
         "<Doc " + gen + "><Item/><Descritor><gen:Entidade>6</gen:Entidade></Descritor></Doc>", std::nullopt},
        {"header without entity", "<Doc " + gen + "><Descritor/><Item/></Doc>", std::nullopt},
        {"not XML", "anterior", std::nullopt},
        {"an entity naming a local file",
         "<!DOCTYPE Doc [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><Doc " + gen +
             "><Descritor><gen:Entidade>&e;</gen:Entidade></Descritor></Doc>",
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(QStringLiteral("doc.xml"), c.content);
        EXPECT_EQ(descritorEntidade(dir.file(QStringLiteral("doc.xml"))), c.entidade);
    }
    // A file that doesn't exist gives the same answer as one without a header.
    EXPECT_EQ(descritorEntidade(dir.file(QStringLiteral("missing.xml"))), std::nullopt);
}

TEST(WriterBanner, BareRootGetsTheBannerAfterTheDeclaration) {
    TXMLDocument doc;
    doc.Create<TXMLMovimento_t>(kMovimento, QStringLiteral("X"));
    // The root alone is saved as one line after the declaration: the banner goes between them.
    const QStringList lines =
        QString::fromLatin1(CourtDocumentWriter(QStringLiteral("1"), nullptr).documentBytes(doc, {}))
            .split(QStringLiteral("\r\n"));
    // One declaration, seven banner lines, the root, and the empty piece after the final line
    // break make 10. ASSERT stops the test before at(8) could run past a shorter list.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines.at(8).startsWith(QLatin1String("<DetalheMovimentoMensal ")));
    EXPECT_TRUE(lines.at(8).endsWith(QLatin1String("/>")));
}

} // namespace

namespace {

TEST(WriterBanner, MakerWordIsLookedForOnTheFourthLineOnly) {
    // With the declaration in front, the fourth line is index 3, the third line of the banner.
    const QStringList ours =
        QStringList{QStringLiteral("<?xml version=\"1.0\"?>")} + documentBanner(QStringLiteral("1"));
    EXPECT_TRUE(hasMakerBanner(ours));
    // Indexes 0 to 2 remain, so a list too short to have a fourth line must give false.
    EXPECT_FALSE(hasMakerBanner(ours.mid(0, 3)));
    // Here the comment sits at index 2, one line too early, and index 3 is the root.
    EXPECT_FALSE(hasMakerBanner(QStringList{QStringLiteral("<?xml version=\"1.0\"?>"), QString(),
                                            QStringLiteral("<!-- QUARVELO -->"), QStringLiteral("<Root/>")}));
}

} // namespace
