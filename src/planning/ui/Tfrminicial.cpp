/*
 * Builds the planning window and drives a run from it. The controls are read into a Choices value,
 * PlanningRun executes it against the window's RunLog, and the log feeds the pages, the status
 * label and the progress bar. As a RunObserver the window swaps the start and cancel buttons and
 * holds a RunScope on the host between runStarted() and runEnded(). Changing the package type
 * resets the document list, with m_syncing keeping the list's own handler quiet meanwhile.
 */
#include "planning/ui/Tfrminicial.h"

#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "core/ui/FieldNavigation.h"
#include "core/ui/PlaceholderWindow.h"
#include "core/ui/WindowTeardown.h"
#include "core/ui/WorkWindowHost.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace audesp::planning {

namespace {

const std::array<QString, 4> kLegend = {
    QStringLiteral("Problemas ao Criar o Arquivo XML"), QStringLiteral("Arquivo Gerado com Sucesso"),
    QStringLiteral("Arquivo sendo Preenchido"), QStringLiteral("Problemas ao Recuperar os Dados")};

// A text's position is its row in the list and its index in Choices::items, so the order must
// match the Item values. The five texts give rows 0 to 4, and kItemCount must not exceed them,
// because choices() reads a row for each index below it.
constexpr const char16_t* kItems[] = {u"CADASTROS PLANEJAMENTO", u"PPA", u"LDO", u"LOA",
                                      u"CADASTROS (REENVIO)"};

} // namespace

