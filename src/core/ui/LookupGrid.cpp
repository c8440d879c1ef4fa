/*
 * Shows a dataset's records in a read-only grid and keeps the grid's current row on the dataset's
 * current record. The model formats amounts and asks an optional styler for a record's colours,
 * and the delegate turns the two selection roles into palette colours. The move methods shift the
 * dataset first and then call followDataSet, which selects the row and emits recordMoved.
 * LookupTable creates the grid and its model and frees both.
 */
#include "core/ui/LookupGrid.h"

#include "core/data/ClientDataSet.h"
#include "core/text/Utils.h"
#include "core/ui/ColumnTitles.h"
#include "core/ui/GridSizing.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QStyledItemDelegate>

namespace audesp {

namespace {

const QColor Selected(247, 222, 156);
const QColor DarkTitle(51, 98, 115);

// Paints a selected record in the colours its model asks for, the shared ones otherwise.
class LookupDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The selection colours reach the painting as highlight colours of the option's palette. Both
    // the active and the inactive group are set, so the selected record looks the same when the
    // focus is in another control.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant background = index.data(LookupTableModel::SelectedBackgroundRole);
        const QVariant text = index.data(LookupTableModel::SelectedTextRole);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            option->palette.setColor(group, QPalette::Highlight,
                                     background.isValid() ? background.value<QColor>() : Selected);
            option->palette.setColor(group, QPalette::HighlightedText,
                                     text.isValid() ? text.value<QColor>() : QColor(Qt::black));
        }
    }
};

} // namespace

// The base class is initialised before the members, so gridColumns still reads `columns` before it
// is moved into m_columns.
LookupTableModel::LookupTableModel(ClientDataSet& dataSet, std::vector<LookupColumn> columns,
                                   FormatSettings settings, LookupRowStyler styler, QObject* parent)
    : DataSetTableModel(dataSet, gridColumns(columns), parent), m_columns(std::move(columns)),
      m_settings(std::move(settings)), m_styler(std::move(styler)) {}

std::vector<GridColumn> LookupTableModel::gridColumns(const std::vector<LookupColumn>& columns) {
    std::vector<GridColumn> grid;
    for (const LookupColumn& c : columns)
        grid.push_back({c.field, c.title, false});
    return grid;
}

// Text roles are first tried as an amount, and the styling roles go to the styler if there is one.
// What neither settles is left to the base model.
QVariant LookupTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // Amounts show as the user reads money: in their column's pattern, or, without one, those of
    // two fixed places and those the table of titles knows as amounts though kept as text.
    if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && hasField(index.column())) {
        const QString name = fieldOf(index.column());
        const Field field = dataSet().recordAt(index.row()).fieldByName(name);
        // A column's own pattern wins over the two rules below. A model built without columns has
        // nothing in m_columns to index, hence the check.
        const QString format = m_columns.empty() ? QString() : m_columns[index.column()].format;
        if (!field.isNull() && !format.isEmpty())
            return shownAmount(field.asDecimal(), format, m_settings);
        if (!field.isNull() && field.type() == FieldType::Decimal && field.def().decimals == 2)
            return FORMATA_VALOR(field.asDecimal(), m_settings);
        // Text that does not parse as a number falls through and shows as the base model gives it.
        if (!field.isNull() && field.type() == FieldType::Text && isAmountColumn(name))
            if (const std::optional<Decimal> amount = Decimal::parse(field.asString().trimmed()))
                return FORMATA_VALOR(*amount, m_settings);
    }
    if (!m_styler || (role != Qt::BackgroundRole && role != Qt::ForegroundRole && role != Qt::FontRole &&
                      role != SelectedBackgroundRole && role != SelectedTextRole))
        return DataSetTableModel::data(index, role);
    // The styler runs again for every styling role of every cell drawn, so it must stay cheap and
    // must not move the dataset.
    const LookupRowStyle style = m_styler(dataSet().recordAt(index.row()));
    switch (role) {
    case Qt::BackgroundRole:
        return style.background ? QVariant(*style.background) : DataSetTableModel::data(index, role);
    case Qt::ForegroundRole:
        return style.text ? QVariant(*style.text) : DataSetTableModel::data(index, role);
    case Qt::FontRole: {
        if (!style.bold)
            return {};
        // Only the weight is set, so the delegate takes family and size from the view's font.
        QFont font;
        font.setBold(true);
        return font;
    }
    // An empty answer to either selection role makes LookupDelegate use the shared colour.
    case SelectedBackgroundRole:
        return style.selectedBackground ? QVariant(*style.selectedBackground) : QVariant();
    case SelectedTextRole:
        return style.selectedText ? QVariant(*style.selectedText) : QVariant();
    default:
        return {};
    }
}

