/*
 * Drives the re-send window, its lookups and the legislation editor through their real widgets,
 * and checks the outcome in the database. The add button opens a modal dialog and blocks until it
 * closes, so a test first schedules with whenShown what is to happen inside that dialog, then
 * clicks, and then looks at the marks, the list and the status bar. Programs, actions and
 * indicators are picked in a lookup, while a law is picked in the editor, which can also change
 * the table. The editor's edits pass through two stages, posted and then saved, and several tests
 * depend on that difference.
 */
#include "planning/ui/PlanningLookupDialog.h"
#include "planning/ui/TFrmCadLegis.h"
#include "planning/ui/TFrmCadPlanej.h"

#include "support/GridTitles.h"
#include "support/GuiApplication.h"
#include "support/PrintQt.h"

#include "../ResendFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <tuple>

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

class ResendWindow : public ResendDb {
protected:
    // Runs once before the first test of the suite: Qt needs its application object before any
    // widget is created.
    static void SetUpTestSuite() { audesp::test::ensureGuiApplication(); }

    LookupEnvironment env() { return {db, ui, {}, QStringLiteral("2016")}; }

    // Runs `act` once the next modal dialog is up, on that dialog.
    template <typename Dialog> void whenShown(std::function<void(Dialog&)> act) {
        // A zero timer fires when an event loop next runs, and that is the loop the modal dialog
        // starts in exec(). It has to be armed before the click or exec() that opens the dialog,
        // because that call does not return until the dialog is closed.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                // A wrong dialog is rejected as well as reported; left open, it would keep its
                // loop running and the test would never end.
                ADD_FAILURE() << "the expected dialog is not up";
                if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    other->reject();
                return;
            }
            // Lets the events still queued from showing the dialog, such as focus changes, be
            // handled before keys are sent to it.
            QCoreApplication::processEvents();
            act(*dialog);
            // An ASSERT that fails inside act leaves act alone and not this function, so the
            // dialog may still be open here. Rejecting it lets the blocked caller go on.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                dialog->reject();
            }
        });
    }
};

// Goes the whole way with the keyboard in the lookup: search, accept, list, and removal again.
TEST_F(ResendWindow, AProgramPickedInItsLookupIsMarkedListedAndRemoved) {
    TFrmCadPlanej window(env());
    window.show();
    EXPECT_EQ(window.windowTitle(), "Acerto do Cadastro de Planejamento");
    EXPECT_EQ(window.COMBOTIPO->currentIndex(), -1);
    EXPECT_FALSE(window.cbTipo->isVisible());

    window.COMBOTIPO->setCurrentIndex(0);
    EXPECT_EQ(window.StatusBar1->text(), "Nenhum Registro Selecionado pra Reenvio");
    whenShown<TFrmPesqPrograma>([](TFrmPesqPrograma& lookup) {
        EXPECT_EQ(lookup.windowTitle(), "Programas");
        // Two of the three programs are offered: 0009 has no plan row.
        EXPECT_EQ(lookup.grid()->model()->rowCount(), 2);
        EXPECT_EQ(audesp::test::titles(lookup.grid()->model()), (QStringList{"Programa", "Nome"}));
        QTest::keyClicks(lookup.edtPesquisa(), "0002");
        // The first Return searches and moves the focus to the grid; the second, sent to the grid,
        // accepts the row. Both are needed to pick a program without the mouse.
        QTest::keyClick(lookup.edtPesquisa(), Qt::Key_Return);
        EXPECT_EQ(lookup.grid()->model()->rowCount(), 1);
        EXPECT_TRUE(lookup.grid()->hasFocus());
        QTest::keyClick(lookup.grid(), Qt::Key_Return);
    });
    // Opens the lookup and returns after the steps above have closed it, so the mark is already
    // written on the next line.
    window.RzBitBtn3->click();
    EXPECT_EQ(programMarks(), QStringList({"0001|-|-", "0002|S|I", "0009|-|-"}));
    EXPECT_EQ(window.wwDBGrid1()->model()->rowCount(), 1);
    EXPECT_EQ(window.StatusBar1->text(), "1 Registro Selecionado para Reenvio");
    // Marked "I": the list says it as the status list would.
    EXPECT_EQ(audesp::test::titles(window.wwDBGrid1()->model()),
              (QStringList{"Programa", "Nome", "Status do Envio"}));
    EXPECT_EQ(window.wwDBGrid1()->model()->index(0, 2).data().toString(), u"INCLUSÃO"_qs);

    ui.press(static_cast<int>(RemoveChoice::Selection));
    window.RzBitBtn1->click();
    EXPECT_EQ(programMarks(), QStringList({"0001|-|-", "0002|-|-", "0009|-|-"}));
    EXPECT_EQ(window.StatusBar1->text(), "Nenhum Registro Selecionado pra Reenvio");
}

