#include "currentaccounts/Generator.h"

#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSetFb.h"
#include "core/data/UnitOfWork.h"
#include "core/db/BlockInsert.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/ConversionError.h"
#include "core/text/ErrorText.h"
#include "core/text/Utils.h"
#include "currentaccounts/GeneratorSteps.h"
#include "currentaccounts/JournalPass.h"
#include "currentaccounts/RunState.h"
#include "currentaccounts/SharedChecks.h"
#include "generation/CourtCodes.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"

#include <QMap>

#include <functional>
#include <optional>
#include <vector>

namespace audesp::currentaccounts {

QString RowContext::journalText(const char* alias) const {
    return journal.fieldByName(QString::fromUtf8(alias)).asString();
}

void RowContext::log(const QString& line) const {
    env.run.log.addError(line);
}

void KindContext::log(const QString& line) const {
    env.run.log.addError(line);
}

bool inForm(When when, const KindDescription& kind, const RunState& state) {
    const bool withCode = kind.appSwitch == AppSwitch::Vinc             ? state.comVinculo
                          : kind.appSwitch == AppSwitch::VincCrodes     ? state.comVinculoCrodes
                          : kind.appSwitch == AppSwitch::VincPrevrecorc ? state.comVinculoPrevrecorc
                                                                        : false;
    switch (when) {
    case When::Always:
        return true;
    case When::WithApplicationCode:
        return withCode;
    case When::WithoutApplicationCode:
        return !withCode;
    case When::ConversionOn:
        return state.conversaoDiario;
    case When::ConversionOff:
        return !state.conversaoDiario;
    case When::Never:
        return false;
    }
    return true;
}

const char* message(const KindDescription& kind, const RunState& state, const char* KindMessages::*text) {
    if (!inForm(When::WithApplicationCode, kind, state) && kind.plainMessages.*text)
        return kind.plainMessages.*text;
    return kind.messages.*text;
}

QString fillTemplate(const QString& tmpl, const QHash<QString, QString>& values) {
    QString out;
    qsizetype at = 0;
    while (at < tmpl.size()) {
        const qsizetype open = tmpl.indexOf(QLatin1Char('{'), at);
        const qsizetype close = open < 0 ? -1 : tmpl.indexOf(QLatin1Char('}'), open);
        if (close < 0) {
            out += tmpl.mid(at);
            break;
        }
        out += tmpl.mid(at, open - at);
        out += values.value(tmpl.mid(open + 1, close - open - 1));
        at = close + 1;
    }
    return out;
}

namespace {

// The separator of the values of a key: no code holds it, so "1"+"23" and "12"+"3" differ.
constexpr QChar kKeySeparator(0x1f);

struct Sums {
    Decimal credi;
    Decimal debit;
    Decimal budgetCredi; // of the new year's initial budget entries among them
    Decimal budgetDebit;
};

// One row to write, with its amounts kept exact apart from the texts.
struct StagedRow {
    QHash<QString, QString> text;
    int entidadeDurv = 0;
    int entidadeAudesp = 0;
    Decimal saldoInicial, movimentoCredito, movimentoDebito, saldoFinal;
    // The opening an earlier period hands on: January's without the new year's initial budget.
    Decimal continuingOpening;
};

class KindRun {
public:
    KindRun(const KindDescription& kind, GeneratorEnv& env) : m_kind(kind), m_env(env), m_s(env.state) {}
    void run();

private:
    Sql sumsSelect() const;
    // The failure's text when the sums cannot be read.
    std::optional<QString> readSums(ClientDataSet& rows);
    static qint64 incompleteEntries(const ClientDataSet& rows);
    QString journalKey(const Record& r) const;
    QHash<QString, Sums> openingSums(const ClientDataSet& rows) const;
    void prepareContinuity();
    bool asks(CancelAt at);
    void stageRow(const Record& r);
    // False when the kind's stageHook leaves the row out.
    bool stageColumns(RowContext& row);
    void stageColumn(RowContext& row, const StagedColumn& c);
    void checkContinuity(StagedRow& row, const Record& r);
    // The year before's closing balances January did not open, each a line.
    void checkClosingOpened();
    void tellStalePeriod(const QString& exerc, const QString& mes);
    QString text(const char* KindMessages::*which) const {
        return QString::fromUtf8(message(m_kind, m_s, which));
    }
    // False when the staging failed (and said so).
    bool write();
    void endLogRow();
    int entidadeAudesp(const QString& ug);
    void logLine(const QString& line) { m_env.run.log.addError(line); }

