#include "annual/BalanceSheets.h"

#include "annual/Annex13A.h"
#include "annual/AnnualLog.h"
#include "annual/AnnualSources.h"
#include "annual/BudgetTables.h"
#include "annual/EntityScope.h"
#include "annual/JournalSums.h"
#include "bindings/Balancos.h"
#include "core/app/UserInteraction.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/Utils.h"
#include "generation/DocumentOutput.h"
#include "generation/Queries.h"
#include "generation/RunEnv.h"
#include "generation/RunLog.h"

#include <QCoreApplication>

#include <array>
#include <map>

namespace audesp::annual {

namespace {

using generation::LogImage;
using journal::Year;
namespace bal = xml::balancos;

// The budget balance's four figures, each one row of the UNION ALL by its code.
struct BudgetRow {
    const char* code;
    const char* logText;
    const char* missing; // the error-log line when its row is missing
    void (bal::TXMLBalancoOrcamentarioType::*set)(const Decimal&);
};

const BudgetRow kBudget[] = {
    {"1", "      Receita Prevista Atualizada........: ", "Receita Prevista não encontrada!!!",
     &bal::TXMLBalancoOrcamentarioType::setReceitaPrevistaAtualizada},
    {"2", "      Total da Receita Arrecadada.......: ", "Receita Arrecadada não encontrada!!!",
     &bal::TXMLBalancoOrcamentarioType::setTotalReceitaArrecadada},
    {"3", "      Dotação Atualizada....................: ", "Dotação Atualizada não encontrada!!!",
     &bal::TXMLBalancoOrcamentarioType::setDotacaoAtualizada},
    {"4", "      Total da Despesa Empenhada......: ", "Despesa Empenhada não encontrada!!!",
     &bal::TXMLBalancoOrcamentarioType::setTotalDespesaEmpenhada},
};

std::map<QString, Decimal> budgetRows(FbAttachment& db, const Sql& query) {
    FbTransaction tr = db.beginRead();
    FbStatement st(tr, query);
    FbResultSet rs = st.open();
    std::map<QString, Decimal> out;
    while (rs.next())
        out[rs.asString(0).trimmed()] = rs.asDecimal(1).rounded(2).withScale(2);
    rs.close();
    tr.commit();
    return out;
}

// What every statement value of one entity block reads.
struct Inputs {
    FbAttachment& db;
    Year y;
    EntityScope scope;
    AnnexSums annex;
};

// SELECT `amount` over the journal with the chart (when `chart`), `where` and the block's filter.
Decimal journalSum(const Inputs& in, const Sql& amount, bool chart, const Sql& where) {
    return journal::sum(in.db, "SELECT" + amount + journal::from(chart) + " WHERE 1 = 1" + where +
                                   in.scope.filter());
}

// The cash the year starts from: the opening's.
Decimal saldoExercAnterior(const Inputs& in) {
    return journal::sum(in.db, "SELECT" + journal::debitsLessCredits() + journal::from(true) +
                                   " JOIN CONPLA_TCE P6 ON P6.BALCO = P.N6 WHERE" + journal::ofTheYear(in.y) +
                                   " AND" + journal::opening() + " AND" +
                                   journal::cash(Sql(" C.BALCO LIKE '11112%'")) + " AND" +
                                   journal::indicator("F") + in.scope.filter());
}

Decimal saldoExercAtual(const Inputs& in) {
    return journal::sum(in.db, "SELECT" + journal::debitsLessCredits() + journal::from(true) +
                                   " JOIN CONPLA_TCE P6 ON P6.BALCO = P.N6 WHERE C.IE <= 33 AND" +
                                   journal::ofTheYear(in.y) + " AND" +
                                   journal::cash(Sql(" C.BALCO LIKE '1111200%'")) + " AND" +
                                   journal::indicator("F") + in.scope.filter());
}

Decimal receitaOrcamentaria(const Inputs& in) {
    return journalSum(in, journal::creditsLessDebits(), true,
                      " AND (C.BALCO LIKE '6212%' OR C.BALCO LIKE '6213%') AND C.IE < 34 AND" +
                          journal::ofTheYear(in.y));
}

// The year's own flow: what the opening holds is the previous year's cash.
Decimal receitaExtraOrcamentaria(const Inputs& in) {
    const Decimal a =
        journalSum(in, journal::debitsLessCredits(), true,
                   " AND" + journal::inscriptions() + " AND C.IE <= 33 AND" + journal::ofTheYear(in.y));
    const Decimal b =
        journalSum(in, journal::creditsLessDebits(), true,
                   Sql(" AND (C.BALCO LIKE '45112%' OR C.BALCO LIKE '45132%' OR") +
                       journal::sevenDigits("4512201", "4512208") + Sql(") AND C.IE <= 33 AND") +
                       journal::movement() + " AND" + journal::ofTheYear(in.y));
    const Decimal c =
        journalSum(in, Sql(" SUM(COALESCE(C.CREDI, 0))"), true,
                   " AND" + journal::deposits() + " AND" + journal::indicator("F") + " AND C.IE < 34 AND" +
                       journal::movement() + " AND" + journal::ofTheYear(in.y));
    return a + b + c + in.annex.receita;
}

Decimal despesaOrcamentaria(const Inputs& in) {
    return journalSum(in, journal::creditsLessDebits(), true,
                      " AND C.BALCO LIKE '62213%' AND C.IE <= 33 AND" + journal::ofTheYear(in.y));
}

Decimal despesaExtraOrcamentaria(const Inputs& in) {
    const Decimal a =
        journalSum(in, journal::debitsLessCredits(), true,
                   Sql(" AND (C.BALCO LIKE '35112%' OR C.BALCO LIKE '35132%' OR") +
                       journal::sevenDigits("3512201", "3512207") + Sql(") AND C.IE <= 33 AND") +
                       journal::movement() + " AND" + journal::ofTheYear(in.y));
    const Decimal b = journalSum(in, journal::creditsLessDebits(), true,
                                 " AND" + journal::payments() + " AND" + journal::ofTheYear(in.y));
    const Decimal c = journalSum(in, Sql(" SUM(COALESCE(C.DEBIT, 0))"), true,
                                 " AND" + journal::deposits() + " AND" + journal::indicator("F") + " AND" +
                                     journal::movement() + " AND" + journal::ofTheYear(in.y));
    return a + b + c + in.annex.despesa;
}

// The balance sheet's sums take the final closing too.
Decimal patrimonial(const Inputs& in, const Sql& amount, const Sql& where) {
    return journalSum(in, amount, true, where + " AND C.IE <= 34 AND" + journal::ofTheYear(in.y));
}

Decimal ativoFinanceiro(const Inputs& in) {
    return patrimonial(in, journal::debitsLessCredits(),
                       " AND C.BALCO LIKE '1%' AND" + journal::indicator("F"));
}

Decimal ativoPermanente(const Inputs& in) {
    return patrimonial(in, journal::debitsLessCredits(),
                       " AND C.BALCO LIKE '1%' AND" + journal::indicator("P"));
}

Decimal passivoFinanceiro(const Inputs& in) {
    return patrimonial(in, journal::creditsLessDebits(),
                       " AND C.BALCO LIKE '2%' AND" + journal::indicator("F")) +
           patrimonial(in, journal::creditsLessDebits(),
                       Sql(" AND (C.BALCO LIKE '6311%' OR C.BALCO LIKE '6317%')"));
}

Decimal passivoPermanente(const Inputs& in) {
    return patrimonial(in, journal::creditsLessDebits(),
                       " AND C.BALCO LIKE '2%' AND C.BALCO NOT LIKE '23%' AND" + journal::indicator("P"));
}

Decimal variacoes(const Inputs& in, const Sql& amount, const Sql& account) {
    return journalSum(in, amount, false, account + " AND C.IE <= 33 AND" + journal::ofTheYear(in.y));
}

// One value of a statement: computed, set, logged with its amount and polled for a cancel.
template <class Section> struct ValueRow {
    const char* logText;
    Decimal (*compute)(const Inputs&);
    void (Section::*set)(const Decimal&);
};

const ValueRow<bal::TXMLBalancoFinanceiroType> kFinanceiro[] = {
    {"      Saldo do Exercício Anterior.........: ", saldoExercAnterior,
     &bal::TXMLBalancoFinanceiroType::setSaldoExercAnterior},
    {"      Total da Receita Orçamentária.....: ", receitaOrcamentaria,
     &bal::TXMLBalancoFinanceiroType::setTotalReceitaOrcamentaria},
    {"      Total da Receita Extra Orçament..: ", receitaExtraOrcamentaria,
     &bal::TXMLBalancoFinanceiroType::setTotalReceitaExtraOrcamentaria},
    {"      Total da Despesa Orçamentária...: ", despesaOrcamentaria,
     &bal::TXMLBalancoFinanceiroType::setTotalDespesaOrcamentaria},
    {"      Total da Despesa Extra Orçament: ", despesaExtraOrcamentaria,
     &bal::TXMLBalancoFinanceiroType::setTotalDespesaExtraOrcamentaria},
    {"      Saldo Exercício Atual................: ", saldoExercAtual,
     &bal::TXMLBalancoFinanceiroType::setSaldoExercAtual},
};

const ValueRow<bal::TXMLBalancoPatrimonialType> kPatrimonial[] = {
    {"      Total Ativo Financeiro...............: ", ativoFinanceiro,
     &bal::TXMLBalancoPatrimonialType::setTotalAtivoFinanceiro},
    {"      Total Ativo Permanente.............: ", ativoPermanente,
     &bal::TXMLBalancoPatrimonialType::setTotalAtivoPermanente},
    {"      Total Passivo Financeiro............: ", passivoFinanceiro,
     &bal::TXMLBalancoPatrimonialType::setTotalPassivoFinanceiro},
    {"      Total Passivo Permanente..........: ", passivoPermanente,
     &bal::TXMLBalancoPatrimonialType::setTotalPassivoPermanente},
};

// The entities of `block` whose trial balances this database holds as loaded from their own
// documents (rows without an indicator, of an entity other than the city hall, as the loader
// leaves them and as the trial balance tells them from its own), each with its loaded months: the
// statements read the journal only, which holds none of those figures.
QStringList loadedEntities(FbAttachment& db, const EntityBlock& block) {
    FbTransaction tr = db.beginRead();
    FbStatement st(
        tr, "SELECT TABEMPRESA.EMPRESA, TABEMPRESA.NOME, M.MES FROM CONPLA_TCE_MES M JOIN TABEMPRESA "
            "ON TABEMPRESA.EMPRESA = M.UG WHERE M.ISF IS NULL AND COALESCE(TABEMPRESA.TIPO, 0) <> 1" +
                block.scope.filter() + " GROUP BY TABEMPRESA.EMPRESA, TABEMPRESA.NOME, M.MES ORDER BY 1, 3");
    FbResultSet rs = st.open();
    std::vector<std::pair<QString, QStringList>> months; // "code - name", its months
    while (rs.next()) {
        const QString entity =
            QString::number(rs.asInt(0)) + QStringLiteral(" - ") + rs.asString(1).trimmed();
        if (months.empty() || months.back().first != entity)
            months.push_back({entity, {}});
        months.back().second << QStringLiteral("%1").arg(rs.asInt(2), 2, 10, QLatin1Char('0'));
    }
    rs.close();
    tr.commit();
    QStringList out;
    for (const auto& [entity, list] : months) {
        const QString joined = list.size() == 1
                                   ? QStringLiteral("do mês ") + list[0]
                                   : QStringLiteral("dos meses ") +
                                         list.mid(0, list.size() - 1).join(QStringLiteral(", ")) +
                                         QStringLiteral(" e ") + list.back();
        out << QStringLiteral("ERRO: A entidade ") + entity + QStringLiteral(" tem os balancetes ") + joined +
                   QStringLiteral(" carregados de seus arquivos: os balanços leem só o diário, que não traz "
                                  "esses valores.");
    }
    return out;
}

class Writer {
public:
    Writer(generation::RunEnv& env, AnnualLog& log) : m_env(env), m_log(log) {}

