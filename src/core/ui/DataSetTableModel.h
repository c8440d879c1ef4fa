#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QTableView;

namespace audesp {

class ClientDataSet;
class Record;

// One grid column: the dataset field it shows, its title (when empty, the title the table of
// column titles gives the field, else the field name) and whether the user may change the value
// in the grid.
struct GridColumn {
    QString field;
    QString title;
    bool editable = false;
};

// The visible records of a client dataset as a table for the suite's grids: odd records
// painted RGB(239, 239, 230), even ones RGB(247, 247, 239), black text; coded values in words
// and every value whole in its tooltip, for a text wider than its column. The model follows
// the dataset's changes; the dataset must outlive it. An edit in the grid is written to the
// record through edit/post on the dataset (whose after-post handler may apply it).
class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Without columns, every field of the dataset in its order.
    explicit DataSetTableModel(ClientDataSet& dataSet, std::vector<GridColumn> columns = {},
                               QObject* parent = nullptr);
    ~DataSetTableModel() override;

    ClientDataSet& dataSet() const { return m_dataSet; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // A row's own background, painted instead of the alternating colours where the hook gives one
    // (a state the grid shows by colour); the text stays black.
    using RowColour = std::function<std::optional<QColor>(const Record& row)>;
    void setRowColour(RowColour hook) { m_rowColour = std::move(hook); }

    // The click on a column title: ORDENA_GRID_TITULO on that column's field.
    void sortByTitle(int column);

    // The dataset field a column shows.
    QString fieldOf(int column) const;
    // Whether the dataset has that field: a calculated field arrives after the rows it is
    // computed from, and its column stays empty until then.
    bool hasField(int column) const;

    // Where a refused grid edit goes instead of editRejected: the window hands it to the error
    // translation (with the reconnection), as any error of its handlers.
    using EditErrorHandler = std::function<void(std::exception_ptr)>;
    void setEditErrorHandler(EditErrorHandler handler) { m_onEditError = std::move(handler); }

    // A window's own rule for what may be typed in a column: the refusal to show (through
    // editRejected), empty when the text may be written. Checked before the dataset sees it.
    using EditCheck = std::function<QString(const QString& field, const QString& text)>;
    void setEditCheck(EditCheck check) { m_check = std::move(check); }

signals:
    // A grid edit the dataset refused (a value of the wrong kind, a required field left
    // empty); the record keeps its former value. The window shows the message.
    void editRejected(const QString& message);

private:
    ClientDataSet& m_dataSet;
    EditCheck m_check;
    EditErrorHandler m_onEditError;
    RowColour m_rowColour;
    std::vector<GridColumn> m_columns;
    bool m_allFields = false;
    int m_listener = 0;
};

// Shows `model` in `view` the suite's way: a click on a column title sorts, and the current
// row of the grid is the dataset's current record.
void bindGrid(QTableView* view, DataSetTableModel* model);

} // namespace audesp
