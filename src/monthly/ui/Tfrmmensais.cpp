/*
 * Shows the choices of a monthly package, runs it and displays its progress. The choice widgets
 * hold no state of their own: a change goes into m_rules, and syncView then writes the view
 * m_rules works out back to them. btngerarClick takes one copy of the choices, locks the widgets
 * and executes a MonthlyRun, which reports to this window through runStarted and runEnded and
 * writes to m_log, the source of the log pages and progress bars. Database work started from
 * events goes through guarded, so that an error is shown and does not leave a Qt slot.
 */
#include "monthly/ui/Tfrmmensais.h"
#include "monthly/ui/TFrmContaConciliacao.h"

#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "core/settings/AudespIni.h"
#include "core/ui/FieldNavigation.h"
#include "core/ui/PlaceholderWindow.h"
#include "core/ui/WindowTeardown.h"
#include "core/ui/WorkWindowHost.h"
#include "generation/Queries.h"
#include "generation/ui/EntityPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace audesp::monthly {

namespace {

// The legend of the file log's state images, by image index.
const std::array<QString, 4> kLegend = {
    QStringLiteral("Dados incorretos no arquivo XML"), QStringLiteral("Arquivo Gerado com Sucesso"),
    QStringLiteral("Arquivo sendo Preenchido"), QStringLiteral("Problemas ao Recuperar os Dados")};

} // namespace

