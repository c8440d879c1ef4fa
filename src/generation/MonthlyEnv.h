#pragma once

#include "generation/RunEnv.h"

#include <QStringList>

namespace audesp::generation {

struct RunContext;

// The run environment of the monthly documents: the generic one plus the month's run context.
struct MonthlyEnv : RunEnv {
    MonthlyEnv(const RunContext& runContext, RunLog& runLog, FbAttachment& database)
        : RunEnv{database, runLog}, context(runContext) {}

    const RunContext& context;
    // The kinds (DESCRITOR.TIPO) whose document of the month went out before and stands as it
    // went, though the step wrote none: the run keeps or restores their records. None outside a
    // monthly run.
    QStringList* standing = nullptr;
};

} // namespace audesp::generation
