#pragma once

class QTableView;

namespace audesp {

// Keeps the grid's columns as wide as their titles and texts, whenever its rows change: a long
// text stops at about sixty characters (its tooltip shows it whole). A dialog that holds the grid
// widens, within its screen, until every column shows; a work window keeps the frame's size.
// Call once the grid has its model.
void fitColumnsToContents(QTableView* grid);

} // namespace audesp
