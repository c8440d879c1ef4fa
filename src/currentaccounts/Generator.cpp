#include "currentaccounts/Generator.h"

#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSetFb.h"
#include "core/data/UnitOfWork.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/ConversionError.h"
#include "currentaccounts/GeneratorSteps.h"
#include "currentaccounts/RunState.h"
#include "currentaccounts/SharedChecks.h"
#include "generation/CourtCodes.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"

#include <QMap>

#include <functional>
#include <vector>

namespace audesp::currentaccounts {

QString RowContext::journalText(const char* alias) const {
    return journal.fieldByName(QString::fromUtf8(alias)).asString();
}

void RowContext::log(const QString& line) const {
    env.run.log.addError(line);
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
};

// One row to write, with its amounts kept exact apart from the texts.
struct StagedRow {
    QHash<QString, QString> text;
    int entidadeDurv = 0;
    int entidadeAudesp = 0;
    Decimal saldoInicial, movimentoCredito, movimentoDebito, saldoFinal;
};

class KindRun {
public:
    KindRun(const KindDescription& kind, GeneratorEnv& env) : m_kind(kind), m_env(env), m_s(env.state) {}
    void run();

private:
    Sql sumsSelect() const;
    QString journalKey(const Record& r) const;
    QHash<QString, Sums> openingSums();
    void prepareContinuity();
    void stageRow(const Record& r);
    void stageColumns(RowContext& row);
    void stageColumn(RowContext& row, const StagedColumn& c);
    void checkContinuity(StagedRow& row);
    void write();
    void endLogRow();
    int entidadeAudesp(const QString& ug);
    void logLine(const QString& line) { m_env.run.log.addError(line); }

