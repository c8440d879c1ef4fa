#pragma once

#include "generation/StepResult.h"

#include <array>
#include <cstddef>
#include <functional>
#include <utility>

namespace audesp::generation {

// The writers of a run's steps, one callable per step of the enum `Step` (N steps); a step
// without one writes nothing. Each document adds its writer with set() when it is built.
template <class Step, std::size_t N, class... Args> class StepTable {
public:
    using Writer = std::function<StepResult(Args...)>;

    void set(Step step, Writer writer) { m_writers.at(static_cast<std::size_t>(step)) = std::move(writer); }
    bool has(Step step) const { return static_cast<bool>(m_writers.at(static_cast<std::size_t>(step))); }
    StepResult run(Step step, Args... args) const {
        const Writer& writer = m_writers.at(static_cast<std::size_t>(step));
        return writer ? writer(std::forward<Args>(args)...) : StepResult::NotWritten;
    }

private:
    std::array<Writer, N> m_writers;
};

} // namespace audesp::generation
