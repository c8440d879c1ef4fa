#pragma once

#include "generation/RunObserver.h"
#include "planning/PlanningContext.h"
#include "planning/PlanningSteps.h"

#include <QDate>
#include <QString>

#include <optional>

namespace audesp {
class FbAttachment;
}

namespace audesp::generation {
class RunLog;
}

namespace audesp::planning {

// How a run ended; the window acts on the refusals that name a control.
enum class RunOutcome {
    Refused,             // a pre-check failed: its message alone was shown, nothing written
    NoItem,              // no document ticked
    PackageMissing,      // a ticked document needs the package type
    QuadrimesterMissing, // a ticked document needs the quadrimester
    Stopped,             // a document's own check stopped the run after its message
    Cancelled,           // "Operação Cancelada pelo Usuário!"
    WithProblems,        // the error log holds lines
    NothingWritten,      // no generator wrote a document
    Generated,           // "Arquivos gerados com sucesso!"
};

// The planning generation run (btngerarClick) apart from its window: the pre-checks in their order,
// the documents in their fixed order through `generators`, the cancel, and the single end message.
// Messages and questions go through the log's user interaction; the run reads its documents from
// one moment of the database (Moment) and writes only the indicators' court codes, before it. Window thread;
// one run at a time. An error a generator does not handle ends the run: the closing actions run, then it
// propagates.
class PlanningRun {
public:
    // `iniSection` is the client's section of AUDESP.INI (its CNPJ); `today` dates the documents.
    PlanningRun(FbAttachment& db, generation::RunLog& log, PlanningGenerators& generators, QString iniSection,
                generation::RunObserver* observer = nullptr, QDate today = QDate::currentDate());

    // Runs once with the choices as they are now.
    RunOutcome execute(const Choices& choices);

    // The context of the last run, as far as its pre-checks got.
    const PlanningContext& context() const { return m_context; }

private:
    // The refusal of the first pre-check that fails; nothing when all pass.
    std::optional<RunOutcome> preChecks();
    // The suite's own data the documents read, repaired in the present before the run's moment
    // begins (see Moment): the indicators' court codes.
    void prepare();
    void documents();
    void call(PlanningStep step, const QString& tipo = {}, const QString& mes = {},
              const QString& exerc = {});
    bool ppaRevenueEntered();
    bool ldoAllowed();
    RunOutcome endMessage();
    RunOutcome refuse(const QString& text, RunOutcome outcome = RunOutcome::Refused);
    // A document's own check failed: its message, and the run ends without success.
    void stop(const QString& text);

    FbAttachment& m_db;
    generation::RunLog& m_log;
    PlanningGenerators& m_generators;
    QString m_iniSection;
    generation::RunObserver* m_observer = nullptr;
    QDate m_today;
    PlanningContext m_context;
    int m_written = 0;
    bool m_success = true;
};

} // namespace audesp::planning
