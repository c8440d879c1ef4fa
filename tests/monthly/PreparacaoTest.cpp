/*
 * Tests the checks that come before a document is written: the balance check of period 13 and the
 * preparations of the current-account detail and the reconciliation. Encerramento13 fills a
 * journal against which the parameterised cases stage detail, and the logged lines are compared
 * exactly. Preparacao replaces loader, writer and clean-up with callbacks that count, so a test
 * sees which of them a preparation reached. What lets it go on are the DESCRITOR records of the
 * previous exercise and, for a joint package, those of the other entities.
 */
#include "BalanceteFixture.h"

#include "monthly/PreparaDocumentos.h"

#include "support/PrintQt.h"

#include <stdexcept>

using namespace audesp;
using namespace audesp::monthly;
using namespace audesp::monthly::test;

namespace {

// Findings are framed by one such line above and one below; without findings nothing is logged,
// not even the frame.
const QString kSeparator(126, '=');
// The trailing space is part of the text compared. The balance can be fixed at 0.00 because
// accounts with a journal balance are not reported.
QString finding(const char* conta) {
    return QStringLiteral("CONTA CONTÁBIL ") + QLatin1String(conta) +
           QStringLiteral(
               " COM SALDO 0.00 POSSUI DETALHAMENTO COM SALDO QUE DEVE SER ZERADA ANTES DE ENVIAR O "
               "ENCERRAMENTO 13. ");
}

// The journal of the partial closing: 111110100 balances to zero before the final closing (its
// type-34 entry does not count), 211110100 keeps a balance, 111110200 balances for entity 2.
class Encerramento13 : public BalanceteDb {
public:
    void SetUp() override {
        BalanceteDb::SetUp();
        context.choices.month = 13;
        // For 111110100 entries 1 and 2 give 10 - 10 = 0. If the type-34 entry counted as well,
        // the balance would be 1.00 and the account would no longer be reported.
        addJournal(1, 1, "111110100", 10, "10.03.2016", "10", "0");
        addJournal(2, 1, "111110100", 33, "31.12.2016", "0", "10");
        addJournal(3, 1, "111110100", 34, "31.12.2016", "1", "0");
        addJournal(4, 1, "211110100", 10, "10.03.2016", "5", "0");
        addJournal(5, 2, "111110200", 10, "10.03.2016", "3", "3");
    }
    // True means that detail was found and logged, not that the period passed.
    bool check() {
        generation::MonthlyEnv env{context, log, db};
        return VERIFICA_SALDO_ENCERRAMENTO_13(env);
    }
};

// One case of the balance check. arrange runs on the fixture after SetUp, and month replaces the
// one chosen there; empty lines mean that check() must return false. name becomes part of the
// test's name, so it has to be unique and made of letters, digits and underscores.
struct Case13 {
    const char* name;
    int month;
    std::function<void(Encerramento13&)> arrange;
    QStringList lines;
};

// GoogleTest finds this through the argument's namespace and prints the name in failures instead
// of the struct's raw bytes.
void PrintTo(const Case13& c, std::ostream* os) {
    *os << c.name;
}

// The cases with no lines show what a finding needs: detail with a balance, an account whose
// journal balance is zero, the chosen entity and period, and that period being 13.
const Case13 kCases13[] = {
    {"DetailWithBalanceOfAZeroAccount",
     13,
     [](Encerramento13& t) { t.stage("ADP_CCR_ANTECRECEITA", "111110100", 13, "1", "7"); },
     {kSeparator, finding("111110100"), kSeparator}},
    {"DetailInTwoTablesIsReportedOncePerTable",
     13,
     [](Encerramento13& t) {
         t.stage("ADP_CCR_ANTECRECEITA", "111110100", 13, "1", "7");
         // A negative balance counts too. The finding names no table, so the account appears twice
         // with the same text inside one frame.
         t.stage("ADP_CCR_BANCARIO", "111110100", 13, "1", "-2");
     },
     {kSeparator, finding("111110100"), finding("111110100"), kSeparator}},
    {"DetailWithoutBalance",
     13,
     [](Encerramento13& t) { t.stage("ADP_CCR_BANCARIO", "111110100", 13, "1"); },
     {}},
    {"DetailOfAnAccountWithJournalBalance",
     13,
     [](Encerramento13& t) { t.stage("ADP_CCR_FORNECEDOR", "211110100", 13, "1", "5"); },
     {}},
    // A type the journal does not have is in no balance: 211110100 keeps its 5.00.
    {"DetailOfAnAccountZeroedOnlyByATypeTheJournalLacks",
     13,
     [](Encerramento13& t) {
         // Counted, this entry would give 5 - 5 = 0 and the staged 5 would be reported.
         t.addJournal(6, 1, "211110100", 3, "10.03.2016", "0", "5");
         t.stage("ADP_CCR_FORNECEDOR", "211110100", 13, "1", "5");
     },
     {}},
    {"DetailOfAnotherEntity",
     13,
     [](Encerramento13& t) { t.stage("ADP_CCR_BANCARIO", "111110200", 13, "2", "3"); },
     {}},
    {"DetailOfAnotherPeriod",
     13,
     [](Encerramento13& t) { t.stage("ADP_CCR_BANCARIO", "111110100", 12, "1", "3"); },
     {}},
    {"OnlyInPeriod13",
     12,
     [](Encerramento13& t) { t.stage("ADP_CCR_ANTECRECEITA", "111110100", 13, "1", "7"); },
     {}},
};

class PartialClosing : public Encerramento13, public ::testing::WithParamInterface<Case13> {};

TEST_P(PartialClosing, ZeroAccountsMayKeepNoDetailWithBalance) {
    const Case13& c = GetParam();
    // OnlyInPeriod13 stages the same detail as the first case, so the chosen month 12 alone makes
    // the difference.
    context.choices.month = c.month;
    c.arrange(*this);
    EXPECT_EQ(check(), !c.lines.isEmpty());
    EXPECT_EQ(log.errors(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Period13, PartialClosing, ::testing::ValuesIn(kCases13),
                         [](const ::testing::TestParamInfo<Case13>& param) {
                             return std::string(param.param.name);
                         });

// The current-account and reconciliation preparations around writers that only count their calls.
class Preparacao : public BalanceteDb {
public:
    void SetUp() override {
        BalanceteDb::SetUp();
        addEntity(2, "CAMARA", 2, 6, "S");
        calls.carregaXmlAnterior = [this] { ++loaderCalls; };
        calls.contasCorrentes = [this](generation::MonthlyEnv&) {
            ++writerCalls;
            if (writerThrows)
                throw std::runtime_error("falha");
            return generation::StepResult::Written;
        };
        calls.afterwards = [this] { ++cleanUps; };
    }
    generation::StepResult contaCorrente() {
        generation::MonthlyEnv env{context, log, db};
        return PREPARA_CONTA_CORRENTE(env, calls);
    }
    void record(const char* entity, const char* mes, const char* exerc, const char* tipo) {
        exec(Sql("INSERT INTO DESCRITOR (ENTIDADE_DURV, MES, EXERC, TIPO) VALUES (?, ?, ?, ?)",
                 QString::fromLatin1(entity), QString::fromLatin1(mes), QString::fromLatin1(exerc),
                 QString::fromLatin1(tipo)));
    }
    ContaCorrenteCalls calls;
    int loaderCalls = 0;
    int writerCalls = 0;
    int cleanUps = 0;
    bool writerThrows = false;
};

// The previous closing must match on entity, period 14 and exercise 2015 in one row. The first
// record misses the entity, the second the period, so together they still do not open the way to
// the writer.
TEST_F(Preparacao, WithoutThePreviousFinalClosingTheLoaderOpensInstead) {
    record("2", "14", "2015", "CONTABIL"); // another entity's
    record("1", "13", "2015", "CORRENTE"); // another period
    EXPECT_EQ(contaCorrente(), generation::StepResult::NotWritten);
    EXPECT_EQ(ui.texts(),
              QStringList{"Existem XMLs (Conta-Corrente) da Entidade referente ao exercício anterior "
                          "que não foram carregados!"});
    EXPECT_EQ(loaderCalls, 1);
    EXPECT_EQ(writerCalls, 0);
    // The ticked detail is not written: the run must not end as a success.
    EXPECT_EQ(log.errors(), QStringList{"ERRO: O XML Conta-Corrente não foi gerado: a Entidade 1 não tem XML "
                                        "do mês 14 de 2015 gerado nem carregado (XMLs Conta-Corrente do "
                                        "exercício anterior). Carregue-os e gere de novo."});
}

// Not considering the previous exercise opens no loader, but a joint detail still needs every
// entity's detail of the month: without the chamber's it would go out without its items.
TEST_F(Preparacao, PreviousExerciseNotConsideredWritesAfterTheJointCheck) {
    exec("UPDATE CADCLI SET CONSIDERA_ANOANT = 'N'");
    context.choices.package = generation::Package::Conjunto;
    record("1", "03", "2016", "CORRENTE");
    record("1", "03", "2016", "CONTABIL");
    EXPECT_EQ(contaCorrente(), generation::StepResult::NotWritten);
    EXPECT_EQ(log.errors(),
              QStringList{
                  "XML Conta-Corrente Isolado da Entidade 2-CAMARA não foi gerado para o Mês de Referência"});
    EXPECT_EQ(loaderCalls, 0);
    EXPECT_EQ(writerCalls, 0);

    log.clear();
    record("2", "03", "2016", "CORRENTE");
    EXPECT_EQ(contaCorrente(), generation::StepResult::Written);
    EXPECT_TRUE(log.errors().isEmpty());
    EXPECT_EQ(loaderCalls, 0);
    EXPECT_EQ(writerCalls, 1);
    // The total over both calls: the refused one did no clean-up.
    EXPECT_EQ(cleanUps, 1);
    // The entity's old record of the detail stays until the run records the new one.
    EXPECT_EQ(column("SELECT ENTIDADE_DURV || TIPO FROM DESCRITOR ORDER BY 1"),
              (QStringList{"1CONTABIL", "1CORRENTE", "2CORRENTE"}));
}

TEST_F(Preparacao, JointChecksDifferOnEntitiesWithoutCourtCode) {
    record("1", "14", "2015", "CADASTRO"); // any kind of the previous final closing
    exec("UPDATE CADCLI SET ADP_TIPOBALANC = 'G'");
    context.choices.package = generation::Package::Conjunto;
    context.geraCodigoAudesp = true;
    context.codAudesp = "5";
    addEntity(3, "FUNDO", 3, 5, "S");     // the group's own: never asked for
    addEntity(4, "CONSORCIO", 3, 0, "N"); // no court code
    addEntity(5, "EXTINTA", 3, 9, "S");
    // One day decides: in the ContaContabil tests an entity extinct on 30.03.2016 is passed over
    // for the same month.
    exec("UPDATE TABEMPRESA SET DATA_EXT = '31.03.2016' WHERE EMPRESA = 5"); // extinct on the last day: asked
    EXPECT_EQ(contaCorrente(), generation::StepResult::NotWritten);
    EXPECT_EQ(
        log.errors(),
        (QStringList{
            "XML Conta-Corrente Isolado da Entidade 2-CAMARA não foi gerado para o Mês de Referência",
            "XML Conta-Corrente Isolado da Entidade 4-CONSORCIO não foi carregado para o Mês de "
            "Referência",
            "XML Conta-Corrente Isolado da Entidade 5-EXTINTA não foi gerado para o Mês de Referência"}));
    EXPECT_EQ(writerCalls, 0);

    log.clear();
    generation::MonthlyEnv env{context, log, db};
    // Called directly on the same data: this check passes over entity 4, which has no court code,
    // where the current-account check named it.
    checkJointRecords(env, kJointContaContabil);
    EXPECT_EQ(
        log.errors(),
        (QStringList{
            "XML Conta-Contábil Isolado da Entidade 2-CAMARA não foi gerado para o Mês de Referência",
            "XML Conta-Contábil Isolado da Entidade 5-EXTINTA não foi gerado para o Mês de Referência"}));
}

TEST_F(Preparacao, WritersFailingStillCleanUpAndReconciliationGetsTheLastDay) {
    exec("UPDATE CADCLI SET CONSIDERA_ANOANT = 'N'");
    writerThrows = true;
    EXPECT_THROW(contaCorrente(), std::runtime_error);
    EXPECT_EQ(cleanUps, 1);

    record("1", "03", "2016", "CONCILIA");
    generation::MonthlyEnv env{context, log, db};
    QString lastDay;
    EXPECT_EQ(PREPARA_CONCILIACAO(
                  env,
                  [&](generation::MonthlyEnv&, const QString& day) {
                      lastDay = day;
                      return generation::StepResult::Written;
                  },
                  calls.afterwards),
              generation::StepResult::Written);
    // The writer gets the month's last day as text, day first: month 3 of 2016 gives 31.03.2016.
    // The clean-up count of 2 is the failed writer's and this one's.
    EXPECT_EQ(lastDay, "31.03.2016");
    EXPECT_EQ(cleanUps, 2);
    EXPECT_EQ(column("SELECT TIPO FROM DESCRITOR"), QStringList{"CONCILIA"});

    // The writer passed below would return Written, so NotWritten comes from this logged line. The
    // clean-up count staying at 2 shows that a refusal skips that step too.
    log.addError("CONTA 111 SEM DETALHAMENTO");
    EXPECT_EQ(PREPARA_CONCILIACAO(
                  env,
                  [](generation::MonthlyEnv&, const QString&) { return generation::StepResult::Written; },
                  calls.afterwards),
              generation::StepResult::NotWritten);
    EXPECT_EQ(cleanUps, 2);
}

} // namespace
