#pragma once

#include "core/app/DataModule.h"

#include <QString>

namespace audesp::test {

// Lays out in `folder`, as the court's schema package is laid out, stand-ins for the schemas of
// the documents other entities send: the structural schemas of the registers (cadcontabeis/) and
// of the trial balance and the current-account detail of a month and of periods 13 and 14
// (dadoscontabeis/), each under its name in `nomes`. The schemas a document imports are named
// after it, so the documents of one folder keep theirs apart.
void layOutStandInSchemas(const QString& folder, const NomesXsd& nomes);

} // namespace audesp::test
