/*
 * Searches commitments with a table-driven set of filters and shows the rows with their totals and
 * the history text of the current one. The Edits table creates the text fields, and m_edits then
 * links them to members of CommitmentFilters, so reading and writing back are simple loops.
 * procurar is the centre: the button, the check boxes, Enter and window activation lead to it. It
 * searches, puts changed filter values back in the fields, refreshes the totals and moves to the
 * grid. Leaving certain fields checks their value first.
 */
#include "core/ui/TfrmlocalizaEmpenho.h"

#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "core/text/Utils.h"
#include "core/ui/DateField.h"
#include "core/ui/LookupFilters.h"
#include "core/ui/LookupWidgets.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace audesp {

namespace {

using F = CommitmentFilters;

// The text filters: label, edit name, the field it fills, its mask and its longest text.
struct EditSpec {
    const char* label;
    const char* name;
    // A pointer to member, so that one loop can serve different filter fields without a switch.
    QString F::*field;
    const char* mask;
    int maxLength;
    // The pattern the whole text must match, or null to accept anything. The patterns end in * so
    // that an empty field is valid too.
    const char* accepts;
};
// The order here is the order on screen, four fields to a row. The rows for empresa, vingrupo and
// vincodigo are also looked up by filterEdit and used without a null test, so they must stay. In
// this table a null mask and a maxLength of 0 mean that the field has none.
const EditSpec Edits[] = {
    {"N Emp", "edemp", &F::nempg, nullptr, 0, "[0-9-]*"},
    {"Processo", "editprocesso", &F::proc, nullptr, 0, nullptr},
    {"Pedido", "EDPEDIDO", &F::numped, "99999/99", 0, nullptr},
    {"Ficha", "edFicha", &F::ficha, nullptr, 4, "[0-9]*"},
    {"Local", "edlocal", &F::codlo, nullptr, 6, "[0-9 ]*"},
    {"Funcional", "EdFuncional", &F::cfpro, "99.999.9999.9999.9999", 0, nullptr},
    {"Categoria Econ", "EdCategoria", &F::catec, "9.9.99.99.99", 0, nullptr},
    {"Cod. F", "edcodif", &F::codif, nullptr, 0, nullptr},
    {"Fornecedor (Nome)", "EdNome", &F::nome, nullptr, 0, nullptr},
    {"Tipo", "edTPEM", &F::tpem, nullptr, 0, nullptr},
    {"Entidade", "edempresa", &F::empresa, nullptr, 0, nullptr},
    {"Cod. Aplic(Vinculo)", "editvincpre", &F::vingrupo, nullptr, 3, nullptr},
    {"", "editvinccod", &F::vincodigo, nullptr, 3, nullptr},
    {"Plano Conta", "edbalco", &F::balco, nullptr, 6, nullptr},
    {"Reserva", "edreserva", &F::reserva, nullptr, 6, nullptr},
    {"Histórico do Emp. Contendo", "edprodu", &F::produ, nullptr, 0, nullptr},
};

QColor inkColour(CommitmentInk ink) {
    switch (ink) {
    case CommitmentInk::Red:
        return Qt::red;
    case CommitmentInk::Navy:
        return QColor(0, 0, 128);
    case CommitmentInk::Green:
        return QColor(0, 128, 0);
    case CommitmentInk::Purple:
        return QColor(128, 0, 128);
    // Black leaves the switch and shares the final return, which also covers a value outside the
    // enumeration.
    case CommitmentInk::Black:
        break;
    }
    return Qt::black;
}

LookupRowStyle markedRow(const Record& record) {
    const CommitmentMark mark = CommitmentLookup::mark(record);
    LookupRowStyle style;
    // The same ink is used for plain and selected text, so the mark can still be read on the
    // selected row.
    style.text = style.selectedText = inkColour(mark.ink);
    style.bold = mark.bold;
    return style;
}

} // namespace

