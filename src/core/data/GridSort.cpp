/*
 * Orders a dataset by one column and reverses the order when that column is chosen again.
 * ORDENA_GRID_TITULO reads the present order from the dataset itself, either its index field names
 * or its selected index definition, and keeps no state of its own. ORDENA_INDICE_COLUNA supplies
 * the ascending and descending pair that later calls switch between.
 */
#include "core/data/GridSort.h"

#include "core/data/ClientDataSet.h"

#include <algorithm>

namespace audesp {
namespace {

QString ascending(const QString& field) {
    return QStringLiteral("idx") + field + QStringLiteral("Asc");
}
QString descending(const QString& field) {
    return QStringLiteral("idx") + field + QStringLiteral("Dec");
}

// Replaces the dataset's indexes by the two of `field` and selects the ascending one.
void ORDENA_INDICE_COLUNA(ClientDataSet& ds, const QString& field) {
    ds.clearIndexDefs();
    ds.addIndex({ascending(field), {field}, false});
    ds.addIndex({descending(field), {field}, true});
    ds.setIndexName(ascending(field));
}

bool sameField(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void ORDENA_GRID_TITULO(ClientDataSet* dataSet, const QString& field) {
    if (!dataSet || !dataSet->active())
        return;
    ClientDataSet& ds = *dataSet;
    if (ds.indexDefs().empty()) {
        const QString current = ds.indexFieldNames();
        if (!current.isEmpty() && sameField(current, field)) {
            // Already ascending by that column: the click turns it round.
            ORDENA_INDICE_COLUNA(ds, current);
            ds.setIndexName(descending(current));
        } else {
            ORDENA_INDICE_COLUNA(ds, field);
        }
    } else {
        const auto& defs = ds.indexDefs();
        const auto selected = std::find_if(defs.begin(), defs.end(), [&](const IndexDef& d) {
            return !ds.indexName().isEmpty() && sameField(d.name, ds.indexName());
        });
        // No selected index, one over several columns, or one on another column starts afresh in
        // ascending order.
        if (selected == defs.end() || selected->fields.size() != 1 ||
            !sameField(selected->fields.front(), field))
            ORDENA_INDICE_COLUNA(ds, field);
        else {
            // Worked out before any rebuild, which replaces the definitions `selected` points
            // into. From "idxNOMEAsc" the target is "idxNOMEDec".
            const QString target = selected->descending ? ascending(field) : descending(field);
            // The rebuild selects the ascending index, so the target must be set after it.
            if (std::none_of(defs.begin(), defs.end(),
                             [&](const IndexDef& d) { return sameField(d.name, target); }))
                ORDENA_INDICE_COLUNA(ds, field);
            ds.setIndexName(target);
        }
    }
    ds.first();
}

} // namespace audesp
