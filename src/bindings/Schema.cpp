/*
 * Searches and numbers the rows of a type together with those inherited through its chain of
 * bases.
 */
#include "bindings/Schema.h"

#include <cstring>

namespace audesp::xml {

const ElementDecl* TypeDecl::find(const char* tag) const {
    for (const ElementDecl& row : rows)
        if (std::strcmp(row.tag, tag) == 0)
            return &row;
    return base ? base().find(tag) : nullptr;
}

int TypeDecl::rowCount() const {
    return static_cast<int>(rows.size()) + (base ? base().rowCount() : 0);
}

// Compares addresses, so a copied row gives -1. With five inherited rows, the type's first own row
// is at 5.
int TypeDecl::positionOf(const ElementDecl* row) const {
    const int inherited = base ? base().rowCount() : 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (&rows[i] == row)
            return inherited + static_cast<int>(i);
    return base ? base().positionOf(row) : -1;
}

} // namespace audesp::xml