// The parameter is moved into m_services first, so later code reads only the member. m_log takes
// its ui from there, which requires m_services to be declared before m_log.
Tfrminicial::Tfrminicial(PlanningWindowServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_log(m_services.ui) {
    setObjectName(QStringLiteral("frminicial"));
    setWindowTitle(QStringLiteral("Peças do Planejamento"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(generation::ui::makeHeading(QStringLiteral("Gerar Arquivos XML - Planejamento")));
    auto* body = new QHBoxLayout;
    body->addWidget(buildChoices());
    RzPageControl1 = new generation::ui::RunLogPages(m_log, generation::ui::stateImages(), 400);
    body->addWidget(RzPageControl1, 1);
    layout->addLayout(body, 1);
    layout->addWidget(buildStatus());
    connect(RzPageControl1->BitBtn1, &QPushButton::clicked, this, &Tfrminicial::BitBtn1Click);
}

Tfrminicial::~Tfrminicial() {
    // The child widgets are deleted by the QWidget destructor, after m_log and m_services are
    // gone. A signal sent that late must not reach a handler, so this has to happen here.
    silenceChildren(this);
}

// Widgets are created without a parent and receive one through the layouts: grid sits on column,
// so whatever is added to it becomes a child of column, and the two buttons follow when their row
// is added.
QWidget* Tfrminicial::buildChoices() {
    auto* column = new QWidget;
    auto* grid = new QVBoxLayout(column);
    grid->addWidget(new QLabel(QStringLiteral("Tipo de Pacote a ser gerado")));
    COMBOTIPO = new QComboBox;
    COMBOTIPO->addItems({QStringLiteral("INICIAL"), QStringLiteral("ATUALIZADO")});
    COMBOTIPO->setCurrentIndex(-1);
    grid->addWidget(COMBOTIPO);

    panel_mes = new QWidget;
    auto* month = new QVBoxLayout(panel_mes);
    month->setContentsMargins(0, 0, 0, 0);
    month->addWidget(new QLabel(QStringLiteral("Referência")));
    RzMes = new QComboBox;
    RzMes->addItems({QStringLiteral("01 - QUADRIMESTRE"), QStringLiteral("02 - QUADRIMESTRE"),
                     QStringLiteral("03 - QUADRIMESTRE")});
    RzMes->setCurrentIndex(-1);
    month->addWidget(RzMes);
    // An explicit hide() is remembered when the window is shown, so the panel stays hidden until
    // COMBOTIPOChange() finds index 1.
    panel_mes->hide();
    grid->addWidget(panel_mes);

    auto* documents = new QGroupBox(QStringLiteral("Planejamento"));
    auto* list = new QVBoxLayout(documents);
    RzCheckList1 = new QListWidget;
    for (const char16_t* text : kItems) {
        // Passing the list as parent appends the item and gives the list ownership of it.
        auto* item = new QListWidgetItem(QString::fromUtf16(text), RzCheckList1);
        // ItemIsSelectable is left out, so a row can be ticked but not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    list->addWidget(RzCheckList1);
    grid->addWidget(documents);

    PREENVIO = new QWidget;
    RzBitBtn3 = new QPushButton(QStringLiteral("Envio de Cadastros"));
    (new QHBoxLayout(PREENVIO))->addWidget(RzBitBtn3);
    PREENVIO->hide();
    grid->addWidget(PREENVIO);

    btngerar = new QPushButton(QStringLiteral("&Gerar Arquivos"));
    // Enter on it starts the run, as Space does.
    btngerar->setAutoDefault(true);
    BtnCancelar = new QPushButton(QStringLiteral("Cancela&r"));
    BtnCancelar->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btngerar);
    buttons->addWidget(BtnCancelar);
    grid->addLayout(buttons);
    grid->addStretch();

    connect(COMBOTIPO, &QComboBox::currentIndexChanged, this, &Tfrminicial::COMBOTIPOChange);
    // itemChanged reports flag changes as well as ticks, and also those made by code, hence the
    // test of m_syncing.
    connect(RzCheckList1, &QListWidget::itemChanged, this, [this] {
        if (!m_syncing)
            RzCheckList1Change();
    });
    connect(RzBitBtn3, &QPushButton::clicked, this, &Tfrminicial::RzBitBtn3Click);
    connect(btngerar, &QPushButton::clicked, this, &Tfrminicial::btngerarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &Tfrminicial::BtnCancelarClick);
    return column;
}

QWidget* Tfrminicial::buildStatus() {
    auto* status = new QWidget;
    auto* layout = new QGridLayout(status);
    lblarqatu = new QLabel(QStringLiteral("Status"));
    layout->addWidget(lblarqatu, 0, 0);
    progresso = new QProgressBar;
    progresso->setValue(0);
    layout->addWidget(progresso, 1, 0);
    layout->addWidget(generation::ui::makeStateLegend(generation::ui::stateImages(), kLegend), 0, 1, 2, 1);
    layout->setColumnStretch(0, 1);
    connect(&m_log, &generation::RunLog::currentDocumentChanged, lblarqatu, &QLabel::setText);
    generation::ui::connectProgress(m_log, nullptr, progresso);
    return status;
}

Choices Tfrminicial::choices() const {
    Choices c;
    c.package = COMBOTIPO->currentIndex() == 0   ? Package::Inicial
                : COMBOTIPO->currentIndex() == 1 ? Package::Atualizado
                                                 : Package::None;
    // "02 - QUADRIMESTRE" has index 1 and gives 2; no selection is -1 and gives 0. The combo is
    // read whether or not its panel is visible.
    c.quadrimester = RzMes->currentIndex() + 1;
    for (int n = 0; n < kItemCount; ++n)
        c.items[static_cast<std::size_t>(n)] = RzCheckList1->item(n)->checkState() == Qt::Checked;
    return c;
}

void Tfrminicial::COMBOTIPOChange() {
    // Without the flag, resetting the rows would run RzCheckList1Change() again and again, and
    // with no type selected each run would show the warning.
    m_syncing = true;
    for (int n = 0; n < RzCheckList1->count(); ++n) {
        RzCheckList1->item(n)->setCheckState(Qt::Unchecked);
        RzCheckList1->item(n)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    m_syncing = false;
    // The list's handler was muted above, so the re-send panel must be hidden here to agree with
    // the cleared ticks.
    PREENVIO->hide();
    panel_mes->setVisible(COMBOTIPO->currentIndex() == 1);
}

void Tfrminicial::RzCheckList1Change() {
    // The tick is not undone here; choosing a type afterwards clears it through COMBOTIPOChange().
    if (COMBOTIPO->currentIndex() < 0) {
        m_services.ui.warning(QStringLiteral("Especifique primeiramente o tipo de pacote!"));
        COMBOTIPO->setFocus();
        COMBOTIPO->showPopup();
    }
    PREENVIO->setVisible(RzCheckList1->item(static_cast<int>(Item::CadastrosReenvio))->checkState() ==
                         Qt::Checked);
}

void Tfrminicial::RzBitBtn3Click() {
    if (m_services.openResendSelection)
        m_services.openResendSelection(this);
    else
        showPlaceholderDialog(this, QStringLiteral("FrmCadPlanej"),
                              QStringLiteral("Acerto do Cadastro de Planejamento"));
}

void Tfrminicial::setChoicesEnabled(bool enabled) {
    // Disabling PREENVIO also disables the button inside it. btngerar is absent because
    // runStarted() and runEnded() hide and show it.
    for (QWidget* w : std::initializer_list<QWidget*>{COMBOTIPO, RzMes, RzCheckList1, PREENVIO})
        w->setEnabled(enabled);
}

void Tfrminicial::btngerarClick() {
    if (!takeTypedValue(btngerar))
        return;
    const Choices chosen = choices();
    // The choices were read once; they stay as they are until the run ends.
    setChoicesEnabled(false);
    guarded(m_services.ui, [&] {
        PlanningRun run(m_services.db, m_log, m_services.generators, m_services.cnpj, this);
        switch (run.execute(chosen)) {
        case RunOutcome::NoItem:
            RzCheckList1->setFocus();
            break;
        case RunOutcome::PackageMissing:
            COMBOTIPO->setFocus();
            COMBOTIPO->showPopup();
            break;
        case RunOutcome::QuadrimesterMissing:
            RzMes->setFocus();
            break;
        default:
            break;
        }
    });
    // Stands outside the lambda, so the controls come back whichever outcome execute() returns.
    setChoicesEnabled(true);
}

void Tfrminicial::BtnCancelarClick() {
    // Only leaves a request with the log; the buttons change back in runEnded().
    m_log.requestCancel();
}

void Tfrminicial::runStarted() {
    // The unique_ptr owns the scope, so it also ends if the window is destroyed before runEnded().
    m_runScope = std::make_unique<RunScope>(m_services.host);
    btngerar->hide();
    BtnCancelar->show();
}

void Tfrminicial::runEnded() {
    m_runScope.reset();
    BtnCancelar->hide();
    btngerar->show();
}

void Tfrminicial::BitBtn1Click() {
    guarded(m_services.ui, [this] {
        generation::ui::printErrorLog(m_services.db, m_services.cnpj, RzPageControl1->errorLines(), {},
                                      QStringLiteral("Planejamento"), m_services.preview, this);
    });
}

QWidget* makePlanningWindow(PlanningWindowServices services) {
    // Created without a parent, so the caller must give it one or delete it.
    return new Tfrminicial(std::move(services));
}

} // namespace audesp::planning
