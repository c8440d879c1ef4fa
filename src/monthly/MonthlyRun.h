#pragma once

#include "generation/MonthHold.h"
#include "generation/MonthlyEnv.h"
#include "generation/RunContext.h"
#include "generation/RunObserver.h"
#include "generation/WrittenDocuments.h"
#include "monthly/DocumentSteps.h"
#include "monthly/JournalState.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace audesp::generation {
class RunLog;
} // namespace audesp::generation

namespace audesp {
class FbAttachment;
class FbTransaction;
} // namespace audesp

namespace audesp::monthly {
enum class DocumentKind;

// How a run ended; the window acts on a few of them (a missing package drops the package list).
enum class RunOutcome {
    Refused,         // a pre-check failed or the user kept the journal: told, nothing was written
    PackageMissing,  // "Informe o tipo de pacote a ser gerado!"
    MonthMissing,    // "Informe o mês de referência!"
    Cancelled,       // "Operação cancelada pelo usuário!"
    WithProblems,    // the error log holds lines: nothing recorded
    NothingWritten,  // no document was written: no lock moved; the records of documents sent
                     // before that stand as they went are kept or restored
    Recorded,        // "Arquivos gerados com sucesso!": records written, locks advanced
    RecordingFailed, // "Erro ao Gravar a Tabela Descritor!"
    Held,            // another workstation works on the month: told at once, nothing done
    JournalChanged,  // another workstation saved entries of the month meanwhile: nothing recorded
};

// What the window does around the run proper: the elapsed-time timer, the frame's work-window
// buttons and the start button.
using RunObserver = generation::RunObserver;

// The monthly generation run (btngerarClick) apart from its window: the pre-checks in their order,
// the hold of the month (MonthHold: one workstation at a time, from the first read to the records
// and marks; another is told at once who holds it), the preparation of the data the documents
// read, the documents in their fixed order through `steps`, all read from one moment of the
// database (Moment), cancel, the end report and, on success, the generation records, the files
// recorded as sent and the entity locks, written in the present once the moment ended and only
// when the journal the documents read stands in the present as the moment read it (JournalState).
// The moment's writes and the records wait a bounded time for rows another workstation holds.
// Messages and questions go through the log's user interaction. Window thread; one run at a time.
// Errors that escape a step propagate after the closing actions ran; nothing is recorded then.
class MonthlyRun {
public:
    // `iniSection` is the client's section of AUDESP.INI (its CNPJ).
    MonthlyRun(FbAttachment& db, generation::RunLog& log, MonthlyDocumentSteps& steps, QString iniSection,
               RunObserver* observer = nullptr);

    // Runs once with the choices as they are now.
    RunOutcome execute(const generation::MonthlyChoices& choices);

    // Who runs, as other workstations are told while this one holds a month (the suite's user).
    void setUser(const QString& user) { m_user = user; }
    // The seconds the run's writes wait for a row another workstation holds (10 by default).
    void setLockWait(int seconds) { m_lockWaitSeconds = seconds; }

    // The context of the last run, as far as its pre-checks got.
    const generation::RunContext& context() const { return m_context; }

private:
    bool preChecks();
    bool courtCodesComplete();
    bool settingsComplete(const QString& cadcliEmpresa);
    bool outputFolderReady();
    bool decemberClosed();
    bool januaryOpeningCurrent();
    bool closingFollowsItsPeriods();
    bool deleteMisplacedClosingEntries();
    // The suite's own data that the documents read and the run repairs, repaired in the present
    // before the run's moment begins (see Moment): closing entries out of place, January's
    // suppliers' documents and the journal the current-account detail reads. False when the user
    // keeps the journal a change would touch: the run stops, nothing changed.
    bool prepare();
    RunOutcome runDocuments();
    void documents();
    void tieDocuments();
    void registers();
    bool resendMarksExist();
    void runStep(MonthlyStep step, DocumentKind kind);
    void notWritten(DocumentKind kind, qsizetype linesBefore);
    // The environment of a step: the run's context and log, its record of written documents and
    // of documents that stand.
    generation::MonthlyEnv env();
    RunOutcome finish();
    RunOutcome conclude();
    // Whether the journal the documents read changed since the moment, as `transaction` sees it.
    bool journalChanged(FbTransaction& transaction) const;
    void tellJournalChanged();
    bool putBackKept();
    // The run's documents were not recorded for `why` (a clause): a line of the error log.
    void tellNotRecorded(const QString& why);
    // Whether the Cancel button was pressed, the clicks made so far taken first.
    bool cancelPending();
    // A pre-check's refusal: the box "Atenção" with a warning icon.
    bool refuse(const QString& text);

    FbAttachment& m_db;
    generation::RunLog& m_log;
    MonthlyDocumentSteps& m_steps;
    QString m_iniSection;
    RunObserver* m_observer = nullptr;
    generation::RunContext m_context;
    RunOutcome m_refusal = RunOutcome::Refused;
    std::vector<DocumentKind> m_written;
    QStringList m_standing;
    std::optional<generation::WrittenDocuments> m_files;
    std::optional<JournalScope> m_journalScope;
    std::optional<JournalState> m_journalAtMoment;
    QList<int> m_entities;
    std::unique_ptr<generation::MonthHold> m_hold;
    std::optional<QDate> m_movedLock;
    QString m_user;
    int m_lockWaitSeconds = 10;
    bool m_problems = false;
    bool m_wroteAny = false; // a step wrote its document, with problems or not
};

} // namespace audesp::monthly
