/*
 * Drives the lookup dialogs as a user would and checks the outcome: the dialog's result code, and
 * the record its dataset stands on afterwards. exec() blocks, so the steps are queued beforehand
 * on zero timers: runModal does this for the dialog under test, whenNestedOpens for a lookup
 * opened over it. Questions and messages go to a scripted interaction, whose answers must be
 * queued before the click that asks. The database is shared by the suite, while the scripted
 * interaction is new for each test.
 */
#include "core/settings/IniFile.h"
#include "core/ui/DateField.h"
#include "core/ui/ListLookupDialog.h"
#include "core/ui/LookupGrid.h"
#include "core/ui/TFrmPesqFornecedor.h"
#include "core/ui/TFrmPesquisaVinculo.h"
#include "core/ui/TFrmpesqconta.h"
#include "core/ui/TfrmPesqContratos.h"
#include "core/ui/TfrmlocalizaEmpenho.h"

#include "support/FileConditions.h"
#include "support/GridTitles.h"
#include "support/GuiApplication.h"
#include "support/LookupFixture.h"
#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

using namespace audesp;
using namespace audesp::test;

namespace {

class LookupDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        audesp::test::ensureGuiApplication();
        s_db = std::make_unique<LookupDatabase>();
    }
    static void TearDownTestSuite() { s_db.reset(); }

    // The last value is the exercise year: it decides the year in which empty date fields open
    // their calendars, and the "/16" added to a commitment number.
    LookupEnvironment env() { return {s_db->db(), ui, {}, QStringLiteral("2016")}; }

    // Shows the dialog modally and runs `whileShown` from its event loop.
    static int runModal(QDialog& dialog, std::function<void()> whileShown) {
        // The timer cannot fire before exec() below starts the event loop, so whileShown finds the
        // dialog already open. With the dialog as context object, the call is dropped if the
        // dialog is destroyed first.
        QTimer::singleShot(0, &dialog, [&dialog, whileShown] {
            // Lets the dialog's activation run first, as it does before a user can act.
            dialog.activateWindow();
            QCoreApplication::processEvents();
            whileShown();
            // A failed ASSERT inside whileShown returns from that lambda only, perhaps before its
            // step that closes the dialog. Without the reject, exec() would then not return and
            // the whole run would hang.
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                dialog.reject();
            }
        });
        return dialog.exec();
    }

    // The row is a position in the order now shown, so after a sort the same number can mean
    // another record.
    static void selectRow(LookupGrid* grid, int row) { grid->setCurrentIndex(grid->model()->index(row, 0)); }

    // Clicks the middle of the title through the header's viewport, the widget that receives the
    // mouse events. The position is known only once the grid is laid out, so call this while the
    // dialog is shown.
    static void clickTitle(LookupGrid* grid, int column) {
        QHeaderView* header = grid->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    ScriptedInteraction ui;
    // Built once in SetUpTestSuite, as all tests read the same data, and released in
    // TearDownTestSuite rather than at static destruction, when the GUI application may be gone.
    static inline std::unique_ptr<LookupDatabase> s_db;
};

