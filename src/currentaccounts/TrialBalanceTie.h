#pragma once

#include "generation/PackageTie.h"

#include <QHash>
#include <QString>

namespace audesp::currentaccounts {

// The current-account detail against the trial balance of its package, as both were written: for
// every kind the detail holds (those of the ticked groups), the items on an account, summed, are
// the account's line (opening, debits, credits, closing), entity by entity where the kind's items
// name their entity, over all entities where they name a budget body instead. An account the
// chart gives such a kind has items for every figure of its line; an item on an account the trial
// balance does not carry is a difference too. The final closing compares only the accounts its
// detail carries (the others' balances are kept, not detailed). The joint package compares each
// entity's own lines and items (not the consolidation under entity 0): those of the entities it
// computed in the kinds whose items name their entity, those loaded from the entities' own
// documents in every kind, by the court code the items carry. Each difference is a
// line "ERRO: " naming both files; past a hundred, the first hundred and their count. Reads the
// chart and which entities' trial balances were loaded; nothing else.
//
// `courtKinds`: the kinds the court's own chart gives each account (courtChartKinds()). An account
// the court's chart gives a ticked kind that the year's chart (CONPLA_TCE.ESPECIFIC) does not is
// compared in that kind too, and named with both charts' markers: the detail, made from the year's
// chart, leaves it out, and the court, which checks with its own, refuses the package.
QStringList tieDetailWithTrialBalance(FbAttachment& db, const generation::RunContext& context,
                                      const generation::WrittenDocument& trialBalance,
                                      const generation::WrittenDocument& detail,
                                      const QHash<QString, QString>& courtKinds = {});

// The court's chart of accounts as the court gives it (PLANO_AUDESP.XML: CONTA, CONTACORRENTE):
// the kinds' markers ("(1)(2)") of each account that has any. Empty when the file is missing or
// cannot be read (nothing then is compared beyond the year's chart).
QHash<QString, QString> courtChartKinds(const QString& file);

// The package's tie as a run calls it, the court's chart read from `courtChartFile` at each call.
generation::PackageTie packageTie(QString courtChartFile);

} // namespace audesp::currentaccounts
