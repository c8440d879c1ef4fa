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
// up to `cutoff`. A statement sums its decree's changes of its year up to `cutoff`, by the same
// kinds as the totals.
void writeBudgetChangeAnnex(PlanningEnv& env, xml::loaatualizada::TXMLLOAConteudoAtualizado_t& content,
                            const QDate& cutoff);

} // namespace audesp::planning
