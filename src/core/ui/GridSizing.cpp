/*
 * Fits a grid's columns to their contents and, when the grid sits in a visible dialog, widens that
 * dialog to show them. One object, owned by the grid, does both on creation, on each model reset
 * and each time the grid is shown. It connects to the model the grid has at creation, so a model
 * set later would not be followed.
 */
#include "core/ui/GridSizing.h"

#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace audesp {

namespace {

// Refits the columns of its grid when the rows change and when the grid is first shown (only
// then has its dialog a size to widen).
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QTableView* grid) : QObject(grid), m_grid(grid) {
        connect(grid->model(), &QAbstractItemModel::modelReset, this, &ColumnFitter::fit);
        grid->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_grid && event->type() == QEvent::Show)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() {
        // With characters 7 pixels wide on average, a column stops at 420 pixels.
        const int widest = m_grid->fontMetrics().averageCharWidth() * 60;
        m_grid->resizeColumnsToContents();
        for (int column = 0; column < m_grid->horizontalHeader()->count(); ++column)
            if (m_grid->columnWidth(column) > widest)
                m_grid->setColumnWidth(column, widest);
        widenDialog();
    }

    void widenDialog() {
        auto* dialog = qobject_cast<QDialog*>(m_grid->window());
        if (!dialog || !dialog->isVisible())
            return;
        const QHeaderView* rows = m_grid->verticalHeader();
        const int needed =
            m_grid->horizontalHeader()->length() + (rows->isVisible() ? rows->width() : 0) +
            2 * m_grid->frameWidth() +
            (m_grid->verticalScrollBar()->isVisible() ? m_grid->verticalScrollBar()->width() : 0);
        const int shortBy = needed - m_grid->width();
        if (shortBy <= 0)
            return;
        // A grid 600 pixels wide that needs 900 is short by 300, so a dialog of 640 asks for 940,
        // or the screen's width if that is less.
        const QRect screen = dialog->screen()->availableGeometry();
        const int width = std::min(dialog->width() + shortBy, screen.width());
        // Half the growth goes to each side, then the clamp keeps the dialog on the screen. Its
        // bounds stay in order because the width was capped first.
        const int left = std::clamp(dialog->x() - (width - dialog->width()) / 2, screen.left(),
                                    screen.right() + 1 - width);
        dialog->resize(width, dialog->height());
        dialog->move(left, dialog->y());
    }

    QTableView* m_grid;
};

} // namespace

void fitColumnsToContents(QTableView* grid) {
    new ColumnFitter(grid);
}

} // namespace audesp
