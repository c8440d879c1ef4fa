/*
 * Drives the marking of registers for resending against a real test database and checks the result
 * in the tables themselves. A test seeds its rows with SQL, chooses month, type and status, then
 * calls add or remove and reads the REENVIO and TIPOREENVIO columns back. The lookup and the
 * dialogs are scripted, so an answer or a button has to be queued before the call that will ask
 * for it. The marking object, the database and the script live in the fixture and are built anew
 * for each test, so no mark carries over from one test to the next.
 */
#include "incorporation/ResendMarking.h"

#include "ResendFixture.h"

using namespace audesp;
using namespace audesp::incorporation;
using namespace audesp::incorporation::testing;

namespace {

// Months are chosen by list position counted from zero, while the tables keep the calendar number:
// position 2 is expected back as REENVIO '3'. A position of -1 stands for nothing chosen.
constexpr int kMarco = 2;
// Positions in markingTypes(), as the type list gives them. They must follow the order of that
// table, and so must the keys of the last test.
constexpr int kFornecedores = 0, kContratos = 1, kContas = 4, kEmpenhos = 5;

class Marking : public ResendDb {
public:
    // The base has to run first, since it creates and opens the database the inserts go to. Two
    // suppliers are seeded so that a test marking one can also show that the other was left alone.
    void SetUp() override {
        ResendDb::SetUp();
        for (int codif : {7, 8})
            RowBuilder(db, "DESFOR").set("CODIF", codif).set("NOME", "FORNECEDOR").insert();
    }

    // Chooses month, type and status as the window's lists do.
    void choose(int month, int type, std::optional<MarkStatus> status = MarkStatus::Inclusao) {
        marking.setMonth(month);
        marking.setType(type);
        marking.setStatus(status);
        // The list is read again last, once month, type and status are all in place, so it
        // reflects the whole new choice.
        marking.refresh();
    }

    // A lookup that picks `key`, counting its calls.
    ResendMarking::Picker picking(std::vector<FbValue> key) {
        // The key is captured by value because the returned picker outlives the argument. The
        // captured this ties the picker to the fixture, whose counter shows whether the lookup was
        // opened at all.
        return [this, key](const MarkingType&) {
            ++picks;
            return std::optional(key);
        };
    }

    // Gives one string per row, "key|REENVIO|TIPOREENVIO", with a null shown as <null>; supplier 7
    // marked for March as an inclusion reads "7|3|INCLUSAO". Ordering by the key lets the tests
    // compare whole lists, including the rows that should not have changed.
    QStringList marks(const char* table, const char* key) {
        return rows(Sql("SELECT ") + Sql::identifier(QString::fromLatin1(key)) +
                    Sql(", REENVIO, TIPOREENVIO FROM ") + Sql::identifier(QString::fromLatin1(table)) +
                    Sql(" ORDER BY 1"));
    }

