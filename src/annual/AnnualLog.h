#pragma once

#include "core/report/ReportDefinition.h"

#include <QString>

#include <vector>

namespace audesp::generation {
class RunLog;
}

namespace audesp::annual {

// One row of the print buffer (CdsImp): the entity line it stands under and its text.
struct PrintRow {
    QString entidade; // up to 155 characters
    QString descr;    // up to 255 characters
};

// The annual window's log: the shared run log (rows, images, error log, cancel) plus the print
// buffer that "&Imprimir Balanços" prints, grouped by the entity line each row stands under.
// Window thread.
class AnnualLog {
public:
    explicit AnnualLog(generation::RunLog& log) : m_log(log) {}

    generation::RunLog& run() const { return m_log; }

    // CdsImp emptied, as each generation starts.
    void clearPrint();
    // Insere: a row in the run log and, but for the header row "Descritor", one in the print
    // buffer. A row naming an entity ("Entidade: ", "Entidade(s): ") opens a new entity line; the
    // rows after it stand under it. Returns the run log's row.
    int Insere(const QString& descricao);

    // The print buffer ordered by entity line, each entity's rows in the order they came.
    std::vector<PrintRow> printRows() const;

private:
    generation::RunLog& m_log;
    std::vector<PrintRow> m_rows;
    QString m_entxml; // ENTXML
};

// "Dados de Balanço": the print buffer grouped by its entity lines (a header per entity, kept
// together on one page, closed by a line), one detail line per row.
report::Report balanceSheetsReport(const std::vector<PrintRow>& rows);

} // namespace audesp::annual
