/*
 * Exercises the settings window end to end: it opens on a data module, and what the user types or
 * picks must end up in AUDESP.INI or in the entities' table. A scripted interaction takes the
 * place of message boxes and records what was said. Edits in the grid and the popup reach the
 * database while the window is open, whereas the output folder and the municipality are written
 * when it closes. Tests on the file therefore close the window first and read afterwards.
 */
#include "core/app/DataModule.h"
#include "core/db/FbStatement.h"
#include "core/settings/IniFile.h"
#include "core/ui/ConfiguracoesIniciaisWindow.h"
#include "core/ui/PrincipalAudesp.h"
#include "support/DbRows.h"
#include "support/FileConditions.h"
#include "support/GuiApplication.h"
#include "support/ScriptedInteraction.h"
#include "support/SuiteFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace audesp;
using namespace audesp::test;

namespace {

// Gives each test its own client, 46123456000190, with three entities in year 2016, of which two
// appear in the grid. The client number is also the section name looked up in AUDESP.INI. Rows are
// inserted before the data module opens its connection, so it finds them in place.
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
    // Reads the isolated-generation flag through a new connection and transaction, so it sees what
    // the popup stored and not a value held by the window. Expects an entity that exists.
    QString geraAudesp(int empresa) {
        FbAttachment db(SuiteFixture::params(suite.yearDatabasePath()));
        FbTransaction tx = db.begin();
        FbStatement s(tx, "SELECT GERA_AUDESP FROM TABEMPRESA WHERE EMPRESA = ?");
        s.set(0, empresa);
        FbResultSet r = s.open();
        r.next();
        return r.asString(0);
    }

    // Declaration order matters: members are destroyed from the last to the first, so the data
    // module goes before the interaction its sink was made from and before the suite whose
    // database it has open.
    SuiteFixture suite{"2016"};
    ScriptedInteraction ui;
    std::optional<TDM> dm;
};

TEST_F(Settings, FirstUseShowsTheDataFolderAndClosingWritesAllKeys) {
    {
        Tfrmpath window(*dm, ui);
        window.show();
        EXPECT_EQ(window.rzcaminho->text(), suite.dataFolder());
        // Shown, not written: the file is made when the window closes.
        EXPECT_FALSE(QFile::exists(ini()));
        EXPECT_EQ(dm->CdsEntidade.recordCount(), 2);

        // Typed without a closing slash, which saving adds: /srv/xml becomes /srv/xml/ in the
        // file.
        window.rzcaminho->setText("/srv/xml");
        window.SIAFI->setCurrentIndex(1);
        window.close();
    }
    // Read only after the block has ended, when the window has saved. The municipality is stored
    // twice, as the entry's whole padded text and as its position, 1.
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
        // Text outside the list has no position, so the index is saved as -1 and the text alone
        // carries the choice.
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
        // Written after the window has loaded its values, so the window still shows the earlier
        // folder and has to tell an untouched field from a changed one when it closes.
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
    // The popup is chosen by the data set's current record, so locating an entity stands for
    // selecting its row. Entity 1 is the main one and gets no menu.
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
    // Goes through the first menu pointer, which must therefore outlive the second request for a
    // popup. The same menu now turns the flag back from S to N.
    menu->actions().front()->trigger();
    EXPECT_EQ(geraAudesp(2), "N");
}

TEST_F(Settings, CourtCodeEditedInTheGridIsWrittenAtOnce) {
    Tfrmpath window(*dm, ui);
    window.show();
    QAbstractItemModel* model = window.gridEntidade->model();
    // Row 1 and column 2 count from zero: the second entity and its court code, 102 until now.
    // Setting the model's data is enough to store it, with no separate save.
    ASSERT_TRUE(model->setData(model->index(1, 2), 555));
    FbAttachment db(SuiteFixture::params(suite.yearDatabasePath()));
    EXPECT_EQ(rows(db, "SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 2"), QStringList{"555"});

    // A code that is no whole number the column holds is refused in Portuguese, and nothing changes.
    for (const char* typed : {"abc", "-1", "1.5", "9999999999", "12 3"}) {
        // The cases cover no digits, a sign, a fraction, a space inside and ten digits, where
        // 9999999999 exceeds the upper limit of 999999999. The trace names the failing one.
        SCOPED_TRACE(typed);
        const std::size_t before = ui.messages().size();
        EXPECT_FALSE(model->setData(model->index(1, 2), typed));
        ASSERT_EQ(ui.messages().size(), before + 1);
        EXPECT_EQ(ui.messages().back().text,
                  QStringLiteral("Código Audesp \"%1\" inválido: informe um número inteiro de 0 a 999999999, "
                                 "sem sinal, ou deixe-o em branco.")
                      .arg(QLatin1String(typed)));
        EXPECT_EQ(model->data(model->index(1, 2)).toString(), "555");
        EXPECT_EQ(rows(db, "SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 2"), QStringList{"555"});
    }
    // Zero is the lower limit and a real code, so it is stored as 0 and not as blank.
    ASSERT_TRUE(model->setData(model->index(1, 2), "0"));
    EXPECT_EQ(rows(db, "SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 2"), QStringList{"0"});
}

