/*
 * Builds the window that marks registers for re-sending in a month and turns its clicks into calls
 * on m_marking. A change of month or type passes both indexes to m_marking and refreshes the list,
 * while the status is handed over only when something is added. Adding also gives m_marking a
 * callback that opens the lookup of the chosen type, so the marking itself needs no knowledge of
 * dialogs. Marking work runs through guardedLookup, and each handler then shows the status text
 * and the grid again.
 */
#include "incorporation/ui/TfrmReenvio.h"

#include "core/ui/FieldNavigation.h"
#include "core/ui/ListLookupDialog.h"
#include "core/ui/TFrmPesqFornecedor.h"
#include "core/ui/TFrmPesquisaVinculo.h"
#include "core/ui/TFrmpesqconta.h"
#include "core/ui/TfrmPesqContratos.h"
#include "core/ui/TfrmlocalizaEmpenho.h"
#include "generation/ui/MarkingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace audesp::incorporation {

namespace {

// Shows a lookup modally; after OK, the fields of its current row.
template <class Dialog, class Rows>
std::optional<std::vector<FbValue>> pickWith(Dialog& dialog, Rows rows, const MarkingType& type) {
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The values come from the dialog's own dataset, so the caller has to keep the dialog alive
    // until this returns; pick() does so by holding it as a local.
    return currentValues(rows(dialog), type.lookupFields);
}

} // namespace

