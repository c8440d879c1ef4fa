#pragma once

#include "generation/StepTable.h"
#include "monthly/DocumentSteps.h"

namespace audesp::monthly {

// The steps of the run that this build can write, one callable per step; a step without one
// writes nothing. Later documents add theirs with set().
class MonthlyDocuments : public MonthlyDocumentSteps {
public:
    using Steps = generation::StepTable<MonthlyStep, 6, generation::MonthlyEnv&>;
    using Step = Steps::Writer;
    void set(MonthlyStep step, Step writer) { m_steps.set(step, std::move(writer)); }
    generation::StepResult run(MonthlyStep step, generation::MonthlyEnv& env) override {
        return m_steps.run(step, env);
    }

private:
    Steps m_steps;
};

} // namespace audesp::monthly
