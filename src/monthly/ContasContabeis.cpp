#include "monthly/ContasContabeis.h"

#include "bindings/BalanceteContabil.h"
#include "bindings/DocumentWriter.h"
#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSet.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/ErrorText.h"
#include "generation/DocumentOutput.h"
#include "generation/JournalRowsLeftOut.h"
#include "generation/Queries.h"
#include "generation/RowsLeftOut.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"
#include "monthly/BalanceteScope.h"
#include "monthly/ContasMantidas14.h"
#include "monthly/LoadedRows.h"
#include "monthly/PreparaDocumentos.h"
#include "trialbalance/CalculaBalancete.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

namespace audesp::monthly {

using namespace xml::contascontabeis;

namespace {

// The month planned earlier in the run is offered to this document's computation alone: what it did
// not take is not left for a later computation, outside the run's moment.
class OfferedPlan {
public:
    OfferedPlan(TrialBalanceComputation& computation, const generation::RunContext& context)
        : m_computation(computation) {
        m_computation.offerPlanned(context.plannedTrialBalance, context.entity());
    }
    ~OfferedPlan() { m_computation.offerPlanned(nullptr, QString()); }
    OfferedPlan(const OfferedPlan&) = delete;
    OfferedPlan& operator=(const OfferedPlan&) = delete;

private:
    TrialBalanceComputation& m_computation;
};

const QString kSemLancamentos = QStringLiteral(
    "é necessário efetuar a importação do arquivo XML das Contas Contábeis referente ao Mês de ");

// The document type after the package text, by period.
QString documentTypeSuffix(int month) {
    if (month == 13)
        return QStringLiteral("-ENCERRAMENTO-13-CONTA-CONTABIL");
    if (month == 14)
        return QStringLiteral("-ENCERRAMENTO-14-CONTA-CONTABIL");
    return QStringLiteral("-CONTA-CONTABIL");
}

// The writer's element suffix of the closing periods.
QString periodSuffix(int month) {
    return month > 12 ? QStringLiteral("_%1").arg(month) : QString();
}

int codeOrder(const std::optional<int>& code) {
    return code ? *code : INT_MAX;
}

void addTo(BalanceteLine& line, const BalanceteRow& row) {
    line.saldoInicial += row.saldoInicial;
    line.credi += row.credi;
    line.debit += row.debit;
    const QString ug = QString::number(row.ug);
    if (!line.ugs.contains(ug))
        line.ugs << ug;
}

BalanceteLine emptyLine(const BalanceteRow& row, std::optional<int> code) {
    BalanceteLine line;
    line.conta = row.balco;
    line.entidadeCtb = code;
    line.dc = row.dc;
    return line;
}

} // namespace

bool naturezaValida(const QString& dc) {
    return dc == u"D" || dc == u"C";
}

QString NATUREZA_SALDO(const QString& dc, const QString& balco, const Decimal& saldo) {
    if (saldo.isNegative())
        return QStringLiteral("C");
    if (!saldo.isZero())
        return QStringLiteral("D");
    if (naturezaValida(dc))
        return dc;
    const QChar first = balco.isEmpty() ? QChar() : balco.at(0);
    if (!first.isDigit() || first == QLatin1Char('0'))
        return QStringLiteral("D");
    return first.digitValue() % 2 == 1 ? QStringLiteral("D") : QStringLiteral("C");
}

QString balanceteFileName(generation::Package package, const QString& anoLayout, int month) {
    return generation::trialBalanceFileName(generation::packageText(package), anoLayout, month);
}

QStringList olderFileNames(generation::Package package, const QString& anoLayout, int month) {
    const QString pacote = generation::packageText(package);
    return {pacote + QStringLiteral("_CONTASCONTABEIS_") + anoLayout + QStringLiteral("_A_") +
                generation::monthText(month) + QStringLiteral(".XML"),
            pacote + QLatin1Char('_') + anoLayout + QLatin1Char('_') + generation::monthText(month) +
                QStringLiteral("_CONTA-CONTABIL_A.XML")};
}

QString balanceteSchemaName(const QString& anoLayout, int month) {
    const QString period = month > 12 ? QStringLiteral("%1_").arg(month) : QString();
    return QStringLiteral("AUDESP_CONTASCONTABEIS_") + period + anoLayout + QStringLiteral("_A");
}

std::vector<BalanceteLine> balanceteLines(const std::vector<BalanceteRow>& rows, bool totalLine) {
    std::vector<BalanceteLine> lines;
    std::map<QString, std::size_t> totals;                  // account -> its total line
    std::map<std::pair<QString, int>, std::size_t> perCode; // (account, code) -> its line
    for (const BalanceteRow& row : rows) {
        if (totalLine) {
            auto [it, added] = totals.try_emplace(row.balco, lines.size());
            if (added)
                lines.push_back(emptyLine(row, 0));
            addTo(lines[it->second], row);
        }
        // Two lines of one key would each carry part of the account: neither's closing balance
        // would be the account's, and the intake refuses the second.
        auto [it, added] = perCode.try_emplace({row.balco, codeOrder(row.codAudesp)}, lines.size());
        if (added)
            lines.push_back(emptyLine(row, row.codAudesp));
        addTo(lines[it->second], row);
    }
    std::stable_sort(lines.begin(), lines.end(), [](const BalanceteLine& a, const BalanceteLine& b) {
        if (a.conta != b.conta)
            return a.conta < b.conta;
        return codeOrder(a.entidadeCtb) < codeOrder(b.entidadeCtb);
    });
    return lines;
}

ContasContabeis::ContasContabeis(generation::MonthlyEnv& env, TrialBalanceComputation& computation,
                                 const xml::CourtDocumentWriter& writer, ContasContabeisSettings settings)
    : m_env(env), m_context(env.context), m_computation(computation), m_writer(writer),
      m_settings(std::move(settings)) {}

generation::StepResult ContasContabeis::run() {
    generation::RunLog& log = m_env.log;
    const qsizetype linesBefore = log.errors().size();
    m_writtenFile.clear();
    m_exercise =
        generation::query::firstText(m_env.db, "SELECT MEXER FROM CADCLI").value_or(QString()).left(4);
    m_errorMark = false;
    m_computed = false;
    const int month = m_context.month();
    if (generation::monthText(month).isEmpty()) {
        m_env.ui().warning(QStringLiteral("Informe o mês de referência!"));
        return generation::StepResult::NotWritten;
    }
    const std::optional<QDate> start = periodStart();
    if (!start || (month > 12 && closingNeedsRedoing()))
        return generation::StepResult::NotWritten;

    const generation::Package package = m_context.choices.package;
    const generation::DocumentNaming naming{
        .fileName = balanceteFileName(package, m_settings.anoLayout, month),
        .olderNames = olderFileNames(package, m_settings.anoLayout, month),
        .schemaName = balanceteSchemaName(m_settings.anoLayout, month),
        .tipoDocumento = generation::packageText(package) + documentTypeSuffix(month),
        .periodSuffix = periodSuffix(month),
    };
    log.setCurrentDocument(naming.fileName);
    log.setSectionTotal(1);
    try {
        log.Insere(QStringLiteral("Descritor"));
        generation::DocumentOutput output(m_env, m_writer, m_context.diretorioXml, naming);
        output.create<TXMLBalanceteContabilGeral_t>(kBalanceteContabilGeral,
                                                    {.anoExercicio = m_exercise,
                                                     .entidade = m_context.codigoEntidadeAudesp.toInt(),
                                                     .municipio = m_context.codigoMunicipio,
                                                     .dataCriacao = m_settings.today,
                                                     .mesExercicio = month});
        log.stepSection();
        log.setCurrentImage(generation::LogImage::Generated);
        const OfferedPlan offered(m_computation, m_context);
        if (!log.CONTINUA() || !ensureTrialBalance(*start))
            return generation::StepResult::NotWritten;
        totalsCheck();
        journalCheck();
        // A joint trial balance without every loaded line would not be the entities' own: none is
        // written.
        if (m_context.pacoteConjunto() &&
            generation::nameRowsLeftOut(m_env.db, log, loadedTrialBalanceRows(m_context)) > 0) {
            log.setCurrentImage(generation::LogImage::Incorrect);
            return generation::StepResult::NotWritten;
        }
        std::optional<ContasMantidas14> kept;
        if (month == 14)
            kept = ContasMantidas14::build(m_env.db, m_context);
        const std::vector<BalanceteLine> lines = readLines(kept ? &*kept : nullptr);
        if (lines.empty()) {
            noLines();
            return generation::StepResult::NotWritten;
        }
        if (!addLines(output.document(), lines))
            return generation::StepResult::NotWritten;
        if (output.save(generation::PcaspLogRow{m_context.mm(), QStringLiteral("XML_CONTABIL")},
                        m_settings.gravaLogPcasp) == generation::StepResult::NotWritten)
            return generation::StepResult::NotWritten;
        m_writtenFile = output.filePath();
    } catch (const std::exception& e) {
        fail(engineRefusal(errorText(e)));
        return generation::StepResult::NotWritten;
    }
    return log.errors().size() > linesBefore ? generation::StepResult::WrittenWithProblems
                                             : generation::StepResult::Written;
}

// The closing periods start the day after the scope's own closing date, the one the computation
// closes on: another entity's closing opens nothing here.
std::optional<QDate> ContasContabeis::periodStart() {
    const int month = m_context.month();
    const int year = m_exercise.toInt();
    if (month <= 12)
        return QDate(year, month, month == 1 ? 2 : 1);
    const std::optional<QDate> closing = trialbalance::closingDate(m_env.db, m_context.entity());
    if (!closing) {
        refuse(QStringLiteral("Não foi encontrado nenhum lançamento de finalização! Portanto não será "
                              "possível calcular o balancete!"));
        return std::nullopt;
    }
    return closing->addDays(1);
}

// A refused document is a failure of the run, not a quiet stop: the box, and its line in the log.
void ContasContabeis::refuse(const QString& message) {
    m_env.ui().warning(message);
    m_env.log.addError(QStringLiteral("ERRO: ") + message);
}

// A final closing made before the court's adjustments (event 4.0.0.2) has to be made again.
bool ContasContabeis::closingNeedsRedoing() {
    std::optional<QString> count;
    try {
        count = generation::query::firstText(m_env.db, "SELECT COUNT(*) QUANTOS FROM CONDIA_TCE A "
                                                       "WHERE A.IE=34 AND A.EVENTO='4.0.0.2' ");
    } catch (const DbError& e) {
        m_env.ui().warning(QStringLiteral("O seguinte erro ocorreu:") + QString::fromStdString(e.what()));
        throw;
    }
    if (count.value_or(QString()).toInt() <= 0)
        return false;
    const QString rule(74, QLatin1Char('-'));
    for (const QString& line :
         {rule,
          QStringLiteral("ATENÇÃO: DEVIDO ALGUNS AJUSTES FEITOS PELO TCE-SP NOS BALANCETES DE FINALIZAÇÃO "),
          QStringLiteral("         OS LANÇAMENTOS DE FINALIZAÇÃO DEVEM SER EFETUADOS NOVAMENTE"),
          QStringLiteral("SOLUÇÃO: FINALIZE O DIÁRIO E RECALCULE O BALANCETE DE VERIFICAÇÃO NOVAMENTE"),
          QStringLiteral(
              "         CASO ESSA MENSAGEM NÃO DESAPARECER APÓS A FINALIZAÇÃO DO DIÁRIO E RECALCULO DO "
              "BALANCETE DE VERIFICAÇÃO SERÁ NECESSÁRIO ATUALIZAR O VELMOR E FINALIZAR NOVAMENTE"),
          rule})
        m_env.log.addError(line);
    m_env.log.showTab(generation::LogTab::Errors);
    return true;
}

bool ContasContabeis::monthHasRows() {
    const BalanceteScope scope = balanceteScope(m_context);
    FbTransaction tr = m_env.db.beginRead();
    FbStatement select(tr, "SELECT FIRST 1 1 FROM CONPLA_TCE_MES M WHERE M.MES = :MES AND " +
                               scopeCondition(scope, "M.UG", m_context));
    select.setValue(QStringLiteral("MES"), std::int32_t(m_context.month()));
    FbResultSet rs = select.open();
    return rs.next();
}

// The month's trial balance must exist before it is written: computed when missing, recomputed
// when the user asks. False when the user chose to stop.
bool ContasContabeis::ensureTrialBalance(const QDate& periodStart) {
    const int month = m_context.month();
    const QString monthName = generation::monthText(month);
    if (!monthHasRows()) {
        if (!compute())
            return false;
        if (!m_context.pacoteConjunto())
            return true;
        m_env.log.addError(QStringLiteral("Não foi encontrado os Lançamentos das Entidades no Balancete, ") +
                           kSemLancamentos + monthName + QLatin1Char('.'));
        m_errorMark = true;
        return continueWithout(
            QStringLiteral("Não foi encontrado os Lançamentos das Entidades no Balancete, ") +
            kSemLancamentos + monthName);
    }
    if (!askRecalculation())
        return false;
    return !m_context.pacoteConjunto() || coverageAccepted(periodStart);
}

// "Recalcular Balancete?" over stored rows. The month is first computed from the journal without
// writing anything, so that the question can say when the journal no longer gives the stored rows
// (entries saved after they were computed; Yes is then the default); nothing the run writes is held
// while it waits. Yes writes what was computed, No keeps the stored rows; a stored month the
// journal no longer gives is kept only as a problem of the run, which the current-account detail
// (read from the journal) would not agree with: no document is written from it, and the run is
// not recorded. False when the user chose to stop or no document is to be written.
bool ContasContabeis::askRecalculation() {
    const QString monthName = generation::monthText(m_context.month());
    const TrialBalanceComputation::Stored stored =
        m_computation.compareStored(m_context.month(), 0, m_context.entity());
    // Compared, the month's journal was read in this run's moment, whatever the answer.
    m_computed = stored != TrialBalanceComputation::Stored::Unknown;
    const bool outdated = stored == TrialBalanceComputation::Stored::Outdated;
    const QString question =
        QStringLiteral(
            "Deseja recalcular o balancete?\rJá foi encontrado um arquivo contendo o cálculo do ") +
        generation::packageText(m_context.choices.package) + QStringLiteral(" do mês de ") + monthName +
        QStringLiteral("!") +
        (outdated ? QStringLiteral("\rO diário foi alterado depois desse cálculo: o balancete guardado não "
                                   "confere com os lançamentos do mês.")
                  : QString()) +
        QStringLiteral("\rDeseja recalcular antes de gerar o arquivo XML ?");
    // Over a journal changed since, Enter computes again: keeping the stored rows is the error.
    if (m_env.ui().askYesNo(QStringLiteral("Recalcular Balancete?"), question, outdated))
        return compute(stored != TrialBalanceComputation::Stored::Unknown);
    if (outdated) {
        // Not the journal's trial balance: it never takes the name the collector reads.
        m_env.log.setCurrentImage(generation::LogImage::Incorrect);
        m_env.log.addError(
            QStringLiteral("ERRO: O balancete de ") + monthName +
            QStringLiteral(" guardado não confere com o diário, alterado depois do seu cálculo: o "
                           "balancete e o detalhamento das contas correntes não confeririam, e "
                           "o arquivo do balancete não foi gravado. Gere o arquivo novamente "
                           "recalculando o balancete."));
        m_errorMark = true;
        return false;
    }
    return true;
}

// The month computed afresh; false when the computation refused (it showed why), which leaves
// no month to write.
bool ContasContabeis::compute(bool compared) {
    const std::optional<QString> refusal =
        compared ? m_computation.writeCompared(m_context.month(), 0, m_context.entity())
                 : m_computation.CALCULA_BALANCETE(m_context.month(), 0, m_context.entity());
    m_computed = !refusal;
    if (!refusal)
        return true;
    m_env.log.setCurrentImage(generation::LogImage::Incorrect);
    m_env.log.addError(QStringLiteral("ERRO: ") + *refusal);
    return false;
}

bool ContasContabeis::continueWithout(const QString& sentence) {
    return m_env.ui().askYesNo(QStringLiteral("Atenção"),
                               sentence + QStringLiteral("!!!\rDeseja continuar mesmo assim?"), false);
}

// Joint package: every entity with budget, revenue or bank rows, active in the period, must have
// its rows of the month (loaded from its own document).
bool ContasContabeis::coverageAccepted(const QDate& periodStart) {
    struct Entity {
        QString empresa;
        QString nome;
    };
    std::vector<Entity> missing;
    {
        FbTransaction tr = m_env.db.beginRead();
        FbStatement entities(
            tr, "SELECT TABEMPRESA.EMPRESA, TABEMPRESA.NOME FROM TABEMPRESA WHERE "
                "(TABEMPRESA.EMPRESA IN (SELECT EMPRESA FROM DESDIS) OR TABEMPRESA.EMPRESA IN "
                "(SELECT EMPRESA FROM RECDIS) OR TABEMPRESA.EMPRESA IN (SELECT EMPRESA FROM DESORC) "
                "OR TABEMPRESA.EMPRESA IN (SELECT EMPRESA FROM RECORC) OR TABEMPRESA.EMPRESA IN "
                "(SELECT EMPRESA FROM DESCON)) AND TABEMPRESA.TIPO <> 1 AND "
                "(TABEMPRESA.DATA_EXT IS NULL OR TABEMPRESA.DATA_EXT >= ?) "
                "ORDER BY TABEMPRESA.EMPRESA");
        entities.set(0, periodStart);
        FbStatement rowsOf(tr, "SELECT FIRST 1 1 FROM CONPLA_TCE_MES WHERE MES = ? AND UG = ?");
        rowsOf.set(0, std::int32_t(m_context.month()));
        FbResultSet rs = entities.open();
        while (rs.next()) {
            rowsOf.set(1, rs.asInt(0));
            FbResultSet found = rowsOf.open();
            if (!found.next())
                missing.push_back({rs.asString(0), rs.asString(1)});
        }
    }
    const QString monthName = generation::monthText(m_context.month());
    for (const Entity& entity : missing) {
        const QString sentence = QStringLiteral("Não foi encontrado os Lançamentos da Entidade ") +
                                 entity.empresa + QLatin1Char('-') + entity.nome +
                                 QStringLiteral(" no Balancete, ") + kSemLancamentos + monthName;
        m_env.log.addError(sentence + QLatin1Char('.'));
        m_env.log.addError(QString());
        m_errorMark = true;
        if (!continueWithout(sentence))
            return false;
    }
    return true;
}

// The analytic accounts of the scope must balance: opening balances, movements and closing
// balances each total zero. A difference is shown, marks the document, which is still written, and
// is a line of the error log: a month that does not balance is not recorded as sent. An account is
// analytic as the computation reads it.
void ContasContabeis::totalsCheck() {
    const BalanceteScope scope = balanceteScope(m_context);
    FbTransaction tr = m_env.db.beginRead();
    FbStatement totals(tr, "SELECT CAST(SUM(M.SALDO_INICIAL) AS NUMERIC(18,2)), "
                           "CAST(SUM(M.CREDI) AS NUMERIC(18,2)) - CAST(SUM(M.DEBIT) AS NUMERIC(18,2)), "
                           "CAST(SUM(M.SALDO_FINAL) AS NUMERIC(18,2)) FROM CONPLA_TCE_MES M "
                           "JOIN CONPLA_TCE P ON P.BALCO = M.BALCO WHERE M.MES = :MES AND NOT (" +
                               trialbalance::syntheticAccount("P.TIPO") + ") AND " +
                               scopeCondition(scope, "M.UG", m_context));
    totals.setValue(QStringLiteral("MES"), std::int32_t(m_context.month()));
    FbResultSet rs = totals.open();
    if (!rs.next())
        return;
    static const char16_t* const kMessages[] = {u"O total do Saldo inicial do balancete está diferente de "
                                                u"zero! Entre no diário audesp, anexos, e confira o "
                                                u"balancete!",
                                                u"O total do movimento de crédito não confere com o total de "
                                                u"movimento de débito! Entre no diário audesp, "
                                                u"anexos, e confira o balancete!",
                                                u"O total do Saldo Final do balancete está diferente de "
                                                u"zero! Entre no diário audesp, anexos, e confira o "
                                                u"balancete!"};
    for (int total = 0; total < 3; ++total) {
        if (!rs.isNull(total) && !rs.asDecimal(total).isZero()) {
            const QString message = QString::fromUtf16(kMessages[total]);
            m_env.ui().error(message, QStringLiteral("BALANCETE COM ERROS!!!"));
            m_env.log.addError(QStringLiteral("ERRO: ") + message);
            m_errorMark = true;
            return;
        }
    }
}

// Every journal entry the month could take is in the trial balance, in the line of an analytic
// account and in each level above it, or out by the month's rules, or named in the error log with
// why. The entries are read by the computation's own pieces; the account codes from its reading
// when it computed in this run, else read here.
void ContasContabeis::journalCheck() {
    FbTransaction tr = m_env.db.beginRead();
    // The month as this run's computation took it, else as it would take it now.
    std::shared_ptr<const trialbalance::MonthSelection> taken;
    if (m_computed)
        if (const std::optional<trialbalance::JournalCodes> computed = m_computation.journalCodes())
            taken = computed->selection;
    if (!taken) {
        auto selected = trialbalance::monthSelection(tr, m_context.month(), m_context.entity());
        if (!std::holds_alternative<trialbalance::MonthSelection>(selected))
            return; // the computation refuses the month, and says why when asked
        taken = std::make_shared<const trialbalance::MonthSelection>(
            std::move(std::get<trialbalance::MonthSelection>(selected)));
    }
    const trialbalance::MonthSelection& month = *taken;
    const generation::JournalCodes codes = journalCodesOf(month, tr);
    const QString alias = QStringLiteral("B");
    QStringList incomplete;
    for (const QString& code : codes.codes)
        if (!month.chart.levelsComplete(trialbalance::comparedCode(code)))
            incomplete << code;
    std::vector<FbValue> incompleteValues(incomplete.cbegin(), incomplete.cend());
    const auto inChartAs = [](const Sql& condition) -> Sql {
        return "EXISTS (SELECT 1 FROM CONPLA_TCE P WHERE P.BALCO = B.BALCO AND (" + condition + "))";
    };
    const Sql synthetic = trialbalance::syntheticAccount("P.TIPO");
    const Sql entities = trialbalance::scopeEntries(month.scope.members, alias);
    generation::JournalDocument document{
        .alias = alias,
        .entities = entities,
        .year = month.year,
        .periodEnd = month.bounds.lastDate(),
        .counted = entities + " AND " + trialbalance::selectedEntries(month.bounds, month.year, alias) +
                   " AND " + inChartAs("NOT (" + synthetic + ")") + " AND NOT " +
                   inValues("B.BALCO", incompleteValues),
        .outByRule = {trialbalance::otherPeriodsClosing(month.bounds, month.year, alias)},
        .reasons = {{trialbalance::signedEntries(alias), QStringLiteral("lançamento com valor negativo")},
                    {inChartAs(synthetic), QStringLiteral("conta sintética do plano de contas")},
                    {inValues("B.BALCO", incompleteValues),
                     QStringLiteral("conta com os níveis do plano de contas incompletos")}},
        .codesToCheck =
            generation::codesToCheck(codes, [&](const QString& code) { return !month.chart.rollsUp(code); }),
    };
    const std::vector<generation::RowSource> sources{
        generation::journalRowsSource(document, generation::knownEntities(tr))};
    tr.commit();
    if (generation::nameRowsLeftOut(m_env.db, m_env.log, sources) > 0)
        m_errorMark = true;
}

// The account codes of the month's journal for the computation's scope: as the computation read
// them in this run, as an earlier document of the run read them, or read now.
generation::JournalCodes ContasContabeis::journalCodesOf(const trialbalance::MonthSelection& month,
                                                         FbTransaction& tr) {
    const std::shared_ptr<const generation::JournalCodes>& shared = m_context.journalCodes;
    const QDate last = month.bounds.lastDate();
    std::optional<trialbalance::JournalCodes> read;
    if (m_computed)
        read = m_computation.journalCodes();
    if (!read && shared && shared->entities == month.scope.members && shared->lastDate == last)
        return *shared;
    if (!read)
        read = trialbalance::readJournalCodes(tr, month.scope.members, month.bounds, month.year);
    auto codes = std::make_shared<generation::JournalCodes>(
        generation::JournalCodes{month.scope.members, last, read->codes, read->uncounted});
    m_context.journalCodes = codes;
    return *codes;
}

// The scope's rows of the month (those period 14 keeps), through the run's `sql`, which reports
// a failure itself and leaves no rows.
std::vector<BalanceteLine> ContasContabeis::readLines(const ContasMantidas14* kept) {
    ClientDataSet rows;
    const Sql statement = Sql("SELECT M.BALCO, M.UG, E.CODAUDESP, M.SALDO_INICIAL, M.CREDI, M.DEBIT, "
                              "M.SALDO_FINAL, P.D_C FROM CONPLA_TCE_MES M JOIN CONPLA_TCE P ON ") +
                          chartOfRow() + " LEFT JOIN TABEMPRESA E ON " + entityOfRow() + " WHERE " +
                          documentRows(m_context) + " ORDER BY M.BALCO, M.UG, M.ISF";
    std::vector<BalanceteRow> selected;
    m_linesRow = -1;
    if (sql(m_env, rows, QStringLiteral("ContaContabil"), statement)) {
        m_linesRow = m_env.log.current();
        for (rows.first(); !rows.eof(); rows.next()) {
            BalanceteRow row;
            row.balco = rows.fieldByName(QStringLiteral("BALCO")).asString();
            row.ug = rows.fieldByName(QStringLiteral("UG")).asInteger();
            const Field code = rows.fieldByName(QStringLiteral("CODAUDESP"));
            if (!code.isNull())
                row.codAudesp = code.asInteger();
            row.saldoInicial = rows.fieldByName(QStringLiteral("SALDO_INICIAL")).asDecimal();
            row.credi = rows.fieldByName(QStringLiteral("CREDI")).asDecimal();
            row.debit = rows.fieldByName(QStringLiteral("DEBIT")).asDecimal();
            row.dc = rows.fieldByName(QStringLiteral("D_C")).asString().trimmed();
            // Period 14 keeps a row by its stored closing balance; the document writes the
            // recomputed one.
            const Decimal saldoFinal = rows.fieldByName(QStringLiteral("SALDO_FINAL")).asDecimal();
            if (!kept || kept->keeps(row.balco, row.saldoInicial, row.credi, row.debit, saldoFinal))
                selected.push_back(std::move(row));
        }
    }
    return balanceteLines(selected, m_context.pacoteConjunto());
}

// One MovimentoMensal per line. False when the user confirmed a cancel: the document is then
// dropped, so no partial file reaches the collector's folder.
bool ContasContabeis::addLines(xml::TXMLDocument& document, const std::vector<BalanceteLine>& lines) {
    generation::RunLog& log = m_env.log;
    log.setSectionTotal(static_cast<int>(lines.size()));
    auto root = TXMLBalanceteContabilGeral_t(document.rootElement());
    QString lastTold;
    for (const BalanceteLine& line : lines) {
        m_env.ui().keepResponsive();
        if (!log.CONTINUA())
            return false;
        // A nature the chart spells otherwise than "D" or "C" would go out as it is spelt.
        if (!line.dc.isEmpty() && !naturezaValida(line.dc) && line.conta != lastTold) {
            lastTold = line.conta;
            log.addError(QStringLiteral("ERRO: CONTA CONTÁBIL ") + line.conta +
                         QStringLiteral(": NATUREZA \"") + line.dc +
                         QStringLiteral("\" DO PLANO DE CONTAS NÃO É \"D\" NEM \"C\""));
            m_errorMark = true;
        }
        if (!line.entidadeCtb) {
            // Logged rather than asked, so the run does not record the document as clean.
            log.addError(QStringLiteral("CONTA CONTÁBIL ") + line.conta +
                         QStringLiteral(": CÓDIGO AUDESP NÃO ENCONTRADO PARA A ENTIDADE ") +
                         line.ugs.join(QStringLiteral(", ")));
            m_errorMark = true;
        }
        auto item = root.MovimentoMensal().Add();
        auto codigo = item.CodigoContabil();
        codigo.setContaContabil(line.conta);
        codigo.setEntidadeCtb(line.entidadeCtb.value_or(0));
        auto movimento = item.MovimentoContabil();
        const Decimal saldoFinal = line.saldoInicial + line.debit - line.credi;
        movimento.setSaldoInicial(line.saldoInicial.abs());
        movimento.setNatInicial(NATUREZA_SALDO(line.dc, line.conta, line.saldoInicial));
        movimento.setMovimentoCredito(line.credi);
        movimento.setMovimentoDebito(line.debit);
        movimento.setSaldoFinal(saldoFinal.abs());
        movimento.setNatFinal(NATUREZA_SALDO(line.dc, line.conta, saldoFinal));
        log.stepSection();
    }
    if (m_linesRow >= 0)
        log.setImage(m_linesRow,
                     m_errorMark ? generation::LogImage::Incorrect : generation::LogImage::Generated);
    return true;
}

// A trial balance without accounts declares nothing the court can take, and would replace the
// month's file: none is written. A failed read was told by the query.
void ContasContabeis::noLines() {
    if (m_linesRow < 0)
        return;
    m_env.log.setImage(m_linesRow, generation::LogImage::Incorrect);
    m_env.log.addError(QStringLiteral("ERRO: O balancete do mês de ") +
                       generation::monthText(m_context.month()) +
                       QStringLiteral(" não possui nenhuma conta! O arquivo XML das Contas Contábeis não foi "
                                      "gerado."));
}

TrialBalanceComputation::Stored TrialBalanceComputation::compareStored(int, int, const QString&) {
    return Stored::Unknown;
}

std::optional<QString> TrialBalanceComputation::writeCompared(int mes, int tipo, const QString& entidade) {
    return CALCULA_BALANCETE(mes, tipo, entidade);
}

void ContasContabeis::fail(const QString& message) {
    m_env.log.setCurrentImage(generation::LogImage::Incorrect);
    m_env.log.addError(QStringLiteral("ERRO: ") + message);
    m_env.ui().warning(message);
}

void addContaContabilStep(MonthlyDocuments& steps, TrialBalanceComputation& computation,
                          const xml::CourtDocumentWriter& writer,
                          std::function<ContasContabeisSettings()> settings) {
    steps.set(MonthlyStep::ContaContabil,
              [&computation, &writer, settings = std::move(settings)](generation::MonthlyEnv& env) {
                  return PREPARA_CONTA_CONTABIL(
                      env, [&] { return ContasContabeis(env, computation, writer, settings()).run(); });
              });
}

} // namespace audesp::monthly
