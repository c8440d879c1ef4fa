/*
 * Holds the XML readers to one contract: the same bytes must give the same text, or be refused for
 * the same reason, whether they are read as a tree or as a stream. Text goes through intakeText
 * first or straight to the readers. The tree parser refuses by throwing XmlRefused and the
 * streaming reader by filling `problem` in its result, so treeRefusal turns the throw into a value
 * that can be set beside the other. The remaining tests cover entity loading, the callbacks that
 * end a stream early and the size cap on files.
 */
#include "core/xml/SafeXml.h"

#include "support/CountingEntityLoader.h"
#include "support/PrintQt.h"
#include "support/TempDir.h"

#include <QStringEncoder>
#include <QUrl>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::xml;

namespace {

// libxml2 keeps a tree's text in UTF-8 whatever the input's encoding was, hence fromUtf8 for every
// case. A refused text throws out of parseXmlTree and fails the calling test.
QString rootText(const QByteArray& text) {
    const XmlDocPtr doc = parseXmlTree(text);
    // xmlNodeGetContent hands over a new buffer that the caller owns; it is not part of the
    // document, so freeing `doc` would not release it and xmlFree below has to.
    xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(doc.get()));
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return value;
}

// What the tree parser refuses `text` for; a failure when it takes it.
XmlProblem treeRefusal(const QByteArray& text) {
    try {
        // The tree itself is not wanted, only the throw. An exception of another type is not
        // caught here and fails the test that called.
        parseXmlTree(text);
    } catch (const XmlRefused& refused) {
        return refused.problem();
    }
    // ADD_FAILURE does not end the function, so the empty problem returned next lets the caller go
    // on to its remaining cases.
    ADD_FAILURE() << "the tree parser took it";
    return {};
}

