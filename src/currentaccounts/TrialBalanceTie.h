#pragma once

#include "generation/PackageTie.h"

namespace audesp::currentaccounts {

// The current-account detail against the trial balance of its package, as both were written: for
// every kind the detail holds (those of the ticked groups), the items on an account, summed, are
// the account's line (opening, debits, credits, closing), entity by entity where the kind's items
// name their entity, over all entities where they name a budget body instead. An account the
// chart gives such a kind has items for every figure of its line; an item on an account the trial
// balance does not carry is a difference too. The final closing compares only the accounts its
// detail carries (the others' balances are kept, not detailed). The joint package compares the
// lines and items of the entities it computed (not those loaded from their own documents, nor the
// consolidation under entity 0), in the kinds whose items name their entity. Each difference is a
// line "ERRO: " naming both files; past a hundred, the first hundred and their count. Reads the
// chart and which entities' trial balances were loaded; nothing else.
QStringList tieDetailWithTrialBalance(FbAttachment& db, const generation::RunContext& context,
                                      const generation::WrittenDocument& trialBalance,
                                      const generation::WrittenDocument& detail);

} // namespace audesp::currentaccounts
