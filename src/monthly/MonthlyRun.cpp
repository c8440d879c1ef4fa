#include "monthly/MonthlyRun.h"

#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "core/data/UnitOfWork.h"
#include "core/db/DbError.h"
#include "core/db/Moment.h"
#include "generation/JournalLocks.h"
#include "generation/MonthHold.h"
#include "generation/Queries.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"
#include "monthly/CadastrosSections.h"
#include "monthly/GenerationRecords.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace audesp::monthly {

namespace {

// Registers marked for re-send in a month: any of these tables with REENVIO = the month number.
constexpr const char16_t* kResendTables[] = {u"DESFOR",
                                             u"DESCON",
                                             u"VINCODIGO",
                                             u"CONTRATOS",
                                             u"CADCONV",
                                             u"CONTRATOSADITAMENTO",
                                             u"CADCONVADITAMENTO",
                                             u"DESPES"};

// The closing actions of a run, whatever ends it.
class Closing {
public:
    Closing(generation::RunLog& log, RunObserver* observer) : m_log(log), m_observer(observer) {
        if (m_observer)
            m_observer->runStarted();
    }
    ~Closing() {
        if (m_observer)
            m_observer->runEnded();
        m_log.clearCancel();
    }
    Closing(const Closing&) = delete;
    Closing& operator=(const Closing&) = delete;

private:
    generation::RunLog& m_log;
    RunObserver* m_observer;
};

} // namespace

MonthlyRun::MonthlyRun(FbAttachment& db, generation::RunLog& log, MonthlyDocumentSteps& steps,
                       QString iniSection, RunObserver* observer)
    : m_db(db), m_log(log), m_steps(steps), m_iniSection(std::move(iniSection)), m_observer(observer) {}

RunOutcome MonthlyRun::execute(const generation::MonthlyChoices& choices) {
    m_context = generation::RunContext{};
    m_context.choices = choices;
    m_written.clear();
    m_standing.clear();
    m_journalScope.reset();
    m_journalAtMoment.reset();
    m_problems = false;
    m_refusal = RunOutcome::Refused;
    // A Cancel pressed before this run belongs to no run.
    m_log.clearCancel();
    if (!preChecks())
        return m_refusal;
    // The month is this workstation's from its first write to its records and marks; another
    // workstation on it is told at once, and this one never waits for it.
    m_entities = generation::runEntities(m_db, m_context);
    m_hold = std::make_unique<generation::MonthHold>(
        m_db, m_entities, m_context.ano, m_context.month(),
        generation::MonthHolder::here(m_user, QStringLiteral("gerado")));
    if (!m_hold->held()) {
        const QString refusal = m_hold->refusal();
        m_hold.reset();
        m_log.ui().warning(refusal);
        return RunOutcome::Held;
    }
    // Whatever ends the run, the month is free again.
    const struct Release {
        std::unique_ptr<generation::MonthHold>& hold;
        ~Release() { hold.reset(); }
    } release{m_hold};
    m_files.emplace(m_db);
    // Only now that every check passed does the suite's own data change.
    prepare();
    return runDocuments();
}

generation::MonthlyEnv MonthlyRun::env() {
    generation::MonthlyEnv env{m_context, m_log, m_db};
    env.written = m_files ? &*m_files : nullptr;
    env.standing = &m_standing;
    return env;
}

void MonthlyRun::prepare() {
    deleteMisplacedClosingEntries();
    const generation::MonthlyChoices& choices = m_context.choices;
    generation::MonthlyEnv env = this->env();
    if (choices.ticked(generation::Item::Cadastros) && m_context.month() == 1 && !m_context.carregaXmlAtivo) {
        CORRIGE_DOCUMENTOS_FORNECEDORES(env);
        m_context.suppliersCorrected = true;
    }
    if (choices.ticked(generation::Item::ContaCorrente))
        m_context.journal = m_steps.prepareJournal(env);
}

RunOutcome MonthlyRun::runDocuments() {
    const Closing closing(m_log, m_observer);
    const generation::MonthlyChoices& choices = m_context.choices;
    {
        // The package's documents come from one moment of the database: the court checks them
        // against each other. The reconciliation's procedures may stage rows of their own.
        const bool stages = choices.ticked(generation::Item::ContaContabil) ||
                            choices.ticked(generation::Item::ContaCorrente) ||
                            choices.ticked(generation::Item::Conciliacao);
        Moment moment(m_db, stages ? Moment::Access::Staging : Moment::Access::ReadOnly,
                      LockWait::atMost(m_lockWaitSeconds));
        // What the trial balance and the detail read of the journal that others may still change,
        // as the moment sees it: the records and the lock follow only if the present agrees.
        if (choices.ticked(generation::Item::ContaContabil) ||
            choices.ticked(generation::Item::ContaCorrente)) {
            FbTransaction read = m_db.beginRead();
            m_journalScope = journalScope(read, m_context, generation::entityGroup(m_db, m_context));
            m_journalAtMoment = readJournalState(read, *m_journalScope);
        }
        documents();
        moment.end();
    }
    return finish();
}

