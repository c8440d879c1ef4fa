#include "generation/RowsLeftOut.h"

#include "generation/JournalRowsLeftOut.h"
#include "generation/RunLog.h"
#include "monthly/MonthlyFixture.h"

#include "core/db/FbTransaction.h"
#include "core/db/JournalTypes.h"

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::generation;
using namespace audesp::monthly::test;

namespace {

class RowsLeftOutTest : public MonthlyDb {
protected:
    void SetUp() override {
        MonthlyDb::SetUp();
        exec("INSERT INTO CONPLA_TCE (BALCO, N1) VALUES ('111110100', '100000000')");
    }
    void entry(int codigo, const Sql& values) {
        exec(Sql("INSERT INTO CONDIA_TCE (CODIGO, UG, IE, DATAE, BALCO, DEBIT, CREDI) VALUES (?, ", codigo) +
             values + Sql(")"));
    }

    // A document of entity 1's March that counts an entry of an account the chart holds, exactly as
    // written; another entity's rows and other months are out by its rules.
    RowSource marchJournal() const {
        const Sql inChart("EXISTS (SELECT 1 FROM CONPLA_TCE P WHERE P.BALCO = C.BALCO)");
        return RowSource{
            QStringLiteral("Lançamento"),
            Sql("CONDIA_TCE C"),
            Sql("C.DATAE IS NULL OR C.DATAE BETWEEN '2016-03-01' AND '2016-03-31'"),
            countedWhen(Sql("C.UG = 1 AND C.IE = 4 AND ") + inChart),
            {Sql("C.UG <> 1 AND EXISTS (SELECT 1 FROM TABEMPRESA E WHERE E.EMPRESA = C.UG)")},
            {{Sql("C.UG IS NULL"), QStringLiteral("lançamento sem entidade")},
             {Sql("NOT ") + inChart, QStringLiteral("conta que o plano de contas não tem")}},
            {{QString(), Sql("C.CODIGO")},
             {QStringLiteral("conta"), Sql("C.BALCO")},
             {QStringLiteral("data"), Sql("C.DATAE"), RowColumn::As::Date},
             {QStringLiteral("valor"), Sql("C.DEBIT"), RowColumn::As::Money}},
        };
    }
};

TEST_F(RowsLeftOutTest, EveryRowThatCouldBelongIsCountedOutByRuleOrNamedWithItsReason) {
    addEntity(2, "CAMARA", 2, 6, "S");
    entry(1, Sql("1, 4, '2016-03-05', '111110100', 1000.00, 0"));    // counted
    entry(2, Sql("2, 4, '2016-03-05', '111110100', 1000.00, 0"));    // another entity: out by rule
    entry(3, Sql("1, 4, '2016-04-05', '111110100', 1000.00, 0"));    // another month: no candidate
    entry(4, Sql("NULL, 4, '2016-03-05', '111110100', 1000.00, 0")); // NULL entity
    entry(5, Sql("1, 4, '2016-03-05', ' 111110100', 1234.50, 0"));   // padded account
    entry(6, Sql("1, NULL, NULL, '111110100', 7.00, 0"));            // NULL type and date
    entry(7, Sql("99, 4, '2016-03-05', '111110100', 1.00, 0"));      // an entity no row names

    const std::vector<RowSource> sources{marchJournal()};
    EXPECT_EQ(nameRowsLeftOut(db, log, sources), 4);
    EXPECT_EQ(log.errors(),
              QStringList({
                  "ERRO: Lançamento 4 (conta 111110100, data 05/03/2016, valor 1.000,00) não está no "
                  "documento: lançamento sem entidade.",
                  "ERRO: Lançamento 5 (conta \" 111110100\", data 05/03/2016, valor 1.234,50) não está no "
                  "documento: conta que o plano de contas não tem.",
                  "ERRO: Lançamento 6 (conta 111110100, data em branco, valor 7,00) não está no documento.",
                  "ERRO: Lançamento 7 (conta 111110100, data 05/03/2016, valor 1,00) não está no documento.",
              }));
}

TEST_F(RowsLeftOutTest, ARowCountedTwiceIsNamedWithItsCount) {
    // A join on a key that is not unique: the entry meets two chart rows.
    exec("INSERT INTO CONPLA_TCE (BALCO, N1) VALUES ('111110200', '100000000')");
    entry(1, Sql("1, 4, '2016-03-05', '111110100', 10.00, 0"));
    RowSource source = marchJournal();
    source.placements =
        Sql("(SELECT COUNT(*) FROM CONPLA_TCE P WHERE P.BALCO STARTING WITH LEFT(C.BALCO, 5))");
    source.reasons.clear();
    EXPECT_EQ(
        rowsLeftOut(db, source).errors,
        QStringList("ERRO: Lançamento 1 (conta 111110100, data 05/03/2016, valor 10,00) está 2 vezes no "
                    "documento."));
}

// A row counted once is named by the first flaw that holds; a row that has none, or is not counted
// exactly once (the left-out rows' own line names it), is not.
TEST_F(RowsLeftOutTest, ARowCountedOnceIsNamedByItsFirstFlawAndNoOtherRowIs) {
    addEntity(2, "CAMARA", 2, 6, "S");
    exec("INSERT INTO CONPLA_TCE (BALCO, N1) VALUES ('111110200', '100000000')");
    entry(1, Sql("1, 4, '2016-03-05', '111110100', 10.00, 0"));    // counted, clean
    entry(2, Sql("1, 4, '2016-03-06', '111110100', NULL, 0"));     // counted, no amount
    entry(3, Sql("1, 4, '2016-03-07', '111110100', -5.00, NULL")); // counted, both flaws
    entry(4, Sql("NULL, 4, '2016-03-08', '111110100', NULL, 0"));  // not counted
    entry(5, Sql("2, 4, '2016-03-09', '111110100', NULL, 0"));     // out by rule
    RowSource source = marchJournal();
    // Entry 6 meets two chart rows: counted twice, named as such elsewhere.
    entry(6, Sql("1, 4, '2016-03-10', '111110100', NULL, 0"));
    source.placements = Sql("CASE WHEN C.CODIGO = 6 THEN 2 ELSE ") + source.placements + Sql(" END");
    const std::vector<LeftOutReason> flaws{
        {Sql("C.DEBIT < 0"), QStringLiteral("valor negativo")},
        {Sql("C.DEBIT IS NULL OR C.CREDI IS NULL"), QStringLiteral("lançamento sem valor")}};
    EXPECT_EQ(rowsWithFlaws(db, source, flaws),
              QStringList({"ERRO: Lançamento 2 (conta 111110100, data 06/03/2016, valor em branco): "
                           "lançamento sem valor.",
                           "ERRO: Lançamento 3 (conta 111110100, data 07/03/2016, valor -5,00): valor "
                           "negativo."}));
    EXPECT_EQ(rowsWithFlaws(db, source, {}), QStringList{});
}

// A monthly journal document's rows: those of an entity no row of the table names, below, between
// or above the known ones, are read through the entity index and named; another entity's are out.
TEST_F(RowsLeftOutTest, AJournalDocumentNamesTheRowsOfEntitiesTheTableLacks) {
    addEntity(3, "FUNDO", 3, 7, "S");
    entry(1, Sql("1, 4, '2016-03-05', '111110100', 10.00, 0")); // the document's
    entry(2, Sql("2, 4, '2016-03-05', '111110100', 20.00, 0")); // between the known entities
    entry(3, Sql("3, 4, '2016-03-05', '111110100', 30.00, 0")); // another entity's
    entry(4, Sql("4, 4, '2016-03-05', '111110100', 40.00, 0")); // above them
    entry(5, Sql("0, 4, '2016-03-05', '111110100', 50.00, 0")); // below them
    entry(6, Sql("2, 4, '2016-04-05', '111110100', 60.00, 0")); // after the period
    const JournalDocument document{
        .alias = QStringLiteral("C"),
        .entities = "C.UG = 1",
        .year = 2016,
        .periodEnd = QDate(2016, 3, 31),
        .counted = "C.UG = 1 AND C.IE = 4",
        .outByRule = {},
        .reasons = {},
        .codesToCheck = {},
    };
    FbTransaction tr = db.beginRead();
    const RowSource source = journalRowsSource(document, knownEntities(tr));
    tr.commit();
    QStringList named;
    for (const QString& line : rowsLeftOut(db, source).errors)
        named << line.section(QLatin1Char(' '), 1, 2) + QLatin1Char(' ') +
                     line.section(QStringLiteral(": "), -1);
    EXPECT_EQ(named, (QStringList{"Lançamento 2 entidade que a tabela de entidades não tem.",
                                  "Lançamento 4 entidade que a tabela de entidades não tem.",
                                  "Lançamento 5 entidade que a tabela de entidades não tem."}));
}

// A row left out with no amount at stake (debit and credit zero or NULL) changes no figure: it is
// named as a warning, which the log keeps apart from its errors, so that the run still records. A
// cent at stake is an error; a flawed row counted once stays an error whatever its amount.
TEST_F(RowsLeftOutTest, ARowLeftOutWithNothingAtStakeIsAWarning) {
    entry(1, Sql("1, 4, '2016-03-05', '999999999', 0.00, 0.00")); // nothing at stake
    entry(2, Sql("1, 4, '2016-03-06', '999999999', NULL, NULL")); // nor here
    entry(3, Sql("1, 4, '2016-03-07', '999999999', 0.00, 0.01")); // a cent
    entry(4, Sql("NULL, 4, '2016-03-08', '111110100', 0, NULL")); // nothing, another reason
    entry(5, Sql("1, 4, '2016-03-09', '111110100', NULL, NULL")); // counted, flawed
    RowSource source = marchJournal();
    source.atStake = journalAtStake(QStringLiteral("C"));
    const std::vector<RowSource> sources{source};
    EXPECT_EQ(nameRowsLeftOut(db, log, sources), 1);
    EXPECT_EQ(log.errors(), QStringList("ERRO: Lançamento 3 (conta 999999999, data 07/03/2016, valor 0,00) "
                                        "não está no documento: conta que o plano de contas não tem."));
    EXPECT_EQ(log.warnings(),
              QStringList({"AVISO: Lançamento 1 (conta 999999999, data 05/03/2016, valor 0,00) não está no "
                           "documento: conta que o plano de contas não tem (sem valor: débito e crédito "
                           "zerados ou em branco).",
                           "AVISO: Lançamento 2 (conta 999999999, data 06/03/2016, valor em branco) não está "
                           "no documento: conta que o plano de contas não tem (sem valor: débito e crédito "
                           "zerados ou em branco).",
                           "AVISO: Lançamento 4 (conta 111110100, data 08/03/2016, valor 0,00) não está no "
                           "documento: lançamento sem entidade (sem valor: débito e crédito zerados ou em "
                           "branco)."}));
    // Another document that leaves the same rows out: each warning stays told once, under the
    // document that met it first; the error is the second document's too.
    EXPECT_EQ(nameRowsLeftOut(db, log, sources), 1);
    EXPECT_EQ(log.warnings().size(), 3);
    EXPECT_EQ(log.errors().size(), 2);
    const std::vector<LeftOutReason> flaws{{Sql("C.DEBIT IS NULL"), QStringLiteral("lançamento sem valor")}};
    EXPECT_EQ(rowsWithFlaws(db, source, flaws),
              QStringList("ERRO: Lançamento 5 (conta 111110100, data 09/03/2016, valor em branco): "
                          "lançamento sem valor."));
}

// The journal's types are 1, 2, 4, 10 and 32 to 34: a row of any other type, or of none, is named
// with one text by every document read from the journal, whatever range its type falls in.
TEST_F(RowsLeftOutTest, AJournalDocumentNamesEveryTypeTheJournalDoesNotHave) {
    const struct {
        int codigo;
        const char* ie;
        bool named;
    } cases[] = {{1, "1", false}, {2, "2", false},  {3, "4", false},  {4, "10", false},
                 {5, "0", true},  {6, "3", true},   {7, "5", true},   {8, "17", true},
                 {9, "31", true}, {10, "-1", true}, {11, "35", true}, {12, "NULL", true}};
    for (const auto& c : cases)
        entry(c.codigo, Sql("1, 4, '2016-03-05', '111110100', 1.00, 0"));
    for (const auto& c : cases)
        exec(Sql("UPDATE CONDIA_TCE SET IE = CAST(NULLIF(?, 'NULL') AS INTEGER) WHERE CODIGO = ?",
                 QString::fromLatin1(c.ie), c.codigo));
    const JournalDocument document{
        .alias = QStringLiteral("C"),
        .entities = "C.UG = 1",
        .year = 2016,
        .periodEnd = QDate(2016, 3, 31),
        .counted = "C.UG = 1 AND " + journal::entryTypeKnown(Sql("C.IE")),
        .outByRule = {},
        .reasons = {},
        .codesToCheck = {QStringLiteral("111110100")},
    };
    FbTransaction tr = db.beginRead();
    const RowSource source = journalRowsSource(document, knownEntities(tr));
    tr.commit();
    const QStringList lines = rowsLeftOut(db, source).errors;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ie);
        const QString key = QStringLiteral("Lançamento %1 ").arg(c.codigo);
        const QStringList found = lines.filter(key);
        ASSERT_EQ(found.size(), c.named ? 1 : 0) << lines.join('\n').toStdString();
        if (c.named) {
            EXPECT_TRUE(found[0].endsWith(": tipo de lançamento (IE) em branco ou desconhecido."))
                << found[0].toStdString();
        }
    }
}

