/*
 * Checks how the export folder, the SIAFI choice and two file paths are loaded from and saved to
 * an INI file, often by comparing the whole file so that key order and line ends are pinned too. A
 * load gives a value object; a save may also take the object as it was first shown, and then
 * writes what differs between the two. The remaining tests cover looking up a single key in the
 * program folder's file and the built-in list of municipalities. Tests that touch files use a
 * temporary folder of their own.
 */
#include "core/settings/AudespIni.h"
#include "core/settings/FileWrite.h"
#include "core/text/ConversionError.h"
#include "support/FileConditions.h"
#include "support/TempDir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace audesp;

namespace {

// Used as the section name. The year is part of the key, as in DIR2016, so one section holds the
// folders of several years.
const QString kCnpj = "12345678000190";

// Reading shows the default folder and writes nothing (a folder that takes no new files must not
// make the reading fail); the first save writes all five keys.
TEST(PathSettings, FirstUseShowsTheDefaultFolderWritesNothingThenAllFiveKeys) {
    test::TempDir dir;
    const QString ini = dir.file("AUDESP.INI");
    PathSettings s = PathSettings::load(ini, kCnpj, "2016", "/srv/DURV_8/ARQ2016/");
    EXPECT_EQ(s.dir, "/srv/DURV_8/ARQ2016/");
    EXPECT_FALSE(QFile::exists(ini));

    // Given without its final separator, which the save adds. It follows the style of the path: a
    // slash here, a backslash for D:\Saida further down.
    s.dir = "/home/u/xml";
    s.save(ini, kCnpj, "2016");
    EXPECT_EQ(dir.read("AUDESP.INI"),
              QByteArray("[12345678000190]\r\nDIR2016=/home/u/xml/\r\nSIAFI_CODIGO=\r\n"
                         "SIAFI_ITEM=-1\r\n[PATH]\r\nFILETESTE2016=\r\nFILEPRODUCAO2016=\r\n"));
}

TEST(PathSettings, OtherYearsStayAndAnEmptyFolderIsReplacedNextTime) {
    test::TempDir dir;
    const QString ini = dir.file("AUDESP.INI");
    dir.write("AUDESP.INI",
              "[12345678000190]\r\nDIR2015=C:\\XML\\\r\nSIAFI_CODIGO=SAO PAULO                    7107\r\n"
              "SIAFI_ITEM=3\r\n");
    PathSettings s = PathSettings::load(ini, kCnpj, "2016", "D:\\DURV_8\\ARQ2016\\");
    EXPECT_EQ(s.siafiItem, 3);
    EXPECT_EQ(codigoMunicipio(s.siafiCodigo), "7107");
    // An empty folder can be saved, but the next load treats it as not set and shows the default
    // it was given.
    s.dir = "";
    s.save(ini, kCnpj, "2016");
    EXPECT_TRUE(dir.read("AUDESP.INI").contains("DIR2015=C:\\XML\\\r\n"));
    EXPECT_EQ(PathSettings::load(ini, kCnpj, "2016", "D:\\DURV_8\\ARQ2016\\").dir, "D:\\DURV_8\\ARQ2016\\");
}

// Two users' settings windows open at once: each keeps what the other changed and saved, whatever
// the order of their closing.
TEST(PathSettings, TwoUsersSavingAtOnceKeepWhatEachChanged) {
    test::TempDir dir;
    const QString ini = dir.file("AUDESP.INI");
    dir.write("AUDESP.INI", "[12345678000190]\r\nDIR2016=C:\\XML\\\r\nSIAFI_CODIGO=\r\nSIAFI_ITEM=-1\r\n"
                            "[PATH]\r\nFILETESTE2016=\r\nFILEPRODUCAO2016=C:\\Audesp\\\r\n");
    // Both windows read the file before either saves, so each holds values that the other is about
    // to make out of date.
    const PathSettings aShown = PathSettings::load(ini, kCnpj, "2016", "d/");
    const PathSettings bShown = PathSettings::load(ini, kCnpj, "2016", "d/");
    PathSettings b = bShown;
    b.dir = "D:\\Saida";
    b.save(ini, kCnpj, "2016", bShown);
    PathSettings a = aShown;
    a.siafiCodigo = "ADOLFO                       6103";
    a.siafiItem = 1;
    a.fileProducao = "E:\\Coletor\\";
    a.save(ini, kCnpj, "2016", aShown);
    EXPECT_EQ(
        dir.read("AUDESP.INI"),
        QByteArray(
            "[12345678000190]\r\nDIR2016=D:\\Saida\\\r\nSIAFI_CODIGO=ADOLFO                       6103\r\n"
            "SIAFI_ITEM=1\r\n[PATH]\r\nFILETESTE2016=\r\nFILEPRODUCAO2016=E:\\Coletor\\\r\n"));
}

// A new year in a read-only installation: the window closed as shown (the file lacks the year's
// keys) leaves the file as it is and says nothing; a value the user changed is refused and told.
TEST(PathSettings, ClosedUnchangedInAReadOnlyInstallationSaysNothing) {
    test::TempDir dir;
    const QString ini = dir.file("AUDESP.INI");
    const QByteArray lastYear = "[12345678000190]\r\nDIR2016=C:\\XML\\\r\nSIAFI_CODIGO=\r\nSIAFI_ITEM=-1\r\n";
    dir.write("AUDESP.INI", lastYear);
    const test::PermissionBitsHold bits;
    // Both permissions are taken away: the folder's, so that no new file can be made beside the
    // old one, and the file's, so that it cannot be written in place.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0444), 0);
    const PathSettings shown = PathSettings::load(ini, kCnpj, "2017", "D:\\DURV_8\\ARQ2017\\");
    PathSettings closed = shown;
    // There is no DIR2017 in the file, so the shown folder is the default. It still equals the one
    // being saved, so nothing needs writing.
    EXPECT_NO_THROW(closed.save(ini, kCnpj, "2017", shown));
    EXPECT_EQ(dir.read("AUDESP.INI"), lastYear);
    PathSettings changed = shown;
    changed.dir = "E:\\Saida\\";
    // One changed value is enough to require a write, and its failure must reach the caller. The
    // folder's permissions are given back afterwards so that its contents can be deleted.
    EXPECT_THROW(changed.save(ini, kCnpj, "2017", shown), FileWriteError);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
}

TEST(PathSettings, NonNumericItemIsAConversionError) {
    test::TempDir dir;
    // Text that is not a number is an error, unlike a missing key, which reads as -1.
    dir.write("AUDESP.INI", "[12345678000190]\r\nSIAFI_ITEM=x\r\n");
    EXPECT_THROW(PathSettings::load(dir.file("AUDESP.INI"), kCnpj, "2016", "d/"), ConversionError);
}

TEST(Caminho, ReadsTheProgramFoldersFileWithoutCreatingIt) {
    test::TempDir dir;
    test::ScopedEnv home("AUDESP_HOME", dir.path());
    EXPECT_EQ(CAMINHO(kCnpj, "DIR2016"), "");
    EXPECT_FALSE(QFile::exists(dir.file("AUDESP.INI")));
    // The lower-case name is deliberate: the lookup must find the file under this spelling too. A
    // missing file and a missing key both read as an empty string.
    dir.write("audesp.ini", "[12345678000190]\r\nDIR2016=/x/\r\n");
    EXPECT_EQ(CAMINHO(kCnpj, "DIR2016"), "/x/");
    EXPECT_EQ(CAMINHO(kCnpj, "SIAFI_CODIGO"), "");
}

} // namespace

#include "core/settings/Municipios.h"

namespace {

TEST(Municipios, ListItemsCarryTheCodeAtCharacters30To33) {
    const QStringList items = audesp::listaMunicipiosSiafi();
    ASSERT_EQ(items.size(), 645);
    EXPECT_EQ(items.front(), "ADAMANTINA                   6101");
    EXPECT_EQ(items.back(), "ZACARIAS                     2973");
    // By character codes the apostrophe would put ESTRELA D'OESTE first. The list has an order of
    // its own, and this pair pins it.
    const qsizetype norte = items.indexOf("ESTRELA DO NORTE             6407");
    EXPECT_GE(norte, 0);
    EXPECT_EQ(items.at(norte + 1), "ESTRELA D'OESTE              6405");
    for (const QString& item : items)
        ASSERT_EQ(audesp::codigoMunicipio(item).size(), 4) << item.toStdString();
}

} // namespace
