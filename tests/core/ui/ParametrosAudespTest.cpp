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

    // Changes with every write of the row, even of the values it already holds.
    QString rowVersion() {
        FbAttachment db(SuiteFixture::params(suite.yearDatabasePath()));
        FbTransaction tx = db.begin();
        FbStatement s(tx, "SELECT RDB$RECORD_VERSION FROM CADCLI");
        FbResultSet r = s.open();
        r.next();
        return r.asString(0);
    }

    SuiteFixture suite{"2016"};
    ScriptedInteraction ui;
    std::optional<TDM> dm;
};

TEST_F(Parametros, SavedValuesAreReadBackAndUnknownFlagsShowNoChoice) {
    const ParametrosAudesp stored = ParametrosAudesp::load(*dm);
    ParametrosAudesp p = stored;
    EXPECT_EQ(p.PREF_AUDESP, 1);
    EXPECT_EQ(p.ADP_TIPOBALANC, "X");
    p.PREF_AUDESP = 12;
    p.ADP_TIPOBALANC = "G";
    p.INDICADOR_AUDESP = "C";
    EXPECT_TRUE(p.save(*dm, ui, nullptr, stored));
    const ParametrosAudesp again = ParametrosAudesp::load(*dm);
    EXPECT_EQ(again.PREF_AUDESP, 12);
    EXPECT_EQ(again.ADP_TIPOBALANC, "G");
    EXPECT_EQ(again.INDICADOR_AUDESP, "C");
    EXPECT_EQ(again.VINC_CRODES_AUDESP, "");
}

TEST_F(Parametros, ADatabaseErrorIsExplainedAndChangesNothing) {
    const ParametrosAudesp stored = ParametrosAudesp::load(*dm);
    ParametrosAudesp p = stored;
    p.PREF_AUDESP = 5;
    p.VINC_AUDESP = "TOO LONG"; // CHAR(1): the engine refuses it
    EXPECT_FALSE(p.save(*dm, ui, nullptr, stored));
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

// The window writes what the user changed and nothing else: a value it cannot show stays.
TEST_F(Parametros, ConfirmingWritesOnlyWhatTheUserChanged) {
    TFrmParametrosAudesp window(*dm, ui, nullptr);
    window.btnAlterar->click();
    window.PREF_AUDESP->setText("7");
    window.btnConfirmar->click();
    ASSERT_FALSE(window.editing());
    const ParametrosAudesp stored = ParametrosAudesp::load(*dm);
    EXPECT_EQ(stored.PREF_AUDESP, 7);
    EXPECT_EQ(stored.ADP_TIPOBALANC, "X");
    EXPECT_EQ(stored.VINC_AUDESP, "S");

    const QString version = rowVersion();
    window.btnAlterar->click();
    window.btnConfirmar->click();
    EXPECT_FALSE(window.editing());
    EXPECT_EQ(rowVersion(), version);
    EXPECT_TRUE(ui.messages().empty());
}

// Another user changes the row while the window is open: the window shows it when it shows and
// when an edit starts; "Confirmar" writes this user's change over the row as it stands then, and a
// parameter both changed is not written over unseen.
TEST_F(Parametros, AnotherUsersChangeIsShownAndNotWrittenOver) {
    const auto otherUser = [&](const Sql& assignment) {
        FbAttachment db(SuiteFixture::params(suite.yearDatabasePath()));
        FbTransaction tx = db.begin();
        FbStatement(tx, Sql("UPDATE CADCLI SET ") + assignment).execute();
        tx.commit();
    };
    TFrmParametrosAudesp window(*dm, ui, nullptr);
    otherUser("ADP_TIPOBALANC = 'G'");
    window.show();
    EXPECT_EQ(window.group("ADP_TIPOBALANC")->checkedId(), 1) << "read again when shown";

    otherUser("VINC_AUDESP = 'N'");
    window.btnAlterar->click();
    EXPECT_EQ(window.group("VINC_AUDESP")->checkedId(), 1) << "read again when the edit starts";

    // Another parameter changed meanwhile stays as the other user left it.
    otherUser("INDICADOR_AUDESP = 'S'");
    window.PREF_AUDESP->setText("7");
    window.btnConfirmar->click();
    EXPECT_FALSE(window.editing());
    ParametrosAudesp stored = ParametrosAudesp::load(*dm);
    EXPECT_EQ(stored.PREF_AUDESP, 7);
    EXPECT_EQ(stored.INDICADOR_AUDESP, "S");
    EXPECT_EQ(window.group("INDICADOR_AUDESP")->checkedId(), 1);
    EXPECT_TRUE(ui.messages().empty());

    // The same parameter changed by both: told, and the other user's value stays and is shown.
    window.btnAlterar->click();
    window.PREF_AUDESP->setText("8");
    otherUser("PREF_AUDESP = 9");
    window.btnConfirmar->click();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(
        ui.messages().back().text,
        "Outro usuário alterou \"Cód. Audesp da Entidade Prefeitura\" depois que esta janela os leu: os "
        "valores gravados agora estão na tela. Altere de novo o que quiser e confirme.");
    EXPECT_EQ(ParametrosAudesp::load(*dm).PREF_AUDESP, 9);
    EXPECT_EQ(window.PREF_AUDESP->text(), "9");
    EXPECT_TRUE(window.editing());
    window.PREF_AUDESP->setText("8");
    window.btnConfirmar->click();
    EXPECT_EQ(ParametrosAudesp::load(*dm).PREF_AUDESP, 8);
}

} // namespace
