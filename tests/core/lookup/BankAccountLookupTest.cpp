/*
 * Covers how bank account filters turn into SQL and which accounts they find, then the
 * confirmation of a chosen account and the checks on typed codes. Searching or opening everything
 * fills one dataset, and confirming works on the record that dataset stands on, so a test loads
 * and locates before it confirms. The tests only read the database they share.
 */
#include "core/lookup/BankAccountLookup.h"
#include "core/text/ConversionError.h"

#include "LookupTestSupport.h"
#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"

using namespace audesp;
using namespace audesp::test;

namespace {

using Situacao = BankAccountFilters::Situacao;

class BankAccounts : public LookupDbTest {};

TEST_F(BankAccounts, EachFilterFindsItsAccountsSortedByResource) {
    struct Case {
        const char* name;
        BankAccountFilters filters;
        QStringList recur;
    };
    // Starts from default filters, so a case is restricted only by the fields it sets.
    const auto with = [](auto set) {
        BankAccountFilters f;
        set(f);
        return f;
    };
    // In a group a blank stands for any one character, so "1 1" leaves the third character on
    // free. In "5555;9" both words must match the same account.
    const std::vector<Case> cases = {
        {"nothing", {}, {"CAMARA", "FUNDO D'AGUA", "MOVIMENTO GERAL", "SAUDE 50%", "SAUDE 500"}},
        {"group with a blank",
         with([](auto& f) { f.vingrupo = "1 1"; }),
         {"CAMARA", "SAUDE 50%", "SAUDE 500"}},
        {"link code",
         with([](auto& f) { f.vincodigo = "00"; }),
         {"CAMARA", "FUNDO D'AGUA", "MOVIMENTO GERAL", "SAUDE 50%", "SAUDE 500"}},
        {"entity", with([](auto& f) { f.empresa = "2"; }), {"CAMARA"}},
        {"account words", with([](auto& f) { f.conta = "5555;9"; }), {"SAUDE 500"}},
        {"full account", with([](auto& f) { f.contac = "0001"; }), {"CAMARA", "MOVIMENTO GERAL"}},
        {"bank", with([](auto& f) { f.banco = "001"; }), {"CAMARA", "MOVIMENTO GERAL"}},
        {"percent typed matches itself", with([](auto& f) { f.recur = "saude 50%"; }), {"SAUDE 50%"}},
        {"apostrophe", with([](auto& f) { f.recur = "fundo d'agua"; }), {"FUNDO D'AGUA"}},
        {"patrimonial code", with([](auto& f) { f.balco = "11112"; }), {"FUNDO D'AGUA"}},
        {"types",
         with([](auto& f) {
             // The flag says whether a type counts: with CC off and AP on, three of the five
             // accounts remain.
             f.tipos = {{"CC", false}, {"AP", true}};
         }),
         {"FUNDO D'AGUA", "SAUDE 50%", "SAUDE 500"}},
        {"open",
         with([](auto& f) { f.situacao = Situacao::Abertas; }),
         {"FUNDO D'AGUA", "MOVIMENTO GERAL", "SAUDE 50%", "SAUDE 500"}},
        {"closed", with([](auto& f) { f.situacao = Situacao::Encerradas; }), {"CAMARA"}},
        {"bank and open",
         with([](auto& f) {
             f.banco = "001";
             f.situacao = Situacao::Abertas;
         }),
         {"MOVIMENTO GERAL"}},
    };
    BankAccountLookup lookup(db());
    for (const Case& c : cases) {
        lookup.search(c.filters);
        EXPECT_EQ(column(lookup.cdsLocDescon(), "RECUR"), c.recur) << c.name;
        // Wildcards belong in the bound values. A percent sign in the SQL would mean that a
        // pattern, or typed text such as "saude 50%", had been pasted into the statement.
        EXPECT_FALSE(BankAccountLookup::statement(c.filters).text().contains('%')) << c.name;
    }
}

TEST_F(BankAccounts, StatementListsTheConditionsInOrderWithTheirValues) {
    BankAccountFilters f;
    f.banco = "001";
    f.vingrupo = "1 1";
    f.situacao = Situacao::Abertas;
    // Three filters give three conditions but only two values, since an open account is tested
    // with IS NULL. The group "1 1" is bound as "1_1%": the blank becomes a one-character wildcard
    // and the percent sign is added at the end.
    const Sql select = BankAccountLookup::statement(f);
    EXPECT_EQ(select.text(),
              "SELECT * FROM DESCON  WHERE DESCON.BANCO = ? AND DESCON.VINGRUPO LIKE CAST(? AS "
              "VARCHAR(1000)) ESCAPE '\\' AND DESCON.DATA_ENCERRA IS NULL");
    EXPECT_EQ(select.values(), std::vector<FbValue>({"001", "1_1%"}));
    // Without filters there is no WHERE, but the blank after the table name stays; it is why the
    // text above has two blanks before WHERE.
    EXPECT_EQ(BankAccountLookup::statement({}).text(), "SELECT * FROM DESCON ");
}

TEST_F(BankAccounts, OkOnAClosedAccountAsksWithItsClosingDate) {
    BankAccountLookup lookup(db());
    // Loads open and closed accounts alike, so both can be located below.
    lookup.openAll();
    ClientDataSet& ds = lookup.cdsLocDescon();
    ASSERT_TRUE(ds.locate("RECUR", {QString("MOVIMENTO GERAL")}));
    ScriptedInteraction ui;
    EXPECT_TRUE(lookup.confirmChoice(ui));
    EXPECT_TRUE(ui.questions().empty());

    ASSERT_TRUE(ds.locate("RECUR", {QString("CAMARA")}));
    // Each answer is queued before the call that asks for it. The refusal makes confirmChoice
    // return false and the acceptance true; a closed account asks again on each call, hence two
    // questions.
    ui.answer(false);
    EXPECT_FALSE(lookup.confirmChoice(ui));
    ui.answer(true);
    EXPECT_TRUE(lookup.confirmChoice(ui));
    ASSERT_EQ(ui.questions().size(), 2u);
    EXPECT_EQ(ui.questions()[0].title, QString::fromUtf8("Atenção"));
    EXPECT_EQ(ui.questions()[0].text,
              "Conta Encerrada na data de 31/03/2016!!!\rDeseja continuar assim mesmo?");
    // The preselected answer is the refusal, so going on with a closed account takes a deliberate
    // yes.
    EXPECT_FALSE(ui.questions()[0].defaultYes);
    // Neither answer moved the dataset: it still stands on the closed account.
    EXPECT_EQ(ds.fieldByName("CONTA").asString(), "777-7");
}

TEST_F(BankAccounts, LeavingTheCodesChecksThatTheyExist) {
    BankAccountLookup lookup(db());
    EXPECT_TRUE(lookup.entityExists("2"));
    EXPECT_FALSE(lookup.entityExists("9"));
    // The entity code is converted to a number, so a stray apostrophe throws. Group codes are
    // handled as text, and "9'" below is simply not found.
    EXPECT_THROW(lookup.entityExists("1'"), ConversionError);
    EXPECT_EQ(lookup.checkGroup("12"), std::nullopt);
    EXPECT_EQ(lookup.checkGroup("9'"),
              std::optional<QString>(QString::fromUtf8("Não existem vinculos iniciando com 9'")));
    // No value means the codes exist; otherwise the result is the message to show. Both codes are
    // beginnings and must meet in one link: "12" passes alone above, but not with "1".
    EXPECT_EQ(lookup.checkLink("11", "00"), std::nullopt);
    EXPECT_EQ(lookup.checkLink("12", "1"),
              std::optional<QString>(QString::fromUtf8(
                  "Não existem vinculos iniciando com grupo \"12\" and subgrupo iniciando com \"1\"")));
}

TEST_F(BankAccounts, AccountTypesComeFromTheAccounts) {
    BankAccountLookup lookup(db());
    std::vector<QString> types = lookup.accountTypes();
    // Sorted here so that the test does not depend on the order returned. The five accounts give
    // two types, each listed once.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, std::vector<QString>({"AP", "CC"}));
}

} // namespace
