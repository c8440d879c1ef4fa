#pragma once

#include "LargeMunicipality.h"

namespace audesp {
class FbAttachment;
}

namespace audesp::bench {

// The installation row (entities balanced together by court code) and the entities, for a year
// database that has none.
void writeInstallation(FbAttachment& db, const Scale& scale);

// The chart (about 6,000 accounts) into a year database; accounts it has already (a demo's) are
// kept as they stand.
void writeChart(FbAttachment& db, const std::vector<ChartRow>& chart);

// The chart and the year's journal, into a year database built from db/durv_ano.sql. Accounts the
// chart has already (a demo's) are kept as they stand, and the journal's codes follow the highest
// one in use. One prepared insert per table, committed every `rowsPerCommit` rows.
void writeChartAndJournal(FbAttachment& db, const Scale& scale, int rowsPerCommit = 250'000);

} // namespace audesp::bench
