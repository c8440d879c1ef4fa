/*
 * Tests how rows of a register table are marked for resending, by running the selection against a
 * database with three suppliers. A test sets the month and register indexes with setChoices, then
 * calls add or remove. The add call gets a callback standing in for the picker window, which
 * returns the CODIGO to mark, or nothing. The outcome is read back from the REENVIO column through
 * marks(), and from CdsAux, the list of rows marked for the chosen month. The first two tests
 * drive StagingPicker alone.
 */
#include "incorporation/EntityResendSelection.h"

#include "ResendFixture.h"

using namespace audesp;
using namespace audesp::incorporation;
using namespace audesp::incorporation::testing;

namespace {

// Month indexes count from zero while REENVIO holds the month number in two digits: 1 is stored as
// "02", 4 as "05" and 12 as "13".
constexpr int kFevereiro = 1, kMaio = 4, kEncerramento = 12;
constexpr int kFornecedores = 0;

// Three suppliers loaded in March: the same register of the chamber (2) and the institute (3), and
// one whose name holds the LIKE wildcards.
class Selection : public ResendDb {
public:
    // The tests name rows by CODIGO, which is not set here: they count on the three inserts being
    // numbered 1, 2 and 3 in this order.
    void SetUp() override {
        ResendDb::SetUp();
        supplier(2, "FORNECEDOR A");
        supplier(3, "FORNECEDOR A");
        supplier(3, "100% AGUA_LUZ");
    }

    void supplier(int entidade, const char* nome) {
        RowBuilder(db, "ADP_CAD_FORNECEDOR")
            .set("ENTIDADE_DURV", entidade)
            .set("MES", "03")
            .set("EXERC", "2016")
            .set("NOME", nome)
            .set("TIPO", "01")
            .set("OPERACAO", "INCLUSAO")
            .insert();
    }

    QStringList marks() { return rows("SELECT CODIGO, REENVIO FROM ADP_CAD_FORNECEDOR ORDER BY CODIGO"); }

    // The picker confirms the row whose CODIGO is `codigo`, after searching for it.
    EntityResendSelection::Picker confirming(int codigo) {
        // The row count is taken before the search narrows the list, so pickerRows is what the
        // picker offered on opening.
        return [this, codigo](StagingPicker& picker) -> std::optional<FbValue> {
            pickerRows = picker.CdsPesquisa().recordCount();
            columns = picker.columns();
            picker.search(QStringLiteral("CODIGO"), QString::number(codigo));
            return picker.currentCodigo();
        };
    }

    EntityResendSelection selection{db, ui};
    // Stays -1 until a confirming() callback runs, which is how a test tells that the picker never
    // opened.
    int pickerRows = -1;
    QStringList columns;
};

TEST_F(Selection, ThePickerOffersTheColumnsButTheKeyOnesAfterAnEmptyItem) {
    StagingPicker picker(db, QStringLiteral("ADP_CAD_FORNECEDOR"));
    ASSERT_FALSE(picker.columns().isEmpty());
    EXPECT_EQ(picker.columns().front(), QString());
    for (const char* hidden : {"REENVIO", "MES", "EXERC", "ENTIDADE_AUDESP", "OPERACAO"})
        EXPECT_FALSE(picker.columns().contains(QString::fromLatin1(hidden))) << hidden;
    for (const char* offered : {"CODIGO", "ENTIDADE_DURV", "NOME", "CIDADE"})
        EXPECT_TRUE(picker.columns().contains(QString::fromLatin1(offered))) << offered;
    EXPECT_EQ(picker.CdsPesquisa().recordCount(), 3);
}

TEST_F(Selection, TheSearchMatchesTheTypedTextLiterally) {
    StagingPicker picker(db, QStringLiteral("ADP_CAD_FORNECEDOR"));
    struct Case {
        const char* column;
        const char* text;
        int found;
    } cases[] = {
        {"NOME", "%", 1},          // the wildcard matches itself
        {"NOME", "_", 1},          // so does the one-character one
        {"NOME", "fornecedor", 0}, // as typed, case included
        {"NOME", "NECEDOR", 2},    // anywhere in the value
        {"ENTIDADE_DURV", "3", 2}, // a number column
        {"NOME", "   ", 3},        // a blank text lists the whole table
        {"", "AGUA", 3},           // so does the empty column
        {"NOME) OR (1=1", "X", 3}, // a column not of the table is never used
    };
    // One picker serves all the cases, so each search has to replace the one before: "fornecedor"
    // leaves 0 rows, yet "NECEDOR" must then find 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " / " + c.text);
        picker.search(QString::fromLatin1(c.column), QString::fromLatin1(c.text));
        EXPECT_EQ(picker.CdsPesquisa().recordCount(), c.found);
    }
}

