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
// up to `cutoff`. A decree's statement sums every change of the decree whatever its date; the
// totals only the changes up to `cutoff`, so the two need not agree.
void writeBudgetChangeAnnex(PlanningEnv& env, xml::loaatualizada::TXMLLOAConteudoAtualizado_t& content,
                            const QDate& cutoff);

} // namespace audesp::planning
