/*
 * Reads and writes DATAPACKET XML and checks that nothing is lost between the two. The first test
 * goes through the disk: bytes into a TempDir, loadFromFile, saveToFile, then a second load held
 * to the same checks as the first. The tests after it hand bytes straight to readDataSetXml, so
 * encodings, a change log and malformed input need no file. Input that is refused must come back
 * as a DataSetFileError whose Portuguese message names the file.
 */
#include "core/data/DataSetXml.h"
#include "core/data/ClientDataSet.h"
#include "core/data/DataSetError.h"

#include "support/FileConditions.h"
#include "support/TempDir.h"

#include <QDir>

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <optional>

using namespace audesp;
using audesp::test::TempDir;

namespace {

// A chart file as the platform writes it: Windows-1252 bytes, no encoding declaration.
const QByteArray PlatformChart =
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"CONTA\" fieldtype=\"string\" WIDTH=\"18\" required=\"true\"/>"
    "<FIELD attrname=\"DESCR\" fieldtype=\"string\" WIDTH=\"90\"/>"
    "<FIELD attrname=\"FUNCAO\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
    "<FIELD attrname=\"VALOR\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"15\"/>"
    "<FIELD attrname=\"TAXA\" fieldtype=\"r8\"/>"
    "<FIELD attrname=\"ANO\" fieldtype=\"i4\"/>"
    "<FIELD attrname=\"DATA\" fieldtype=\"date\"/>"
    "<FIELD attrname=\"DATAHORA\" fieldtype=\"dateTime\"/>"
    "<FIELD attrname=\"ATIVO\" fieldtype=\"boolean\"/>"
    "</FIELDS><PARAMS/></METADATA><ROWDATA>"
    "<ROW CONTA=\"311100000\" DESCR=\"Remunera\xE7\xE3o a Pessoal &amp; Encargos\" FUNCAO=\"Linha "
    "1&#13;&#10;Linha 2\""
    " VALOR=\"-1234.50\" TAXA=\"1.5E-3\" ANO=\"2014\" DATA=\"20140131\" DATAHORA=\"20140131T23:59:58000\" "
    "ATIVO=\"TRUE\"/>"
    "<ROW CONTA=\"311200000\" DESCR=\"Obriga\xE7\xF5\x65s Patronais \x96 \x80\"/>"
    "</ROWDATA></DATAPACKET>";

// UTF-16 text with its byte-order mark, as Windows tools save it.
QByteArray utf16(const QString& text, QStringEncoder::Encoding encoding) {
    // Without WriteBom the encoder gives bare code units, and the reader would have no mark to
    // tell the byte order by.
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    // encode() returns a lazy proxy that refers to the encoder; the QByteArray return type makes
    // it convert here, before the local encoder goes away.
    return encoder.encode(text);
}

// Re-encodes an ordinary char literal, so the XML in the table of bad files stays readable in the
// source.
QByteArray utf16LittleEndian(const char* text) {
    return utf16(QString::fromUtf8(text), QStringEncoder::Utf16LE);
}

} // namespace