void MonthlyRun::documents() {
    const generation::MonthlyChoices& choices = m_context.choices;
    if (!cancelPending() && choices.ticked(generation::Item::Cadastros))
        registers();

    // In period 14 the trial balance keeps only the accounts the current-account detail staged.
    std::pair<MonthlyStep, DocumentKind> order[] = {{MonthlyStep::ContaContabil, DocumentKind::Contabil},
                                                    {MonthlyStep::ContaCorrente, DocumentKind::Corrente}};
    if (m_context.month() == 14)
        std::swap(order[0], order[1]);
    for (const auto& [step, kind] : order) {
        const generation::Item item = kind == DocumentKind::Contabil ? generation::Item::ContaContabil
                                                                     : generation::Item::ContaCorrente;
        if (!cancelPending() && choices.ticked(item))
            runStep(step, kind);
    }
    if (choices.ticked(generation::Item::Conciliacao))
        runStep(MonthlyStep::Conciliacao, DocumentKind::Concilia);
    if (choices.ticked(generation::Item::ContaContabil) || choices.ticked(generation::Item::ContaCorrente)) {
        generation::MonthlyEnv env = this->env();
        m_steps.run(MonthlyStep::SaldoEncerramento13, env);
    }
}

void MonthlyRun::registers() {
    const generation::RunContext& c = m_context;
    if (c.geraCodigoAudesp)
        generation::query::executePresent(
            m_db, Sql("DELETE FROM DESCRITOR WHERE MES = ? AND EXERC = ? AND TIPO = 'CADASTRO' AND EXISTS "
                      "(SELECT TABEMPRESA.EMPRESA FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = "
                      "DESCRITOR.ENTIDADE_DURV AND TABEMPRESA.CODAUDESP = ?) ",
                      c.mm(), c.ano, generation::query::textOrNull(c.codAudesp)));
    else
        generation::query::executePresent(
            m_db, Sql("DELETE FROM DESCRITOR WHERE ENTIDADE_DURV = ? AND MES = ? AND EXERC = ? "
                      "AND TIPO = 'CADASTRO' ",
                      c.entity(), c.mm(), c.ano));
    runStep(MonthlyStep::Cadastros, DocumentKind::Cadastro);
    // A Cancel pressed meanwhile is not lost under the question's box: the re-send is not offered.
    if (!cancelPending() && resendMarksExist() &&
        m_log.ui().askYesNo(
            QStringLiteral("Atenção"),
            QStringLiteral("Deseja Gerar o Arquivo de Reenvio dos Cadastros Contábeis referente ao "
                           "Mês de ") +
                generation::monthText(c.month()) + QLatin1Char('?'),
            false)) {
        generation::MonthlyEnv env = this->env();
        // The re-send document has no record of its own.
        if (m_steps.run(MonthlyStep::CadastrosReenvio, env) == generation::StepResult::WrittenWithProblems)
            m_problems = true;
    }
}

bool MonthlyRun::resendMarksExist() {
    const QString month = QString::number(m_context.month());
    for (const char16_t* table : kResendTables)
        if (generation::query::hasRow(m_db, "SELECT FIRST 1 1 FROM " +
                                                Sql::identifier(QString::fromUtf16(table)) +
                                                Sql(" WHERE REENVIO = ?", month)))
            return true;
    return false;
}

void MonthlyRun::runStep(MonthlyStep step, DocumentKind kind) {
    generation::MonthlyEnv env = this->env();
    const qsizetype linesBefore = m_log.errors().size();
    switch (m_steps.run(step, env)) {
    case generation::StepResult::Written:
        m_written.push_back(kind);
        break;
    case generation::StepResult::WrittenWithProblems:
        m_problems = true;
        break;
    case generation::StepResult::NotWritten:
        notWritten(kind, linesBefore);
        break;
    }
}

// A ticked document its step did not write is a line of the error log, so that the run never ends
// as a success with less than the user asked for, and says which one is missing. A step that said
// why in the log, a document that stands as it went out and a cancel need no line.
void MonthlyRun::notWritten(DocumentKind kind, qsizetype linesBefore) {
    if (m_log.errors().size() > linesBefore || m_standing.contains(documentKindText(kind)) ||
        m_log.cancelRequested())
        return;
    m_log.addError(QStringLiteral("ERRO: O ") + documentCaption(kind) +
                   (linesBefore > 0 ? QStringLiteral(" marcado não foi gerado: o Log Erros já tinha erros.")
                                    : QStringLiteral(" marcado não foi gerado: a geração parou no aviso "
                                                     "mostrado.")));
    m_log.showTab(generation::LogTab::Errors);
}

