#include "generation/MonthHold.h"
#include "generation/OwnTables.h"
#include "generation/Queries.h"

#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/Sql.h"

#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"
#include "support/SuiteFixture.h"

#include <gtest/gtest.h>

using namespace audesp;

namespace {

const generation::MonthHolder kAna{QStringLiteral("ANA"), QStringLiteral("PC-2"),
                                   QStringLiteral("carregado")};

// One workstation at a time on an entity's month: the first to hold it keeps it until it lets it
// go, whoever asks for one of its entities' month meanwhile is refused at once with who holds it;
// other months and other entities are free.
TEST(MonthHold, OneWorkstationAtATimePerEntitysMonth) {
    test::SuiteFixture suite;
    suite.createYearDatabase();
    FbAttachment first(test::SuiteFixture::params(suite.yearDatabasePath()));
    FbAttachment second(test::SuiteFixture::params(suite.yearDatabasePath()));
    const generation::MonthHolder me = generation::MonthHolder::here({}, QStringLiteral("gerado"));
    {
        const generation::MonthHold joint(first, {1, 2, 3}, QStringLiteral("2016"), 13, kAna);
        ASSERT_TRUE(joint.held());
        const generation::MonthHold institute(second, {3}, QStringLiteral("2016"), 13, me);
        EXPECT_FALSE(institute.held());
        EXPECT_EQ(institute.refusal(),
                  "O período 13º Encerramento Parcial de 2016 da entidade 3 está sendo "
                  "carregado em outra estação (usuário ANA, estação PC-2). Aguarde o fim "
                  "desse trabalho e tente novamente.");
        EXPECT_TRUE(generation::MonthHold(second, {3}, QStringLiteral("2016"), 12, me).held());
        EXPECT_TRUE(generation::MonthHold(second, {3}, QStringLiteral("2015"), 13, me).held());
        EXPECT_TRUE(generation::MonthHold(second, {4}, QStringLiteral("2016"), 13, me).held());
    }
    EXPECT_TRUE(generation::MonthHold(second, {3}, QStringLiteral("2016"), 13, me).held());

    // A year database the suite has not given the table keeps no holds: everything is allowed.
    first.executeImmediate("DROP TABLE ADP_GERACAO");
    const generation::MonthHold one(first, {1}, QStringLiteral("2016"), 3, kAna);
    const generation::MonthHold two(second, {1}, QStringLiteral("2016"), 3, me);
    EXPECT_TRUE(one.held());
    EXPECT_TRUE(two.held());
}

// A login that may not alter the suite's tables.
FbConnectParams asAnotherUser(const test::SuiteFixture& suite) {
    FbConnectParams other = test::SuiteFixture::params(suite.yearDatabasePath());
    other.user = QStringLiteral("OUTRO");
    return other;
}

// The one text the start-up's check of the program's tables and columns tells through `db`.
QString onlyText(FbAttachment& db) {
    test::ScriptedInteraction ui;
    generation::ensureOwnTables(db, ui);
    EXPECT_EQ(ui.texts().size(), 1) << ui.texts().join('\n').toStdString();
    return ui.texts().value(0);
}

// A year database the suite made without the program's own tables: they are created (the user
// told once which), and then hold the month against a second workstation; a database with them
// all is left as it is, unannounced.
TEST(OwnTables, MissingOnesAreCreatedAndToldOnce) {
    test::SuiteFixture suite;
    suite.createYearDatabase();
    FbAttachment first(test::SuiteFixture::params(suite.yearDatabasePath()));
    const char* const tables[] = {"ADP_GERACAO", "ADP_XML_GRAVADO", "ADP_CONCILIA_ENVIO",
                                  "ADP_CAD_FORNECEDOR_CONTA", "ADP_DIARIO_ALTERADO"};
    for (const char* table : tables)
        first.executeImmediate("DROP TABLE " + Sql::identifier(QString::fromLatin1(table)));
    test::ScriptedInteraction ui;
    generation::ensureOwnTables(first, ui);
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        EXPECT_TRUE(generation::query::tableExists(first, QString::fromLatin1(table)));
    }
    EXPECT_EQ(
        ui.texts(),
        (QStringList{"O banco de dados do exercício não tinha as tabelas ADP_GERACAO, ADP_XML_GRAVADO e "
                     "ADP_CONCILIA_ENVIO com que este programa reserva o mês em geração e registra os "
                     "arquivos gravados e enviados: elas foram criadas.",
                     "O banco de dados do exercício não tinha a tabela ADP_CAD_FORNECEDOR_CONTA com que "
                     "este programa guarda as contas bancárias dos credores dos cadastros carregados de "
                     "outras entidades, que o reenvio dos cadastros da entidade envia de novo: ela foi "
                     "criada.",
                     "O banco de dados do exercício não tinha a tabela ADP_DIARIO_ALTERADO com que este "
                     "programa guarda os lançamentos do diário que uma geração excluiu ou alterou, com os "
                     "valores de antes: ela foi criada."}));
    FbAttachment second(test::SuiteFixture::params(suite.yearDatabasePath()));
    const generation::MonthHold one(first, {1}, QStringLiteral("2016"), 3, kAna);
    EXPECT_TRUE(one.held());
    EXPECT_FALSE(generation::MonthHold(second, {1}, QStringLiteral("2016"), 3, kAna).held());

