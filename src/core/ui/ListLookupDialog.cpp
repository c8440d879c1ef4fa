/*
 * Builds a modal lookup around one dataset: the grid shows its records, and OK, a double click or
 * Enter in the grid accepts the dialog. The dataset is opened when the dialog is shown and closed
 * when it is destroyed, so the caller must read the chosen record while the dialog still exists.
 */
#include "core/ui/ListLookupDialog.h"

#include "core/app/ErrorTranslation.h"
#include "core/ui/LookupGrid.h"
#include "core/ui/LookupWidgets.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace audesp {

// m_table takes its dataset from m_lookup, so m_lookup must stay declared, and so built, before
// it.
ListLookupDialog::ListLookupDialog(const LookupEnvironment& env, const ListLookupDef& def, QWidget* parent)
    : QDialog(parent), m_env(env), m_lookup(env.db, def),
      m_table(this, m_lookup.dataSet(), def.columns, env.settings, def.darkTitles) {
    setWindowTitle(def.caption);
    m_ok = new QPushButton(def.okText, this);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(def.cancelText, this);
    m_cancel->setObjectName(QStringLiteral("BtnCancelar"));

    auto* buttons = new QHBoxLayout;
    if (def.navigation)
        buttons->addLayout(navigationButtons(grid(), this));
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid());
    layout->addLayout(buttons);
    resize(640, 400);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid(), &LookupGrid::chosen, this, &QDialog::accept);
}

ListLookupDialog::~ListLookupDialog() {
    m_lookup.dataSet().close();
}

void ListLookupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guardedLookup(m_env, [this] { m_lookup.open(); });
    grid()->followDataSet();
    grid()->setFocus();
}

} // namespace audesp
