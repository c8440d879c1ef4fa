/*
 * Shows a searchable list from which the user picks one record of a register. The constructor
 * builds the widgets from the search definition, showing the dialog opens the list, and
 * localizar() replaces the statement and reopens it. Grid and lookup share one dataset, so its
 * current record is the user's choice once the dialog is accepted. After each opening the grid is
 * told to follow the dataset again.
 */
#include "planning/ui/PlanningLookupDialog.h"

#include "core/ui/LookupWidgets.h"
#include "planning/ui/DialogParts.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace audesp::planning {

// The definition is kept by reference and read again at each search, so it must outlive the
// dialog. m_lookup has to be declared before m_table, which takes its dataset during
// initialization.
PlanningLookupDialog::PlanningLookupDialog(const LookupEnvironment& env, const PlanningSearchDef& def,
                                           QWidget* parent)
    : QDialog(parent), m_env(env), m_def(def), m_lookup(env.db, def.list),
      m_table(this, m_lookup.dataSet(), def.list.columns, env.settings, def.list.darkTitles) {
    setWindowTitle(def.list.caption);
    QLabel* heading = headingLabel(def.heading, this);

    auto* options = new QGroupBox(this);
    m_key = new QRadioButton(def.keyOption, options);
    m_key->setObjectName(QStringLiteral("optKey"));
    m_key->setChecked(true);
    m_description = new QRadioButton(QStringLiteral("Descrição"), options);
    m_description->setObjectName(QStringLiteral("optDescricao"));
    m_text = new QLineEdit(options);
    m_text->setObjectName(QStringLiteral("edtPesquisa"));
    // Typed in upper case, as the registers keep their names.
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText() puts the cursor at the end, so its position is saved and restored to allow
        // typing in the middle of the text. The handler does not call itself, because textEdited
        // is emitted for user edits and not for setText().
        const int at = m_text->cursorPosition();
        m_text->setText(text.toUpper());
        m_text->setCursorPosition(at);
    });
    m_search = new QPushButton(QStringLiteral("&Localizar"), options);
    m_search->setObjectName(QStringLiteral("btnLocalizar"));
    auto* searchRow = new QHBoxLayout(options);
    searchRow->addWidget(m_key);
    searchRow->addWidget(m_description);
    searchRow->addWidget(m_text, 1);
    searchRow->addWidget(m_search);

    // Enter is the grid's and, for programs and actions, the search text's; no button takes it.
    m_search->setAutoDefault(false);
    const ConfirmButtons buttons = confirmButtons(this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(options);
    layout->addWidget(grid(), 1);
    layout->addLayout(buttons.row);
    resize(640, 440);

    m_text->installEventFilter(this);
    connect(m_search, &QPushButton::clicked, this, &PlanningLookupDialog::localizar);
    // Choosing a row in the grid ends the dialog just as the confirm button does.
    connect(grid(), &LookupGrid::chosen, this, &QDialog::accept);
}

// The dataset is closed while the grid and the lookup both still exist; the members are destroyed
// after this body.
PlanningLookupDialog::~PlanningLookupDialog() {
    m_lookup.dataSet().close();
}

void PlanningLookupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guardedLookup(m_env, [this] { m_lookup.open(); });
    grid()->followDataSet();
    m_text->setFocus();
}

// Enter in the search text is consumed even when the definition does not search on it, so it does
// not travel on to the dialog. Where it does search, the focus moves to the grid, ready for
// choosing a row.
bool PlanningLookupDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_text && event->type() == QEvent::KeyPress && isEnterKey(event)) {
        if (m_def.enterSearches) {
            localizar();
            grid()->setFocus();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PlanningLookupDialog::localizar() {
    // The two radio buttons share a parent and so exclude each other; testing one is enough.
    const SearchOption option = m_description->isChecked() ? SearchOption::Description : SearchOption::Key;
    guardedLookup(m_env, [&] {
        m_lookup.setStatement(searchStatement(m_def, option, m_text->text()));
        m_lookup.reopen();
    });
    grid()->followDataSet();
}

} // namespace audesp::planning
