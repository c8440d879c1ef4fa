#pragma once

#include "core/db/Sql.h"

#include <QString>

#include <utility>
#include <vector>

namespace audesp {
class FbAttachment;
}

// Every change a run makes to the suite's journal (CONDIA_TCE) goes through here: the journal is the
// accountants' own, so a change that loses a value (a deletion, a code rewritten) is listed row by
// row and made only on the user's yes, and the file log keeps every old value.
namespace audesp::generation {

class RunLog;

struct JournalChange {
    // The rows it touches, a condition on CONDIA_TCE: the run's entities and period only.
    Sql rows;
    // The columns it rewrites, each with the value written; none: the rows are deleted.
    std::vector<std::pair<QString, QString>> set;
    // Why, as the log tells it: "lançamento de encerramento fora de 31/12/2016".
    QString reason;
    // Whether it loses a value (a deletion, a code rewritten), and so waits for the user's yes; a
    // value filled where there was none is made with the others, and told.
    bool losesValue = true;
    // The columns it rewrites each with an expression over the row's own columns (a code written
    // otherwise put in its form), and what it gives, for the count's line ("os seus dígitos"). Only
    // for a change that loses no value: the question lists literal values alone.
    struct Computed {
        QString column;
        Sql value;
        QString gives;
    };
    std::vector<Computed> computed = {};
};

enum class JournalChangeOutcome {
    Unchanged, // no row to change: nothing asked
    Made,      // made (on the user's yes where a value is lost): each row a line of the file log
    Declined,  // the user said no (the default): nothing changed
};

// Lists the rows of `changes` that lose a value (number, date, account, amounts, old value) in one
// question, default No, and on yes (or with none to ask about) makes every change in one
// transaction with the journal lock lifted. Only the rows listed change: one that stopped matching
// meanwhile stays as it is. Throws what the database throws, with nothing changed.
JournalChangeOutcome changeJournal(FbAttachment& db, RunLog& log, const std::vector<JournalChange>& changes);

// What the run says when the user keeps the journal as it is.
QString journalKeptMessage();

} // namespace audesp::generation
