#pragma once

#include "core/data/ClientDataSet.h"
#include "currentaccounts/KindDescription.h"

#include <QHash>
#include <QString>

#include <stdexcept>

namespace audesp::generation {
struct MonthlyEnv;
} // namespace audesp::generation

namespace audesp::monthly {}

namespace audesp::currentaccounts {

struct RunState;
class NatureChart;
class CourtCodeLists;
class JournalPass;

// What every kind runs with: the monthly run (database, logs, user), the document's run values,
// the chart of non-inverting accounts and the court's revenue codes and expense classes. The
// references live as long as the driver's call.
struct GeneratorEnv {
    generation::MonthlyEnv& run;
    RunState& state;
    NatureChart& chart;
    CourtCodeLists& codes;
    // The document's one read of the journal, when the kinds share one; else each reads its own.
    JournalPass* pass = nullptr;
};

// What a kind's hook sees of the kind being run.
struct KindContext {
    GeneratorEnv& env;
    const KindDescription& kind;
    bool& comErro; // COM_ERRO of the kind

    // A line of the error log.
    void log(const QString& line) const;
};

// What a kind's hook sees of the row being staged.
struct RowContext {
    GeneratorEnv& env;
    const KindDescription& kind;
    Record journal;                  // the period row: UG, the detail aliases, BALCO, CREDI, DEBIT
    QHash<QString, QString>& staged; // the staged columns as text
    bool& comErro;                   // COM_ERRO of the kind
    const int& rowsLeftOut;          // the rows the stageHook has left out so far in this run

    QString journalText(const char* alias) const;
    // A line of the error log.
    void log(const QString& line) const;
};

// Whether a column or element of `kind` marked `when` belongs to the run's form.
bool inForm(When when, const KindDescription& kind, const RunState& state);
// The text of one of the kind's messages in the run's form.
const char* message(const KindDescription& kind, const RunState& state, const char* KindMessages::*text);

// A kind that failed and has already said so (its "ERRO: " line and box): the document ends
// without a file and without a further word.
class KindFailed : public std::runtime_error {
public:
    KindFailed() : std::runtime_error("current-account kind failed") {}
};

// Runs one kind: completeness check, zero-detail check (periods 13 and 14), staging with the
// continuity check, purge, items and the state of its file-log row. Problems in the data become
// lines of the error log. A staging write that fails is rolled back as a whole (the month keeps
// the rows it had), logged, and throws KindFailed: the document is not written without the kind's
// items. A cancel (at "Cancelar?" or between rows) ends the kind before any write. A period query
// that fails is reported by the run's `sql` and throws KindFailed; other database errors propagate
// to the driver.
void gerar(const KindDescription& kind, GeneratorEnv& env);

// The text of `tmpl` with every "{NAME}" replaced by `values[NAME]` (an unknown name by "").
QString fillTemplate(const QString& tmpl, const QHash<QString, QString>& values);

} // namespace audesp::currentaccounts
