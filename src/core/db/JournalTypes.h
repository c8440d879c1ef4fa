#pragma once

#include "core/db/Sql.h"

#include <QString>

#include <algorithm>
#include <array>

// The entry types of the suite's journal (CONDIA_TCE.IE), stated once for every document that
// reads the journal: each counts only these, and names a row of any other type (or of none)
// rather than taking it as an ordinary entry. Ranges of types would let in codes the suite never
// writes (0, 3, 5 to 9, 11 to 31), which no document could place.
namespace audesp::journal {

// 4 monthly routine, 10 independent of execution, 1 opening balances, 2 initial budget, 32 and
// 33 the 13th period, 34 the final closing: the commonest first, as the engine tests a list of
// values in its order on every entry.
inline constexpr std::array<int, 7> kEntryTypes{4, 10, 1, 2, 32, 33, 34};

constexpr bool isEntryType(int ie) {
    return std::find(kEntryTypes.begin(), kEntryTypes.end(), ie) != kEntryTypes.end();
}

// `ie` (a column) holds one of the journal's types; never true for NULL.
Sql entryTypeKnown(const Sql& ie);

// Why a row of another type, or none, is in no document.
QString unknownEntryType();

} // namespace audesp::journal