// Every list of the window reads in Portuguese, and so do the lookups that pick its rows.
TEST_F(ResendWindow, EveryListHasPortugueseTitles) {
    TFrmCadPlanej window(env());
    // The count comes from the combo box, so a type added there is checked as well. The trace
    // names the type in a failure message.
    for (int type = 0; type < window.COMBOTIPO->count(); ++type) {
        SCOPED_TRACE(window.COMBOTIPO->itemText(type).toStdString());
        window.COMBOTIPO->setCurrentIndex(type);
        EXPECT_EQ(audesp::test::rawTitles(window.wwDBGrid1()->model()), QStringList{});
    }
    // Three definitions for four types, because laws are chosen in the legislation editor and not
    // in a search dialog.
    for (const PlanningSearchDef* def : {&programSearchDef(), &actionSearchDef(), &indicatorSearchDef()}) {
        SCOPED_TRACE(def->list.caption.toStdString());
        // The dialog is never shown: the titles must be in place once it is constructed.
        PlanningLookupDialog lookup(env(), *def);
        EXPECT_EQ(audesp::test::rawTitles(lookup.grid()->model()), QStringList{});
    }
}

TEST_F(ResendWindow, TheLawMarkedIsTheEditorsRowAfterItsPendingEditWasSaved) {
    TFrmCadPlanej window(env());
    window.show();
    window.COMBOTIPO->setCurrentIndex(2);
    // The dialog that opens for index 2 is the editor itself. Its columns are type, number, year,
    // publication date, effective date and description, so 2 below is the year and 5 the
    // description.
    whenShown<TFrmCadLegis>([this](TFrmCadLegis& editor) {
        EXPECT_EQ(editor.windowTitle(), "Acerto de Legislação");
        LegislationModel* model = editor.model();
        ASSERT_EQ(model->rowCount(), 2); // by year: the decree of 2015 first
        // Row 1 is law 3.310 of 2016. The row that is current when the editor is confirmed is the
        // one that gets marked.
        editor.grid()->setCurrentIndex(model->index(1, 0));
        // A year of three digits, which the check on confirming refuses.
        ASSERT_TRUE(model->setData(model->index(1, 2), QStringLiteral("201")));
        ASSERT_TRUE(model->setData(model->index(1, 5), QStringLiteral("LEI ALTERADA")));
        EXPECT_EQ(model->index(1, 5).data().toString(), "LEI ALTERADA");
        // A failed check keeps the editor open with the row in edit.
        editor.btnConfirmar()->click();
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(ui.texts(), QStringList({"Ano da Legislação digitado inválido!!!"}));
        // Only the year is put right. The description typed before the failed check must survive
        // it, as the stored row shows afterwards.
        ASSERT_TRUE(model->setData(model->index(1, 2), QStringLiteral("2016")));
        editor.btnConfirmar()->click();
    });
    window.RzBitBtn3->click();
    // One confirmation did two things to the law: it saved the new description and set the mark.
    // The decree has neither.
    EXPECT_EQ(rows("SELECT NUMERO, DESCRICAO, REENVIO, TIPOREENVIO FROM LEGIS_AUDESP ORDER BY NUMERO"),
              QStringList({"3.310|LEI ALTERADA|S|I", "45'A|DECRETO|-|-"}));
    EXPECT_EQ(window.StatusBar1->text(), "1 Registro Selecionado para Reenvio");
}