TfrmlocalizaEmpenho::TfrmlocalizaEmpenho(const LookupEnvironment& env, QWidget* parent)
    : QDialog(parent), m_env(env), m_lookup(env.db, env.exercicio, env.settings),
      m_table(this, m_lookup.QUERY1(), CommitmentLookup::columns(), env.settings, true, markedRow) {
    setWindowTitle(QStringLiteral("Localizar..."));
    m_historico = new QPlainTextEdit(this);
    m_historico->setReadOnly(true);
    m_historico->setMaximumHeight(60);

    m_quant = new QLabel(this);
    m_vadem = new QLabel(this);
    m_vapag = new QLabel(this);
    m_ok = new QPushButton(QStringLiteral("&Seleciona"), this);
    m_cancel = new QPushButton(QStringLiteral("&Cancela"), this);
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Encontrados"), this));
    bottom->addWidget(m_quant);
    bottom->addWidget(new QLabel(QStringLiteral("Valor Empenhado:"), this));
    bottom->addWidget(m_vadem);
    bottom->addWidget(new QLabel(QStringLiteral("Valor Pago:"), this));
    bottom->addWidget(m_vapag);
    bottom->addStretch();
    bottom->addLayout(navigationButtons(grid(), this));
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    // buildFilters creates m_tipos, which the last statement of the constructor fills.
    layout->addWidget(buildFilters());
    layout->addWidget(grid(), 1);
    layout->addWidget(m_historico);
    layout->addLayout(bottom);
    resize(1000, 700);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid(), &LookupGrid::chosen, this, &QDialog::accept);
    // Moving in the grid refreshes the history box. The field is read only with an open data set
    // that has rows; otherwise the box is emptied, so no text of an earlier record remains.
    connect(grid(), &LookupGrid::recordMoved, this, [this] {
        ClientDataSet& rows = m_lookup.QUERY1();
        m_historico->setPlainText(rows.active() && !rows.isEmpty()
                                      ? rows.fieldByName(QStringLiteral("HISTORICO")).asString()
                                      : QString());
    });

    guardedLookup(m_env, [this] { fillCheckList(m_tipos, m_lookup.commitmentTypes()); });
}

