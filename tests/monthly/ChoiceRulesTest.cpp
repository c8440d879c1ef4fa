/*
 * Checks the rules that decide which documents, package, month and entity a user may choose for a
 * monthly run, and the lookup of entities behind them. The Choices tests call the setters of one
 * ChoiceRules object in the order a user would click, then read the result from view(), entity(),
 * choices() and the messages recorded by the scripted user. Order matters: the same month and
 * package can leave different items enabled depending on which was set last. The final test runs
 * the directory's queries on a test database instead of the in-memory list.
 */
#include "monthly/ChoiceRules.h"

#include "MonthlyFixture.h"

using namespace audesp;
using namespace audesp::monthly;
using namespace audesp::monthly::test;

namespace {

// In-memory directory whose first row counts as the main entity. The list is public so that a test
// can add an entity halfway through and have the rules, which hold this same object, see it. A
// code is matched exactly, and an unknown one gives an empty optional.
class FakeEntities : public EntityDirectory {
public:
    std::vector<EntityRow> rows{{"1", "PREFEITURA"}};
    int generatingCount() override { return static_cast<int>(rows.size()); }
    std::optional<EntityRow> mainEntity() override {
        if (rows.empty())
            return std::nullopt;
        return rows.front();
    }
    std::optional<EntityRow> generating(const QString& code) override {
        for (const EntityRow& r : rows)
            if (r.empresa == code)
                return r;
        return std::nullopt;
    }
};

class Choices : public ::testing::Test {
protected:
    // The item's enum value is its index in the view's checked and enabled arrays.
    bool on(generation::Item item) const { return rules.view().checked[static_cast<int>(item)]; }
    bool enabled(generation::Item item) const { return rules.view().enabled[static_cast<int>(item)]; }

    FakeEntities entities;
    ScriptedInteraction ui;
    // Declared after entities and ui because members are built in declaration order and the rules
    // take both.
    ChoiceRules rules{entities, ui};
};

TEST_F(Choices, DocumentBeforePackageIsRefused) {
    rules.setMonth(3);
    // A month is set but no package, so the tick is refused with a single message and the item
    // stays off.
    rules.setItem(generation::Item::ContaContabil, true);
    EXPECT_FALSE(on(generation::Item::ContaContabil));
    EXPECT_EQ(ui.texts(), QStringList{"Informe primeiramente o Tipo de Pacote a ser gerado!!!"});
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Information);
}

TEST_F(Choices, JointPackageLeavesOnlyTheJournalDocuments) {
    rules.setMonth(3);
    rules.setPackage(generation::Package::Isolado);
    rules.setItem(generation::Item::Cadastros, true);
    rules.setItem(generation::Item::Conciliacao, true);
    EXPECT_TRUE(rules.view().reconciliationPanel);
    EXPECT_TRUE(rules.view().resendPanel);
    EXPECT_EQ(rules.view().resendWindow, ResendWindow::Marking);

    // Switching package clears ticks already made as well as disabling the items. The resend panel
    // stays open, but its window changes from Marking to Entity.
    rules.setPackage(generation::Package::Conjunto);
    EXPECT_FALSE(on(generation::Item::Cadastros));
    EXPECT_FALSE(on(generation::Item::Conciliacao));
    EXPECT_FALSE(enabled(generation::Item::Cadastros));
    EXPECT_FALSE(enabled(generation::Item::Conciliacao));
    EXPECT_FALSE(rules.view().reconciliationPanel);
    EXPECT_TRUE(rules.view().resendPanel);
    EXPECT_EQ(rules.view().resendWindow, ResendWindow::Entity);
    EXPECT_EQ(rules.entity(), "1"); // the main entity
    // Setting a month works out the enabled items again, so this makes sure that a new month does
    // not bring back what the joint package disabled.
    rules.setMonth(5);
    EXPECT_FALSE(enabled(generation::Item::Cadastros));
    EXPECT_FALSE(enabled(generation::Item::Conciliacao));
}

TEST_F(Choices, ClosingPeriodsAndTheRegistersItem) {
    rules.setMonth(13);
    rules.setPackage(generation::Package::Isolado);
    EXPECT_FALSE(enabled(generation::Item::Cadastros));
    EXPECT_FALSE(enabled(generation::Item::Conciliacao));
    EXPECT_TRUE(rules.view().resendButtonGone);
    rules.setMonth(13); // chosen again after the package: registers allowed in period 13
    EXPECT_TRUE(enabled(generation::Item::Cadastros));
    EXPECT_FALSE(enabled(generation::Item::Conciliacao));
    rules.setMonth(3);
    EXPECT_TRUE(enabled(generation::Item::Conciliacao));
    EXPECT_TRUE(rules.view().resendButtonGone); // gone for good

    // Ticked in month 3, where it is allowed, so that moving to 14 has a tick to remove.
    rules.setItem(generation::Item::Cadastros, true);
    rules.setMonth(14);
    EXPECT_FALSE(on(generation::Item::Cadastros));
    EXPECT_FALSE(enabled(generation::Item::Cadastros));
    EXPECT_FALSE(rules.view().resendPanel);
}

