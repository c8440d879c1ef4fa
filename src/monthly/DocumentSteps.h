#pragma once

namespace audesp::monthly {

struct MonthlyEnv;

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

// What a step reports. Only a document reported Written is recorded at the end of a clean run; a
// step that returned without writing (a gate, a missing prerequisite, a cancel) says NotWritten.
enum class StepResult {
    NotWritten,
    Written,
    WrittenWithProblems, // written, and its problems are lines of the error log
};

// The one interface through which the run reaches the document writers. Errors a step cannot
// handle propagate and end the run unrecorded.
class MonthlyDocumentSteps {
public:
    virtual ~MonthlyDocumentSteps() = default;
    virtual StepResult run(MonthlyStep step, MonthlyEnv& env) = 0;
};

// The steps of a build without the document writers: nothing is written, so nothing is recorded.
class UnavailableDocumentSteps : public MonthlyDocumentSteps {
public:
    StepResult run(MonthlyStep, MonthlyEnv&) override { return StepResult::NotWritten; }
};

} // namespace audesp::monthly