    const KindDescription& m_kind;
    GeneratorEnv& m_env;
    RunState& m_s;
    bool m_comErro = false;
    bool m_invertido = false;
    int m_logRow = -1;
    int m_rowsLeftOut = 0;
    QString m_chaveAnterior;
    QHash<QString, Sums> m_opening;
    std::vector<std::pair<QString, QString>> m_earlierPeriods; // (EXERC, MES), newest first
    QHash<QString, Decimal> m_earlierFinal;                    // continuity key -> SALDOFINAL
    // The keys of the year before's final closing with a balance, which January must open, and
    // the line each would give; those a staged row continued are taken out.
    QMap<QString, QString> m_closingNotOpened;
    QHash<QString, int> m_courtCodes;
    std::vector<StagedRow> m_rows;
};

Sql kindTable(const KindDescription& kind) {
    return Sql::identifier(QString::fromUtf8(kind.table));
}

// Where the kind asks "Cancelar?": false when the user confirms, and the kind ends there.
bool KindRun::asks(CancelAt at) {
    return m_kind.cancelAt != at || m_env.run.log.CONTINUA();
}

void KindRun::run() {
    if (!asks(CancelAt::First))
        return;
    KindContext kindContext{m_env, m_kind, m_comErro};
    if (m_kind.beforeChecks)
        m_kind.beforeChecks(kindContext);
    // The kind's entries are read once, before the checks: the sums of the period and of the
    // opening, and how many entries the completeness check would list.
    ClientDataSet sums;
    const std::optional<QString> sumsFailure =
        m_env.pass && m_env.pass->take(m_kind, m_env, sums) ? std::nullopt : readSums(sums);
    if ((sumsFailure || incompleteEntries(sums) > 0 || steps::entriesTheSumsDoNotRead(m_kind, m_env)) &&
        steps::checkCompleteness(m_kind, m_env))
        m_comErro = true;
    if (!asks(CancelAt::AfterCompleteness))
        return;
    const bool sumsHoldZeroDetail = !sumsFailure && steps::sumsHoldZeroDetail(m_kind, m_s);
    if (m_s.verificaDetalhamento && !m_kind.noZeroDetailCheck &&
        steps::checkZeroDetail(m_kind, m_env, sumsHoldZeroDetail ? &sums : nullptr))
        m_comErro = true;
    if (!asks(CancelAt::AfterBothChecks))
        return;

    if (!asks(CancelAt::AfterOpeningSums))
        return;
    // A sums query that fails has logged and shown its error. The month's staged rows stay, and
    // the document, which would go out without this kind, goes no further.
    if (sumsFailure) {
        m_env.run.log.setCurrentImage(generation::LogImage::Incorrect);
        m_env.run.log.addError(QStringLiteral("ERRO: ") + *sumsFailure);
        m_env.run.ui().warning(*sumsFailure);
        throw KindFailed();
    }
    m_opening = openingSums(sums);
    // A key with entries in the period, and one that holds a balance without them: the detail
    // carries every balance of its accounts, as the trial balance does. January and period 14 read
    // their opening within the period.
    std::vector<int> period;
    for (int n = 0; n < sums.recordCount(); ++n) {
        const Record r = sums.recordAt(n);
        if (r.fieldByName(QStringLiteral("LINHAS_PERIODO")).asInt64() > 0 ||
            (!m_s.periodHoldsOpening() && r.fieldByName(QStringLiteral("LINHAS_ANTERIOR")).asInt64() > 0 &&
             r.fieldByName(QStringLiteral("DEBIT_ANTERIOR")).asDecimal() !=
                 r.fieldByName(QStringLiteral("CREDI_ANTERIOR")).asDecimal()))
            period.push_back(n);
    }
    // The kind's file-log row counts its period rows.
    m_env.run.log.setSectionTotal(static_cast<int>(period.size()));
    m_env.run.log.Insere(QString::fromUtf8(m_kind.logLabel));
    m_env.run.log.setCurrentImage(generation::LogImage::Filling);
    m_logRow = m_env.run.log.current();
    if (m_s.verificasaldo)
        prepareContinuity();
    for (const int n : period) {
        m_env.run.ui().keepResponsive();
        // A cancelled run writes no document: the month keeps its rows rather than a part of them.
        if (m_kind.loopAsks ? !m_env.run.log.CONTINUA() : CANCELA(m_env.run.log))
            return;
        stageRow(sums.recordAt(n));
        m_env.run.log.stepSection();
    }
    checkClosingOpened();
    // A staging that failed leaves the month's earlier rows in the table: they are not this run's
    // figures, so the kind writes no item, its write-error line says why, and the document, which
    // would go out without them, is not written: the folder keeps what it held.
    if (!write()) {
        endLogRow();
        throw KindFailed();
    }
    if (m_kind.afterPurge)
        m_kind.afterPurge(kindContext);
    steps::emitItems(m_kind, m_env, m_comErro);
    endLogRow();
}

std::optional<QString> KindRun::readSums(ClientDataSet& rows) {
    try {
        FbTransaction tr = m_env.run.db.beginRead();
        FbStatement st(tr, sumsSelect());
        m_env.run.ui().keepResponsive();
        openQuery(rows, st);
        tr.commit();
        return std::nullopt;
    } catch (const std::exception& e) {
        rows.close();
        return errorText(e);
    }
}

qint64 KindRun::incompleteEntries(const ClientDataSet& rows) {
    qint64 count = 0;
    for (int n = 0; n < rows.recordCount(); ++n)
        count += rows.recordAt(n).fieldByName(QStringLiteral("LINHAS_INCOMPLETAS")).asInt64();
    return count;
}

Sql KindRun::sumsSelect() const {
    return steps::sumsSelect(m_kind, m_s);
}

QString KindRun::journalKey(const Record& r) const {
    QStringList values{r.fieldByName(QStringLiteral("UG")).asString()};
    for (const auto& c : m_kind.journal)
        if (c.locateKey && inForm(c.when, m_kind, m_s))
            values << r.fieldByName(QString::fromUtf8(c.alias)).asString();
    values << r.fieldByName(QStringLiteral("BALCO")).asString();
    return values.join(kKeySeparator);
}

QHash<QString, Sums> KindRun::openingSums(const ClientDataSet& rows) const {
    QHash<QString, std::pair<std::int64_t, Sums>> first;
    for (int n = 0; n < rows.recordCount(); ++n) {
        const Record r = rows.recordAt(n);
        if (r.fieldByName(QStringLiteral("LINHAS_ANTERIOR")).asInt64() == 0)
            continue;
        // The first row of a key in key order answers, as a look-up in the opening rows would.
        const std::int64_t order = r.fieldByName(QStringLiteral("ORDEM_ANTERIOR")).asInt64();
        const QString key = journalKey(r);
        const auto found = first.constFind(key);
        if (found == first.constEnd() || order < found->first)
            first.insert(key,
                         {order, Sums{r.fieldByName(QStringLiteral("CREDI_ANTERIOR")).asDecimal(),
                                      r.fieldByName(QStringLiteral("DEBIT_ANTERIOR")).asDecimal(),
                                      r.fieldByName(QStringLiteral("CREDI_ORCAMENTO_INICIAL")).asDecimal(),
                                      r.fieldByName(QStringLiteral("DEBIT_ORCAMENTO_INICIAL")).asDecimal()}});
    }
    QHash<QString, Sums> out;
    for (auto it = first.constBegin(); it != first.constEnd(); ++it)
        out.insert(it.key(), it->second);
    return out;
}

// The kind's own staged columns, "FONTERECURSOS, CODIGOAPLICACAO".
Sql stagedColumns(const KindDescription& kind) {
    Sql columns;
    for (const auto& c : kind.staged)
        columns += (columns.isEmpty() ? Sql() : Sql(", ")) + Sql::identifier(QString::fromUtf8(c.column));
    return columns;
}

// A blank value and a missing one are the same key value.
QString continuityKey(const KindDescription& kind, const RunState& state, const QString& exerc,
                      const QString& mes, const std::function<QString(const QString&)>& value) {
    QStringList values{exerc, mes, value(QStringLiteral("CONTACONTABIL"))};
    for (const auto& c : kind.staged)
        if (c.continuityKey && inForm(c.when, kind, state))
            values << value(QString::fromUtf8(c.column));
    return values.join(kKeySeparator);
}

// The values a template may name: the period row's journal aliases, then the staged columns.
QHash<QString, QString> templateValues(const Record& journal, const QHash<QString, QString>& staged) {
    QHash<QString, QString> values;
    for (std::size_t n = 0; n < journal.values().size(); ++n) {
        const Field field = journal.field(static_cast<int>(n));
        values.insert(field.name(), field.asString());
    }
    values.insert(staged);
    return values;
}

// The values of a period row's messages: its amounts in the program's one money format
// ("2.100,00"), whatever the document writes.
QHash<QString, QString> messageValues(const Record& journal, const StagedRow& row) {
    QHash<QString, QString> values = templateValues(journal, row.text);
    values.insert(QStringLiteral("SALDOINICIAL"), FORMATA_VALOR(row.saldoInicial));
    values.insert(QStringLiteral("SALDOINICIAL_COLUNA"), FORMATA_VALOR(row.saldoInicial));
    values.insert(QStringLiteral("SALDOFINAL"), FORMATA_VALOR(row.saldoFinal));
    return values;
}

// The staged periods of the entity before this one, newest first; 13 and 14 count as 31 December.
void KindRun::prepareContinuity() {
    const QDate reference = m_s.month == 14   ? QDate(m_s.year + 1, 1, 1)
                            : m_s.month == 13 ? QDate(m_s.year, 12, 31)
                                              : QDate(m_s.year, m_s.month, 1);
    ClientDataSet rows;
    openQuery(rows, m_env.run.db,
              "SELECT EXERC, MES, CONTACONTABIL, SALDOFINAL, " + stagedColumns(m_kind) + " FROM " +
                  kindTable(m_kind) +
                  Sql(" WHERE ENTIDADE_DURV = ? ORDER BY CODIGO", std::int32_t(m_s.stagingEntity)));
    QMap<std::pair<int, int>, std::pair<QString, QString>> periods;
    for (int n = 0; n < rows.recordCount(); ++n) {
        const Record r = rows.recordAt(n);
        const QString exerc = r.fieldByName(QStringLiteral("EXERC")).asString();
        const QString mes = r.fieldByName(QStringLiteral("MES")).asString();
        const int year = exerc.trimmed().toInt();
        const int month = mes.trimmed().toInt();
        const QDate date = month >= 13 ? QDate(year, 12, 31) : QDate(year, month, 1);
        // This period's own rows are the ones being replaced, not an earlier period (period 14
        // dates before its reference).
        if (!date.isValid() || date >= reference || (year == m_s.year && month == m_s.month))
            continue;
        periods.insert({year, month}, {exerc, mes});
        const QString key = continuityKey(
            m_kind, m_s, exerc, mes, [&](const QString& column) { return r.fieldByName(column).asString(); });
        if (!m_earlierFinal.contains(key))
            m_earlierFinal.insert(key, r.fieldByName(QStringLiteral("SALDOFINAL")).asDecimal());
    }
    for (auto it = periods.constEnd(); it != periods.constBegin();) {
        --it;
        m_earlierPeriods.push_back(it.value());
    }
    // January continues the year before's final closing both ways: each of its balances is
    // opened, as each opening is found in it.
    if (m_s.month != 1 || periods.isEmpty() || periods.lastKey() != std::pair{m_s.year - 1, 14})
        return;
    const auto& [closingExerc, closingMes] = periods.last();
    for (int n = 0; n < rows.recordCount(); ++n) {
        const Record r = rows.recordAt(n);
        const QString exerc = r.fieldByName(QStringLiteral("EXERC")).asString();
        const QString mes = r.fieldByName(QStringLiteral("MES")).asString();
        if (exerc != closingExerc || mes != closingMes)
            continue;
        const Decimal saldo = r.fieldByName(QStringLiteral("SALDOFINAL")).asDecimal();
        const auto value = [&](const QString& column) { return r.fieldByName(column).asString(); };
        const QString key = continuityKey(m_kind, m_s, exerc, mes, value);
        if (saldo.isZero() || m_earlierFinal.value(key) != saldo || m_closingNotOpened.contains(key))
            continue;
        QStringList shown{QStringLiteral("CONTA: ") + value(QStringLiteral("CONTACONTABIL")).trimmed()};
        for (const auto& c : m_kind.staged)
            if (c.continuityKey && inForm(c.when, m_kind, m_s))
                shown << QString::fromUtf8(c.column) + QStringLiteral(": ") +
                             value(QString::fromUtf8(c.column)).trimmed();
        m_closingNotOpened.insert(
            key, QString::fromUtf8(m_kind.fieldPrefix) +
                     QStringLiteral("SALDO FINAL DE %1 NO ENCERRAMENTO DE %2 (MÊS 14) SEM SALDO INICIAL EM "
                                    "JANEIRO NO DIÁRIO (%3)! O SALDO DO EXERCÍCIO ANTERIOR NÃO ESTARIA EM "
                                    "NENHUM DOCUMENTO DE %4.")
                         .arg(FORMATA_VALOR(saldo), exerc.trimmed(), shown.join(QStringLiteral(", ")),
                              m_s.exercicio.trimmed()));
    }
}

// The period whose closing a difference shows out of step, said once per document before its
// differences: what to do first, not only which balance differs.
void KindRun::tellStalePeriod(const QString& exerc, const QString& mes) {
    const QString period = mes.trimmed() + QLatin1Char('/') + exerc.trimmed();
    if (m_s.stalePeriodsTold.contains(period))
        return;
    m_s.stalePeriodsTold << period;
    if (exerc.trimmed().toInt() < m_s.year)
        logLine(QStringLiteral(
                    "ATENÇÃO: O ENCERRAMENTO DE %1 (MÊS %2) CARREGADO NÃO CONFERE COM A ABERTURA DO "
                    "DIÁRIO (DIFERENÇAS ABAIXO): CONFIRA O ARQUIVO CARREGADO DO EXERCÍCIO ANTERIOR OU OS "
                    "LANÇAMENTOS DE ABERTURA.")
                    .arg(exerc.trimmed(), mes.trimmed()));
    else
        logLine(
            QStringLiteral("ATENÇÃO: O PERÍODO %1, JÁ GERADO, NÃO CONFERE COM O DIÁRIO DE HOJE (DIFERENÇAS "
                           "ABAIXO): GERE E ENVIE NOVAMENTE O PERÍODO %1 ANTES DESTE.")
                .arg(period));
}

void KindRun::checkClosingOpened() {
    for (const QString& line : std::as_const(m_closingNotOpened)) {
        logLine(line);
        m_comErro = true;
    }
}

int KindRun::entidadeAudesp(const QString& ug) {
    auto found = m_courtCodes.constFind(ug);
    if (found == m_courtCodes.constEnd())
        found = m_courtCodes.insert(ug, generation::RETORNA_ENTIDADE(m_env.run.db, ug));
    return found.value();
}

void KindRun::stageRow(const Record& r) {
    StagedRow row;
    const QString ug = r.fieldByName(QStringLiteral("UG")).asString();
    if (m_s.geraCodigoAudesp) {
        // Grouped entities are staged, purged and emitted under the one entity of their court
        // code (RunState::stagingEntity), whichever of them the run was started for.
        row.entidadeDurv = m_s.stagingEntity;
        row.entidadeAudesp = ug.trimmed().toInt();
    } else {
        row.entidadeDurv = ug.trimmed().toInt();
        row.entidadeAudesp = entidadeAudesp(ug);
    }
    row.text.insert(QStringLiteral("UG"), ug);
    row.text.insert(QStringLiteral("ENTIDADE_DURV"), QString::number(row.entidadeDurv));
    row.text.insert(QStringLiteral("ENTIDADE_AUDESP"), QString::number(row.entidadeAudesp));
    row.text.insert(QStringLiteral("MES"), m_s.mm);
    row.text.insert(QStringLiteral("EXERC"), m_s.exercicio);
    const QString balco = r.fieldByName(QStringLiteral("BALCO")).asString();
    row.text.insert(QStringLiteral("CONTACONTABIL"), balco);
    RowContext context{m_env, m_kind, r, row.text, m_comErro, m_rowsLeftOut};
    if (m_kind.beforeColumns)
        m_kind.beforeColumns(context);
    // A row left out keeps the previous key, as if it had not been read.
    if (!stageColumns(context)) {
        ++m_rowsLeftOut;
        return;
    }

    Decimal saldoAnterior, credito, debito, initialBudget;
    const QString chaveAtual = journalKey(r);
    if (!m_kind.chainsKey || chaveAtual != m_chaveAnterior) {
        const auto found = m_opening.constFind(chaveAtual);
        if (found != m_opening.constEnd()) {
            saldoAnterior = found->debit - found->credi;
            if (m_s.month == 1)
                initialBudget = found->budgetDebit - found->budgetCredi;
            if (m_s.periodHoldsOpening()) { // ZERA_ACUMULADORES keeps them only then
                credito = found->credi;
                debito = found->debit;
            }
        }
    }
    credito = r.fieldByName(QStringLiteral("CREDI")).asDecimal() - credito;
    debito = r.fieldByName(QStringLiteral("DEBIT")).asDecimal() - debito;
    const Decimal final = saldoAnterior + debito - credito;
    row.saldoInicial = VALOR_ABSOLUTO(saldoAnterior);
    row.movimentoCredito = credito;
    row.movimentoDebito = debito;
    row.saldoFinal = VALOR_ABSOLUTO(final);
    row.continuingOpening = VALOR_ABSOLUTO(saldoAnterior - initialBudget);
    row.text.insert(QStringLiteral("SALDOINICIAL"), row.saldoInicial.toString(2));
    row.text.insert(QStringLiteral("NATINICIAL"), NATUREZA_SALDO_CC(balco, saldoAnterior));
    row.text.insert(QStringLiteral("MOVIMENTOCREDITO"), credito.toString(2));
    row.text.insert(QStringLiteral("MOVIMENTODEBITO"), debito.toString(2));
    row.text.insert(QStringLiteral("SALDOFINAL"), row.saldoFinal.toString(2));
    row.text.insert(QStringLiteral("NATFINAL"), NATUREZA_SALDO_CC(balco, final));

    if (m_env.chart.CONFERE_NATUREZA_CONTA(balco, row.text.value(QStringLiteral("NATFINAL")),
                                           row.saldoFinal)) {
        logLine(fillTemplate(text(&KindMessages::inverted), messageValues(r, row)));
        m_invertido = true;
        m_comErro = true;
    }
    if (m_s.verificasaldo && !(m_kind.continuityNeedsOpening && row.continuingOpening.isZero()))
        checkContinuity(row, r);
    if (m_kind.rowHook)
        m_kind.rowHook(context);
    m_chaveAnterior = chaveAtual;
    m_rows.push_back(std::move(row));
}

bool KindRun::stageColumns(RowContext& row) {
    // The stageHook fills its columns where they stand, so the lines come in the row's order.
    bool hooked = false;
    for (const StagedColumn& c : m_kind.staged) {
        if (!inForm(c.when, m_kind, m_s))
            continue;
        if (c.conversion != Conversion::Hook)
            stageColumn(row, c);
        else if (!hooked) {
            hooked = true;
            if (m_kind.stageHook && !m_kind.stageHook(row))
                return false;
        }
    }
    return hooked || !m_kind.stageHook || m_kind.stageHook(row);
}

namespace {

// Whether a conversion sees a blank source itself: the application codes (both sources) and the
// bank (blank is "001"). The others stage a blank source as its fill, or empty.
bool handlesBlank(Conversion conversion) {
    return conversion == Conversion::ApplicationCode || conversion == Conversion::OptionalApplicationCode ||
           conversion == Conversion::Bank;
}

} // namespace

void KindRun::stageColumn(RowContext& row, const StagedColumn& c) {
    const QString column = QString::fromUtf8(c.column);
    const QString source = row.journalText(c.source);
    const QString prefix = QString::fromUtf8(m_kind.fieldPrefix);
    const auto values = [&] { return templateValues(row.journal, row.staged); };
    // A code that is no number is this row's problem, not the end of the document.
    const auto notNumberLine = [&](const char* name, const QString& value) {
        logLine(prefix + QStringLiteral("CAMPO \"") + QString::fromUtf8(name) +
                QStringLiteral("\" DO DIÁRIO NÃO É NUMÉRICO: ") + value);
        m_comErro = true;
    };
    const auto applicationCode = [&](const QString& group, const QString& detail) {
        try {
            if (!generation::VERIFICA_CODIGO_APLICACAO(m_env.run.log, group, prefix))
                m_comErro = true;
            if (!generation::VERIFICA_DESDOBRO_CODIGO_APLICACAO(m_env.run.log, group, detail, prefix))
                m_comErro = true;
        } catch (const ConversionError&) {
            notNumberLine(c.source, group);
        }
        return group == u"001" ? QStringLiteral("11000") : group + detail.trimmed();
    };
    const bool blankHandled = c.conversion != Conversion::AsRead || c.blankLogged || c.blankLine || c.fill;
    QString value;
    // A blank source told by its own line is not looked up as well.
    bool blankTold = false;
    // A class of points alone is as blank as an empty one once they are removed.
    const QString tested =
        c.conversion == Conversion::NoDots ? QString(source).remove(QLatin1Char('.')) : source;
    if (tested.trimmed().isEmpty() && blankHandled && !handlesBlank(c.conversion)) {
        blankTold = c.blankLine || c.blankLogged;
        if (c.blankLine)
            logLine(fillTemplate(QString::fromUtf8(c.blankLine), values()));
        else if (c.blankLogged)
            logLine(prefix + QStringLiteral("CAMPO \"") + QString::fromUtf8(c.source) +
                    QStringLiteral("\" DO DIÁRIO NÃO PODE SER VAZIO"));
        if ((c.blankLine || c.blankLogged) && c.blankMarksError)
            m_comErro = true;
        if (c.fill)
            value = QString::fromUtf8(c.fill);
    } else {
        switch (c.conversion) {
        case Conversion::AsRead:
        case Conversion::NotBlank:
        case Conversion::Hook:
            value = source;
            break;
        case Conversion::Trimmed:
            value = source.trimmed();
            break;
        case Conversion::TwoDigits:
        case Conversion::Integer: {
            bool ok = false;
            const int number = source.trimmed().toInt(&ok);
            if (!ok)
                notNumberLine(c.source, source);
            else if (c.conversion == Conversion::TwoDigits)
                value = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
            else
                value = QString::number(number);
            break;
        }
        case Conversion::PadTwo:
            value = ZEROS_ESQUERDA(2, source);
            break;
        case Conversion::IsoDate:
            value = row.journal.fieldByName(QString::fromUtf8(c.source)).asDate().toString(Qt::ISODate);
            break;
        case Conversion::NoDots:
            value = QString(source).remove(QLatin1Char('.'));
            break;
        case Conversion::ExpenseClass:
            value = m_s.conversaoDiario ? QString(source).remove(QLatin1Char('.'))
                                        : source.left(9).remove(QLatin1Char('.')) + QStringLiteral("00");
            break;
        case Conversion::ApplicationCode: {
            const QString detail = row.journalText(c.secondSource);
            if ((source.trimmed() + detail.trimmed()).isEmpty()) {
                logLine(c.blankLine ? fillTemplate(QString::fromUtf8(c.blankLine), values())
                                    : prefix + QStringLiteral("CAMPO \"") + QString::fromUtf8(c.source) +
                                          QStringLiteral("\" E/OU \"") + QString::fromUtf8(c.secondSource) +
                                          QStringLiteral("\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"));
                m_comErro = true;
                break;
            }
            value = applicationCode(source, detail);
            break;
        }
        case Conversion::OptionalApplicationCode: {
            const QString detail = row.journalText(c.secondSource);
            const QString joined = source.trimmed() + detail.trimmed();
            if (joined != u"999999" && joined != u"000000")
                value = applicationCode(source, detail);
            break;
        }
        case Conversion::Bank: {
            QString bank = source;
            const QString refused = generation::BANCO_RECUSADO(bank);
            if (refused.isEmpty())
                value = bank;
            else
                logLine(prefix + QStringLiteral("MÓDULO CONTAS - CONTA CORRENTE - ") +
                        row.journalText(c.secondSource) + refused);
            break;
        }
        }
    }
    row.staged.insert(column, value);
    if (c.check != Check::None && !blankTold) {
        auto& log = m_env.run.log;
        const bool valid =
            c.check == Check::RevenueCode
                ? m_env.codes.DEVOLVE_CODRE(log, value)
                : m_env.codes.DEVOLVE_CATEC(log, value, c.check == Check::AnalyticExpenseClass);
        if (!valid) {
            logLine(fillTemplate(QString::fromUtf8(c.checkLine), values()));
            m_comErro = true;
        }
    }
}

void KindRun::checkContinuity(StagedRow& row, const Record& r) {
    // The values of a line, gathered only for a row that has one; the opening compared is the one
    // the earlier period hands on.
    const auto values = [&] {
        QHash<QString, QString> out = messageValues(r, row);
        out.insert(QStringLiteral("SALDOINICIAL"), FORMATA_VALOR(row.continuingOpening));
        out.insert(QStringLiteral("SALDOINICIAL_COLUNA"), FORMATA_VALOR(row.continuingOpening));
        return out;
    };
    bool found = false;
    for (const auto& [exerc, mes] : m_earlierPeriods) {
        const QString key = continuityKey(m_kind, m_s, exerc, mes,
                                          [&](const QString& column) { return row.text.value(column); });
        const auto earlier = m_earlierFinal.constFind(key);
        if (earlier == m_earlierFinal.constEnd())
            continue;
        found = true;
        m_closingNotOpened.remove(key);
        if (*earlier != row.continuingOpening) {
            tellStalePeriod(exerc, mes);
            QHash<QString, QString> difference = values();
            difference.insert(QStringLiteral("ANTERIOR"), FORMATA_VALOR(*earlier));
            difference.insert(QStringLiteral("ANTERIOR_COLUNA"), FORMATA_VALOR(*earlier));
            logLine(fillTemplate(text(&KindMessages::difference), difference));
            m_comErro = true;
        }
        break;
    }
    if (!found && !row.continuingOpening.isZero()) {
        logLine(fillTemplate(text(&KindMessages::notFound), values()));
        m_comErro = true;
    }
}

// Delete, insert and purge of the month share one transaction: a failure keeps the rows the
// month had, for the joint package and the next month's continuity check, and the month's items
// are not read from them.
bool KindRun::write() {
    const Sql table = kindTable(m_kind);
    const Sql month = Sql(" WHERE ENTIDADE_DURV = ? AND EXERC = ? AND MES = ?",
                          std::int32_t(m_s.stagingEntity), m_s.exercicio, m_s.mm);
    // The key of a staged row, named only when the database refuses it.
    const auto keyOf = [&](const StagedRow& row) {
        std::vector<std::pair<QString, FieldValue>> key{
            {QStringLiteral("ENTIDADE_DURV"), std::int64_t{row.entidadeDurv}}};
        for (const auto& c : m_kind.staged)
            key.emplace_back(QString::fromUtf8(c.column), row.text.value(QString::fromUtf8(c.column)));
        key.emplace_back(QStringLiteral("CONTACONTABIL"), row.text.value(QStringLiteral("CONTACONTABIL")));
        return key;
    };
    const QString writeError = text(&KindMessages::writeError);
    try {
        UnitOfWork unit = m_env.run.unitOfWork();
        FbTransaction& tr = unit.transaction();
        FbStatement(tr, "DELETE FROM " + table + month).execute();
        QStringList columns{QStringLiteral("CODIGO"), QStringLiteral("ENTIDADE_DURV"),
                            QStringLiteral("ENTIDADE_AUDESP"), QStringLiteral("MES"),
                            QStringLiteral("EXERC")};
        for (const auto& c : m_kind.staged)
            columns << QString::fromUtf8(c.column);
        columns << QStringLiteral("CONTACONTABIL") << QStringLiteral("SALDOINICIAL")
                << QStringLiteral("NATINICIAL") << QStringLiteral("MOVIMENTOCREDITO")
                << QStringLiteral("MOVIMENTODEBITO") << QStringLiteral("SALDOFINAL")
                << QStringLiteral("NATFINAL");
        std::vector<std::size_t> added; // the staged row of each row handed to the insert
        BlockInsert insert(
            tr, QString::fromUtf8(m_kind.table), columns, [&](std::size_t n, const DbError& e) {
                unit.refuse(RefusedRow::of(table.text(), UpdateKind::Insert, keyOf(m_rows[added[n]]), e));
            });
        for (std::size_t at = 0; at < m_rows.size(); ++at) {
            const StagedRow& row = m_rows[at];
            // A row the purge below removes is not written at all: the closings stage many.
            if (!m_kind.noPurge && row.saldoInicial.isZero() && row.movimentoCredito.isZero() &&
                row.movimentoDebito.isZero() && row.saldoFinal.isZero())
                continue;
            std::vector<FbValue> values{std::int32_t(0), std::int32_t(row.entidadeDurv),
                                        std::int32_t(row.entidadeAudesp), m_s.mm, m_s.exercicio};
            for (const auto& c : m_kind.staged) {
                const QString value = row.text.value(QString::fromUtf8(c.column));
                if (value.isEmpty())
                    values.emplace_back(std::monostate{});
                else
                    values.emplace_back(value);
            }
            values.emplace_back(row.text.value(QStringLiteral("CONTACONTABIL")));
            values.emplace_back(row.saldoInicial);
            values.emplace_back(row.text.value(QStringLiteral("NATINICIAL")));
            values.emplace_back(row.movimentoCredito);
            values.emplace_back(row.movimentoDebito);
            values.emplace_back(row.saldoFinal);
            values.emplace_back(row.text.value(QStringLiteral("NATFINAL")));
            added.push_back(at);
            insert.add(std::move(values));
        }
        insert.flush();
        if (!m_kind.noPurge) {
            FbStatement(tr, "DELETE FROM " + table + month +
                                " AND SALDOINICIAL = 0 AND MOVIMENTOCREDITO = 0 "
                                "AND MOVIMENTODEBITO = 0 AND SALDOFINAL = 0")
                .execute();
        }
        if (m_env.run.finish(unit, writeError))
            return true;
    } catch (const DbError& e) {
        logLine(writeError);
        logLine(QStringLiteral("ERRO: ") + engineRefusal(e.message()));
    }
    m_comErro = true;
    return false;
}

void KindRun::endLogRow() {
    m_env.run.log.setImage(m_logRow,
                           m_comErro ? generation::LogImage::Incorrect : generation::LogImage::Generated);
    if (!m_invertido)
        return;
    if (const QString advice = text(&KindMessages::advice); !advice.isEmpty()) {
        const QHash<QString, QString> values{
            {QStringLiteral("LANCAMENTO"),
             m_s.closing() ? QStringLiteral("LANÇAMENTO FINAL") : QStringLiteral("LANÇAMENTO ROTINA")}};
        logLine(fillTemplate(advice, values));
    }
    logLine(QString(101, QLatin1Char('*')));
    logLine(QString());
    logLine(QString());
}

} // namespace

void gerar(const KindDescription& kind, GeneratorEnv& env) {
    KindRun(kind, env).run();
}

} // namespace audesp::currentaccounts