// A court code typed in the grid and the window closed with the cell still open (the frame's close,
// no click that takes the focus): the code is written before the window goes.
TEST_F(Settings, ACourtCodeStillBeingTypedIsWrittenAtClose) {
    {
        Tfrmpath window(*dm, ui);
        window.show();
        // Keyboard focus goes to a widget of the active window only, so the test waits for
        // activation before it opens the editor.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTableView* grid = window.gridEntidade;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(1, 2));
        grid->edit(grid->currentIndex());
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid);
        // Selects the old code, 102, so that the typed digits replace it instead of joining it. No
        // Enter or Tab follows, which leaves the edit pending when the window closes.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "777");
        window.close();
    }
    FbAttachment db(SuiteFixture::params(suite.yearDatabasePath()));
    EXPECT_EQ(rows(db, "SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 2"), QStringList{"777"});
}

// A program folder that takes no new files, with an AUDESP.INI that lacks the output folder: the
// window shows the suite's data folder and the court codes without writing anything. Closing with a
// change asks once, with the reason, and "Voltar às configurações" keeps the window open with what
// the user typed; once the folder takes files, closing saves it. "Fechar sem salvar" closes it.
TEST_F(Settings, AFolderThatTakesNoFilesShowsDefaultsAndARefusedSaveKeepsTheWindowOpen) {
    const QByteArray old = "[46123456000190]\r\nSIAFI_ITEM=-1\r\n";
    {
        QFile file(ini());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    const QByteArray folder = QFile::encodeName(suite.programFolder());
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    WorkWindows windows;
    // Becomes null when the window is destroyed, so testing it shows whether the window survived a
    // close. The factory sets it again for each new settings window.
    QPointer<Tfrmpath> settings;
    windows.settings = [&](WorkWindowHost&) { return settings = new Tfrmpath(*dm, ui); };
    windows.monthly = [](WorkWindowHost&) { return new QWidget; };
    std::optional<test::PermissionBitsHold> bits(std::in_place);
    TFrmPrincipalAudesp frame(windows);
    frame.show();
    frame.BTNCONFIG->click();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->rzcaminho->text(), suite.dataFolder());
    EXPECT_EQ(dm->CdsEntidade.recordCount(), 2);
    EXPECT_TRUE(ui.messages().empty());

    settings->rzcaminho->setText("/srv/xml/");
    // The answer is queued before the click, since the question is asked and answered within it.
    // Button 0 stays in the settings, button 1 closes without saving.
    ui.press(0);
    frame.BTNSAIR->click();
    ASSERT_EQ(ui.choicesAsked().size(), 1u);
    EXPECT_EQ(ui.choicesAsked().front().icon, MessageIcon::Warning);
    EXPECT_TRUE(ui.choicesAsked().front().text.contains(u"não aceita arquivos novos"_qs))
        << ui.choicesAsked().front().text.toStdString();
    EXPECT_TRUE(ui.messages().empty());
    ASSERT_TRUE(settings);
    EXPECT_EQ(frame.workWindow(), settings.data());
    EXPECT_EQ(settings->rzcaminho->text(), "/srv/xml/");
    // Nor does another work window take its place.
    ui.press(0);
    frame.BTNMOVIMENTOS->click();
    EXPECT_EQ(frame.workWindow(), settings.data());

    ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
    frame.BTNSAIR->click();
    EXPECT_EQ(frame.workWindow(), nullptr);
    EXPECT_EQ(IniFile::read(ini(), "46123456000190", "DIR2016"), "/srv/xml/");
    // Still the two questions from the refused attempts: the successful save asked nothing.
    EXPECT_EQ(ui.choicesAsked().size(), 2u);

    // Refused again, and closed without saving at the user's word.
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    frame.BTNCONFIG->click();
    ASSERT_TRUE(settings);
    settings->rzcaminho->setText("/srv/outra/");
    ui.press(1);
    frame.BTNSAIR->click();
    EXPECT_EQ(frame.workWindow(), nullptr);
    EXPECT_EQ(IniFile::read(ini(), "46123456000190", "DIR2016"), "/srv/xml/");
    bits.reset();
    ::chmod(folder.constData(), 0755);
}

} // namespace
