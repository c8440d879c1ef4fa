/*
 * Finds a field's position in the rows, throwing on an unknown name instead of returning -1.
 */
#include "core/report/ReportData.h"

#include <stdexcept>

namespace audesp::report {

int DataSet::indexOf(const QString& field) const {
    const qsizetype i = fields.indexOf(field);
    if (i < 0)
        throw std::invalid_argument("report names an unknown field: " + field.toStdString());
    return static_cast<int>(i);
}

} // namespace audesp::report
