#pragma once

#include "incorporation/RecordLoader.h"

// The loaders of another entity's registers (one row per register, nine kinds) and of its trial
// balance by accounting account (one CONPLA_TCE_MES row per account line).
namespace audesp::incorporation {

void addRegisterLoaders(RecordLoaders& loaders);
void addTrialBalanceLoader(RecordLoaders& loaders);

// The register columns a loader fills, with their widths: what the staging tables must hold.
struct RegisterColumn {
    const char* name;
    int width; // characters
};
struct RegisterTable {
    Sql::Literal table;
    std::span<const RegisterColumn> columns;
};
std::span<const RegisterTable> registerTables();

} // namespace audesp::incorporation