TEST(DataSetXml, Windows1252FileWithAccentsLoadsAndRoundTrips) {
    TempDir dir;
    dir.write("PLANO_AUDESP.XML", PlatformChart);
    ClientDataSet ds("plano");
    ds.loadFromFile(dir.file("PLANO_AUDESP.XML"));

    ASSERT_EQ(ds.recordCount(), 2);
    // Shared by the first load and the reload, so anything the save loses fails the second pass.
    // The dataset comes by non-const reference because first() and next() move its cursor, which
    // ends on the second row.
    const auto check = [](ClientDataSet& d) {
        d.first();
        EXPECT_EQ(d.fieldByName("DESCR").asString(), QString::fromUtf8("Remuneração a Pessoal & Encargos"));
        // A literal line break inside an XML attribute is normalised to a space by the parser. The
        // CR LF survives only as character references, so the saved copy has to write it that way
        // too.
        EXPECT_EQ(d.fieldByName("FUNCAO").asString(), "Linha 1\r\nLinha 2");
        EXPECT_EQ(d.fieldByName("VALOR").asDecimal(), Decimal::fromCents(-123450));
        // 1.5E-3 is 0.0015, that is 15 units at four decimals. An r8 field accepts the exponent
        // form, although Decimal::parse on its own refuses "1e5".
        EXPECT_EQ(d.fieldByName("TAXA").asDecimal(), Decimal::fromUnits(15, 4));
        EXPECT_EQ(d.fieldByName("ANO").asInteger(), 2014);
        EXPECT_EQ(d.fieldByName("DATA").asDate(), QDate(2014, 1, 31));
        // The three digits after the seconds follow without a separator, so 58000 has to read as
        // second 58.
        EXPECT_EQ(d.fieldByName("DATAHORA").asDateTime(), QDateTime(QDate(2014, 1, 31), QTime(23, 59, 58)));
        EXPECT_TRUE(d.fieldByName("ATIVO").asBoolean());
        d.next();
        // Bytes 0x96 and 0x80 are the en dash and the euro sign in Windows-1252 but control codes
        // in ISO-8859-1, so this line tells the two readings apart.
        EXPECT_EQ(d.fieldByName("DESCR").asString(), QString::fromUtf8("Obrigações Patronais – €"));
        // The second row carries only CONTA and DESCR. An attribute that is absent reads as null,
        // not as zero or an empty date.
        EXPECT_TRUE(d.fieldByName("VALOR").isNull());
        EXPECT_TRUE(d.fieldByName("DATAHORA").isNull());
    };
    check(ds);
    // Definitions keep the order of the FIELD elements: index 0 is CONTA, index 1 is DESCR.
    EXPECT_TRUE(ds.fieldDefs()[0].required);
    EXPECT_EQ(ds.fieldDefs()[1].size, 90);

    ds.saveToFile(dir.file("COPIA.XML"));
    const QByteArray saved = dir.read("COPIA.XML");
    // A write that takes nothing, or stops part way, keeps the file and gives the system's cause
    // in Portuguese.
    for (const rlim_t limit : {rlim_t(0), rlim_t(100)}) {
        SCOPED_TRACE(limit);
        // The optional lets reset() end the guard at a chosen point, before the file is read back,
        // and its destructor still ends it if another exception escapes. in_place builds the guard
        // inside the optional, with no copy or move.
        std::optional<test::FileSizeLimit> full(std::in_place, limit);
        try {
            ds.saveToFile(dir.file("COPIA.XML"));
            // Reached only if the save did not throw; the message checks sit in the catch block
            // and would otherwise be skipped in silence.
            ADD_FAILURE() << "written";
        } catch (const DataSetFileError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Arquivo muito grande")))
                << e.what();
        }
        full.reset();
        EXPECT_EQ(dir.read("COPIA.XML"), saved);
        // Filtering on the bare name also catches a partial or temporary file left beside the real
        // one, as long as its name contains COPIA.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("COPIA")),
                  QStringList{QStringLiteral("COPIA.XML")});
    }
    // The copy declares no encoding either, so the reload depends on the same Windows-1252 default
    // as the first load.
    EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" standalone=\"yes\"?>"));
    EXPECT_TRUE(saved.contains("Remunera\xE7\xE3o")) << "accents must be written as Windows-1252 bytes";
    EXPECT_TRUE(saved.contains("DATAHORA=\"20140131T23:59:58000\""));
    EXPECT_TRUE(saved.contains("DATA=\"20140131\""));
    EXPECT_TRUE(
        saved.contains("<FIELD attrname=\"VALOR\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"15\"/>"));

    ClientDataSet again("copia");
    again.loadFromFile(dir.file("COPIA.XML"));
    check(again);
    // check() never looks at CONTA, so a field lost or added by the save has to show in this
    // count.
    EXPECT_EQ(again.fieldDefs().size(), ds.fieldDefs().size());
}

TEST(DataSetXml, DeclaredEncodingIsHonoured) {
    const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET><METADATA><FIELDS>"
                            "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS></METADATA>"
                            "<ROWDATA><ROW NOME=\"Educa\xC3\xA7\xC3\xA3o\"/></ROWDATA></DATAPACKET>";
    const DataSetPacket packet = readDataSetXml(utf8, "x.xml");
    ASSERT_EQ(packet.rows.size(), 1u);
    EXPECT_EQ(toText(packet.rows[0][0]), QString::fromUtf8("Educação"));

    // A Western 8-bit declaration reads as Windows-1252, the euro sign included.
    QByteArray latin = utf8;
    // replace() changes the array in place and returns it, so both edits land in latin.
    // Declaration and bytes must change together, or the text would not match what the header
    // says.
    latin.replace("UTF-8", "ISO-8859-1").replace("Educa\xC3\xA7\xC3\xA3o", "\x80 Educa\xE7\xE3o");
    EXPECT_EQ(toText(readDataSetXml(latin, "x.xml").rows[0][0]), QString::fromUtf8("€ Educação"));

    // UTF-16 of either byte order, told by its byte-order mark.
    const QString text = QString::fromUtf8(utf8).replace("UTF-8", "UTF-16");
    // Both passes carry the same declaration, UTF-16 with no byte order named, so the reader has
    // to go by the mark that utf16() puts first.
    for (const auto encoding : {QStringEncoder::Utf16LE, QStringEncoder::Utf16BE}) {
        const DataSetPacket wide = readDataSetXml(utf16(text, encoding), "x.xml");
        ASSERT_EQ(wide.rows.size(), 1u);
        EXPECT_EQ(toText(wide.rows[0][0]), QString::fromUtf8("Educação"));
    }
}