    void section(const QString& name, int parts) {
        m_env.log.setSectionTotal(parts);
        m_section = m_log.Insere(name);
    }
    // The section's row once its values are in.
    void close(LogImage image = LogImage::Generated) { m_env.log.setImage(m_section, image); }

    // A value's log row, one part of its section's bar; then the cancel is served.
    void logged(const char* text, const QString& amount, LogImage image) {
        const int done = m_env.log.sectionDone();
        m_log.Insere(QString::fromUtf8(text) + amount);
        m_env.log.setCurrentImage(image);
        m_env.log.setSectionDone(done + 1);
        m_env.ui().keepResponsive();
        m_env.stopIfCancelled();
    }

    // The values of one section, in the rows' order.
    template <class Section, std::size_t N>
    std::array<Decimal, N> values(Section node, const ValueRow<Section> (&rows)[N], const Inputs& in) {
        std::array<Decimal, N> out;
        for (std::size_t n = 0; n < N; ++n) {
            out[n] = rows[n].compute(in);
            (node.*rows[n].set)(out[n]);
            logged(rows[n].logText, FORMATA_VALOR(out[n]), LogImage::Generated);
        }
        return out;
    }

    // The financial balance, and its cash roll asserted: the cash of the year before, plus what
    // came in, less what went out, is the cash at the end. Each figure reads its own accounts, so
    // a journal whose entries do not tie (a cash account that only one of the two cash balances
    // reads, an amount left empty on one leg) would otherwise go out as a balance that does not
    // balance.
    std::array<Decimal, 6> financial(bal::TXMLBalancoFinanceiroType node, const Inputs& in,
                                     const EntityBlock& block) {
        section(QStringLiteral("BALANÇO FINANCEIRO"), 6);
        const auto v = values(node, kFinanceiro, in);
        const Decimal rolled = v[0] + v[1] + v[2] - v[3] - v[4];
        if (rolled == v[5]) {
            close();
            return v;
        }
        m_env.log.addError(QStringLiteral("ERRO: Balanço financeiro (") + block.logLine +
                           QStringLiteral("): o saldo do exercício anterior mais as receitas e menos as "
                                          "despesas dá ") +
                           FORMATA_VALOR(rolled) + QStringLiteral(", e o saldo do exercício atual é ") +
                           FORMATA_VALOR(v[5]) + QStringLiteral(" (diferença de ") +
                           FORMATA_VALOR(rolled - v[5]) + QStringLiteral(")."));
        m_env.log.setCurrentImage(LogImage::Incorrect);
        close(LogImage::Incorrect);
        return v;
    }

