#pragma once

#include "core/ui/ColumnTitles.h"
#include "core/ui/DataSetTableModel.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>

namespace audesp::test {

// The fields a grid shows under their raw column name: no title of the grid's own and none from
// the table of titles. A user should read a Portuguese title above every column.
inline QStringList rawTitles(const QAbstractItemModel* model) {
    QStringList raw;
    const auto* grid = qobject_cast<const DataSetTableModel*>(model);
    if (!grid)
        return {QStringLiteral("<not a dataset grid>")};
    for (int column = 0; column < grid->columnCount(); ++column) {
        const QString field = grid->fieldOf(column);
        if (grid->headerData(column, Qt::Horizontal).toString() == field && !hasColumnTitle(field))
            raw << field;
    }
    return raw;
}

// The titles of a grid's columns, in order.
inline QStringList titles(const QAbstractItemModel* model) {
    QStringList out;
    for (int column = 0; column < model->columnCount(); ++column)
        out << model->headerData(column, Qt::Horizontal).toString();
    return out;
}

// The titles of the grid's columns that are narrower than their title or their texts.
inline QStringList cutColumns(const QTableView* grid) {
    QStringList cut;
    const QAbstractItemView* view = grid; // the view's own size hints are public there
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        if (grid->columnWidth(column) < grid->horizontalHeader()->sectionSizeHint(column) ||
            grid->columnWidth(column) < view->sizeHintForColumn(column))
            cut << grid->model()->headerData(column, Qt::Horizontal).toString();
    return cut;
}

} // namespace audesp::test