// m_services has to be the first of these members, because the entity directory, the rules and the
// log are built from it; after the move the parameter is empty and is not used again. In the body,
// connectLog needs the label and bars that buildStatus makes, and syncView needs the widgets of
// buildChoices.
Tfrmmensais::Tfrmmensais(MonthlyWindowServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_entities(m_services.db),
      m_rules(m_entities, m_services.ui), m_log(m_services.ui) {
    setObjectName(QStringLiteral("frmmensais"));
    setWindowTitle(QStringLiteral("Movimentos Contábeis"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        generation::ui::makeHeading(QStringLiteral("Gerar Arquivos XML - Movimentos Contabeis")));
    auto* body = new QHBoxLayout;
    body->addWidget(buildChoices());
    body->addWidget(buildLogs(), 1);
    layout->addLayout(body, 1);
    layout->addWidget(buildStatus());
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Tfrmmensais::Timer1Timer);
    connectLog();
    syncView();
}

// The members are destroyed before QWidget deletes the child widgets. A signal from a child in
// between would reach a slot that uses the destroyed m_rules or m_log, so the children are dealt
// with here, while the members still exist.
Tfrmmensais::~Tfrmmensais() {
    silenceChildren(this);
}

QWidget* Tfrmmensais::buildChoices() {
    auto* box = new QGroupBox(QStringLiteral("Balancetes Mensais"));
    auto* grid = new QVBoxLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Tipo de Pacote a ser gerado")));
    COMBOTIPO = new QComboBox;
    COMBOTIPO->addItems({generation::packageText(generation::Package::Isolado),
                         generation::packageText(generation::Package::Conjunto)});
    // Filling an empty combo box selects its first entry. The index goes back to -1, so that the
    // user has to choose, and this happens before the connections below, so that the rules hear
    // nothing of it.
    COMBOTIPO->setCurrentIndex(-1);
    grid->addWidget(COMBOTIPO);
    grid->addWidget(new QLabel(QStringLiteral("Mês de Referência")));
    RzMes = new QComboBox;
    // The entries run from 1 to 14 without gaps, because the slot below gets the month from the
    // index: index 0 is month 1 and index 13 is month 14.
    for (int month = 1; month <= 14; ++month)
        RzMes->addItem(generation::monthText(month));
    RzMes->setCurrentIndex(-1);
    grid->addWidget(RzMes);

    const generation::ui::EntityPanel entity = generation::ui::addEntityPanel(grid);
    PnEntidade = entity.PnEntidade;
    editempresa = entity.editempresa;
    btnconsultaPre = entity.btnconsultaPre;
    labelempresa = entity.labelempresa;
    pnlNENTIDADE = entity.pnlNENTIDADE;
    NENTIDADE = entity.NENTIDADE;

    RzCheckList1 = new QListWidget;
    // The row number is the generation::Item value: the itemChanged slot casts the row to it and
    // syncView walks the rows up to kItemCount. The texts must therefore stay in the order of that
    // enum, with a row for each value.
    for (const char16_t* text :
         {u"CADASTROS-CONTABEIS", u"CONTA-CONTABIL", u"CONTA-CORRENTE (Detalhamento das Contas Contabeis)",
          u"CONCILIAÇÃO BANCÁRIA"}) {
        auto* item = new QListWidgetItem(QString::fromUtf16(text), RzCheckList1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Qt draws no check box for an item that has no check state, even when it is checkable, so
        // the state is set explicitly.
        item->setCheckState(Qt::Unchecked);
    }
    grid->addWidget(RzCheckList1);

    panelParte = new QWidget;
    auto* parts = new QHBoxLayout(panelParte);
    for (int n = 0; n < generation::kPartCount; ++n) {
        checkParte[static_cast<std::size_t>(n)] = new QCheckBox(QStringLiteral("Parte %1").arg(n + 1));
        // Parts start ticked while their panel is hidden. btngerarClick reads them whether or not
        // the panel shows, so a run with the panel never opened asks for every part.
        checkParte[static_cast<std::size_t>(n)]->setChecked(true);
        parts->addWidget(checkParte[static_cast<std::size_t>(n)]);
    }
    panelParte->hide();
    grid->addWidget(panelParte);

    pbtnreenvio = new QWidget;
    RzBitBtn3 = new QPushButton(QStringLiteral("Reenvio de Cadastros"));
    (new QHBoxLayout(pbtnreenvio))->addWidget(RzBitBtn3);
    grid->addWidget(pbtnreenvio);
    pbtnConcilia = new QWidget;
    RzBitBtn1 = new QPushButton(QStringLiteral("Conciliação Bancária"));
    (new QHBoxLayout(pbtnConcilia))->addWidget(RzBitBtn1);
    grid->addWidget(pbtnConcilia);

    btnCarregaXml = new QPushButton(QStringLiteral("Carrega XML Entidades"));
    btngerar = new QPushButton(QStringLiteral("&Gerar Arquivos"));
    // Enter on it starts the run, as Space does.
    btngerar->setAutoDefault(true);
    BtnCancelar = new QPushButton(QStringLiteral("Cancela&r"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCarregaXml);
    buttons->addStretch(1);
    buttons->addWidget(btngerar);
    buttons->addWidget(BtnCancelar);
    grid->addStretch();
    grid->addLayout(buttons);
    // The panels the choices show and hide keep their room, so nothing below them moves, and the
    // choices keep the width they need with every panel shown.
    for (QWidget* panel :
         std::initializer_list<QWidget*>{PnEntidade, pnlNENTIDADE, panelParte, pbtnreenvio, pbtnConcilia}) {
        QSizePolicy policy = panel->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        panel->setSizePolicy(policy);
    }
    // The width is measured only after the policies are set. panelParte is already hidden here and
    // would otherwise be left out of the size hint, making the box too narrow once it is shown.
    grid->invalidate();
    box->setFixedWidth(box->sizeHint().width());

    connect(COMBOTIPO, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_rules.setPackage(index == 0   ? generation::Package::Isolado
                           : index == 1 ? generation::Package::Conjunto
                                        : generation::Package::None);
        syncView();
    });
    // The index is one less than the month, so index 2 is month 3. A cleared box reports -1, which
    // becomes month 0, meaning none is chosen.
    connect(RzMes, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_rules.setMonth(index < 0 ? 0 : index + 1);
        syncView();
    });
    connect(RzCheckList1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // syncView changes the items' states and flags, and both emit itemChanged. Without this
        // test its half-written view would come back into the rules as if the user had clicked.
        if (m_syncing)
            return;
        m_rules.setItem(static_cast<generation::Item>(RzCheckList1->row(item)),
                        item->checkState() == Qt::Checked);
        syncView();
    });
    // editingFinished comes on Enter and also when the edit loses the focus, so leaving the field
    // is enough to hand its text to the rules.
    connect(editempresa, &QLineEdit::editingFinished, this, &Tfrmmensais::editempresaExit);
    connect(btnconsultaPre, &QToolButton::clicked, this, &Tfrmmensais::btnconsultaPreClick);
    connect(RzBitBtn3, &QPushButton::clicked, this, &Tfrmmensais::RzBitBtn3Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &Tfrmmensais::RzBitBtn1Click);
    connect(btngerar, &QPushButton::clicked, this, &Tfrmmensais::btngerarClick);
    // This button is not among the widgets setChoicesEnabled locks, so it stays usable during a
    // run. The click only files a request with the log and stops nothing itself.
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { m_log.requestCancel(); });
    connect(btnCarregaXml, &QPushButton::clicked, this, [this] { openDialog(MonthlyDialog::EntityLoader); });
    return box;
}

