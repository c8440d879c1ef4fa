#pragma once

#include "generation/StepResult.h"
#include "planning/PlanningSteps.h"

#include <QString>

namespace audesp {
class SharedDataSets;
}

// The two documents of the annual budget law: the initial LOA (the budget as approved, from the
// budget lines) and the updated LOA of a quadrimester (the appropriations with their changes up to
// the quadrimester's last day, and the budget-change annex).
namespace audesp::planning {

class DocumentFrame;

// What the LOA generators read besides the run: the frame that writes them and the data module's
// planning sets the loaders fill.
struct LoaSources {
    const DocumentFrame& frame;
    SharedDataSets& dm;
};

// LOA_INICIAL: "AUDESP_LOA_INICIAL_" + Ano + "_A.XML".
generation::StepResult LOA_INICIAL(PlanningEnv& env, const LoaSources& sources);

// LOA_ATUAL: the quadrimester ending in `mes` ("04", "08", "12"). Without a decree up to its last
// day the document holds only the negative declaration.
generation::StepResult LOA_ATUAL(PlanningEnv& env, const LoaSources& sources, const QString& mes);

} // namespace audesp::planning