TEST_F(ResendWindow, TheEditorInsertsARowThroughItsGridAndNavigator) {
    TFrmCadLegis editor(env());
    editor.show();
    LegislationModel* model = editor.model();
    ASSERT_EQ(model->rowCount(), 2);
    // The new row is added at the end, as index 2 after the two existing laws.
    editor.navigate(TFrmCadLegis::Insert);
    ASSERT_EQ(model->rowCount(), 3);
    // The type's pick list opens on the new row with its first choice.
    editor.grid()->commitEditing();
    EXPECT_EQ(model->index(2, 0).data().toString(), "03 - LEI");
    // Dates are entered as day/month/year and stored as dates: 01/09/2016 comes back as
    // 2016-09-01.
    const QStringList values{"06 - DECRETO", "77", "2016", "01/09/2016", "02/09/2016", "NOVO DECRETO"};
    for (int column = 0; column < values.size(); ++column)
        ASSERT_TRUE(model->setData(model->index(2, column), values[column])) << column;
    editor.navigate(TFrmCadLegis::Post);
    // Kept in a variable because the same query runs twice: empty after the post, one row after
    // the confirmation.
    const Sql stored(
        "SELECT TIPO, NUMERO, ANO, DTPUBL, DTVIGE, DESCRICAO FROM LEGIS_AUDESP WHERE NUMERO = '77'");
    // Posted, not yet saved: "Confirmar" saves it.
    EXPECT_EQ(rows(stored), QStringList());
    editor.btnConfirmar()->click();
    EXPECT_EQ(rows(stored), QStringList({"06 - DECRETO|77|2016|2016-09-01|2016-09-02|NOVO DECRETO"}));
    EXPECT_TRUE(ui.messages().empty());
}

// "Cancelar", Escape and the window's X leave the table as it was: an edited row is not saved and a
// new row goes away, without a word, even when the user moved to another row after them (by the
// keyboard or the mouse), which posts them; from the re-send window nothing is marked either.
TEST_F(ResendWindow, TheEditorsCancelEscapeOrXChangesNothing) {
    // Read once for all the cases and with all columns, so a changed text, an added row and a new
    // mark would each show up. The cases share one database, and each of them has to leave it as
    // it found it for the next.
    const QStringList before = rows("SELECT * FROM LEGIS_AUDESP ORDER BY NUMERO");
    const struct {
        const char* how;
        std::function<void(TFrmCadLegis&)> close;
    } closings[] = {
        {"Cancelar", [](TFrmCadLegis& editor) { editor.btnCancelar()->click(); }},
        {"Escape", [](TFrmCadLegis& editor) { QTest::keyClick(&editor, Qt::Key_Escape); }},
        {"X", [](TFrmCadLegis& editor) { editor.close(); }},
    };
    // What the user does between the change and the closing: stays on the row, or leaves it by the
    // keyboard or the mouse.
    enum class Then { Stay, KeyUp, Click };
    for (const auto& closing : closings) {
        // Five situations for each of the three ways to close make 15 runs, each with a new
        // window.
        for (const auto& [newRow, then, what] :
             {std::tuple{false, Then::Stay, "after an edit"}, std::tuple{true, Then::Stay, "after +"},
              std::tuple{false, Then::KeyUp, "after an edit and the key up"},
              std::tuple{false, Then::Click, "after an edit and a click on another row"},
              std::tuple{true, Then::Click, "after + filled and a click on another row"}}) {
            SCOPED_TRACE(std::string(closing.how) + ", " + what);
            TFrmCadPlanej window(env());
            window.show();
            window.COMBOTIPO->setCurrentIndex(2);
            whenShown<TFrmCadLegis>([&](TFrmCadLegis& editor) {
                LegislationModel* model = editor.model();
                if (newRow) {
                    editor.navigate(TFrmCadLegis::Insert);
                    editor.grid()->commitEditing();
                    const QStringList values{"06 - DECRETO", "78", "2016", "01/09/2016", "02/09/2016", "SEM"};
                    for (int column = 0; column < values.size(); ++column)
                        ASSERT_TRUE(model->setData(model->index(2, column), values[column])) << column;
                } else {
                    // The law 3.310 at row 1, so that one key up leads to row 0.
                    editor.grid()->setCurrentIndex(model->index(1, 0));
                    ASSERT_TRUE(model->setData(model->index(1, 5), QStringLiteral("LEI ALTERADA")));
                }
                QTableView* grid = editor.grid();
                if (then == Then::KeyUp) {
                    grid->setFocus();
                    QTest::keyClick(grid, Qt::Key_Up);
                } else if (then == Then::Click) {
                    // The click goes to the viewport because visualRect gives its position in
                    // viewport coordinates; sent to the grid itself, it would be shifted by the
                    // headers.
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                      grid->visualRect(model->index(0, 1)).center());
                }
                if (then != Then::Stay) {
                    // The row was posted on leaving it: written, not saved.
                    EXPECT_EQ(model->editRow(), -1);
                    EXPECT_EQ(model->currentRow(), 0);
                    EXPECT_TRUE(editor.editor().unsaved());
                }
                closing.close(editor);
                EXPECT_FALSE(editor.isVisible());
                if (editor.isVisible()) // closed past the window's own refusal, so the test ends
                    editor.QDialog::done(QDialog::Rejected);
            });
            // Runs the scheduled steps and returns when the editor has closed without a
            // confirmation, so there is no law to mark.
            window.RzBitBtn3->click();
            EXPECT_EQ(rows("SELECT * FROM LEGIS_AUDESP ORDER BY NUMERO"), before);
            EXPECT_EQ(ui.texts(), QStringList{});
            EXPECT_EQ(window.StatusBar1->text(), "Nenhum Registro Selecionado pra Reenvio");
        }
    }
}

