#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace audesp::trialbalance {

// What the trial balance reads of the installation's `CADCLI` row.
struct ClientSettings {
    QString est;           // `EST`
    QString adpTipoBalanc; // `ADP_TIPOBALANC`: "G" balances entities sharing a court code together
    int empresa = 0;       // `EMPRESA`: the main entity
};

// An entity of `TABEMPRESA` with its court code `CODAUDESP` (text).
struct EntityCode {
    int empresa = 0;
    QString codaudesp;
};

// Whose journal is summed, whose rows of the month are replaced, and under which `UG` the result is
// stored.
struct Scope {
    bool group = false;
    int ug = 0;               // the entity; in group mode the main entity
    std::vector<int> members; // entities whose journal is summed and whose rows of the month go
};

// A court code as the integer it is compared as; empty counts as 0, and a text that is not a whole
// number matches no other code.
std::optional<int> courtCodeValue(const QString& codaudesp);

// The scope of the computation for `entity` with scope kind `tipo` (0 = the entity's own trial
// balance, or its group). Group mode: state "SP", `tipo` 0, `ADP_TIPOBALANC` "G" and the entity's
// court code equal to the main entity's; the main entity then always computes as a group, even
// alone. An entity missing from `entities` has court code 0.
Scope decideScope(const ClientSettings& client, int tipo, int entity,
                  const std::vector<EntityCode>& entities);

} // namespace audesp::trialbalance
