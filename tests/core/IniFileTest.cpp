#include "core/settings/IniFile.h"
#include "core/text/Cp1252.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace audesp;

namespace {

const QByteArray kAudesp = "[PATH]\r\n"
                           "FILEPRODUCAO2014=C:\\Audesp\\\r\n"
                           "XSDOFICIAL=C:\\Coletor\\xsd\r\n"
                           "\r\n"
                           "[12345678000190]\r\n"
                           "DIR2014=C:\\Saida, Audesp\\2014\\\r\n"
                           "SIAFI_ITEM=12\r\n";

TEST(IniFile, WritingOneKeyChangesOnlyItsLine) {
    test::TempDir dir;
    dir.write("AUDESP.INI", kAudesp);
    IniFile::write(dir.file("AUDESP.INI"), "12345678000190", "siafi_item", "345");
    QByteArray expected = kAudesp;
    expected.replace("SIAFI_ITEM=12", "SIAFI_ITEM=345");
    EXPECT_EQ(dir.read("AUDESP.INI"), expected);

    EXPECT_EQ(IniFile::read(dir.file("AUDESP.INI"), "path", "fileproducao2014"), "C:\\Audesp\\");
    EXPECT_EQ(IniFile::read(dir.file("AUDESP.INI"), "12345678000190", "DIR2014"),
              "C:\\Saida, Audesp\\2014\\");
}

TEST(IniFile, NewKeysGoIntoTheirSectionAndNewSectionsAtTheEnd) {
    test::TempDir dir;
    dir.write("AUDESP.INI", kAudesp);
    IniFile ini(dir.file("AUDESP.INI"));
    ini.setValue("Path", "FILETESTE2014", "D:\\Teste\\");
    ini.setValue("NOVA", "K", "v");
    ini.save();
    const QByteArray expected = "[PATH]\r\n"
                                "FILEPRODUCAO2014=C:\\Audesp\\\r\n"
                                "XSDOFICIAL=C:\\Coletor\\xsd\r\n"
                                "FILETESTE2014=D:\\Teste\\\r\n"
                                "\r\n"
                                "[12345678000190]\r\n"
                                "DIR2014=C:\\Saida, Audesp\\2014\\\r\n"
                                "SIAFI_ITEM=12\r\n"
                                "[NOVA]\r\n"
                                "K=v\r\n";
    EXPECT_EQ(dir.read("AUDESP.INI"), expected);
}

TEST(IniFile, TextRoundTripsAsWindows1252) {
    test::TempDir dir;
    const QString text = QStringLiteral("ção€");
    IniFile::write(dir.file("AUDESP.INI"), "S", "K", text);
    EXPECT_EQ(dir.read("AUDESP.INI"), QByteArray("[S]\r\nK=\xE7\xE3o\x80\r\n"));
    EXPECT_EQ(IniFile::read(dir.file("AUDESP.INI"), "S", "K"), text);
}

TEST(IniFile, MissingFileSectionOrKeyReadsAsTheDefault) {
    test::TempDir dir;
    EXPECT_EQ(IniFile::read(dir.file("none.ini"), "DURV", "ano", "2014"), "2014");
    dir.write("x.ini", "; comment=1\n[DURV]\n  Ano = 2016  \nQ=\"quoted\"\n");
    EXPECT_EQ(IniFile::read(dir.file("x.ini"), "DURV", "comment", "none"), "none");
    EXPECT_EQ(IniFile::read(dir.file("x.ini"), "OTHER", "ano", "d"), "d");
    EXPECT_EQ(IniFile::read(dir.file("x.ini"), "durv", "ANO"), "2016");
    EXPECT_EQ(IniFile::read(dir.file("x.ini"), "durv", "Q"), "quoted");
}

TEST(IniFile, FileNamesMatchWithoutRegardToCase) {
    test::TempDir dir;
    dir.write("DURV.INI", "[DURV]\r\nano=2015\r\n");
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "Durv.ini"), dir.file("DURV.INI"));
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "Other.ini"), dir.file("Other.ini"));
}

TEST(Cp1252, UndefinedBytesAndUnmappableCharacters) {
    EXPECT_EQ(fromCp1252("\x81\x93x\x94"), QString(QChar(0x81)) + QChar(0x201C) + "x" + QChar(0x201D));
    EXPECT_EQ(toCp1252(QString(QChar(0x81)) + QChar(0x201C)), QByteArray("\x81\x93"));
    EXPECT_EQ(toCp1252(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
}

// Plain ASCII takes a shorter road than accented text; both must give the same bytes and text.
TEST(Cp1252, AsciiAndAccentedTextRoundTrip) {
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray(), QString()},
        {QByteArray("111000000"), QStringLiteral("111000000")},
        {QByteArray("a\0b", 3), QString::fromLatin1("a\0b", 3)},
        {QByteArray("\x7F"), QString(QChar(0x7F))},
        {QByteArray("Vila Esperan\xE7"
                    "a"),
         QStringLiteral("Vila Esperan\u00E7a")},
        {QByteArray("\x80 ok"), QStringLiteral("\u20AC ok")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromCp1252(c.bytes), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(toCp1252(c.text), c.bytes) << c.bytes.toHex().constData();
    }
}

} // namespace