void applyLookupSelectionColours(QWidget* view) {
    QPalette palette = view->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, Selected);
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    view->setPalette(palette);
}

LookupGrid::LookupGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new LookupDelegate(this));
    applyLookupSelectionColours(this);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // No title carries the arrow until the first click on one.
    horizontalHeader()->setSortIndicatorShown(false);
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit chosen(); });
}

void LookupGrid::setLookupModel(LookupTableModel* model, bool darkTitles) {
    m_model = model;
    // The binding comes first: the column fitter connects to the grid's model, and the selection
    // model connected below must be the one that goes with it.
    bindGrid(this, model);
    fitColumnsToContents(this);
    if (darkTitles)
        horizontalHeader()->setStyleSheet(QStringLiteral(
            "QHeaderView::section { background-color: rgb(51, 98, 115); color: white; font-weight: bold; }"));
    // Qt calls slots in the order of connection, so this one runs after any that bindGrid
    // connected to the same click.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &LookupGrid::sorted);
    connect(model, &QAbstractItemModel::modelReset, this, &LookupGrid::followDataSet);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { emit recordMoved(); });
    followDataSet();
}

void LookupGrid::sorted(int column) {
    if (!m_model || column < 0 || column >= m_model->columnCount())
        return;
    // Only the title's arrow is set here, from the name of the index the dataset is using: one
    // that ends in "Dec" shows as descending, any other as ascending.
    const bool descending = m_model->dataSet().indexName().endsWith(QStringLiteral("Dec"));
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    followDataSet();
}

void LookupGrid::followDataSet() {
    if (!m_model)
        return;
    ClientDataSet& ds = m_model->dataSet();
    // A closed or empty dataset has no row to select, but listeners are still told, so that they
    // can update what they show.
    if (!ds.active() || ds.isEmpty()) {
        emit recordMoved();
        return;
    }
    // Records count from one and rows from zero: record 5 is row 4. With no current cell the
    // column is -1, which qMax turns into 0; otherwise the user's column is kept.
    const QModelIndex current = m_model->index(ds.recNo() - 1, qMax(0, currentIndex().column()));
    setCurrentIndex(current);
    selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A change of row has already emitted recordMoved through currentRowChanged, so listeners may
    // hear of one move twice. This emission also covers a dataset that changed while the row
    // number stayed.
    emit recordMoved();
}

// As in the other three moves, the dataset leads and the grid follows; a closed dataset is left
// alone.
void LookupGrid::moveFirst() {
    if (m_model && m_model->dataSet().active()) {
        m_model->dataSet().first();
        followDataSet();
    }
}

void LookupGrid::movePrior() {
    if (m_model && m_model->dataSet().active()) {
        m_model->dataSet().prior();
        followDataSet();
    }
}

void LookupGrid::moveNext() {
    if (m_model && m_model->dataSet().active()) {
        m_model->dataSet().next();
        followDataSet();
    }
}

void LookupGrid::moveLast() {
    if (m_model && m_model->dataSet().active()) {
        m_model->dataSet().last();
        followDataSet();
    }
}

void LookupGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter stops here and is not passed on, so the dialog does not press its default button
        // as well.
        emit chosen();
        return;
    }
    QTableView::keyPressEvent(event);
}

LookupTable::LookupTable(QWidget* parent, ClientDataSet& dataSet, std::vector<LookupColumn> columns,
                         const FormatSettings& settings, bool darkTitles, LookupRowStyler styler)
    : m_grid(new LookupGrid(parent)),
      m_model(new LookupTableModel(dataSet, std::move(columns), settings, std::move(styler), parent)) {
    m_grid->setLookupModel(m_model, darkTitles);
}

LookupTable::~LookupTable() {
    // The grid goes first, since it still refers to the model. Deleting a child takes it off its
    // parent's list, so the dialog does not free it again; this object must therefore go before
    // the parent frees its children, as a member of the dialog does.
    delete m_grid;
    delete m_model;
}

} // namespace audesp