TEST_F(Choices, PeriodFourteenPairsTrialBalanceAndDetail) {
    rules.setPackage(generation::Package::Isolado);
    rules.setMonth(14);
    rules.setItem(generation::Item::ContaContabil, true);
    EXPECT_TRUE(on(generation::Item::ContaContabil));
    EXPECT_TRUE(on(generation::Item::ContaCorrente));
    // Unticking one of the pair clears both, and ticking works the same way from either side.
    rules.setItem(generation::Item::ContaCorrente, false);
    EXPECT_FALSE(on(generation::Item::ContaContabil));
    EXPECT_FALSE(on(generation::Item::ContaCorrente));
    rules.setItem(generation::Item::ContaCorrente, true);
    EXPECT_TRUE(on(generation::Item::ContaContabil));
    EXPECT_TRUE(on(generation::Item::ContaCorrente));

    rules.setMonth(3); // other months: each on its own
    // Both ticks survived the move from 14 to 3, so clearing this one shows that the other now
    // stays.
    rules.setItem(generation::Item::ContaCorrente, false);
    EXPECT_TRUE(on(generation::Item::ContaContabil));
    EXPECT_FALSE(on(generation::Item::ContaCorrente));
}

TEST_F(Choices, EntityOfTheIsolatedPackage) {
    rules.setPackage(generation::Package::Isolado);
    EXPECT_TRUE(rules.view().entityNamePanel); // the main entity alone: shown read-only
    EXPECT_FALSE(rules.view().entityPanel);
    EXPECT_EQ(rules.view().entityName, "1 PREFEITURA");
    EXPECT_EQ(rules.entity(), "1");

    // With two rows the entity becomes editable. The package is set again so that the rules act on
    // the new count, and the field starts with the main entity.
    entities.rows.push_back({"2", "CAMARA"});
    rules.setPackage(generation::Package::Isolado);
    EXPECT_TRUE(rules.view().entityPanel);
    EXPECT_FALSE(rules.view().entityNamePanel);
    EXPECT_EQ(rules.view().entityEdit, "1");
    EXPECT_EQ(rules.view().entityLabel, "PREFEITURA");
    EXPECT_EQ(rules.entity(), "1");

    EXPECT_TRUE(rules.entityTyped("2"));
    EXPECT_EQ(rules.entity(), "2");
    EXPECT_EQ(rules.view().entityEdit, "2");
    EXPECT_EQ(rules.view().entityName, "2 CAMARA");
    EXPECT_TRUE(rules.view().entityNamePanel);

    // The failed code also clears the entity accepted before, so "2" is not left selected behind a
    // field that reads otherwise.
    EXPECT_FALSE(rules.entityTyped("7")); // no generating entity: the lookup opens
    EXPECT_TRUE(rules.entity().isEmpty());
    EXPECT_FALSE(rules.view().entityNamePanel);
    rules.entityPicked({"2", "CAMARA"});
    EXPECT_EQ(rules.entity(), "2");
    EXPECT_EQ(rules.view().entityEdit, "2");

    // An empty field counts as handled and returns true, unlike an unknown code, yet it leaves no
    // entity selected.
    EXPECT_TRUE(rules.entityTyped(""));
    EXPECT_TRUE(rules.entity().isEmpty());
    EXPECT_TRUE(rules.choices({}).entity.isEmpty());
}

TEST_F(Choices, RunReadsTheChoicesAsTheyStand) {
    rules.setMonth(4);
    rules.setPackage(generation::Package::Isolado);
    rules.setItem(generation::Item::Conciliacao, true);
    // The one false flag is the second, which must come back at index 1 of parts. Entity "1" was
    // never typed: setting the isolated package chose it.
    const generation::MonthlyChoices c = rules.choices({true, false, true, true, true, true, true});
    EXPECT_EQ(c.package, generation::Package::Isolado);
    EXPECT_EQ(c.month, 4);
    EXPECT_EQ(c.entity, "1");
    EXPECT_TRUE(c.ticked(generation::Item::Conciliacao));
    EXPECT_FALSE(c.ticked(generation::Item::Cadastros));
    EXPECT_FALSE(c.parts[1]);
}

// Adds nothing to the database fixture; it gives these tests a suite name of their own.
class EntitiesOnDatabase : public MonthlyDb {};

TEST_F(EntitiesOnDatabase, GeneratingEntitiesAndTheMainOne) {
    addEntity(2, "CAMARA", 2, 6, "S");
    addEntity(3, "FUNDO", 3, 7, "N");
    FbEntityDirectory directory(db);
    // PREFEITURA and CAMARA make two; FUNDO, added with "N", is neither counted nor found by its
    // code.
    EXPECT_EQ(directory.generatingCount(), 2);
    // An assertion that ends the test, because the next line dereferences the optional.
    ASSERT_TRUE(directory.mainEntity());
    EXPECT_EQ(directory.mainEntity()->nome, "PREFEITURA");
    EXPECT_EQ(directory.generating("2")->nome, "CAMARA");
    EXPECT_FALSE(directory.generating("3"));
    EXPECT_FALSE(directory.generating("2' OR '1'='1")); // typed text never reaches the statement text
}

} // namespace
