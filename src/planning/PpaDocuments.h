#pragma once

#include "generation/StepResult.h"
#include "planning/PlanningSteps.h"

#include <QString>

namespace audesp {
class Decimal;
class SharedDataSets;
} // namespace audesp

namespace audesp::planning {

class DocumentFrame;

// PPA_INICIAL and PPA_ATUAL(MES): the plan as enacted, and as amended up to the last day of the
// quadrimester that ends in MES, in the common frame of the planning documents (an error ends the
// document alone, with its line and box, and the run goes on). Sections "Descritor",
// "Legislacao", "Sumario", "ProgramaPPA" and "EstimativaReceitaPPA". Data problems are lines of
// the error log and mark their section, except the initial document's program-type lines, which
// mark nothing.
class PpaDocuments {
public:
    // `frame` and `dm` (whose planning datasets the loaders fill) outlive this object.
    PpaDocuments(const DocumentFrame& frame, SharedDataSets& dm);

    generation::StepResult inicial(PlanningEnv& env) const;
    generation::StepResult atual(const StepCall& call, PlanningEnv& env) const;

private:
    const DocumentFrame& m_frame;
    SharedDataSets& m_dm;
};

// A goal or an index as the plan keeps it: its shortest text, without exponent or trailing zeros
// ("12.5", "100").
QString shortestText(const Decimal& value);

} // namespace audesp::planning
