/*
 * Builds the SQL condition that accepts only the types in kEntryTypes, and the message for rows
 * outside them.
 */
#include "core/db/JournalTypes.h"

namespace audesp::journal {

Sql entryTypeKnown(const Sql& ie) {
    std::vector<FbValue> types;
    for (const int type : kEntryTypes)
        types.emplace_back(static_cast<std::int32_t>(type));
    return inValues(ie, types);
}

QString unknownEntryType() {
    return QStringLiteral("tipo de lançamento (IE) em branco ou desconhecido");
}

} // namespace audesp::journal
