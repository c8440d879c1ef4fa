#pragma once

#include "core/report/ReportDefinition.h"

#include <QString>
#include <QStringList>

namespace audesp::report {

// The printed error log of a generation run: the title, then the log's lines as they stand (a long
// line wraps, the log runs over as many pages as it needs). `referenceMonth`, when given (the
// monthly run's month text and exercise), prints under the title after "MÊS DE REFERÊNCIA: ".
Report errorLogReport(const QStringList& lines, const QString& referenceMonth = {});

} // namespace audesp::report
