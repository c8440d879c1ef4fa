#pragma once

#include "monthly/MonthlyDocuments.h"

#include <QString>

#include <functional>

namespace audesp::generation {
struct MonthlyEnv;
} // namespace audesp::generation

namespace audesp::monthly {

// The joint-package check of a document kind: every other active entity of the installation must
// have the kind's record of the month. Adds one error-log line per missing entity, "não foi
// gerado" for the main entity or one this system generates (GERA_AUDESP "S"), else "não foi
// carregado". Grouped by court code, the entities of the run's code are not asked for (they go
// in the same document); `codeRequired` keeps entities without a court code in the check.
struct JointCheck {
    QString kind;       // DESCRITOR.TIPO
    QString linePrefix; // "XML Conta-Contábil Isolado da Entidade "
    bool codeRequired;  // also check entities without a court code
};
inline const JointCheck kJointContaContabil{QStringLiteral("CONTABIL"),
                                            QStringLiteral("XML Conta-Contábil Isolado da Entidade "), false};
inline const JointCheck kJointContaCorrente{QStringLiteral("CORRENTE"),
                                            QStringLiteral("XML Conta-Corrente Isolado da Entidade "), true};
void checkJointRecords(generation::MonthlyEnv& env, const JointCheck& check);

// PREPARA_CONTA_CONTABIL: the joint check (joint package only), the error-log gate (lines already
// logged keep the document from being written, except in period 14 of exercise 2014), then
// `contasContabeis` writes the document and its result is returned. The old record is deleted once
// the new document is written; a document not written leaves it.
generation::StepResult PREPARA_CONTA_CONTABIL(generation::MonthlyEnv& env,
                                              const std::function<generation::StepResult()>& contasContabeis);

// What the current-account preparation calls: the entity XML loader in its previous-exercise
// mode (TFrmCarregaXML, shown modally, in the present: no part of the run's documents), the
// document's writer (contasCorrentes), the clean-up that follows the writer whatever happens
// (ConexaoPCASP disconnected, CdsLocDespesa and CdsLocReceita closed) and the preparation of the
// journal the writer reads, which the run calls before its moment begins (prepareJournal of the
// current accounts; none: the writer prepares the journal itself, outside any run).
struct ContaCorrenteCalls {
    std::function<void()> carregaXmlAnterior;
    std::function<generation::StepResult(generation::MonthlyEnv&)> contasCorrentes;
    std::function<void()> afterwards;
    MonthlyDocuments::JournalPreparer prepareJournal = {};
};

// PREPARA_CONTA_CORRENTE: without a period-14 record of the entity in the previous exercise, the
// loader opens after the warning unless CADCLI.CONSIDERA_ANOANT is "N", and nothing is written.
// Then the joint check (joint package only, whatever that setting), the error-log gate and the
// writer; the entity's old record is deleted once the new document is written.
generation::StepResult PREPARA_CONTA_CORRENTE(generation::MonthlyEnv& env, const ContaCorrenteCalls& calls);

// PREPARA_CONCILIACAO: the error-log gate, then `conciliacao` with the month's last day
// ("dd.mm.yyyy"), the entity's old record deleted once it wrote; `afterwards` follows the writer
// whatever happens.
generation::StepResult PREPARA_CONCILIACAO(
    generation::MonthlyEnv& env,
    const std::function<generation::StepResult(generation::MonthlyEnv&, const QString&)>& conciliacao,
    const std::function<void()>& afterwards);

// VERIFICA_SALDO_ENCERRAMENTO_13: in period 13 only, every account whose journal balance before
// the final closing is zero must have no current-account detail of period 13 with a balance; each
// finding is an error-log line (once per staging table), framed by separator lines. True when it
// logged a finding.
bool VERIFICA_SALDO_ENCERRAMENTO_13(generation::MonthlyEnv& env);

// The period-13 detail check as the run's SaldoEncerramento13 step; the preparation of the
// current-account and reconciliation documents as their steps, around the writers given.
void addSaldoEncerramento13Step(MonthlyDocuments& steps);
void addContaCorrenteStep(MonthlyDocuments& steps, ContaCorrenteCalls calls);
void addConciliacaoStep(
    MonthlyDocuments& steps,
    std::function<generation::StepResult(generation::MonthlyEnv&, const QString&)> conciliacao,
    std::function<void()> afterwards);

} // namespace audesp::monthly
