/*
 * Builds a dialog with two grids, the upper over the accounts to choose from and the lower over
 * those chosen for generation, both showing datasets owned by one ContaConciliacao object.
 * Buttons, double-clicks and the context menu change nothing themselves: they go through act,
 * which calls a method of that object. A grid and its dataset keep the same current row in both
 * directions, so that the methods for a selected account work on the row the user sees
 * highlighted. Filters and the movement box are passed to the same object as the user changes
 * them.
 */
#include "monthly/ui/TFrmContaConciliacao.h"

#include "core/app/ErrorTranslation.h"
#include "core/ui/DataSetTableModel.h"
#include "core/ui/GridSizing.h"
#include "core/ui/WindowTeardown.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace audesp::monthly {

namespace {

// Both grids share these columns; the lower one titles FONGRUPO differently and adds SITUACAO at
// the end.
std::vector<GridColumn> columns(bool lower) {
    std::vector<GridColumn> c{
        {QStringLiteral("BANCO"), QStringLiteral("Banco")},
        {QStringLiteral("AGENCIA"), QStringLiteral("Agência")},
        {QStringLiteral("CONTA"), QStringLiteral("Conta")},
        {QStringLiteral("NOME_COMPLETO"), QStringLiteral("Descrição")},
        {QStringLiteral("FONGRUPO"), lower ? QStringLiteral("FonGrupo") : QStringLiteral("Fonte")},
        {QStringLiteral("VINGRUPO"), QStringLiteral("VinGrupo")},
        {QStringLiteral("VINCODIGO"), QStringLiteral("VinCódigo")},
        {QStringLiteral("BALCO_TCE"), QStringLiteral("Conta Contábil")}};
    if (lower)
        c.push_back({QStringLiteral("SITUACAO"), QStringLiteral("Situação")});
    return c;
}

// Made without a parent: the dialog becomes its owner when the row holding it joins the dialog's
// layout. Both texts must be UTF-8, as the arrows are not ASCII.
QToolButton* button(const char* arrows, const char* hint) {
    auto* b = new QToolButton;
    b->setText(QString::fromUtf8(arrows));
    b->setToolTip(QString::fromUtf8(hint));
    return b;
}

// The account and description filter edits above a grid.
QHBoxLayout* filterRow(QLineEdit*& conta, QLineEdit*& descricao) {
    // The two edits are handed back through the reference parameters, so the caller's members are
    // set once this returns.
    auto* row = new QHBoxLayout;
    conta = new QLineEdit;
    descricao = new QLineEdit;
    row->addWidget(new QLabel(QStringLiteral("Conta:")));
    row->addWidget(conta);
    row->addWidget(new QLabel(QStringLiteral("Descrição:")));
    row->addWidget(descricao, 1);
    return row;
}

// An account sent to the court, and the row the cursor is on.
const QColor kSent(166, 202, 240);
// Used for the grids' highlight as well as the legend, so the two cannot drift apart.
const QColor kChosenRow(247, 222, 156);

// A small square of `colour` for the legend.
QLabel* swatch(const QColor& colour) {
    auto* square = new QLabel;
    square->setFixedSize(16, 16);
    square->setFrameShape(QFrame::Box);
    // A label normally lets its parent's background show through; without this the palette's
    // colour would not be painted.
    square->setAutoFillBackground(true);
    QPalette palette = square->palette();
    palette.setColor(QPalette::Window, colour);
    square->setPalette(palette);
    return square;
}

} // namespace

