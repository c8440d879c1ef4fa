/*
 * Pins the values and messages that the startup routines derive from a year, a user name, a
 * version number or an INI key. The version checks return an optional text: empty means the
 * version is accepted, otherwise it holds the message to show. The launcher test works in a
 * temporary program folder, so the lookup depends on what the test writes there.
 */
#include "core/app/Startup.h"

#include <gtest/gtest.h>

using namespace audesp;

namespace {

TEST(Startup, PpaCycleByExerciseYear) {
    // Both ends of the four-year blocks from 2006 are listed: 2013 gives (2013 - 2006) / 4 + 1 =
    // 2. The year 2005 needs its own rule, as integer division truncates -1 / 4 to 0 and the same
    // sum would give 1, not 0.
    const std::pair<int, int> cases[] = {{2006, 1}, {2009, 1}, {2010, 2}, {2013, 2}, {2014, 3}, {2017, 3},
                                         {2018, 4}, {2021, 4}, {2022, 5}, {2023, 5}, {2026, 6}, {2005, 0}};
    for (const auto& [year, cycle] : cases)
        EXPECT_EQ(cicloPpa(year), cycle) << year;
}

TEST(Startup, UserNameFromTheSecondParameter) {
    EXPECT_EQ(nomeUsuario("mzacth", "MZACTH"), "MASTER");
    EXPECT_EQ(nomeUsuario("MZACTH", "MZACTH"), "MASTER");
    EXPECT_EQ(nomeUsuario("", "MZACTH"), "");
    EXPECT_EQ(nomeUsuario("JOAO", "MZACTH"), "JOAO");
    // No developer word configured: nobody becomes MASTER.
    EXPECT_EQ(nomeUsuario("", ""), "");
}

TEST(Startup, VersionMessagesNameRequiredAndCurrentVersions) {
    // 6924 is the lowest accepted script and 6923 the highest refused one, so the pair fixes the
    // limit exactly.
    EXPECT_FALSE(mensagemVersaoScript(6924));
    const auto script = mensagemVersaoScript(6923);
    ASSERT_TRUE(script);
    EXPECT_EQ(*script,
              "Para utilizar essa versão do contas! É necessário ATUALIZAR O VELMOR no mínimo para o script "
              "6924 !\rO script atual do seu banco de dados é 6923.\rO módulo será finalizado!");
    EXPECT_FALSE(mensagemVersaoPcasp(230));
    const auto pcasp = mensagemVersaoPcasp(229);
    ASSERT_TRUE(pcasp);
    EXPECT_TRUE(pcasp->contains("\rA versão atual é 8.21.0.229.\r"));
    EXPECT_TRUE(
        pcasp->contains("\"Diário / Razão PCASP - Eventos Contábeis\" no mínimo para a Versão 8.21.0.230 !"));
    // A court database that cannot be read is no older version: its file and cause, no update.
    const QString unreadable = mensagemPcaspIlegivel("/dados/TCE_PCASP.FDB", "I/O error for file");
    EXPECT_TRUE(unreadable.contains("(/dados/TCE_PCASP.FDB)")) << unreadable.toStdString();
    EXPECT_TRUE(unreadable.contains("I/O error for file")) << unreadable.toStdString();
    EXPECT_FALSE(unreadable.contains("ATUALIZAR")) << unreadable.toStdString();
}

} // namespace

#include "core/settings/IniFile.h"
#include "support/TempDir.h"

namespace {

TEST(Startup, CollectorLauncherFromTheProductionFolderKey) {
    audesp::test::TempDir program;
    EXPECT_EQ(caminhoColetor(program.path(), "2016"),
              "/opt/Audesp/ColetorIntegrado-PrestacaoOficialFase1/Coletor.sh");
    // Written after the first lookup, so that one runs without an INI file. The year completes the
    // key name, and an empty value, as for 2015, counts as a missing key.
    program.write("AUDESP.INI", "[PATH]\r\nFILEPRODUCAO2016=/srv/coletor/\r\nFILEPRODUCAO2015=\r\n");
    EXPECT_EQ(caminhoColetor(program.path(), "2016"), "/srv/coletor/Coletor.sh");
    EXPECT_EQ(caminhoColetor(program.path(), "2015"),
              "/opt/Audesp/ColetorIntegrado-PrestacaoOficialFase1/Coletor.sh");
}

} // namespace
