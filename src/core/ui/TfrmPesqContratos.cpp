/*
 * Searches contracts by number, two dates and object text, and closes with OK when one is chosen.
 * procurar collects the fields, runs the search through m_lookup and shows the count. The default
 * button follows the user's progress: Procurar while a filter has the focus, Ok once rows are
 * found, so that Enter first searches and then accepts. eventFilter switches it back when the user
 * returns to a filter.
 */
#include "core/ui/TfrmPesqContratos.h"

#include "core/app/ErrorTranslation.h"
#include "core/ui/DateField.h"
#include "core/ui/LookupGrid.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace audesp {

TfrmPesqContratos::TfrmPesqContratos(const LookupEnvironment& env, QWidget* parent)
    : QDialog(parent), m_env(env), m_lookup(env.db, env.settings),
      m_table(this, m_lookup.cdsContratos(), {}, env.settings, true) {
    setWindowTitle(QStringLiteral("Localizar Contratos"));
    auto* filters = new QGroupBox(this);
    m_codigo = maskedEdit(filters, QStringLiteral("edtCodigo"), QStringLiteral("9999/99"));
    m_dtAss = new DateField(filters);
    m_dtAss->setObjectName(QStringLiteral("edtDtAss"));
    // The year is the first four characters of exercicio: a text starting with 2024 gives 2024,
    // and one that is not a number there gives 0.
    m_dtAss->setExerciseYear(env.exercicio.left(4).toInt());
    m_dtPub = new DateField(filters);
    m_dtPub->setObjectName(QStringLiteral("edtDtPub"));
    m_dtPub->setExerciseYear(env.exercicio.left(4).toInt());
    m_objeto = new QLineEdit(filters);
    m_objeto->setObjectName(QStringLiteral("edtObjeto"));
    m_procurar = new QPushButton(QStringLiteral("&Procurar"), filters);
    m_procurar->setObjectName(QStringLiteral("btnProcurar"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nº Contrato"), m_codigo);
    form->addRow(QStringLiteral("Dt. Assinatura"), m_dtAss);
    form->addRow(QStringLiteral("Dt. Publicação"), m_dtPub);
    form->addRow(QStringLiteral("Objeto"), m_objeto);
    auto* filterRow = new QHBoxLayout(filters);
    filterRow->addLayout(form, 1);
    filterRow->addWidget(m_procurar, 0, Qt::AlignBottom);

    m_count = new QLabel(QStringLiteral("Registros Encontratos: 0"), this);
    m_count->setObjectName(QStringLiteral("lblCount"));
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancelar"));
    // With auto default off, a button does not become the default by gaining the focus; the
    // setDefault calls alone decide what Enter presses.
    for (QPushButton* b : {m_procurar, m_ok, m_cancel})
        b->setAutoDefault(false);
    m_procurar->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_count);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filters);
    layout->addWidget(grid(), 1);
    layout->addLayout(buttons);
    resize(720, 480);

    // For the dates the filter goes on the inner edit, because that is the widget that receives
    // the focus events.
    for (QWidget* w : std::initializer_list<QWidget*>{m_codigo, m_dtAss->edit(), m_dtPub->edit(), m_objeto})
        w->installEventFilter(this);
    connect(m_procurar, &QPushButton::clicked, this, &TfrmPesqContratos::procurar);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid(), &LookupGrid::chosen, this, &QDialog::accept);
}

bool TfrmPesqContratos::eventFilter(QObject* watched, QEvent* event) {
    // Back in the filters, Enter searches again.
    if (event->type() == QEvent::FocusIn)
        m_procurar->setDefault(true);
    return QDialog::eventFilter(watched, event);
}

void TfrmPesqContratos::procurar() {
    // A masked edit's text() keeps the separators, so an untouched 9999/99 field would read as
    // "/". maskedText is used for that reason.
    const ContractFilters filters{maskedText(m_codigo), m_dtAss->text(), m_dtPub->text(), m_objeto->text()};
    int count = 0;
    // After a failed search the old count, focus and default button remain.
    if (!guardedLookup(m_env, [&] { count = m_lookup.search(filters); }))
        return;
    m_count->setText(ContractLookup::countText(count));
    // With no rows the focus stays where it is, so the user can correct a filter straight away.
    if (count > 0) {
        m_ok->setDefault(true);
        grid()->setFocus();
    }
}

} // namespace audesp
