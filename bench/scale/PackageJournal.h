#pragma once

#include "LargeMunicipality.h"

namespace audesp {
class FbAttachment;
}

namespace audesp::bench {

// The volume of a large municipality's monthly package, added to a year database that holds the
// demo's consistent year (db/demo): `scale.journalRows` journal rows in balanced pairs modelled on
// the demo's own entries. Each pair copies one entry's detail (date, entry type, account, bank
// account, supplier, commitment, source, application code, units...) to a chosen entity and books
// the same amount once as a debit and once as a credit, so every current-account kind and the
// trial balance read the rows while no balance, continuity or reconciliation the demo keeps
// changes: the package's error log stays as empty as the demo's. The entities take 70, 20 and 10
// percent of the pairs. One prepared insert, committed every `rowsPerCommit` rows. Returns the
// number of rows written.
int writePackageJournal(FbAttachment& db, const Scale& scale, int rowsPerCommit = 250'000);

} // namespace audesp::bench
