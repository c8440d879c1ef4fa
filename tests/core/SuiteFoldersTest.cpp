/*
 * Checks how the suite's data and table folders are built from the settings in DURV.INI, and which
 * folder an INI file is used from. The first tests pass a filled DurvFolders straight to
 * suiteFolder; RETORNA_DIRETORIO reaches the same results by reading the INI file in the folder
 * named by AUDESP_HOME. The DIRETORIO_INI tests add a second temporary folder for per-user files
 * and compare the folder returned with the copy left on disk. The environment must point at the
 * temporary folders before any of these lookups runs.
 */
#include "core/settings/SuiteFolders.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace audesp;

namespace {

// One configuration with the folder expected for each kind: D and B lead to the year's data, TD
// and TB to the tables.
struct FolderCase {
    const char* name;
    DurvFolders keys;
    const char* d;
    const char* b;
    const char* td;
    const char* tb;
};

// Leaves every server field empty, which makes the configuration a local one. The table root is
// derived with suiteRoot, so the TD and TB results depend on that function too.
DurvFolders local(const char* path) {
    DurvFolders k;
    k.ano = "2014";
    k.caminhoBaseDados = path;
    k.caminhoBaseDadosVelmor = suiteRoot(k.caminhoBaseDados);
    return k;
}

// The data path stays fixed while the table host and path vary, so a mix-up between the two shows
// in the B and TB results.
DurvFolders server(const char* os, const char* velmorHost, const char* velmorPath) {
    DurvFolders k;
    k.ano = "2016";
    k.servidor = "srv";
    k.servidorVelmor = velmorHost;
    k.soServidor = os;
    k.caminhoBaseDados = "/opt/Durv_8/";
    k.diretorioServidor = "\\\\srv\\DURV_8\\";
    k.caminhoBaseDadosVelmor = velmorPath;
    k.diretorioServidorVelmor = k.diretorioServidor;
    return k;
}

TEST(RetornaDiretorio, GivesTheSuiteFoldersByKind) {
    const FolderCase cases[] = {
        {"local", local("C:\\DURV_8\\"), "C:\\DURV_8\\ARQ2014\\", "C:\\DURV_8\\ARQ2014\\",
         "C:\\DURV_8\\VELMOR\\", "C:\\DURV_8\\VELMOR\\"},
        {"local nested lower case", local("D:\\Sistemas\\durv_8\\Dados\\"),
         "D:\\Sistemas\\durv_8\\Dados\\ARQ2014\\", "D:\\Sistemas\\durv_8\\Dados\\ARQ2014\\",
         "D:\\Sistemas\\DURV_8\\VELMOR\\", "D:\\Sistemas\\DURV_8\\VELMOR\\"},
        {"local on this machine", local("/srv/durv_8/"), "/srv/durv_8/ARQ2014/", "/srv/durv_8/ARQ2014/",
         "/srv/DURV_8/VELMOR/", "/srv/DURV_8/VELMOR/"},
        {"linux server", server("LINUX", "srv", "/opt/DURV_8"), "\\\\srv\\DURV_8\\ARQ2016\\",
         "srv:/opt/Durv_8/ARQ2016/", "\\\\srv\\DURV_8\\VELMOR\\", "srv:/opt/DURV_8/VELMOR/"},
        {"windows server, other table host", server("WINDOWS", "tabs", "E:\\DURV_8\\"),
         "\\\\srv\\DURV_8\\ARQ2016\\", "srv:/opt/Durv_8/ARQ2016\\", "\\\\srv\\DURV_8\\VELMOR\\",
         "tabs:E:\\DURV_8\\VELMOR\\"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The kinds are passed in mixed case because the letter case must not matter.
        EXPECT_EQ(suiteFolder("D", c.keys), c.d);
        EXPECT_EQ(suiteFolder("b", c.keys), c.b);
        EXPECT_EQ(suiteFolder("TD", c.keys), c.td);
        EXPECT_EQ(suiteFolder("tb", c.keys), c.tb);
    }
    EXPECT_EQ(suiteFolder("X", local("C:\\DURV_8\\")), "");
}

TEST(RetornaDiretorio, ReadsDurvIniWithItsDefaults) {
    test::TempDir dir;
    test::ScopedEnv home("AUDESP_HOME", dir.path());
    // The table share is present but empty, which must count as missing: TD then falls back to
    // Diretorio_Servidor.
    dir.write("DURV.INI", "[DURV]\r\nAno=2016\r\nServidor=db1\r\nSO_Servidor=LINUX\r\n"
                          "Caminho_Base_Dados=/dados/DURV_8/\r\nDiretorio_Servidor=\\\\db1\\durv_8\\\r\n"
                          "Diretorio_Servidor_VELMOR=\r\n");
    EXPECT_EQ(RETORNA_DIRETORIO("B"), "db1:/dados/DURV_8/ARQ2016/");
    // Server and path of the table databases default to the suite's own.
    EXPECT_EQ(RETORNA_DIRETORIO("TB"), "db1:/dados/DURV_8/VELMOR/");
    EXPECT_EQ(RETORNA_DIRETORIO("TD"), "\\\\db1\\DURV_8\\VELMOR\\");
}

// The folders are declared before the variables because members are initialised in that order and
// the variables take their values from the folders' paths.
class DiretorioIni : public ::testing::Test {
protected:
    test::TempDir program;
    test::TempDir config;
    test::ScopedEnv home{"AUDESP_HOME", program.path()};
    test::ScopedEnv xdg{"XDG_CONFIG_HOME", config.path()};
    QString userFolder() const { return config.path() + "Quarvelo/DURV_8/"; }
};

TEST_F(DiretorioIni, TerminalServicesFlagIsTrimmedButCaseSensitive) {
    const struct {
        const char* value;
        bool perUser;
    } cases[] = {{"  S ", true}, {"s", false}, {"N", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        program.write("Durv.ini", QByteArray("[DURV]\r\nTERMINAL_SERVICES=") + c.value + "\r\n");
        // The first case leaves a per-user copy behind; removing it lets each case start without
        // one.
        QDir(userFolder()).removeRecursively();
        EXPECT_EQ(DIRETORIO_INI("DURV.INI"), c.perUser ? userFolder() : program.path());
    }
}

TEST_F(DiretorioIni, PerUserCopyIsMadeOnceAndKeptUnlessForced) {
    program.write("Durv.ini", "[DURV]\r\nTERMINAL_SERVICES=S\r\nAno=2015\r\n");
    program.write("AUDESP.INI", "[PATH]\r\nXSDOFICIAL=a\r\n");
    EXPECT_EQ(DIRETORIO_INI("AUDESP.INI"), userFolder());
    EXPECT_TRUE(QFile::exists(userFolder() + "AUDESP.INI"));

    // The new text is four bytes longer, 26 against 22, so comparing sizes is enough to tell
    // whether the old copy was kept.
    program.write("AUDESP.INI", "[PATH]\r\nXSDOFICIAL=newer\r\n");
    EXPECT_EQ(DIRETORIO_INI("AUDESP.INI"), userFolder());
    EXPECT_EQ(QFile(userFolder() + "AUDESP.INI").size(), QByteArray("[PATH]\r\nXSDOFICIAL=a\r\n").size());

    EXPECT_EQ(DIRETORIO_INI("AUDESP.INI", true), userFolder());
    QFile copy(userFolder() + "AUDESP.INI");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("[PATH]\r\nXSDOFICIAL=newer\r\n"));
}

TEST_F(DiretorioIni, FallsBackToTheProgramFolderWhenTheCopyFails) {
    program.write("Durv.ini", "[DURV]\r\nTERMINAL_SERVICES=S\r\n");
    // No such file in the program folder: nothing to copy.
    EXPECT_EQ(DIRETORIO_INI("MISSING.INI"), program.path());
    // The per-user folder cannot be created where a file stands.
    QDir(config.path() + "Quarvelo").removeRecursively();
    // DURV.INI does exist in the program folder, so here the fallback can come only from the
    // folder that cannot be made.
    config.write("Quarvelo", "not a folder");
    EXPECT_EQ(DIRETORIO_INI("DURV.INI"), program.path());
}

} // namespace
