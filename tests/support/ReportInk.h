#pragma once

#include "core/report/ReportLayout.h"

#include <QRectF>
#include <QString>

// Where a laid-out report puts its ink on the paper: what a check of the printed page sees, where
// the PDF's text layer holds a text whole even when the paper cuts it.
namespace audesp::test {

// Where the ink of one text falls when it is printed, in millimetres of the paper: the text painted
// alone on a strip around its place at 12 dots a millimetre. Empty when it prints nothing.
QRectF inkOf(const report::PageItem& item);

// How wide the ink of `text` is when it prints whole, in millimetres: its advance less the
// bearings of its first and last glyphs.
double wholeInkWidth(const QString& text, const report::TextStyle& style);

// Every text of every page prints whole (its ink as wide as the text measures: nothing cut at its
// place's edge) inside its own place (nothing runs into a neighbour), and no two texts put ink on
// the same spot. Each fault is a test failure naming the page and the text.
void expectEveryTextWhole(const report::LaidOutReport& laid);

} // namespace audesp::test
