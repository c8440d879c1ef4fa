/*
 * Checks the list of recently written files, which a client data set keeps in an XML file. The
 * tests record entries and then look at the file itself, so they compare what reached the disk and
 * not the rows in memory. The last test cuts a write short and expects the earlier list byte for
 * byte.
 */
#include "core/data/RecentFiles.h"
#include "core/data/ClientDataSet.h"

#include "core/data/DataSetError.h"

#include "support/FileConditions.h"
#include "support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace audesp;
using audesp::test::TempDir;

namespace {

// Reads the list with a data set of its own and gives one text per row, in file order.
// Milliseconds are printed so that their loss can be seen.
QStringList rows(const QString& listFile) {
    ClientDataSet ds("lista");
    ds.loadFromFile(listFile);
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.fieldByName("ARQUIVO").asString() + " " +
                   ds.fieldByName("DATAHORA").asDateTime().toString("hh:mm:ss.zzz");
    return out;
}

} // namespace

TEST(XmlRecentes, SameFileTwiceLeavesOneRowWithTheLaterTime) {
    TempDir dir;
    const QString list = dir.file("ARQAUDESPRECENTE.XML");
    ClientDataSet cdsRecente("cdsRecente");
    const QDate day(2014, 3, 10);
    const QString balancete = QString::fromUtf8("C:\\Saída\\BALANCETE.XML");

    recordRecentFile(cdsRecente, list, balancete, QDateTime(day, QTime(9, 0, 0, 250)));
    EXPECT_EQ(rows(list), QStringList({balancete + " 09:00:00.000"})); // a first call creates the list
    recordRecentFile(cdsRecente, list, "C:\\OUTRO.XML", QDateTime(day, QTime(9, 5, 0)));
    // The 999 ms are cut and not rounded, so the row reads 10:30:15. The repeated file now comes
    // after OUTRO.XML.
    recordRecentFile(cdsRecente, list, balancete, QDateTime(day, QTime(10, 30, 15, 999)));

    EXPECT_EQ(rows(list), QStringList({"C:\\OUTRO.XML 09:05:00.000", balancete + " 10:30:15.000"}));
    EXPECT_TRUE(cdsRecente.active());
    EXPECT_EQ(cdsRecente.recordCount(), 2);
}

TEST(XmlRecentes, WritesTheListOfTheDataFolder) {
    TempDir suite;
    ASSERT_TRUE(QDir().mkpath(suite.path() + "DURV_8/ARQ2014"));
    // The data folder is the base path plus ARQ and the year: DURV_8/ with ano=2014 gives
    // DURV_8/ARQ2014/.
    suite.write("Durv.ini",
                "[DURV]\r\nano=2014\r\nCaminho_Base_Dados=" + (suite.path() + "DURV_8/").toUtf8() + "\r\n");
    test::ScopedEnv home("AUDESP_HOME", suite.path());

    ClientDataSet cdsRecente("cdsRecente");
    XML_RECENTES(cdsRecente, "/saida/LOA.XML");
    const QStringList written = rows(suite.path() + "DURV_8/ARQ2014/ARQAUDESPRECENTE.XML");
    ASSERT_EQ(written.size(), 1);
    // No time is passed in, so the row is compared up to the blank after the name.
    EXPECT_TRUE(written[0].startsWith("/saida/LOA.XML "));
}

// A list past the writer's buffer goes out in one write; on a nearly full disk that write stops
// part way, and the list written aside must not replace the whole one.
TEST(XmlRecentes, ShortWriteLeavesTheWholeListBehind) {
    TempDir dir;
    const QString list = dir.file("ARQAUDESPRECENTE.XML");
    ClientDataSet cdsRecente("cdsRecente");
    const QDateTime at(QDate(2016, 3, 10), QTime(9, 0));
    for (int i = 0; i < 300; ++i)
        recordRecentFile(cdsRecente, list,
                         QStringLiteral("/srv/audesp/xml/2016/BALANCETE-ISOLADO-%1.xml").arg(i), at);
    const QByteArray whole = dir.read("ARQAUDESPRECENTE.XML");
    // The list must exceed the 16 KiB limit below, or the write would not be cut.
    ASSERT_GT(whole.size(), 20000);
    {
        test::FileSizeLimit nearlyFull(16 * 1024);
        EXPECT_THROW(recordRecentFile(cdsRecente, list, "/srv/audesp/xml/2016/NOVO.xml", at),
                     DataSetFileError);
    }
    EXPECT_EQ(dir.read("ARQAUDESPRECENTE.XML"), whole);
    // No half-written file may stay beside the list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ARQAUDESPRECENTE.XML"});
}
