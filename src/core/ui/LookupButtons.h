#pragma once

#include <QHBoxLayout>
#include <QToolButton>

namespace audesp {

class LookupGrid;

// The four picture buttons of the lookup grids: first, prior, next and last record.
QHBoxLayout* navigationButtons(LookupGrid* grid, QWidget* parent);

} // namespace audesp
