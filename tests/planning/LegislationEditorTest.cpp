#include "planning/LegislationEditor.h"

#include "core/db/FbTransaction.h"

#include "ResendFixture.h"

#include "support/PrintQt.h"

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

class LegislationEditorTest : public ResendDb {
protected:
    // The editor is a member built from db and ui, so it exists before this runs, but open() waits
    // until the base class has finished its own SetUp().
    void SetUp() override {
        ResendDb::SetUp();
        editor.open();
    }
    // The defaults make a row that passes the checks. A test overrides just the fields it is
    // about, in declaration order, as designated initializers require.
    struct Row {
        const char* tipo = "03 - LEI";
        const char* numero = "3.400";
        const char* ano = "2016";
        QDate publ{2016, 8, 1};
        QDate vige{2016, 8, 2};
        const char* descricao = "NOVA LEI";
    };
    // Starts a new row with these values (a null date for an invalid one).
    void insert(const Row& row) {
        ClientDataSet& cds = editor.cdslegis();
        // The appended row stays in edit when insert() returns. The caller decides whether to
        // post() it or cancel() it.
        cds.append();
        cds.fieldByName("TIPO").setValue(row.tipo);
        cds.fieldByName("NUMERO").setValue(row.numero);
        cds.fieldByName("ANO").setValue(row.ano);
        // An invalid QDate is not written at all, so the field keeps the null of a fresh row and
        // the missing-date checks have something to find.
        if (row.publ.isValid())
            cds.fieldByName("DTPUBL").setValue(FieldValue(row.publ));
        if (row.vige.isValid())
            cds.fieldByName("DTVIGE").setValue(FieldValue(row.vige));
        cds.fieldByName("DESCRICAO").setValue(row.descricao);
    }
    // Shows saved rows: changes that were posted but not saved do not appear here. The order is
    // year, then number, so 45'A of 2015 comes before 3.310 of 2016.
    QStringList stored() {
        return rows(
            "SELECT TIPO, NUMERO, ANO, DTPUBL, DTVIGE, DESCRICAO FROM LEGIS_AUDESP ORDER BY ANO, NUMERO");
    }

    LegislationEditor editor{db, ui};
};

TEST_F(LegislationEditorTest, EachCheckRefusesThePostInItsOrder) {
    // Rows with several faults pin the order of the checks. The blank row must report the type,
    // year "201" without a publication date must report the year, and a row without both dates
    // must report the publication date.
    const std::pair<Row, const char*> cases[] = {
        {{.tipo = "", .numero = "", .ano = "", .publ = {}, .vige = {}, .descricao = ""},
         "Tipo da Legislação deve ser informado!!!"},
        {{.tipo = " "}, "Tipo da Legislação deve ser informado!!!"},
        {{.numero = ""}, "Número da Legislação deve ser informado!!!"},
        {{.ano = ""}, "Ano da Legislação deve ser informado!!!"},
        {{.ano = "201", .publ = {}}, "Ano da Legislação digitado inválido!!!"},
        {{.ano = "16"}, "Ano da Legislação digitado inválido!!!"},
        {{.publ = {}, .vige = {}}, "Data de Publicação deve ser informada!!!"},
        {{.vige = {}}, "Data de Vigência deve ser informada!!!"},
        {{.descricao = "  "}, "Descrição deve ser informada!!!"},
        // A year typed with the letter O is no year.
        {{.ano = "2O16"}, "Ano da Legislação digitado inválido!!!"},
        // What Windows-1252 lacks would be stored as "?".
        {{.descricao = "LEI \u2261 NOVA"},
         "Descrição tem caracteres que o banco de dados não guarda (\u2261): corrija-a!!!"},
        {{.numero = "3\u2081"},
         "Número da Legislação tem caracteres que o banco de dados não guarda (\u2081): "
         "corrija-o!!!"},
    };
    const QStringList before = stored();
    for (const auto& [row, message] : cases) {
        SCOPED_TRACE(message);
        insert(row);
        EXPECT_FALSE(editor.post());
        EXPECT_EQ(ui.texts().last(), QString::fromUtf8(message));
        EXPECT_TRUE(editor.editing()) << "a refused row stays in edit";
        // Drops the refused row, so the next insert() does not start while this one is still in
        // edit.
        editor.cdslegis().cancel();
    }
    // One message per case: a refusal stops at the first failed check instead of reporting the
    // rest.
    EXPECT_EQ(ui.texts().size(), std::size(cases));
    EXPECT_EQ(stored(), before);

    // The unchanged defaults must go through, which shows that the refusals above came from the
    // overridden fields. Posting ends the edit, and save() makes the row visible to stored().
    insert({});
    EXPECT_TRUE(editor.post());
    EXPECT_FALSE(editor.editing());
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(stored(), QStringList({"06 - DECRETO|45'A|2015|2015-03-16|2015-03-16|DECRETO",
                                     "03 - LEI|3.310|2016|2016-06-13|2016-06-15|ALTERA O PLANO",
                                     "03 - LEI|3.400|2016|2016-08-01|2016-08-02|NOVA LEI"}));
}

// The blanks typed around the number are not the law's: the document cites it as stored.
TEST_F(LegislationEditorTest, BlanksAroundTheNumberAreNotStored) {
    insert({.numero = "  3.401 "});
    ASSERT_TRUE(editor.post());
    ASSERT_TRUE(editor.save());
    EXPECT_TRUE(stored().contains("03 - LEI|3.401|2016|2016-08-01|2016-08-02|NOVA LEI"))
        << stored().join('\n').toStdString();
}

