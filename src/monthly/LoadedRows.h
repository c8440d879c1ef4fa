#pragma once

#include "generation/RowsLeftOut.h"

#include <vector>

namespace audesp::generation {
struct RunContext;
} // namespace audesp::generation

namespace audesp::monthly {

// The rows of CONPLA_TCE_MES a joint trial balance reads beside the run's own computation: the
// other entities' lines, loaded from their documents. Each must be one line of the document or be
// named: an entity no row of TABEMPRESA names (deleted after the load), one without a court code,
// an account the chart does not hold (removed after the load). The run's own entity (or group)
// is its computation's, whose journal is accounted for by that computation.
std::vector<generation::RowSource> loadedTrialBalanceRows(const generation::RunContext& context);

} // namespace audesp::monthly
