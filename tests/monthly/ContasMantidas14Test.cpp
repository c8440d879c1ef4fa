/*
 * Checks which accounts the closing of period 14 keeps although their rows hold only zeros, and
 * that the written document leaves out the other zero rows. The kept set has two sources: accounts
 * staged for the period, with their higher levels, and synthetic accounts with a zero row but a
 * journal balance below them. Package and grouping decide whose rows count, so the context has to
 * be complete before ContasMantidas14::build reads it. The table cases compare the set itself; the
 * last two tests follow it into keeps() and into the XML.
 */
#include "BalanceteFixture.h"

#include "monthly/ContasMantidas14.h"

#include "support/PrintQt.h"

#include <QXmlStreamReader>

using namespace audesp;
using namespace audesp::monthly;
using namespace audesp::monthly::test;

namespace {

class Kept : public BalanceteDb {
public:
    // The base goes first, since the lines after it change the context and database it prepares.
    // Entity 2 gets code 6 and entity 3 code 5, so a group of code 5 takes in entity 3 and leaves
    // out entity 2.
    void SetUp() override {
        BalanceteDb::SetUp();
        context.choices.month = 14;
        addEntity(2, "CAMARA", 2, 6, "S");
        addEntity(3, "FUNDO", 3, 5, "N");
    }
    // Builds a new set on each call, so everything staged or changed in the context up to then
    // counts.
    QStringList kept() {
        const ContasMantidas14 set = ContasMantidas14::build(db, context);
        QStringList out;
        for (const QString& account : set.accounts())
            out << account;
        return out;
    }
};

// One row of the table. The arrange function runs after the package and grouping are set and fills
// the database through the fixture.
struct KeptCase {
    const char* name;
    generation::Package package;
    bool grouped;
    std::function<void(Kept&)> arrange;
    QStringList expected;
};

// GoogleTest finds this by the parameter's type and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const KeptCase& c, std::ostream* os) {
    *os << c.name;
}

// In the first case the staged 111110100 brings in the higher levels 100000000 and 110000000.
const KeptCase kCases[] = {
    {"StagedAccountWithItsLevels",
     generation::Package::Isolado,
     false,
     [](Kept& t) { t.stage("ADP_CCR_BANCARIO", "111110100", 14, "1"); },
     {"100000000", "110000000", "111110100"}},
    {"StagedInAnotherPeriodOrForAnotherEntity",
     generation::Package::Isolado,
     false,
     [](Kept& t) {
         // Each row misses by one condition: the first has period 13, the second belongs to entity
         // 2 while the package is for entity 1 alone.
         t.stage("ADP_CCR_BANCARIO", "111110100", 13, "1");
         t.stage("ADP_CCR_FORNECEDOR", "211110100", 14, "2");
     },
     {}},
    {"JointPackageCountsEveryEntity",
     generation::Package::Conjunto,
     false,
     [](Kept& t) { t.stage("ADP_CCR_ANTECRECEITA", "211110100", 14, "2"); },
     {"200000000", "211110100"}},
    {"GroupCountsTheEntitiesOfItsCode",
     generation::Package::Isolado,
     true,
     [](Kept& t) {
         // Entity 3 carries the group's code 5 and counts. Entity 2 has code 6, so its 111110100
         // stays out.
         t.stage("ADP_CCR_DOTACAOORC", "211110100", 14, "3");
         t.stage("ADP_CCR_DOTACAOORC", "111110100", 14, "2");
     },
     {"200000000", "211110100"}},
    {"ZeroSyntheticOverAJournalBalance",
     generation::Package::Isolado,
     false,
     [](Kept& t) {
         // The row is all zeros but the journal holds 10 below it, so the account is kept. Unlike
         // a staged account, it does not bring in its higher level 100000000.
         t.addRow(14, 1, "110000000", "-", "0", "0", "0", "0");
         t.addJournal(1, 1, "111110100", 34, "31.12.2016", "10", "0");
     },
     {"110000000"}},
    {"ZeroSyntheticWhoseJournalBalances",
     generation::Package::Isolado,
     false,
     [](Kept& t) {
         t.addRow(14, 1, "110000000", "-", "0", "0", "0", "0");
         // The 10 of May and the 10 of December are on opposite sides and cancel out, and the 7 is
         // entity 2's, so nothing is left below the synthetic account of entity 1.
         t.addJournal(1, 1, "111110100", 10, "10.05.2016", "10", "0");
         t.addJournal(2, 1, "111110100", 34, "31.12.2016", "0", "10");
         t.addJournal(3, 2, "111110200", 10, "10.05.2016", "7", "0"); // another entity's
     },
     {}},
    {"ZeroSyntheticOfTheGroupLooksAtTheGroupsJournal",
     generation::Package::Isolado,
     true,
     [](Kept& t) {
         // The zero row is entity 1's and the journal entry entity 3's; the entry counts only
         // because the two are grouped.
         t.addRow(14, 1, "110000000", "-", "0", "0", "0", "0");
         t.addJournal(1, 3, "111110200", 10, "10.05.2016", "7", "0");
     },
     {"110000000"}},
    {"SyntheticWithValuesOrAnalyticIsNoCandidate",
     generation::Package::Isolado,
     false,
     [](Kept& t) {
         // The first row has a 7 among its values, so it is not a zero row. The second is zero but
         // analytic, and its own journal balance does not bring it in.
         t.addRow(14, 1, "110000000", "-", "0", "7", "0", "7");
         t.addRow(14, 1, "111110200", "F", "0", "0", "0", "0");
         t.addJournal(1, 1, "111110200", 10, "10.05.2016", "7", "0");
     },
     {}},
    {"CodeOfZerosNeverEnters",
     generation::Package::Isolado,
     false,
     [](Kept& t) {
         // The account is synthetic, has a zero row and the journal is not balanced, yet a code
         // made only of zeros is left out.
         t.addAccount("000000000", "S", "D", {"000000000"});
         t.addRow(14, 1, "000000000", "-", "0", "0", "0", "0");
         t.addJournal(1, 1, "111110100", 10, "10.05.2016", "7", "0");
     },
     {}},
};

