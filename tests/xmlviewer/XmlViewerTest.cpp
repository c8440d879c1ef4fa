#include "xmlviewer/ViewerFiles.h"
#include "xmlviewer/XmlIndex.h"
#include "xmlviewer/XmlTreeModel.h"

#include "core/data/ClientDataSet.h"
#include "core/data/RecentFiles.h"
#include "support/PrintQt.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <future>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::xmlviewer;

namespace {

std::unique_ptr<XmlIndex> opened(const QString& path) {
    WorkProgress progress;
    return XmlIndex::open(path, progress);
}

TEST(ViewerFiles, RecentListShowsTheSixNewestFilesThatStillExist) {
    test::TempDir dir;
    const QString list = dir.file(QStringLiteral("ARQAUDESPRECENTE.XML"));
    ClientDataSet cds;
    const QDateTime start(QDate(2014, 3, 1), QTime(8, 0));
    // Recorded out of order: the list is ordered by time, not by arrival.
    for (const int n : {3, 0, 7, 1, 6, 2, 5, 4}) {
        const QString file = dir.file(QStringLiteral("doc%1.xml").arg(n));
        dir.write(QStringLiteral("doc%1.xml").arg(n), "<a/>");
        recordRecentFile(cds, list, file, start.addSecs(60 * n));
    }
    QFile::remove(dir.file(QStringLiteral("doc6.xml")));
    QFile::remove(dir.file(QStringLiteral("doc2.xml")));
    QStringList expected;
    for (const int n : {7, 5, 4, 3, 1, 0})
        expected << dir.file(QStringLiteral("doc%1.xml").arg(n));
    EXPECT_EQ(recentFiles(cds, list), expected);

    // A missing or unreadable list offers nothing.
    EXPECT_TRUE(recentFiles(cds, dir.file(QStringLiteral("none.xml"))).isEmpty());
    dir.write(QStringLiteral("broken.xml"), "not a list");
    EXPECT_TRUE(recentFiles(cds, dir.file(QStringLiteral("broken.xml"))).isEmpty());
}

TEST(ViewerFiles, LoadMessages) {
    test::TempDir dir;
    dir.write(QStringLiteral("a.xml"), "<a/>");
    const struct {
        QString name;
        std::optional<QString> refusal;
    } cases[] = {
        {QString(), QStringLiteral("Especifique o arquivo a ser aberto!")},
        {QStringLiteral("  "), QStringLiteral("Especifique o arquivo a ser aberto!")},
        {dir.file(QStringLiteral("b.xml")),
         QStringLiteral("O Arquivo \"%1\" não existe ou não foi encontrado no "
                        "caminho especificado!")
             .arg(dir.file(QStringLiteral("b.xml")))},
        {dir.path(),
         QStringLiteral("O Arquivo \"%1\" não é um arquivo comum (é uma pasta, um pipe ou um dispositivo)!")
             .arg(dir.path())},
        {dir.file(QStringLiteral("a.xml")), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loadRefusal(c.name), c.refusal) << c.name.toStdString();
}

TEST(XmlIndex, StatusOfAFileBrokenOnLine12) {
    test::TempDir dir;
    QByteArray text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<raiz>\r\n";
    for (int line = 3; line <= 11; ++line)
        text += "  <item>valor " + QByteArray::number(line) + "</item>\r\n";
    text += "  <item>descri\xe7\xe3o</itm>\r\n</raiz>\r\n";
    dir.write(QStringLiteral("broken.xml"), text);
    const auto index = opened(dir.file(QStringLiteral("broken.xml")));
    ASSERT_TRUE(index);
    ASSERT_TRUE(index->problem());
    EXPECT_EQ(index->problem()->line, 12);
    EXPECT_GT(index->problem()->column, 1);
    EXPECT_EQ(index->problem()->lineText, QStringLiteral("<item>descrição</itm>"));
    EXPECT_EQ(index->line(11), QStringLiteral("  <item>descrição</itm>"));
    EXPECT_EQ(index->lineCount(), 14); // the last line break opens an empty line

    dir.write(QStringLiteral("good.xml"), text.replace("</itm>", "</item>"));
    const auto good = opened(dir.file(QStringLiteral("good.xml")));
    ASSERT_TRUE(good);
    EXPECT_FALSE(good->problem());
    EXPECT_EQ(good->elements().size(), 11u);
}

// The viewer reads a file as the loader does: the same causes in Portuguese, the byte-order mark
// deciding the encoding, lines past what libxml2's nodes hold.
TEST(XmlIndex, StatusTellsTheCauseAsTheLoaderDoes) {
    test::TempDir dir;
    const QByteArray bom = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        QByteArray text;
        QString reason; // empty: well formed
        int line;       // where the problem is, or the line (from 1) whose text is `shown`
        QString shown = {};
    } cases[] = {
        {"an empty file", "", QStringLiteral("arquivo vazio"), 1},
        {"UTF-8 with its mark, declared ISO-8859-1",
         bom + "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a>S\xC3\xA3o</a>\r\n",
         {},
         2,
         QStringLiteral("<a>São</a>")},
        {"declared UTF-8, written in Windows-1252",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>S\xE3o</a>\r\n",
         QStringLiteral("texto que não está em UTF-8"), 2},
        {"a problem past line 65,535", "<a>\n" + QByteArray(70000, '\n') + "<b></c>\n</a>\n",
         QStringLiteral("o elemento b, aberto na linha 70002, não foi fechado"), 70002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(QStringLiteral("a.xml"), c.text);
        const auto index = opened(dir.file(QStringLiteral("a.xml")));
        ASSERT_TRUE(index);
        if (c.reason.isEmpty()) {
            EXPECT_FALSE(index->problem()) << index->problem()->reason.toStdString();
            EXPECT_EQ(index->line(c.line - 1), c.shown);
        } else {
            ASSERT_TRUE(index->problem());
            EXPECT_EQ(index->problem()->reason, c.reason);
            EXPECT_EQ(index->problem()->line, c.line);
        }
    }
}

// What the loader of other entities' documents makes of a file: the first problem it refuses the
// file for, reading the text or parsing it; none when it takes it.
std::optional<xml::XmlProblem> loaderProblem(const QString& path) {
    try {
        return xml::readXmlStream(xml::readXmlFile(path, qint64(1) << 30)).problem;
    } catch (const xml::XmlRefused& refused) {
        return refused.problem();
    }
}

QByteArray twentyLines(const QByteArray& declaration, const QByteArray& lineBreak) {
    QByteArray text = declaration + lineBreak + "<raiz>" + lineBreak;
    for (int line = 3; line <= 20; ++line)
        text += "  <item>" + QByteArray::number(line) + "</item>" + lineBreak;
    return text;
}

// The viewer reads every file by the loader's route, the byte-order mark against the declaration
// and every character set the loader reads: what the loader takes reads exactly, what it refuses is
// the file's problem at the loader's line and column, never a text quietly shown with marks for
// what it could not read.
TEST(XmlIndex, ReadsEveryFileAsTheLoaderDoes) {
    test::TempDir dir;
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray end = "</raiz>\n";
    const struct {
        const char* name;
        QByteArray text;
        QString reason; // empty: taken
        int line;       // where the problem is, or the line (from 1) whose text is `shown`
        int column;
        QString shown; // that line's text as shown; null: not looked at
    } cases[] = {
        {"UTF-8 mark, declared ISO-8859-1, written in Latin-1",
         twentyLines(bom + "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "\r\n") + QByteArray(24, ' ') +
             "<b>S\xE3o \xE7\xE9</b>\r\n" + end,
         QStringLiteral("texto que não está em UTF-8"),
         21,
         29,
         {}},
        {"ISO-8859-15",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<a>S\xE3o \xA4 \xA6\xBC\xBE</a>\n",
         {},
         2,
         0,
         QStringLiteral("<a>São € ŠŒŸ</a>")},
        {"ISO-8859-2 within Windows-1252",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<a>\xA9\xEDp \xBE</a>\n",
         {},
         2,
         0,
         QStringLiteral("<a>Šíp ž</a>")},
        {"ISO-8859-2 beyond Windows-1252",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<a>\n<b>\xA9"
         "a\xB3"
         "a</b>\n</a>\n",
         QStringLiteral("caractere fora do conjunto Windows-1252"), 3, 6, QStringLiteral("<b>Šała</b>")},
        {"carriage returns alone", twentyLines("<?xml version=\"1.0\"?>", "\r") + "<b>1</c>\r" + end,
         QStringLiteral("o elemento b, aberto na linha 21, não foi fechado"), 21, 0,
         QStringLiteral("<b>1</c>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(QStringLiteral("a.xml"), c.text);
        const auto index = opened(dir.file(QStringLiteral("a.xml")));
        ASSERT_TRUE(index);
        const auto loader = loaderProblem(dir.file(QStringLiteral("a.xml")));
        if (c.reason.isEmpty()) {
            EXPECT_FALSE(index->problem()) << index->problem()->reason.toStdString();
            EXPECT_FALSE(loader);
        } else {
            ASSERT_TRUE(index->problem());
            EXPECT_EQ(index->problem()->reason, c.reason);
            EXPECT_EQ(index->problem()->line, c.line);
            if (c.column > 0) {
                EXPECT_EQ(index->problem()->column, c.column);
            }
            ASSERT_TRUE(loader);
            EXPECT_EQ(index->problem()->line, loader->line);
            EXPECT_EQ(index->problem()->column, loader->column);
            EXPECT_EQ(index->problem()->reason, loader->reason);
        }
        if (!c.shown.isNull()) {
            EXPECT_EQ(index->line(c.line - 1), c.shown);
        }
    }
}

TEST(XmlIndex, CancelledOpenGivesNothing) {
    test::TempDir dir;
    dir.write(QStringLiteral("a.xml"), "<a><b/></a>");
    WorkProgress progress;
    progress.cancelRequested = true;
    EXPECT_FALSE(XmlIndex::open(dir.file(QStringLiteral("a.xml")), progress));
}

// A file another program shortens after it was opened: the index keeps what it read and every read
// of it survives; the file on disk is read again and compared, whatever its size and time say.
TEST(XmlIndex, FileChangedAfterTheOpenIsSeenAndNeverPulledAway) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("a.xml"));
    QByteArray text = "<raiz>\n";
    while (text.size() < (3 << 20))
        text += "  <item><conta>111110100</conta></item>\n";
    text += "</raiz>\n";
    dir.write(QStringLiteral("a.xml"), text);
    const auto index = opened(path);
    ASSERT_TRUE(index);
    WorkProgress progress;
    EXPECT_EQ(index->matchesDisk(progress), true);
    QFile::resize(path, 100);
    EXPECT_EQ(index->matchesDisk(progress), false);
    EXPECT_EQ(findWord(*index, QStringLiteral("ausente"), 0), std::nullopt);
    EXPECT_EQ(index->line(index->lineCount() - 2), QStringLiteral("</raiz>"));

    // One character changed, size and time kept; in a text of Windows-1252 that does not say so,
    // and in one whose lines end in carriage returns alone (read with line feeds) too.
    QByteArray undeclared = text;
    undeclared.replace("<raiz>", "<ra\xEDz>").replace("</raiz>", "</ra\xEDz>");
    QByteArray carriageReturns = text;
    carriageReturns.replace('\n', '\r');
    for (const QByteArray& written : {text, undeclared, carriageReturns}) {
        SCOPED_TRACE(written.left(8).toStdString());
        dir.write(QStringLiteral("a.xml"), written);
        const auto again = opened(path);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->matchesDisk(progress), true);
        const QDateTime time = QFileInfo(path).lastModified();
        QByteArray changed = written;
        changed[changed.size() / 2] = changed[changed.size() / 2] == '1' ? '2' : '1';
        dir.write(QStringLiteral("a.xml"), changed);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
        file.close();
        EXPECT_EQ(again->matchesDisk(progress), false);
        QFile::remove(path);
        EXPECT_EQ(again->matchesDisk(progress), false);
    }
    dir.write(QStringLiteral("a.xml"), text);
    const auto last = opened(path);
    ASSERT_TRUE(last);
    progress.cancelRequested = true;
    EXPECT_EQ(last->matchesDisk(progress), std::nullopt);
}

// A pipe put where the file was is refused at once: opening it to read would wait for a writer.
TEST(XmlIndex, APipeOrAFolderIsRefusedUnread) {
    test::TempDir dir;
    const QString pipe = dir.file(QStringLiteral("pipe.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : {pipe, dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        auto open = std::async(std::launch::async, [&path] {
            try {
                opened(path);
            } catch (const xml::XmlReadError& e) {
                return QString::fromUtf8(e.what());
            }
            return QString();
        });
        // A refusal takes microseconds; the minute only tells an open that waits for a writer from a
        // busy machine's delay.
        if (open.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
            // Lets the waiting open go on, to fail the test rather than hang it.
            const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            ::close(writer);
            ADD_FAILURE() << "the open waited";
        }
        EXPECT_TRUE(open.get().contains(QStringLiteral("não é um arquivo comum")));
    }
}

// UTF-16, with its mark or without, is read as the loader reads it: in Windows-1252, declared so.
TEST(XmlIndex, Utf16FileIsReadAsTheLoaderReadsIt) {
    test::TempDir dir;
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>Descrição</a>");
    const QByteArray le =
        QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray noMark = le.mid(2);
    for (const auto& [name, bytes] : {std::pair{"bom.xml", le}, std::pair{"sem-bom.xml", noMark}}) {
        SCOPED_TRACE(name);
        dir.write(QString::fromLatin1(name), bytes);
        const auto index = opened(dir.file(QString::fromLatin1(name)));
        ASSERT_TRUE(index);
        EXPECT_FALSE(index->problem()) << index->problem()->reason.toStdString();
        EXPECT_EQ(index->line(0),
                  QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>Descrição</a>"));
        ASSERT_EQ(index->elements().size(), 1u);
        EXPECT_EQ(index->value(0), QStringLiteral("Descrição"));
        WorkProgress progress;
        EXPECT_EQ(index->matchesDisk(progress), true);
    }
}

// The text of the first element `name` of a file as the loader reads it and stores it: its text
// read by the loader's route, parsed, the element's character data and CDATA sections together.
QString loaderText(const QString& path, const char* name) {
    const xml::XmlDocPtr doc = xml::parseXmlTree(xml::readXmlFile(path, qint64(1) << 30));
    const std::function<const xmlNode*(const xmlNode*)> find = [&](const xmlNode* node) -> const xmlNode* {
        for (; node; node = node->next) {
            if (node->type == XML_ELEMENT_NODE &&
                qstrcmp(reinterpret_cast<const char*>(node->name), name) == 0)
                return node;
            if (const xmlNode* inner = find(node->children))
                return inner;
        }
        return nullptr;
    };
    const xmlNode* element = find(xmlDocGetRootElement(doc.get()));
    QString text;
    for (const xmlNode* child = element ? element->children : nullptr; child; child = child->next)
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            text += QString::fromUtf8(reinterpret_cast<const char*>(child->content));
    return text;
}

// The tree shows each value as the loader stores it: bytes a file declared ISO-8859-1 holds from
// 0x80 to 0x9F as the Windows-1252 characters the databases keep, however the character set is
// named and however long the declaration; references resolved, CDATA sections' text, the text on
// both sides of a comment or a processing instruction.
TEST(XmlIndex, ShowsEveryValueAsTheLoaderStoresIt) {
    test::TempDir dir;
    const QByteArray controls = "S\xE3o \x80 \x93q\x94 \x8A\x8C";
    const QString stored = QStringLiteral("São € “q” ŠŒ");
    const auto declared = [](const QByteArray& encoding, const QByteArray& b, int blanks = 1) {
        return "<?xml version=\"1.0\"" + QByteArray(blanks, ' ') + "encoding=\"" + encoding +
               "\"?>\n<a>\n<b>" + b + "</b>\n</a>\n";
    };
    const struct {
        const char* name;
        QByteArray text;
        QString value;
        QString line = {}; // the element's line as shown; null: not looked at
    } cases[] = {
        {"ISO-8859-1", declared("ISO-8859-1", controls), stored, QStringLiteral("<b>São € “q” ŠŒ</b>")},
        {"iso-8859-1", declared("iso-8859-1", controls), stored},
        {"latin1", declared("latin1", controls), stored},
        {"a 300-byte declaration", declared("ISO-8859-1", controls, 260), stored},
        {"references", declared("UTF-8", "&#233;&#x20AC; &amp; &lt;x&gt; &quot;"),
         QStringLiteral("é€ & <x> \"")},
        {"a CDATA section", declared("UTF-8", "<![CDATA[1 < 2 & 3]]>"), QStringLiteral("1 < 2 & 3")},
        {"text after a comment", declared("UTF-8", "antes<!-- <nota/> -->depois"),
         QStringLiteral("antesdepois")},
        {"text after a processing instruction", declared("ISO-8859-1", "a\xE7<?pi x?>\xE3o"),
         QStringLiteral("ação")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(QStringLiteral("a.xml"), c.text);
        const auto index = opened(dir.file(QStringLiteral("a.xml")));
        ASSERT_TRUE(index);
        EXPECT_FALSE(index->problem()) << index->problem()->reason.toStdString();
        ASSERT_EQ(index->elements().size(), 2u);
        EXPECT_EQ(index->value(1), c.value);
        EXPECT_EQ(loaderText(dir.file(QStringLiteral("a.xml")), "b"), c.value);
        if (!c.line.isNull()) {
            EXPECT_EQ(index->line(2), c.line);
        }
    }
}

// A UTF-16 file with one lone surrogate: the viewer places the loader's refusal where the loader
// does, and shows the rest of the file line by line as it reads.
TEST(XmlIndex, Utf16FileWithALoneSurrogateIsRefusedWhereTheLoaderRefusesIt) {
    test::TempDir dir;
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a>\n<b>x") +
                         QChar(0xD800) + QStringLiteral("y</b>\n<c>depois</c>\n</a>\n");
    const QByteArray le =
        QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    dir.write(QStringLiteral("a.xml"), le);
    const auto index = opened(dir.file(QStringLiteral("a.xml")));
    ASSERT_TRUE(index);
    ASSERT_TRUE(index->problem());
    const auto loader = loaderProblem(dir.file(QStringLiteral("a.xml")));
    ASSERT_TRUE(loader);
    EXPECT_EQ(index->problem()->line, 3);
    EXPECT_EQ(index->problem()->line, loader->line);
    EXPECT_EQ(index->problem()->column, loader->column);
    EXPECT_EQ(index->problem()->reason, loader->reason);
    ASSERT_EQ(index->lineCount(), 6);
    EXPECT_EQ(index->line(2), QStringLiteral("<b>x\uFFFDy</b>"));
    EXPECT_EQ(index->line(3), QStringLiteral("<c>depois</c>"));
}

TEST(XmlIndex, WordSearch) {
    test::TempDir dir;
    const QByteArray lines[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<doc>",        "  <a>Conta</a><b>conta</b>",
        "  <c>Descri\xc3\xa7\xc3\xa3o</c>",           "  <d>fim</d>", "</doc>",
    };
    dir.write(QStringLiteral("lf.xml"), QByteArrayList(std::begin(lines), std::end(lines)).join("\n"));
    dir.write(QStringLiteral("crlf.xml"), QByteArrayList(std::begin(lines), std::end(lines)).join("\r\n"));
    const struct {
        const char* word;
        int from;
        std::optional<WordHit> hit;
    } cases[] = {
        {"CONTA", 0, WordHit{2, 6}},     // the first of two hits on a line
        {"conta", 3, std::nullopt},      // a hit above the caret only
        {"DESCRIÇÃO", 0, WordHit{3, 6}}, // accented, in the other case
        {"<doc>", 1, WordHit{1, 1}},     // from the line given
        {"inexistente", 0, std::nullopt},
    };
    for (const QString& name : {QStringLiteral("lf.xml"), QStringLiteral("crlf.xml")}) {
        const auto index = opened(dir.file(name));
        ASSERT_TRUE(index);
        EXPECT_FALSE(index->problem());
        for (const auto& c : cases)
            EXPECT_EQ(findWord(*index, QString::fromUtf8(c.word), c.from), c.hit)
                << name.toStdString() << " " << c.word;
        EXPECT_EQ(index->line(3), QStringLiteral("  <c>Descrição</c>"));
    }
}

// A text written on one line of 2.5 MiB (its markup cut anywhere: only the rows matter here): shown
// over several rows whose text is the whole line, searched to its end, also across a cut.
TEST(XmlIndex, LineLongerThanAMebibyteIsShownAndSearchedWhole) {
    test::TempDir dir;
    QByteArray line = "<raiz>";
    while (line.size() < (1 << 20) - 2)
        line += "<a>x</a>";
    // A two-byte character across the first MiB: it stays whole in one row.
    line.truncate((1 << 20) - 1);
    line += "\xc3\xa7";
    while (line.size() < (2 << 20) - 3)
        line += "<b>y</b>";
    line.truncate((2 << 20) - 3);
    line += "MEIOPALAVRA"; // across the second cut
    while (line.size() < (5 << 19))
        line += "<c>z</c>";
    line += "<fim>palavra-final</fim></raiz>";
    const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + line + "\r\n";
    dir.write(QStringLiteral("longa.xml"), text);
    const auto index = opened(dir.file(QStringLiteral("longa.xml")));
    ASSERT_TRUE(index);
    ASSERT_EQ(index->lineCount(), 5); // the declaration, three rows of the long line, the empty last
    QString shown;
    for (int row = 1; row <= 3; ++row) {
        EXPECT_TRUE(index->continuesOnNextRow(row) == (row < 3)) << row;
        EXPECT_LE(index->line(row).toUtf8().size(), 1 << 20);
        shown += index->line(row);
    }
    EXPECT_EQ(shown, QString::fromUtf8(line));
    EXPECT_FALSE(index->continuesOnNextRow(0));

    const auto last = findWord(*index, QStringLiteral("PALAVRA-FINAL"), 0);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->line, 3);
    EXPECT_EQ(index->line(3).mid(last->column - 1, 13), QStringLiteral("palavra-final"));
    const auto across = findWord(*index, QStringLiteral("meiopalavra"), 0);
    ASSERT_TRUE(across);
    EXPECT_EQ(across->line, 2);
    EXPECT_EQ((index->line(2) + index->line(3)).mid(across->column - 1, 11), QStringLiteral("MEIOPALAVRA"));
    EXPECT_EQ(findWord(*index, QStringLiteral("ç"), 0), (WordHit{1, int(index->line(1).size())}));

    // A place given by the file's line and column (a parser's) is found among the rows.
    const int into = int(index->line(1).size() + index->line(2).size()) + 5;
    const auto place = index->rowOf(1, into);
    EXPECT_EQ(place.row, 3);
    EXPECT_EQ(place.column, 5);
    EXPECT_EQ(index->rowOf(2, 0).row, 4);
}

TEST(XmlTreeModel, RowsAreMadeOnlyForExpandedNodes) {
    test::TempDir dir;
    QByteArray text = "<?xml version=\"1.0\"?>\n<!-- <nao/> -->\n<raiz xmlns=\"urn:x\">\n";
    const int items = 120000;
    text.reserve(items * 60);
    for (int i = 0; i < items; ++i)
        text += "  <item n=\"" + QByteArray::number(i) + "\"><![CDATA[<x>]]><valor>" + QByteArray::number(i) +
                "</valor><vazio/></item>\n";
    text += "</raiz>\n";
    ASSERT_GT(text.size(), 5 << 20);
    dir.write(QStringLiteral("big.xml"), text);
    const auto index = opened(dir.file(QStringLiteral("big.xml")));
    ASSERT_TRUE(index);
    EXPECT_FALSE(index->problem());
    EXPECT_EQ(index->rootNamespace(), QStringLiteral("urn:x"));

    XmlTreeModel model;
    model.setIndex(index.get());
    EXPECT_EQ(model.rowsMade(), 0);
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex root = model.index(0, 0);
    EXPECT_EQ(model.data(root, Qt::DisplayRole), QStringLiteral("raiz"));
    EXPECT_TRUE(model.hasChildren(root));
    EXPECT_EQ(model.rowCount(root), 0);

    model.fetchMore(root);
    EXPECT_EQ(model.rowCount(root), XmlTreeModel::kBatch);
    EXPECT_EQ(model.rowsMade(), 1 + XmlTreeModel::kBatch);
    const QModelIndex item = model.index(XmlTreeModel::kBatch - 1, 0, root);
    EXPECT_EQ(model.parent(item), root);
    model.fetchMore(item);
    ASSERT_EQ(model.rowCount(item), 2);
    EXPECT_EQ(model.data(model.index(0, 0, item), Qt::DisplayRole), QStringLiteral("valor"));
    EXPECT_EQ(model.data(model.index(0, 1, item), Qt::DisplayRole),
              QString::number(XmlTreeModel::kBatch - 1));
    EXPECT_EQ(model.data(model.index(1, 1, item), Qt::DisplayRole), QString());
    EXPECT_FALSE(model.hasChildren(model.index(1, 0, item)));
    EXPECT_EQ(model.parent(model.index(1, 0, item)), item);
    EXPECT_EQ(model.rowsMade(), 1 + XmlTreeModel::kBatch + 2);

    while (model.canFetchMore(root))
        model.fetchMore(root);
    EXPECT_EQ(model.rowCount(root), items);
}

} // namespace
