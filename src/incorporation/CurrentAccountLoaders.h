#pragma once

#include "incorporation/RecordLoader.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// The loaders of another entity's current-account detail: one table with a row per kind, each
// row the kind's record and its leaves with the rule that stores them, and one engine that walks a
// record and fills its staging row. A record of the final closing ("_14") is read by its kind's
// row. In the previous-exercise mode the accounts pass through the court's correlation, whose
// inverted origins swap the natures and the debit and credit movements.
namespace audesp::incorporation {

// RETORNA_APLICACAO: the application code as the staging tables keep it ("110.001" and "1101"
// give "110001", "11" gives "11000"; six characters and more than seven stay). Nothing when a
// piece is no number.
std::optional<QString> RETORNA_APLICACAO(const QString& codigo);

// Adds a loader for each of the 34 kinds.
void addCurrentAccountLoaders(RecordLoaders& loaders);

// A kind as its loader stores it: its court number, record row and every column it fills, in the
// order of its insert.
struct CurrentAccountLoad {
    int number;
    RowHandle record;
    QStringList columns;
};
std::span<const CurrentAccountLoad> currentAccountLoads();

} // namespace audesp::incorporation