    generation::ensureOwnTables(second, ui);
    EXPECT_EQ(ui.texts().size(), 3);
}

// A year database made before this program added its columns to the suite's tables (a loaded
// trial-balance line's court code, a loaded register's telephone): they are added at start-up, the
// user told once, and the loads write them; a login that may not alter the tables is told which
// columns are missing and what then does not work, and the database is left as it was.
TEST(OwnTables, MissingColumnsAreAddedOrNamedWithWhatStops) {
    test::SuiteFixture suite;
    suite.createYearDatabase();
    const char* const columns[][2] = {{"CONPLA_TCE_MES", "ENTIDADE_AUDESP"},
                                      {"ADP_CAD_FORNECEDOR", "TELEFONE"}};
    {
        FbAttachment owner(test::SuiteFixture::params(suite.yearDatabasePath()));
        for (const auto& [table, column] : columns)
            owner.executeImmediate("ALTER TABLE " + Sql::identifier(QString::fromLatin1(table)) + " DROP " +
                                   Sql::identifier(QString::fromLatin1(column)));
    }

    FbAttachment withoutRights(asAnotherUser(suite));
    const QString refusal = onlyText(withoutRights);
    EXPECT_TRUE(refusal.startsWith(u"Não foi possível criar no banco de dados do exercício as colunas "
                                   u"CONPLA_TCE_MES.ENTIDADE_AUDESP e ADP_CAD_FORNECEDOR.TELEFONE ("))
        << refusal.toStdString();
    EXPECT_TRUE(
        refusal.endsWith(u"). Sem elas, o balancete de outra entidade não é carregado e o pacote conjunto "
                         u"não é gerado e os cadastros de outra entidade não são carregados nem "
                         u"reenviados. Peça ao administrador do banco que as crie (db/durv_ano.sql)."))
        << refusal.toStdString();
    for (const auto& [table, column] : columns)
        EXPECT_FALSE(generation::query::columnExists(withoutRights, QString::fromLatin1(table),
                                                     QString::fromLatin1(column)));

    FbAttachment owner(test::SuiteFixture::params(suite.yearDatabasePath()));
    test::ScriptedInteraction ui;
    generation::ensureOwnTables(owner, ui);
    EXPECT_EQ(ui.texts(), QStringList{"O banco de dados do exercício não tinha as colunas "
                                      "CONPLA_TCE_MES.ENTIDADE_AUDESP e ADP_CAD_FORNECEDOR.TELEFONE de que "
                                      "este programa precisa: elas foram criadas."});
    for (const auto& [table, column] : columns) {
        SCOPED_TRACE(column);
        EXPECT_TRUE(
            generation::query::columnExists(owner, QString::fromLatin1(table), QString::fromLatin1(column)));
    }
    owner.executeImmediate("INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, ENTIDADE_AUDESP) VALUES (3, 2, "
                           "'111110100', 12346)");
    EXPECT_EQ(generation::query::firstText(owner,
                                           "SELECT ENTIDADE_AUDESP FROM CONPLA_TCE_MES WHERE MES = 3 AND "
                                           "UG = 2 AND BALCO = '111110100'"),
              QStringLiteral("12346"));
    generation::ensureOwnTables(owner, ui);
    EXPECT_EQ(ui.texts().size(), 1);
}

