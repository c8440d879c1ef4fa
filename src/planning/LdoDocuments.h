#pragma once

#include "generation/StepResult.h"
#include "planning/PlanningSteps.h"

#include <QString>

namespace audesp {
class SharedDataSets;
}

// The two documents of the budget guidelines law: the initial LDO and the updated LDO of a
// quadrimester. Both carry the LDO's law (and, updated, the quadrimester's amending laws), the
// number of prioritised programs, six fiscal goals and the list of those programs.
namespace audesp::planning {

class DocumentFrame;

// What the LDO generators read besides the run: the frame that writes them, the data module's
// planning sets the loaders fill, and the suite's data folder (RETORNA_DIRETORIO("D")), where the
// planning module leaves "LDOMETAS.XML" and "LDOAUDESP.XML" for goal tables it left empty.
struct LdoSources {
    const DocumentFrame& frame;
    SharedDataSets& dm;
    QString dataFolder;
};

// LDO_INICIAL: "AUDESP_LDO_INICIAL_" + Ano + "_A.XML".
generation::StepResult LDO_INICIAL(PlanningEnv& env, const LdoSources& sources);

// LDO_ATUAL: the quadrimester ending in `mes` ("04", "08", "12"). The LDO law is read before the
// document starts: a failure there goes up to the run instead of ending only this document.
generation::StepResult LDO_ATUAL(PlanningEnv& env, const LdoSources& sources, const QString& mes);

} // namespace audesp::planning
