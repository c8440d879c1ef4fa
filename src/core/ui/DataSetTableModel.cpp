/*
 * Presents a ClientDataSet to Qt's table views without copying its rows: each value is fetched
 * from the dataset when the view asks. Any notification from the dataset resets the whole model,
 * so rows and columns are counted anew. Edits go the other way, through setData, which checks the
 * text, moves to the record and posts it. Model rows count from 0 and dataset records from 1, so
 * code passing between them adds 1.
 */
#include "core/ui/DataSetTableModel.h"

#include "core/app/ErrorTranslation.h"
#include "core/data/ClientDataSet.h"
#include "core/data/GridSort.h"
#include "core/ui/ColumnTitles.h"

#include <QColor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace audesp {

namespace {
const QColor OddRecord(239, 239, 230);
const QColor EvenRecord(247, 247, 239);
} // namespace

// m_allFields must test the member, not the parameter, which has been moved from by then; this
// relies on m_columns being declared before it.
DataSetTableModel::DataSetTableModel(ClientDataSet& dataSet, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet), m_columns(std::move(columns)),
      m_allFields(m_columns.empty()) {
    m_listener = m_dataSet.subscribe([this] {
        beginResetModel();
        endResetModel();
    });
}

DataSetTableModel::~DataSetTableModel() {
    // The listener holds this, so a later notification would reach a destroyed model.
    m_dataSet.unsubscribe(m_listener);
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_dataSet.active() ? 0 : m_dataSet.recordCount();
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return m_allFields ? m_dataSet.fieldCount() : static_cast<int>(m_columns.size());
}

QString DataSetTableModel::fieldOf(int column) const {
    return m_allFields ? m_dataSet.fieldDefs()[column].name : m_columns[column].field;
}

bool DataSetTableModel::hasField(int column) const {
    return m_dataSet.fieldIndex(fieldOf(column)) >= 0;
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // Colours are still answered for a column whose field is absent, so it is painted like the
    // rest of the row.
    if (!hasField(index.column()) &&
        (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::EditRole))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        const QString field = fieldOf(index.column());
        return columnValueText(field, m_dataSet.recordAt(index.row()).fieldByName(field).asString());
    }
    case Qt::EditRole:
        // The stored value, not the display words: a STATUS of "A" is shown as "ALTERAÇÃO" but
        // edited as "A".
        return m_dataSet.recordAt(index.row()).fieldByName(fieldOf(index.column())).asString();
    case Qt::BackgroundRole:
        if (m_rowColour)
            if (const std::optional<QColor> own = m_rowColour(m_dataSet.recordAt(index.row())))
                return *own;
        // Records count from 1: the first is odd.
        return index.row() % 2 == 0 ? OddRecord : EvenRecord;
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return {};
    }
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    // With all fields shown m_columns is empty, so m_allFields must be tested before indexing it.
    if (!m_allFields && !m_columns[section].title.isEmpty())
        return m_columns[section].title;
    return columnTitle(fieldOf(section));
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_allFields && m_columns[index.column()].editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // A refusal here leaves the dataset untouched: it has not moved or entered edit mode yet.
    if (m_check) {
        if (const QString refusal = m_check(fieldOf(index.column()), value.toString()); !refusal.isEmpty()) {
            emit editRejected(refusal);
            return false;
        }
    }
    // edit() works on the current record, so the move comes first: model row 0 is record 1.
    m_dataSet.setRecNo(index.row() + 1);
    m_dataSet.edit();
    try {
        m_dataSet.fieldByName(fieldOf(index.column())).setValue(value.toString());
        m_dataSet.post();
    } catch (...) {
        // Nothing may escape into the view's event handling.
        const std::exception_ptr error = std::current_exception();
        // Ends the failed edit before the error is reported, so the record is no longer being
        // edited while a message is open. The handler, when set, replaces the signal, and the user
        // is told once.
        m_dataSet.cancel();
        if (m_onEditError)
            m_onEditError(error);
        else
            emit editRejected(describeError(error).message);
        return false;
    }
    return true;
}

void DataSetTableModel::sortByTitle(int column) {
    if (column >= 0 && column < columnCount())
        ORDENA_GRID_TITULO(&m_dataSet, fieldOf(column));
}

void bindGrid(QTableView* view, DataSetTableModel* model) {
    // Must come first: setModel creates the selection model connected below.
    view->setModel(model);
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, model,
                     &DataSetTableModel::sortByTitle);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
                     [model](const QModelIndex& current) {
                         // After a reset there may be no current row; the dataset then keeps its
                         // position.
                         if (current.isValid() && model->dataSet().active())
                             model->dataSet().setRecNo(current.row() + 1);
                     });
}

} // namespace audesp
