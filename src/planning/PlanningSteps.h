#pragma once

#include "generation/RunEnv.h"
#include "generation/StepTable.h"
#include "planning/PlanningContext.h"

#include <QString>

namespace audesp::planning {

// The planning generators, as the run calls them: the register (CADASTRO_PLANEJAMENTO) and the
// initial and updated PPA, LDO and LOA documents.
enum class PlanningStep { Cadastro, PpaInicial, PpaAtual, LdoInicial, LdoAtual, LoaInicial, LoaAtual };
inline constexpr std::size_t kPlanningStepCount = 7;

// One call of a generator with its arguments: the register's TIPO ("I" initial, "A" updated, "R"
// re-send) and EXERC (the exercise or empty), and MES, the quadrimester's last month ("04", "08",
// "12") of the register and the updated documents, empty otherwise.
struct StepCall {
    PlanningStep step = PlanningStep::Cadastro;
    QString tipo;
    QString mes;
    QString exerc;
};

// What a planning generator is handed: the database, the run's log and user, and the run's
// context. The references live as long as the run.
struct PlanningEnv : generation::RunEnv {
    PlanningEnv(const PlanningContext& runContext, generation::RunLog& runLog, FbAttachment& database)
        : RunEnv{database, runLog}, context(runContext) {}

    const PlanningContext& context;
};

// The one interface through which the run reaches the generators. A generator reports what it
// wrote; RunCancelled from it ends the run; other errors it does not handle end the run too.
class PlanningGenerators {
public:
    virtual ~PlanningGenerators() = default;
    virtual generation::StepResult run(const StepCall& call, PlanningEnv& env) = 0;
};

// The generators this build has, one callable per step; a step without one writes nothing. Each
// document adds its generator with set() when it is built.
class PlanningDocuments : public PlanningGenerators {
public:
    using Steps = generation::StepTable<PlanningStep, kPlanningStepCount, const StepCall&, PlanningEnv&>;
    void set(PlanningStep step, Steps::Writer generator) { m_steps.set(step, std::move(generator)); }
    generation::StepResult run(const StepCall& call, PlanningEnv& env) override {
        return m_steps.run(call.step, call, env);
    }

private:
    Steps m_steps;
};

} // namespace audesp::planning