// Four stored rows come out as two. The RowState 2 row is gone. The RowState 1 row (a, 2) and the
// RowState 8 row after it, which carries only N=3, merge into (a, 3): an attribute missing from
// the second keeps the earlier value. The RowState 4 row stands alone as (b, null), where a
// missing attribute is a null.
TEST(DataSetXml, SavedChangeLogReadsAsTheRowsAfterTheChanges) {
    const QByteArray withLog =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"ARQUIVO\" fieldtype=\"string\" WIDTH=\"255\"/>"
        "<FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS><PARAMS CHANGE_LOG=\"1 0 4 2 0 2 3 1 8\"/>"
        "</METADATA><ROWDATA><ROW RowState=\"2\" ARQUIVO=\"apagado\" N=\"1\"/>"
        "<ROW RowState=\"1\" ARQUIVO=\"a\" N=\"2\"/><ROW RowState=\"8\" N=\"3\"/>"
        "<ROW RowState=\"4\" ARQUIVO=\"b\"/></ROWDATA></DATAPACKET>";
    const DataSetPacket packet = readDataSetXml(withLog, "log.xml");
    ASSERT_EQ(packet.rows.size(), 2u);
    EXPECT_EQ(toText(packet.rows[0][0]), "a");
    EXPECT_EQ(toInt64(packet.rows[0][1]), 3);
    EXPECT_EQ(toText(packet.rows[1][0]), "b");
    EXPECT_TRUE(isNull(packet.rows[1][1]));
}

TEST(DataSetXml, BadFilesGiveAClearMessage) {
    const QByteArray fields =
        "<METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS></METADATA>";
    // bytes is a QByteArray and not a C string because UTF-16 text contains zero bytes. message is
    // a fragment looked for in addition to the opening that the cases share.
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;
    };
    // The expected lines follow from the breaks in the input: the malformed case closes METADATA
    // on its third line while FIELDS is still open, and the forty digits come after one line
    // break, hence "linha 2". DOCTYPE is tried in UTF-16 as well because a search of the raw bytes
    // for the word would miss it there, with a zero byte beside each letter.
    const Case cases[] = {
        {"malformed", "<?xml version=\"1.0\"?>\n<DATAPACKET><METADATA>\n<FIELDS></METADATA>", "linha 3"},
        {"not XML", "PK\x03\x04 zip bytes", "linha 1"},
        {"empty file", "", "recent.xml"},
        {"other root", "<LISTA/>", "o elemento raiz é <LISTA>"},
        {"no fields", "<DATAPACKET><ROWDATA/></DATAPACKET>",
         "esperado um elemento <METADATA> em <DATAPACKET>"},
        {"unknown type",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"T\" "
         "fieldtype=\"nested\"/></FIELDS></METADATA></DATAPACKET>",
         "tipo \"nested\" do campo T não suportado"},
        {"bad value", "<DATAPACKET>" + fields + "<ROWDATA><ROW N=\"doze\"/></ROWDATA></DATAPACKET>",
         "valor \"doze\" inválido no campo N"},
        {"entities", "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaa\">]><DATAPACKET/>", "DOCTYPE"},
        {"entities in UTF-16",
         utf16LittleEndian("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaa\">]><DATAPACKET/>"),
         "DOCTYPE"},
        // Too large for any amount: told like any other bad value, with its line.
        {"forty digits",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"VALOR\" fieldtype=\"fixed\" DECIMALS=\"2\" "
         "WIDTH=\"15\"/></FIELDS></METADATA>\n<ROWDATA><ROW "
         "VALOR=\"1234567890123456789012345678901234567890\"/>"
         "</ROWDATA></DATAPACKET>",
         "(linha 2): valor \"1234567890123456789012345678901234567890\" inválido no campo VALOR"},
    };
    for (const Case& c : cases) {
        try {
            readDataSetXml(c.bytes, "recent.xml");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const DataSetFileError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.startsWith(
                QString::fromUtf8("O arquivo recent.xml não é um arquivo de dados válido")))
                << c.what << ": " << e.what();
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.what << ": " << e.what();
        }
    }

    // A file that cannot be opened raises the same type as one with bad content, and the dataset
    // must stay closed rather than open and empty.
    ClientDataSet ds("cdsRecente");
    EXPECT_THROW(ds.loadFromFile("/nonexistent/ARQAUDESPRECENTE.XML"), DataSetFileError);
    EXPECT_FALSE(ds.active());
}
