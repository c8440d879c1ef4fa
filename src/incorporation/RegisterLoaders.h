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
// The tables of the elements a register holds several times (a creditor's bank accounts), whose
// rows hang from the register's row by its CODIGO.
std::span<const RegisterTable> repeatedRegisterTables();

} // namespace audesp::incorporation