// Each input is read twice, once through intakeText and once as written, and both ways must end in
// the same content. The intake's own bytes are compared too, since it drops a byte order mark and
// may rewrite the declaration.
TEST(SafeXml, TextWithoutDeclarationThatIsNotUtf8IsReadAsWindows1252) {
    struct Case {
        const char* what;
        QByteArray input;
        QByteArray intakeBytes; // what the intake keeps
        QString content;
    };
    // In the second case 0xE7 would open a three-byte UTF-8 sequence, but after 0x80 comes "<",
    // which cannot continue it. The text is therefore not UTF-8 and is read as Windows-1252, where
    // 0xE7 is "ç" and 0x80 is "€". In the first, 0xC3 0xA7 is a whole sequence for "ç" and stays
    // UTF-8.
    const Case cases[] = {
        {"UTF-8 without declaration", "<a>\xC3\xA7</a>", "<a>\xC3\xA7</a>", QStringLiteral("ç")},
        {"Windows-1252 without declaration", "<a>\xE7\x80</a>", "<a>\xE7\x80</a>", QStringLiteral("ç€")},
        {"declared ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE7</a>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE7</a>", QStringLiteral("ç")},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF<a>\xC3\xA7</a>", "<a>\xC3\xA7</a>", QStringLiteral("ç")},
        // The mark says UTF-8 whatever an editor left in the declaration.
        {"UTF-8 byte order mark, declared ISO-8859-1",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA7</a>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA7</a>", QStringLiteral("ç")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = intakeText(c.input);
        EXPECT_EQ(bytes, c.intakeBytes);
        EXPECT_EQ(rootText(bytes), c.content);
        EXPECT_FALSE(readXmlStream(bytes).problem);
        // Left as written, the text reads the same: the readers decode it as they go.
        EXPECT_EQ(rootText(c.input), c.content);
        QString streamed;
        StreamOptions options;
        // The handler may get an element's text in several pieces, so they are appended; keeping
        // the last one alone could lose the start.
        options.onText = [&streamed](QStringView piece) { streamed += piece; };
        EXPECT_FALSE(readXmlStream(c.input, options).problem);
        EXPECT_EQ(streamed, c.content);
        // A substring is looked for because the decoded text still holds whatever comes before the
        // root, such as a declaration.
        EXPECT_TRUE(decodeXmlText(bytes).contains(QStringLiteral("<a>") + c.content));
        EXPECT_TRUE(decodeXmlText(c.input).contains(QStringLiteral("<a>") + c.content));
    }
}

// A character set reads one way whatever name the declaration gives it: ISO-8859-1's names read the
// bytes 0x80 to 0x9F as Windows-1252 does ("€"), ASCII's refuse a byte past ASCII.
TEST(SafeXml, EveryNameOfACharsetReadsTheSame) {
    // The byte 0x80 tells the two readings apart: strict ISO-8859-1 makes it a control character,
    // Windows-1252 makes it "€". The byte 0xE9 is "é" in both.
    for (const char* name :
         {"ISO-8859-1", "ISO8859-1", "ISO88591", "iso_8859-1", "latin1", "l1", "CP819", "IBM819"}) {
        SCOPED_TRACE(name);
        const QByteArray text =
            QByteArray("<?xml version=\"1.0\" encoding=\"") + name + "\"?><a>\xE9\x80</a>";
        // Declared outside the assertion because ASSERT_NO_THROW runs its statement in a block of
        // its own, and the lines after it need the bytes.
        QByteArray bytes;
        ASSERT_NO_THROW(bytes = intakeText(text));
        EXPECT_EQ(rootText(bytes), QStringLiteral("é€"));
        EXPECT_FALSE(readXmlStream(bytes).problem);
        EXPECT_TRUE(decodeXmlText(text).contains(QStringLiteral("<a>é€")));
    }
    for (const char* name : {"ASCII", "US-ASCII", "us-ascii", "ANSI_X3.4-1968"}) {
        SCOPED_TRACE(name);
        const QByteArray text = QByteArray("<?xml version=\"1.0\" encoding=\"") + name + "\"?><a>\xE9</a>";
        // The refusal may come from either step: intakeText throws XmlRefused, or the stream
        // reports a problem. Both count, so the test does not fix which of them notices the byte
        // first.
        bool refused = false;
        try {
            refused = readXmlStream(intakeText(text)).problem.has_value();
        } catch (const XmlRefused&) {
            refused = true;
        }
        EXPECT_TRUE(refused);
    }
}

// Two things are checked for each document type: both readers refuse it with the same reason, and
// no entity is requested along the way, even where the entity names a local file that exists.
TEST(SafeXml, DocumentTypeIsRefusedAndNothingIsLoaded) {
    const audesp::test::TempDir dir;
    dir.write(QStringLiteral("secret.txt"), "secret");
    // Encoded as a URL because a system identifier is a URI; the file is really there, so a parser
    // that followed it would have something to load.
    const QByteArray secretUrl = QUrl::fromLocalFile(dir.file(QStringLiteral("secret.txt"))).toEncoded();
    const QByteArray external =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e SYSTEM \"" + secretUrl + "\">]>\n<a>&e;</a>";
    // Outside ASCII the bytes hide the declaration from a text search; the parser still stops.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray utf16External =
        utf16.encode(QString::fromUtf8(external).remove(QStringLiteral("<?xml version=\"1.0\"?>\n")));
    struct Case {
        const char* what;
        QByteArray text;
        int line;
    };
    const Case cases[] = {
        {"internal entity", "<?xml version=\"1.0\"?>\n<!-- x -->\n<!DOCTYPE a [<!ENTITY e \"e\">]><a>&e;</a>",
         3},
        {"external entity", external, 2},
        {"external entity in UTF-16", utf16External, 1},
        {"external subset", "<!DOCTYPE a SYSTEM \"" + secretUrl + "\"><a/>", 1},
    };
    // Must exist before the first read, so that the requests of all the cases are counted
    // together.
    audesp::test::CountingEntityLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StreamResult read = readXmlStream(c.text);
        // An assertion rather than an expectation, as the lines below dereference the optional.
        ASSERT_TRUE(read.problem);
        EXPECT_EQ(read.problem->reason, QString::fromUtf8(kDoctypeRefused));
        EXPECT_EQ(read.problem->line, c.line);
        EXPECT_EQ(treeRefusal(c.text).reason, QString::fromUtf8(kDoctypeRefused));
    }
    EXPECT_EQ(loader.requests(), 0);

    // The loader does see what a parser with entity loading on would fetch.
    xmlFreeDoc(xmlReadMemory(external.constData(), int(external.size()), nullptr, nullptr,
                             XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // Without this the zero above would prove little: a counter that was never called would give
    // it too.
    EXPECT_GT(loader.requests(), 0);
}

// The problem's position must lead a user to the right place, so line, column and an excerpt of
// the line are checked, and the tree parser must name the same line.
TEST(SafeXml, FirstProblemComesWithItsLineAndText) {
    // A single line of 10,014 bytes with the mismatched tags in the middle, which forces the
    // excerpt to be cut on both sides.
    QByteArray longLine = "<a>" + QByteArray(5000, 'x') + "<b></c>" + QByteArray(5000, 'y') + "</a>";
    struct Case {
        const char* what;
        QByteArray text;
        int line;
        QString lineText;
    };
    // The first case also shows what the excerpt leaves out: the line is indented by two spaces
    // and ends in "\r\n", yet "<c>2</b>" comes back without either.
    const Case cases[] = {
        {"end tag of another element", "<a>\r\n  <b>1</b>\r\n  <c>2</b>\r\n</a>", 3,
         QStringLiteral("<c>2</b>")},
        {"undeclared prefix", "<a>\n<q:b/>\n</a>", 2, QStringLiteral("<q:b/>")},
        {"second root", "<a/>\n<b/>", 2, QStringLiteral("<b/>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StreamResult read = readXmlStream(c.text);
        ASSERT_TRUE(read.problem);
        EXPECT_EQ(read.problem->line, c.line);
        EXPECT_GT(read.problem->column, 0);
        EXPECT_EQ(read.problem->lineText, c.lineText);
        EXPECT_EQ(treeRefusal(c.text).line, c.line);
    }
    const StreamResult read = readXmlStream(longLine);
    ASSERT_TRUE(read.problem);
    // The excerpt is bounded at 250 characters, opens with "..." where its start was cut, and
    // still has to contain the faulty tags.
    EXPECT_LE(read.problem->lineText.size(), 250);
    EXPECT_TRUE(read.problem->lineText.startsWith(QLatin1String("...")));
    EXPECT_TRUE(read.problem->lineText.contains(QLatin1String("<b></c>")));
}

// The causes a user meets most are told in Portuguese, by what the text is; libxml2's own words
// stay only as a detail, and not where they say something else (an empty file is no "extra
// content", a text file no "empty document").
TEST(SafeXml, CommonCausesAreToldInPortuguese) {
    const QString vazio = QStringLiteral("arquivo vazio");
    const QString naoXml = QStringLiteral("o arquivo não é um documento XML");
    const QString fim = QStringLiteral("fim inesperado do arquivo");
    const QString foraDoLimite = QStringLiteral("o arquivo passa dos limites do leitor de XML");
    const QString naoAdmitido = QStringLiteral("caractere que o XML não admite");
    struct Case {
        const char* what;
        QByteArray text;
        QString reason;
        QString detail; // of the streaming read; null: any
        int line = 0;   // where the streaming read places it; 0: anywhere
        int column = 0;
    };
    const Case cases[] = {
        {"an empty file", "", vazio, QString("")},
        {"blanks only", "  \r\n\t\r\n", vazio, QString("")},
        {"a text file", "Relat\xC3\xB3rio de contas\r\nlinha 2\r\n", naoXml, QString("")},
        {"a declaration only", "<?xml version=\"1.0\"?>\r\n", naoXml, QString("")},
        {"the root left open", "<a>\n<b>1</b>\n",
         QStringLiteral("o elemento a, aberto na linha 1, não foi fechado"), QString("")},
        {"an inner element left open", "<a>\n<gen:b xmlns:gen=\"urn:g\">1\n",
         QStringLiteral("o elemento gen:b, aberto na linha 2, não foi fechado"), QString("")},
        {"an element left open past line 65,535", "<a>" + QByteArray(70000, '\n') + "<b>1\n",
         QStringLiteral("o elemento b, aberto na linha 70001, não foi fechado"), QString("")},
        {"an element closed by another's end tag", "<a>\n<b>1</c>\n</a>\n",
         QStringLiteral("o elemento b, aberto na linha 2, não foi fechado"),
         QStringLiteral("Opening and ending tag mismatch: b line 2 and c")},
        {"cut inside a tag", "<a>\n<b", fim, QStringLiteral("Couldn't find end of Start Tag b")},
        {"cut inside an attribute value", "<a>\n<b x=\"1", fim, {}},
        {"cut inside a comment", "<a>\n<!-- x", fim, QStringLiteral("Comment not terminated")},
        {"cut inside an end tag", "<a><b>1</b></a", fim, QStringLiteral("expected '>'")},
        {"text after the root", "<a/>\nx", QStringLiteral("há conteúdo depois do fim do documento"),
         QStringLiteral("Extra content at the end of the document")},
        {"declared UTF-8, written in Windows-1252",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n<b>S\xE3o</b>\n</a>\n",
         QStringLiteral("texto que não está em UTF-8"),
         QStringLiteral("Input is not proper UTF-8, indicate encoding !\nBytes: 0xE3 0x6F 0x3C 0x2F"), 3, 5},
        // The parser stops reading at the byte and blames whatever it finds open then.
        {"declared US-ASCII, a byte outside it",
         "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<a>\n<b>S\xE3o</b>\n</a>\n",
         QStringLiteral("texto que não está em US-ASCII"),
         {},
         3,
         5},
        {"a NUL byte", QByteArray("<a>\n<b>x\0y</b>\n</a>\n", 20), naoAdmitido,
         QStringLiteral("Char 0x0 out of allowed range"), 2, 5},
        {"a reference to NUL", "<a>\n<b>x&#0;y</b>\n</a>\n", naoAdmitido,
         QStringLiteral("xmlParseCharRef: invalid xmlChar value 0"), 2},
        {"an attribute of 11 MB", "<a x=\"" + QByteArray(11 * 1024 * 1024, 'y') + "\"/>", foraDoLimite,
         QStringLiteral("internal error: Huge input lookup")},
        // libxml2's words for these, alone, were all the user read.
        {"a declaration after the start", "<!-- x -->\n<?xml version=\"1.0\"?>\n<a/>\n",
         QStringLiteral("declaração XML (<?xml ...?>) fora do início do arquivo"),
         QStringLiteral("XML declaration allowed only at the start of the document"), 2},
        {"a double hyphen in a comment",
         "<a>\n<!-- antes -- depois -->\n</a>\n",
         QStringLiteral("dois hífens seguidos (--) dentro de um comentário"),
         {},
         2},
        {"an invalid element name", "<a>\n< b/>\n</a>\n",
         QStringLiteral("nome de elemento inválido depois de \"<\""),
         QStringLiteral("StartTag: invalid element name"), 2},
        {"an ampersand alone",
         "<a>\n<b>Pagamentos & Cia</b>\n</a>\n",
         QStringLiteral("\"&\" sem nome de entidade depois dele (escreva \"&amp;\")"),
         {},
         2},
        {"an undeclared prefix",
         "<a>\n<q:b/>\n</a>\n",
         QStringLiteral("prefixo de namespace que não foi declarado"),
         {},
         2},
        {"a repeated attribute",
         "<a>\n<b x=\"1\" x=\"2\"/>\n</a>\n",
         QStringLiteral("atributo repetido no mesmo elemento"),
         {},
         2},
        {"a long UTF-16 declaration over UTF-8",
         "<?xml version=\"1.0\"" + QByteArray(300, ' ') + " encoding=\"UTF-16\"?>\n<a>S\xC3\xA3o</a>\n",
         QStringLiteral("a codificação declarada não é a do texto"),
         QStringLiteral("Document labelled UTF-16 but has UTF-8 content"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StreamResult read = readXmlStream(c.text);
        ASSERT_TRUE(read.problem);
        EXPECT_EQ(read.problem->reason, c.reason);
        // QString("") is empty but not null, so it demands an empty detail, while {} is null and
        // accepts any wording. With {} the detail must still say something.
        if (!c.detail.isNull()) {
            EXPECT_EQ(read.problem->detail, c.detail);
        } else if (c.reason != vazio && c.reason != naoXml) {
            EXPECT_FALSE(read.problem->detail.isEmpty());
        }
        if (c.line > 0) {
            EXPECT_EQ(read.problem->line, c.line);
        }
        if (c.column > 0) {
            EXPECT_EQ(read.problem->column, c.column);
        }
        // Only the reason is compared with the tree parser's; detail and position are checked for
        // the streaming read alone.
        EXPECT_EQ(treeRefusal(c.text).reason, c.reason);
    }
}

// Covers the ways a caller ends a read: an element handler that returns false, a progress callback
// that returns false, and a handler that throws. They must stay distinguishable in the outcome.
TEST(SafeXml, StreamStopsWhereItsCallerAsks) {
    // The element handler ends the read before the malformed part.
    QStringList seen;
    StreamOptions first;
    first.onElement = [&](const QString& name, const QString& ns) {
        seen << name + QLatin1Char(' ') + ns;
        return false;
    };
    // Stopping at "r" is neither a problem nor a cancel. The mismatched "</c>" further on goes
    // unreported, and "b" never reaches the handler.
    const StreamResult early = readXmlStream("<r xmlns=\"urn:x\"><b></c></r>", first);
    EXPECT_FALSE(early.problem);
    EXPECT_FALSE(early.cancelled);
    EXPECT_EQ(seen, QStringList{QStringLiteral("r urn:x")});

    // A large document is read in pieces, each a chance to cancel.
    QByteArray large = "<r>";
    while (large.size() < 3 * 1024 * 1024)
        large += "<i>0123456789</i>\n";
    large += "</r>";
    // One call is expected because the first false ends the read. At that point `done` must be
    // below `total`, which shows that the 3 MB were not taken in a single piece.
    int calls = 0;
    StreamOptions cancelling;
    cancelling.progress = [&](qint64 done, qint64 total) {
        ++calls;
        EXPECT_LT(done, total);
        return false;
    };
    const StreamResult cancelled = readXmlStream(large, cancelling);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(calls, 1);

    // Returning true lets the read run to its end, and the last call must report the full size, so
    // a progress bar driven by it reaches its maximum.
    qint64 last = 0;
    StreamOptions watching;
    watching.progress = [&](qint64 done, qint64) {
        last = done;
        return true;
    };
    EXPECT_FALSE(readXmlStream(large, watching).problem);
    EXPECT_EQ(last, large.size());

    // The caller's own exception has to come out of readXmlStream as it was thrown, not be turned
    // into a problem of the document.
    StreamOptions throwing;
    throwing.onElement = [](const QString&, const QString&) -> bool { throw std::runtime_error("walk"); };
    EXPECT_THROW(readXmlStream(large, throwing), std::runtime_error);
}

// The file has 8 bytes: 3 for "<a>", 1 for 0xE7 and 4 for "</a>". A cap of 7 refuses it and a cap
// of 8 takes it, so the limit is inclusive.
TEST(SafeXml, FileOverTheCapIsNotRead) {
    const audesp::test::TempDir dir;
    dir.write(QStringLiteral("a.xml"), "<a>\xE7</a>");
    try {
        readXmlFile(dir.file(QStringLiteral("a.xml")), 7);
        ADD_FAILURE() << "read over the cap";
    } catch (const XmlTooLarge& tooLarge) {
        EXPECT_EQ(tooLarge.size(), 8);
        EXPECT_EQ(tooLarge.limit(), 7);
    }
    // The bytes come back as they are on disk: 0xE7 is not converted at this stage.
    EXPECT_EQ(readXmlFile(dir.file(QStringLiteral("a.xml")), 8), QByteArray("<a>\xE7</a>"));
    // A file that cannot be opened raises a different exception from one that is too large, so
    // callers can tell the two apart.
    EXPECT_THROW(readXmlFile(dir.file(QStringLiteral("missing.xml")), 8), XmlReadError);
}

} // namespace
