/*
 * Stores each writer in the slot of its step and calls it when that step runs; an empty slot gives
 * NotWritten.
 */
#include "monthly/MonthlyDocuments.h"

namespace audesp::monthly {

void MonthlyDocuments::set(MonthlyStep step, Step writer) {
    m_steps.at(static_cast<std::size_t>(step)) = std::move(writer);
}

generation::StepResult MonthlyDocuments::run(MonthlyStep step, generation::MonthlyEnv& env) {
    const Step& writer = m_steps.at(static_cast<std::size_t>(step));
    return writer ? writer(env) : generation::StepResult::NotWritten;
}

} // namespace audesp::monthly
