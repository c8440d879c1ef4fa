#pragma once

#include "generation/DocumentOutput.h"
#include "generation/RunContext.h"
#include "generation/StepResult.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace audesp::generation {
struct MonthlyEnv;
} // namespace audesp::generation

namespace audesp {
class FbAttachment;
}
namespace audesp::xml {
class CourtDocumentWriter;
}
namespace audesp::monthly {}

namespace audesp::currentaccounts {

struct KindDescription;

// What the current-account document needs besides the monthly run.
struct DriverServices {
    explicit DriverServices(const xml::CourtDocumentWriter& w) : writer(w) {}

    const xml::CourtDocumentWriter& writer;
    FbAttachment* pcasp = nullptr;           // TCE_PCASP.FDB for the court's revenue codes; may be null
    generation::GravaLogPcasp gravaLogPcasp; // the written document's PCASP_LOG row; none: no row
    QDate today = QDate::currentDate();
    // Told before and after each kind runs (its log label, "(1)DisponibilidadeFinanceira", and
    // staging table), for a benchmark's per-kind figures; none: nothing told.
    std::function<void(const char* kindLabel, const char* table, bool ended)> kindObserver;
    // Whether the kinds take their sums from one read of the journal; false: each reads its own,
    // which writes the same document (a check of the one against the other).
    bool readJournalOnce = true;
};

// contasCorrentes: the current-account detail document of the run's period and package. Settles
// the period and its conditions, repairs the journal's application and source codes (unless the
// run prepared the journal: see prepareJournal), builds the header, runs the kinds of the ticked
// groups ("Parte 1" to "Parte 7") in their order, saves the file and records it in PCASP_LOG.
// Gates and errors are reported here (boxes and error-log lines) and give NotWritten; so does a
// cancel. Problems in the data are lines of the error log and give WrittenWithProblems.
generation::StepResult contasCorrentes(generation::MonthlyEnv& env, const DriverServices& services);

// The journal the document reads, prepared in the present before the monthly run's moment begins
// (see Moment): its application and source codes repaired and, for the ticked groups, the kinds'
// own repairs (the revenue codes normalised), each with the journal lock lifted in its writing
// transaction; what the one reading of the journal found is kept for the document. An error is
// kept for the document to tell; a period the document will refuse prepares nothing.
generation::JournalPreparation prepareJournal(generation::MonthlyEnv& env);

// The kinds of a group ("Parte 3", `part` 1 to 7) in their calling order.
std::vector<const KindDescription*> kindsOfPart(int part);
// The file name in the output folder, without the group suffix:
// "BALANCETE-ISOLADO_2016_03_Março_CONTAS-CORRENTES_A.XML".
QString nomeArquivoContasCorrentes(const QString& package, const QString& anoLayout, int month);

} // namespace audesp::currentaccounts
