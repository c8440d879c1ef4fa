/*
 * Lets the user search bank accounts with text, type and status filters and pick one from a grid.
 * The filter widgets are built once, filters gathers them into one structure, and procurar passes
 * that to m_lookup, whose data set the grid shows. Leaving the entity, group or link field checks
 * what was typed and can lead to a chooser dialog. The Ok button and a choice in the grid both go
 * through confirmar, so neither skips the lookup's confirmation.
 */
#include "core/ui/TFrmpesqconta.h"

#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "core/ui/LookupFilters.h"
#include "core/ui/LookupWidgets.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace audesp {

namespace {

const QColor ClosedAccount(Qt::red);

// A maxLength of 0 means no limit of our own and leaves Qt's default in place.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// The style function m_table is given for its rows. A row whose DATA_ENCERRA is null keeps the
// default style; otherwise the background stays red even when selected, and the text turns from
// white to black to show the selection.
LookupRowStyle closedInRed(const Record& r) {
    LookupRowStyle style;
    if (!r.fieldByName(QStringLiteral("DATA_ENCERRA")).isNull()) {
        style.background = ClosedAccount;
        style.text = QColor(Qt::white);
        style.selectedBackground = ClosedAccount;
        style.selectedText = QColor(Qt::black);
    }
    return style;
}

} // namespace

