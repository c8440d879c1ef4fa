#pragma once

#include "annual/BudgetTables.h"
#include "annual/EntityScope.h"
#include "annual/JournalSums.h"
#include "generation/RowsLeftOut.h"

#include <vector>

namespace audesp::annual {

// Every table the balance sheets read amounts from, as the rows-left-out check takes them: the
// journal and the budget tables, for the package made of `blocks`.
//
// An entry of the journal is read by the statements when each join and filter that a statement of
// its account applies can read it: its entity in the package, a date of the year, a known entry
// type, its account in the chart (the engine's equality: a code with leading blanks or that no
// chart row has is not trimmed into another), an indicator 'F' or 'P' on the balance-sheet
// classes, 'F' and a level-6 code of the chart on cash (and a cash account both cash balances
// read), 'F' on third parties' deposits, and an
// analytic account and expense group the annex finds on an unpaid-commitment inscription or
// payment (else the annex would not take it off the payables and it would count twice), and an
// amount: a row with a blank debit or credit and nothing in the other is named. Another
// entity's entries, and those of the control accounts no statement reads, are out by rule; any
// other is named with its reason. A final closing on the cash or on deposits is named as a flaw.
std::vector<CheckedSource> annualSources(const journal::Year& y, const std::vector<EntityBlock>& blocks);

} // namespace audesp::annual
