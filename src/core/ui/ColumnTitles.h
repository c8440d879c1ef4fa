#pragma once

#include <QString>

namespace audesp {

// How the grids show the suite's columns where a window names no title of its own: one
// Portuguese title per column name (as the statements name it, in capitals), whether the column
// holds an amount, and the words behind the coded values the user meets in a grid.

// The title of a column of that name; a name the table lacks is its own title.
QString columnTitle(const QString& field);
// Whether the table gives the column a title.
bool hasColumnTitle(const QString& field);
// Whether the column holds an amount (shown as money even when the column keeps it as text).
bool isAmountColumn(const QString& field);
// The text a grid shows for `value` of the column: the re-send marks' operations stored without
// accents ("ALTERACAO", or "A" in the planning registers) read as the lists offer them
// ("ALTERAÇÃO"); any other value as it is.
QString columnValueText(const QString& field, const QString& value);

} // namespace audesp