    // Built together with the fixture, before SetUp opens the database, so its construction has to
    // do without an open connection. It refers to the base's db and ui, which outlive it because
    // base members are destroyed after derived ones.
    ResendMarking marking{db, ui};
    int picks = 0;
};

TEST_F(Marking, OneSupplierMarkedForMarchIsListedAsAnAlteration) {
    choose(kMarco, kFornecedores, MarkStatus::Alteracao);
    EXPECT_EQ(marking.statusBar(), QStringLiteral("Nenhum Registro Selecionado pra Reenvio"));

    EXPECT_EQ(marking.add(false, picking({FbValue(std::int64_t{7})})), MissingChoice::None);

    // The table keeps the status without accents, ALTERACAO, unlike the question shown to the
    // user, which spells it ALTERAÇÃO.
    EXPECT_EQ(marks("DESFOR", "CODIF"), QStringList({"7|3|ALTERACAO", "8|<null>|<null>"}));
    EXPECT_EQ(marking.statusBar(), QStringLiteral("1 Registro Selecionado para Reenvio"));
    ASSERT_EQ(marking.cdsQuery().recordCount(), 1);
    EXPECT_EQ(marking.cdsQuery().fieldByName("CODIGO").asInteger(), 7);
    EXPECT_EQ(marking.cdsQuery().fieldByName("STATUS").asString(), QStringLiteral("ALTERACAO"));
}

TEST_F(Marking, EachMissingChoiceIsToldAndChangesNothing) {
    // Each case leaves out just one of the three choices, so the message can come from no other
    // gap.
    struct Case {
        const char* name;
        int month;
        int type;
        std::optional<MarkStatus> status;
        MissingChoice missing;
        const char* message;
    } cases[] = {
        {"month", -1, kFornecedores, MarkStatus::Inclusao, MissingChoice::Month,
         "Selecione um Mês de Referência antes de adicionar um registro!"},
        {"type", kMarco, -1, MarkStatus::Inclusao, MissingChoice::Type,
         "Selecione um Tipo de Cadastro antes de adicionar um registro!"},
        {"status", kMarco, kFornecedores, std::nullopt, MissingChoice::Status,
         "Selecione o Status do Reenvio antes de adicionar um registro!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.month, c.type, c.status);
        // Messages pile up over the cases, so the count is taken anew before each call and must
        // grow by exactly one.
        const std::size_t before = ui.messages().size();
        // Adding everything is the call that would normally ask for confirmation. Neither the
        // question nor the lookup may come up while a choice is lacking, which the two checks
        // after the loop confirm for the three cases together.
        EXPECT_EQ(marking.add(true, picking({FbValue(std::int64_t{7})})), c.missing);
        ASSERT_EQ(ui.messages().size(), before + 1);
        EXPECT_EQ(ui.messages().back().text, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(picks, 0);
    EXPECT_TRUE(ui.questions().empty());
    EXPECT_EQ(marks("DESFOR", "CODIF"), QStringList({"7|<null>|<null>", "8|<null>|<null>"}));

    choose(kMarco, -1);
    EXPECT_EQ(marking.remove(), MissingChoice::Type);
    EXPECT_EQ(ui.messages().back().text,
              QStringLiteral("Selecione um Tipo de Cadastro Antes de Adicionar um Registro!"));
    // Without a month the list stays closed.
    choose(-1, kFornecedores);
    EXPECT_FALSE(marking.cdsQuery().active());
    EXPECT_TRUE(marking.statusBar().isEmpty());
}

TEST_F(Marking, MarkingAllCommitmentsLeavesOutTheExcludedKinds) {
    // Three budget records to hang commitments on: 10 is budgetary, 11 is extra-budgetary outside
    // 3211, and 12 is extra-budgetary on an account that begins with 3211.
    exec("INSERT INTO DESDIS (CODIGO, EMPRESA, FICHA, EXTRA, BALCO) VALUES (1, 1, 10, 'N', '331')");
    exec("INSERT INTO DESDIS (CODIGO, EMPRESA, FICHA, EXTRA, BALCO) VALUES (2, 1, 11, 'S', '218810100')");
    exec("INSERT INTO DESDIS (CODIGO, EMPRESA, FICHA, EXTRA, BALCO) VALUES (3, 1, 12, 'S', '321100000')");
    struct Commitment {
        int pkemp;
        int ficha;
        const char* vadem;
        const char* tpem;
    } commitments[] = {
        {1, 10, "100.00", "OR"}, // budgetary: marked
        {2, 10, "0.00", "OR"},   // nothing committed
        {3, 11, "50.00", "OR"},  // extra-budgetary record
        {4, 12, "50.00", "GL"},  // extra-budgetary but on 3211: marked
        {5, 10, "80.00", "RD"},  // kind RD
        {6, 99, "80.00", "OR"},  // no budget record
        {7, 10, "20.00", "OR"},  // derived from commitment 5, of kind RD
    };
    // The amount is bound as text and cast by the database, so "100.00" arrives as an exact
    // decimal and not by way of a floating-point number.
    for (const Commitment& c : commitments)
        exec(Sql("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, VADEM, TPEM) VALUES (?, ?, ?, CAST(? AS "
                 "NUMERIC(15,2)), ?)",
                 c.pkemp, c.pkemp, c.ficha, QString::fromLatin1(c.vadem), QString::fromLatin1(c.tpem)));
    // The loop's insert has no PKEMPA column, so the link is set afterwards. Commitment 7 would
    // pass by its own kind, OR, and its own amount; only its origin in 5, of kind RD, keeps it
    // out.
    exec("UPDATE DESPES SET PKEMPA = 5 WHERE PKEMP = 7");
    choose(kMarco, kEmpenhos, MarkStatus::Inclusao);
    ui.answer(true);

    marking.add(true, picking({}));

    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_EQ(
        ui.questions()[0].text,
        QStringLiteral("Deseja adicionar todo o cadastro de Histórico de Empenho com o status INCLUSÃO?"));
    EXPECT_EQ(picks, 0);
    // Of the seven, 1 and 4 survive the rule: 2 fails on its amount, 3 on its account, 5 on its
    // kind, 6 for lack of a budget record and 7 on its origin. The status bar must agree with the
    // table and count two.
    EXPECT_EQ(marks("DESPES", "PKEMP"),
              QStringList({"1|3|INCLUSAO", "2|<null>|<null>", "3|<null>|<null>", "4|3|INCLUSAO",
                           "5|<null>|<null>", "6|<null>|<null>", "7|<null>|<null>"}));
    EXPECT_EQ(marking.statusBar(), QStringLiteral("2 Registros Selecionados para Reenvio"));
}

// One rule for marking and sending: a commitment the registers document would leave out (kind RD,
// derived from one) is not marked when picked by itself either, and the user hears why.
TEST_F(Marking, OneCommitmentPickedKeepsToTheRuleOfSending) {
    exec("INSERT INTO DESDIS (CODIGO, EMPRESA, FICHA, EXTRA, BALCO) VALUES (1, 1, 10, 'N', '331')");
    exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, VADEM, TPEM) VALUES (1, 1, 10, 100, 'OR')");
    exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, VADEM, TPEM) VALUES (5, 5, 10, 80, 'RD')");
    exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, VADEM, TPEM, PKEMPA) VALUES (7, 7, 10, 20, 'OR', 5)");
    choose(kMarco, kEmpenhos, MarkStatus::Alteracao);
    // The first pick is taken silently and the other two are refused, one for its own kind and one
    // for the kind of commitment 5 it derives from. That is why the same message is expected
    // exactly twice.
    for (std::int64_t pkemp : {1, 5, 7})
        marking.add(false, picking({FbValue(pkemp)}));

    EXPECT_EQ(marks("DESPES", "PKEMP"), QStringList({"1|3|ALTERACAO", "5|<null>|<null>", "7|<null>|<null>"}));
    EXPECT_EQ(ui.texts(),
              QStringList(2, QStringLiteral("O empenho escolhido não é enviado no histórico de "
                                            "empenhos (empenho do tipo RD ou dele derivado, sem "
                                            "valor positivo ou de ficha extraorçamentária fora da "
                                            "conta 3211): não foi marcado para reenvio.")));
    EXPECT_EQ(marking.statusBar(), QStringLiteral("1 Registro Selecionado para Reenvio"));
}

// Two entities may keep the same account number: the account picked is marked, not its namesake.
TEST_F(Marking, AnAccountIsMarkedByItsOwnRow) {
    // Both rows carry the account number '1234-5' and differ in CODIGO and entity. An update by
    // CONTA would mark the two of them; the key given by the lookup is CODIGO.
    exec("INSERT INTO DESCON (CODIGO, EMPRESA, CONTA) VALUES (1, 1, '1234-5')");
    exec("INSERT INTO DESCON (CODIGO, EMPRESA, CONTA) VALUES (2, 2, '1234-5')");
    choose(kMarco, kContas);
    marking.add(false, picking({FbValue(std::int64_t{2})}));
    EXPECT_EQ(marks("DESCON", "CODIGO"), QStringList({"1|<null>|<null>", "2|3|INCLUSAO"}));
    ui.press(int(RemoveChoice::Selection));
    marking.remove();
    EXPECT_EQ(marks("DESCON", "CODIGO"), QStringList({"1|<null>|<null>", "2|<null>|<null>"}));
}

TEST_F(Marking, MarkingAllSuppliersMovesThoseOfOtherMonthsAndNoChangesNothing) {
    // Supplier 7 starts out marked for month 5 with another status. A row has room for one mark,
    // so marking it for March replaces both columns: "5|INCLUSAO" becomes "3|ALTERACAO".
    exec("UPDATE DESFOR SET REENVIO = '5', TIPOREENVIO = 'INCLUSAO' WHERE CODIF = 7");
    choose(kMarco, kFornecedores, MarkStatus::Alteracao);
    ui.answer(false);
    marking.add(true, picking({}));
    EXPECT_EQ(marks("DESFOR", "CODIF"), QStringList({"7|5|INCLUSAO", "8|<null>|<null>"}));

    ui.answer(true);
    marking.add(true, picking({}));
    EXPECT_EQ(ui.questions().back().text,
              QStringLiteral("Deseja adicionar todo o cadastro de Fornecedor com o status ALTERAÇÃO?"));
    EXPECT_EQ(marks("DESFOR", "CODIF"), QStringList({"7|3|ALTERACAO", "8|3|ALTERACAO"}));
}

// The list shows March; another supplier is marked for May.
TEST_F(Marking, RemoveClearsTheCurrentRowOrEveryMonthOfTheType) {
    // The press is the button the script answers with; -1 stands for the dialog closed without a
    // button, which must count as a cancel.
    struct Case {
        const char* name;
        int press;
        QStringList after;
    } cases[] = {
        {"all", int(RemoveChoice::All), {"7|<null>|<null>", "8|<null>|<null>"}},
        {"selection", int(RemoveChoice::Selection), {"7|<null>|<null>", "8|5|INCLUSAO"}},
        {"cancel", int(RemoveChoice::Cancel), {"7|3|INCLUSAO", "8|5|INCLUSAO"}},
        {"closed", -1, {"7|3|INCLUSAO", "8|5|INCLUSAO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two marks are written again in each round, because the case before may have cleared
        // them.
        exec("UPDATE DESFOR SET REENVIO = '3', TIPOREENVIO = 'INCLUSAO' WHERE CODIF = 7");
        exec("UPDATE DESFOR SET REENVIO = '5', TIPOREENVIO = 'INCLUSAO' WHERE CODIF = 8");
        // The list now holds supplier 7 alone, as 8 is marked for another month. So removing the
        // selection clears 7 and keeps 8, while removing all clears 8 too, although it is not on
        // the list.
        choose(kMarco, kFornecedores);
        ui.press(c.press);
        EXPECT_EQ(marking.remove(), MissingChoice::None);
        EXPECT_EQ(marks("DESFOR", "CODIF"), c.after);
        const auto& asked = ui.choicesAsked().back();
        EXPECT_EQ(asked.title, QStringLiteral("Devadu 2010"));
        EXPECT_TRUE(asked.text.startsWith(QStringLiteral("Selecione uma das opções...")));
        EXPECT_EQ(asked.buttons,
                  QStringList({"Remover Todos", QStringLiteral("Remover &Seleção"), "&Cancelar"}));
    }
}

// The choice is March and the only mark is for May, so the list is empty. Removing all reaches
// other months when the list has a row, but here the May mark must survive.
TEST_F(Marking, RemoveOnAnEmptyListChangesNothing) {
    exec("UPDATE DESFOR SET REENVIO = '5', TIPOREENVIO = 'INCLUSAO' WHERE CODIF = 8");
    choose(kMarco, kFornecedores);
    // The most destructive answer is queued on purpose: should the dialog's answer be acted on,
    // supplier 8 would lose its mark and the check below would fail.
    ui.press(int(RemoveChoice::All));
    marking.remove();
    EXPECT_EQ(marks("DESFOR", "CODIF"), QStringList({"7|<null>|<null>", "8|5|INCLUSAO"}));
}

TEST_F(Marking, AKeyWithAnApostropheIsMarkedAndUnmarked) {
    // Doubling the apostrophe is SQL's way to write one inside a literal, so the stored key is
    // D'1/16. The second contract has the same key without it, and would show up if the character
    // were dropped on the way to the table.
    exec("INSERT INTO CONTRATOS (CODIGO, OBJETO) VALUES ('D''1/16', 'OBRA')");
    exec("INSERT INTO CONTRATOS (CODIGO, OBJETO) VALUES ('D1/16', 'OUTRA')");
    choose(kMarco, kContratos);
    marking.add(false, picking({FbValue(QStringLiteral("D'1/16"))}));
    EXPECT_EQ(marks("CONTRATOS", "CODIGO"), QStringList({"D'1/16|3|INCLUSAO", "D1/16|<null>|<null>"}));

    ui.press(int(RemoveChoice::Selection));
    marking.remove();
    EXPECT_EQ(marks("CONTRATOS", "CODIGO"), QStringList({"D'1/16|<null>|<null>", "D1/16|<null>|<null>"}));
}

// Every type's list, mark and removal run on the suite's tables as the monthly document reads them.
TEST_F(Marking, EveryTypeMarksAndClearsItsOwnTable) {
    // One row goes into each table that the types after suppliers need; the suppliers come from
    // SetUp. The commitment also needs its budget record 10, or the rule for commitments would
    // refuse it.
    exec("INSERT INTO CADCONV (CONVENIO, ESPECIF, VALOR) VALUES (4, 'CONVENIO', 10)");
    exec("INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('110', 'GERAL')");
    exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('110', '000', 'GERAL')");
    exec("INSERT INTO DESCON (CODIGO, EMPRESA, CONTA) VALUES (1, 1, '1234-5')");
    exec("INSERT INTO DESDIS (CODIGO, EMPRESA, FICHA, EXTRA, BALCO) VALUES (1, 1, 10, 'N', '331')");
    exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, VADEM, TPEM) VALUES (9, 9, 10, 100, 'OR')");
    exec("INSERT INTO CONTRATOS (CODIGO) VALUES ('1/16')");
    exec("INSERT INTO CONTRATOSADITAMENTO (CONTRATO, DTLAN) VALUES ('1/16', '2016-03-02')");
    exec("INSERT INTO CADCONVADITAMENTO (CONVENIO, DTLAN) VALUES (4, '2016-03-03')");
    // Matched to markingTypes() by position, so a new type needs its key at the same place here.
    // Types identified by two columns take two values in order, such as the contract number and
    // then the date of its amendment.
    const std::vector<std::vector<FbValue>> keys{
        {FbValue(std::int64_t{7})},
        {FbValue(QStringLiteral("1/16"))},
        {FbValue(std::int64_t{4})},
        {FbValue(QStringLiteral("110")), FbValue(QStringLiteral("000"))},
        {FbValue(std::int64_t{1})},
        {FbValue(std::int64_t{9})},
        {FbValue(QStringLiteral("1/16")), FbValue(QDate(2016, 3, 2))},
        {FbValue(std::int64_t{4}), FbValue(QDate(2016, 3, 3))},
    };
    for (std::size_t type = 0; type < markingTypes().size(); ++type) {
        SCOPED_TRACE(markingTypes()[type].item);
        choose(kMarco, int(type));
        marking.add(false, picking(keys[type]));
        EXPECT_EQ(marking.cdsQuery().recordCount(), 1);
        // Counts the marks of the whole table without naming a key. One after adding and none
        // after removing therefore also shows that no neighbouring row was touched, as with the
        // two suppliers.
        const Sql marked = Sql("SELECT COUNT(*) FROM ") +
                           Sql::identifier(QString::fromLatin1(markingTypes()[type].table)) +
                           Sql(" WHERE REENVIO = '3' AND TIPOREENVIO = 'INCLUSAO'");
        EXPECT_EQ(rows(marked), QStringList{"1"});
        ui.press(int(RemoveChoice::Selection));
        marking.remove();
        EXPECT_EQ(marking.cdsQuery().recordCount(), 0);
        EXPECT_EQ(rows(marked), QStringList{"0"});
    }
}

} // namespace
