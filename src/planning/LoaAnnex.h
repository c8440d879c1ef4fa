#pragma once

#include <QDate>
namespace audesp::xml::loaatualizada {
class TXMLLOAConteudoAtualizado_t;
}

namespace audesp::planning {

struct PlanningEnv;

// The budget-change annex of the updated LOA (QuadroAnexo18) up to `cutoff`: the revenue forecast
// as changed, the percentage authorised for supplementary credits, one statement per decree and
// year, and the six totals. Written only when a decree changed appropriations of the counted kinds
// up to `cutoff`. A statement sums its decree's changes of its year up to `cutoff`, and each total
// is the sum of its kind over the statements. The changes up to `cutoff` with no registered decree
// are in no statement and no total; they are named in the log and mark the statements' row.
void writeBudgetChangeAnnex(PlanningEnv& env, xml::loaatualizada::TXMLLOAConteudoAtualizado_t& content,
                            const QDate& cutoff);

// Names in the log the changes up to `cutoff` that count in one of the annex's kinds but whose
// decree is not in the register (one line per missing decree, one per change that names none), and
// ends the current row as a problem when there is one, else as done.
void nameChangesWithoutDecree(PlanningEnv& env, const QDate& cutoff);

} // namespace audesp::planning
