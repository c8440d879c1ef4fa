#include "core/app/DataModule.h"
#include "core/db/FbStatement.h"
#include "core/settings/IniFile.h"
#include "core/ui/ConfiguracoesIniciaisWindow.h"
#include "support/DbRows.h"
#include "support/GuiApplication.h"
#include "support/ScriptedInteraction.h"
#include "support/SuiteFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::test;

namespace {

class Settings : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureGuiApplication(); }
    void SetUp() override {
        suite.createYearDatabase();
        suite.createTcePcasp();
        FbAttachment db(SuiteFixture::params(suite.yearDatabasePath()));
        RowBuilder(db, "CADCLI").set("EMPRESA", 1).set("CGC", "46123456000190").set("MEXER", "2016").insert();
        for (int e : {1, 2, 3}) {
            RowBuilder(db, "TABEMPRESA")
                .set("EMPRESA", e)
                .set("NOME", "ENTIDADE")
                .set("CODAUDESP", 100 + e)
                .insert();
            // Entity 3 has no budget: the grid leaves it out.
            if (e != 3)
                RowBuilder(db, "DESORC").set("CODIGO", e).set("EMPRESA", e).insert();
        }
        dm.emplace(messageSink(ui));
        dm->Conexao.open();
        dm->CNPJ_CLIENTE = "46123456000190";
    }
    QString ini() const { return suite.programFolder() + "AUDESP.INI"; }
    QString geraAudesp(int empresa) {
        FbAttachment db(SuiteFixture::params(suite.yearDatabasePath()));
        FbTransaction tx = db.begin();
        FbStatement s(tx, "SELECT GERA_AUDESP FROM TABEMPRESA WHERE EMPRESA = ?");
        s.set(0, empresa);
        FbResultSet r = s.open();
        r.next();
        return r.asString(0);
    }

    SuiteFixture suite{"2016"};
    ScriptedInteraction ui;
    std::optional<TDM> dm;
};

TEST_F(Settings, FirstUseShowsTheDataFolderAndClosingWritesAllKeys) {
    {
        Tfrmpath window(*dm, ui);
        window.show();
        EXPECT_EQ(window.rzcaminho->text(), suite.dataFolder());
        EXPECT_EQ(IniFile::read(ini(), "46123456000190", "DIR2016"), suite.dataFolder());
        EXPECT_FALSE(IniFile(ini()).hasKey("46123456000190", "SIAFI_ITEM"));
        EXPECT_EQ(dm->CdsEntidade.recordCount(), 2);

        window.rzcaminho->setText("/srv/xml");
        window.SIAFI->setCurrentIndex(1);
        window.close();
    }
    const IniFile file(ini());
    EXPECT_EQ(file.value("46123456000190", "DIR2016"), "/srv/xml/");
    EXPECT_EQ(file.value("46123456000190", "SIAFI_CODIGO"), "ADOLFO                       6103");
    EXPECT_EQ(file.value("46123456000190", "SIAFI_ITEM"), "1");
    EXPECT_TRUE(file.hasKey("PATH", "FILETESTE2016"));
    EXPECT_TRUE(file.hasKey("PATH", "FILEPRODUCAO2016"));
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(Settings, ATypedMunicipalityIsKeptAsTyped) {
    {
        Tfrmpath window(*dm, ui);
        window.show();
        window.SIAFI->setEditText("MINHA CIDADE                 1234");
        window.close();
    }
    EXPECT_EQ(IniFile::read(ini(), "46123456000190", "SIAFI_ITEM"), "-1");
    EXPECT_EQ(IniFile::read(ini(), "46123456000190", "SIAFI_CODIGO"), "MINHA CIDADE                 1234");
}

// Another user saves the output folder while the window is open; closing it without changing the
// folder keeps theirs, and the municipality chosen here is saved beside it.
TEST_F(Settings, ClosingKeepsWhatAnotherUserSavedMeanwhile) {
    {
        Tfrmpath window(*dm, ui);
        window.show();
        IniFile::write(ini(), "46123456000190", "DIR2016", "/outro/usuario/");
        window.SIAFI->setCurrentIndex(1);
        window.close();
    }
    const IniFile file(ini());
    EXPECT_EQ(file.value("46123456000190", "DIR2016"), "/outro/usuario/");
    EXPECT_EQ(file.value("46123456000190", "SIAFI_CODIGO"), "ADOLFO                       6103");
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(Settings, AMunicipalityIndexThatIsNoNumberShowsTheConversionBox) {
    {
        QFile file(ini());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[46123456000190]\r\nDIR2016=/srv/xml/\r\nSIAFI_ITEM=abc\r\n");
    }
    Tfrmpath window(*dm, ui);
    window.show();
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().front().text,
              u"Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! "
              u"O seguinte Erro Ocorreu:'abc' is not a valid integer value"_qs);
}

TEST_F(Settings, EntityPopupTogglesIsolatedGenerationExceptForTheMainEntity) {
    Tfrmpath window(*dm, ui);
    window.show();
    ASSERT_TRUE(dm->CdsEntidade.locate("EMPRESA", {FieldValue(std::int64_t{1})}));
    EXPECT_EQ(window.popupForCurrentEntity(), nullptr);

    ASSERT_TRUE(dm->CdsEntidade.locate("EMPRESA", {FieldValue(std::int64_t{2})}));
    QMenu* menu = window.popupForCurrentEntity();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().front()->text(), "Permitir geração de Movimento Isolado do Audesp");
    menu->actions().front()->trigger();
    EXPECT_EQ(geraAudesp(2), "S");
    ASSERT_TRUE(dm->CdsEntidade.locate("EMPRESA", {FieldValue(std::int64_t{2})}));
    EXPECT_EQ(window.popupForCurrentEntity()->actions().front()->text(),
              "Não permitir geração de Movimento Isolado do Audesp");
    menu->actions().front()->trigger();
    EXPECT_EQ(geraAudesp(2), "N");
}

TEST_F(Settings, CourtCodeEditedInTheGridIsWrittenAtOnce) {
    Tfrmpath window(*dm, ui);
    window.show();
    QAbstractItemModel* model = window.gridEntidade->model();
    ASSERT_TRUE(model->setData(model->index(1, 2), 555));
    FbAttachment db(SuiteFixture::params(suite.yearDatabasePath()));
    EXPECT_EQ(rows(db, "SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 2"), QStringList{"555"});

    // A code that is no number is explained as any error of the window, and nothing changes.
    EXPECT_FALSE(model->setData(model->index(1, 2), "abc"));
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_TRUE(ui.messages().back().text.startsWith(u"Data ou Número Inválido.\r"_qs))
        << ui.messages().back().text.toStdString();
    EXPECT_EQ(model->data(model->index(1, 2)).toString(), "555");
}

} // namespace
