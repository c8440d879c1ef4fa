#pragma once

#include "core/db/Sql.h"

namespace audesp::generation {
struct RunContext;
} // namespace audesp::generation

namespace audesp::monthly {

// Whose rows of CONPLA_TCE_MES a trial-balance document reads: the run's entity, every entity
// sharing its court code (installations that balance by court code), or every entity (joint
// package).
enum class BalanceteScope { Entity, Group, Joint };

BalanceteScope balanceteScope(const generation::RunContext& context);

// The condition that keeps the scope's rows, over the entity column `ug` (an expression such as
// "M.UG"), with the run's entity or court code bound.
Sql scopeCondition(BalanceteScope scope, const Sql& ug, const generation::RunContext& context);

// How a row of CONPLA_TCE_MES (alias M) meets its account in the chart (alias P), through which
// the document reads it, and its entity (alias E).
Sql chartOfRow();
Sql entityOfRow();
// The rows of CONPLA_TCE_MES (alias M, its entity E) the run's document writes as lines of their
// entities: the month and the scope; in a joint package only an entity with a court code, by which
// the court tells its lines from the others'.
Sql documentRows(const generation::RunContext& context);

} // namespace audesp::monthly
