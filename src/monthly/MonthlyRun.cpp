#include "monthly/MonthlyRun.h"

#include "bindings/DocumentHeader.h"
#include "core/app/DataModule.h"
#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "core/data/UnitOfWork.h"
#include "core/db/DbError.h"
#include "core/db/Moment.h"
#include "core/db/TableReservation.h"
#include "generation/JournalChanges.h"
#include "generation/JournalLocks.h"
#include "generation/MonthHold.h"
#include "generation/OutputFolderLock.h"
#include "generation/Queries.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"
#include "monthly/CadastrosSections.h"
#include "monthly/GenerationRecords.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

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
    m_wroteAny = false;
    m_refusal = RunOutcome::Refused;
    // A Cancel pressed before this run belongs to no run.
    m_log.clearCancel();
    if (!preChecks())
        return m_refusal;
    // The month is this workstation's from its first write to its records and marks; another
    // workstation on it is told at once, and this one never waits for it.
    m_entities = generation::runEntities(m_db, m_context);
    {
        // A workstation that ended without letting its month go (killed, its machine off) keeps
        // the engine a few seconds before it frees the month: the database engine finds it gone
        // only after a wait of its own. The user sees what the run waits for, and why.
        const auto wait = m_log.ui().showWait(
            QStringLiteral("Verificando se outra estação está gerando o mês... (uma estação encerrada sem "
                           "liberar o mês é liberada pelo banco de dados em alguns segundos)"));
        m_hold = std::make_unique<generation::MonthHold>(
            m_db, m_entities, m_context.ano, m_context.month(),
            generation::MonthHolder::here(m_user, QStringLiteral("gerado")));
    }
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
    m_files.emplace(m_db, m_hold.get());
    // Only now that every check passed does the suite's own data change.
    if (!prepare()) {
        m_log.ui().warning(generation::journalKeptMessage());
        return RunOutcome::Refused;
    }
    return runDocuments();
}

generation::MonthlyEnv MonthlyRun::env() {
    generation::MonthlyEnv env{m_context, m_log, m_db};
    env.written = m_files ? &*m_files : nullptr;
    env.standing = &m_standing;
    env.intakeCheck = m_steps.intakeCheck();
    return env;
}

bool MonthlyRun::prepare() {
    if (!deleteMisplacedClosingEntries())
        return false;
    const generation::MonthlyChoices& choices = m_context.choices;
    generation::MonthlyEnv env = this->env();
    if (choices.ticked(generation::Item::Cadastros) && m_context.month() == 1 && !m_context.carregaXmlAtivo) {
        CORRIGE_DOCUMENTOS_FORNECEDORES(env);
        m_context.suppliersCorrected = true;
    }
    if (choices.ticked(generation::Item::ContaCorrente)) {
        m_context.journal = m_steps.prepareJournal(env);
        if (m_context.journal.declined)
            return false;
    }
    return true;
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
        try {
            documents();
        } catch (...) {
            putBackKept();
            throw;
        }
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
    tieDocuments();
    // A cancel (at "Recalcular Balancete?" too) writes nothing more.
    if (!cancelPending() && choices.ticked(generation::Item::Conciliacao))
        runStep(MonthlyStep::Conciliacao, DocumentKind::Concilia);
    if (choices.ticked(generation::Item::ContaContabil) || choices.ticked(generation::Item::ContaCorrente)) {
        generation::MonthlyEnv env = this->env();
        m_steps.run(MonthlyStep::SaldoEncerramento13, env);
    }
}