TEST(RowName, NullBlankAndPaddedValuesShowAsSuch) {
    const std::vector<NamedColumn> columns{{QString(), std::int32_t(25)},
                                           {QStringLiteral("entidade"), std::monostate{}},
                                           {QStringLiteral("código"), QStringLiteral("   ")},
                                           {QStringLiteral("ficha"), QStringLiteral("10")}};
    EXPECT_EQ(rowName(QStringLiteral("Empenho"), columns),
              QStringLiteral("Empenho 25 (entidade em branco, código \"   \", ficha 10)"));
}

// A code holding a line break or another control character stays on its row's one line of the
// log, the characters written as escapes.
TEST(RowName, ControlCharactersShowAsEscapesOnOneLine) {
    const std::vector<NamedColumn> columns{{QString(), std::int32_t(25)},
                                           {QStringLiteral("conta"), QStringLiteral("111110100\r")},
                                           {QStringLiteral("código"), QStringLiteral("A\nB\tC\x01")}};
    const QString name = rowName(QStringLiteral("Lançamento"), columns);
    EXPECT_EQ(name, QStringLiteral("Lançamento 25 (conta \"111110100\\r\", código \"A\\nB\\tC\\x01\")"));
    audesp::test::ScriptedInteraction ui;
    generation::RunLog log(ui);
    log.addError(leftOutLine(name, 0, QStringLiteral("conta que o plano de contas não tem")));
    EXPECT_EQ(log.errors().size(), 1);
}

} // namespace
