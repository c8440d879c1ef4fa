/*
 * Lets the program assemble a monthly run from callables: the step writers, the preparation of the
 * journal and two checks are handed in through setters, and the run reaches them through the
 * interface it inherits. Whatever was not set has a neutral answer, so a partly equipped object
 * can still be run.
 */
#pragma once

#include "generation/StepTable.h"
#include "monthly/DocumentSteps.h"

#include <functional>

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

    using JournalPreparer = std::function<generation::JournalPreparation(generation::MonthlyEnv&)>;
    void setJournalPreparer(JournalPreparer preparer) { m_prepareJournal = std::move(preparer); }
    generation::JournalPreparation prepareJournal(generation::MonthlyEnv& env) override {
        // Without a preparer the result is a default one, which leaves the preparation to the
        // detail step.
        return m_prepareJournal ? m_prepareJournal(env) : generation::JournalPreparation{};
    }

    void setIntakeCheck(generation::IntakeCheck check) { m_intakeCheck = std::move(check); }
    const generation::IntakeCheck* intakeCheck() const override {
        // The pointer refers to a member, so it must not outlive this object.
        return m_intakeCheck ? &m_intakeCheck : nullptr;
    }

    void setPackageTie(generation::PackageTie tie) { m_packageTie = std::move(tie); }
    const generation::PackageTie* packageTie() const override {
        return m_packageTie ? &m_packageTie : nullptr;
    }

private:
    Steps m_steps;
    JournalPreparer m_prepareJournal;
    generation::IntakeCheck m_intakeCheck;
    generation::PackageTie m_packageTie;
};

} // namespace audesp::monthly