TEST_F(LegislationEditorTest, AnEditOfARowWithAnApostropheInItsNumberIsStored) {
    ClientDataSet& cds = editor.cdslegis();
    // The apostrophe belongs to the value used to find and update the row. Spliced raw into SQL
    // text it would end the literal early, hence the doubled quote in the query below.
    ASSERT_TRUE(cds.locate("NUMERO", {QStringLiteral("45'A")}));
    cds.edit();
    cds.fieldByName("DESCRICAO").setValue("DECRETO DE MARÇO");
    ASSERT_TRUE(editor.post());
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(rows("SELECT DESCRICAO FROM LEGIS_AUDESP WHERE NUMERO = '45''A'"),
              QStringList({"DECRETO DE MARÇO"}));
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(LegislationEditorTest, WritesInItsOwnTransactionLeavingAnotherOneOpen) {
    // This writer's update stays uncommitted while the editor fails once and saves once, so either
    // a rollback or a commit that reached beyond the editor's own transaction would show.
    FbTransaction other = db.begin();
    audesp::test::exec(other, "UPDATE TABPROGRAMA SET NOME = 'OUTRO ESCRITOR' WHERE PROGRAMA = '0009'");
    const QStringList before = stored();

    // The key of an existing law: the database refuses it.
    insert({.numero = "3.310"});
    // The row passes the editor's own checks, so the refusal comes from the database and arrives
    // as an error message, not as one of the field texts.
    EXPECT_FALSE(editor.post());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Erro ao Gravar!!!");
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(editor.cdslegis().recordCount(), 2) << "the refused row is undone in the list";
    ASSERT_TRUE(other.isActive());

    insert({});
    ASSERT_TRUE(editor.post());
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(stored().size(), 3);

    // Neither the failure nor the commit ended the other writer's work.
    ASSERT_TRUE(other.isActive());
    // The other update is still invisible to outside readers after the editor's save, and appears
    // once its own transaction commits.
    EXPECT_EQ(rows("SELECT NOME FROM TABPROGRAMA WHERE PROGRAMA = '0009'"), QStringList({"SEM PLANO"}));
    other.commit();
    EXPECT_EQ(rows("SELECT NOME FROM TABPROGRAMA WHERE PROGRAMA = '0009'"), QStringList({"OUTRO ESCRITOR"}));
}

TEST_F(LegislationEditorTest, AConfirmedDeletionIsSavedWithTheOtherChanges) {
    ClientDataSet& cds = editor.cdslegis();
    ASSERT_TRUE(cds.locate("NUMERO", {QStringLiteral("3.310")}));
    // Answers are set before the call that asks. A "no" makes deleteCurrent() return false and
    // leaves the table alone.
    ui.answer(false);
    EXPECT_FALSE(editor.deleteCurrent());
    EXPECT_EQ(stored().size(), 2);

    ui.answer(true);
    EXPECT_TRUE(editor.deleteCurrent());
    EXPECT_EQ(stored().size(), 2) << "not saved before the user confirms";
    ASSERT_TRUE(editor.save());
    ASSERT_EQ(ui.questions().size(), 2u);
    EXPECT_EQ(ui.questions()[0].text, "Confirma a exclusão do registro?");
    // The question must default to "no", so confirming without choosing deletes nothing.
    EXPECT_FALSE(ui.questions()[0].defaultYes);
    EXPECT_EQ(stored(), QStringList({"06 - DECRETO|45'A|2015|2015-03-16|2015-03-16|DECRETO"}));
    EXPECT_EQ(cds.changeCount(), 0);
}

// Rows posted, added and deleted are written as the user goes (the database's refusals are told
// then) but saved only together: until then another reader sees the table as it was, and a discard
// leaves it so and shows it again.
TEST_F(LegislationEditorTest, NothingIsSavedBeforeTheUserConfirmsAndADiscardDropsEverything) {
    const QStringList before = stored();
    ClientDataSet& cds = editor.cdslegis();
    // Edits one law, adds one and deletes one. A failed ASSERT inside the lambda returns from the
    // lambda alone, so the test would still go on to its later checks.
    const auto change = [&] {
        ASSERT_TRUE(cds.locate("NUMERO", {QStringLiteral("3.310")}));
        cds.edit();
        cds.fieldByName("DESCRICAO").setValue("LEI ALTERADA");
        ASSERT_TRUE(editor.post());
        insert({});
        ASSERT_TRUE(editor.post());
        ASSERT_TRUE(cds.locate("NUMERO", {QStringLiteral("45'A")}));
        ui.answer(true);
        ASSERT_TRUE(editor.deleteCurrent());
    };
    change();
    EXPECT_TRUE(editor.unsaved());
    EXPECT_EQ(stored(), before);
    editor.discard();
    EXPECT_FALSE(editor.unsaved());
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(cds.recordCount(), 2);
    ASSERT_TRUE(cds.locate("NUMERO", {QStringLiteral("3.310")}));
    EXPECT_EQ(cds.fieldByName("DESCRICAO").asString(), "ALTERA O PLANO");

    // Repeating the same changes after the discard shows that the editor is usable again. Two rows
    // become three with the new law, and two again without 45'A.
    change();
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(stored(), QStringList({"03 - LEI|3.310|2016|2016-06-13|2016-06-15|LEI ALTERADA",
                                     "03 - LEI|3.400|2016|2016-08-01|2016-08-02|NOVA LEI"}));
    EXPECT_TRUE(ui.messages().empty());
}

} // namespace
