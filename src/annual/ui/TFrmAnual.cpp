/*
 * Shows the window where the user picks the package, the entity and the documents of the annual
 * accounts, starts the run and follows its log. The choices live in m_rules, not in the widgets: a
 * handler passes the user's change to the rules, then syncView() redraws the widgets from the
 * rules' view. btngerarClick() gives a copy of the choices to AnnualRun and locks the choices
 * until it returns. Progress and the current document come through m_log, while the printed
 * balance sheets are built from m_annualLog.
 */
#include "annual/ui/TFrmAnual.h"

#include "annual/AnnualRun.h"
#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "core/ui/FieldNavigation.h"
#include "core/ui/ReportPreview.h"
#include "core/ui/WindowTeardown.h"
#include "core/ui/WorkWindowHost.h"
#include "generation/Queries.h"
#include "generation/ui/EntityPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace audesp::annual {

namespace {

const std::array<QString, 4> kLegend = {
    QStringLiteral("Dados incorretos no arquivo XML"), QStringLiteral("Arquivo Gerado com Sucesso"),
    QStringLiteral("Arquivo sendo Preenchido"), QStringLiteral("Problemas ao Recuperar os Dados")};

// The row number is the key: the list's handler casts it to Item, and syncView() uses it as the
// index into the view's `checked`. A new text must therefore keep the order of Item, and there
// must be at least kItemCount of them, as syncView() uses item(n) without testing it for null.
constexpr const char16_t* kItems[] = {u"BALANÇOS",
                                      u"CONTRATOS DE CONCESSÃO (INTERAÇÃO DIRETA NO SITE DO AUDESP)",
                                      u"MAPA DE PRECATÓRIOS (INTERAÇÃO DIRETA NO SITE DO AUDESP)",
                                      u"RELATÓRIO DE ATIVIDADES (INTERAÇÃO DIRETA NO SITE DO AUDESP)"};

} // namespace

