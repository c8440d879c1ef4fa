/*
 * Checks the run log and the services that write to it: the court-code checks, the counted SQL
 * sections, the cancel question, the entity lookups and the missing-column message. `Insere` opens
 * a row of the log, and a later check or a failing query turns that row from Filling to Incorrect
 * and adds an error line. The plain tests build their own log over a scripted user interaction, so
 * each case starts with an empty log. The tests on `RunLogServices` use the log, database and
 * interaction of the monthly fixture, passed together as `env`.
 */
#include "core/data/ClientDataSet.h"
#include "core/data/DataSetError.h"
#include "core/text/ConversionError.h"
#include "generation/CourtCodes.h"
#include "generation/RunContext.h"
#include "generation/RunServices.h"

#include "monthly/MonthlyFixture.h"

using namespace audesp;
using namespace audesp::generation;
using namespace audesp::monthly::test;

namespace {

class RunLogServices : public MonthlyDb {
protected:
    generation::RunContext context;
    // Members are initialised in declaration order, so `context` has to stay above `env`; `log`
    // and `db` come from the base class and exist before both.
    generation::MonthlyEnv env{context, log, db};
};

// The group is read as a number, not compared as text: " 100" with its leading blank is accepted.
// Being near an accepted group is not enough: 620 passes and 621 does not, 1 passes and 2 does
// not.
TEST(CourtCodes, ApplicationCodeGroups) {
    const struct {
        const char* group;
        bool accepted;
    } cases[] = {{"1", true},    {"110", true}, {"265", true}, {"620", true},  {" 100", true},
                 {"254", false}, {"0", false},  {"2", false},  {"621", false}, {"999", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        ScriptedInteraction ui;
        generation::RunLog log(ui);
        // The check marks the log's current row, so a row must be open before it is called; an
        // accepted group leaves it at Filling.
        log.Insere("VINCULOS");
        EXPECT_EQ(generation::VERIFICA_CODIGO_APLICACAO(log, c.group, "CADASTRO: "), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(log.errors().isEmpty());
            EXPECT_EQ(log.rows()[0].image, generation::LogImage::Filling);
        } else {
            EXPECT_EQ(
                log.errors(),
                QStringList{
                    QStringLiteral("CADASTRO: GRUPO DO VINCULO %1INVÁLIDO PARA O AUDESP").arg(c.group)});
            EXPECT_EQ(log.rows()[0].image, generation::LogImage::Incorrect);
        }
    }
    // A group that is no number is not a refusal: the conversion error reaches the caller instead
    // of a false result.
    ScriptedInteraction ui;
    generation::RunLog log(ui);
    EXPECT_THROW(generation::VERIFICA_CODIGO_APLICACAO(log, "A1", ""), ConversionError);
}

// Whether a desdobro is allowed depends on its group. Group 110 takes only zero, which may be
// written "00" as well as "000"; group 1 also takes 001 but not 002; groups 260, 264 and 600 take
// the other values tried here.
TEST(CourtCodes, DesdobroOfApplicationCodeGroups) {
    const struct {
        const char* group;
        const char* desdobro;
        bool accepted;
    } cases[] = {
        {"1", "001", true},    {"1", "000", true},    {"1", "002", false},  {"110", "002", false},
        {"110", "00", true},   {"264", "007", true},  {"265", "001", true}, {"260", "009", true},
        {"131", "005", false}, // refused although the message names 131
        {"600", "123", true},  {"620", "001", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.group, c.desdobro).toStdString());
        ScriptedInteraction ui;
        generation::RunLog log(ui);
        log.Insere("VINCULOS");
        EXPECT_EQ(generation::VERIFICA_DESDOBRO_CODIGO_APLICACAO(log, c.group, c.desdobro, "X: "),
                  c.accepted);
        if (c.accepted)
            EXPECT_TRUE(log.errors().isEmpty());
        else
            EXPECT_EQ(log.errors(),
                      QStringList{QStringLiteral(
                                      "X: VINCULO %1 %2 NÃO PODE POSSUIR DESDOBRO DIFERENTE DE 000. Só é "
                                      "permitido desdobro p/ os códigos(100,130,131,200,210,220,230,240,300,"
                                      "400,500,600).")
                                      .arg(c.group, c.desdobro)});
        EXPECT_EQ(log.rows()[0].image,
                  c.accepted ? generation::LogImage::Filling : generation::LogImage::Incorrect);
    }
}

// A code must match whole. "01" and "23" are pieces of the accepted 001 and 237, "2377" extends
// one, and "001 - 003" and " - " would be found by a plain substring search in a list joined by
// dashes.
TEST(CourtCodes, BankCodesAreWholeCodes) {
    const struct {
        const char* code;
        bool accepted;
    } cases[] = {{"237", true},  {"001", true}, {"757", true},  {"999", false},
                 {"0", false},   {"-", false},  {"01", false},  {"001 - 003", false},
                 {" - ", false}, {"23", false}, {"2377", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The function may write to its argument, so each case passes a variable and then checks
        // that a code that is not empty comes back unchanged, even when refused.
        QString code = c.code;
        EXPECT_EQ(generation::VALIDA_BANCO(code), c.accepted);
        EXPECT_EQ(code, c.code);
    }
    // An empty code is accepted and replaced by 001 in the caller's own variable.
    QString empty;
    EXPECT_TRUE(generation::VALIDA_BANCO(empty));
    EXPECT_EQ(empty, "001");
}

TEST(RunClock, ElapsedTimeInWholeSeconds) {
    // The fraction is cut, not rounded: 65.7 seconds show as 00:01:05. The second case carries
    // over both minute and hour: 3601 seconds show as 01:00:01.
    EXPECT_EQ(generation::elapsedText(QTime(10, 0, 0), QTime(10, 1, 5, 700)), "00:01:05");
    EXPECT_EQ(generation::elapsedText(QTime(9, 59, 59), QTime(11, 0, 0)), "01:00:01");
}

TEST(RunLogRows, InsereTakesTheDocumentAndTheSectionCount) {
    ScriptedInteraction ui;
    generation::RunLog log(ui);
    log.setRunTotal(3);
    log.setCurrentDocument("BALANCETE-ISOLADO-CONTA-CONTABIL");
    log.setSectionTotal(42);
    // Moves the section's progress off its start; without this step, the zero expected from
    // `sectionDone()` below would not show that opening a row resets it.
    log.stepSection();
    EXPECT_EQ(log.Insere("Contas"), 0);
    EXPECT_EQ(log.current(), 0);
    EXPECT_EQ(log.sectionDone(), 0);
    EXPECT_EQ(log.runDone(), 1);
    EXPECT_EQ(ui.responsiveCalls(), 1);
    const generation::FileLogRow& row = log.rows()[0];
    EXPECT_EQ(row.name, "BALANCETE-ISOLADO-CONTA-CONTABIL");
    EXPECT_EQ(row.records, "42");
    EXPECT_EQ(row.description, "Contas");
    EXPECT_EQ(row.image, generation::LogImage::Filling);
}

TEST(RunLogCancel, ContinuaAsksOnlyWhenCancelIsPending) {
    ScriptedInteraction ui;
    generation::RunLog log(ui);
    EXPECT_TRUE(log.CONTINUA());
    EXPECT_TRUE(ui.questions().empty());

    log.requestCancel();
    // One answer is scripted for two calls of `CONTINUA`: the No clears the request, so the second
    // call goes on without a question.
    ui.answer(false);
    EXPECT_TRUE(log.CONTINUA()); // No withdraws the request
    EXPECT_TRUE(log.CONTINUA()); // and is not asked again
    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_EQ(ui.questions()[0].title, "Atenção");
    EXPECT_EQ(ui.questions()[0].text, "Cancelar?");
    EXPECT_FALSE(ui.questions()[0].defaultYes);

    // The No cleared the first request, so a new one is needed to reach the Yes. A Yes leaves the
    // request set, and `cancelRequested()` still tells it afterwards.
    log.requestCancel();
    ui.answer(true);
    EXPECT_FALSE(log.CONTINUA());
    EXPECT_TRUE(log.cancelRequested());
}

TEST_F(RunLogServices, SqlOpensTheSectionAndCountsItsRows) {
    addEntity(2, "CAMARA", 2, 6, "S");
    ClientDataSet rows("QrGeral");
    ASSERT_TRUE(
        sql(env, rows, "Entidades", Sql("SELECT * FROM TABEMPRESA WHERE EMPRESA >= ?", std::int32_t(1))));
    // The fixture's main entity, number 1, and the one added above; the same count becomes the
    // text of the row's records.
    EXPECT_EQ(rows.recordCount(), 2);
    ASSERT_EQ(log.rows().size(), 1u);
    EXPECT_EQ(log.rows()[0].records, "2");
    EXPECT_EQ(log.rows()[0].description, "Entidades");
}

TEST_F(RunLogServices, FailedSqlMarksThePreviousRowAndLogsOneLine) {
    // Gives the failing query a row to mark. The query runs before its own section is opened, so
    // on failure the current row is still this one.
    log.Insere("Anterior");
    ClientDataSet rows("QrGeral");
    EXPECT_FALSE(sql(env, rows, "Quebrada", "SELECT NAO_EXISTE FROM TABEMPRESA"));
    EXPECT_FALSE(rows.active());
    ASSERT_EQ(log.rows().size(), 1u); // the new row was never added
    EXPECT_EQ(log.rows()[0].image, generation::LogImage::Incorrect);
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors()[0].startsWith("ERRO: "));
    EXPECT_TRUE(log.errors()[0].contains("NAO_EXISTE"));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, "Atenção");
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Warning);
}

