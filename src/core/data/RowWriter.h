#pragma once

#include "core/data/FieldValue.h"

#include <QString>

#include <functional>
#include <vector>

namespace audesp {

class DbError;

enum class UpdateKind { Insert, Modify, Delete };

// One pending change of a dataset as a writer sees it. `values` are the row's current values
// (for a delete, the values it had); `original` the values it had when read (empty for an
// insert). Both follow the order of `fields`.
struct RowChange {
    UpdateKind kind;
    const std::vector<FieldDef>& fields;
    const std::vector<FieldValue>& values;
    const std::vector<FieldValue>& original;

    // Whether a modified row changed this column; every column of an insert counts as changed.
    bool changed(int field) const {
        if (kind != UpdateKind::Modify)
            return kind == UpdateKind::Insert;
        return compareValues(values[field], original[field]) != 0 ||
               isNull(values[field]) != isNull(original[field]);
    }
};

// Where the pending changes of a dataset go: the table of the database behind it, or a fake in
// tests. A row that cannot be written throws (a DbError from the database); the dataset counts
// it as failed and goes on with the next one. The writer runs inside whatever transaction its
// owner gave it and never commits by itself.
class RowWriter {
public:
    virtual ~RowWriter() = default;
    virtual void write(const RowChange& change) = 0;
};

// A row the writer refused, as the dataset's reconcile handler receives it.
struct UpdateError {
    const RowChange& change;
    QString message;
    // The database's error when the writer threw one, else null.
    const DbError* dbError = nullptr;
};

// What becomes of a refused row: Skip keeps its change pending (it was counted as failed);
// Cancel undoes the change in memory (a deleted row comes back, an inserted row goes away,
// a modified row gets its original values).
enum class ReconcileAction { Skip, Cancel };

using ReconcileHandler = std::function<ReconcileAction(const UpdateError&)>;

} // namespace audesp