// m_table takes the data set of m_lookup, so m_lookup must stay declared before m_table in the
// class: members are built in that order, whatever the order of this list.
TFrmpesqconta::TFrmpesqconta(const LookupEnvironment& env, QWidget* parent)
    : QDialog(parent), m_env(env), m_lookup(env.db, env.settings),
      m_table(this, m_lookup.cdsLocDescon(), BankAccountLookup::columns(), env.settings, true, closedInRed) {
    setWindowTitle(QStringLiteral("Pesquisa de contas"));
    gridpesquisa()->setObjectName(QStringLiteral("gridpesquisa"));

    auto* legend = new QHBoxLayout;
    auto* closed = new QLabel(QStringLiteral("Contas Encerradas"), this);
    closed->setStyleSheet(QStringLiteral("background-color: red; color: white;"));
    auto* open = new QLabel(QStringLiteral("Contas em Aberto"), this);
    open->setStyleSheet(QStringLiteral("background-color: rgb(239, 239, 230);"));
    legend->addWidget(new QLabel(QStringLiteral("Legenda:"), this));
    legend->addWidget(closed);
    legend->addWidget(open);
    legend->addStretch();
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel = new QPushButton(QStringLiteral("&Cancela"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn1"));
    legend->addWidget(m_ok);
    legend->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    // buildSearchPanel creates m_procurar and m_ens, so it has to run before the loop, the
    // connections and the list filling below use them.
    layout->addWidget(buildSearchPanel());
    layout->addWidget(gridpesquisa(), 1);
    layout->addLayout(legend);
    resize(900, 600);

    // Push buttons in a QDialog are auto default, which would let Enter press one of them. Turning
    // that off leaves Enter to the filters and the grid.
    for (QPushButton* b : {m_ok, m_cancel, m_procurar})
        b->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TFrmpesqconta::confirmar);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(gridpesquisa(), &LookupGrid::chosen, this, &TFrmpesqconta::confirmar);
    connect(m_procurar, &QPushButton::clicked, this, &TFrmpesqconta::procurar);
    // Ticking or clearing an account type searches at once, without the button.
    connect(m_ens, &QListWidget::itemChanged, this, &TFrmpesqconta::procurar);

    guardedLookup(m_env, [this] { fillCheckList(m_ens, m_lookup.accountTypes()); });
}

TFrmpesqconta::~TFrmpesqconta() {
    m_lookup.cdsLocDescon().close();
}

QWidget* TFrmpesqconta::buildSearchPanel() {
    auto* panel = new QGroupBox(this);
    auto* heading = new QLabel(
        QStringLiteral(
            "PREENCHA O CAMPO DESEJADO E PRESSIONE <ENTER> PARA LOCALIZAR OU CLIQUE NO BOTÃO <PROCURAR>"),
        panel);
    // The heading contains <ENTER> and <PROCURAR>. As plain text they are shown literally;
    // automatic detection could take them for markup.
    heading->setTextFormat(Qt::PlainText);
    m_empresa = edit(panel, "edempresa");
    m_conta = edit(panel, "EDITCONTA", 16);
    m_contac = edit(panel, "editcontac", 16);
    m_recur = edit(panel, "editRECUR", 20);
    m_banco = edit(panel, "editbanco", 3);
    m_balco = edit(panel, "edbalco", 6);
    m_vingrupo = edit(panel, "edVingrupo", 3);
    m_vincodigo = edit(panel, "edVinCodigo", 3);
    m_lgrupo = new QLabel(panel);
    m_lgrupo->setObjectName(QStringLiteral("LGRUPO"));
    m_lcodigo = new QLabel(panel);
    m_lcodigo->setObjectName(QStringLiteral("LCODIGO"));
    m_ens = new QListWidget(panel);
    m_ens->setObjectName(QStringLiteral("ENS"));
    m_ens->setMaximumHeight(90);
    m_procurar = new QPushButton(QStringLiteral("&Procurar"), panel);

    // The button hands m_empresa itself to the entity chooser; the link button below goes through
    // chooseLink, which fills two edits and two labels.
    QToolButton* entityButton = lookupButton(panel, QStringLiteral("Consulta tabela de Entidades Contabeis"),
                                             [this] { chooseEntity(m_env, this, m_empresa); });
    QToolButton* linkButton =
        lookupButton(panel, QStringLiteral("Consulta tabela de Vinculos"), [this] { chooseLink(); });

    auto* entityRow = new QHBoxLayout;
    entityRow->addWidget(m_empresa);
    entityRow->addWidget(entityButton);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Entidade"), entityRow);
    fields->addRow(QStringLiteral("N Conta"), m_conta);
    fields->addRow(QStringLiteral("Conta Compl."), m_contac);
    fields->addRow(QStringLiteral("Recurso"), m_recur);
    fields->addRow(QStringLiteral("N Banco"), m_banco);
    fields->addRow(QStringLiteral("Cod Patrim."), m_balco);

    auto* links = new QGroupBox(QStringLiteral("Vinc Receita/Despesa"), panel);
    auto* linkForm = new QFormLayout(links);
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(m_vingrupo);
    groupRow->addWidget(linkButton);
    groupRow->addWidget(m_lgrupo, 1);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(m_vincodigo);
    codeRow->addWidget(m_lcodigo, 1);
    linkForm->addRow(QStringLiteral("Grupo"), groupRow);
    linkForm->addRow(QStringLiteral("Codigo"), codeRow);

    auto* situacao = new QGroupBox(QStringLiteral("Situação"), panel);
    auto* situacaoLayout = new QVBoxLayout(situacao);
    m_todas = new QRadioButton(QStringLiteral("Todas"), situacao);
    m_abertas = new QRadioButton(QStringLiteral("Abertas"), situacao);
    m_encerradas = new QRadioButton(QStringLiteral("Encerradas"), situacao);
    // One button starts checked, so the status filter begins as Todas. The three share a parent,
    // which makes Qt keep them mutually exclusive.
    m_todas->setChecked(true);
    for (QRadioButton* b : {m_todas, m_abertas, m_encerradas})
        situacaoLayout->addWidget(b);

    auto* right = new QVBoxLayout;
    right->addWidget(links);
    right->addWidget(m_ens);
    auto* row = new QHBoxLayout;
    row->addLayout(fields);
    row->addLayout(right);
    row->addWidget(situacao);
    row->addWidget(m_procurar, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(heading);
    layout->addLayout(row);

    // The element type is spelled out because line edits and a list widget give no common type to
    // deduce. A new filter field must be added here, or Enter in it will not search.
    for (QWidget* w : std::initializer_list<QWidget*>{m_empresa, m_conta, m_contac, m_recur, m_banco, m_balco,
                                                      m_vingrupo, m_vincodigo, m_ens})
        w->installEventFilter(this);
    return panel;
}

// Todas falls to the default branch, as would a value outside the enumeration, so the result is
// not null once the panel is built.
QRadioButton* TFrmpesqconta::situacao(BankAccountFilters::Situacao which) const {
    switch (which) {
    case BankAccountFilters::Situacao::Abertas:
        return m_abertas;
    case BankAccountFilters::Situacao::Encerradas:
        return m_encerradas;
    default:
        return m_todas;
    }
}

void TFrmpesqconta::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Showing the dialog calls openAll, which takes no filters; what stands in the fields counts
    // from the first procurar on.
    guardedLookup(m_env, [this] { m_lookup.openAll(); });
}

bool TFrmpesqconta::eventFilter(QObject* watched, QEvent* event) {
    // Enter searches (on its release, as the system does) and presses no button.
    if (event->type() == QEvent::KeyPress && isEnterKey(event))
        return true;
    // The press was swallowed above, so one Enter gives one search. By searching on release, the
    // focus moves to the grid after the key is up, and the grid does not get the tail of the same
    // keystroke.
    if (event->type() == QEvent::KeyRelease && isEnterKey(event)) {
        procurar();
        return true;
    }
    // The event is examined but not consumed: it goes on to the base class, and the edit still
    // does its own focus handling.
    if (event->type() == QEvent::FocusOut && focusLeftByUser(event)) {
        if (watched == m_empresa)
            leaveEntityFilter(m_env, this, m_empresa,
                              [this](const QString& empresa) { return m_lookup.entityExists(empresa); });
        else if (watched == m_vingrupo)
            leftGroup();
        else if (watched == m_vincodigo)
            leftLink();
    }
    return QDialog::eventFilter(watched, event);
}

// Texts are passed as typed, without trimming.
BankAccountFilters TFrmpesqconta::filters() const {
    BankAccountFilters f;
    f.empresa = m_empresa->text();
    f.conta = m_conta->text();
    f.contac = m_contac->text();
    f.recur = m_recur->text();
    f.banco = m_banco->text();
    f.tipos = checkItems(m_ens);
    f.vingrupo = m_vingrupo->text();
    f.vincodigo = m_vincodigo->text();
    f.balco = m_balco->text();
    // Todas is the fallback when neither of the other two buttons is checked.
    f.situacao = m_abertas->isChecked()      ? BankAccountFilters::Situacao::Abertas
                 : m_encerradas->isChecked() ? BankAccountFilters::Situacao::Encerradas
                                             : BankAccountFilters::Situacao::Todas;
    return f;
}

void TFrmpesqconta::procurar() {
    // filters() is called inside the guarded lambda, so the search sees the fields as they are at
    // that moment. The focus goes to the grid whether or not the search succeeded.
    guardedLookup(m_env, [this] { m_lookup.search(filters()); });
    gridpesquisa()->setFocus();
}

// A false answer from confirmChoice leaves the dialog open with the same rows.
void TFrmpesqconta::confirmar() {
    if (m_lookup.confirmChoice(m_env.ui))
        accept();
}

// checkGroup gives a message when it has something to report and nothing otherwise. A blank field
// is not checked, so the filter can be left empty.
void TFrmpesqconta::leftGroup() {
    if (m_vingrupo->text().trimmed().isEmpty())
        return;
    std::optional<QString> missing;
    // The order of the tests matters: after a failed lookup, missing says nothing about the group,
    // so the method stops without showing the chooser.
    if (!guardedLookup(m_env, [&] { missing = m_lookup.checkGroup(m_vingrupo->text()); }) || !missing)
        return;
    m_env.ui.information(*missing);
    // If the user picks nothing in the chooser, the typed group stays in the field.
    chooseLink();
}

void TFrmpesqconta::leftLink() {
    if (m_vincodigo->text().trimmed().isEmpty())
        return;
    std::optional<QString> missing;
    // The link is checked together with the group in the other edit, since the code is looked up
    // within that group.
    if (!guardedLookup(m_env,
                       [&] { missing = m_lookup.checkLink(m_vingrupo->text(), m_vincodigo->text()); }) ||
        !missing)
        return;
    m_env.ui.information(*missing);
    chooseLink();
}

void TFrmpesqconta::chooseLink() {
    // The namespace must be written out. Inside the class the plain name finds this method, which
    // takes no arguments, and hides the free function.
    const std::optional<ChosenLink> link = audesp::chooseLink(m_env, this);
    if (!link)
        return;
    // Group and code are replaced together, so the pair always comes from one choice. Setting the
    // text does not move the focus and so starts no new check.
    m_vingrupo->setText(link->group);
    m_vincodigo->setText(link->code);
    m_lgrupo->setText(link->groupName);
    m_lcodigo->setText(link->codeName);
}

} // namespace audesp
