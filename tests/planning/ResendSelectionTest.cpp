#include "planning/ResendSelection.h"

#include "ResendFixture.h"

#include "support/PrintQt.h"

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

// Unscoped so that a value converts by itself to the number setType takes: Legislation goes in as
// 2. The order is therefore part of the contract with the selection, and a reordered entry would
// run a test on another register.
enum Type { Programs, Actions, Legislation, Indicators };

class ResendSelectionTest : public ResendDb {
protected:
    // A picker that records the type asked for and gives `key`, or nothing (a dialog cancelled).
    ResendSelection::Picker picker(std::optional<std::vector<FbValue>> key) {
        // The key is captured by value, so the picker stays usable after the argument of picker()
        // is gone. The type is recorded even when the key is empty, which lets a test tell a
        // cancelled lookup from one that was never opened.
        return [this, key](const ResendType& type) {
            picked.push_back(QString::fromUtf8(type.item));
            return key;
        };
    }
    // The first column of the open list, trimmed.
    QStringList listed() {
        QStringList keys;
        ClientDataSet& list = selection.cdsQuery();
        for (int row = 0; row < list.recordCount(); ++row)
            keys << list.recordAt(row).field(0).asString().trimmed();
        // Sorted so that the expectations depend on which rows are listed and not on their order
        // in the list.
        keys.sort();
        return keys;
    }

    // Constructed while db is still closed: the base members exist by then, but db is opened
    // later, in SetUp. The type is therefore set in the test bodies.
    ResendSelection selection{db, ui};
    QStringList picked;
};

