/*
 * Runs one generation from the user's choices to a RunOutcome. execute resets the log, lets
 * preChecks validate the choices and fill m_context, and then has the balance sheets written from
 * that context. Cancellation and other exceptions are caught so that the observer, the cancel flag
 * and the messages are dealt with before the call ends. m_saved tells whether the balance sheets
 * of the latest run were saved.
 */
#include "annual/AnnualRun.h"

#include "annual/AnnualLog.h"
#include "annual/BalanceSheets.h"
#include "annual/EntityScope.h"
#include "core/app/UserInteraction.h"
#include "core/db/FbAttachment.h"
#include "core/db/Moment.h"
#include "core/settings/AudespIni.h"
#include "core/text/Utils.h"
#include "generation/Queries.h"
#include "generation/RunEnv.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"
#include "monthly/BalanceGrouping.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace audesp::annual {

namespace {

// The entities of the budget, of the bank accounts or of the journal, and the chosen entity, without
// a court code (none or 0).
QStringList withoutCourtCode(FbAttachment& db, const AnnualChoices& choices) {
    return entitiesWithoutCourtCode(db, choices.pacote == Pacote::Isolado ? choices.entidade : QString());
}

} // namespace

// `observer` may be null, and both calls to it are guarded. `today` becomes the creation date in
// the context, so the run does not read the clock for it here.
AnnualRun::AnnualRun(FbAttachment& db, AnnualLog& log, BalanceSheets& balancos, QString iniSection,
                     int anoLayout, generation::RunObserver* observer, QDate today)
    : m_db(db), m_log(log), m_balancos(balancos), m_iniSection(std::move(iniSection)), m_anoLayout(anoLayout),
      m_observer(observer), m_today(today) {}

RunOutcome AnnualRun::refuse(const QString& text, RunOutcome outcome) {
    m_log.run().ui().warning(text);
    return outcome;
}

// Returns nothing when the run may go on, else the outcome to end with. The checks stop at the
// first failure, so the user sees one message at a time and m_context may be only partly filled
// after a refusal.
std::optional<RunOutcome> AnnualRun::preChecks(const AnnualChoices& choices) {
    m_context = AnnualContext{};
    m_context.pacote = choices.pacote;
    m_context.ENTIDADE = choices.entidade.trimmed();
    m_context.anoLayout = m_anoLayout;
    m_context.creationDate = m_today;

    // Comes first because the year is also part of the setting name for the output folder: 2023
    // reads "DIR2023". A missing year ends the run without a further message from here.
    const std::optional<QString> year = generation::exerciseYear(m_db, m_log.run());
    if (!year)
        return RunOutcome::Refused;
    m_context.ANO = *year;
    if (choices.pacote == Pacote::None)
        return refuse(QStringLiteral("Selecione o tipo de pacote a ser gerado!!!"));
    if (choices.pacote == Pacote::Isolado && m_context.ENTIDADE.isEmpty())
        return refuse(QStringLiteral("Selecione a Entidade para Gerar o Movimento Isolado!!!"));

    // The monthly run's reading of the setting: a spelling that is neither is refused, not guessed.
    const monthly::BalanceGrouping grouping = monthly::readBalanceGrouping(m_db);
    if (!grouping.known)
        return refuse(monthly::balanceGroupingRefusal(grouping.value));
    m_context.GERA_CODIGO_AUDESP = grouping.grouped;
    // Without grouping, or without a chosen entity, CODAUDESP keeps the empty text from the reset
    // above.
    if (m_context.GERA_CODIGO_AUDESP && !m_context.ENTIDADE.isEmpty())
        m_context.CODAUDESP =
            generation::query::firstText(
                m_db, Sql("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = ?", m_context.ENTIDADE))
                .value_or(QString())
                .trimmed();
    // One entity without a court code is enough to refuse the run, and the message is built from
    // the whole list.
    if (const QStringList uncoded = withoutCourtCode(m_db, choices); !uncoded.isEmpty())
        return refuse(semCodigoAudesp(uncoded));

    m_context.DIRETORIO_XML = CAMINHO(m_iniSection, QStringLiteral("DIR") + m_context.ANO);
    m_context.SIAFI = codigoMunicipio(CAMINHO(m_iniSection, QStringLiteral("SIAFI_CODIGO")));
    if (m_context.SIAFI.trimmed().isEmpty())
        return refuse(
            QStringLiteral("O código SIAFI não foi definido! Entre nas configurações iniciais e informe o "
                           "código SIAFI do município!"));
    if (generation::query::firstText(m_db, "SELECT EMPRESA FROM CADCLI WHERE EMPRESA <> 0")
            .value_or(QString())
            .trimmed()
            .isEmpty())
        return refuse(QStringLiteral("A entidade contábil não foi definida! Entre no módulo Orçamento ou "
                                     "Contas no menu \"Parametros\" "
                                     "\"Informações da Entidade\" e especifique a Entidade Contábil "
                                     "referente a este controle contábil!"));
    m_context.TCE = generation::RETORNA_ENTIDADE(m_db, m_context.ENTIDADE);
    if (m_context.DIRETORIO_XML.isEmpty())
        return refuse(
            QStringLiteral("O diretório onde serão salvos os arquivos XML não foi especificado! Entre na "
                           "opção \"Configurações Iniciais\" e especifique!"));
    // The folder is created only after the user agrees; a "no" refuses the run before any document
    // is started.
    if (!DIRETORIO_EXISTE(m_context.DIRETORIO_XML, false)) {
        if (!m_log.run().ui().askYesNo(
                QStringLiteral("Atenção"),
                QStringLiteral("O diretório ") + m_context.DIRETORIO_XML +
                    QStringLiteral(" onde serão salvos os arquivos XML não existe! Deseja criar?"),
                false))
            return refuse(QStringLiteral(
                "Operação cancelada, devido o diretório onde serão salvos os arquivos xml, não existir!"));
        DIRETORIO_EXISTE(m_context.DIRETORIO_XML, true);
    }

    // Empties the log a second time, after the checks, so the documents start with no rows and no
    // total from before.
    m_log.run().clear();
    m_log.run().setRunTotal(0);
    // This check is the last one, so a missing folder may already have been created when it
    // refuses. It has an outcome of its own, which lets the caller tell it from the other
    // refusals.
    if (!choices.ticked(Item::Balancos) && !choices.ticked(Item::Concessoes) &&
        !choices.ticked(Item::Precatorios) && !choices.ticked(Item::Atividades))
        return refuse(QStringLiteral("Nenhuma opção foi selecionada para Geração do XML!!!"),
                      RunOutcome::NoItem);
    return std::nullopt;
}

