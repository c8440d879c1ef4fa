/*
 * Searches suppliers by one of four keys and lets the user pick a record. The chosen option, match
 * and text go to m_lookup, whose Query1 fills the grid, and moves in the grid refresh the position
 * in the status bar. The option is loaded from the ini file whenever the dialog is shown and
 * written back when it is destroyed. OK and a choice in the grid both accept the dialog, leaving
 * the current record of Query1 for the caller.
 */
#include "core/ui/TFrmPesqFornecedor.h"

#include "core/app/ErrorTranslation.h"
#include "core/ui/LookupGrid.h"
#include "core/ui/LookupWidgets.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace audesp {

// m_table is built on the Query1 of m_lookup, so m_lookup must stay declared before it in the
// class.
TFrmPesqFornecedor::TFrmPesqFornecedor(const LookupEnvironment& env, QWidget* parent, QString iniPath)
    : QDialog(parent), m_env(env), m_lookup(env.db), m_iniPath(std::move(iniPath)),
      m_table(this, m_lookup.Query1(), SupplierLookup::columns(), env.settings, false) {
    setWindowTitle(QStringLiteral("Pesquisa Fornecedor"));
    auto* optionBox = new QGroupBox(QStringLiteral("Opções de Pesquisa"), this);
    optionBox->setObjectName(QStringLiteral("RadioGroup1"));
    auto* optionRow = new QHBoxLayout(optionBox);
    m_options = new QButtonGroup(this);
    const QString optionTexts[] = {QStringLiteral("&1- Código"), QStringLiteral("&2- Razão Social"),
                                   QStringLiteral("&3- Nome Fantasia"), QStringLiteral("&4- CNPJ/CPF")};
    // The button's id is its position, and it is cast directly to SupplierLookup::Option, so these
    // texts must keep the order of that enum's values.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(optionTexts[i], optionBox);
        m_options->addButton(b, i);
        optionRow->addWidget(b);
    }
    m_matchBox = new QGroupBox(QStringLiteral("Filtro"), this);
    auto* matchRow = new QHBoxLayout(m_matchBox);
    m_matches = new QButtonGroup(this);
    const QString matchTexts[] = {QStringLiteral("&4- Começa"), QStringLiteral("&5- Contém")};
    // The same holds here for SupplierLookup::Match.
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(matchTexts[i], m_matchBox);
        m_matches->addButton(b, i);
        matchRow->addWidget(b);
    }
    m_matches->button(0)->setChecked(true);
    m_options->button(0)->setChecked(true);
    // Set by hand because setChecked does not emit idClicked, so optionChanged has not run for the
    // initial choice.
    m_matchBox->setEnabled(false);

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("MaskEdit1"));
    m_text->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 225);"));
    // Lets eventFilter see Enter in the text field before the field and the dialog do.
    m_text->installEventFilter(this);
    m_pesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
    m_pesquisar->setObjectName(QStringLiteral("BitBtn3"));

    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_cancel = new QPushButton(QStringLiteral("&Cancela"), this);
    // Push buttons in a QDialog are auto-default, and Enter could otherwise press one of them.
    for (QPushButton* b : {m_pesquisar, m_ok, m_cancel})
        b->setAutoDefault(false);
    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    m_status = new QLabel(statusBar);
    statusBar->addWidget(m_status, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(optionBox);
    top->addWidget(m_matchBox);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_text, 1);
    searchRow->addWidget(m_pesquisar);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(navigationButtons(grid(), this));
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(searchRow);
    layout->addWidget(grid(), 1);
    layout->addLayout(bottom);
    layout->addWidget(statusBar);
    setFixedSize(760, 480);

    connect(m_options, &QButtonGroup::idClicked, this, [this] { optionChanged(); });
    connect(m_matches, &QButtonGroup::idClicked, this, [this] { m_text->setFocus(); });
    connect(m_pesquisar, &QPushButton::clicked, this, &TFrmPesqFornecedor::pesquisar);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid(), &LookupGrid::chosen, this, &QDialog::accept);
    connect(grid(), &LookupGrid::recordMoved, this, &TFrmPesqFornecedor::showPosition);
}

TFrmPesqFornecedor::~TFrmPesqFornecedor() {
    // Runs after OK and after a cancel alike. The option buttons are still alive here, since child
    // objects are deleted later, by the base class's destructor.
    guardedLookup(m_env, [this] { SupplierLookup::writeOption(m_iniPath, option()); });
}

SupplierLookup::Option TFrmPesqFornecedor::option() const {
    // checkedId is -1 when no button is checked, and that counts as option 0.
    return static_cast<SupplierLookup::Option>(qMax(0, m_options->checkedId()));
}

void TFrmPesqFornecedor::setOption(SupplierLookup::Option option) {
    m_options->button(static_cast<int>(option))->setChecked(true);
    // Called directly, because checking a button from code does not emit idClicked.
    optionChanged();
}

void TFrmPesqFornecedor::setMatch(SupplierLookup::Match match) {
    m_matches->button(static_cast<int>(match))->setChecked(true);
}

void TFrmPesqFornecedor::optionChanged() {
    // A search by code leaves the match choice disabled, though pesquisar still passes on the
    // button that is checked.
    m_matchBox->setEnabled(option() != SupplierLookup::Option::Codigo);
    m_text->setFocus();
}

// The stored option is applied at each show, so an option set by the caller before showing the
// dialog is replaced by the one in the ini file.
void TFrmPesqFornecedor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // An unreadable Fornec.ini is told, and the dialog opens with the option it shows.
    guardedLookup(m_env, [this] { setOption(SupplierLookup::readOption(m_iniPath)); });
    // Repeated here because a failed read never reaches setOption, which would have set the focus.
    m_text->setFocus();
}

bool TFrmPesqFornecedor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        if (isEnterKey(event)) {
            pesquisar();
            // Consumes the key, so the dialog does not also act on Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmPesqFornecedor::pesquisar() {
    guardedLookup(m_env, [this] {
        m_lookup.search(option(), static_cast<SupplierLookup::Match>(qMax(0, m_matches->checkedId())),
                        m_text->text());
    });
    // The focus goes to the results, so the keyboard can move through them right after the search.
    grid()->setFocus();
    // The status is refreshed directly, without waiting for the grid to report a move.
    showPosition();
}

void TFrmPesqFornecedor::showPosition() {
    ClientDataSet& ds = m_lookup.Query1();
    // Before a search has opened the dataset the text reads 0 of 0. Afterwards it is, for example,
    // "Registro 3 de 12".
    const int count = ds.active() ? ds.recordCount() : 0;
    m_status->setText(QStringLiteral(" Registro %1 de %2").arg(ds.active() ? ds.recNo() : 0).arg(count));
}

} // namespace audesp