QWidget* Tfrmmensais::buildLogs() {
    RzPageControl1 = new generation::ui::RunLogPages(m_log, generation::ui::stateImages(), 210,
                                                     QStringLiteral("Erros encontrados"));
    // These pointers refer to the page's own widgets and are kept for direct access; they own
    // nothing.
    lstArqs = RzPageControl1->lstArqs;
    Memo1 = RzPageControl1->Memo1;
    BitBtn1 = RzPageControl1->BitBtn1;
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrmmensais::BitBtn1Click);
    return RzPageControl1;
}

QWidget* Tfrmmensais::buildStatus() {
    auto* status = new QWidget;
    auto* layout = new QGridLayout(status);
    layout->addWidget(new QLabel(QStringLiteral("Status")), 0, 0);
    lblarqatu = new QLabel;
    layout->addWidget(lblarqatu, 0, 1);
    Progtotal = new QProgressBar;
    Progresso = new QProgressBar;
    layout->addWidget(Progtotal, 1, 0, 1, 2);
    layout->addWidget(Progresso, 2, 0, 1, 2);
    evfim = new QLineEdit(QStringLiteral("00:00:00"));
    evfim->setReadOnly(true);
    // With this policy the edit emits the signal handled below and does not open its standard
    // editing menu.
    evfim->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(evfim, 0, 2);
    connect(evfim, &QLineEdit::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu;
        menu.addAction(QStringLiteral("Criar xml parcialmente"), this,
                       &Tfrmmensais::Criarxmlparcialmente1Click);
        menu.exec(evfim->mapToGlobal(at));
    });
    layout->addWidget(generation::ui::makeStateLegend(generation::ui::stateImages(), kLegend), 0, 3, 3, 1);
    DIR = new QLabel;
    layout->addWidget(DIR, 3, 0, 1, 4);
    return status;
}

// The log outlives single runs, so connecting once is enough.
void Tfrmmensais::connectLog() {
    connect(&m_log, &generation::RunLog::currentDocumentChanged, lblarqatu, &QLabel::setText);
    generation::ui::connectProgress(m_log, Progtotal, Progresso);
}

// Copies the rules' view to the widgets, never the other way. Text in editempresa that the rules
// have not yet taken is overwritten, so a caller must hand it over first. Only the check list
// needs m_syncing: setText on the edit does not emit editingFinished.
void Tfrmmensais::syncView() {
    const ChoiceView& v = m_rules.view();
    m_syncing = true;
    for (int n = 0; n < generation::kItemCount; ++n) {
        QListWidgetItem* item = RzCheckList1->item(n);
        item->setCheckState(v.checked[static_cast<std::size_t>(n)] ? Qt::Checked : Qt::Unchecked);
        item->setFlags(v.enabled[static_cast<std::size_t>(n)] ? (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable)
                                                              : Qt::ItemIsUserCheckable);
    }
    m_syncing = false;
    PnEntidade->setVisible(v.entityPanel);
    editempresa->setText(v.entityEdit);
    labelempresa->setText(v.entityLabel);
    // Beside the entity's edit its label already names it.
    pnlNENTIDADE->setVisible(v.entityNamePanel && !v.entityPanel);
    NENTIDADE->setText(v.entityName);
    pbtnreenvio->setVisible(v.resendPanel);
    pbtnreenvio->setEnabled(v.resendEnabled);
    RzBitBtn3->setVisible(!v.resendButtonGone);
    pbtnConcilia->setVisible(v.reconciliationPanel);
}