TEST_F(LookupDialogs, EntityLookupReturnsTheChosenEntityAndCancelReturnsNothing) {
    TFrmPesquisaEmpresa dialog(env());
    EXPECT_EQ(dialog.windowTitle(), "Pesquisa de Entidades");
    const int result = runModal(dialog, [&] {
        ASSERT_EQ(dialog.grid()->model()->rowCount(), 3);
        EXPECT_EQ(dialog.grid()->model()->headerData(1, Qt::Horizontal).toString(),
                  QString::fromUtf8("Descrição"));
        // Row 2 is the third of the entities listed; after OK the dataset must stand on that
        // record, EMPRESA 1, because callers read the choice from the dataset and not from a
        // return value.
        selectRow(dialog.grid(), 2);
        dialog.okButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.cdsLocEmpresa().fieldByName("EMPRESA").asInteger(), 1);
    EXPECT_EQ(dialog.cdsLocEmpresa().fieldByName("NOME").asString(), "PREFEITURA MUNICIPAL");

    TFrmPesquisaEmpresa narrowed(env());
    // The statement can be replaced before the dialog is shown. The 1 is bound to the "?", so
    // entity 1 drops out and two of the three rows remain.
    narrowed.lookup().setStatement(
        Sql("select EMPRESA, NOME from TABEMPRESA where EMPRESA <> ? order by NOME", 1));
    narrowed.lookup().open();
    const int cancelled = runModal(narrowed, [&] {
        EXPECT_EQ(narrowed.grid()->model()->rowCount(), 2);
        narrowed.cancelButton()->click();
    });
    EXPECT_EQ(cancelled, QDialog::Rejected);
}

TEST_F(LookupDialogs, LinkLookupReturnsTheFirstLinkOfAChosenGroup) {
    TFrmPesquisaVinculo dialog(env());
    const int result = runModal(dialog, [&] {
        QTreeWidget* tree = dialog.TreeView1();
        ASSERT_EQ(tree->topLevelItemCount(), 4);
        QTreeWidgetItem* group = tree->topLevelItem(1);
        EXPECT_EQ(group->text(0), "110   GERAL");
        EXPECT_TRUE(group->isExpanded());
        // The group node itself is chosen, not one of its links. Return then accepts the dialog
        // with the group's first link, so group 110 gives code 000, TESOURO.
        tree->setCurrentItem(group);
        QTest::keyClick(tree, Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.cdsLocVinculo().fieldByName("VINGRUPO").asString(), "110");
    EXPECT_EQ(dialog.cdsLocVinculo().fieldByName("VINCODIGO").asString(), "000");
    EXPECT_EQ(dialog.cdsLocVinculo().fieldByName("VINCODIGONOME").asString(), "TESOURO");
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(LookupDialogs, BankAccountLookupAsksBeforeReturningAClosedAccount) {
    TFrmpesqconta dialog(env());
    // Answers are used in the order queued: the first OK click gets No and leaves the dialog open,
    // the second gets Yes and accepts the closed account.
    ui.answer(false);
    ui.answer(true);
    const int result = runModal(dialog, [&] {
        EXPECT_EQ(dialog.ENS()->count(), 2);
        EXPECT_EQ(dialog.gridpesquisa()->model()->rowCount(), 5);
        // Return in this field runs the search: the five accounts listed at the start shrink to
        // three.
        dialog.edVingrupo()->setText("1 1");
        QTest::keyClick(dialog.edVingrupo(), Qt::Key_Return);
        ASSERT_EQ(dialog.gridpesquisa()->model()->rowCount(), 3);
        // Sorted by resource: CAMARA (closed), SAUDE 50%, SAUDE 500.
        const QModelIndex closed = dialog.gridpesquisa()->model()->index(0, 0);
        EXPECT_EQ(closed.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
        EXPECT_EQ(closed.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
        // Selected, a closed account stays red with black text; others take the shared colour.
        EXPECT_EQ(closed.data(LookupTableModel::SelectedBackgroundRole).value<QColor>(), QColor(Qt::red));
        EXPECT_EQ(closed.data(LookupTableModel::SelectedTextRole).value<QColor>(), QColor(Qt::black));
        // An open account gives no colour of its own for the selected state, so the grid's palette
        // highlight, checked next, applies to it.
        EXPECT_FALSE(dialog.gridpesquisa()
                         ->model()
                         ->index(1, 0)
                         .data(LookupTableModel::SelectedBackgroundRole)
                         .isValid());
        EXPECT_EQ(dialog.gridpesquisa()->palette().color(QPalette::Highlight), QColor(247, 222, 156));
        // Amounts are shown with a decimal comma and two places, whatever the database returns.
        EXPECT_EQ(dialog.gridpesquisa()->model()->index(1, 5).data().toString(), "10,00");
        selectRow(dialog.gridpesquisa(), 0);
        dialog.btnOk()->click();
        EXPECT_TRUE(dialog.isVisible()); // No keeps it open on the same row
        dialog.btnOk()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.cdsLocDescon().fieldByName("CONTA").asString(), "777-7");
    // One question for each OK click: the first answer is not remembered for the second try on the
    // same row.
    ASSERT_EQ(ui.questions().size(), 2u);
    EXPECT_EQ(ui.questions()[0].text,
              "Conta Encerrada na data de 31/03/2016!!!\rDeseja continuar assim mesmo?");
}

TEST_F(LookupDialogs, SupplierLookupSearchesByTheStoredOptionAndKeepsTheLastOne) {
    TempDir dir;
    const QString ini = dir.file("Fornec.ini");
    // The option is stored as a number: "1" opens the dialog on RazaoSocial, and NomeFantasia, set
    // before closing, is stored as "2".
    IniFile::write(ini, "FrmPesqFornecedor", "OPC", "1");
    {
        // The dialog lives in its own block, so it is closed and destroyed before the file is read
        // back at the end.
        TFrmPesqFornecedor dialog(env(), nullptr, ini);
        const int result = runModal(dialog, [&] {
            EXPECT_EQ(dialog.option(), SupplierLookup::Option::RazaoSocial);
            EXPECT_TRUE(dialog.RadioGroup2()->isEnabled());
            EXPECT_FALSE(dialog.Query1().active()); // empty until the first search
            dialog.setMatch(SupplierLookup::Match::Contem);
            dialog.MaskEdit1()->setText("silva");
            QTest::keyClick(dialog.MaskEdit1(), Qt::Key_Return);
            ASSERT_EQ(dialog.grid()->model()->rowCount(), 2);
            EXPECT_EQ(dialog.statusPane()->text(), " Registro 1 de 2");
            selectRow(dialog.grid(), 1);
            EXPECT_EQ(dialog.statusPane()->text(), " Registro 2 de 2");
            // Changing the option after a search keeps the rows found: OK still returns the
            // supplier selected in row 1, while the new option is the one stored.
            dialog.setOption(SupplierLookup::Option::NomeFantasia);
            dialog.btnOk()->click();
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(dialog.Query1().fieldByName("Codigo").asInteger(), 2);
    }
    EXPECT_EQ(IniFile::read(ini, "FrmPesqFornecedor", "OPC"), "2");
}

// Closed with the option it opened with, the dialog writes nothing, so a folder that takes no new
// files (where Fornec.ini cannot be saved) tells nothing at each close; an unreadable file is told
// when the dialog opens, which then opens with its first option.
TEST_F(LookupDialogs, SupplierLookupClosedWithItsOptionWritesNothing) {
    TempDir dir;
    const QString ini = dir.file("Fornec.ini");
    IniFile::write(ini, "FrmPesqFornecedor", "OPC", "1");
    const QByteArray before = dir.read("Fornec.ini");
    // The file itself can be written, but its folder takes no new entries, so a save that needs to
    // create a file there would fail and produce a message.
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    {
        // Declared before the dialog, so it is destroyed after it and covers the dialog's closing
        // as well.
        const PermissionBitsHold bits;
        TFrmPesqFornecedor dialog(env(), nullptr, ini);
        EXPECT_EQ(runModal(dialog, [&] { dialog.reject(); }), QDialog::Rejected);
        EXPECT_EQ(dialog.option(), SupplierLookup::Option::RazaoSocial);
    }
    EXPECT_TRUE(ui.messages().empty()) << ui.texts().join('|').toStdString();
    EXPECT_EQ(dir.read("Fornec.ini"), before);

    // Mode 0200 leaves the owner write access only, so reading the stored option fails. The dialog
    // must still open, on Codigo instead of the stored RazaoSocial.
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0200), 0);
    {
        const PermissionBitsHold bits;
        TFrmPesqFornecedor dialog(env(), nullptr, ini);
        EXPECT_EQ(runModal(dialog, [&] { dialog.reject(); }), QDialog::Rejected);
        EXPECT_EQ(dialog.option(), SupplierLookup::Option::Codigo);
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(ini).constData(), 0644);
    // The list was empty after the first block, so the front message comes from opening the dialog
    // with the unreadable file.
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_TRUE(ui.messages().front().text.contains(u"não pôde ser lido"_qs))
        << ui.texts().join('|').toStdString();
}

TEST_F(LookupDialogs, ContractSearchCountsAndReturnsTheContract) {
    TfrmPesqContratos dialog(env());
    const int result = runModal(dialog, [&] {
        EXPECT_EQ(dialog.lblCount()->text(), "Registros Encontratos: 0");
        // Empty, the dates' calendars open in the exercise year; a typed date, on it.
        EXPECT_EQ(dialog.edtDtAss()->calendarStart().year(), 2016);
        EXPECT_EQ(dialog.edtDtPub()->calendarStart().year(), 2016);
        // Dates are typed day first: 05/03/2016 is 5 March, and the calendar follows the text at
        // once, without the field being left.
        dialog.edtDtAss()->setText("05/03/2016");
        EXPECT_EQ(dialog.edtDtAss()->calendarStart(), QDate(2016, 3, 5));
        dialog.edtDtPub()->setText("10/03/2016");
        dialog.btnProcurar()->click();
        EXPECT_EQ(dialog.lblCount()->text(), "Registros Encontrados: 1");
        EXPECT_EQ(titles(dialog.grid()->model()),
                  (QStringList{u"Código"_qs, "Dt. Assinatura", u"Dt. Publicação"_qs, "Objeto",
                               "Valor do Contrato"}));
        // After the search OK is the default button, so Return in the dialog takes the contract
        // found.
        EXPECT_TRUE(dialog.btnOk()->isDefault());
        dialog.btnOk()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.cdsContratos().fieldByName("CODIGO").asString(), "0001/16");
}

TEST_F(LookupDialogs, AmendmentListReturnsTheHighlightedRowAfterSorting) {
    TFrmLocalizaContratoAditamento dialog(env());
    const int result = runModal(dialog, [&] {
        ASSERT_EQ(dialog.grid()->model()->rowCount(), 3);
        // Sorting by date puts the latest amendment last, so row 2 of the three is the one of 1
        // July 2016. The query must follow the order shown; with the unsorted position it could
        // return another record.
        clickTitle(dialog.grid(), 1); // DTLAN
        selectRow(dialog.grid(), 2);
        dialog.okButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.query1().fieldByName("CONTRATO").asString(), "0001/16");
    EXPECT_EQ(dialog.query1().fieldByName("DTLAN").asDate(), QDate(2016, 7, 1));

    TFrmlocalizaConvenioAditamento agreements(env());
    runModal(agreements, [&] {
        // moveLast goes through the grid, and the query must stand on the same last record when OK
        // is clicked.
        agreements.grid()->moveLast();
        agreements.okButton()->click();
    });
    EXPECT_EQ(agreements.query1().fieldByName("CONVENIO").asInteger(), 2);
    EXPECT_EQ(agreements.query1().fieldByName("DTLAN").asDate(), QDate(2016, 8, 1));

    TFrmlocalizaConvenio convenios(env());
    runModal(convenios, [&] {
        const int tipo = 3; // "TIPO CONVENIO"
        EXPECT_EQ(convenios.grid()->model()->headerData(tipo, Qt::Horizontal).toString(), "TIPO CONVENIO");
        selectRow(convenios.grid(), 1);
        QTest::keyClick(convenios.grid(), Qt::Key_Return);
    });
    EXPECT_EQ(convenios.query1().fieldByName("CONVENIO").asInteger(), 2);
    EXPECT_EQ(convenios.query1().fieldByName("TIPO_R_C").asString(), "RECEBIDO");
}

// Every column of a lookup has a Portuguese title: the one its Part names, or one of the table of
// titles instead of the raw column name.
TEST_F(LookupDialogs, EveryLookupColumnHasAPortugueseTitle) {
    TFrmpesqconta accounts(env());
    TfrmlocalizaEmpenho commitments(env());
    TFrmlocalizaConvenio agreements(env());
    TFrmlocalizaConvenioAditamento agreementAmendments(env());
    TFrmLocalizaContratoAditamento contractAmendments(env());
    TFrmPesqFornecedor suppliers(env());
    // The label beside each model is only for the failure trace, which would otherwise not tell
    // which lookup has the raw title.
    const std::pair<const char*, const QAbstractItemModel*> grids[] = {
        {"contas", accounts.gridpesquisa()->model()},
        {"empenhos", commitments.grid()->model()},
        {"convenios", agreements.grid()->model()},
        {"aditamentos de convenio", agreementAmendments.grid()->model()},
        {"aditamentos de contrato", contractAmendments.grid()->model()},
        {"fornecedores", suppliers.grid()->model()},
    };
    for (const auto& [name, model] : grids) {
        SCOPED_TRACE(name);
        // None of these dialogs has been shown, so the columns must exist from construction on.
        // Without this check a model with no columns would pass the title check below for nothing.
        EXPECT_GT(model->columnCount(), 0);
        EXPECT_EQ(rawTitles(model), QStringList{});
    }
    // Titles the Part gives stay.
    EXPECT_EQ(agreements.grid()->model()->headerData(3, Qt::Horizontal).toString(), "TIPO CONVENIO");
    EXPECT_EQ(commitments.grid()->model()->headerData(8, Qt::Horizontal).toString(), "VALOR EMP");
}

TEST_F(LookupDialogs, CommitmentLookupShowsTotalsAndReturnsTheKey) {
    TfrmlocalizaEmpenho dialog(env());
    const int result = runModal(dialog, [&] {
        EXPECT_EQ(dialog.LISTAEMP()->count(), 2);
        EXPECT_EQ(dialog.edData()->calendarStart().year(), 2016);
        // The click alone runs the search and fills the totals; the second click below clears the
        // box again, so it does not narrow the search by number.
        dialog.CheckORC()->click();
        EXPECT_EQ(dialog.encontrados()->text(), "2");
        EXPECT_EQ(dialog.valorEmpenhado()->text(), "300,75");
        dialog.CheckORC()->click();
        // Each filter field is addressed by a pointer to its CommitmentFilters member, so a test
        // names the filter and not a widget.
        dialog.filterEdit(&CommitmentFilters::numped)->setText("12");
        dialog.filterEdit(&CommitmentFilters::codif)->setText("1");
        QTest::keyClick(dialog.filterEdit(&CommitmentFilters::codif), Qt::Key_Return);
        // The search completes the number typed: 12 is padded to five digits and given the last
        // two digits of the exercise year, so it becomes 00012/16.
        EXPECT_EQ(dialog.filterEdit(&CommitmentFilters::numped)->text(), "00012/16");
        ASSERT_EQ(dialog.grid()->model()->rowCount(), 1);
        EXPECT_EQ(dialog.encontrados()->text(), "1");
        EXPECT_EQ(dialog.valorEmpenhado()->text(), "100,50");
        EXPECT_EQ(dialog.valorPago()->text(), "100,50");
        // The grid's amounts read as money too ("VALOR EMP").
        EXPECT_EQ(dialog.grid()->model()->index(0, 8).data().toString(), "100,50");
        EXPECT_EQ(dialog.historico()->toPlainText(), "MATERIAL DE ESCRITORIO D'AGUA");
        QTest::keyClick(dialog.grid(), Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // Return in the grid accepts like OK, and the caller reads the key of the single row found
    // from the query.
    EXPECT_EQ(dialog.QUERY1().fieldByName("PKEMP").asInteger(), 4);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(LookupDialogs, CommitmentRowsAreDrawnByTheirMarks) {
    TfrmlocalizaEmpenho dialog(env());
    runModal(dialog, [&] {
        // With no filter filled in, the search lists all four commitments, which gives one
        // unmarked row and three marked ones at known positions.
        dialog.procurar();
        QAbstractItemModel* model = dialog.grid()->model();
        ASSERT_EQ(model->rowCount(), 4);
        EXPECT_EQ(model->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
        EXPECT_TRUE(model->index(1, 0).data(Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(model->index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 128));
        EXPECT_EQ(model->index(3, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
        // A mark changes the text only: the green bold row 1 keeps the alternate background that
        // its position gives it.
        EXPECT_EQ(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(239, 239, 230));
        EXPECT_EQ(model->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(247, 247, 239));
        dialog.reject();
    });
}

} // namespace

namespace {

TEST_F(LookupDialogs, NumberThatIsNoNumberIsShownAndKeepsTheRowsFound) {
    TfrmlocalizaEmpenho dialog(env());
    runModal(dialog, [&] {
        dialog.filterEdit(&CommitmentFilters::tpem)->setText("RD");
        dialog.procurar();
        ASSERT_EQ(dialog.grid()->model()->rowCount(), 1);
        // A lone "-" cannot be read as a number. The second search must stop before it touches the
        // grid, so the row found by "RD" and its count stay.
        dialog.filterEdit(&CommitmentFilters::nempg)->setText("-");
        dialog.procurar();
        EXPECT_EQ(dialog.grid()->model()->rowCount(), 1);
        EXPECT_EQ(dialog.encontrados()->text(), "1");
        dialog.reject();
    });
    // Exactly one message: the first search said nothing, and the refused one told the user once.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_FALSE(ui.messages()[0].text.isEmpty());
}

} // namespace

namespace {

// Acts on the lookup that the next step opens modally over the dialog under test.
void whenNestedOpens(std::function<void(QDialog*)> act) {
    // Call this just before the step that opens the lookup. That step blocks inside the nested
    // exec(), whose event loop then fires this timer and finds the lookup as the active modal
    // widget.
    QTimer::singleShot(0, [act] {
        auto* nested = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nested, nullptr);
        act(nested);
        // As in runModal, a failed ASSERT in act leaves the lookup open, and the step that opened
        // it would not return.
        if (nested->isVisible()) {
            ADD_FAILURE() << "the nested lookup was left open";
            nested->reject();
        }
    });
}

// Sends the focus-out event straight to the field, so its check of the code runs without depending
// on which window the platform has focused. sendEvent is synchronous: if the check opens a lookup,
// this returns only after that lookup is closed.
void leave(QWidget* edit) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

TEST_F(LookupDialogs, BankAccountLookupOpensTheEntityAndLinkLookupsForUnknownCodes) {
    TFrmpesqconta dialog(env());
    runModal(dialog, [&] {
        dialog.edempresa()->setText("9");
        whenNestedOpens([](QDialog* nested) {
            // The cast fails for another kind of lookup, and also for the outer dialog, which is
            // the active modal widget if nothing was opened over it.
            auto* entities = qobject_cast<TFrmPesquisaEmpresa*>(nested);
            ASSERT_NE(entities, nullptr);
            selectRow(entities->grid(), 2);
            entities->okButton()->click();
        });
        leave(dialog.edempresa());
        EXPECT_EQ(dialog.edempresa()->text(), "1");

        dialog.edVingrupo()->setText("9");
        whenNestedOpens([](QDialog* nested) {
            auto* links = qobject_cast<TFrmPesquisaVinculo*>(nested);
            ASSERT_NE(links, nullptr);
            // Here a link is chosen and not its group: the first child of the third group fills
            // both code fields, 121 and 000, and the two name labels.
            links->TreeView1()->setCurrentItem(links->TreeView1()->topLevelItem(2)->child(0));
            QTest::keyClick(links->TreeView1(), Qt::Key_Return);
        });
        leave(dialog.edVingrupo());
        EXPECT_EQ(dialog.edVingrupo()->text(), "121");
        EXPECT_EQ(dialog.edVinCodigo()->text(), "000");
        EXPECT_EQ(dialog.LGRUPO()->text(), "SAUDE");
        EXPECT_EQ(dialog.LCODIGO()->text(), "ATENCAO BASICA");
        dialog.reject();
    });
    // An unknown entity code opens its lookup silently; only the unknown link group is told to the
    // user first.
    EXPECT_EQ(ui.texts(), QStringList({QString::fromUtf8("Não existem vinculos iniciando com 9")}));
}

TEST_F(LookupDialogs, CommitmentLookupSearchesAgainOnReturnFromTheLinkLookup) {
    TfrmlocalizaEmpenho dialog(env());
    runModal(dialog, [&] {
        dialog.filterEdit(&CommitmentFilters::codif)->setText("1");
        // Typing a code does not search by itself: the grid stays empty until the return from the
        // lookup.
        EXPECT_EQ(dialog.grid()->model()->rowCount(), 0);
        QLineEdit* code = dialog.filterEdit(&CommitmentFilters::vincodigo);
        code->setText("7");
        whenNestedOpens([](QDialog* nested) {
            auto* links = qobject_cast<TFrmPesquisaVinculo*>(nested);
            ASSERT_NE(links, nullptr);
            links->TreeView1()->setCurrentItem(links->TreeView1()->topLevelItem(1)->child(0));
            links->btnOk()->click();
        });
        leave(code);
        EXPECT_EQ(dialog.filterEdit(&CommitmentFilters::vingrupo)->text(), "110");
        EXPECT_EQ(code->text(), "000");
        // The search depends on the dialog becoming active again, so the activation is requested
        // and its events are delivered before the rows are counted.
        dialog.activateWindow();
        QCoreApplication::processEvents();
        // Cod. F holds a code: back from the lookup, the search runs with the link chosen.
        EXPECT_EQ(dialog.grid()->model()->rowCount(), 1);
        dialog.reject();
    });
}

} // namespace