QWidget* TfrmlocalizaEmpenho::buildFilters() {
    auto* panel = new QGroupBox(this);
    auto* heading = new QLabel(
        QStringLiteral(
            "PREENCHA O CAMPO DESEJADO E PRESSIONE <ENTER> PARA LOCALIZAR OU CLIQUE NO BOTÃO <PROCURAR>"),
        panel);
    heading->setTextFormat(Qt::PlainText);
    auto* grid = new QGridLayout;
    int cell = 0;
    // A cell takes two grid columns, label then widget. Funcional is cell 5: 5 / 4 gives row 1,
    // and (5 % 4) * 2 gives column 2 for the label and 3 for the edit. The counter runs on after
    // the loop, so the date is cell 16, at the start of row 4.
    const auto place = [&](const QString& label, QWidget* widget) {
        const int row = cell / 4;
        const int column = (cell % 4) * 2;
        grid->addWidget(new QLabel(label, panel), row, column);
        grid->addWidget(widget, row, column + 1);
        ++cell;
    };
    for (const EditSpec& def : Edits) {
        QLineEdit* edit =
            def.mask ? maskedEdit(panel, QString::fromLatin1(def.name), QString::fromLatin1(def.mask))
                     : new QLineEdit(panel);
        edit->setObjectName(QString::fromLatin1(def.name));
        if (def.maxLength > 0)
            edit->setMaxLength(def.maxLength);
        // The validator has the edit as its parent and is deleted with it.
        if (def.accepts)
            edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(def.accepts)), edit));
        edit->installEventFilter(this);
        // m_edits records the edit itself, even when a box with a button is what goes into the
        // grid. filters, writeBack and filterEdit work from this list.
        m_edits.push_back({def.field, edit});
        QWidget* shown = edit;
        // These two fields get a button beside the edit, so both go into a box that takes the
        // single grid cell.
        if (def.field == &F::empresa || def.field == &F::vingrupo) {
            auto* box = new QWidget(panel);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(edit);
            if (def.field == &F::empresa)
                row->addWidget(lookupButton(box, QStringLiteral("Consulta tabela da Receita"),
                                            [this, edit] { chooseEntity(m_env, this, edit); }));
            else
                row->addWidget(lookupButton(box, QStringLiteral("Consulta tabela de Vinculos"),
                                            [this] { chooseLink(); }));
            shown = box;
        }
        // Labels hold accented letters and are decoded as UTF-8; the object names are plain ASCII.
        place(QString::fromUtf8(def.label), shown);
    }
    m_data = new DateField(panel);
    m_data->setObjectName(QStringLiteral("edData"));
    m_data->setExerciseYear(m_env.exercicio.left(4).toInt());
    // m_tipos gets no such filter here, so the arrow keys still move within that list.
    m_data->edit()->installEventFilter(this);
    place(QStringLiteral("Data Empenho"), m_data);

    m_tipos = new QListWidget(panel);
    m_tipos->setObjectName(QStringLiteral("LISTAEMP"));
    m_tipos->setMaximumHeight(80);
    place(QStringLiteral("LC101"), m_tipos);

    auto* boxes = new QHBoxLayout;
    m_orc = new QCheckBox(QStringLiteral("Orçamentária"), panel);
    m_extra = new QCheckBox(QStringLiteral("Extras"), panel);
    m_restos = new QCheckBox(QStringLiteral("Restos a Pagar"), panel);
    m_pago = new QCheckBox(QStringLiteral("Pagos"), panel);
    m_apagar = new QCheckBox(QStringLiteral("A Pagar"), panel);
    for (QCheckBox* box : {m_orc, m_extra, m_restos, m_pago, m_apagar}) {
        boxes->addWidget(box);
        // clicked is sent for a user's action and not for setChecked, so code can preset the boxes
        // without starting a search.
        connect(box, &QCheckBox::clicked, this, &TfrmlocalizaEmpenho::procurar);
    }
    auto* procurar = new QPushButton(QStringLiteral("&Procurar"), panel);
    procurar->setAutoDefault(false);
    // The class name is needed: the local button called procurar hides the method.
    connect(procurar, &QPushButton::clicked, this, &TfrmlocalizaEmpenho::procurar);
    boxes->addStretch();
    boxes->addWidget(procurar);

    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addLayout(boxes);
    return panel;
}

// A linear search by member pointer. Null comes back for a field that has no row in Edits, such as
// datae.
QLineEdit* TfrmlocalizaEmpenho::filterEdit(QString CommitmentFilters::*field) const {
    for (const FilterEdit& e : m_edits)
        if (e.field == field)
            return e.edit;
    return nullptr;
}

CommitmentFilters TfrmlocalizaEmpenho::filters() const {
    CommitmentFilters f;
    // Masked edits are read through maskedText, because their text() includes the separators: an
    // untouched 99999/99 would give "/" and not an empty filter.
    for (const FilterEdit& e : m_edits)
        f.*e.field = e.edit->inputMask().isEmpty() ? e.edit->text() : maskedText(e.edit);
    f.datae = m_data->text();
    f.tipos = checkItems(m_tipos);
    f.orcamentaria = m_orc->isChecked();
    f.extras = m_extra->isChecked();
    f.restos = m_restos->isChecked();
    f.pagos = m_pago->isChecked();
    f.aPagar = m_apagar->isChecked();
    return f;
}

// Brings the fields into line with the filters as they stand after the search. The comparison
// reads an edit the same way filters does, and unchanged edits are not touched, which keeps their
// cursor and undo history.
void TfrmlocalizaEmpenho::writeBack(const CommitmentFilters& f) {
    for (const FilterEdit& e : m_edits) {
        const QString shown = e.edit->inputMask().isEmpty() ? e.edit->text() : maskedText(e.edit);
        if (shown != f.*e.field)
            e.edit->setText(f.*e.field);
    }
    // For the date, just an emptied value is carried back.
    if (f.datae.isEmpty())
        m_data->clear();
}

