#pragma once

#include "generation/IntakeCheck.h"
#include "generation/PackageTie.h"
#include "generation/RunContext.h"
#include "generation/StepResult.h"

namespace audesp::generation {
struct MonthlyEnv;
} // namespace audesp::generation

namespace audesp::monthly {

// The steps a monthly run calls, in its fixed order. Each document step checks what its document
// needs (the preparation of the trial balance, current-account and reconciliation documents), then
// writes it.
enum class MonthlyStep {
    Cadastros,           // accounting registers of the month, cadastros("N")
    CadastrosReenvio,    // re-send registers document, cadastros("S")
    ContaContabil,       // trial balance by accounting account, PREPARA_CONTA_CONTABIL
    ContaCorrente,       // current-account detail, PREPARA_CONTA_CORRENTE
    Conciliacao,         // bank reconciliations, PREPARA_CONCILIACAO
    SaldoEncerramento13, // period-13 detail check, VERIFICA_SALDO_ENCERRAMENTO_13: only logs lines
};

// The one interface through which the run reaches the document writers. Errors a step cannot
// handle propagate and end the run unrecorded.
class MonthlyDocumentSteps {
public:
    virtual ~MonthlyDocumentSteps() = default;
    virtual generation::StepResult run(MonthlyStep step, generation::MonthlyEnv& env) = 0;
    // The preparation of the journal the current-account detail reads, which the run calls in the
    // present before its moment begins; what it did (none: the detail prepares the journal itself,
    // which its moment then refuses when the journal needs a repair). Steps that wrap others pass
    // it on.
    virtual generation::JournalPreparation prepareJournal(generation::MonthlyEnv& env) = 0;
    // The loader's checks every written document passes before the run may record it; none: the
    // documents are not checked so.
    virtual const generation::IntakeCheck* intakeCheck() const { return nullptr; }
    // The comparison of the trial balance with the current-account detail a run wrote together,
    // made before the run may record them; none: they are not compared.
    virtual const generation::PackageTie* packageTie() const { return nullptr; }
};

// The steps of a build without the document writers: nothing is written, so nothing is recorded.
class UnavailableDocumentSteps : public MonthlyDocumentSteps {
public:
    generation::StepResult run(MonthlyStep, generation::MonthlyEnv&) override {
        return generation::StepResult::NotWritten;
    }
    generation::JournalPreparation prepareJournal(generation::MonthlyEnv&) override { return {}; }
};

} // namespace audesp::monthly
