/*
 * Checks folder creation, mask levels, account correlation, the log table, parameter lookup and
 * the budget law fields against rows the tests put in themselves. The database tests write through
 * the fixture's own attachments and then ask through the data module, which has connections of its
 * own. Its correlation data set stays open between calls, so a test that adds a row after a first
 * answer closes the data set before asking again. Log failures are checked as returned values, a
 * bad year as an exception.
 */
#include "core/app/DataModuleRoutines.h"
#include "core/app/YearDatabaseLookup.h"
#include "core/text/ConversionError.h"
#include "core/text/Utils.h"

#include "DataModuleFixture.h"
#include "support/PrintQt.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::test;

// The file "arquivo" is written first so that "arquivo/sub" has a file for a parent and cannot be
// created. "nova/com/pais" has two missing parents, so a true answer means the whole chain was
// made.
TEST(Diretorio, AnswersWhetherTheFolderIsThereAfterwards) {
    TempDir dir;
    dir.write(QStringLiteral("arquivo"), "x");
    struct Case {
        QString folder;
        bool cria;
        bool expected;
    } cases[] = {
        {dir.path(), false, true},
        {dir.file("falta"), false, false},
        {dir.file("nova/com/pais"), true, true},
        // A folder that cannot be created (its parent is a file) is not reported as there.
        {dir.file("arquivo/sub"), true, false},
        {QString(), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(diretorio(c.folder, c.cria), c.expected);
        // Looks at the disk after the call, so an answer that disagrees with what is really there
        // fails even when it matches the table.
        EXPECT_EQ(!c.folder.isEmpty() && QFileInfo(c.folder).isDir(), c.expected);
    }
}

// A level is a group between points: the five points of the first mask make six levels, and a mask
// without points is one level. What follows the first semicolon adds none.
TEST(NiveisMascara, CountsTheLevelsOfAMask) {
    EXPECT_EQ(NIVEIS_MASCARA(QStringLiteral("!9.9.9.99.99.99;0;_")), 6);
    EXPECT_EQ(NIVEIS_MASCARA(QStringLiteral("99")), 1);
}

class CorrelationTest : public ::testing::Test, protected DataModuleFixture {
protected:
    // Account 111 is in three rows that differ by state or year, so a lookup that ignored either
    // would answer with the wrong current account. Account 222 is the one row marked as inverted.
    void SetUp() override {
        const char* const data[][5] = {{"SP", "2013", "111", "1111", "N"},
                                       {"SP", "2013", "222", "2222", "S"},
                                       {"SP", "2014", "111", "9999", "N"},
                                       {"MG", "2013", "111", "5555", "N"}};
        for (const auto& r : data)
            RowBuilder(pcasp, "CORRELACAO")
                .set("UF", r[0])
                .set("ANO", r[1])
                .set("CONTAANTERIOR", r[2])
                .set("CONTAATUAL", r[3])
                .set("INVERTE_ORIGEM", r[4])
                .insert();
    }
};

// An account without a row gives the marker text for 2012 and 2013, but comes back unchanged for
// 2014. The cases share one data module, and 111/SP/2013 is asked again after another year and
// another state, which shows that rows read for one key are not reused for the next.
TEST_F(CorrelationTest, FoundNotFoundEarlyYearsAndTheFlag) {
    // The fixture's own attachment to the same file does not count here: the module's connection
    // must still be closed before the first lookup.
    EXPECT_FALSE(dm.plano.connected());
    struct Case {
        const char *conta, *uf, *ano, *flag, *atual, *inverte;
    } cases[] = {
        {"111", "SP", "2013", "N", "1111", "N"},
        {"222", "SP", "2013", "N", "2222", "S"},
        {"333", "SP", "2013", "N", "NAO_ECONTRADO", "N"},
        {"333", "SP", "2012", "N", "NAO_ECONTRADO", "N"}, // a year without any row
        {"333", "SP", "2014", "N", "333", "N"},
        // the rows follow the state and year asked, not the first ones read
        {"111", "SP", "2014", "N", "9999", "N"},
        {"111", "MG", "2013", "N", "5555", "N"},
        {"111", "SP", "2013", "N", "1111", "N"},
        // flag "S": the account as it stands, never inverted
        {"222", "SP", "2013", "S", "222", "N"},
        {"333", "SP", "2012", "S", "333", "N"},
        {"", "SP", "2014", "N", "", "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conta) + "/" + c.uf + "/" + c.ano + "/" + c.flag);
        EXPECT_EQ(dm.CONTA_CORRELACAO(c.conta, c.uf, c.ano, c.flag), QString::fromLatin1(c.atual));
        EXPECT_EQ(dm.CORRELACAO_INVERTE(c.conta, c.uf, c.ano, c.flag), QString::fromLatin1(c.inverte));
    }
    EXPECT_TRUE(dm.plano.connected()); // connected on first use
}

// The year is compared as text while searching and is turned into a number just when no row
// matches, to choose between the marker and the account itself. So "20x3" throws for the missing
// 333, yet answers "2" once a row for account 1 carries that same year.
TEST_F(CorrelationTest, YearThatIsNoNumberFailsOnlyWhenTheAccountIsMissing) {
    EXPECT_THROW(dm.CONTA_CORRELACAO("333", "SP", "20x3"), ConversionError);
    RowBuilder(pcasp, "CORRELACAO")
        .set("UF", "SP")
        .set("ANO", "20x3")
        .set("CONTAANTERIOR", "1")
        .set("CONTAATUAL", "2")
        .insert();
    // Makes the next call read the table again, since the row was added after the first lookup.
    dm.CdsCorrelacao.close();
    EXPECT_EQ(dm.CONTA_CORRELACAO("1", "SP", "20x3"), "2");
}

TEST_F(CorrelationTest, ClosingTheDataSetClearsItsIndexAndTheNextCallReadsAgain) {
    EXPECT_EQ(dm.CONTA_CORRELACAO("111", "SP", "2013"), "1111");
    dm.CdsCorrelacao.close();
    EXPECT_TRUE(dm.CdsCorrelacao.indexFieldNames().isEmpty());
    RowBuilder(pcasp, "CORRELACAO")
        .set("UF", "SP")
        .set("ANO", "2013")
        .set("CONTAANTERIOR", "444")
        .set("CONTAATUAL", "4")
        .insert();
    // Rows kept from the first call do not hold 444 and would give the not-found marker, so "4"
    // proves a new read.
    EXPECT_EQ(dm.CONTA_CORRELACAO("444", "SP", "2013"), "4");
}

class PcaspLogTest : public ::testing::Test, protected DataModuleFixture {};

// An empty optional means the row was written. Sorting by SEQ makes the expected list follow the
// order of the calls.
TEST_F(PcaspLogTest, AppendsOneRowPerCall) {
    const PcaspLogEntry entry{"03", "XML_CONTABIL", 231, "8.0.0.0", "MARIA"};
    EXPECT_EQ(GRAVA_LOG_PCASP(dm.CdsLogPcasp, entry), std::nullopt);
    EXPECT_EQ(GRAVA_LOG_PCASP(dm.CdsLogPcasp, {"04", "XML_CORRENTE", 231, "8.0.0.0", "MARIA"}), std::nullopt);
    EXPECT_EQ(rows("SELECT REF, TIPO_LANC, VRS_EVENTO, VRS_EXE, USUARIO FROM PCASP_LOG ORDER BY SEQ"),
              QStringList({"03|XML_CONTABIL|231|8.0.0.0|MARIA", "04|XML_CORRENTE|231|8.0.0.0|MARIA"}));
    // SEQ, DATA and HORA are the table's own
    EXPECT_EQ(rows("SELECT COUNT(*) FROM PCASP_LOG WHERE SEQ > 0 AND DATA IS NOT NULL AND HORA IS NOT NULL"),
              QStringList("2"));
}

TEST_F(PcaspLogTest, FailureIsAnsweredNotThrownAndLeavesNothingPending) {
    // TCE_PCASP.FDB has no PCASP_LOG: the open fails.
    SqlConnection conexaoPcasp([this]() -> FbAttachment& { return pcasp; });
    SqlDataSet elsewhere("CdsLogPcasp", conexaoPcasp);
    // Same select as the real log data set, but over a connection to a database without that
    // table, so the failure comes from opening and not from the row.
    elsewhere.setCommandText(dm.CdsLogPcasp.commandText());
    const auto failure = GRAVA_LOG_PCASP(elsewhere, {"03", "XML_CONTABIL", 1, "8", "MARIA"});
    ASSERT_TRUE(failure.has_value());
    // The answer carries the database's own reason, here recognised by the name of the table it
    // could not find.
    EXPECT_TRUE(failure->contains("PCASP_LOG"));

    // A row the database refuses (VRS_EXE longer than the column's 15 characters once written
    // through a wider dataset field) is answered too and not left pending for the next call.
    dm.CdsLogPcasp.setFieldSetup([](std::vector<FieldDef>& f) {
        // At its real size the data set field could stop the long value before it reached the
        // database. With 40 characters allowed, the 30 nines pass the data set and are refused by
        // the column of 15.
        for (FieldDef& d : f)
            if (d.name == "VRS_EXE")
                d.size = 40;
    });
    const auto refused =
        GRAVA_LOG_PCASP(dm.CdsLogPcasp, {"03", "XML_CONTABIL", 1, QString(30, '9'), "MARIA"});
    ASSERT_TRUE(refused.has_value());
    // A refused row left in the data set would be sent again with the next entry and make that one
    // fail too. The call with "04" and the final select, which finds "04" alone, check the same
    // from outside.
    EXPECT_EQ(dm.CdsLogPcasp.changeCount(), 0);
    EXPECT_EQ(GRAVA_LOG_PCASP(dm.CdsLogPcasp, {"04", "XML_CONTABIL", 1, "8", "MARIA"}), std::nullopt);
    EXPECT_EQ(rows("SELECT REF FROM PCASP_LOG"), QStringList("04"));
}

// The stored value " S " comes back trimmed, and a parameter without a row gives an empty text
// instead of an error.
TEST(YearDatabaseLookupTest, ReadsParametersAndTheMaintenanceBlock) {
    DataModuleFixture f;
    RowBuilder(f.year, "CONFIG_DURV")
        .set("MODULO", "CONTAS")
        .set("PARAMETRO", "RECEITA_DETALHE")
        .set("VALOR", " S ")
        .insert();
    RowBuilder(f.year, "CADCLI")
        .set("EMPRESA", 1)
        .set("BLOQBANCO", "S")
        .set("BLOQNOME", "ANA")
        .set("BLOQMSG", "Fechamento")
        .insert();
    f.dm.Conexao.open();
    // Asks through the interface type, the way code that knows nothing of the data module would.
    ErroBancoLookup& lookup = f.dm;
    EXPECT_EQ(lookup.contasParameter("RECEITA_DETALHE"), "S");
    EXPECT_EQ(lookup.contasParameter("CTA_PAG_DESCO"), "");
    const auto block = lookup.databaseBlock();
    EXPECT_EQ(block.bloqBanco, "S");
    EXPECT_EQ(block.bloqNome, "ANA");
    EXPECT_EQ(block.bloqMsg, "Fechamento");
}

namespace {

// Before any law is stored the answers are the fixed texts "0000" and "1900". Afterwards the PPA
// starting in 2014 counts as year 1, so the LDO of 2016 falls in year 3, giving ANO3 and META3.
// Taking the 2017 amendment for the law would give year 4 and law 12.
TEST(CampoAnoPpa, ReadsTheLawsOfTheYearDatabase) {
    audesp::test::DataModuleFixture f;
    EXPECT_EQ(audesp::CAMPO_ANO_PPA(f.dm.CdsLdo, "CAMPO"), "0000");
    EXPECT_EQ(audesp::CAMPO_ANO_PPA(f.dm.CdsLdo, "EXERC"), "1900");
    audesp::test::RowBuilder(f.year, "PPA_CADASTRO")
        .set("CODLEI", 10)
        .set("MODULO", "PPA")
        .set("TIPO_LANC", "NV")
        .set("ANOINI", 2014)
        .insert();
    audesp::test::RowBuilder(f.year, "PPA_CADASTRO")
        .set("CODLEI", 11)
        .set("MODULO", "LDO")
        .set("TIPO_LANC", "NV")
        .set("ANOINI", 2016)
        .insert();
    // An amendment is not the law itself.
    audesp::test::RowBuilder(f.year, "PPA_CADASTRO")
        .set("CODLEI", 12)
        .set("MODULO", "LDO")
        .set("TIPO_LANC", "AL")
        .set("ANOINI", 2017)
        .insert();
    const std::pair<const char*, const char*> cases[] = {
        {"CAMPO", "ANO3"}, {"META", "META3"}, {"EXERC", "2016"}, {"LEI", "11"}};
    for (const auto& [item, expected] : cases)
        EXPECT_EQ(audesp::CAMPO_ANO_PPA(f.dm.CdsLdo, item), expected) << item;
}

} // namespace
