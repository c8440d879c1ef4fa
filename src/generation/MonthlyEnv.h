#pragma once

#include "generation/RunEnv.h"

namespace audesp::generation {

struct RunContext;

// The run environment of the monthly documents: the generic one plus the month's run context.
struct MonthlyEnv : RunEnv {
    MonthlyEnv(const RunContext& runContext, RunLog& runLog, FbAttachment& database)
        : RunEnv{database, runLog}, context(runContext) {}

    const RunContext& context;
};

} // namespace audesp::generation
