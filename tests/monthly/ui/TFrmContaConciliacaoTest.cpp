/*
 * Opens the window on three accounts, one of them already recorded as sent, and follows the
 * accounts as they move between the two grids. gridpesquisa offers the accounts that can still be
 * chosen, and DBGrid1 shows those recorded in DESCON_CONCILIA. The checks build on one another:
 * each step starts from the grids and rows that the step before it left, so their order matters.
 */
#include "monthly/ui/TFrmContaConciliacao.h"

#include "../MonthlyFixture.h"
#include "support/GridTitles.h"
#include "support/GuiApplication.h"
#include "support/PrintQt.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

using namespace audesp;
using namespace audesp::monthly;
using namespace audesp::monthly::test;

namespace {

class ContaConciliacaoWindow : public MonthlyDb {
public:
    static void SetUpTestSuite() { audesp::test::ensureGuiApplication(); }

    // Gives the account one ORDCAI entry of 1 dated in January, the month the test opens the
    // window for; the window starts with ckmovimento ticked.
    void account(int codigo, const char* conta, const char* nome) {
        RowBuilder(db, "DESCON")
            .set("CODIGO", codigo)
            .set("EMPRESA", 1)
            .set("CONTA", conta)
            .set("NOME_COMPLETO", nome)
            .set("BALCO", "111111")
            .set("DTLAN", QDate(2015, 1, 2))
            .insert();
        RowBuilder(db, "ORDCAI")
            .set("REG", codigo)
            .set("CONTA", conta)
            .set("DTLAN", QDate(2016, 1, 5))
            .set("DEBIT", *Decimal::parse(std::string_view("1")))
            .insert();
    }
};

// The window is wired to the selection: its texts, its grids, the double clicks, the filters and
// the colour of a sent account.
TEST_F(ContaConciliacaoWindow, GridsFollowTheSelection) {
    account(1, "1001", "CAIXA GERAL");
    account(2, "1002", "FUNDEB");
    account(3, "1003", "SAUDE");
    // State E puts 1003 in DBGrid1 from the start, so the three accounts split into 2 and 1.
    RowBuilder(db, "DESCON_CONCILIA").set("CONTA", "1003").set("MES", "01").set("SIT", "E").insert();
    TFrmContaConciliacao window(db, ui, "1", "01");

    EXPECT_TRUE(window.windowTitle().startsWith("Gerador XML Audesp (Versão "));
    EXPECT_EQ(window.lblref->text(), "Mês de Referência: JANEIRO");
    EXPECT_TRUE(window.ckmovimento->isChecked());
    EXPECT_EQ(window.SpeedButton1->toolTip(), "Adicionar todas as Contas para Geração");
    ASSERT_EQ(window.gridpesquisa->model()->rowCount(), 2);
    ASSERT_EQ(window.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(window.DBGrid1->model()->headerData(8, Qt::Horizontal).toString(), "Situação");
    EXPECT_EQ(window.DBGrid1->model()->index(0, 8).data().toString().trimmed(), "ENVIADO");
    EXPECT_EQ(window.DBGrid1->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
              QColor(166, 202, 240));
    EXPECT_EQ(window.gridpesquisa->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
              QColor(239, 239, 230));

    // Emitting doubleClicked does not move the current row as a mouse would, so the row is
    // selected first. Row 1 is 1002.
    window.gridpesquisa->selectRow(1);
    emit window.gridpesquisa->doubleClicked(window.gridpesquisa->model()->index(1, 2));
    EXPECT_EQ(column("SELECT CONTA || SIT FROM DESCON_CONCILIA ORDER BY 1"), (QStringList{"1002S", "1003E"}));
    ASSERT_EQ(window.DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(window.DBGrid1->currentIndex().row(), 0); // on the account just chosen
    // The columns are as wide as their titles and texts: descriptions and states show whole.
    EXPECT_EQ(audesp::test::cutColumns(window.gridpesquisa), QStringList{});
    EXPECT_EQ(audesp::test::cutColumns(window.DBGrid1), QStringList{});

    // 1002 now sits at row 0, so row 1 is 1003, whose state E makes the window refuse to take it
    // out.
    window.DBGrid1->selectRow(1);
    emit window.DBGrid1->doubleClicked(window.DBGrid1->model()->index(1, 2));
    EXPECT_EQ(ui.texts(), QStringList{"Registro já enviado ao Audesp!!!"});

    // The filter ignores case; fundeb finds nothing because 1002 has already left this grid.
    window.EdDescricao->setText("caixa");
    EXPECT_EQ(window.gridpesquisa->model()->rowCount(), 1);
    window.EdDescricao->setText("fundeb");
    EXPECT_EQ(window.gridpesquisa->model()->rowCount(), 0);
    window.EdDescricao->clear();
    EXPECT_EQ(window.gridpesquisa->model()->rowCount(), 1);

    // The menu's first action turns 1003 from E to S in the table, where the double click above
    // left it as it was.
    window.DBGrid1->selectRow(1);
    window.PopupMenu1->actions().at(0)->trigger();
    EXPECT_EQ(column("SELECT CONTA || SIT FROM DESCON_CONCILIA ORDER BY 1"), (QStringList{"1002S", "1003S"}));
    EXPECT_TRUE(window.isEnabled());
}

} // namespace
