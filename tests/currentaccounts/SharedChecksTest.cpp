/*
 * Calls the checks shared by the current accounts directly, without a whole generation run, on
 * small hand-made data. The first two tests need no database; the others fill tables and pass the
 * check a connection, some of them inside a MonthlyEnv together with the run context and the log.
 * Depending on the check, the answer is a return value, error lines in the log, the image of the
 * current log row or a message to the user.
 */
#include "currentaccounts/SharedChecks.h"
#include "CurrentAccountFixture.h"
#include "currentaccounts/Generator.h"
#include "currentaccounts/RunState.h"

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

// The sign decides first: below zero is C and above zero is D, whatever the account. At zero the
// first digit decides, odd giving D and even C, so 211 is C at -1, D at 1 and C at 0.
TEST(NaturezaSaldo, SignFirstThenTheAccountsClass) {
    const struct {
        const char* conta;
        std::int64_t cents;
        const char* natureza;
    } cases[] = {
        {"211", -1, "C"}, {"111", -1, "C"}, {"211", 1, "D"}, {"111", 0, "D"},
        {"311", 0, "D"},  {"511", 0, "D"},  {"711", 0, "D"}, {"211", 0, "C"},
        {"411", 0, "C"},  {"611", 0, "C"},  {"811", 0, "C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NATUREZA_SALDO_CC(c.conta, Decimal::fromCents(c.cents)), c.natureza)
            << c.conta << " " << c.cents;
    EXPECT_EQ(VALOR_ABSOLUTO(Decimal::fromCents(-1234)), Decimal::fromCents(1234));
}

// The text is gone through once, so the {Y} brought in by X stays instead of turning into 2. A
// brace that is never closed is plain text.
TEST(FillTemplate, NamesAreReplacedOnceAndUnknownNamesVanish) {
    EXPECT_EQ(fillTemplate("A {X}, B {Y}!", {{"X", "{Y}"}, {"Y", "2"}}), "A {Y}, B 2!");
    EXPECT_EQ(fillTemplate("{NADA}fim {", {}), "fim {");
}

using SharedChecks = CurrentAccountDb;

// True means that the balance stands on the side opposite to the account's nature; an account with
// INVERTE_SALDO at S, or one not in the chart, gives false.
TEST_F(SharedChecks, InvertedNatureOnlyAgainstAccountsThatKeepTheirNature) {
    account("111110999", "D", "(1)");
    exec("UPDATE CONPLA_TCE SET INVERTE_SALDO = 'S' WHERE BALCO = '111110999'");
    NatureChart chart(db, 2016);
    EXPECT_TRUE(chart.CONFERE_NATUREZA_CONTA(kCaixa, "C", Decimal::fromCents(100)));
    EXPECT_FALSE(chart.CONFERE_NATUREZA_CONTA(kCaixa, "D", Decimal::fromCents(100)));
    EXPECT_FALSE(chart.CONFERE_NATUREZA_CONTA(kCaixa, "C", Decimal::fromUnits(4, 3))); // rounds to 0.00
    EXPECT_FALSE(chart.CONFERE_NATUREZA_CONTA("111110999", "C", Decimal::fromCents(100)));
    EXPECT_FALSE(chart.CONFERE_NATUREZA_CONTA("999", "C", Decimal::fromCents(100)));
    // Same account, side and amount as the true case above: the year alone turns the answer to
    // false.
    NatureChart old(db, 2013);
    EXPECT_FALSE(old.CONFERE_NATUREZA_CONTA(kCaixa, "C", Decimal::fromCents(100)));
}

TEST_F(SharedChecks, CourtCodeLists) {
    suite.createTcePcasp();
    FbAttachment pcasp(SuiteFixture::params(suite.tcePcaspPath(), "WIN1252"));
    // The two tables name their code column differently, and UTILIZA is set for TABRECEITA alone.
    const auto add = [&](const char* table, const char* code, const char* tipo) {
        RowBuilder row(pcasp, table);
        row.set("UF", "SP")
            .set("ANO", "2016")
            .set(table == QLatin1String("TABRECEITA") ? "CODRE" : "CATEC", code)
            .set("TIPO", tipo);
        if (table == QLatin1String("TABRECEITA"))
            row.set("UTILIZA", "S");
        row.insert();
    };
    add("TABRECEITA", "11120200", "A");
    add("TABRECEITA", "11120000", "S");
    add("TABCATEC", "31901100", "A");
    add("TABCATEC", "31900000", "S");
    CourtCodeLists codes(&pcasp, "SP", "2016");
    // The checks mark the current log row, so one must exist before they are called.
    log.Insere("Descritor");
    EXPECT_TRUE(codes.DEVOLVE_CODRE(log, "1.1.1.2.02.00"));
    EXPECT_EQ(log.rows().back().image, generation::LogImage::Filling);
    // The first is listed but with TIPO S, the second is not listed, and the third holds no digit.
    const struct { const char* code; } refused[] = {{"11120000"}, {"99999999"}, {" . "}};
    for (const auto& r : refused) {
        // Set back for each code, or the mark left by the previous refusal would satisfy the check
        // below.
        log.setCurrentImage(generation::LogImage::Filling);
        EXPECT_FALSE(codes.DEVOLVE_CODRE(log, r.code)) << r.code;
        EXPECT_EQ(log.rows().back().image, generation::LogImage::Incorrect);
    }
    // The last argument decides about TIPO S: true refuses 31900000 and false accepts it, but an
    // unlisted code is refused even with false.
    EXPECT_TRUE(codes.DEVOLVE_CATEC(log, "3.1.90.11.00", true));
    EXPECT_TRUE(codes.DEVOLVE_CATEC(log, "3.1.90.00.00", false));
    EXPECT_FALSE(codes.DEVOLVE_CATEC(log, "3.1.90.00.00", true));
    EXPECT_FALSE(codes.DEVOLVE_CATEC(log, "4.4.90.00.00", false));
    EXPECT_TRUE(log.errors().isEmpty());
}

TEST_F(SharedChecks, OpeningRevenueCodesAreCheckedAndMissingOnesShownPerAccount) {
    entry(QDate(2016, 1, 1), 1, "621200000", 0, 100, {{"CODRE", "11120200"}});
    entry(QDate(2016, 1, 1), 1, "621300000", 0, 100, {{"CODRE", " "}});
    // The same account also has a filled code, which does not silence the message about its blank
    // one.
    entry(QDate(2016, 1, 1), 1, "621300000", 0, 100, {{"CODRE", "91110000"}});
    generation::RunContext ctx = context(choices(3));
    generation::MonthlyEnv env{ctx, log, db};
    CourtCodeLists codes(nullptr, "SP", "2016");
    log.Insere("Descritor");
    VERIFICA_CODRE_ABERTURA(env, codes);
    EXPECT_EQ(ui.texts(),
              QStringList{"O Código de receita na abertura não foi informado para a conta 621300000! Entre "
                          "no Diário-Audesp lançamento inicial manutenção e altere essa conta informando o "
                          "código de receita!"});
    EXPECT_EQ(log.rows().back().image, generation::LogImage::Incorrect); // no list: the code is refused
    EXPECT_TRUE(log.errors().isEmpty());
    EXPECT_EQ(rows("SELECT CODRE FROM CONDIA_TCE ORDER BY CODIGO"),
              (QStringList{"11120200", " ", "91110000"}));
}

// The lock must reach the last day of the month: 31 March is enough for month 3, while month 4
// fails with seven error lines, one asking for 30/04/2016. With no lock date month 1 fails but
// month 13 passes.
TEST_F(SharedChecks, JournalRoutineLock) {
    generation::RunContext ctx = context(choices(3));
    generation::MonthlyEnv env{ctx, log, db};
    exec("UPDATE TABEMPRESA SET TRAVA = '2016-03-31'");
    EXPECT_TRUE(VERIFICA_TRAVA_ROTINA(env, "1", 3, 2016));
    EXPECT_FALSE(VERIFICA_TRAVA_ROTINA(env, "1", 4, 2016));
    EXPECT_EQ(log.errors().size(), 7);
    EXPECT_EQ(log.errors()[5], "PELO MENOS ATÉ O DIA 30/04/2016");
    exec("UPDATE TABEMPRESA SET TRAVA = NULL");
    EXPECT_TRUE(VERIFICA_TRAVA_ROTINA(env, "1", 13, 2016));
    EXPECT_FALSE(VERIFICA_TRAVA_ROTINA(env, "1", 1, 2016));
}

} // namespace

namespace {

class JournalTotals : public CurrentAccountDb {
public:
    // Returned by value, so a test can empty the entity of its own copy.
    RunState state() const {
        RunState s;
        s.entity = "1";
        s.dataInicial = QDate(2016, 3, 1);
        s.dataFinal = QDate(2016, 3, 31);
        return s;
    }
};

TEST_F(JournalTotals, RevenueOfTheAccountsModuleAgainstTheJournal) {
    // A receipt counts by the EXTRA of the row it shares its FICHA with: N is summed, S is not.
    RowBuilder(db, "RECDIS").set("FICHA", 10).set("EMPRESA", 1).set("EXTRA", "N").insert();
    RowBuilder(db, "RECDIS").set("FICHA", 11).set("EMPRESA", 1).set("EXTRA", "S").insert();
    RowBuilder(db, "RECEIT")
        .set("CODIGO", 1)
        .set("FICHA", 10)
        .set("DTLAN", FbValue(QDate(2016, 3, 5)))
        .set("VAREC", FbValue(Decimal::fromCents(123456)))
        .insert();
    RowBuilder(db, "RECEIT")
        .set("CODIGO", 2)
        .set("FICHA", 11)
        .set("DTLAN", FbValue(QDate(2016, 3, 5)))
        .set("VAREC", FbValue(Decimal::fromCents(999)))
        .insert();
    // One day after the period, so of the three receipts the first alone makes up the total of
    // 1.234,56.
    RowBuilder(db, "RECEIT")
        .set("CODIGO", 3)
        .set("FICHA", 10)
        .set("DTLAN", FbValue(QDate(2016, 4, 1)))
        .set("VAREC", FbValue(Decimal::fromCents(999)))
        .insert();
    generation::RunContext ctx = context(choices(3));
    generation::MonthlyEnv env{ctx, log, db};
    EXPECT_FALSE(CONFERE_RECEITA_DIARIO(env, state()));
    EXPECT_EQ(log.errors().mid(3), (QStringList{"MODULO CONTAS        =1.234,56",
                                                "MÓDULO DIÁRIO-AUDESP =0,00", QString(71, '-')}));
    log.clear();
    entry(QDate(2016, 3, 5), 4, "621200000", 0, 123456, {});
    EXPECT_TRUE(CONFERE_RECEITA_DIARIO(env, state()));
    EXPECT_TRUE(log.errors().isEmpty());
    RunState none = state();
    none.entity.clear();
    // With the journal emptied the totals differ again, so the true below shows that nothing is
    // compared without an entity.
    exec("DELETE FROM CONDIA_TCE");
    EXPECT_TRUE(CONFERE_RECEITA_DIARIO(env, none));
}

TEST_F(JournalTotals, CommittedExpenseOfThePeriodAgainstTheJournal) {
    exec("INSERT INTO DESDIS (CODIGO, EMPRESA, EXTRA, FICHA) VALUES (1, 1, 'N', 20)");
    const auto commitment = [&](int key, const char* tpem, std::int64_t cents, const char* reforco) {
        RowBuilder row(db, "DESPES");
        row.set("PKEMP", key)
            .set("NEMPG", key)
            .set("TPEM", tpem)
            .set("FICHA", 20)
            .set("DATAE", FbValue(QDate(2016, 3, 10)))
            .set("VADEM", FbValue(Decimal::fromCents(cents)));
        // Left out, the column stays null, which counts the same as N.
        if (reforco)
            row.set("REFORCO", reforco);
        row.insert();
    };
    commitment(1, "OR", 50000, nullptr);
    commitment(2, "GL", 25000, "N");
    commitment(3, "OR", 7000, "S"); // a reinforcement
    commitment(4, "XX", 100, nullptr);
    // The 500.00 of OR and 250.00 of GL make the 750.00 entered here; the reinforcement and the
    // type XX stay out.
    entry(QDate(2016, 3, 10), 4, "522910100", 75000, 0, {});
    generation::RunContext ctx = context(choices(3));
    generation::MonthlyEnv env{ctx, log, db};
    EXPECT_TRUE(CONFERE_DESPESA_DIARIO(env, state()));
    entry(QDate(2016, 3, 11), 4, "522910100", 100, 0, {});
    EXPECT_FALSE(CONFERE_DESPESA_DIARIO(env, state()));
    EXPECT_EQ(log.errors().value(3),
              "-----------------TOTAL ORÇAMENTÁRIO DE DESPESAS EMPENHADAS-------------");
    EXPECT_EQ(log.errors().value(5), "MÓDULO DIÁRIO-AUDESP =751,00");
    log.clear();
    RunState none = state();
    // The totals still differ by 1.00; the empty entity alone makes the answer true.
    none.entity.clear();
    EXPECT_TRUE(CONFERE_DESPESA_DIARIO(env, none));
    EXPECT_TRUE(log.errors().isEmpty());
}

} // namespace
