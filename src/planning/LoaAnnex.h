#pragma once

#include <QDate>
namespace audesp::xml::loaatualizada {
class TXMLLOAConteudoAtualizado_t;
}

namespace audesp::planning {

struct PlanningEnv;

// The budget-change annex of the updated LOA (QuadroAnexo18) up to `cutoff`: the revenue forecast
// as changed, the percentage authorised for supplementary credits, one statement per decree of the
// document's law list (registered up to `cutoff`, named by its number and the year of its
// registration, as that list names it), and the six totals. Written only when such a decree changed
// appropriations of the counted kinds up to `cutoff`. A statement sums its decree's changes up to
// `cutoff` of the budgetary appropriations of supplementary or special credit, never those of
// extraordinary credit ('EX'); each total is the sum of its kind over the statements. A change of
// those kinds up to `cutoff` whose decree is not in the law list is in no statement and no total: it
// is named in the log and marks the statements' row.
void writeBudgetChangeAnnex(PlanningEnv& env, xml::loaatualizada::TXMLLOAConteudoAtualizado_t& content,
                            const QDate& cutoff);

// What of the changes up to a cut-off a part of the updated LOA leaves out.
enum class LeftOutOf {
    // The programs and actions (and so the summary): changes of a line missing from the
    // appropriations or of an extra-budgetary one.
    Programs,
    // The annex: changes of a counted kind whose decree is not in the document's law list (none,
    // not registered, registered without a date or after the cut-off).
    Annex,
    // The whole document, when it only declares that there is nothing to declare: every change.
    Document,
};

// Names in the log the changes up to `cutoff` that `part` leaves out (one line per decree, or per
// change when the reason is the change's own), and ends the current row as a problem when there is
// one, else as done.
void nameChangesLeftOut(PlanningEnv& env, const QDate& cutoff, LeftOutOf part);

} // namespace audesp::planning