    // The budget balance's revenue collected and expense committed, read from the accounts
    // module's tables, are the financial balance's budget revenue and expense, read from the
    // journal: one figure the court finds in both statements. A difference is named with both.
    void tie(const std::map<QString, Decimal>& budget, const std::array<Decimal, 6>& financial,
             const EntityBlock& block) {
        const struct {
            const char* code;
            std::size_t financial;
            const char* budgetName;
            const char* journalName;
        } ties[] = {
            {"2", 1, "o Total da Receita Arrecadada",
             "a receita orçamentária do diário (contas 6212 e 6213)"},
            {"4", 3, "o Total da Despesa Empenhada", "a despesa orçamentária do diário (contas 62213)"},
        };
        for (const auto& t : ties) {
            const auto found = budget.find(QString::fromLatin1(t.code));
            if (found == budget.end() || found->second == financial[t.financial])
                continue;
            m_env.log.addError(QStringLiteral("ERRO: Balanço orçamentário (") + block.logLine +
                               QStringLiteral("): ") + QString::fromUtf8(t.budgetName) +
                               QStringLiteral(" é ") + FORMATA_VALOR(found->second) + QStringLiteral(", e ") +
                               QString::fromUtf8(t.journalName) + QStringLiteral(" é ") +
                               FORMATA_VALOR(financial[t.financial]) + QStringLiteral(" (diferença de ") +
                               FORMATA_VALOR(found->second - financial[t.financial]) + QStringLiteral(")."));
        }
    }

