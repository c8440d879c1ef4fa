#pragma once

#include "core/lookup/ListLookup.h"
#include "core/text/FormatSettings.h"
#include "core/ui/DataSetTableModel.h"

#include <QColor>
#include <QTableView>

#include <functional>
#include <optional>
#include <vector>

namespace audesp {

class Record;

// How one record of a lookup grid is drawn where it departs from the shared colours.
struct LookupRowStyle {
    std::optional<QColor> background;
    std::optional<QColor> text;
    // Colours of the record while selected or focused (default RGB(247, 222, 156), black).
    std::optional<QColor> selectedBackground;
    std::optional<QColor> selectedText;
    bool bold = false;
};
using LookupRowStyler = std::function<LookupRowStyle(const Record&)>;

// The records of a lookup's dataset: the shared alternating colours, amounts in their column's
// pattern, and each dialog's own rules for a record's colours.
class LookupTableModel : public DataSetTableModel {
    Q_OBJECT
public:
    enum Role { SelectedBackgroundRole = Qt::UserRole + 1, SelectedTextRole };

    // Without columns, every field of the dataset in its order, amounts of two places as money.
    LookupTableModel(ClientDataSet& dataSet, std::vector<LookupColumn> columns, FormatSettings settings = {},
                     LookupRowStyler styler = {}, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    static std::vector<GridColumn> gridColumns(const std::vector<LookupColumn>& columns);

    std::vector<LookupColumn> m_columns;
    FormatSettings m_settings;
    LookupRowStyler m_styler;
};

// The grid of the lookup dialogs: read-only, whole rows selected, the selected record painted
// RGB(247, 222, 156) in black, a click on a title sorts by that column (the title shows the
// direction), and the grid's current row and the dataset's current record move together.
// A double click or Enter emits chosen().
class LookupGrid : public QTableView {
    Q_OBJECT
public:
    explicit LookupGrid(QWidget* parent = nullptr);

    // Shows `model` (owned by the caller or parented elsewhere); `darkTitles` paints the title row
    // RGB(51, 98, 115).
    void setLookupModel(LookupTableModel* model, bool darkTitles);
    LookupTableModel* lookupModel() const { return m_model; }

    // The picture buttons.
    void moveFirst();
    void movePrior();
    void moveNext();
    void moveLast();
    // Shows the dataset's current record as the grid's current row.
    void followDataSet();

signals:
    void chosen();
    // The current record changed (a click, a key, a picture button, a new search).
    void recordMoved();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void sorted(int column);

    LookupTableModel* m_model = nullptr;
};

// A lookup dialog's grid with its model over one of the dialog's datasets. Held as a member
// declared after the lookup that owns the dataset, it frees the grid and the model before the
// dataset they watch goes, whatever the order in which the dialog frees its children.
class LookupTable {
public:
    // `darkTitles` as for LookupGrid::setLookupModel.
    LookupTable(QWidget* parent, ClientDataSet& dataSet, std::vector<LookupColumn> columns,
                const FormatSettings& settings, bool darkTitles, LookupRowStyler styler = {});
    ~LookupTable();
    LookupTable(const LookupTable&) = delete;
    LookupTable& operator=(const LookupTable&) = delete;

    LookupGrid* grid() const { return m_grid; }

private:
    LookupGrid* m_grid;
    LookupTableModel* m_model;
};

// The selection colours of the lookups on any item view.
void applyLookupSelectionColours(QWidget* view);

} // namespace audesp
