#pragma once

#include "LargeMunicipality.h"

namespace audesp {
class FbAttachment;
}

namespace audesp::bench {

// Fills an empty year database (built from db/durv_ano.sql) with a municipality of the given
// scale: the installation row (entities balanced together by court code), the entities, the
// chart and the journal. One prepared insert per table, committed every `rowsPerCommit` rows.
void writeLargeMunicipality(FbAttachment& db, const Scale& scale, int rowsPerCommit = 250'000);

} // namespace audesp::bench
