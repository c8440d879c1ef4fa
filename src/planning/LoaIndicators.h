#pragma once

#include "core/data/FieldValue.h"

#include <QString>

#include <optional>

namespace audesp {
class ClientDataSet;
class SharedDataSets;
} // namespace audesp

namespace audesp::generation {
class RunLog;
}

// What the LOA documents share: the choice of a program's index columns, the text of a stored
// amount and the line of an LDO outside the plan.
namespace audesp::planning::loa {

// The columns of CdsMetasPPA that give a program's recent and future index.
struct IndexColumns {
    const char* recent;
    const char* future;
};
// By the LDO's year in the plan: "ANO1" gives INDICER and ANO1, "ANO2" ANO1 and ANO2, and so on;
// nothing when the LDO's year is outside the plan's four years.
std::optional<IndexColumns> planIndexColumns(std::optional<int> ldoPlanYear);
inline constexpr IndexColumns kAnnualIndexColumns{"INDICER", "INDICEF"};

// The line, logged once a document, when the LDO's year names no plan year: its indexes and
// physical goals are then "0".
extern const char* const kLdoOutsidePlan;

// The value as the shortest decimal text ("12", "12.5", "-0.25"); "0" when empty.
QString shortestText(const FieldValue& value);

} // namespace audesp::planning::loa
