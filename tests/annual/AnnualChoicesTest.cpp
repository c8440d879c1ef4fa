/*
 * Checks the rules behind the annual choices without a window or a database. Each test drives the
 * rules object through ticks, package changes and typed codes, then compares the view state it
 * offers for display with the choices it would hand on. An in-memory entity directory supplies the
 * lookups, and a scripted interaction records the messages shown.
 */
#include "annual/AnnualChoices.h"

#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <map>

using namespace audesp;
using namespace audesp::annual;

namespace {

// The main entity is held apart from the map, so changing one leaves the other as it was. A code
// not in the map gives nullopt, which is how the rules learn that it is unknown.
class Directory : public monthly::EntityDirectory {
public:
    std::map<QString, QString> generatingEntities{{"1", "PREFEITURA"}, {"2", "CAMARA"}};
    std::optional<monthly::EntityRow> main = monthly::EntityRow{"1", "PREFEITURA"};

    int generatingCount() override { return static_cast<int>(generatingEntities.size()); }
    std::optional<monthly::EntityRow> mainEntity() override { return main; }
    std::optional<monthly::EntityRow> generating(const QString& code) override {
        const auto it = generatingEntities.find(code);
        if (it == generatingEntities.end())
            return std::nullopt;
        return monthly::EntityRow{it->first, it->second};
    }
};

class AnnualChoicesCase : public ::testing::Test {
public:
    Directory entities;
    test::ScriptedInteraction ui;
    // Declared last because it is built from the two members above, which must exist first.
    AnnualChoiceRules rules{entities, ui};
};

const QString kSite =
    QStringLiteral("Esta opção deve ser efetuada via Interação Direta efetuando Login no site do Audesp!");

// Each refused tick shows the message once, so two refused items give two texts, while the
// accepted item gives none. The second half shows that the accepted item can be unticked and that
// a refusal does not bring it back.
TEST_F(AnnualChoicesCase, OnlyTheBalanceSheetsStayTicked) {
    rules.setItem(Item::Balancos, true);
    rules.setItem(Item::Concessoes, true);
    rules.setItem(Item::Precatorios, true);
    EXPECT_EQ(rules.view().checked, (std::array<bool, kItemCount>{true, false, false, false}));
    EXPECT_EQ(ui.texts(), (QStringList{kSite, kSite}));
    rules.setItem(Item::Balancos, false);
    rules.setItem(Item::Atividades, true);
    EXPECT_EQ(rules.view().checked, (std::array<bool, kItemCount>{false, false, false, false}));
    EXPECT_FALSE(rules.choices().ticked(Item::Balancos));
}

// The preset counts as a choice at once: the entity is already "1" although the panel for changing
// it is still open and the name panel is hidden.
TEST_F(AnnualChoicesCase, OneEntityPackageWithTwoGeneratingEntitiesPresetsTheMainOne) {
    rules.setPacote(Pacote::Isolado);
    EXPECT_TRUE(rules.view().entityPanel);
    EXPECT_FALSE(rules.view().entityNamePanel);
    EXPECT_EQ(rules.view().entityEdit, QStringLiteral("1"));
    EXPECT_EQ(rules.view().entityLabel, QStringLiteral("PREFEITURA"));
    EXPECT_EQ(rules.view().entityName, QStringLiteral("1 PREFEITURA"));
    EXPECT_EQ(rules.choices().entidade, QStringLiteral("1"));
}

TEST_F(AnnualChoicesCase, OneGeneratingEntityIsChosenWithoutThePanel) {
    // Removed before the package is set, so that the directory holds a single entity when the
    // rules choose.
    entities.generatingEntities.erase("2");
    rules.setPacote(Pacote::Isolado);
    EXPECT_FALSE(rules.view().entityPanel);
    EXPECT_TRUE(rules.view().entityNamePanel);
    EXPECT_EQ(rules.choices().entidade, QStringLiteral("1"));
}

// The return value tells whether the typed text was settled: true for a known code and for an
// empty one, false for an unknown one. Empty and unknown both leave no entity chosen, so only the
// result tells them apart.
TEST_F(AnnualChoicesCase, TypedCodesChooseOrClearTheEntity) {
    rules.setPacote(Pacote::Isolado);
    EXPECT_TRUE(rules.entityTyped("2"));
    EXPECT_TRUE(rules.view().entityNamePanel);
    EXPECT_EQ(rules.view().entityName, QStringLiteral("2 CAMARA"));
    EXPECT_EQ(rules.choices().entidade, QStringLiteral("2"));
    // An unknown code clears the choice; the window opens the lookup.
    EXPECT_FALSE(rules.entityTyped("9"));
    EXPECT_FALSE(rules.view().entityNamePanel);
    EXPECT_EQ(rules.choices().entidade, QString());
    // A picked row fills the edit as well as the choice, replacing the rejected "9".
    rules.entityPicked({"2", "CAMARA"});
    EXPECT_EQ(rules.view().entityEdit, QStringLiteral("2"));
    EXPECT_EQ(rules.choices().entidade, QStringLiteral("2"));
    EXPECT_TRUE(rules.entityTyped(""));
    EXPECT_EQ(rules.choices().entidade, QString());
}

// The joint package names what it covers instead of the entity an isolated one had preset; back to
// the isolated package the entity is preset again.
TEST_F(AnnualChoicesCase, AllEntitiesPackageShowsWhatItCovers) {
    // Set first so that entity "1" is already chosen, otherwise the empty entity checked below
    // would prove nothing about clearing it.
    rules.setPacote(Pacote::Isolado);
    rules.setPacote(Pacote::Conjunto);
    EXPECT_FALSE(rules.view().entityPanel);
    EXPECT_TRUE(rules.view().entityNamePanel);
    EXPECT_EQ(rules.view().entityName, QStringLiteral("TODAS AS ENTIDADES DO MUNICÍPIO"));
    EXPECT_EQ(rules.choices().entidade, QString());
    EXPECT_EQ(rules.choices().pacote, Pacote::Conjunto);
    rules.setPacote(Pacote::Isolado);
    EXPECT_TRUE(rules.view().entityPanel);
    EXPECT_EQ(rules.choices().entidade, QStringLiteral("1"));
}

} // namespace