TEST_F(Selection, OnlyTheConfirmedRowOfTwoEntitiesIsMarked) {
    selection.setChoices(kMaio, kFornecedores);
    EXPECT_EQ(selection.tabela(), QStringLiteral("ADP_CAD_FORNECEDOR"));
    EXPECT_EQ(selection.add(confirming(2)), MissingChoice::None);

    EXPECT_EQ(pickerRows, 3);
    // Rows 1 and 2 share their name and differ in entity, so a mark made by name would show on row
    // 1 as well.
    EXPECT_EQ(marks(), QStringList({"1|<null>", "2|05", "3|<null>"}));
    ASSERT_EQ(selection.CdsAux().recordCount(), 1);
    EXPECT_EQ(selection.CdsAux().fieldByName("CODIGO").asInteger(), 2);
}

TEST_F(Selection, EncerramentoMarksThirteenAndMarkingAgainMovesTheMonth) {
    selection.setChoices(kEncerramento, kFornecedores);
    selection.add(confirming(1));
    EXPECT_EQ(marks(), QStringList({"1|13", "2|<null>", "3|<null>"}));

    // A row holds one mark: choosing index 1 turns "13" into "02", and the list for the thirteenth
    // period is then empty.
    selection.setChoices(kFevereiro, kFornecedores);
    selection.add(confirming(1));
    EXPECT_EQ(marks(), QStringList({"1|02", "2|<null>", "3|<null>"}));
    selection.setChoices(kEncerramento, kFornecedores);
    EXPECT_EQ(selection.CdsAux().recordCount(), 0);
}

TEST_F(Selection, APickerClosedWithoutOkChangesNothing) {
    selection.setChoices(kMaio, kFornecedores);
    selection.add([](StagingPicker&) { return std::optional<FbValue>(); });
    EXPECT_EQ(marks(), QStringList({"1|<null>", "2|<null>", "3|<null>"}));
}

TEST_F(Selection, RemoveUnmarksTheCurrentRowWithoutAsking) {
    exec("UPDATE ADP_CAD_FORNECEDOR SET REENVIO = '05'");
    selection.setChoices(kMaio, kFornecedores);
    // remove() works on the current row of CdsAux. All three rows are marked "05", so moving to
    // the last one makes row 3 lose its mark.
    selection.CdsAux().last();
    selection.remove();
    EXPECT_EQ(marks(), QStringList({"1|05", "2|05", "3|<null>"}));
    EXPECT_EQ(selection.CdsAux().recordCount(), 2);
    EXPECT_TRUE(ui.questions().empty());
    EXPECT_TRUE(ui.choicesAsked().empty());
}

TEST_F(Selection, AMissingChoiceIsToldBeforeThePickerOpens) {
    const std::pair<std::pair<int, int>, const char*> cases[] = {
        {{-1, kFornecedores}, "Selecione um Mês de Referência Antes de Adicionar um Registro!"},
        {{kMaio, -1}, "Selecione um Tipo de Cadastro Antes de Adicionar um Registro!"},
    };
    for (const auto& [choice, message] : cases) {
        SCOPED_TRACE(message);
        // A fresh selection for each case keeps the choices of the previous one from filling the
        // gap under test.
        EntityResendSelection fresh(db, ui);
        fresh.setChoices(choice.first, choice.second);
        EXPECT_NE(fresh.add(confirming(1)), MissingChoice::None);
        EXPECT_EQ(ui.messages().back().text, QString::fromUtf8(message));
    }
    EXPECT_EQ(pickerRows, -1);
}

} // namespace