void TfrmlocalizaEmpenho::procurar() {
    CommitmentFilters f = filters();
    // f is captured by reference, so what the search does to it is visible to writeBack.
    const bool done = guardedLookup(m_env, [&] { m_lookup.search(f); });
    // A failed search ends here: fields, totals and focus stay as they were.
    if (!done)
        return;
    writeBack(f);
    showTotals();
    grid()->setFocus();
}

void TfrmlocalizaEmpenho::showTotals() {
    // The totals come from the lookup and not from the grid, so this belongs after a completed
    // search.
    const CommitmentTotals totals = m_lookup.totals();
    m_quant->setText(QString::number(totals.quant));
    m_vadem->setText(FORMATA_VALOR(totals.vadem, m_env.settings));
    m_vapag->setText(FORMATA_VALOR(totals.vapag, m_env.settings));
}

bool TfrmlocalizaEmpenho::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        const CommitmentFilters f = filters();
        // If edemp or edcodif holds more than blanks when the window becomes active, the search
        // runs without a key press, with the other filters applied too. This serves values set
        // before the dialog opens, and it repeats when the user comes back from another window.
        if (!f.nempg.trimmed().isEmpty() || !f.codif.trimmed().isEmpty())
            procurar();
    }
    return QDialog::event(e);
}

bool TfrmlocalizaEmpenho::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        // The cast is valid because the type was tested just above. Here Enter searches on the
        // press, and Up and Down walk through the fields as Shift+Tab and Tab would.
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            procurar();
            // Handled keys stop here; otherwise Enter would go on to the dialog and could be acted
            // on twice.
            return true;
        case Qt::Key_Down:
            focusNextChild();
            return true;
        case Qt::Key_Up:
            focusPreviousChild();
            return true;
        default:
            break;
        }
    }
    // Leaving a field by an arrow key also gives a FocusOut, which can reach the checks below.
    if (e->type() == QEvent::FocusOut && focusLeftByUser(e)) {
        if (watched == filterEdit(&F::empresa))
            leaveEntityFilter(m_env, this, filterEdit(&F::empresa),
                              [this](const QString& empresa) { return m_lookup.entityExists(empresa); });
        else if (watched == filterEdit(&F::vingrupo))
            leftGroup();
        else if (watched == filterEdit(&F::vincodigo))
            leftLink();
    }
    return QDialog::eventFilter(watched, e);
}

void TfrmlocalizaEmpenho::leftGroup() {
    QLineEdit* edit = filterEdit(&F::vingrupo);
    if (edit->text().trimmed().isEmpty())
        return;
    // Starting from true means that a lookup which fails before answering is not taken for an
    // unknown group.
    bool known = true;
    if (guardedLookup(m_env, [&] { known = m_lookup.groupExists(edit->text()); }) && !known) {
        // Cleared before the chooser opens, so cancelling it leaves an empty filter and not the
        // unknown group.
        edit->clear();
        chooseLink();
    }
}

void TfrmlocalizaEmpenho::leftLink() {
    QLineEdit* edit = filterEdit(&F::vincodigo);
    if (edit->text().trimmed().isEmpty())
        return;
    bool known = true;
    if (!guardedLookup(m_env, [&] {
            // The edit is rewritten first and read again on the next line, so the code that is
            // checked is the one the user sees. Both steps are inside the guard, and a failure in
            // either ends the method.
            edit->setText(CommitmentLookup::linkCode(edit->text()));
            known = m_lookup.linkExists(filterEdit(&F::vingrupo)->text(), edit->text());
        }))
        return;
    if (!known) {
        edit->clear();
        chooseLink();
    }
}

void TfrmlocalizaEmpenho::chooseLink() {
    // Qualified because the method has the same name as the free function and would hide it.
    const std::optional<ChosenLink> link = audesp::chooseLink(m_env, this);
    if (!link)
        return;
    // Both parts are set from one choice, so group and code match each other; without a choice
    // neither is changed.
    filterEdit(&F::vingrupo)->setText(link->group);
    filterEdit(&F::vincodigo)->setText(link->code);
}

} // namespace audesp