// Enabling switches on every listed widget, including pbtnreenvio, which the rules may want
// disabled. syncView has to follow to restore that.
void Tfrmmensais::setChoicesEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{COMBOTIPO, RzMes, PnEntidade, RzCheckList1, panelParte,
                                                      pbtnreenvio, pbtnConcilia, btnCarregaXml})
        w->setEnabled(enabled);
    if (enabled)
        syncView();
}

// Runs at each show, not just the first, so the year and the folder text are read again when the
// window reappears.
void Tfrmmensais::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    guarded(m_services.ui, [this] { FormActivate(); });
}

void Tfrmmensais::FormActivate() {
    // The year is the first four characters of this field. With "2024" the folder is looked up
    // under "DIR2024". lookUpEntity passes the same year on, so it depends on the window having
    // been shown.
    m_ano = generation::query::readClient(m_services.db).mexer.left(4);
    DIR->setText(QStringLiteral(" Salvar XML em \"") +
                 CAMINHO(m_services.cnpj, QStringLiteral("DIR") + m_ano) + QLatin1Char('"'));
}

void Tfrmmensais::editempresaExit() {
    guarded(m_services.ui, [this] {
        // The text must go to the rules before any syncView, which would replace it. When the
        // rules do not accept it, the edit is first set to their state and the lookup opens at
        // once.
        if (!m_rules.entityTyped(editempresa->text())) {
            syncView();
            btnconsultaPreClick();
        }
        syncView();
    });
}

std::optional<EntityRow> Tfrmmensais::lookUpEntity() {
    // A lookup supplied by the services takes precedence over the built-in one. Either way an
    // empty result means that nothing was picked.
    if (m_services.pickEntity)
        return m_services.pickEntity(this);
    const auto picked = generation::ui::pickGeneratingEntity(m_services.db, m_services.ui, m_ano, this);
    if (!picked)
        return std::nullopt;
    return EntityRow{picked->empresa, picked->nome};
}

void Tfrmmensais::btnconsultaPreClick() {
    // Declared outside the guarded call: after a cancelled lookup or an error it is still empty,
    // the rules keep their entity, and the refresh and focus below still happen.
    std::optional<EntityRow> picked;
    guarded(m_services.ui, [&] { picked = lookUpEntity(); });
    if (picked)
        m_rules.entityPicked(*picked);
    syncView();
    if (editempresa->isEnabled())
        editempresa->setFocus();
}

// Called from button slots: a database error while a window opens is shown, never thrown on.
void Tfrmmensais::openDialog(MonthlyDialog dialog) {
    // Pads the month to two digits: 3 becomes "03" and 12 stays "12".
    const QString mm = QStringLiteral("%1").arg(m_rules.month(), 2, 10, QLatin1Char('0'));
    guarded(m_services.ui, [&] {
        // The services' own dialog is tried first, and only a true result ends here. With no
        // function set, or on false, the switch opens the window's own dialog.
        if (m_services.openDialog && m_services.openDialog(this, dialog, m_rules.entity(), mm))
            return;
        switch (dialog) {
        case MonthlyDialog::ResendMarking:
            showPlaceholderDialog(this, QStringLiteral("frmReenvio"), QStringLiteral("Reenvio de Cadastros"));
            break;
        case MonthlyDialog::ResendEntity:
            showPlaceholderDialog(this, QStringLiteral("FrmReenvioEntidade"),
                                  QStringLiteral("Reenvio de Cadastros da Entidade"));
            break;
        case MonthlyDialog::Reconciliation: {
            // Lives on the stack: exec blocks until the dialog closes, and the dialog is destroyed
            // at the end of the block.
            TFrmContaConciliacao window(m_services.db, m_services.ui, m_rules.entity(), mm, this);
            window.exec();
            break;
        }
        case MonthlyDialog::EntityLoader:
            showPlaceholderDialog(this, QStringLiteral("FrmCarregaXML"),
                                  QStringLiteral("Carregar XML das Entidades"));
            break;
        }
    });
}