// The grid is built on the dataset inside m_marking, so m_marking has to stay declared before
// m_table in the class.
TfrmReenvio::TfrmReenvio(const LookupEnvironment& env, QWidget* parent)
    : QDialog(parent), m_env(env), m_marking(env.db, env.ui),
      m_table(this, m_marking.cdsQuery(), {}, env.settings, true) {
    setObjectName(QStringLiteral("frmReenvio"));
    setWindowTitle(QStringLiteral("..:: Acerta Cadastros para Reenvio ::.."));
    auto* heading = new QLabel(QStringLiteral("Relacionar Cadastros para Reenvio"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    heading->setFont(bold);

    RzMes = new QComboBox(this);
    RzMes->setObjectName(QStringLiteral("RzMes"));
    RzMes->addItems(markingMonths());
    RzMes->setCurrentIndex(-1);
    COMBOTIPO = new QComboBox(this);
    COMBOTIPO->setObjectName(QStringLiteral("COMBOTIPO"));
    // Items keep the order of markingTypes(), because only the list's index is passed to
    // setType().
    for (const MarkingType& type : markingTypes())
        COMBOTIPO->addItem(QString::fromUtf8(type.item));
    COMBOTIPO->setCurrentIndex(-1);
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    // The position is the value here: RzBitBtn3Click() casts the index to MarkStatus, so the items
    // must stand in the order of the enum's values.
    cbTipo->addItems({markStatusText(MarkStatus::Inclusao), markStatusText(MarkStatus::Alteracao)});
    cbTipo->setCurrentIndex(-1);
    for (QComboBox* list : {RzMes, COMBOTIPO, cbTipo})
        navigateWithEnterAndArrows(list);
    CkAdiciona = new QCheckBox(QStringLiteral("Adicionar todos os Registros do Tipo de Cadastro"), this);
    CkAdiciona->setObjectName(QStringLiteral("CkAdiciona"));
    const generation::ui::MarkingButtons buttons = generation::ui::markingButtons(this);
    RzBitBtn3 = buttons.add;
    RzBitBtn1 = buttons.remove;
    BitBtn2 = buttons.close;

    auto* choices = new QGridLayout;
    choices->addWidget(new QLabel(QStringLiteral("Mês de Referência"), this), 0, 0);
    choices->addWidget(RzMes, 1, 0);
    choices->addWidget(new QLabel(QStringLiteral("Selecione o Tipo de Cadastro"), this), 0, 1);
    choices->addWidget(COMBOTIPO, 1, 1);
    choices->addWidget(new QLabel(QStringLiteral("Status do Envio"), this), 0, 2);
    choices->addWidget(cbTipo, 1, 2);
    choices->addWidget(CkAdiciona, 2, 0, 1, 3);
    StatusBar1 = generation::ui::layOutMarkingDialog(this, heading, choices, buttons.row, wwDBGrid1());
    resize(760, 500);

    // Connected only once the lists are filled and StatusBar1 exists. Adding items to an empty
    // combo box moves its index to 0, and the handler would then reach showList() with a null
    // StatusBar1.
    connect(RzMes, &QComboBox::currentIndexChanged, this, [this] { COMBOTIPOChange(); });
    connect(COMBOTIPO, &QComboBox::currentIndexChanged, this, [this] { COMBOTIPOChange(); });
    connect(RzBitBtn3, &QPushButton::clicked, this, &TfrmReenvio::RzBitBtn3Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TfrmReenvio::RzBitBtn1Click);
}

TfrmReenvio::~TfrmReenvio() {
    // Runs before the members are destroyed, so the dataset closes while the grid that shows it
    // still exists.
    m_marking.cdsQuery().close();
}

void TfrmReenvio::showList() {
    StatusBar1->setText(m_marking.statusBar());
    wwDBGrid1()->followDataSet();
}

void TfrmReenvio::COMBOTIPOChange() {
    // Both indexes are passed whichever list moved, and -1 goes through unchanged when nothing is
    // chosen.
    m_marking.setMonth(RzMes->currentIndex());
    m_marking.setType(COMBOTIPO->currentIndex());
    guardedLookup(m_env, [this] { m_marking.refresh(); });
    showList();
}

std::optional<std::vector<FbValue>> TfrmReenvio::pick(const MarkingType& type) {
    // Every case follows the same path, but each dialog class offers its dataset under its own
    // method name, so a small lambda tells pickWith() where to read.
    switch (type.lookup) {
    case MarkingLookup::Fornecedor: {
        TFrmPesqFornecedor dialog(m_env, this);
        return pickWith(
            dialog, [](auto& d) -> ClientDataSet& { return d.Query1(); }, type);
    }
    case MarkingLookup::Contratos: {
        TfrmPesqContratos dialog(m_env, this);
        return pickWith(
            dialog, [](auto& d) -> ClientDataSet& { return d.cdsContratos(); }, type);
    }
    case MarkingLookup::Convenio: {
        TFrmlocalizaConvenio dialog(m_env, this);
        return pickWith(
            dialog, [](auto& d) -> ClientDataSet& { return d.query1(); }, type);
    }
    case MarkingLookup::Vinculo: {
        TFrmPesquisaVinculo dialog(m_env, this);
        return pickWith(
            dialog, [](auto& d) -> ClientDataSet& { return d.cdsLocVinculo(); }, type);
    }
    case MarkingLookup::Conta: {
        TFrmpesqconta dialog(m_env, this);
        return pickWith(
            dialog, [](auto& d) -> ClientDataSet& { return d.cdsLocDescon(); }, type);
    }
    case MarkingLookup::Empenho: {
        TfrmlocalizaEmpenho dialog(m_env, this);
        return pickWith(
            dialog, [](auto& d) -> ClientDataSet& { return d.QUERY1(); }, type);
    }
    case MarkingLookup::ContratoAditamento: {
        TFrmLocalizaContratoAditamento dialog(m_env, this);
        return pickWith(
            dialog, [](auto& d) -> ClientDataSet& { return d.query1(); }, type);
    }
    case MarkingLookup::ConvenioAditamento: {
        TFrmlocalizaConvenioAditamento dialog(m_env, this);
        return pickWith(
            dialog, [](auto& d) -> ClientDataSet& { return d.query1(); }, type);
    }
    }
    // A lookup outside the cases above ends like a cancelled dialog, with no values.
    return std::nullopt;
}

void TfrmReenvio::focus(MissingChoice missing) {
    switch (missing) {
    case MissingChoice::Month:
        RzMes->setFocus();
        break;
    case MissingChoice::Type:
        COMBOTIPO->setFocus();
        break;
    case MissingChoice::Status:
        cbTipo->setFocus();
        break;
    case MissingChoice::None:
        break;
    }
}

void TfrmReenvio::RzBitBtn3Click() {
    const int status = cbTipo->currentIndex();
    // Index -1 becomes no status at all, leaving add() to report the choice as missing; index 1
    // becomes the MarkStatus with value 1.
    m_marking.setStatus(status < 0 ? std::nullopt : std::optional(static_cast<MarkStatus>(status)));
    // Starts as None so that, should the guarded work end before add() answers, focus() leaves the
    // focus where it is.
    MissingChoice missing = MissingChoice::None;
    guardedLookup(m_env, [this, &missing] {
        missing =
            m_marking.add(CkAdiciona->isChecked(), [this](const MarkingType& type) { return pick(type); });
    });
    focus(missing);
    showList();
}

void TfrmReenvio::RzBitBtn1Click() {
    MissingChoice missing = MissingChoice::None;
    // The status list is not read for a removal, unlike for an addition.
    guardedLookup(m_env, [this, &missing] { missing = m_marking.remove(); });
    focus(missing);
    showList();
}

} // namespace audesp::incorporation
