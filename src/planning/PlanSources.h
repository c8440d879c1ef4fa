#pragma once

#include "core/db/Sql.h"
#include "generation/RowsLeftOut.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace audesp {
class FbAttachment;
}

// What a planning document reads, table by table, as the run frame's rows-left-out engine takes it
// (generation/RowsLeftOut.h): each document keeps beside its queries a table of the tables it reads,
// built from the same pieces as its loaders and queries, and names what they leave out or write
// with a code they cannot classify, so that a document whose figures do not reconcile with the
// year's tables is never reported clean.
namespace audesp::planning::sources {

// One table a document reads: its rows as the engine takes them (the rows that could belong, how
// many times the document counts each, the rules that keep some out, the reasons that name the
// others), and the flaws that name a row the document counts but writes with a code it cannot
// classify (a placeholder, a trimmed code, a court code 0).
struct ReadTable {
    generation::RowSource rows;
    std::vector<generation::LeftOutReason> flaws;
};

// The lines that name, table by table, the rows not counted exactly once and the rows counted with
// a flaw. Reads in the run's moment.
QStringList linesOf(FbAttachment& db, std::span<const ReadTable> tables);

// An aliased column ("A.FUNCAO"), each part checked as an identifier.
Sql column(const QString& qualified);

// Conditions on a code column (an aliased column), as the reasons and flaws of the tables say them.
// A flag that is neither "S" nor "N" (NULL included).
Sql notAFlag(const QString& column);
// A launch (TIPO_LANC of alias `alias`) that is neither "NV" nor "IN" (NULL included).
Sql notALaunch(const QString& alias);
// NULL, blank, or more than digits: a blank or a tab before them, a letter, a sign.
Sql notDigits(const QString& column);
// NULL, blank, or no government function of the court's list (1 to 28 and 99, as one or two digits).
Sql notAFunction(const QString& column);
// A blank or a tab before the code, or a tab after it: the document writes it without them.
Sql padded(const QString& column);
// NULL or blank.
Sql blank(const QString& column);

// The flaws of a code the document writes as the row holds it (`what` its subject, "programa"): a
// blank or a tab around it, or a letter in lower case, which no code of the court's lists has.
std::vector<generation::LeftOutReason> codeFlaws(const QString& column, const QString& what);

// Why a program of the plan (alias `p` of PPA_PROGRAMA) that could be a document's is not listed:
// its flag `module` ("PPA", "LDO") neither "S" nor "N", its launch neither "NV" nor "IN", the law
// that included it missing or without a start date. `of` ends the subject (" da ação").
std::vector<generation::LeftOutReason> programReasons(const QString& p, const QString& module,
                                                      const QString& of = {});

// The flaws of a listed program (alias `p`): without a number (one rule for a blank key, the program
// is written without its number, as the budget's program without a code is), or a number the court
// cannot match as it is written.
std::vector<generation::LeftOutReason> programFlaws(const QString& p);

// The flaws of a row whose entity, budget unit or executing unit has no court code (the left joins
// E, O and U of load::courtCodesOf): the document writes 0 for it.
std::vector<generation::LeftOutReason> courtCodeFlaws();

} // namespace audesp::planning::sources
