#include "planning/PlanningRun.h"

#include "core/app/UserInteraction.h"
#include "core/db/FbAttachment.h"
#include "core/db/Moment.h"
#include "core/settings/AudespIni.h"
#include "core/text/Utils.h"
#include "generation/CourtCodes.h"
#include "generation/Queries.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"
#include "planning/PlanningRoutines.h"

#include <QCoreApplication>

#include <exception>
#include <utility>

namespace audesp::planning {

namespace {

// The tables the current PPA/LDO module keeps; without any of them its planning data are not
// there to be sent.
constexpr const char* kPlanningModuleTables[] = {"PPA_PROGRAMA", "LDO_META", "LDO_AUDESP"};

const QString kNotAllowed = QStringLiteral("Geração do Arquivo XML não Permitida!!!\r");

bool tableExists(FbAttachment& db, const char* table) {
    return generation::query::tableExists(db, QString::fromLatin1(table));
}

// Whether a table has a row; a table the database does not have counts as empty.
bool hasRows(FbAttachment& db, const char* table) {
    return tableExists(db, table) &&
           generation::query::hasRow(db,
                                     "SELECT FIRST 1 1 FROM " + Sql::identifier(QString::fromLatin1(table)));
}

} // namespace

PlanningRun::PlanningRun(FbAttachment& db, generation::RunLog& log, PlanningGenerators& generators,
                         QString iniSection, generation::RunObserver* observer, QDate today)
    : m_db(db), m_log(log), m_generators(generators), m_iniSection(std::move(iniSection)),
      m_observer(observer), m_today(today) {}

RunOutcome PlanningRun::execute(const Choices& choices) {
    m_context = PlanningContext{};
    m_context.choices = choices;
    m_context.creationDate = m_today;
    m_written = 0;
    m_success = true;
    // A section's row is a retrieval problem until its generator says otherwise.
    m_log.setNewRowImage(generation::LogImage::RetrievalProblem);
    if (m_observer)
        m_observer->runStarted();
    m_log.showTab(generation::LogTab::Files);
    m_log.clearCancel();
    m_log.ui().keepResponsive();

    std::optional<RunOutcome> refusal; // its message was the run's only word
    bool checked = false;
    std::exception_ptr escaped;
    try {
        refusal = preChecks();
        checked = !refusal;
        if (checked) {
            prepare();
            // The run's documents come from one moment of the database; the run stages nothing.
            Moment moment(m_db, Moment::Access::ReadOnly);
            documents();
            moment.end();
        }
    } catch (const generation::RunCancelled&) {
        // The document under way ended without a file; the end message says why.
    } catch (...) {
        // Reported by the caller once the run has closed; never as a success.
        m_success = false;
        escaped = std::current_exception();
    }
    if (m_observer)
        m_observer->runEnded();
    // A run that went through its documents (or stopped at one's own check) ends with the bar full,
    // whatever share of its last section it counted; a cancel or an error leaves it where it was.
    if (checked && !escaped && !m_log.cancelRequested())
        m_log.completeRun();
    const RunOutcome outcome = checked ? endMessage() : refusal.value_or(RunOutcome::Refused);
    m_log.clearCancel();
    if (escaped)
        std::rethrow_exception(escaped);
    return outcome;
}

RunOutcome PlanningRun::refuse(const QString& text, RunOutcome outcome) {
    m_log.ui().warning(text);
    return outcome;
}

std::optional<RunOutcome> PlanningRun::preChecks() {
    const Choices& ch = m_context.choices;
    if (!ch.anyTicked())
        return refuse(
            QStringLiteral("Marque abaixo da palavra \"PLANEJAMENTO\" os arquivos que deseja criar!"),
            RunOutcome::NoItem);
    // A document that needs the quadrimester is refused before anything else, not halfway.
    const bool inicial = ch.package == Package::Inicial;
    const bool needsQuadrimester = (!inicial && (ch.ticked(Item::Cadastros) || ch.ticked(Item::Ppa) ||
                                                 ch.ticked(Item::Ldo) || ch.ticked(Item::Loa))) ||
                                   (ch.package == Package::Atualizado && ch.ticked(Item::CadastrosReenvio));
    if (needsQuadrimester && ch.quadrimester == 0) {
        if (ch.package == Package::None)
            return refuse(QStringLiteral("Especifique primeiramente o tipo de pacote!"),
                          RunOutcome::PackageMissing);
        return refuse(QStringLiteral("Informe o Quadrimestre de referência!"),
                      RunOutcome::QuadrimesterMissing);
    }

    if (const auto refusal = generation::courtCodeRefusal(
            m_db,
            QStringLiteral("Existem empresas sem especificação do codigo Audesp fornecido pelo TCE. Entre na "
                           "opção \"Configurações Iniciais\" e informe o codigo Audesp de cada uma das "
                           "entidades existentes!")))
        return refuse(*refusal);

    const std::optional<QString> year = generation::exerciseYear(m_db, m_log);
    if (!year)
        return RunOutcome::Refused;
    m_context.ano = *year;

    const QString empresa =
        generation::query::firstText(m_db, "SELECT EMPRESA FROM CADCLI WHERE EMPRESA <> 0")
            .value_or(QString())
            .trimmed();
    if (empresa.isEmpty())
        return refuse(
            QStringLiteral("A entidade contábil não foi definida! Entre no módulo Orçamento ou Contas no "
                           "menu \"Parametros\" \"Informações da Entidade\" e especifique a Entidade "
                           "Contábil referente a este controle contábil!"));

    m_context.diretorioXml = CAMINHO(m_iniSection, QStringLiteral("DIR") + m_context.ano);
    m_context.codigoMunicipio = codigoMunicipio(CAMINHO(m_iniSection, QStringLiteral("SIAFI_CODIGO")));
    if (m_context.codigoMunicipio.trimmed().isEmpty())
        return refuse(QStringLiteral(
            "O código SIAFI do municipio não foi informado! Entre em \"Configurações Iniciais\" e informe!"));
    if (m_context.diretorioXml.isEmpty())
        return refuse(
            QStringLiteral("O diretório onde serão salvos os arquivos XML não foi especificado! Entre em "
                           "\"configurações Iniciais\" e especifique!"));
    if (!DIRETORIO_EXISTE(m_context.diretorioXml, false))
        return refuse(QStringLiteral("O diretório ") + m_context.diretorioXml +
                      QStringLiteral(" onde serão salvos os arquivos XML não existe!"));

    // Only a run that passed every check clears the logs of the previous one. The entity's court
    // code is looked up after that, so that its line stays in the new log.
    m_log.clear();
    m_context.codigoEntidade =
        QString::number(RETORNA_ENTIDADE(m_db, m_log, empresa, QStringLiteral("MODULO CONTAS:")));
    return std::nullopt;
}

void PlanningRun::prepare() {
    const Choices& ch = m_context.choices;
    if (ch.ticked(Item::Cadastros) || ch.ticked(Item::CadastrosReenvio)) {
        setIndicatorCourtCodes(m_db);
        m_context.indicatorCodesSet = true;
    }
}

void PlanningRun::call(PlanningStep step, const QString& tipo, const QString& mes, const QString& exerc) {
    PlanningEnv env(m_context, m_log, m_db);
    switch (m_generators.run(StepCall{step, tipo, mes, exerc}, env)) {
    case generation::StepResult::Written:
    case generation::StepResult::WrittenWithProblems:
        ++m_written;
        break;
    case generation::StepResult::NotWritten:
        break;
    }
}

void PlanningRun::stop(const QString& text) {
    m_success = false;
    m_log.ui().warning(text);
}

// The documents in their fixed order, whatever the order of ticking. A cancel skips every document
// after the one under way.
void PlanningRun::documents() {
    const Choices& ch = m_context.choices;
    const bool inicial = ch.package == Package::Inicial;
    const QString mes = m_context.mes();
    const QString& ano = m_context.ano;
    const auto next = [&](Item item) { return ch.ticked(item) && !m_log.cancelRequested(); };

    if (next(Item::Cadastros)) {
        if (inicial)
            call(PlanningStep::Cadastro, QStringLiteral("I"));
        else if (!mes.isEmpty())
            call(PlanningStep::Cadastro, QStringLiteral("A"), mes, ano);
    }
    if (next(Item::CadastrosReenvio)) {
        if (ch.package != Package::Atualizado)
            call(PlanningStep::Cadastro, QStringLiteral("R"));
        else if (!mes.isEmpty())
            call(PlanningStep::Cadastro, QStringLiteral("R"), mes, ano);
    }
    if (next(Item::Ppa)) {
        if (inicial && !ppaRevenueEntered())
            return stop(
                QStringLiteral("Digitação/Evolução da Receita não Encontrada!!!\r\rEntre no Módulo PPA/LDO, "
                               "clique no menu PPA > 04 - Receita Digitada e \r05 - Evolução da Receita e "
                               "efetue a inclusão/alteração das informações!!!"));
        if (inicial)
            call(PlanningStep::PpaInicial);
        else
            call(PlanningStep::PpaAtual, {}, mes);
    }
    if (next(Item::Ldo)) {
        if (!ldoAllowed())
            return;
        if (inicial) {
            m_log.ui().showMessage(
                MessageIcon::Information, QCoreApplication::applicationName(),
                QStringLiteral(
                    "Efetue a conferencia das Metas Fiscais no Módulo PPA/LDO > Menu LDO > Digitação da "
                    "LDO > Metas Fiscais, pois, após o armazenamento da LDO Inicial o mesmo não poderá "
                    "ser alterado!"));
            call(PlanningStep::LdoInicial);
        } else {
            call(PlanningStep::LdoAtual, {}, mes);
        }
    }
    if (next(Item::Loa)) {
        if (inicial)
            return call(PlanningStep::LoaInicial);
        if (generation::query::hasRow(m_db, "SELECT 1 FROM CADCLI WHERE EMPRESA IS NULL"))
            return stop(QStringLiteral("Entre no Módulo Orçamento, Menu Parâmetros > Informações da Entidade "
                                       "e informe a Entidade!!!"));
        call(PlanningStep::LoaAtual, {}, mes);
    }
}

bool PlanningRun::ppaRevenueEntered() {
    return generation::query::hasRow(m_db, "SELECT FIRST 1 1 FROM PPA_RECEITA");
}

bool PlanningRun::ldoAllowed() {
    for (const char* table : kPlanningModuleTables)
        if (!tableExists(m_db, table)) {
            stop(kNotAllowed + QStringLiteral("Efetue a Atualização do Módulo PPA/LDO!!!"));
            return false;
        }
    if (hasRows(m_db, "PPAPROG") && !hasRows(m_db, "PPA_PROGRAMA")) {
        stop(kNotAllowed + QStringLiteral("Entre no Módulo PPA\\LDO e efetue a Conversão dos Dados!!!"));
        return false;
    }
    return true;
}

RunOutcome PlanningRun::endMessage() {
    UserInteraction& ui = m_log.ui();
    if (m_log.cancelRequested()) {
        ui.warning(QStringLiteral("Operação Cancelada pelo Usuário!"));
        return RunOutcome::Cancelled;
    }
    if (m_log.hasErrors()) {
        ui.warning(QStringLiteral("Arquivos gerados, verifique os erros encontrados na aba \"Log Erros\"!"));
        m_log.showTab(generation::LogTab::Errors);
        return RunOutcome::WithProblems;
    }
    if (!m_success)
        return RunOutcome::Stopped;
    // The success box needs a written document.
    if (m_written == 0) {
        ui.warning(QStringLiteral("Nenhum arquivo foi gerado!"));
        return RunOutcome::NothingWritten;
    }
    ui.showMessage(MessageIcon::Information, QStringLiteral("OK"),
                   QStringLiteral("Arquivos gerados com sucesso!"));
    return RunOutcome::Generated;
}

} // namespace audesp::planning