TFrmContaConciliacao::TFrmContaConciliacao(FbAttachment& db, UserInteraction& ui, const QString& entidade,
                                           const QString& mes, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_selection(std::make_unique<ContaConciliacao>(db, ui, entidade, mes)) {
    setObjectName(QStringLiteral("FrmContaConciliacao"));
    setWindowTitle(ContaConciliacao::caption());
    // The models work on datasets that belong to m_selection, which the initialiser list has
    // already created.
    m_contaModel = std::make_unique<DataSetTableModel>(m_selection->cdsConta(), columns(false));
    m_sitModel = std::make_unique<DataSetTableModel>(m_selection->cdsSit(), columns(true));
    m_sitModel->setRowColour([](const Record& row) -> std::optional<QColor> {
        if (ContaConciliacao::isSent(row))
            return kSent;
        // No value means the row has no colour of its own.
        return std::nullopt;
    });

    auto* layout = new QVBoxLayout(this);
    lblref = new QLabel(m_selection->monthLabel());
    layout->addWidget(lblref);

    QHBoxLayout* upperFilters = filterRow(EdConta, EdDescricao);
    ckmovimento = new QCheckBox(QStringLiteral("Mostrar apenas contas com movimento até o mês"));
    // This does not inform m_selection: the box is connected further down, and clicked is not
    // emitted by setChecked. The starting state here therefore has to agree with the one
    // m_selection starts with.
    ckmovimento->setChecked(true);
    upperFilters->addWidget(ckmovimento);
    layout->addLayout(upperFilters);
    gridpesquisa = makeGrid(*m_contaModel);
    layout->addWidget(gridpesquisa, 1);

    auto* buttons = new QHBoxLayout;
    SpeedButton1 = button("⇓⇓", "Adicionar todas as Contas para Geração");
    SpeedButton4 = button("⇓", "Adicionar apenas a Conta selecionada para Geração");
    SpeedButton5 = button("⇑", "Retirar apenas a Conta selecionada da Geração");
    SpeedButton6 = button("⇑⇑", "Retirar todas as Contas da Geração");
    buttons->addStretch();
    for (QToolButton* b : {SpeedButton1, SpeedButton4, SpeedButton5, SpeedButton6})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    // The hint on a line of its own: beside the filters it squeezed the description's edit.
    layout->addWidget(new QLabel(QStringLiteral(
        "Para gerar novamente uma conta já enviada, desbloqueie-a com o botão direito do mouse.")));
    layout->addLayout(filterRow(edcontasit, eddescricaosit));
    DBGrid1 = makeGrid(*m_sitModel);
    layout->addWidget(DBGrid1, 1);

    // What the grids' two highlights mean, and the way out: every change is written at once, so
    // the window only closes.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(swatch(kSent));
    bottom->addWidget(new QLabel(QStringLiteral("Conta já enviada ao Audesp")));
    bottom->addSpacing(16);
    bottom->addWidget(swatch(kChosenRow));
    bottom->addWidget(new QLabel(QStringLiteral("Linha em que está o cursor")));
    bottom->addStretch(1);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close);
    close->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Fechar"));
    // A Close button has the reject role, so pressing it arrives as rejected, not accepted.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("1 - Desbloquear Conta selecionada para Geração do XML"), this,
                          [this] { act(&ContaConciliacao::unlockSelected); });
    PopupMenu1->addAction(QStringLiteral("2 - Desbloquear Todas para Geração do XML"), this,
                          [this] { act(&ContaConciliacao::unlockAll); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the position is given in the coordinates of its viewport, so mapping it
    // from the grid itself would shift the menu by the header's height.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { act(&ContaConciliacao::addAll); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { act(&ContaConciliacao::addSelected); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { act(&ContaConciliacao::removeSelected); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { act(&ContaConciliacao::removeAll); });
    // The first press of a double-click already makes the row current, and with it the dataset's
    // record, before the action runs.
    connect(gridpesquisa, &QTableView::doubleClicked, this, [this] { act(&ContaConciliacao::addSelected); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { act(&ContaConciliacao::removeSelected); });
    // Listens to clicked, which only the user's action emits, and passes the new state straight
    // on.
    connect(ckmovimento, &QCheckBox::clicked, this,
            [this](bool checked) { guarded(m_ui, [&] { m_selection->setOnlyWithMovement(checked); }); });
    // Each filter reads both of its edits on every change, so account and description apply
    // together and clearing one leaves the other in force.
    auto upperFilter = [this] { m_selection->setContaFilter(EdConta->text(), EdDescricao->text()); };
    auto lowerFilter = [this] { m_selection->setSitFilter(edcontasit->text(), eddescricaosit->text()); };
    connect(EdConta, &QLineEdit::textChanged, this, upperFilter);
    connect(EdDescricao, &QLineEdit::textChanged, this, upperFilter);
    connect(edcontasit, &QLineEdit::textChanged, this, lowerFilter);
    connect(eddescricaosit, &QLineEdit::textChanged, this, lowerFilter);

    // Opening comes last, when grids, models and connections exist, so a model reset during it
    // already reaches follow.
    guarded(m_ui, [this] { m_selection->abre_cds(); });
    resize(900, 600);
}

TFrmContaConciliacao::~TFrmContaConciliacao() {
    // The objects held by smart pointers are destroyed after this body but before the base class
    // deletes the child widgets. A signal sent by a child in between would run a handler on a
    // selection or model that is gone.
    silenceChildren(this);
}

QTableView* TFrmContaConciliacao::makeGrid(DataSetTableModel& model) {
    auto* grid = new QTableView;
    // The model must be set before the connection below: setModel gives the grid a new selection
    // model, and a connection to the earlier one would never hear of row changes.
    grid->setModel(&model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Highlight, kChosenRow);
    // Fixed to black so that the text stays readable on the pale highlight whatever the desktop
    // theme.
    palette.setColor(QPalette::HighlightedText, Qt::black);
    grid->setPalette(palette);
    // The handlers below keep this reference, so the dataset must live as long as they can be
    // called.
    ClientDataSet& dataSet = model.dataSet();
    // The grid's row is the dataset's current record, both ways.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
            [&dataSet](const QModelIndex& current) {
                // Grid rows count from 0 and records from 1: row 0 is record 1. The comparison
                // stops the echo when follow has just selected the row of the current record, and
                // an invalid index, as after a reset, leaves the record alone.
                if (current.isValid() && current.row() + 1 != dataSet.recNo())
                    dataSet.setRecNo(current.row() + 1);
            });
    // A reset clears the view's current row and selection, so the row is chosen again from the
    // dataset, which still knows its record.
    connect(&model, &QAbstractItemModel::modelReset, grid, [this, grid, &dataSet] { follow(grid, dataSet); });
    fitColumnsToContents(grid);
    return grid;
}

void TFrmContaConciliacao::follow(QTableView* grid, ClientDataSet& dataSet) {
    // Record 3 selects row 2. With no current record, as in an empty dataset, nothing is selected.
    if (dataSet.recNo() > 0)
        grid->selectRow(dataSet.recNo() - 1);
}

void TFrmContaConciliacao::act(void (ContaConciliacao::*action)()) {
    // While the action runs the whole window takes no input, so a click handled meanwhile, for
    // instance during a question box, cannot start a second action on the same datasets.
    setEnabled(false);
    // The plain pointer is needed because unique_ptr offers no ->* operator for calling through a
    // pointer to member.
    guarded(m_ui, [&] { (m_selection.get()->*action)(); });
    setEnabled(true);
}

} // namespace audesp::monthly
