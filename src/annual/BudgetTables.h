#pragma once

#include "annual/EntityScope.h"
#include "annual/JournalSums.h"
#include "core/db/Sql.h"
#include "generation/RowsLeftOut.h"

#include <vector>

// The budget balance's four figures from the accounts module's tables: the revenue forecast and its
// changes ("1"), the revenue collected ("2"), the appropriations and their changes ("3") and the
// commitments ("4"). Each table is a row of one table of this file, which gives both the figure's
// query and the check that every row of the table is in it once, out by a rule or named.
namespace audesp::annual {

// A table the balance sheets read: its rows, each counted once or named, and the flaws that name
// a row counted once all the same (generation::rowsWithFlaws).
struct CheckedSource {
    generation::RowSource rows;
    std::vector<generation::LeftOutReason> flaws;
};

} // namespace audesp::annual

namespace audesp::annual::budget {

// The query of the budget balance of one block: one row per figure, its code COD ("1" to "4") and
// its value SALDO_FINAL, a missing sum 0.
Sql query(const journal::Year& y, const EntityScope& scope);

// One source per table: a row of the year and of the package (`package`, a condition on
// TABEMPRESA) is counted in the figure of its entity's block once; a row of another entity, or
// of a record outside the budget, is out; a row whose record, entity, date or amount the figures
// cannot read is named. A row of a record number that another entity's record shares is counted in
// that entity's package as well: named in each package (a flaw), so that no package goes out clean
// with a figure another one also holds.
std::vector<CheckedSource> sources(const journal::Year& y, const Sql& package);

} // namespace audesp::annual::budget
