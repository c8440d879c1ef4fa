#pragma once

#include "core/db/Sql.h"
#include "generation/RowsLeftOut.h"

#include <vector>

namespace audesp::currentaccounts {

struct KindDescription;
struct RunState;

// The staged rows of a kind's table (alias A) that are the document's month.
Sql itemsOfMonth(const RunState& state);
// The rows a joint detail writes besides the run's own staging: those whose court code is their
// entity's today. An entity whose code changed after its document was loaded would go out under
// two codes in one package (its trial-balance lines take today's); one deleted, or without a code,
// under none.
Sql jointItemCondition(const RunState& state);

// The other entities' items, loaded from their documents, of the kinds' tables: each must be one
// item of the joint detail or be named, with why.
std::vector<generation::RowSource> loadedItemSources(const RunState& state,
                                                     const std::vector<const KindDescription*>& kinds);

} // namespace audesp::currentaccounts