void Tfrmmensais::RzBitBtn3Click() {
    openDialog(m_rules.view().resendWindow == ResendWindow::Entity ? MonthlyDialog::ResendEntity
                                                                   : MonthlyDialog::ResendMarking);
}

void Tfrmmensais::RzBitBtn1Click() {
    openDialog(MonthlyDialog::Reconciliation);
}

void Tfrmmensais::Criarxmlparcialmente1Click() {
    // Hiding the panel leaves the ticks as they are, so a part cleared earlier stays out of the
    // next run.
    panelParte->setVisible(!panelParte->isVisible());
}

void Tfrmmensais::Timer1Timer() {
    m_evtime = QTime::currentTime();
    evfim->setText(generation::elapsedText(m_evinicio, m_evtime));
}

void Tfrmmensais::btngerarClick() {
    // Must come before the choices are read, because the typed entity reaches m_rules only when
    // its edit is finished. A false result means no run.
    if (!takeTypedValue(btngerar))
        return;
    std::array<bool, generation::kPartCount> parts{};
    for (int n = 0; n < generation::kPartCount; ++n)
        parts[static_cast<std::size_t>(n)] = checkParte[static_cast<std::size_t>(n)]->isChecked();
    const generation::MonthlyChoices choices = m_rules.choices(parts);
    // The choices were read once; they stay as they are until the run ends.
    setChoicesEnabled(false);
    guarded(m_services.ui, [&] {
        // The run exists only inside this call. Passing this makes the window its observer, which
        // is how runStarted and runEnded are reached.
        MonthlyRun run(m_services.db, m_log, m_services.steps, m_services.cnpj, this);
        run.setUser(m_services.user);
        const RunOutcome outcome = run.execute(choices);
        if (outcome == RunOutcome::PackageMissing) {
            COMBOTIPO->setFocus();
            COMBOTIPO->showPopup();
        } else if (outcome == RunOutcome::MonthMissing) {
            RzMes->setFocus();
            RzMes->showPopup();
        }
    });
    setChoicesEnabled(true);
}

void Tfrmmensais::runStarted() {
    m_evinicio = QTime::currentTime();
    // Drops the milliseconds: a start at 10:00:05.900 is kept as 10:00:05.000, so elapsed times
    // count from a whole second.
    m_evinicio = QTime(m_evinicio.hour(), m_evinicio.minute(), m_evinicio.second());
    evfim->setText(QStringLiteral("00:00:00"));
    Timer1->start();
    // The scope holds the main window for the run and is released in runEnded. Hiding btngerar
    // keeps a second run from being started by a click meanwhile.
    m_runScope = std::make_unique<RunScope>(m_services.host);
    btngerar->hide();
}

void Tfrmmensais::runEnded() {
    // evfim keeps the text of the last tick, so the duration stays readable after the run.
    Timer1->stop();
    m_runScope.reset();
    btngerar->show();
}

void Tfrmmensais::BitBtn1Click() {
    guarded(m_services.ui, [this] {
        // Prints the lines the error page holds at this moment, under the log's reference.
        generation::ui::printErrorLog(m_services.db, m_services.cnpj, RzPageControl1->errorLines(),
                                      m_log.reference(), QStringLiteral("Movimentos Contabeis"),
                                      m_services.preview, this);
    });
}

QWidget* makeMonthlyWindow(MonthlyWindowServices services) {
    // Created without a parent, so the caller has to give it one or delete it.
    return new Tfrmmensais(std::move(services));
}

} // namespace audesp::monthly
