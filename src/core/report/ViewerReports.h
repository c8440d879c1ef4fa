#pragma once

#include "core/report/ReportDefinition.h"
#include "core/text/Decimal.h"

#include <QString>

#include <optional>
#include <vector>

namespace audesp::report {

// A row of `Qrb`, which the XML viewer fills from the open document: one register, current-account
// item, account movement or planning item. Fields the document does not give stay empty.
struct QrbRow {
    QString TAG;
    QString CAMPOS;
    std::optional<int> MES;
    QString CONTA;
    std::optional<int> ENTIDADE;
    QString CORRENTE;
    QString NATINICIAL;
    std::optional<Money> SALDOINICIAL;
    std::optional<Money> CREDI;
    std::optional<Money> DEBIT;
    std::optional<Money> SALDOATUAL;
    QString NATFINAL;
};

// The viewer's five printed layouts.
enum class ViewerReport { RELATORIO_TAG, RELATORIO_CONTA, CADASTROS, CONTA_CONTABIL, PLANEJAMENTO };

// The rows as the report engine reads them, fields named as in `Qrb`; taken rows are let go as
// they are moved into the set.
DataSet qrbDataSet(std::vector<QrbRow> rows);

// The layout alone; `planningType` (`PPTIPO`, e.g. "PPA INICIAL") follows the title of
// PLANEJAMENTO and is ignored by the others.
ReportDefinition viewerReportDefinition(ViewerReport layout, const QString& planningType = {});

// A layout over the viewer's rows. The rows print in the order given: the viewer sorts them as
// the layout groups them ("TAG;CAMPOS;CORRENTE", "CONTA", ...) and filters them beforehand.
Report viewerReport(ViewerReport layout, std::vector<QrbRow> rows, const QString& planningType = {});

} // namespace audesp::report
