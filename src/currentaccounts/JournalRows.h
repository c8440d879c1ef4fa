#pragma once

#include "currentaccounts/KindDescription.h"

#include <QString>

#include <vector>

namespace audesp::generation {
struct MonthlyEnv;
}

namespace audesp::currentaccounts {

struct RunState;

// Whether a chart row's ESPECIFIC names the kinds of its account as the court numbers them: one
// "(n)" after another, each a kind this document knows, or nothing (an account without detail).
bool especificValid(const QString& especific);

// Names in the error log every journal row of the period the document could count but does not
// (see generation::journalRowsSource), after the document's `kinds` ran: a row of the entity, of
// none or of an unknown one, on an account that carries one of them, that no kind counted. Rows on
// an account of the chart that carries none of them are the document's by no rule; so are another
// entity's, a later period's closing entries and, in period 14, the closing accounts. An account
// with movement whose ESPECIFIC is NULL or names no kind as the court numbers them has its rows
// named too. Returns the number of rows named.
int nameJournalRowsLeftOut(generation::MonthlyEnv& env, const RunState& state,
                           const std::vector<const KindDescription*>& kinds);

} // namespace audesp::currentaccounts
