/*
 * Passes each log line on to the run log and keeps a second copy for printing, filed under the
 * entity line in force. Insere depends on call order: a line naming an entity sets m_entxml, and
 * the lines after it take it over. balanceSheetsReport turns the rows it is given into a grouped
 * report.
 */
#include "annual/AnnualLog.h"

#include "generation/RunLog.h"

#include <algorithm>

namespace audesp::annual {

namespace {

bool namesEntity(const QString& descricao) {
    return descricao.contains(QLatin1String("Entidade:")) ||
           descricao.contains(QLatin1String("Entidade(s):"));
}

} // namespace

void AnnualLog::clearPrint() {
    m_rows.clear();
    m_entxml.clear();
}

int AnnualLog::Insere(const QString& descricao) {
    const int row = m_log.Insere(descricao);
    if (descricao.contains(QLatin1String("Descritor")))
        return row;
    PrintRow print;
    // Only the first 30 characters decide whether the entity changed; a line that differs further
    // on keeps the earlier text, and so the same print group.
    if (namesEntity(descricao) && descricao.left(30) != m_entxml.left(30))
        m_entxml = descricao;
    print.entidade = m_entxml.left(155);
    // An entity's own line is stored with an empty descr, which balanceSheetsReport skips.
    if (!namesEntity(descricao))
        print.descr = descricao.left(255);
    m_rows.push_back(std::move(print));
    return row;
}

std::vector<PrintRow> AnnualLog::printRows() const {
    std::vector<PrintRow> out = m_rows;
    // The sort has to be stable to keep each entity's lines in logged order. Lines logged before
    // the first entity have an empty entidade and come first.
    std::stable_sort(out.begin(), out.end(),
                     [](const PrintRow& a, const PrintRow& b) { return a.entidade < b.entidade; });
    return out;
}

report::Report balanceSheetsReport(const std::vector<PrintRow>& rows) {
    report::Report r;
    report::ReportDefinition& d = r.definition;
    d.title = QStringLiteral("Dados de Balanço");
    d.showFileName = false;
    d.pdfName = QStringLiteral("Dados_de_Balanco");
    report::Group entity;
    entity.field = QStringLiteral("ENTIDADE");
    entity.header = {QStringLiteral("{ENTIDADE}")};
    entity.keepTogether = true;
    entity.closingLine = true;
    d.groups = {entity};
    d.columns = {{QStringLiteral("DESCR"), {}, 0, report::Align::Left, {}, false}};
    r.data.fields = {QStringLiteral("ENTIDADE"), QStringLiteral("DESCR")};
    for (const PrintRow& row : rows) {
        // The entity's own row opens its group and prints nothing of its own.
        if (row.descr.isEmpty())
            continue;
        r.data.rows.push_back({row.entidade, row.descr});
    }
    return r;
}

} // namespace audesp::annual
