#pragma once

#include "currentaccounts/Generator.h"

// The steps of the generator that stand on their own; Generator.cpp runs them in order.
namespace audesp::currentaccounts::steps {

// The statements a kind's journal columns are selected for.
enum class Statement {
    Sums,       // the opening and period sums, hence the staged rows
    ZeroDetail, // the closings' zero-detail check
};
// Whether journal column `c` of `kind` is selected for `which` in the run's form.
bool inStatement(const JournalColumn& c, const KindDescription& kind, const RunState& state, Statement which);

// The FROM of a kind's details read on their own (the zero-detail check of a kind whose sums do
// not hold it): CONDIA_TCE with its chart account, its entity and the kind's joins, restricted to
// the kind's accounts.
Sql journalFrom(const KindDescription& kind);
// "<UG expression> AS UG, <detail columns>, CONDIA_TCE.BALCO"
Sql detailSelect(const KindDescription& kind, const RunState& state, Statement which = Statement::Sums);
// "<UG expression>, <detail columns>, CONDIA_TCE.BALCO"
Sql detailGroup(const KindDescription& kind, const RunState& state, Statement which = Statement::Sums);
// The same columns in the kind's order: those it names first, then the rest of the key.
Sql detailOrder(const KindDescription& kind, const RunState& state, Statement which = Statement::Sums);

// The conditions the sums take an entry by, as sumsSelect writes them, apart from the kind's
// accounts, its entity row and the details it requires: a statement shared by several kinds
// tests each once per entry and leaves the rest to each kind.
struct EntryConditions {
    Sql opening;    // an entry of the opening sums
    Sql period;     // an entry of the period sums
    Sql verified;   // an entry the completeness check looks at, whatever details it has
    Sql missing;    // an entry without account or entity
    Sql accounts;   // the account is not one the closing leaves out; empty: every account is in
    Sql zeroDetail; // an entry of the closings' zero-detail sums
    // An opening entry of the new year's initial budget: it opens January but continues no
    // earlier period, for no closing of the year before holds a budget not yet approved.
    Sql initialBudget;
};
EntryConditions entryConditions(const RunState& state);
// The joins of an entry's units (its entity, body and unit), as a kind with unitJoins reads them.
Sql unitJoins();
// The condition a kind's accounts meet in the chart.
Sql kindAccounts(const KindDescription& kind);

// The opening and the period sums of the kind's keys, the period rows in the kind's order.
Sql sumsSelect(const KindDescription& kind, const RunState& state);
// The entries of the period that lack a detail the kind requires.
Sql completenessSelect(const KindDescription& kind, const RunState& state);

// Journal entries of the period that lack a detail: lines of the error log, true when any; an
// entry with nothing at stake (debit and credit zero or blank) is a warning line of its own. The
// entries of no entity on the kind's accounts are the kind's; those without an account are listed
// by the document's first kind that checks.
bool checkCompleteness(const KindDescription& kind, GeneratorEnv& env);
// Whether the completeness check has entries the kind's sums do not count: of no entity on its
// accounts, or without an account while no kind has listed them.
bool entriesTheSumsDoNotRead(const KindDescription& kind, GeneratorEnv& env);
// Periods 13 and 14: details still carrying a balance inside accounts whose balance is zero.
// True when any. From the kind's sums when they hold the check's (sumsHoldZeroDetail), else
// read for it.
bool checkZeroDetail(const KindDescription& kind, GeneratorEnv& env, const ClientDataSet* sums);
// Whether sumsSelect adds the zero-detail check's sums: in the closings, for a kind that joins no
// table of its own and whose check groups its details as the sums do.
bool sumsHoldZeroDetail(const KindDescription& kind, const RunState& state);
// One item per staged row of the period (every entity's rows in a joint package), in CODIGO order.
void emitItems(const KindDescription& kind, GeneratorEnv& env, bool& comErro);

} // namespace audesp::currentaccounts::steps
