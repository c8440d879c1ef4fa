#pragma once

#include "core/db/Sql.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace audesp {
class FbAttachment;
}

namespace audesp::generation {

class RunLog;

// Every amount a document reads is in it once, out by a rule the document keeps, or named in the
// run's error log: a row that leaves without a word is an accountant's figure lost. A document
// describes each table it reads as one RowSource row; the engine below finds the rows of each that
// could belong to the document but that its own queries do not count exactly once, and names them.
// The document's queries and its RowSource share their SQL pieces, so that what is counted and
// what is checked are decided once.

// A column that names a left-out row in its log line.
struct RowColumn {
    enum class As { Text, Date, Money };
    QString label; // "conta", "data"; empty for the row's key, written right after its kind
    Sql expression;
    As as = As::Text;
};

// Why a row is left out: the first reason whose condition holds names it.
struct LeftOutReason {
    Sql when;
    QString text;
};

// One table a document reads amounts from.
struct RowSource {
    QString kind; // how a line starts: "Lançamento", "Ação do PPA"
    Sql from;     // the table with its alias, and what the columns and reasons join
    // The rows that could belong to the document: its period and entities, with NULL, blank, padded,
    // lower-case and unknown codes included (they could be the document's as much as anyone's).
    Sql candidates;
    // How many times the document counts the row: an integer expression built from the same pieces
    // as the document's queries (countedWhen() for a document that counts a row at most once).
    Sql placements;
    // Rows out by a rule the document keeps (another period's closings, an entity the document is
    // not for): not named.
    std::vector<Sql> outByRule;
    std::vector<LeftOutReason> reasons; // a row that none explains is named as not counted
    std::vector<RowColumn> columns;
    // Where it holds, the row has an amount at stake; a row left out without one changes no figure
    // and is named as a warning, not an error. Empty: every row has.
    Sql atStake = {};
};

// Why a loaded line or item of an entity the register no longer holds is left out, and how the
// user clears it (the loader's deletion takes such an entity's code).
QString loadedEntityNotRegistered();

// 1 where `condition` holds, else 0: a condition as a value that is never NULL, so that a NULL
// code can never make a row both not counted and not named.
Sql holds(const Sql& condition);
// The placements of a document that counts a row at most once, where `condition` holds.
Sql countedWhen(const Sql& condition);

// A row of a RowSource as the log names it: "Lançamento 25 (conta 999999999, data 05/03/2016,
// valor 1.000,00)". A NULL reads "em branco"; a text with blanks around it or only blanks is quoted,
// so that the padding shows.
struct NamedColumn {
    QString label;
    FbValue value;
    RowColumn::As as = RowColumn::As::Text;
};
QString rowName(const QString& kind, const std::vector<NamedColumn>& columns);

// How a named row weighs: an error keeps the run from recording anything; a warning, a row with
// nothing at stake, is shown and kept with the log and lets the run record.
enum class Weight { Error, Warning };

// The log line of a row a document leaves out: counted `placements` times, explained by `reason`
// (empty: none of the source's reasons holds). An error starts "ERRO: ", a warning "AVISO: " and
// says the row has no amount.
QString leftOutLine(const QString& rowName, qint64 placements, const QString& reason,
                    Weight weight = Weight::Error);

// The lines naming the rows of a source, by weight.
struct NamedRows {
    QStringList errors;
    QStringList warnings;
};

// The lines naming the rows of `source` that could belong to the document, are out by none of its
// rules and are not counted exactly once, each in the order of their first column: a row without
// an amount at stake (RowSource::atStake) among the warnings. Reads in the run's moment when one
// is open.
NamedRows rowsLeftOut(FbAttachment& db, const RowSource& source);

// The lines of every source added to the log: the errors as errors (so the run records nothing),
// the warnings as warnings. The number of rows named as errors.
int nameRowsLeftOut(FbAttachment& db, RunLog& log, std::span<const RowSource> sources);
// The lines of `rows` added to the log, each by its weight.
void addToLog(RunLog& log, const NamedRows& rows);

// A row a document counts once but writes with a code it cannot classify (NULL, blank, padded,
// lower case, outside its list, naming no row): the document writes what its rules make of the
// code, a placeholder included, and the row is named all the same, so that the figure is not sent
// as clean. A flaw is a condition on the row with the text that says it (as LeftOutReason).
//
// The log line of such a row: "ERRO: " + rowName + ": " + flaw + ".".
QString flawLine(const QString& rowName, const QString& flaw);

// The lines naming the rows of `source` that could belong to the document, are out by none of its
// rules, are counted exactly once and have one of `flaws` (named by the first that holds), in the
// order of their first column. A row not counted exactly once is rowsLeftOut's, not named here.
// Reads in the run's moment when one is open.
QStringList rowsWithFlaws(FbAttachment& db, const RowSource& source, std::span<const LeftOutReason> flaws);

} // namespace audesp::generation
