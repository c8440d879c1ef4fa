#include "CurrentAccountFixture.h"
#include "currentaccounts/Generator.h"
#include "currentaccounts/SharedChecks.h"

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

TEST(NaturezaSaldo, SignFirstThenTheAccountsClass) {
    const struct {
        const char* conta;
        std::int64_t cents;
        const char* natureza;
    } cases[] = {
        {"211", -1, "C"}, {"111", -1, "C"}, {"211", 1, "D"}, {"111", 0, "D"}, {"311", 0, "D"}, {"511", 0, "D"},
        {"711", 0, "D"},  {"211", 0, "C"},  {"411", 0, "C"}, {"611", 0, "C"}, {"811", 0, "C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NATUREZA_SALDO_CC(c.conta, Decimal::fromCents(c.cents)), c.natureza) << c.conta << " " << c.cents;
    EXPECT_EQ(VALOR_ABSOLUTO(Decimal::fromCents(-1234)), Decimal::fromCents(1234));
}

TEST(FillTemplate, NamesAreReplacedOnceAndUnknownNamesVanish) {
    EXPECT_EQ(fillTemplate("A {X}, B {Y}!", {{"X", "{Y}"}, {"Y", "2"}}), "A {Y}, B 2!");
    EXPECT_EQ(fillTemplate("{NADA}fim {", {}), "fim {");
}

using SharedChecks = CurrentAccountDb;

TEST_F(SharedChecks, InvertedNatureOnlyAgainstAccountsThatKeepTheirNature) {
    account("111110999", "D", "(1)");
    exec("UPDATE CONPLA_TCE SET INVERTE_SALDO = 'S' WHERE BALCO = '111110999'");
    NatureChart chart(db, 2016);
    EXPECT_TRUE(chart.CONFERE_NATUREZA_CONTA(kCaixa, "C", Decimal::fromCents(100)));
    EXPECT_FALSE(chart.CONFERE_NATUREZA_CONTA(kCaixa, "D", Decimal::fromCents(100)));
    EXPECT_FALSE(chart.CONFERE_NATUREZA_CONTA(kCaixa, "C", Decimal::fromUnits(4, 3))); // rounds to 0.00
    EXPECT_FALSE(chart.CONFERE_NATUREZA_CONTA("111110999", "C", Decimal::fromCents(100)));
    EXPECT_FALSE(chart.CONFERE_NATUREZA_CONTA("999", "C", Decimal::fromCents(100)));
    NatureChart old(db, 2013);
    EXPECT_FALSE(old.CONFERE_NATUREZA_CONTA(kCaixa, "C", Decimal::fromCents(100)));
}

TEST_F(SharedChecks, CourtCodeLists) {
    suite.createTcePcasp();
    FbAttachment pcasp(SuiteFixture::params(suite.tcePcaspPath(), "WIN1252"));
    const auto add = [&](const char* table, const char* code, const char* tipo) {
        RowBuilder row(pcasp, table);
        row.set("UF", "SP").set("ANO", "2016").set(table == QLatin1String("TABRECEITA") ? "CODRE" : "CATEC", code)
            .set("TIPO", tipo);
        if (table == QLatin1String("TABRECEITA"))
            row.set("UTILIZA", "S");
        row.insert();
    };
    add("TABRECEITA", "11120200", "S");
    add("TABRECEITA", "11120000", "N");
    add("TABCATEC", "31901100", "S");
    add("TABCATEC", "31900000", "N");
    CourtCodeLists codes(&pcasp, "SP", "2016");
    log.Insere("Descritor");
    EXPECT_TRUE(codes.DEVOLVE_CODRE(log, "1.1.1.2.02.00"));
    EXPECT_EQ(log.rows().back().image, monthly::LogImage::Filling);
    const struct {
        const char* code;
    } refused[] = {{"11120000"}, {"99999999"}, {" . "}};
    for (const auto& r : refused) {
        log.setCurrentImage(monthly::LogImage::Filling);
        EXPECT_FALSE(codes.DEVOLVE_CODRE(log, r.code)) << r.code;
        EXPECT_EQ(log.rows().back().image, monthly::LogImage::Incorrect);
    }
    EXPECT_TRUE(codes.DEVOLVE_CATEC(log, "3.1.90.11.00", true));
    EXPECT_TRUE(codes.DEVOLVE_CATEC(log, "3.1.90.00.00", false));
    EXPECT_FALSE(codes.DEVOLVE_CATEC(log, "3.1.90.00.00", true));
    EXPECT_FALSE(codes.DEVOLVE_CATEC(log, "4.4.90.00.00", false));
    EXPECT_TRUE(log.errors().isEmpty());
}

TEST_F(SharedChecks, JournalRoutineLock) {
    monthly::RunContext ctx = context(choices(3));
    monthly::MonthlyEnv env{ctx, log, db};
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