RunOutcome AnnualRun::execute(const AnnualChoices& choices) {
    generation::RunLog& runLog = m_log.run();
    UserInteraction& ui = runLog.ui();
    // State from an earlier run has to go before the checks, since a refusal returns without
    // setting it again. A stale cancel request in particular would turn this run's outcome into
    // Cancelled further down.
    m_saved = false;
    m_log.clearPrint();
    runLog.clear();
    runLog.setNewRowImage(generation::LogImage::Filling);
    runLog.showTab(generation::LogTab::Files);
    runLog.clearCancel();

    bool started = false;
    std::optional<RunOutcome> outcome;
    std::exception_ptr escaped;
    try {
        outcome = preChecks(choices);
        if (!outcome) {
            if (m_observer)
                m_observer->runStarted();
            // Set only after runStarted has returned, so runEnded is sent just for runs that were
            // announced; a refused run sends neither.
            started = true;
            BalanceSheetsResult result = BalanceSheetsResult::Saved;
            if (choices.ticked(Item::Balancos)) {
                generation::RunEnv env{m_db, runLog};
                // The balance sheets and their annex come from one moment of the database.
                Moment moment(m_db, Moment::Access::ReadOnly);
                result = m_balancos.GERA_BALANCOS(env, m_log, m_context);
                // Ends the moment before the messages below, so it is not held open while the user
                // reads them.
                moment.end();
                // Stays false when the balance sheets were not ticked, although `result` starts as
                // Saved.
                m_saved = result == BalanceSheetsResult::Saved;
            }
            // The run plans no total (each logged section and document adds a part): it ends
            // with the bar full over the parts it went through.
            runLog.setRunTotal(std::max(1, runLog.runDone()));
            runLog.completeRun();
            // The order sets the priority: an exercise reported as not finalised hides errors, and
            // errors hide warnings. The not finalised case shows no message here.
            if (result == BalanceSheetsResult::NotFinalised) {
                outcome = RunOutcome::NotFinalised;
            } else if (runLog.hasErrors()) {
                ui.error(QStringLiteral("Existem Arquivos Gerados com Erro!!!\rVerifique o Log de Erros!!!"));
                runLog.showTab(generation::LogTab::Errors);
                outcome = RunOutcome::WithErrors;
            } else if (runLog.hasWarnings()) {
                ui.information(generation::succeededWithWarnings());
                runLog.showTab(generation::LogTab::Errors);
                outcome = RunOutcome::Generated;
            } else {
                ui.information(QStringLiteral("Arquivos gerados com sucesso!"));
                outcome = RunOutcome::Generated;
            }
        }
    } catch (const generation::RunCancelled&) {
        outcome = RunOutcome::Cancelled;
    } catch (...) {
        // Held back instead of leaving at once, so that runEnded is sent and the cancel flag is
        // cleared first.
        escaped = std::current_exception();
    }
    if (started && m_observer)
        m_observer->runEnded();
    // The flag is tested apart from RunCancelled because a request can arrive after the last point
    // that would throw it. Such a run also ends as Cancelled, whatever outcome was set before,
    // while m_saved keeps its value.
    if (runLog.cancelRequested()) {
        runLog.clearCancel();
        ui.warning(QStringLiteral("Operação Cancelada!!!"));
        if (!escaped)
            outcome = RunOutcome::Cancelled;
    }
    // The exception wins over any outcome, even when the cancel message has just been shown.
    if (escaped)
        std::rethrow_exception(escaped);
    // Each path that gets here has set an outcome, so Refused is only a fallback.
    return outcome.value_or(RunOutcome::Refused);
}

} // namespace audesp::annual
