/*
 * Decides whether a monthly document may be written, and calls the writer it was given only when
 * nothing stands against it. The checks speak through the error log: a joint check adds lines
 * there, and the gate that follows refuses the document while the log holds errors, so each check
 * has to run before the gate. The functions at the end wrap these preparations as steps of the
 * run, keeping the writers and clean-ups inside the step so that they live as long as it does.
 */
#include "monthly/PreparaDocumentos.h"

#include "core/app/UserInteraction.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/db/Moment.h"
#include "generation/Queries.h"
#include "generation/RunContext.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"

#include <QDate>

namespace audesp::monthly {

namespace {

// Day and month need two digits each: "31.01.2024" parses, while a text in another form gives an
// invalid QDate, not an exception.
QDate asDate(const QString& ddMmYyyy) {
    return QDate::fromString(ddMmYyyy, QStringLiteral("dd.MM.yyyy"));
}

// Runs `afterwards` when the writer returns or throws.
class Afterwards {
public:
    explicit Afterwards(const std::function<void()>& action) : m_action(action) {}
    ~Afterwards() {
        // An empty function is skipped, since calling it would throw. The action itself must not
        // throw either: it runs in a destructor, where an escaping exception ends the program.
        if (m_action)
            m_action();
    }
    // A copy would run the action a second time.
    Afterwards(const Afterwards&) = delete;
    Afterwards& operator=(const Afterwards&) = delete;

private:
    // Held by reference, so the function must outlive this object; the callers pass one of their
    // own parameters, which lasts for the whole call.
    const std::function<void()>& m_action;
};

// Lines already in the error log keep the document from being written.
bool gateClosed(generation::MonthlyEnv& env) {
    if (!env.log.hasErrors())
        return false;
    env.log.showTab(generation::LogTab::Errors);
    return true;
}

} // namespace

void checkJointRecords(generation::MonthlyEnv& env, const JointCheck& check) {
    const generation::RunContext& c = env.context;
    Sql entities =
        "SELECT EMPRESA, NOME, TIPO, GERA_AUDESP FROM TABEMPRESA WHERE TIPO <> 1 AND EMPRESA NOT IN "
        "(SELECT EMPRESA FROM CADCLI) AND (DATA_EXT IS NULL OR DATA_EXT >= :ULTIMO_DIA)";
    // In SQL a NULL code compared with <> is neither true nor false, so the plain comparison drops
    // entities without a code. The form with IS NULL keeps them, which is what codeRequired asks
    // for.
    if (c.geraCodigoAudesp)
        entities += check.codeRequired ? Sql(" AND ((CODAUDESP <> :CODAUDESP) OR (CODAUDESP IS NULL))")
                                       : Sql(" AND CODAUDESP <> :CODAUDESP");
    entities += " ORDER BY EMPRESA";

    // Lines are gathered first and logged after the block, when the statements and the read
    // transaction are gone.
    QStringList lines;
    {
        FbTransaction tr = env.db.beginRead();
        FbStatement select(tr, entities);
        select.setValue(QStringLiteral("ULTIMO_DIA"), asDate(c.lastDay()));
        if (c.geraCodigoAudesp)
            select.setValue(QStringLiteral("CODAUDESP"), generation::query::textOrNull(c.codAudesp));
        // Prepared once and opened again for each entity: parameters 0, 1 and 3 stay as set here,
        // and only parameter 2, the entity, changes in the loop.
        FbStatement record(tr, "SELECT FIRST 1 1 FROM DESCRITOR WHERE EXERC = ? AND MES = ? "
                               "AND ENTIDADE_DURV = ? AND TIPO = ?");
        record.set(0, c.ano);
        record.set(1, c.mm());
        record.set(3, check.kind);
        FbResultSet rs = select.open();
        while (rs.next()) {
            record.set(2, rs.asString(0));
            FbResultSet found = record.open();
            if (found.next())
                continue;
            const bool generatedHere = rs.asInt(2) == 1 || rs.asString(3).trimmed() == QLatin1String("S");
            lines << check.linePrefix + rs.asString(0) + QLatin1Char('-') + rs.asString(1) +
                         (generatedHere ? QStringLiteral(" não foi gerado para o Mês de Referência")
                                        : QStringLiteral(" não foi carregado para o Mês de Referência"));
        }
    }
    for (const QString& line : lines)
        env.log.addError(line);
}

generation::StepResult
PREPARA_CONTA_CONTABIL(generation::MonthlyEnv& env,
                       const std::function<generation::StepResult()>& contasContabeis) {
    const generation::RunContext& c = env.context;
    if (c.pacoteConjunto())
        checkJointRecords(env, kJointContaContabil);
    // The final closing of 2014 went out whatever the current-account detail logged.
    const bool gateWaived = c.ano == QLatin1String("2014") && c.month() == 14;
    // The waiver is tested first, so in period 14 of 2014 the log is not even asked and the error
    // tab not shown; lines the joint check has just added do not stop the document either. Period
    // 14 of 2015 goes through the gate as usual.
    if (!gateWaived && gateClosed(env))
        return generation::StepResult::NotWritten;
    // The month keeps its record until the run records its new documents (MonthlyRun).
    return contasContabeis();
}

generation::StepResult PREPARA_CONTA_CORRENTE(generation::MonthlyEnv& env, const ContaCorrenteCalls& calls) {
    const generation::RunContext& c = env.context;
    // A missing value becomes an empty text, which is not "N", so the previous closing is then
    // required.
    const QString consideraAnoAnterior =
        generation::query::firstText(env.db, "SELECT CONSIDERA_ANOANT FROM CADCLI").value_or(QString());
    // For exercise "2024" this looks for period 14 of "2023". The query names no TIPO, so a record
    // of whatever kind counts.
    const bool previousClosingSent = generation::query::hasRow(
        env.db, Sql("SELECT DISTINCT MES FROM DESCRITOR WHERE EXERC = ? AND ENTIDADE_DURV = ? AND MES = '14'",
                    QString::number(c.ano.toInt() - 1), c.entity()));
    if (!previousClosingSent && consideraAnoAnterior.trimmed() != QLatin1String("N")) {
        env.ui().warning(
            QStringLiteral("Existem XMLs (Conta-Corrente) da Entidade referente ao exercício anterior que "
                           "não foram carregados!"));
        if (calls.carregaXmlAnterior) {
            // The loader is no part of this run's documents: it reads and writes the present.
            const Moment::Pause pause(env.db);
            calls.carregaXmlAnterior();
        }
        // The record is not looked up again after the loader returns, so this step writes nothing
        // even if the loader has just filled the gap.
        return generation::StepResult::NotWritten;
    }
    // Whatever the previous exercise's setting: a joint detail without an entity's detail of the
    // month would go out without its items.
    if (c.pacoteConjunto())
        checkJointRecords(env, kJointContaCorrente);
    if (gateClosed(env))
        return generation::StepResult::NotWritten;
    // Created after the gate and before the writer: a refused document triggers no clean-up, while
    // a writer that returns or throws is always followed by it.
    const Afterwards cleanUp(calls.afterwards);
    return calls.contasCorrentes ? calls.contasCorrentes(env) : generation::StepResult::NotWritten;
}

generation::StepResult PREPARA_CONCILIACAO(
    generation::MonthlyEnv& env,
    const std::function<generation::StepResult(generation::MonthlyEnv&, const QString&)>& conciliacao,
    const std::function<void()>& afterwards) {
    if (gateClosed(env))
        return generation::StepResult::NotWritten;
    const Afterwards cleanUp(afterwards);
    // The clean-up runs after this result has been computed, and also when no writer was given.
    return conciliacao ? conciliacao(env, env.context.lastDay()) : generation::StepResult::NotWritten;
}

void addSaldoEncerramento13Step(MonthlyDocuments& steps) {
    // The returned flag is dropped because the findings act through the error log, where they
    // close the gate for steps that run later. The step itself has no document, hence NotWritten.
    steps.set(MonthlyStep::SaldoEncerramento13, [](generation::MonthlyEnv& env) {
        VERIFICA_SALDO_ENCERRAMENTO_13(env);
        return generation::StepResult::NotWritten;
    });
}

void addContaCorrenteStep(MonthlyDocuments& steps, ContaCorrenteCalls calls) {
    // The preparer has to be taken before the next statement moves calls into the step; afterwards
    // calls no longer reliably holds it.
    steps.setJournalPreparer(calls.prepareJournal);
    steps.set(MonthlyStep::ContaCorrente, [calls = std::move(calls)](generation::MonthlyEnv& env) {
        return PREPARA_CONTA_CORRENTE(env, calls);
    });
}

void addConciliacaoStep(
    MonthlyDocuments& steps,
    std::function<generation::StepResult(generation::MonthlyEnv&, const QString&)> conciliacao,
    std::function<void()> afterwards) {
    steps.set(MonthlyStep::Conciliacao,
              [conciliacao = std::move(conciliacao), afterwards = std::move(afterwards)](
                  generation::MonthlyEnv& env) { return PREPARA_CONCILIACAO(env, conciliacao, afterwards); });
}

} // namespace audesp::monthly