// The trial balance and the current-account detail state the same figures, as the court compares
// them: a difference is a line of the error log, and the package is not recorded. A detail sent
// without its trial balance is compared with the month's trial balance at its name in the folder,
// the one the court holds with it, and a trial balance sent alone with the detail there.
void MonthlyRun::tieDocuments() {
    const generation::PackageTie* tie = m_steps.packageTie();
    const auto wrote = [&](DocumentKind kind) {
        return std::find(m_written.begin(), m_written.end(), kind) != m_written.end();
    };
    if (!tie || !*tie || !m_files)
        return;
    const bool detailAlone = !m_context.choices.ticked(generation::Item::ContaContabil);
    const bool trialBalanceAlone = !m_context.choices.ticked(generation::Item::ContaCorrente);
    if ((detailAlone && trialBalanceAlone) || (!detailAlone && !wrote(DocumentKind::Contabil)) ||
        (!trialBalanceAlone && !wrote(DocumentKind::Corrente)))
        return;
    std::optional<generation::WrittenDocument> trialBalance;
    std::optional<generation::WrittenDocument> detail;
    const auto& files = m_files->files();
    const auto& paths = m_files->paths();
    for (std::size_t n = 0; n < files.size() && n < paths.size(); ++n) {
        QFile file(paths[n]);
        if (!file.open(QIODevice::ReadOnly))
            continue; // a file gone from its name is told when the run records
        generation::WrittenDocument document{files[n].first, file.readAll()};
        QXmlStreamReader reader(document.bytes);
        if (!reader.readNextStartElement())
            continue;
        const QStringView root = reader.name();
        if (root.startsWith(u"BalanceteContabilGeral"))
            trialBalance = std::move(document);
        else if (root.startsWith(u"DetalheMovimentoMensal"))
            detail = std::move(document);
    }
    // The folder is the municipality's: a companion there of another entity (the names carry
    // none) says nothing of this entity's month, and is not compared.
    const auto inTheFolder = [&](std::optional<generation::WrittenDocument>& document, const QString& name) {
        const QString path = QDir(m_context.diretorioXml).filePath(name);
        QFile file(path);
        if (document || !file.open(QIODevice::ReadOnly))
            return;
        bool number = false;
        const int own = m_context.codigoEntidadeAudesp.trimmed().toInt(&number);
        if (const std::optional<QString> other = xml::descritorEntidade(path);
            number && other && other->trimmed().toInt() != own) {
            m_log.addNote(QStringLiteral("O arquivo ") + name +
                          QStringLiteral(" da pasta de saída é da entidade ") + other->trimmed() +
                          QStringLiteral(", não desta: o documento gerado não foi comparado com ele."));
            return;
        }
        document = generation::WrittenDocument{name, file.readAll()};
    };
    const QString package = generation::packageText(m_context.choices.package);
    if (detailAlone)
        inTheFolder(trialBalance,
                    generation::trialBalanceFileName(package, anoLayout(m_context.ano), m_context.month()));
    if (trialBalanceAlone)
        inTheFolder(detail, generation::currentAccountsFileName(package, anoLayout(m_context.ano),
                                                                m_context.month()));
    if (!trialBalance || !detail)
        return;
    const QStringList differences = (*tie)(m_db, m_context, *trialBalance, *detail);
    for (const QString& line : differences)
        m_log.addError(line);
    if (!differences.isEmpty())
        m_log.showTab(generation::LogTab::Errors);
}

