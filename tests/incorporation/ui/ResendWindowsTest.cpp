/*
 * Drives the re-send windows through their own widgets against a test database and checks what the
 * user reads and what ends up in the REENVIO columns. A test seeds its rows, builds a window from
 * env(), picks month, list and operation by combo index, and clicks. The scripted ui supplies the
 * replies, so these have to be queued before the click that asks for them. Combo indexes start at
 * zero while the stored month starts at one: index 2 is stored as 3.
 */
#include "incorporation/ui/TFrmReenvioEntidade.h"
#include "incorporation/ui/TFrmRelacionaReenvio.h"
#include "incorporation/ui/TfrmReenvio.h"

#include "../ResendFixture.h"
#include "bindings/DocumentWriter.h"
#include "generation/ui/RunLogPages.h"
#include "support/GridTitles.h"
#include "support/GuiApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::incorporation;
using namespace audesp::incorporation::testing;

namespace {

class ResendWindows : public ResendDb {
protected:
    static void SetUpTestSuite() { test::ensureGuiApplication(); }

    // The year matches the EXERC of the loaded rows seeded below; rows of another year would not
    // suit the lists these tests read.
    LookupEnvironment env() { return LookupEnvironment{db, ui, {}, QStringLiteral("2016"), nullptr}; }
};

TEST_F(ResendWindows, TheMarkingWindowMarksEveryRowOfATypeAndRemovesThem) {
    // Two suppliers, so that marking the whole list can be told from marking one row.
    for (int codif : {7, 8})
        RowBuilder(db, "DESFOR").set("CODIF", codif).set("NOME", "FORNECEDOR").insert();
    TfrmReenvio window(env());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("..:: Acerta Cadastros para Reenvio ::.."));
    window.RzMes->setCurrentIndex(2);
    window.COMBOTIPO->setCurrentIndex(0);
    EXPECT_EQ(window.StatusBar1->text(), QStringLiteral("Nenhum Registro Selecionado pra Reenvio"));
    window.cbTipo->setCurrentIndex(1);
    window.CkAdiciona->setChecked(true);
    // Queued first because click() runs the slot before it returns, and the question is asked
    // inside it.
    ui.answer(true);
    window.RzBitBtn3->click();
    EXPECT_EQ(window.StatusBar1->text(), QStringLiteral("2 Registros Selecionados para Reenvio"));
    // DISTINCT folds equal rows, so a single line proves that both suppliers carry the same month
    // and operation: index 2 became 3 and operation index 1 became ALTERACAO.
    EXPECT_EQ(rows("SELECT DISTINCT REENVIO, TIPOREENVIO FROM DESFOR"), QStringList{"3|ALTERACAO"});

    ui.press(int(RemoveChoice::All));
    window.RzBitBtn1->click();
    EXPECT_EQ(window.StatusBar1->text(), QStringLiteral("Nenhum Registro Selecionado pra Reenvio"));
    // Removal clears the operation together with the month; neither column may keep a leftover.
    EXPECT_EQ(rows("SELECT DISTINCT REENVIO, TIPOREENVIO FROM DESFOR"), QStringList{"<null>|<null>"});
}

// The marked agreements' grid shows the agreement's value as money.
TEST_F(ResendWindows, TheMarkingGridShowsAmountsAsMoney) {
    RowBuilder(db, "CADCONV").set("CONVENIO", 3).set("ESPECIF", "REFORMA").set("VALOR", "85000.00").insert();
    TfrmReenvio window(env());
    window.RzMes->setCurrentIndex(2);
    window.COMBOTIPO->setCurrentIndex(2);
    window.cbTipo->setCurrentIndex(1);
    window.CkAdiciona->setChecked(true);
    ui.answer(true);
    window.RzBitBtn3->click();
    const QAbstractItemModel* grid = window.wwDBGrid1()->model();
    ASSERT_EQ(grid->rowCount(), 1);
    // The column is found by its title, not its position; -1 survives the loop when no title
    // matches.
    int valor = -1;
    for (int column = 0; column < grid->columnCount(); ++column)
        if (grid->headerData(column, Qt::Horizontal).toString() == QStringLiteral("Valor"))
            valor = column;
    // Stops here when the title is missing, since index(0, -1) would be an invalid index and hide
    // the real cause.
    ASSERT_GE(valor, 0);
    EXPECT_EQ(grid->index(0, valor).data().toString(), QStringLiteral("85.000,00"));
    // The agreement's number stays plain: the money format reaches the value column and not this
    // one.
    EXPECT_EQ(grid->index(0, 0).data().toString(), QStringLiteral("3"));
}