TEST_F(ResendWindow, EnterInTheSearchTextSearchesOnlyForProgramsAndActions) {
    TFrmPesqProjativ actions(env());
    whenShown<TFrmPesqProjativ>([](TFrmPesqProjativ& lookup) {
        EXPECT_EQ(lookup.windowTitle(), "Ações");
        lookup.descriptionOption()->setChecked(true);
        // Typed in lower case and turned into capitals by the field, which matches the names as
        // stored. The apostrophe must reach the search as part of the text: the action sought is
        // "OBRAS D'ÁGUA 10%".
        QTest::keyClicks(lookup.edtPesquisa(), "obras d'");
        EXPECT_EQ(lookup.edtPesquisa()->text(), "OBRAS D'");
        QTest::keyClick(lookup.edtPesquisa(), Qt::Key_Return);
        EXPECT_EQ(lookup.grid()->model()->rowCount(), 1);
        lookup.btnCancelar()->click();
    });
    EXPECT_EQ(actions.exec(), QDialog::Rejected);

    TFrmPesMetas indicators(env());
    whenShown<TFrmPesMetas>([](TFrmPesMetas& lookup) {
        EXPECT_EQ(lookup.grid()->model()->headerData(1, Qt::Horizontal).toString(), "META");
        lookup.descriptionOption()->setChecked(true);
        QTest::keyClicks(lookup.edtPesquisa(), "90%");
        QTest::keyClick(lookup.edtPesquisa(), Qt::Key_Return);
        // Both indicators with a program are still shown; the search button then narrows them to
        // "APROVAÇÃO 90%".
        EXPECT_EQ(lookup.grid()->model()->rowCount(), 2) << "Enter does not search here";
        EXPECT_TRUE(lookup.isVisible()) << "nor confirm";
        lookup.btnLocalizar()->click();
        EXPECT_EQ(lookup.grid()->model()->rowCount(), 1);
        lookup.btnConfirmar()->click();
    });
    EXPECT_EQ(indicators.exec(), QDialog::Accepted);
    // The chosen row can still be read from the dialog after it has closed.
    EXPECT_EQ(indicators.cdsmeta().fieldByName("CODMETA").asInteger(), 2);
}

} // namespace
