#pragma once

#include "core/db/Sql.h"

#include <QDate>
#include <QString>
namespace audesp::xml::loaatualizada {
class TXMLLOAConteudoAtualizado_t;
}

namespace audesp::planning {

struct PlanningEnv;

// The decree of alias `decree` (CADDECRETO) has a number: one whose key is blank is no decree, in the
// law list as in the annex, as a change without a decree is none.
Sql decreeNamed(const QString& decree);

// The appropriation of alias `line` (DESDIS) is the one whose FICHA's changes it takes: the first,
// by CODIGO, of those that share the ficha, so that a ficha given to two appropriations counts its
// changes once.
Sql takesItsFichasChanges(const QString& line);

// The budget-change annex of the updated LOA (QuadroAnexo18) up to `cutoff`: the revenue forecast
// as changed, the percentage authorised for supplementary credits, one statement per decree of the
// document's law list (registered up to `cutoff`, named by its number and the year of its
// registration, as that list names it), and the six totals. Written only when such a decree changed
// appropriations of the counted kinds up to `cutoff`. A statement sums its decree's changes up to
// `cutoff` of the budgetary appropriations that the programs count, of supplementary
// or special credit (a blank credit is the empty one), never those of extraordinary credit ('EX');
// each total is the sum of its kind over the statements. A change of those kinds up to `cutoff`
// whose decree is not in the law list, and a change whose credit or kind (IE) the annex cannot
// classify, is in no statement and no total: it is named in the log and marks the statements' row.
void writeBudgetChangeAnnex(PlanningEnv& env, xml::loaatualizada::TXMLLOAConteudoAtualizado_t& content,
                            const QDate& cutoff);

// What of the changes up to a cut-off a part of the updated LOA leaves out.
enum class LeftOutOf {
    // The programs and actions (and so the summary and the annex): changes without a date or dated
    // after the exercise, changes of a ficha missing from the appropriations or of an
    // extra-budgetary one, and the appropriations with an amount up to the cut-off not marked
    // budgetary or extra-budgetary, with their changes. A ficha given to two appropriations with
    // changes up to the cut-off is named too, though its changes count (once).
    Programs,
    // The annex: changes of a credit or a kind (IE) it cannot classify, and changes of a counted
    // kind whose decree is not in the document's law list (none, not registered, registered without
    // a date or after the cut-off).
    Annex,
    // The whole document, when it only declares that there is nothing to declare: every change.
    Document,
};

// Names in the log what `part` leaves out of the changes of the year's database up to `cutoff` and
// of those it cannot place by date (one line per decree or per ficha when the reason is theirs, else
// per change), and ends the current row as a problem when there is one, else as done.
void nameChangesLeftOut(PlanningEnv& env, const QDate& cutoff, LeftOutOf part);

} // namespace audesp::planning
