/*
 * Lets the user mark planning records to be sent again. The type combo, the hidden status and the
 * check box feed a ResendSelection, which holds the marks and supplies the query behind the grid.
 * Adding hands the selection a callback that opens the lookup matching the type and returns the
 * chosen key. After a change, showList() brings the status text and the grid up to date; when
 * add() or remove() reports that no type was chosen, the focus goes to the combo instead.
 */
#include "planning/ui/TFrmCadPlanej.h"

#include "core/app/ErrorTranslation.h"
#include "core/ui/FieldNavigation.h"
#include "generation/ui/MarkingDialog.h"
#include "planning/ui/DialogParts.h"
#include "planning/ui/PlanningLookupDialog.h"
#include "planning/ui/TFrmCadLegis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace audesp::planning {

namespace {

// The lookup of each type, in the order of resendTypes(), with the dataset the key is read from.
std::optional<std::vector<FbValue>> pickWith(PlanningLookupDialog& dialog, const ResendType& type) {
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return generation::currentValues(dialog.dataSet(), type.tableKey);
}

} // namespace

// m_table is built on the query of m_selection, so m_selection must stay declared before it in the
// class.
TFrmCadPlanej::TFrmCadPlanej(const LookupEnvironment& env, QWidget* parent)
    : QDialog(parent), m_env(env), m_selection(env.db, env.ui),
      m_table(this, m_selection.cdsQuery(), {}, env.settings, true) {
    setObjectName(QStringLiteral("FrmCadPlanej"));
    setWindowTitle(QStringLiteral("Acerto do Cadastro de Planejamento"));
    QLabel* heading = headingLabel(QStringLiteral("Relacionar Cadastros para Acerto"), this);

    COMBOTIPO = new QComboBox(this);
    COMBOTIPO->setObjectName(QStringLiteral("COMBOTIPO"));
    for (const ResendType& type : resendTypes())
        COMBOTIPO->addItem(QString::fromUtf8(type.item));
    // Adding the first item to an empty combo selects it, so the choice is cleared here. The
    // signal is connected further down, so neither change reaches COMBOTIPOChange().
    COMBOTIPO->setCurrentIndex(-1);
    navigateWithEnterAndArrows(COMBOTIPO);
    auto* statusLabel = new QLabel(QStringLiteral("Status do Envio"), this);
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    // The index is cast to and from ResendStatus, so the items must keep the enum's order.
    cbTipo->addItems({statusText(ResendStatus::Inclusao), statusText(ResendStatus::Alteracao)});
    // Marks made here are inclusions: the status stays hidden.
    statusLabel->hide();
    cbTipo->hide();
    CkAdiciona = new QCheckBox(QStringLiteral("Adicionar todos os Registros do Tipo de Cadastro"), this);
    CkAdiciona->setObjectName(QStringLiteral("CkAdiciona"));
    const generation::ui::MarkingButtons buttons = generation::ui::markingButtons(this);
    RzBitBtn3 = buttons.add;
    RzBitBtn1 = buttons.remove;
    BitBtn2 = buttons.close;

    auto* choices = new QGridLayout;
    choices->addWidget(new QLabel(QStringLiteral("Selecione o Tipo de Cadastro"), this), 0, 0);
    choices->addWidget(COMBOTIPO, 1, 0);
    choices->addWidget(statusLabel, 0, 1);
    choices->addWidget(cbTipo, 1, 1);
    choices->addWidget(CkAdiciona, 2, 0, 1, 2);
    StatusBar1 = generation::ui::layOutMarkingDialog(this, heading, choices, buttons.row, wwDBGrid1());
    resize(720, 480);

    connect(COMBOTIPO, &QComboBox::currentIndexChanged, this, [this] { COMBOTIPOChange(); });
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFrmCadPlanej::RzBitBtn3Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFrmCadPlanej::RzBitBtn1Click);
}

TFrmCadPlanej::~TFrmCadPlanej() {
    // This body runs before the members are destroyed, so the query closes while m_table still
    // exists.
    m_selection.cdsQuery().close();
}

void TFrmCadPlanej::showList() {
    StatusBar1->setText(m_selection.statusBar());
    wwDBGrid1()->followDataSet();
}

void TFrmCadPlanej::COMBOTIPOChange() {
    guardedLookup(m_env, [this] { m_selection.setType(COMBOTIPO->currentIndex()); });
    cbTipo->setCurrentIndex(static_cast<int>(m_selection.status()));
    showList();
}

std::optional<std::vector<FbValue>> TFrmCadPlanej::pick(const ResendType& type) {
    const auto& types = resendTypes();
    // The position comes from the address, so type must refer to an element of resendTypes()
    // itself, not to a copy. The third element, for instance, gives 2 and opens the legislation
    // window.
    const std::size_t position = static_cast<std::size_t>(&type - types.data());
    switch (position) {
    case 0: {
        TFrmPesqPrograma dialog(m_env, this);
        return pickWith(dialog, type);
    }
    case 1: {
        TFrmPesqProjativ dialog(m_env, this);
        return pickWith(dialog, type);
    }
    case 2: {
        // This window is no PlanningLookupDialog, so pickWith() cannot serve it; the key comes
        // from its cdslegis.
        TFrmCadLegis dialog(m_env, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return generation::currentValues(dialog.cdslegis(), type.tableKey);
    }
    default: {
        TFrmPesMetas dialog(m_env, this);
        return pickWith(dialog, type);
    }
    }
}

void TFrmCadPlanej::RzBitBtn3Click() {
    // Without a current item the index is -1, which becomes 0, the first status.
    m_selection.setStatus(static_cast<ResendStatus>(std::max(0, cbTipo->currentIndex())));
    bool typeChosen = true;
    guardedLookup(m_env, [this, &typeChosen] {
        typeChosen =
            m_selection.add(CkAdiciona->isChecked(), [this](const ResendType& type) { return pick(type); });
    });
    if (!typeChosen) {
        COMBOTIPO->setFocus();
        return;
    }
    showList();
    RzBitBtn3->setFocus();
}

void TFrmCadPlanej::RzBitBtn1Click() {
    // Starts as true so that only a false from remove() counts as a missing type.
    bool typeChosen = true;
    guardedLookup(m_env, [this, &typeChosen] { typeChosen = m_selection.remove(); });
    if (!typeChosen) {
        COMBOTIPO->setFocus();
        return;
    }
    showList();
}

} // namespace audesp::planning