TEST_F(RunLogServices, EntityCodesBothWays) {
    addEntity(2, "FUNDO", 3, 5, "S"); // shares court code 5 with the main entity
    addEntity(3, "CAMARA", 2, 8, "S");
    addEntity(4, "AUTARQUIA", 3, 8, "S");
    addEntity(6, "SEM CODIGO", 3, 0, "S");
    EXPECT_EQ(generation::RETORNA_ENTIDADE(db, "1"), 5);
    EXPECT_EQ(generation::RETORNA_ENTIDADE(db, "3"), 8);
    // An entity without a court code and an entity that does not exist both give 0, so a caller
    // can't tell them apart by the result.
    EXPECT_EQ(generation::RETORNA_ENTIDADE(db, "6"), 0);
    EXPECT_EQ(generation::RETORNA_ENTIDADE(db, "99"), 0);
    EXPECT_EQ(generation::RETORNA_ENTIDADE_DURV(db, "5"), 1); // the main entity first
    // Entities 3 and 4 share court code 8 and neither is the main one, so the lower number is
    // returned.
    EXPECT_EQ(generation::RETORNA_ENTIDADE_DURV(db, "8"), 3); // else the first entity
    EXPECT_EQ(generation::RETORNA_ENTIDADE_DURV(db, "77"), 0);
    db.close(); // "" and "0" never reach the database
    for (const char* none : {"", "0"}) {
        EXPECT_EQ(generation::RETORNA_ENTIDADE(db, none), 0);
        EXPECT_EQ(generation::RETORNA_ENTIDADE_DURV(db, none), 0);
    }
}

TEST_F(RunLogServices, MissingColumnExplainedOnceAndLogged) {
    // The field comes first and the dataset second. The user gets the long explanation in a
    // message box, while the log keeps only the exception's own short text.
    generation::VER_ERRO(env, FieldNotFound("CODTCE", "QrGeral"));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, "ERRO DE ESTRUTURA");
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Information);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(
        "O Campo \"CODTCE\" não foi encontrado na tabela QrGeral!! \rAtualize a estrutura dos arquivos!!!\r"
        "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\r"));
    EXPECT_EQ(log.errors(), QStringList{"ERRO: QrGeral: Field 'CODTCE' not found"});
}

} // namespace
