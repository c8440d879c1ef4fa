#include "core/app/ParametrosAudesp.h"
#include "core/app/DataModule.h"
#include "core/db/FbStatement.h"
#include "core/ui/ParametrosAudespDialog.h"
#include "support/GuiApplication.h"
#include "support/ScriptedInteraction.h"
#include "support/SuiteFixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::test;

namespace {

class Parametros : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureGuiApplication(); }
    void SetUp() override {
        suite.createYearDatabase();
        FbAttachment db(SuiteFixture::params(suite.yearDatabasePath()));
        RowBuilder(db, "CADCLI")
            .set("EMPRESA", 1)
            .set("PREF_AUDESP", 1)
            .set("VINC_AUDESP", "S")
            .set("ADP_TIPOBALANC", "X")
            .insert();
        dm.emplace(messageSink(ui));
    }

    SuiteFixture suite{"2016"};
    ScriptedInteraction ui;
    std::optional<TDM> dm;
};

TEST_F(Parametros, SavedValuesAreReadBackAndUnknownFlagsShowNoChoice) {
    ParametrosAudesp p = ParametrosAudesp::load(*dm);
    EXPECT_EQ(p.PREF_AUDESP, 1);
    EXPECT_EQ(p.ADP_TIPOBALANC, "X");
    p.PREF_AUDESP = 12;
    p.ADP_TIPOBALANC = "G";
    p.INDICADOR_AUDESP = "C";
    EXPECT_TRUE(p.save(*dm, ui, nullptr));
    const ParametrosAudesp again = ParametrosAudesp::load(*dm);
    EXPECT_EQ(again.PREF_AUDESP, 12);
    EXPECT_EQ(again.ADP_TIPOBALANC, "G");
    EXPECT_EQ(again.INDICADOR_AUDESP, "C");
    EXPECT_EQ(again.VINC_CRODES_AUDESP, "");
}

TEST_F(Parametros, ADatabaseErrorIsExplainedAndChangesNothing) {
    ParametrosAudesp p = ParametrosAudesp::load(*dm);
    p.PREF_AUDESP = 5;
    p.VINC_AUDESP = "TOO LONG"; // CHAR(1): the engine refuses it
    EXPECT_FALSE(p.save(*dm, ui, nullptr));
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(UnitOfWork::active(dm->Conexao.attachment()), nullptr);
    EXPECT_EQ(ParametrosAudesp::load(*dm).PREF_AUDESP, 1);
}

TEST_F(Parametros, WindowModes) {
    TFrmParametrosAudesp window(*dm, ui, nullptr);
    EXPECT_TRUE(window.windowTitle().startsWith("Devadu 2010 (Vrs: "));
    EXPECT_FALSE(window.PREF_AUDESP->isEnabled());
    EXPECT_EQ(window.btnFechar->text(), "Fecha&r");
    EXPECT_EQ(window.group("VINC_AUDESP")->checkedId(), 0);
    EXPECT_EQ(window.group("ADP_TIPOBALANC")->checkedId(), -1);

    window.btnAlterar->click();
    EXPECT_TRUE(window.editing());
    EXPECT_EQ(window.btnFechar->text(), "Cancela&r");
    EXPECT_FALSE(window.btnAlterar->isEnabled());
    window.PREF_AUDESP->setText("7");
    window.group("ADP_TIPOBALANC")->button(1)->click();
    window.btnConfirmar->click();
    EXPECT_FALSE(window.editing());
    EXPECT_EQ(ParametrosAudesp::load(*dm).ADP_TIPOBALANC, "G");
    EXPECT_EQ(ParametrosAudesp::load(*dm).PREF_AUDESP, 7);

    // Cancelling an edit goes back to the stored values and keeps the window open.
    window.show();
    window.btnAlterar->click();
    window.PREF_AUDESP->setText("9");
    window.btnFechar->click();
    EXPECT_FALSE(window.editing());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.PREF_AUDESP->text(), "7");
    window.btnFechar->click();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