bool MonthlyRun::cancelPending() {
    // A click on Cancel made while a step worked without the window's events waits in the queue:
    // it is taken before the run looks, or it would come only after the run had ended.
    m_log.ui().keepResponsive();
    return m_log.cancelRequested();
}

RunOutcome MonthlyRun::finish() {
    m_movedLock.reset();
    const RunOutcome outcome = conclude();
    // The month is free before the user reads how the run ended.
    m_hold.reset();
    UserInteraction& ui = m_log.ui();
    switch (outcome) {
    case RunOutcome::Cancelled:
        ui.warning(QStringLiteral("Operação cancelada pelo usuário!"));
        break;
    case RunOutcome::WithProblems:
        ui.warning(QStringLiteral("Arquivos gerados, verifique os erros encontrados na aba \"Log Erros\"!"));
        m_log.showTab(generation::LogTab::Errors);
        break;
    case RunOutcome::NothingWritten:
        ui.warning(QStringLiteral("Nenhum arquivo foi gerado!"));
        break;
    case RunOutcome::RecordingFailed:
        ui.error(QStringLiteral("Erro ao Gravar a Tabela Descritor!"), QStringLiteral("Erro"));
        break;
    case RunOutcome::JournalChanged:
        tellJournalChanged();
        break;
    case RunOutcome::Recorded:
        ui.information(QStringLiteral("Arquivos gerados com sucesso!"));
        if (m_movedLock)
            generation::announceEntityLock(ui, *m_movedLock);
        break;
    default:
        break;
    }
    return outcome;
}

// How the run ends, with the records, the files recorded as sent and the entity lock written when
// it succeeded; no box.
RunOutcome MonthlyRun::conclude() {
    if (cancelPending())
        return RunOutcome::Cancelled;
    m_log.completeRun();
    if (m_log.hasErrors() || m_problems)
        return RunOutcome::WithProblems;
    // A step that returned without writing leaves nothing to record and no lock to move; a
    // document that went out before and stands as it went keeps its record.
    if (m_written.empty() && m_standing.isEmpty())
        return RunOutcome::NothingWritten;
    std::vector<DocumentKind> kinds = m_written;
    for (const QString& kind : std::as_const(m_standing))
        for (const DocumentKind k :
             {DocumentKind::Cadastro, DocumentKind::Contabil, DocumentKind::Corrente, DocumentKind::Concilia})
            if (documentKindText(k) == kind)
                kinds.push_back(k);
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    const bool journalSent = std::any_of(m_written.begin(), m_written.end(), [](DocumentKind k) {
        return k == DocumentKind::Contabil || k == DocumentKind::Corrente;
    });
    // The records, the files recorded as sent and the entity lock commit together, before the
    // box, and only over the journal the documents read: a month is never recorded as sent with
    // its journal still open to changes, nor with entries its documents do not hold. A row held
    // elsewhere is waited for a bounded time; then nothing is recorded, and the log says why.
    bool recorded = false;
    try {
        UnitOfWork unit(presentWrite, m_db, LockWait::atMost(m_lockWaitSeconds));
        if (journalSent && journalChanged(unit.transaction())) {
            unit.rollback();
            return RunOutcome::JournalChanged;
        }
        recorded = recordGeneratedDocuments(m_db, m_context, kinds);
        if (recorded) {
            m_files->markSent(unit.transaction());
            if (journalSent)
                m_movedLock =
                    generation::advanceEntityLocks(unit.transaction(), m_context.entity(), m_context.month(),
                                                   m_context.ano.toInt(), m_context.pacoteConjunto());
            recorded = unit.finish();
        }
    } catch (const DbError& e) {
        // A row held elsewhere beyond the wait is told; any other failure ends the run as before.
        if (!e.lockConflict())
            throw;
        m_log.addError(QStringLiteral("ERRO: ") + engineRefusal(e.message()));
        recorded = false;
    }
    if (!recorded) {
        m_movedLock.reset();
        return RunOutcome::RecordingFailed;
    }
    return m_written.empty() ? RunOutcome::NothingWritten : RunOutcome::Recorded;
}

bool MonthlyRun::journalChanged(FbTransaction& transaction) const {
    return m_journalAtMoment && readJournalState(transaction, *m_journalScope) != *m_journalAtMoment;
}

// Entries of the month were saved elsewhere after the documents read the journal: the documents do
// not hold them, so the month is neither recorded nor locked.
void MonthlyRun::tellJournalChanged() {
    const QString text =
        QStringLiteral("Outra estação lançou no diário de ") + generation::monthText(m_context.month()) +
        QStringLiteral(" de ") + m_context.ano +
        QStringLiteral(" durante a geração: os arquivos gravados não trazem esses lançamentos, e nada foi "
                       "registrado como enviado nem travado. Gere os arquivos novamente.");
    m_log.addError(QStringLiteral("ERRO: ") + text);
    m_log.showTab(generation::LogTab::Errors);
    m_log.ui().warning(text);
}

} // namespace audesp::monthly