// Every list of the marking window reads in Portuguese: titles above the columns, the operation
// as the status list offers it, the columns as wide as their texts.
TEST_F(ResendWindows, TheMarkingListsHavePortugueseTitles) {
    // Inserted already marked for month 3, so the list has a row without going through the marking
    // button.
    RowBuilder(db, "CONTRATOS")
        .set("CODIGO", "0002/16")
        .set("OBJETO", "REFORMA DA ESCOLA MUNICIPAL JOAO DE BARRO")
        .set("VALCON", "85000.00")
        .set("REENVIO", "3")
        .set("TIPOREENVIO", "ALTERACAO")
        .insert();
    TfrmReenvio window(env());
    // Shown for the width check at the end: Qt leaves the layout of a window's children until it
    // is shown.
    window.show();
    window.RzMes->setCurrentIndex(2);
    for (int type = 0; type < window.COMBOTIPO->count(); ++type) {
        // Names the list in the failure message, since the same expectation runs once per list.
        SCOPED_TRACE(window.COMBOTIPO->itemText(type).toStdString());
        window.COMBOTIPO->setCurrentIndex(type);
        EXPECT_EQ(test::rawTitles(window.wwDBGrid1()->model()), QStringList{});
    }
    window.COMBOTIPO->setCurrentIndex(1);
    const LookupGrid* grid = window.wwDBGrid1();
    EXPECT_EQ(test::titles(grid->model()), (QStringList{u"Código"_qs, "Objeto", "Valor do Contrato",
                                                        u"Mês de Reenvio"_qs, "Status do Envio"}));
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // Column 4 is the fifth title, the status. The table holds ALTERACAO without accents and the
    // list shows the accented word.
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(), u"ALTERAÇÃO"_qs);
    EXPECT_EQ(test::cutColumns(grid), QStringList{});
}

// The entity's re-send lists and the picker of its loaded registers read in Portuguese too.
TEST_F(ResendWindows, TheEntityListsHavePortugueseTitles) {
    TFrmRelacionaReenvio window(env());
    // Index 12 goes with REENVIO 13, the value the contract below is seeded with.
    window.RzMes->setCurrentIndex(12);
    for (int type = 0; type < window.COMBOTIPO->count(); ++type) {
        SCOPED_TRACE(window.COMBOTIPO->itemText(type).toStdString());
        window.COMBOTIPO->setCurrentIndex(type);
        EXPECT_EQ(test::rawTitles(window.wwDBGrid1()->model()), QStringList{});
        // The picker is built from the table of the list just chosen, so it has to be made anew on
        // each pass.
        StagingPicker picker(db, window.selection().tabela());
        TFrmAdpCad dialog(env(), picker);
        EXPECT_EQ(test::rawTitles(dialog.DBGrid1()->model()), QStringList{});
    }
    // A loaded contract keeps its value as the file wrote it; the list shows it as money.
    RowBuilder(db, "ADP_CAD_CONTRATOINICIAL")
        .set("ENTIDADE_DURV", 3)
        .set("MES", "04")
        .set("EXERC", "2016")
        .set("REENVIO", "13")
        .set("VALOR", "85000.00")
        .insert();
    window.COMBOTIPO->setCurrentIndex(2);
    const QAbstractItemModel* grid = window.wwDBGrid1()->model();
    ASSERT_EQ(grid->rowCount(), 1);
    // indexOf gives -1 for a missing title, which the next assertion catches before the cell is
    // read.
    const int valor = int(test::titles(grid).indexOf(QStringLiteral("Valor")));
    ASSERT_GE(valor, 0);
    EXPECT_EQ(grid->index(0, valor).data().toString(), QStringLiteral("85.000,00"));
}