// The other members are built from m_services because `services` has already been moved from.
// syncView() comes last, as it writes to widgets that buildChoices() creates.
TFrmAnual::TFrmAnual(AnnualWindowServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_log(m_services.ui), m_entities(m_services.db),
      m_rules(m_entities, m_services.ui), m_balancos(m_services.writer) {
    setObjectName(QStringLiteral("FrmAnual"));
    setWindowTitle(QStringLiteral("Contas Anuais"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(generation::ui::makeHeading(QStringLiteral("Gerar Arquivos XML - Contas Anuais")));
    auto* body = new QHBoxLayout;
    body->addWidget(buildChoices());
    RzPageControl1 = new generation::ui::RunLogPages(m_log, generation::ui::stateImages(), 420,
                                                     QStringLiteral("Erros encontrados"));
    body->addWidget(RzPageControl1, 1);
    layout->addLayout(body, 1);
    layout->addWidget(buildStatus());
    connect(RzPageControl1->BitBtn1, &QPushButton::clicked, this, &TFrmAnual::BitBtn1Click);
    syncView();
}

// ~QWidget deletes the children after this class's own members are gone; a signal sent on the way,
// such as editingFinished when the focus is lost, would reach a slot that uses them.
TFrmAnual::~TFrmAnual() {
    silenceChildren(this);
}

QWidget* TFrmAnual::buildChoices() {
    auto* column = new QWidget;
    auto* grid = new QVBoxLayout(column);
    grid->addWidget(new QLabel(QStringLiteral("Tipo de Pacote a ser gerado")));
    ComboTipo = new QComboBox;
    ComboTipo->addItems({QStringLiteral("ISOLADO"), QStringLiteral("CONJUNTO")});
    ComboTipo->setCurrentIndex(-1);
    grid->addWidget(ComboTipo);

    const generation::ui::EntityPanel entity = generation::ui::addEntityPanel(grid);
    PnEntidade = entity.PnEntidade;
    editempresa = entity.editempresa;
    btnconsultaPre = entity.btnconsultaPre;
    labelempresa = entity.labelempresa;
    pnlNENTIDADE = entity.pnlNENTIDADE;
    NENTIDADE = entity.NENTIDADE;
    navigateWithEnterAndArrows(editempresa);

    auto* documents = new QGroupBox(QStringLiteral("Contas Anuais"));
    auto* list = new QVBoxLayout(documents);
    CkAnual = new QListWidget;
    // As wide as the longest document's name: the choices column never cuts it.
    CkAnual->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    for (const char16_t* text : kItems) {
        auto* item = new QListWidgetItem(QString::fromUtf16(text), CkAnual);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    list->addWidget(CkAnual);
    grid->addWidget(documents);

    btngerar = new QPushButton(QStringLiteral("&Gerar Arquivos"));
    // Enter on it starts the run, as Space does.
    btngerar->setAutoDefault(true);
    RzBitbtn1 = new QPushButton(QStringLiteral("Cancela&r"));
    BtnImp = new QPushButton(QStringLiteral("&Imprimir Balanços"));
    BtnImp->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btngerar);
    buttons->addWidget(RzBitbtn1);
    buttons->addWidget(BtnImp);
    grid->addLayout(buttons);
    grid->addStretch();

    // Connected only now that the widgets are filled, so that the initial index -1 and the
    // unchecked items are not taken for the user's choices. An index of -1 means Pacote::None.
    connect(ComboTipo, &QComboBox::currentIndexChanged, this, [this](int index) {
        guarded(m_services.ui, [&] {
            m_rules.setPacote(index == 0 ? Pacote::Isolado : index == 1 ? Pacote::Conjunto : Pacote::None);
        });
        syncView();
    });
    connect(CkAnual, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // setCheckState() in syncView() emits itemChanged too; without this test each redraw would
        // be fed back to the rules as a click.
        if (m_syncing)
            return;
        m_rules.setItem(static_cast<Item>(CkAnual->row(item)), item->checkState() == Qt::Checked);
        syncView();
    });
    connect(editempresa, &QLineEdit::editingFinished, this, &TFrmAnual::editempresaExit);
    connect(btnconsultaPre, &QToolButton::clicked, this, &TFrmAnual::btnconsultaPreClick);
    connect(btngerar, &QPushButton::clicked, this, &TFrmAnual::btngerarClick);
    connect(RzBitbtn1, &QPushButton::clicked, this, &TFrmAnual::RzBitBtn1Click);
    connect(BtnImp, &QPushButton::clicked, this, &TFrmAnual::BtnImpClick);
    return column;
}

QWidget* TFrmAnual::buildStatus() {
    auto* status = new QWidget;
    auto* layout = new QGridLayout(status);
    lblarqatu = new QLabel(QStringLiteral("Status"));
    layout->addWidget(lblarqatu, 0, 0);
    Progresso = new QProgressBar;
    Progresso->setValue(0);
    layout->addWidget(Progresso, 1, 0);
    Progtotal = new QProgressBar;
    Progtotal->setValue(0);
    layout->addWidget(Progtotal, 2, 0);
    layout->addWidget(generation::ui::makeStateLegend(generation::ui::stateImages(), kLegend), 0, 1, 3, 1);
    layout->setColumnStretch(0, 1);
    connect(&m_log, &generation::RunLog::currentDocumentChanged, lblarqatu, &QLabel::setText);
    generation::ui::connectProgress(m_log, Progtotal, Progresso);
    return status;
}

void TFrmAnual::syncView() {
    const AnnualChoiceView& v = m_rules.view();
    // Covers everything up to the reset below: the checks emit itemChanged, and hiding the panel
    // while its edit has the focus can emit editingFinished. Both handlers return at once while it
    // is set.
    m_syncing = true;
    PnEntidade->setVisible(v.entityPanel);
    // Beside the entity's edit its label already names it.
    pnlNENTIDADE->setVisible(v.entityNamePanel && !v.entityPanel);
    NENTIDADE->setText(v.entityName);
    // setText() moves the cursor to the end and drops the undo history, so an unchanged text is
    // left alone.
    if (editempresa->text() != v.entityEdit)
        editempresa->setText(v.entityEdit);
    labelempresa->setText(v.entityLabel);
    for (int n = 0; n < kItemCount; ++n)
        CkAnual->item(n)->setCheckState(v.checked[static_cast<std::size_t>(n)] ? Qt::Checked : Qt::Unchecked);
    m_syncing = false;
}

void TFrmAnual::editempresaExit() {
    if (m_syncing)
        return;
    // Starts as true so that an error inside entityTyped(), already dealt with by guarded(), does
    // not open the lookup as well; only a plain "not known" does.
    bool known = true;
    guarded(m_services.ui, [&] { known = m_rules.entityTyped(editempresa->text()); });
    syncView();
    if (!known) {
        btnconsultaPreClick();
        editempresa->setFocus();
    }
}

// A pickEntity supplied with the services replaces the dialog altogether. Otherwise the dialog
// gets the first four characters of the client's `mexer` as the year. An empty result means that
// nothing was picked.
std::optional<monthly::EntityRow> TFrmAnual::lookUpEntity() {
    if (m_services.pickEntity)
        return m_services.pickEntity(this);
    const QString ano = generation::query::readClient(m_services.db).mexer.left(4);
    const auto picked = generation::ui::pickGeneratingEntity(m_services.db, m_services.ui, ano, this);
    if (!picked)
        return std::nullopt;
    return monthly::EntityRow{picked->empresa, picked->nome};
}

// When nothing is picked, or the lookup fails, the rules stay as they were, and syncView() puts
// the entity they hold back into the edit.
void TFrmAnual::btnconsultaPreClick() {
    std::optional<monthly::EntityRow> picked;
    guarded(m_services.ui, [&] { picked = lookUpEntity(); });
    if (picked)
        m_rules.entityPicked(*picked);
    syncView();
    if (editempresa->isEnabled())
        editempresa->setFocus();
}

// Leaves the buttons out on purpose: Cancelar has to stay usable while a run is going on.
void TFrmAnual::setChoicesEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{ComboTipo, PnEntidade, CkAnual})
        w->setEnabled(enabled);
}

