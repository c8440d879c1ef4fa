#pragma once

#include <QString>

namespace audesp {

class ClientDataSet;

// The sorting of a grid by a clicked column title: the dataset is ordered by `field` through
// the indexes "idx" + field + "Asc" and "idx" + field + "Dec", created when missing; a repeated
// click on the same column toggles the direction, and the cursor goes to the first record.
// A null or closed dataset is left alone.
void ORDENA_GRID_TITULO(ClientDataSet* dataSet, const QString& field);

} // namespace audesp