TEST_F(ResendWindows, ThePickerSearchesAndConfirmsTheRowThatIsMarked) {
    for (const char* nome : {"ALFA", "BETA"})
        RowBuilder(db, "ADP_CAD_FORNECEDOR")
            .set("ENTIDADE_DURV", 3)
            .set("MES", "04")
            .set("EXERC", "2016")
            .set("NOME", nome)
            .insert();
    TFrmRelacionaReenvio window(env());
    window.RzMes->setCurrentIndex(12);
    window.COMBOTIPO->setCurrentIndex(0);
    // Connected before the click, because the picker appears while the click is still being
    // handled.
    QObject::connect(&window, &TFrmRelacionaReenvio::pickerShown, &window, [](TFrmAdpCad* picker) {
        // The zero timer lets the picker finish opening and then acts from the event loop. With
        // the picker as context, the call is dropped if the picker is destroyed first.
        QTimer::singleShot(0, picker, [picker] {
            EXPECT_EQ(picker->RzCampo->itemText(0), QString());
            picker->RzCampo->setCurrentText(QStringLiteral("NOME"));
            // "ET" lies inside BETA and nowhere in ALFA, so the search must match in the middle of
            // a name.
            picker->Edit1->setText(QStringLiteral("ET"));
            picker->RzBitBtn3->click();
            picker->RzBitBtn1->click();
        });
    });
    window.RzBitBtn3->click();
    // Confirming marks the row found and leaves the other one null.
    EXPECT_EQ(rows("SELECT NOME, REENVIO FROM ADP_CAD_FORNECEDOR ORDER BY NOME"),
              QStringList({"ALFA|<null>", "BETA|13"}));
    EXPECT_EQ(window.selection().CdsAux().recordCount(), 1);
}

// The typed entity is the one the run takes: with none of its registers marked for the month, the
// window says so, naming it, and writes no file.
TEST_F(ResendWindows, TheEntityWindowAcceptsTheTypedEntity) {
    const xml::CourtDocumentWriter writer(QStringLiteral("8.21.16.42"), nullptr);
    TFrmReenvioEntidade window(ReenvioEntidadeServices{env(), writer, {}});
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Gerador XML Audesp (Vrs: ")));
    window.editempresa->setText(QStringLiteral("3"));
    // setText moves no focus, so the check made on leaving the field is called by hand.
    window.editempresaExit();
    EXPECT_EQ(window.labelempresa->text(), QStringLiteral("3 INSTITUTO"));
    EXPECT_EQ(window.Entidade(), QStringLiteral("3"));

    window.RzMes->setCurrentIndex(4);
    window.btngerar->click();
    EXPECT_TRUE(
        ui.texts().contains(QStringLiteral("Nenhum cadastro da entidade 3 INSTITUTO está marcado para "
                                           "reenvio em Maio: não há o que reenviar e nenhum arquivo "
                                           "foi gerado.")))
        << ui.texts().join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(outputFolder() +
                               QStringLiteral("CadastrosContabeis_A_Reenvio_entidade_durv_3_2016_Maio.XML")));
}

// A typed code of the main entity is refused: the label empties and the lookup opens.
TEST_F(ResendWindows, TheEntityWindowRefusesTheMainEntity) {
    const xml::CourtDocumentWriter writer(QStringLiteral("8.21.16.42"), nullptr);
    TFrmReenvioEntidade window(ReenvioEntidadeServices{env(), writer, {}});
    bool lookupShown = false;
    // Queued before the exit handler, which opens the lookup and would otherwise wait for a user.
    // The timer fires inside the lookup's event loop and closes it; with no modal window the flag
    // stays false.
    QTimer::singleShot(0, &window, [&lookupShown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            lookupShown = true;
            modal->close();
        }
    });
    window.editempresa->setText(QStringLiteral("1"));
    window.editempresaExit();
    EXPECT_TRUE(lookupShown);
    EXPECT_TRUE(window.labelempresa->text().isEmpty());
    EXPECT_TRUE(window.Entidade().isEmpty());
}

} // namespace