// The suite's staged commitments keep the reason for no bidding in 5 characters, the court's schema
// in any length: the owner's start-up widens the column, and a long reason is then staged.
TEST(OwnTables, TheCommitmentsReasonWithoutBiddingIsWidened) {
    test::SuiteFixture suite;
    suite.createYearDatabase();
    {
        FbAttachment owner(test::SuiteFixture::params(suite.yearDatabasePath()));
        owner.executeImmediate("ALTER TABLE ADP_CCR_EMISSAOEMPENHO DROP DESPESASEMLICITACAO");
        owner.executeImmediate("ALTER TABLE ADP_CCR_EMISSAOEMPENHO ADD DESPESASEMLICITACAO VARCHAR(5)");
    }
    FbAttachment owner(test::SuiteFixture::params(suite.yearDatabasePath()));
    test::ScriptedInteraction ui;
    generation::ensureOwnTables(owner, ui);
    EXPECT_EQ(ui.texts(), QStringList{"O banco de dados do exercício tinha a coluna "
                                      "ADP_CCR_EMISSAOEMPENHO.DESPESASEMLICITACAO mais estreita do que este "
                                      "programa grava: ela foi alargada."});
    FbAttachment fresh(test::SuiteFixture::params(suite.yearDatabasePath()));
    fresh.executeImmediate("INSERT INTO ADP_CCR_EMISSAOEMPENHO (DESPESASEMLICITACAO) VALUES ('DISPENSA POR "
                           "VALOR - ART 24 II')");
    EXPECT_EQ(generation::query::firstText(fresh, "SELECT DESPESASEMLICITACAO FROM ADP_CCR_EMISSAOEMPENHO"),
              QStringLiteral("DISPENSA POR VALOR - ART 24 II"));
}

// A database made when the staged reconciliation kept a 7-character branch and 1-character check
// digits: a login that may not alter the table is told what is refused and why; the owner's start-up
// widens the columns once, and a 10-character branch is then staged.
TEST(OwnTables, NarrowerColumnsAreWidenedOrNamed) {
    test::SuiteFixture suite;
    suite.createYearDatabase();
    {
        FbAttachment owner(test::SuiteFixture::params(suite.yearDatabasePath()));
        for (const Sql& alter : {Sql("ALTER TABLE ADP_CONCILIA DROP AGENCIA_XML"),
                                 Sql("ALTER TABLE ADP_CONCILIA DROP DV_AGENCIA_XML"),
                                 Sql("ALTER TABLE ADP_CONCILIA ADD AGENCIA_XML VARCHAR(7)"),
                                 Sql("ALTER TABLE ADP_CONCILIA ADD DV_AGENCIA_XML VARCHAR(1)")})
            owner.executeImmediate(alter);
    }
    const Sql insert("INSERT INTO ADP_CONCILIA (CONTA_DURV, EXERC, MES, AGENCIA_XML, DV_AGENCIA_XML) VALUES "
                     "('7', '2016', '03', '1234567890', '10')");

    FbAttachment withoutRights(asAnotherUser(suite));
    const QString refusal = onlyText(withoutRights);
    EXPECT_TRUE(refusal.startsWith(u"Não foi possível alargar no banco de dados do exercício as colunas "
                                   u"ADP_CONCILIA.AGENCIA_XML e ADP_CONCILIA.DV_AGENCIA_XML ("))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.endsWith(u"). Sem isso, a conciliação de uma conta cuja agência tenha mais de 7 "
                                 u"caracteres ou cujo dígito verificador tenha 2 não é gerada. Peça ao "
                                 u"administrador do banco que as alargue (db/durv_ano.sql)."))
        << refusal.toStdString();

    FbAttachment owner(test::SuiteFixture::params(suite.yearDatabasePath()));
    EXPECT_THROW(owner.executeImmediate(insert), DbError);
    test::ScriptedInteraction ui;
    generation::ensureOwnTables(owner, ui);
    EXPECT_EQ(ui.texts(),
              QStringList{"O banco de dados do exercício tinha as colunas ADP_CONCILIA.AGENCIA_XML e "
                          "ADP_CONCILIA.DV_AGENCIA_XML mais estreitas do que este programa grava: "
                          "elas foram alargadas."});
    FbAttachment fresh(test::SuiteFixture::params(suite.yearDatabasePath()));
    fresh.executeImmediate(insert);
    EXPECT_EQ(
        generation::query::firstText(fresh, "SELECT AGENCIA_XML FROM ADP_CONCILIA WHERE CONTA_DURV = '7'"),
        QStringLiteral("1234567890"));
    generation::ensureOwnTables(fresh, ui);
    EXPECT_EQ(ui.texts().size(), 1);
}

} // namespace
