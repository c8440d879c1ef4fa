#pragma once

#include "generation/RowsLeftOut.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace audesp {
class FbTransaction;
}

namespace audesp::generation {

// The account codes of a month's journal (CONDIA_TCE) for some entities: every code of their
// entries dated from the exercise's first day to the period's last, as the engine groups them, and
// the codes of the entries among them that no phase of the month takes and no later closing
// leaves out. Read once in the run's moment by the first document that reads the journal, and
// handed to the next one of the same entities and period.
struct JournalCodes {
    std::vector<int> entities;
    QDate lastDate;
    QStringList codes;
    QStringList uncounted;
};

// A monthly document that reads the journal (the trial balance, the current-account detail), as
// the pieces of its own statements over the journal's alias. What the check of its rows needs.
struct JournalDocument {
    QString alias;                      // the journal's alias in the pieces ("B", "CONDIA_TCE")
    Sql entities;                       // the document's entities
    int year = 0;                       // the exercise
    QDate periodEnd;                    // the last day the document reads
    Sql counted;                        // the document counts the row (once)
    std::vector<Sql> outByRule;         // its own rules, beside another entity's rows
    std::vector<LeftOutReason> reasons; // its own reasons, after those every such document has
    // The codes whose rows are read one by one (the uncounted ones and those the document's chart
    // rules refuse): the rows of any other code of the document's entities and period are counted
    // or out by its rules, so they need not be read again. Rows without an entity, of an unknown
    // one, undated, dated outside the exercise or without a code are always read.
    QStringList codesToCheck;
};

// The journal's rows that could belong to the document: dated up to its period's end, undated or
// dated outside the exercise, of its entities, of none or of an entity the entity table lacks.
// Another entity's rows are out by rule; a row counted otherwise than once is named with the first
// reason that holds: no entity, an unknown entity, no date, a date outside the exercise, a type the
// journal does not have (or none), no account, an account the chart lacks, the document's own
// reasons, a closing type off the closing date. The line names its code, account, date, type,
// entity and amounts; a row without an amount at stake is named as a warning.
// `knownEntities`: the codes of the entity table, read in the run's moment.
RowSource journalRowsSource(const JournalDocument& document, const std::vector<int>& knownEntities);

// The reasons every document read from the journal (`alias`) gives a row it could take and does
// not, in order: no entity, an entity the entity table lacks, no date, a date outside exercise
// `year`, a type the journal does not have or none (journal::kEntryTypes, one text for both), no
// account, an account the chart lacks. A code matches the chart as the engine compares them
// (trailing blanks aside).
std::vector<LeftOutReason> journalReasons(const QString& alias, int year);
// A row with a debit or a credit other than zero: one without (both zero or NULL) changes no
// figure, and is named as a warning when a document leaves it out.
Sql journalAtStake(const QString& alias);
// How such a row is named: its code, account, date, type, entity, debit and credit.
std::vector<RowColumn> journalColumns(const QString& alias);

// The codes of the entity table (TABEMPRESA.EMPRESA).
std::vector<int> knownEntities(FbTransaction& transaction);

// The codes of `journal` whose rows a document reads one by one: the uncounted ones, and those
// `refused` by the document's rules on the chart.
QStringList codesToCheck(const JournalCodes& journal, const std::function<bool(const QString&)>& refused);

} // namespace audesp::generation