TEST(ResendStatusBar, CountsTheListedRows) {
    // The counts cover the three wordings: none, one and several. 2 and 15 share the plural text,
    // which shows that the number is inserted.
    const std::pair<int, const char*> cases[] = {{0, "Nenhum Registro Selecionado pra Reenvio"},
                                                 {1, "1 Registro Selecionado para Reenvio"},
                                                 {2, "2 Registros Selecionados para Reenvio"},
                                                 {15, "15 Registros Selecionados para Reenvio"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(selectedText(count), QString::fromUtf8(text)) << count;
}

// The program goes from unmarked to S with status I, and the other two programs must keep their
// empty marks throughout.
TEST_F(ResendSelectionTest, MarkingOneProgramListsItAsAnInclusion) {
    selection.setType(Programs);
    EXPECT_EQ(selection.statusBar(), "Nenhum Registro Selecionado pra Reenvio");

    // A lookup closed without OK changes nothing.
    ASSERT_TRUE(selection.add(false, picker(std::nullopt)));
    EXPECT_EQ(programMarks(), QStringList({"0001|-|-", "0002|-|-", "0009|-|-"}));

    ASSERT_TRUE(selection.add(false, picker(std::vector<FbValue>{QStringLiteral("0002")})));
    // Two entries, because the cancelled lookup was opened too. Both calls returned true: false is
    // the answer when no type is set, not when the user changes their mind.
    EXPECT_EQ(picked, QStringList({"CADASTRO DE PROGRAMAS", "CADASTRO DE PROGRAMAS"}));
    EXPECT_EQ(programMarks(), QStringList({"0001|-|-", "0002|S|I", "0009|-|-"}));
    EXPECT_EQ(listed(), QStringList({"0002"}));
    EXPECT_EQ(selection.cdsQuery().fieldByName("STATUS").asString(), "I");
    EXPECT_EQ(selection.statusBar(), "1 Registro Selecionado para Reenvio");
    // Marking a single row asks for no confirmation, unlike marking a whole register.
    EXPECT_TRUE(ui.questions().empty());
}

TEST_F(ResendSelectionTest, OneRowIsFoundByItsWholeKeyEvenWithAnApostrophe) {
    selection.setType(Legislation);
    // The key is number, year and type, in that order, which differs from the order of the columns
    // in the fixture's INSERT. The apostrophe is single here because it is a plain value; the
    // doubled one in the fixture is SQL quoting.
    ASSERT_TRUE(
        selection.add(false, picker(std::vector<FbValue>{QStringLiteral("45'A"), QStringLiteral("2015"),
                                                         QStringLiteral("06 - DECRETO")})));
    EXPECT_EQ(rows("SELECT NUMERO, REENVIO, TIPOREENVIO FROM LEGIS_AUDESP ORDER BY NUMERO"),
              QStringList({"3.310|-|-", "45'A|S|I"}));
    EXPECT_EQ(listed(), QStringList({"45'A"}));

    selection.setType(Indicators);
    // The key is CODMETA, passed as an integer and not as text. Indicator 2 has CODTCE 102, so a
    // search by the court code would mark nothing.
    ASSERT_TRUE(selection.add(false, picker(std::vector<FbValue>{std::int64_t(2)})));
    EXPECT_EQ(rows("SELECT CODMETA, REENVIO FROM PPA_METAS ORDER BY CODMETA"),
              QStringList({"1|-", "2|S", "3|-"}));

    // The removal finds the law by the list's own columns.
    selection.setType(Legislation);
    // The button is queued before remove() opens its box. The decree is the one listed row, so it
    // is the row that "Selection" acts on.
    ui.press(static_cast<int>(RemoveChoice::Selection));
    ASSERT_TRUE(selection.remove());
    // After the removal both columns read just as they do on a row that was never marked.
    EXPECT_EQ(rows("SELECT NUMERO, REENVIO, TIPOREENVIO FROM LEGIS_AUDESP ORDER BY NUMERO"),
              QStringList({"3.310|-|-", "45'A|-|-"}));
    EXPECT_EQ(selection.statusBar(), "Nenhum Registro Selecionado pra Reenvio");
}

TEST_F(ResendSelectionTest, MarkingAllAsksTheTypesQuestionAndNoChangesNothing) {
    const std::pair<Type, const char*> questions[] = {
        {Programs, "Deseja adicionar todo o cadastro de Programas com o status INCLUSÃO?"},
        {Actions, "Deseja adicionar todo o cadastro de Ações com o status INCLUSÃO?"},
        {Legislation, "Deseja adicionar todo o cadastro de Legislação com o status INCLUSÃO?"},
        {Indicators, "Deseja adicionar todo o cadastro de Indicadores?"},
    };
    // The questions pile up in ui, so back() is the one asked in this round. A refusal still
    // returns true, as a cancelled lookup does.
    for (const auto& [type, question] : questions) {
        selection.setType(type);
        ui.answer(false);
        ASSERT_TRUE(selection.add(true, picker(std::nullopt)));
        EXPECT_EQ(ui.questions().back().text, QString::fromUtf8(question));
        EXPECT_EQ(ui.questions().back().title, "Atenção");
    }
    // Marking a whole register never opens the lookup, even though a picker is passed.
    EXPECT_TRUE(picked.empty());
    for (const char* table : {"TABPROGRAMA", "TABPROJATIV", "LEGIS_AUDESP", "PPA_METAS"})
        EXPECT_EQ(rows(Sql("SELECT COUNT(*) FROM ") + Sql::identifier(QString::fromLatin1(table)) +
                       Sql(" WHERE REENVIO IS NOT NULL")),
                  QStringList({"0"}))
            << table;
}

TEST_F(ResendSelectionTest, MarkingAllMarksRowsTheListDoesNotShowAndRemovingAllClearsThem) {
    selection.setType(Programs);
    ui.answer(true);
    ASSERT_TRUE(selection.add(true, picker(std::nullopt)));
    // Program 0009 has no PPA_PROGRAMA row: it is marked with the rest but stays out of the list,
    // so three marks give a count of 2 in the status bar.
    EXPECT_EQ(programMarks(), QStringList({"0001|S|I", "0002|S|I", "0009|S|I"}));
    EXPECT_EQ(listed(), QStringList({"0001", "0002"}));
    EXPECT_EQ(selection.statusBar(), "2 Registros Selecionados para Reenvio");

    ui.press(static_cast<int>(RemoveChoice::All));
    ASSERT_TRUE(selection.remove());
    ASSERT_EQ(ui.choicesAsked().size(), 1u);
    EXPECT_EQ(ui.choicesAsked()[0].title, "Devadu 2010");
    EXPECT_EQ(ui.choicesAsked()[0].text, "Selecione uma das opções...");
    EXPECT_EQ(ui.choicesAsked()[0].buttons, QStringList({"Remover &Seleção", "Remover &Todos", "&Cancelar"}));
    // 0009 is cleared as well, so "All" works on the register and not on the two rows listed.
    EXPECT_EQ(programMarks(), QStringList({"0001|-|-", "0002|-|-", "0009|-|-"}));
    EXPECT_TRUE(listed().isEmpty());

    // Indicators carry REENVIO alone and are listed only with their program.
    selection.setType(Indicators);
    ui.answer(true);
    ASSERT_TRUE(selection.add(true, picker(std::nullopt)));
    // Indicator 3 points to program 99, which does not exist. It gets its mark like the others,
    // and the list below leaves it out.
    EXPECT_EQ(rows("SELECT CODMETA, REENVIO FROM PPA_METAS ORDER BY CODMETA"),
              QStringList({"1|S", "2|S", "3|S"}));
    EXPECT_EQ(listed(), QStringList({"1", "2"}));
}

TEST_F(ResendSelectionTest, RemovingChangesOnlyWhatWasChosen) {
    // Written with SQL to get status A, since add() marks with I. It also puts a mark on 0009,
    // which the list will not show.
    exec("UPDATE TABPROGRAMA SET REENVIO = 'S', TIPOREENVIO = 'A' WHERE PROGRAMA IN ('0001', '0009')");
    selection.setType(Programs);
    // Setting the type is enough to load marks that were already in the table.
    ASSERT_EQ(listed(), QStringList({"0001"}));

    // Cancel, and the box closed without a button.
    for (const int press : {static_cast<int>(RemoveChoice::Cancel), -1}) {
        ui.press(press);
        ASSERT_TRUE(selection.remove());
    }
    EXPECT_EQ(programMarks(), QStringList({"0001|S|A", "0002|-|-", "0009|S|A"}));

    ui.press(static_cast<int>(RemoveChoice::Selection));
    ASSERT_TRUE(selection.remove());
    // Only the listed row lost its mark, whatever its status letter; compare "All" in the test
    // above, which also reaches 0009.
    EXPECT_EQ(programMarks(), QStringList({"0001|-|-", "0002|-|-", "0009|S|A"}));

    // With nothing listed, neither choice changes anything: the unlisted mark stays.
    for (const RemoveChoice choice : {RemoveChoice::Selection, RemoveChoice::All}) {
        // The list is empty by now, so even "All" leaves 0009 marked. That is the difference from
        // the previous test, where listed rows let the same button clear it.
        ui.press(static_cast<int>(choice));
        ASSERT_TRUE(selection.remove());
    }
    EXPECT_EQ(programMarks(), QStringList({"0001|-|-", "0002|-|-", "0009|S|A"}));
}

// Covers the three entry points before setType: each returns false and shows one message. The
// texts are compared letter by letter, and the one from remove() differs from the other two in its
// capitals.
TEST_F(ResendSelectionTest, WithoutATypeTheUserIsToldAndNothingIsAsked) {
    EXPECT_FALSE(selection.add(false, picker(std::vector<FbValue>{QStringLiteral("0001")})));
    EXPECT_FALSE(selection.add(true, picker(std::nullopt)));
    EXPECT_FALSE(selection.remove());
    EXPECT_EQ(ui.texts(), QStringList({"Selecione um Tipo de Cadastro antes de adicionar um registro!",
                                       "Selecione um Tipo de Cadastro antes de adicionar um registro!",
                                       "Selecione um Tipo de Cadastro Antes de Adicionar um Registro!"}));
    EXPECT_TRUE(picked.empty());
    EXPECT_EQ(programMarks(), QStringList({"0001|-|-", "0002|-|-", "0009|-|-"}));
}

} // namespace
