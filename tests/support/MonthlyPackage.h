#pragma once

#include "bindings/DocumentWriter.h"
#include "core/db/FbAttachment.h"
#include "generation/RunContext.h"
#include "generation/RunLog.h"
#include "monthly/BalanceteComputation.h"
#include "monthly/MonthlyDocuments.h"
#include "monthly/MonthlyRun.h"
#include "support/Engines.h"
#include "support/SuiteFixture.h"
#include "support/TempDir.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace audesp::test {

// A demo installation (scripts/make-demo.sh) with the monthly run wired as the program wires it,
// the year database given or built from the demo: the output folder, AUDESP.INI, the court's
// codes (TCE_PCASP) and the collector's schema package. Runs one period at a time, as a user
// who sends one entity after another: the output folder starts each run empty.
class MonthlyPackage {
public:
    using Engine = test::Engine;

    // `yearDatabase`: a year database file to work on a copy of; empty: the demo's year, built
    // afresh. Through the server, the database is built with the embedded engine first; throws
    // when no server is named.
    MonthlyPackage(UserInteraction& ui, const QString& yearDatabase = {}, Engine engine = Engine::Embedded);
    // Another workstation of `installation`'s: an attachment of its own (through the same engine),
    // its log, user and document steps, on the same year database, output folder and installation.
    MonthlyPackage(UserInteraction& ui, MonthlyPackage& installation);

    // Whether run() empties the output folder first, as a user who sends one entity after another;
    // workstations that run at once leave it as it is.
    bool clearsFolder = true;
    // Who runs, as another workstation is told; how long the run waits for a row held elsewhere.
    QString user;
    int lockWaitSeconds = 10;

    // Told before and after each current-account kind (its log label and staging table).
    std::function<void(const char* kind, const char* table, bool ended)> kindObserver;

    // One period of `entity` (the joint package: the main entity), with every document the period
    // goes out with: registers to period 13, reconciliations to December, the registers and
    // reconciliations only in the isolated package.
    monthly::RunOutcome run(int month, generation::Package package, const QString& entity,
                            monthly::MonthlyDocumentSteps* steps = nullptr);
    // One run with the choices given.
    monthly::RunOutcome run(const generation::MonthlyChoices& choices,
                            monthly::MonthlyDocumentSteps* steps = nullptr);

    // The trial balance and current-account detail of `entity`'s periods `first` to `last` recorded
    // as sent, as that entity's own runs left them (a closing period follows the periods it closes).
    void recordSent(const QString& entity, int first, int last);

    // The document's bytes as the last run wrote it; empty when missing.
    QByteArray written(const QString& fileName) const;

    const QString& outputFolder() const { return m_output; }
    monthly::MonthlyDocuments& steps() { return m_steps; }
    generation::RunLog& log() { return m_log; }
    FbAttachment& db() { return m_db; }
    const SuiteFixture& suite() const { return *m_suite; }
    // A new attachment to the year database, as this workstation reaches it.
    FbConnectParams yearDatabaseParams() const { return m_db.params(); }

    // The day the documents say they were made.
    static QDate today() { return QDate(2017, 1, 10); }

private:
    void wire();

    std::shared_ptr<SuiteFixture> m_suite;
    std::shared_ptr<const TempDir> m_collector;
    FbAttachment m_db;
    FbAttachment m_pcasp;
    generation::RunLog m_log;
    QString m_output;
    monthly::BalanceteComputation m_computation;
    const xml::CourtDocumentWriter m_writer{QStringLiteral("8.21.16.42"), nullptr};
    monthly::MonthlyDocuments m_steps;
};

} // namespace audesp::test
