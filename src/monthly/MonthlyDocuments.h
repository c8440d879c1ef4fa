#pragma once

#include "monthly/DocumentSteps.h"

#include <array>
#include <functional>

namespace audesp::monthly {

// The steps of the run that this build can write, one callable per step; a step without one
// writes nothing. Later documents add theirs with set().
class MonthlyDocuments : public MonthlyDocumentSteps {
public:
    using Step = std::function<generation::StepResult(generation::MonthlyEnv&)>;
    void set(MonthlyStep step, Step writer);
    generation::StepResult run(MonthlyStep step, generation::MonthlyEnv& env) override;

private:
    std::array<Step, 6> m_steps; // by MonthlyStep
};

} // namespace audesp::monthly
