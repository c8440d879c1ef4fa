/*
 * Builds the re-send window and drives the writing of one entity's registers document for a month.
 * The central state is m_entidade, the accepted code: typing or picking an entity sets it, and
 * generation uses it rather than the raw text of the edit. The document reports to m_log as it
 * works, and the label, progress bars and pages follow that log through signals. Two more buttons
 * open the modal windows that load registers and mark them for the month.
 */
#include "incorporation/ui/TFrmReenvioEntidade.h"

#include "core/text/Utils.h"
#include "core/ui/FieldNavigation.h"
#include "core/ui/ListLookupDialog.h"
#include "core/ui/WindowTeardown.h"
#include "generation/ui/RunLogPages.h"
#include "incorporation/ui/TFrmRelacionaReenvio.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace audesp::incorporation {

namespace {

const std::array<QString, 4> kLegend = {
    QStringLiteral("Dados incorretos no arquivo XML"), QStringLiteral("Arquivo Gerado com Sucesso"),
    QStringLiteral("Arquivo sendo Preenchido"), QStringLiteral("Problemas ao Recuperar os Dados")};

} // namespace

// The members follow the header's order: the services first, then the log, then the document,
// which is given that log. Moving m_document above m_log in the class would hand it an object not
// yet built.
TFrmReenvioEntidade::TFrmReenvioEntidade(ReenvioEntidadeServices services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)), m_log(m_services.env.ui),
      m_document(m_services.env.db, m_log, m_services.writer) {
    setObjectName(QStringLiteral("FrmReenvioEntidade"));
    setWindowTitle(QStringLiteral("Gerador XML Audesp (Vrs: ") + VERSAO_EXE() + QLatin1Char(')'));

    RzMes = new QComboBox(this);
    RzMes->setObjectName(QStringLiteral("RzMes"));
    RzMes->addItems(resendMonths());
    RzMes->setCurrentIndex(-1);
    editempresa = new QLineEdit(this);
    editempresa->setObjectName(QStringLiteral("editempresa"));
    // Digits of any length, or nothing, are accepted. The code is handled as text throughout, so
    // its length cannot overflow a number here.
    editempresa->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), editempresa));
    btnconsultaPre = new QToolButton(this);
    btnconsultaPre->setText(QStringLiteral("..."));
    labelempresa = new QLabel(this);
    navigateWithEnterAndArrows(RzMes);
    navigateWithEnterAndArrows(editempresa);
    btngerar = new QPushButton(QStringLiteral("Gerar arquivos"), this);
    RzBitBtn2 = new QPushButton(QStringLiteral("Carrega XML Entidades"), this);
    RzBitBtn3 = new QPushButton(QStringLiteral("Relaciona Cadastros"), this);
    // In a dialog a push button is otherwise autoDefault, and Enter in a field could click it.
    // Here Enter in the month and entity fields is meant for moving between them.
    for (QPushButton* b : {btngerar, RzBitBtn2, RzBitBtn3})
        b->setAutoDefault(false);

    auto* choices = new QGridLayout;
    choices->addWidget(new QLabel(QStringLiteral("Mês de Referência"), this), 0, 0);
    choices->addWidget(RzMes, 0, 1);
    choices->addWidget(new QLabel(QStringLiteral("Entidade"), this), 1, 0);
    auto* entity = new QHBoxLayout;
    entity->addWidget(editempresa);
    entity->addWidget(btnconsultaPre);
    entity->addWidget(labelempresa, 1);
    choices->addLayout(entity, 1, 1);
    choices->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btngerar);
    buttons->addWidget(RzBitBtn2);
    buttons->addWidget(RzBitBtn3);
    buttons->addStretch();

    pages = new generation::ui::RunLogPages(m_log, generation::ui::stateImages(), 400, {}, this);
    lblarqatu = new QLabel(QStringLiteral("Status"), this);
    progresso = new QProgressBar(this);
    progtotal = new QProgressBar(this);
    progresso->setValue(0);
    progtotal->setValue(0);
    auto* status = new QGridLayout;
    status->addWidget(lblarqatu, 0, 0);
    status->addWidget(progresso, 1, 0);
    status->addWidget(progtotal, 2, 0);
    status->addWidget(generation::ui::makeStateLegend(generation::ui::stateImages(), kLegend), 0, 1, 3, 1);
    status->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(generation::ui::makeHeading(
        QStringLiteral("Reenvio dos Cadastros Contábeis das Entidades (Exceto Prefeitura)")));
    layout->addLayout(choices);
    layout->addLayout(buttons);
    layout->addWidget(pages, 1);
    layout->addLayout(status);
    resize(900, 600);

    // From here on the status area needs no calls from this class: whatever generation writes to
    // m_log reaches the label and the two bars through signals.
    connect(&m_log, &generation::RunLog::currentDocumentChanged, lblarqatu, &QLabel::setText);
    generation::ui::connectProgress(m_log, progtotal, progresso);
    connect(editempresa, &QLineEdit::editingFinished, this, &TFrmReenvioEntidade::editempresaExit);
    connect(btnconsultaPre, &QToolButton::clicked, this, &TFrmReenvioEntidade::btnconsultaPreClick);
    connect(btngerar, &QPushButton::clicked, this, &TFrmReenvioEntidade::btngerarClick);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrmReenvioEntidade::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFrmReenvioEntidade::RzBitBtn3Click);
}

