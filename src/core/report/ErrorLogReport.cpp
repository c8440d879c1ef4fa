/*
 * Turns the lines of an error log into a report of one column, one row per line, without groups or
 * totals.
 */
#include "core/report/ErrorLogReport.h"

namespace audesp::report {

Report errorLogReport(const QStringList& lines, const QString& referenceMonth) {
    Report report;
    ReportDefinition& d = report.definition;
    d.title = QStringLiteral("RELATÓRIOS DE ERROS BÁSICOS PARA GERAÇÃO DOS ARQUIVOS AUDESP");
    if (!referenceMonth.isEmpty())
        d.subtitle = QStringLiteral("MÊS DE REFERÊNCIA: ") + referenceMonth;
    // Width 0 gives the column the whole printable width, and the last value, multiLine, makes
    // long lines wrap at full size.
    d.columns = {{QStringLiteral("LINHA"), {}, 0, Align::Left, {}, true}};
    d.showFileName = false;
    d.margin = 6.35;
    report.data.fields = {QStringLiteral("LINHA")};
    for (const QString& line : lines)
        report.data.rows.push_back({line});
    return report;
}

} // namespace audesp::report