void MonthlyRun::registers() {
    const generation::RunContext& c = m_context;
    // The month's record of its registers stays until the run records the new ones.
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
        const generation::StepResult resend = m_steps.run(MonthlyStep::CadastrosReenvio, env);
        if (resend == generation::StepResult::WrittenWithProblems)
            m_problems = true;
        m_wroteAny = m_wroteAny || resend != generation::StepResult::NotWritten;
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
        m_wroteAny = true;
        break;
    case generation::StepResult::WrittenWithProblems:
        m_problems = true;
        m_wroteAny = true;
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
    RunOutcome outcome = RunOutcome::WithProblems;
    try {
        outcome = conclude();
    } catch (...) {
        putBackKept();
        throw;
    }
    const bool tookBack = outcome != RunOutcome::Recorded && putBackKept();
    // The month is free before the user reads how the run ended.
    m_hold.reset();
    UserInteraction& ui = m_log.ui();
    switch (outcome) {
    case RunOutcome::Cancelled:
        ui.warning(QStringLiteral("Operação cancelada pelo usuário!"));
        break;
    case RunOutcome::WithProblems:
        ui.warning(
            tookBack && m_context.pacoteConjunto()
                ? QStringLiteral("Nenhum arquivo do pacote conjunto ficou com seu nome na pasta de saída, "
                                 "verifique os erros encontrados na aba \"Log Erros\"!")
            : m_wroteAny
                ? QStringLiteral("Arquivos gerados, verifique os erros encontrados na aba \"Log Erros\"!")
                : QStringLiteral(
                      "Nenhum arquivo foi gerado, verifique os erros encontrados na aba \"Log Erros\"!"));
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
        if (m_log.hasWarnings()) {
            ui.information(generation::succeededWithWarnings());
            m_log.showTab(generation::LogTab::Errors);
        } else {
            ui.information(QStringLiteral("Arquivos gerados com sucesso!"));
        }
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
    // The records, the files recorded as sent, the marks that wait for them and the entity lock
    // commit together, before the box, and only over what stands in the present: the journal the
    // documents read (its entries and the locks that bound them), kept from other writers while it
    // is compared and the records commit, and each file at its name as the run wrote it, the
    // output folder kept from this program's other writers meanwhile. A month is never recorded
    // as sent with its journal still open to changes, nor with entries or files its documents do
    // not hold. A row or the journal held elsewhere is waited for a bounded time; then nothing is
    // recorded, and the log says why.
    bool recorded = false;
    try {
        std::vector<std::unique_ptr<generation::OutputFolderLock>> folders;
        for (const QString& folder : m_files->folders())
            folders.push_back(std::make_unique<generation::OutputFolderLock>(folder));
        const LockWait wait = LockWait::atMost(m_lockWaitSeconds);
        std::optional<UnitOfWork> unit;
        const auto recording = m_log.ui().showWait(QStringLiteral("Registrando os arquivos gerados..."));
        try {
            const TableReservation journal(m_db, journalSent ? QStringList{QStringLiteral("CONDIA_TCE")}
                                                             : QStringList());
            unit.emplace(presentWrite, m_db, wait);
        } catch (const DbError& e) {
            if (!e.lockConflict() || !journalSent)
                throw;
            tellNotRecorded(
                QStringLiteral("outra estação está gravando no diário e não o liberou em ") +
                QString::number(m_lockWaitSeconds) +
                (m_lockWaitSeconds == 1 ? QStringLiteral(" segundo") : QStringLiteral(" segundos")));
            return RunOutcome::WithProblems;
        }
        // The locks the records rest on stay as compared until they commit.
        if (journalSent)
            generation::holdEntityLocks(unit->transaction(),
                                        m_journalScope ? m_journalScope->entities : QList<int>{},
                                        m_context.entity().trimmed(), m_context.pacoteConjunto());
        if (journalSent && journalChanged(unit->transaction())) {
            unit->rollback();
            return RunOutcome::JournalChanged;
        }
        if (const QStringList replaced = m_files->replacedSince(); !replaced.isEmpty()) {
            unit->rollback();
            tellNotRecorded((replaced.size() == 1
                                 ? QStringLiteral("o arquivo ") + replaced[0] +
                                       QStringLiteral(" foi substituído ou alterado")
                                 : QStringLiteral("os arquivos ") + replaced.join(QStringLiteral(", ")) +
                                       QStringLiteral(" foram substituídos ou alterados")) +
                            QStringLiteral(" na pasta de saída depois que esta geração o") +
                            (replaced.size() == 1 ? QString() : QStringLiteral("s")) +
                            QStringLiteral(" gravou (por outra geração ou outro programa)"));
            return RunOutcome::WithProblems;
        }
        // The earlier periods a closing period follows, as they stand now.
        if (const std::optional<QString> unsent =
                unsentEarlierPeriods(unit->transaction(), m_context, kinds)) {
            unit->rollback();
            m_log.addError(QStringLiteral("ERRO: ") + *unsent);
            return RunOutcome::WithProblems;
        }
        recorded = recordGeneratedDocuments(m_db, m_context, kinds, m_written);
        if (recorded) {
            // A document's marks that do not stand leave the month unrecorded; they said why.
            if (!m_files->recordingWork()) {
                unit->rollback();
                return RunOutcome::WithProblems;
            }
            m_files->markSent(unit->transaction());
            // Grouped by court code, every entity recorded has its journal locked with the month.
            if (journalSent)
                for (const int entity : m_context.geraCodigoAudesp && !m_context.pacoteConjunto()
                                            ? generation::entityGroup(m_db, m_context)
                                            : QList<int>{m_context.entity().trimmed().toInt()})
                    if (const std::optional<QDate> moved = generation::advanceEntityLocks(
                            unit->transaction(), QString::number(entity), m_context.month(),
                            m_context.ano.toInt(), m_context.pacoteConjunto()))
                        m_movedLock = moved;
            recorded = unit->finish();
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

// Nothing of the run was recorded: the files it kept beside stand at their names again, and the
// log says where its own went. A joint package, which stays in the folder only whole, takes every
// document it wrote from its name. Whether any line was told.
bool MonthlyRun::putBackKept() {
    if (!m_files)
        return false;
    const QStringList told = m_files->putBackKept(m_context.pacoteConjunto());
    for (const QString& line : told)
        m_log.addError(line);
    if (!told.isEmpty())
        m_log.showTab(generation::LogTab::Errors);
    return !told.isEmpty();
}

bool MonthlyRun::journalChanged(FbTransaction& transaction) const {
    if (!m_journalAtMoment)
        return false;
    // The locks bound what was compared: one lifted meanwhile (the suite's unlock) opened entries
    // the moment never counted, whatever was saved there.
    const JournalScope present = journalScope(transaction, m_context, m_journalScope->entities);
    if (m_journalScope->after && (!present.after || *present.after < *m_journalScope->after))
        return true;
    return readJournalState(transaction, *m_journalScope) != *m_journalAtMoment;
}

// What was written stands in the folder, but nothing was recorded: the log and the box say why.
void MonthlyRun::tellNotRecorded(const QString& why) {
    QString text =
        QStringLiteral("Os arquivos de ") + generation::monthText(m_context.month()) +
        QStringLiteral(" de ") + m_context.ano + QStringLiteral(" não foram registrados como enviados: ") +
        why + QStringLiteral(". Nada foi registrado como enviado nem travado. Gere os arquivos novamente.");
    m_log.addError(QStringLiteral("ERRO: ") + text);
}

// Entries of the month were saved, changed or removed elsewhere after the documents read the
// journal, or its lock lifted: the documents do not hold that journal, so the month is neither
// recorded nor locked.
void MonthlyRun::tellJournalChanged() {
    const QString text =
        QStringLiteral("Outra estação alterou o diário de ") + generation::monthText(m_context.month()) +
        QStringLiteral(" de ") + m_context.ano +
        QStringLiteral(" durante a geração: os arquivos gravados não trazem essas alterações, e nada foi "
                       "registrado como enviado nem travado. Gere os arquivos novamente.");
    m_log.addError(QStringLiteral("ERRO: ") + text);
    m_log.showTab(generation::LogTab::Errors);
    m_log.ui().warning(text);
}

} // namespace audesp::monthly