// This body runs while the members still live. After it m_entidade, m_document and m_log are
// destroyed, and the child widgets only later, in the base class. A late signal from a child, such
// as editingFinished, would otherwise run a slot on members already gone.
TFrmReenvioEntidade::~TFrmReenvioEntidade() {
    silenceChildren(this);
}

// Keeps the edit, the label and m_entidade in step, so an entity should be accepted only through
// here. Code 12 with the name ABC shows "12 ABC", and that whole label is also passed to the
// generation.
void TFrmReenvioEntidade::acceptEntity(const QString& empresa, const QString& nome) {
    editempresa->setText(empresa);
    labelempresa->setText(empresa + QLatin1Char(' ') + nome);
    m_entidade = empresa;
}

// Leaves the edit alone, so an unknown code stays visible for the user to correct.
void TFrmReenvioEntidade::clearEntity() {
    labelempresa->clear();
    m_entidade.clear();
}

// The entity changes only when a row is accepted; closing the lookup or finding it empty keeps the
// one before.
void TFrmReenvioEntidade::btnconsultaPreClick() {
    guardedLookup(m_services.env, [this] {
        TFrmPesquisaEmpresa lookup(m_services.env, this);
        lookup.lookup().setStatement(resendEntityLookup());
        lookup.lookup().open();
        if (lookup.exec() == QDialog::Accepted && !lookup.cdsLocEmpresa().isEmpty())
            acceptEntity(lookup.cdsLocEmpresa().fieldByName(QStringLiteral("EMPRESA")).asString(),
                         lookup.cdsLocEmpresa().fieldByName(QStringLiteral("NOME")).asString());
    });
    if (editempresa->isEnabled())
        editempresa->setFocus();
}

// Turns the typed code into an accepted entity, or into none when the edit is empty.
void TFrmReenvioEntidade::editempresaExit() {
    const QString empresa = editempresa->text().trimmed();
    if (empresa.isEmpty()) {
        clearEntity();
        return;
    }
    // The code is already accepted, so leaving the field again costs no query and opens no lookup.
    if (empresa == m_entidade)
        return;
    std::optional<QString> nome;
    if (!guardedLookup(m_services.env, [&] { nome = m_document.entityName(empresa); }))
        return;
    if (nome) {
        acceptEntity(empresa, *nome);
        return;
    }
    // Clearing comes before the lookup, so that cancelling it leaves no entity accepted instead of
    // the earlier one.
    clearEntity();
    btnconsultaPreClick();
}

// Without a supplied function the button does nothing.
void TFrmReenvioEntidade::RzBitBtn2Click() {
    if (m_services.loadRegisters)
        m_services.loadRegisters(this);
}

void TFrmReenvioEntidade::RzBitBtn3Click() {
    TFrmRelacionaReenvio window(m_services.env, this);
    window.exec();
}

void TFrmReenvioEntidade::btngerarClick() {
    // A typed code not yet accepted is checked first, as leaving the edit would.
    if (editempresa->text().trimmed() != m_entidade)
        editempresaExit();
    // Starting from Failed means that an error inside the guarded call, which never assigns the
    // outcome, moves the focus nowhere.
    ResendOutcome outcome = ResendOutcome::Failed;
    guardedLookup(m_services.env, [&] {
        // The month goes as an index, -1 when none is chosen. The document checks both choices
        // itself and answers which one is missing.
        outcome = m_document.generate(RzMes->currentIndex(), m_entidade, labelempresa->text());
    });
    if (outcome == ResendOutcome::NoMonth)
        RzMes->setFocus();
    else if (outcome == ResendOutcome::NoEntity)
        editempresa->setFocus();
}

} // namespace audesp::incorporation
