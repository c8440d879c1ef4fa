#pragma once

#include "LargeMunicipality.h"

namespace audesp {
class FbAttachment;
}

namespace audesp::bench {

// The volume of a large municipality's monthly package, added to a year database that holds the
// demo's consistent year (db/demo): `scale.journalRows` journal rows in balanced pairs modelled on
// the demo's own entries. Each pair copies one entry's detail to a chosen entity (70, 20 and 10
// percent of the pairs) and books the same amount once as a debit and once as a credit, so that
// no balance, continuity or reconciliation the demo keeps changes and the package's error log
// stays as empty as the demo's. The copies name their own keys, scaled to the journal (per
// million rows: 30,000 commitments, 5,000 suppliers, 2,000 contracts, 500 agreements, 200 bank
// accounts), each a copy of one of the demo's, with the register rows the documents look up:
// suppliers with valid CNPJ or CPF, contracts and agreements with their amendments, bank
// accounts. Routine entries move to any month of the year (every template once to December);
// opening, budget and closing entries keep their days. Deterministic for the seed. One prepared
// insert per table, the journal committed every `rowsPerCommit` rows. Returns the number of
// journal rows written.
int writePackageJournal(FbAttachment& db, const Scale& scale, int rowsPerCommit = 250'000);

// The taxpayer numbers of generated suppliers, digits only, with their check digits: a head
// office's CNPJ (14 digits) and a CPF (11), distinct for distinct serials.
QString cnpj(int serial);
QString cpf(int serial);

} // namespace audesp::bench