    std::map<QString, Decimal> budget(bal::TXMLBalancoOrcamentarioType node, const Inputs& in) {
        const std::map<QString, Decimal> rows = budgetRows(in.db, budget::query(in.y, in.scope));
        section(QStringLiteral("BALANÇO ORÇAMENTÁRIO"), static_cast<int>(rows.size()));
        bool missing = false;
        for (const BudgetRow& row : kBudget) {
            const auto it = rows.find(QString::fromLatin1(row.code));
            if (it != rows.end()) {
                (node.*row.set)(it->second);
                logged(row.logText, FORMATA_VALOR(it->second), LogImage::Generated);
                continue;
            }
            missing = true;
            (node.*row.set)(Decimal::fromCents(0));
            m_env.log.addError(QString::fromUtf8(row.missing));
            logged(row.logText, QStringLiteral("0.00"), LogImage::Incorrect);
        }
        m_env.log.setCurrentImage(missing ? LogImage::Incorrect : LogImage::Generated);
        close(missing ? LogImage::Incorrect : LogImage::Generated);
        return rows;
    }

    void variations(bal::TXMLDemVariacoesPatrimoniaisType node, const Inputs& in) {
        section(QStringLiteral("VARIAÇÕES PATRIMONIAIS"), 3);
        const Decimal ativas = variacoes(in, journal::creditsLessDebits(), Sql(" AND C.BALCO LIKE '4%'"));
        node.setTotalVariacoesAtivas(ativas);
        logged("      Total das Variações Ativas..........: ", FORMATA_VALOR(ativas), LogImage::Generated);
        const Decimal passivas = variacoes(in, journal::debitsLessCredits(), Sql(" AND C.BALCO LIKE '3%'"));
        node.setTotalVariacoesPassivas(passivas);
        logged("      Total das Variações Passivas.......: ", FORMATA_VALOR(passivas), LogImage::Generated);
        const Decimal resultado = ativas - passivas;
        node.setResultadoEconomico(resultado);
        logged("      Resultado Econômico................: ", FORMATA_VALOR(resultado), LogImage::Generated);
        close();
    }

private:
    generation::RunEnv& m_env;
    AnnualLog& m_log;
    int m_section = -1;
};

} // namespace

BalanceSheetsResult BalanceSheets::GERA_BALANCOS(generation::RunEnv& env, AnnualLog& log,
                                                 const AnnualContext& c) {
    log.clearPrint();
    const Year y(c.year());
    if (!generation::query::hasRow(
            env.db, Sql("SELECT FIRST 1 1 FROM CONDIA_TCE WHERE IE > 30 AND DATAE = ?", y.last))) {
        // A plain box under the program's name, as the suite's own checks of the journal speak.
        env.ui().information(QStringLiteral("Diário não Finalizado em 31/12") + c.ANO + QStringLiteral("!!!"),
                             QCoreApplication::applicationName());
        return BalanceSheetsResult::NotFinalised;
    }
    // The log's rows name the file being written, as every other document's do.
    const QString fileName = QStringLiteral("AUDESP_BALANCO_") + c.pacoteText() + QLatin1Char('_') + c.ANO +
                             QStringLiteral(".XML");
    env.log.setCurrentDocument(fileName);
    const std::vector<EntityBlock> blocks = entityBlocks(env.db, c);
    if (blocks.empty()) {
        // The entity chosen went from the register meanwhile: a document without balances is no
        // document to send.
        env.log.addError(
            c.pacote == Pacote::Isolado
                ? QStringLiteral("ERRO: A entidade ") + c.ENTIDADE +
                      QStringLiteral(" não está no cadastro de entidades: os balanços não foram "
                                     "gerados.")
                : QStringLiteral("ERRO: O cadastro de entidades está vazio: os balanços não foram "
                                 "gerados."));
        return BalanceSheetsResult::NotSaved;
    }
    // Decided again in the run's moment: an entity given entries since the run's checks without a
    // court code would go out as entity 0.
    if (const QStringList uncoded = entitiesWithoutCourtCode(env.db); !uncoded.isEmpty())
        env.log.addError(QStringLiteral("ERRO: ") + semCodigoAudesp(uncoded));
    generation::DocumentOutput output(env, m_writer, c.DIRETORIO_XML,
                                      {.fileName = fileName,
                                       .schemaName = bal::schemaBaseName(c.anoLayout),
                                       .tipoDocumento = c.pacote == Pacote::Conjunto
                                                            ? QStringLiteral("Dados de Balanços Conjuntos")
                                                            : QStringLiteral("Dados de Balanços Isolados")});

    Writer w(env, log);
    w.section(QStringLiteral("Descritor"), 1);
    bal::TXMLBalancosType root =
        output.create<bal::TXMLBalancosType>(bal::kBalancos, {.anoExercicio = QString::number(c.year() + 1),
                                                              .entidade = headerEntity(env.db, c),
                                                              .municipio = c.SIAFI,
                                                              .dataCriacao = c.creationDate,
                                                              .anoReferencia = c.year()});
    env.log.stepSection();
    env.log.setCurrentImage(LogImage::Generated);

    for (const EntityBlock& block : blocks) {
        for (const QString& line : loadedEntities(env.db, block))
            env.log.addError(line);
        w.section(block.logLine, 1);
        env.log.setCurrentImage(LogImage::Generated);
        bal::TXMLBalancosEntidadeType entity = root.BalancosEntidade().Add();
        entity.setEntidadeCtb(block.entidadeCtb);
        Inputs in{env.db, y, block.scope, {}};
        const std::map<QString, Decimal> budget = w.budget(entity.BalancoOrcamentario(), in);
        in.annex = annexSums(annex13A(env.db, c.year(), block.scope));
        w.tie(budget, w.financial(entity.BalancoFinanceiro(), in, block), block);
        w.section(QStringLiteral("BALANÇO PATRIMONIAL"), 4);
        w.values(entity.BalancoPatrimonial(), kPatrimonial, in);
        w.close();
        w.variations(entity.DemVariacoesPatrimoniais(), in);
    }
    // An entry or a budget row the figures cannot read, or would read twice, is named: the run
    // then ends with errors, whatever the document says (a warning for one with nothing at stake). So is a
    // row counted once here that another package counts too.
    for (const CheckedSource& source : annualSources(y, blocks)) {
        generation::addToLog(env.log, generation::rowsLeftOut(env.db, source.rows));
        for (const QString& line : generation::rowsWithFlaws(env.db, source.rows, source.flaws))
            env.log.addError(line);
    }
    return output.save() == generation::StepResult::NotWritten ? BalanceSheetsResult::NotSaved
                                                               : BalanceSheetsResult::Saved;
}

} // namespace audesp::annual