    const KindDescription& m_kind;
    GeneratorEnv& m_env;
    RunState& m_s;
    bool m_comErro = false;
    bool m_invertido = false;
    int m_logRow = -1;
    QString m_chaveAnterior;
    QHash<QString, Sums> m_opening;
    std::vector<std::pair<QString, QString>> m_earlierPeriods; // (EXERC, MES), newest first
    QHash<QString, Decimal> m_earlierFinal;                    // continuity key -> SALDOFINAL
    QHash<QString, int> m_courtCodes;
    std::vector<StagedRow> m_rows;
};

Sql kindTable(const KindDescription& kind) {
    return Sql::identifier(QString::fromUtf8(kind.table));
}

void KindRun::run() {
    m_comErro = steps::checkCompleteness(m_kind, m_env);
    if (m_s.verificaDetalhamento && !m_kind.noZeroDetailCheck && steps::checkZeroDetail(m_kind, m_env))
        m_comErro = true;

    m_opening = openingSums();
    if (!m_env.run.log.CONTINUA())
        return;
    ClientDataSet period;
    const Sql select = sumsSelect() + m_s.filtroData + m_s.filtroIePeriodo + m_s.filtroConta + " GROUP BY " +
                       steps::detailGroup(m_kind, m_s) + " ORDER BY " + steps::detailOrder(m_kind, m_s);
    // A period query that fails has logged and shown its error. The month's staged rows stay, and
    // the document, which would go out without this kind, goes no further.
    if (!generation::sql(m_env.run, period, QString::fromUtf8(m_kind.logLabel), select))
        throw KindFailed();
    m_logRow = m_env.run.log.current();
    if (m_s.verificasaldo)
        prepareContinuity();
    for (int n = 0; n < period.recordCount(); ++n) {
        m_env.run.ui().keepResponsive();
        // A cancelled run writes no document: the month keeps its rows rather than a part of them.
        if (CANCELA(m_env.run.log))
            return;
        stageRow(period.recordAt(n));
        m_env.run.log.stepSection();
    }
    write();
    steps::emitItems(m_kind, m_env, m_comErro);
    endLogRow();
}

Sql KindRun::sumsSelect() const {
    return "SELECT " + steps::detailSelect(m_kind, m_s) +
           ", SUM(CONDIA_TCE.CREDI) CREDI, SUM(CONDIA_TCE.DEBIT) DEBIT" + steps::journalFrom(m_kind);
}

QString KindRun::journalKey(const Record& r) const {
    QStringList values{r.fieldByName(QStringLiteral("UG")).asString()};
    for (const auto& c : m_kind.journal)
        if (c.locateKey)
            values << r.fieldByName(QString::fromUtf8(c.alias)).asString();
    values << r.fieldByName(QStringLiteral("BALCO")).asString();
    return values.join(kKeySeparator);
}

QHash<QString, Sums> KindRun::openingSums() {
    const Sql select = sumsSelect() + Sql("AND CONDIA_TCE.DATAE < ? ", m_s.dataInicial) +
                       m_s.filtroIeAnterior + " GROUP BY " + steps::detailGroup(m_kind, m_s) + " ORDER BY " +
                       steps::detailGroup(m_kind, m_s);
    ClientDataSet rows;
    openQuery(rows, m_env.run.db, select);
    QHash<QString, Sums> out;
    for (int n = 0; n < rows.recordCount(); ++n) {
        const Record r = rows.recordAt(n);
        // The first row of a key answers, as a look-up in the opening rows would.
        const QString key = journalKey(r);
        if (!out.contains(key))
            out.insert(key, Sums{r.fieldByName(QStringLiteral("CREDI")).asDecimal(),
                                 r.fieldByName(QStringLiteral("DEBIT")).asDecimal()});
    }
    return out;
}

// The kind's own staged columns, "FONTERECURSOS, CODIGOAPLICACAO".
Sql stagedColumns(const KindDescription& kind) {
    Sql columns;
    for (const auto& c : kind.staged)
        columns += (columns.isEmpty() ? Sql() : Sql(", ")) + Sql::identifier(QString::fromUtf8(c.column));
    return columns;
}

QString continuityKey(const KindDescription& kind, const QString& exerc, const QString& mes,
                      const std::function<QString(const QString&)>& value) {
    QStringList values{exerc, mes, value(QStringLiteral("CONTACONTABIL"))};
    for (const auto& c : kind.staged)
        if (c.continuityKey)
            values << value(QString::fromUtf8(c.column));
    return values.join(kKeySeparator);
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
            m_kind, exerc, mes, [&](const QString& column) { return r.fieldByName(column).asString(); });
        if (!m_earlierFinal.contains(key))
            m_earlierFinal.insert(key, r.fieldByName(QStringLiteral("SALDOFINAL")).asDecimal());
    }
    for (auto it = periods.constEnd(); it != periods.constBegin();) {
        --it;
        m_earlierPeriods.push_back(it.value());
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
    RowContext context{m_env, m_kind, r, row.text, m_comErro};
    stageColumns(context);
    const QString balco = r.fieldByName(QStringLiteral("BALCO")).asString();
    row.text.insert(QStringLiteral("CONTACONTABIL"), balco);

    Decimal saldoAnterior, credito, debito;
    const QString chaveAtual = journalKey(r);
    if (!m_kind.chainsKey || chaveAtual != m_chaveAnterior) {
        const auto found = m_opening.constFind(chaveAtual);
        if (found != m_opening.constEnd()) {
            saldoAnterior = found->debit - found->credi;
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
    row.text.insert(QStringLiteral("SALDOINICIAL"), row.saldoInicial.toString(2));
    row.text.insert(QStringLiteral("NATINICIAL"), NATUREZA_SALDO_CC(balco, saldoAnterior));
    row.text.insert(QStringLiteral("MOVIMENTOCREDITO"), credito.toString(2));
    row.text.insert(QStringLiteral("MOVIMENTODEBITO"), debito.toString(2));
    row.text.insert(QStringLiteral("SALDOFINAL"), row.saldoFinal.toString(2));
    row.text.insert(QStringLiteral("NATFINAL"), NATUREZA_SALDO_CC(balco, final));

    if (m_env.chart.CONFERE_NATUREZA_CONTA(balco, row.text.value(QStringLiteral("NATFINAL")),
                                           row.saldoFinal)) {
        logLine(fillTemplate(QString::fromUtf8(m_kind.messages.inverted), row.text));
        m_invertido = true;
        m_comErro = true;
    }
    if (m_s.verificasaldo)
        checkContinuity(row);
    if (m_kind.rowHook)
        m_kind.rowHook(context);
    m_chaveAnterior = chaveAtual;
    m_rows.push_back(std::move(row));
}

void KindRun::stageColumns(RowContext& row) {
    for (const StagedColumn& c : m_kind.staged)
        stageColumn(row, c);
}

void KindRun::stageColumn(RowContext& row, const StagedColumn& c) {
    const QString column = QString::fromUtf8(c.column);
    const QString source = row.journalText(c.source);
    const QString prefix = QString::fromUtf8(m_kind.fieldPrefix);
    const auto blankLine = [&] {
        if (c.blankLogged)
            logLine(prefix + QStringLiteral("CAMPO \"") + QString::fromUtf8(c.source) +
                    QStringLiteral("\" DO DIÁRIO NÃO PODE SER VAZIO"));
    };
    // A code that is no number is this row's problem, not the end of the document.
    const auto notNumberLine = [&](const char* name, const QString& value) {
        logLine(prefix + QStringLiteral("CAMPO \"") + QString::fromUtf8(name) +
                QStringLiteral("\" DO DIÁRIO NÃO É NUMÉRICO: ") + value);
        m_comErro = true;
    };
    QString value;
    switch (c.conversion) {
    case Conversion::AsRead:
        value = source;
        break;
    case Conversion::NotBlank:
        if (source.trimmed().isEmpty())
            blankLine();
        else
            value = source;
        break;
    case Conversion::TwoDigits: {
        if (source.trimmed().isEmpty()) {
            blankLine();
            break;
        }
        bool ok = false;
        const int number = source.trimmed().toInt(&ok);
        if (ok)
            value = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
        else
            notNumberLine(c.source, source);
        break;
    }
    case Conversion::ApplicationCode: {
        const QString detail = row.journalText(c.secondSource);
        if ((source.trimmed() + detail.trimmed()).isEmpty()) {
            logLine(prefix + QStringLiteral("CAMPO \"") + QString::fromUtf8(c.source) +
                    QStringLiteral("\" E/OU \"") + QString::fromUtf8(c.secondSource) +
                    QStringLiteral("\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"));
            m_comErro = true;
            break;
        }
        try {
            if (!generation::VERIFICA_CODIGO_APLICACAO(m_env.run.log, source, prefix))
                m_comErro = true;
            if (!generation::VERIFICA_DESDOBRO_CODIGO_APLICACAO(m_env.run.log, source, detail, prefix))
                m_comErro = true;
        } catch (const ConversionError&) {
            notNumberLine(c.source, source);
        }
        value = source == u"001" ? QStringLiteral("11000") : source + detail.trimmed();
        break;
    }
    case Conversion::Bank: {
        QString bank = source;
        if (generation::VALIDA_BANCO(bank))
            value = bank;
        else
            logLine(prefix + QStringLiteral("MÓDULO CONTAS - CONTA CORRENTE - ") +
                    row.journalText(c.secondSource) + QStringLiteral(" BANCO INVÁLIDO->") + source);
        break;
    }
    }
    row.staged.insert(column, value);
}

void KindRun::checkContinuity(StagedRow& row) {
    bool found = false;
    for (const auto& [exerc, mes] : m_earlierPeriods) {
        const QString key =
            continuityKey(m_kind, exerc, mes, [&](const QString& column) { return row.text.value(column); });
        const auto earlier = m_earlierFinal.constFind(key);
        if (earlier == m_earlierFinal.constEnd())
            continue;
        found = true;
        if (*earlier != row.saldoInicial) {
            QHash<QString, QString> values = row.text;
            values.insert(QStringLiteral("ANTERIOR"), earlier->toString(2));
            logLine(fillTemplate(QString::fromUtf8(m_kind.messages.difference), values));
            m_comErro = true;
        }
        break;
    }
    if (!found && !row.saldoInicial.isZero()) {
        logLine(fillTemplate(QString::fromUtf8(m_kind.messages.notFound), row.text));
        m_comErro = true;
    }
}

// Delete, insert and purge of the month share one transaction: a failure keeps the rows the
// month had, for the joint package and the next month's continuity check.
void KindRun::write() {
    const Sql table = kindTable(m_kind);
    const Sql staged = stagedColumns(m_kind);
    const auto placeholders = [](std::size_t count) {
        Sql out;
        for (std::size_t n = 0; n < count; ++n)
            out += n == 0 ? Sql("?") : Sql(", ?");
        return out;
    };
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
    const QString writeError = QString::fromUtf8(m_kind.messages.writeError);
    try {
        UnitOfWork unit = m_env.run.unitOfWork();
        FbTransaction& tr = unit.transaction();
        FbStatement(tr, "DELETE FROM " + table + month).execute();
        FbStatement insert(tr,
                           "INSERT INTO " + table + " (CODIGO, ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC, " +
                               staged + (staged.isEmpty() ? Sql() : Sql(", ")) +
                               "CONTACONTABIL, SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO, "
                               "SALDOFINAL, NATFINAL) VALUES (" +
                               placeholders(12 + m_kind.staged.size()) + ")");
        for (const StagedRow& row : m_rows) {
            int n = 0;
            insert.set(n++, std::int32_t(0));
            insert.set(n++, std::int32_t(row.entidadeDurv));
            insert.set(n++, std::int32_t(row.entidadeAudesp));
            insert.set(n++, m_s.mm);
            insert.set(n++, m_s.exercicio);
            for (const auto& c : m_kind.staged) {
                const QString value = row.text.value(QString::fromUtf8(c.column));
                if (value.isEmpty())
                    insert.setNull(n++);
                else
                    insert.set(n++, value);
            }
            insert.set(n++, row.text.value(QStringLiteral("CONTACONTABIL")));
            insert.set(n++, row.saldoInicial);
            insert.set(n++, row.text.value(QStringLiteral("NATINICIAL")));
            insert.set(n++, row.movimentoCredito);
            insert.set(n++, row.movimentoDebito);
            insert.set(n++, row.saldoFinal);
            insert.set(n++, row.text.value(QStringLiteral("NATFINAL")));
            try {
                insert.execute();
            } catch (const DbError& e) {
                unit.refuse(RefusedRow::of(table.text(), UpdateKind::Insert, keyOf(row), e));
            }
        }
        if (!m_kind.noPurge) {
            FbStatement(tr, "DELETE FROM " + table + month +
                                " AND SALDOINICIAL = 0 AND MOVIMENTOCREDITO = 0 "
                                "AND MOVIMENTODEBITO = 0 AND SALDOFINAL = 0")
                .execute();
        }
        if (!m_env.run.finish(unit, writeError))
            m_comErro = true;
    } catch (const DbError& e) {
        logLine(writeError);
        logLine(QStringLiteral("ERRO: ") + e.message());
        m_comErro = true;
    }
}

void KindRun::endLogRow() {
    m_env.run.log.setImage(m_logRow,
                           m_comErro ? generation::LogImage::Incorrect : generation::LogImage::Generated);
    if (!m_invertido)
        return;
    if (*m_kind.messages.advice) {
        const QHash<QString, QString> values{
            {QStringLiteral("LANCAMENTO"),
             m_s.closing() ? QStringLiteral("LANÇAMENTO FINAL") : QStringLiteral("LANÇAMENTO ROTINA")}};
        logLine(fillTemplate(QString::fromUtf8(m_kind.messages.advice), values));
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