class KeptAccounts : public Kept, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptAccounts, FollowTheClosingRules) {
    const KeptCase& c = GetParam();
    context.choices.package = c.package;
    context.geraCodigoAudesp = c.grouped;
    context.codAudesp = c.grouped ? QStringLiteral("5") : QString();
    // Comes after the context is set and before kept(), which reads both the context and these
    // rows.
    c.arrange(*this);
    EXPECT_EQ(kept(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Period14, KeptAccounts, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeptCase>& param) {
                             // The case name becomes part of the test name, so it must be unique
                             // and hold only letters, digits or underscores.
                             return std::string(param.param.name);
                         });

TEST_F(Kept, RowsOfZeroAtTwoDecimalsPassOnlyForKeptAccounts) {
    stage("ADP_CCR_BANCARIO", "111110100", 14, "1");
    const ContasMantidas14 set = ContasMantidas14::build(db, context);
    const struct {
        const char* balco;
        const char* values[4];
        bool keeps;
    } rows[] = {
        {"111110200", {"0", "0", "0", "0"}, false},
        {"111110200", {"0.004", "-0.004", "0", "0.0049"}, false},
        {"111110200", {"0", "0", "0.005", "0"}, true},
        {"111110200", {"0", "0", "0", "-0.01"}, true},
        {"111110100", {"0", "0", "0", "0"}, true},
    };
    // Each value is rounded by itself: 0.004, -0.004 and 0.0049 come to 0.00 and the row goes,
    // while 0.005 comes to 0.01 and one such value is enough to keep it. The last row is all zeros
    // and passes because its account was staged.
    for (const auto& r : rows)
        EXPECT_EQ(set.keeps(r.balco, amount(r.values[0]), amount(r.values[1]), amount(r.values[2]),
                            amount(r.values[3])),
                  r.keeps)
            << r.balco << " " << r.values[0] << " " << r.values[1] << " " << r.values[2] << " "
            << r.values[3];
}

TEST_F(Kept, FinalClosingDocumentLeavesOutTheZeroRowsItDoesNotKeep) {
    addJournal(1, 1, "111110100", 34, "31.12.2016", "10", "0");
    stage("ADP_CCR_BANCARIO", "211110100", 14, "1");
    addRow(14, 1, "100000000", "-", "10", "0", "0", "10");
    addRow(14, 1, "110000000", "-", "0", "0", "0", "0");     // journal balance below it: kept
    addRow(14, 1, "111110100", "F", "10", "0", "0", "10");   // values
    // The two rows of 111110200 are judged separately: this one goes and the next one stays for
    // its 7, so the account appears once in the document.
    addRow(14, 1, "111110200", "F", "0.004", "0", "0", "0"); // zero at two decimals
    addRow(14, 1, "111110200", "P", "0", "0", "0", "7");     // stored closing balance
    addRow(14, 1, "211110100", "P", "0", "0", "0", "0");     // staged detail
    addRow(14, 1, "200000000", "-", "0", "0", "0", "0");     // staged detail's ancestor
    addRow(14, 1, "821110000", "P", "-10", "0", "0", "-10");
    ui.answer(false);
    // The stored closing balance that the document writes recomputed leaves the stored totals off
    // balance: said, and the month is not recorded.
    ASSERT_EQ(writeDocument(), generation::StepResult::WrittenWithProblems);
    // The stored closing balances of the detail rows are 10, 7, 0 and -10, which add up to 7.
    EXPECT_EQ(log.errors(),
              QStringList{"ERRO: O total do Saldo Final do balancete está diferente de zero! Entre no "
                          "diário audesp, anexos, e confira o balancete!"});
    QStringList contas;
    QXmlStreamReader reader(fileBytes(writtenFile));
    // Collects the codes in document order. They come out rising, although 211110100 was added
    // before its ancestor 200000000.
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"ContaContabil")
            contas << reader.readElementText();
    EXPECT_EQ(contas, (QStringList{"100000000", "110000000", "111110100", "111110200", "200000000",
                                   "211110100", "821110000"}));
}

} // namespace