void TFrmAnual::btngerarClick() {
    if (!takeTypedValue(btngerar))
        return;
    // Copied after the typed value is taken and before anything runs, so the run works on one
    // fixed set of choices.
    const AnnualChoices chosen = m_rules.choices();
    BtnImp->hide();
    setChoicesEnabled(false);
    // Declared outside the guarded block because it is read after it: a run that throws before
    // saved() is asked leaves it false, and the print button stays hidden.
    bool saved = false;
    guarded(m_services.ui, [&] {
        AnnualRun run(m_services.db, m_annualLog, m_balancos, m_services.cnpj, m_services.anoLayout, this);
        const auto outcome = run.execute(chosen);
        saved = run.saved();
        if (outcome == RunOutcome::NoItem)
            CkAnual->setFocus();
    });
    // A run that ends through an error still gives its button and the frame back.
    runEnded();
    setChoicesEnabled(true);
    BtnImp->setVisible(saved);
}

// Only leaves the request with the log. The buttons and the choices come back when execute()
// returns to btngerarClick().
void TFrmAnual::RzBitBtn1Click() {
    m_log.requestCancel();
}

// The scope is a member because it has to outlive this call: it lasts until runEnded(). Hiding the
// button keeps a second run from being started with it meanwhile.
void TFrmAnual::runStarted() {
    m_runScope = std::make_unique<RunScope>(m_services.host);
    btngerar->hide();
}

// btngerarClick() calls this after every run, even one that never reached runStarted(), so it must
// be harmless then: resetting an empty pointer and showing a visible button change nothing.
void TFrmAnual::runEnded() {
    m_runScope.reset();
    btngerar->show();
}

// The rows come from m_annualLog, a member that outlives the AnnualRun local to btngerarClick(),
// so printing works after the run is gone. The database is used here for the client's context. A
// `preview` supplied with the services takes the place of the standard one.
void TFrmAnual::BtnImpClick() {
    guarded(m_services.ui, [this] {
        const report::ReportContext context = generation::ui::clientContext(m_services.db, m_services.cnpj);
        const report::Report report = balanceSheetsReport(m_annualLog.printRows());
        if (m_services.preview)
            m_services.preview(report, context, this);
        else
            audesp::ui::previewReport(report, context, this);
    });
}

void TFrmAnual::BitBtn1Click() {
    guarded(m_services.ui, [this] {
        generation::ui::printErrorLog(m_services.db, m_services.cnpj, RzPageControl1->errorLines(), {},
                                      QStringLiteral("Contas Anuais"), m_services.preview, this);
    });
}

// The window is created without a parent, so the caller has to give it one or delete it.
QWidget* makeAnnualWindow(AnnualWindowServices services) {
    return new TFrmAnual(std::move(services));
}

} // namespace audesp::annual
