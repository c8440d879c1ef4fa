/*
 * Covers the commitment search from the typed filters to the rows, totals and row marks. A search
 * completes and checks the filters, turns them into conditions, fills the dataset and empties some
 * of the filters in the caller's own object. Totals are asked for after a search and must describe
 * the rows it found. The remaining tests fix the SQL fragments, the completion of order numbers
 * and the checks on link and entity codes.
 */
#include "core/lookup/CommitmentLookup.h"
#include "core/text/ConversionError.h"

#include "LookupTestSupport.h"
#include "support/PrintQt.h"

using namespace audesp;
using namespace audesp::test;

namespace {

class Commitments : public LookupDbTest {};

// Gives the filters as untouched edits leave them: the masked fields hold blanks and separators,
// which must count as no filter. The caller then sets only what its case needs.
CommitmentFilters with(const std::function<void(CommitmentFilters&)>& set) {
    CommitmentFilters f;
    f.numped = "     /  ";
    f.cfpro = "  .   .    .    .    ";
    f.catec = " . .  .  .  ";
    f.datae = "  /  /    ";
    set(f);
    return f;
}

TEST_F(Commitments, EachFilterNarrowsTheRowsAndTheTotalsDescribeThem) {
    struct Case {
        const char* name;
        CommitmentFilters filters;
        QStringList numbers;
    };
    // Some results are easy to misread. Paid finds 1 and 3, and to pay finds 2 and 3, yet both
    // together give all four, because the pair cancels out into no condition; commitment 4 belongs
    // to neither. Budgetary with remainders is a true union, 1 and 2 plus 3. Typed "%" and "_" are
    // plain characters, so "d_agua" does not find "d'agua".
    const std::vector<Case> cases = {
        {"nothing: every commitment with its budget record", with([](auto&) {}), {"1", "2", "3", "4"}},
        {"type",
         with([](auto& f) {
             f.tipos = {{"PE", true}, {"DJ", false}};
         }),
         {"1", "4"}},
        {"number", with([](auto& f) { f.nempg = "2"; }), {"2"}},
        {"order number completed", with([](auto& f) { f.numped = "12   /  "; }), {"1"}},
        {"reservation", with([](auto& f) { f.reserva = "7"; }), {"3"}},
        {"description with apostrophe", with([](auto& f) { f.produ = "d'agua"; }), {"1"}},
        {"description with percent", with([](auto& f) { f.produ = "100% c"; }), {"2"}},
        {"underscore matches itself", with([](auto& f) { f.produ = "d_agua"; }), {}},
        {"account plan", with([](auto& f) { f.balco = "3211"; }), {"3"}},
        {"process", with([](auto& f) { f.proc = "10/2016"; }), {"1"}},
        {"link code", with([](auto& f) { f.vincodigo = "001"; }), {"4"}},
        {"link group", with([](auto& f) { f.vingrupo = "1"; }), {"1", "2", "3", "4"}},
        {"date", with([](auto& f) { f.datae = "15/02/2016"; }), {"3"}},
        {"entity", with([](auto& f) { f.empresa = "2"; }), {"3"}},
        {"sheet", with([](auto& f) { f.ficha = "30"; }), {"4"}},
        {"location with a blank", with([](auto& f) { f.codlo = "02 1"; }), {"1", "2"}},
        {"functional", with([](auto& f) { f.cfpro = "12.361.0001.2001.    "; }), {"1", "2"}},
        {"category with blanks", with([](auto& f) { f.catec = "3.3.90.3 .  "; }), {"1", "2"}},
        {"supplier name", with([](auto& f) { f.nome = "silva"; }), {"2"}},
        {"supplier code", with([](auto& f) { f.codif = "10"; }), {"4"}},
        {"kind", with([](auto& f) { f.tpem = "RD"; }), {"3"}},
        {"paid", with([](auto& f) { f.pagos = true; }), {"1", "3"}},
        {"to pay", with([](auto& f) { f.aPagar = true; }), {"2", "3"}},
        {"paid and to pay", with([](auto& f) { f.pagos = f.aPagar = true; }), {"1", "2", "3", "4"}},
        {"budgetary", with([](auto& f) { f.orcamentaria = true; }), {"1", "2"}},
        {"remainders", with([](auto& f) { f.restos = true; }), {"3"}},
        {"extras", with([](auto& f) { f.extras = true; }), {"4"}},
        {"budgetary and remainders",
         with([](auto& f) { f.orcamentaria = f.restos = true; }),
         {"1", "2", "3"}},
    };
    CommitmentLookup lookup(db(), "2016");
    for (const Case& c : cases) {
        // A copy, because search changes its argument and the cases are const.
        CommitmentFilters filters = c.filters;
        lookup.search(filters);
        ClientDataSet& rows = lookup.QUERY1();
        EXPECT_EQ(column(rows, "NEMPG"), c.numbers) << c.name;
        // Adds up the rows shown, to compare with the totals the lookup reports. The case that
        // finds nothing checks the empty sum as well.
        Money vadem, vapag;
        for (int i = 0; i < rows.recordCount(); ++i) {
            vadem += rows.recordAt(i).fieldByName("VADEM").asDecimal();
            vapag += rows.recordAt(i).fieldByName("VAPAG").asDecimal();
        }
        const CommitmentTotals totals = lookup.totals();
        EXPECT_EQ(totals.quant, rows.recordCount()) << c.name;
        EXPECT_EQ(totals.vadem, vadem) << c.name;
        EXPECT_EQ(totals.vapag, vapag) << c.name;
    }
}

TEST_F(Commitments, TotalsOfEverythingAreExact) {
    CommitmentLookup lookup(db(), "2016");
    CommitmentFilters f = with([](auto&) {});
    lookup.search(f);
    const CommitmentTotals totals = lookup.totals();
    EXPECT_EQ(totals.quant, 4);
    // Fixed amounts, 601.08 and 200.50, catch an error that the rows and the totals might share
    // and the comparison above would miss. Working from cents keeps binary rounding out of it.
    EXPECT_EQ(totals.vadem, Decimal::fromCents(60108));
    EXPECT_EQ(totals.vapag, Decimal::fromCents(20050));
}

TEST_F(Commitments, KindsAndPaymentAreFixedFragments) {
    CommitmentLookup lookup(db(), "2016");
    // The two kinds are joined by OR inside one pair of brackets. Without them a further condition
    // added with AND would bind to the last alternative only.
    EXPECT_EQ(lookup.conditions(with([](auto& f) { f.orcamentaria = f.restos = true; })).text(),
              "  (DESDIS.EXTRA='N'  OR (DESDIS.BALCO LIKE '3211%' AND DESDIS.EXTRA='S' ))");
    // Asking for both payment states sets no condition at all, rather than joining two.
    EXPECT_TRUE(lookup.conditions(with([](auto& f) { f.pagos = f.aPagar = true; })).isEmpty());
    // A commitment is to pay while VADEM exceeds VAPAG plus ANULA: with 100, 40 and 60 nothing is
    // left and the row drops out.
    EXPECT_EQ(lookup.conditions(with([](auto& f) { f.aPagar = true; })).text(),
              "DESPES.VADEM-(DESPES.VAPAG+DESPES.ANULA)>0 AND DESPES.VADEM>0");
}

TEST_F(Commitments, OrderNumberIsCompletedWithTheExerciseYear) {
    // The number is filled with zeros to five digits and takes the last two digits of the exercise
    // year, so "12" gives "00012/16".
    EXPECT_EQ(CommitmentLookup::completeOrderNumber("12   /  ", "2016"), "00012/16");
    EXPECT_EQ(CommitmentLookup::completeOrderNumber("12", "2016"), "00012/16");
    // An incomplete number loses even a typed year, so 15 becomes 16; the complete "00012/15"
    // below keeps its own.
    EXPECT_EQ(CommitmentLookup::completeOrderNumber("   7 /15", "2016"), "00007/16");
    EXPECT_EQ(CommitmentLookup::completeOrderNumber("00012/15", "2016"), "00012/15");
    // A blank mask gives an empty text, which sets no filter, instead of order number zero.
    EXPECT_EQ(CommitmentLookup::completeOrderNumber("     /  ", "2016"), "");
    EXPECT_THROW(CommitmentLookup::completeOrderNumber("1'   /  ", "2016"), ConversionError);
}

TEST_F(Commitments, SearchEmptiesTheConsumedFiltersAndKeepsTheOthers) {
    CommitmentLookup lookup(db(), "2016");
    // All five filters must hold for the same commitment.
    CommitmentFilters f = with([](auto& x) {
        x.nempg = "1";
        x.codif = "1";
        x.empresa = "1";
        x.vingrupo = "110";
        x.numped = "12";
    });
    lookup.search(f);
    EXPECT_EQ(column(lookup.QUERY1(), "NEMPG"), QStringList({"1"}));
    // The caller's object is changed: the number is emptied, while the supplier, entity and group
    // stay for the next search. The order number stays too, but in its completed form.
    EXPECT_TRUE(f.nempg.isEmpty());
    EXPECT_EQ(f.codif, "1");
    EXPECT_EQ(f.empresa, "1");
    EXPECT_EQ(f.vingrupo, "110");
    EXPECT_EQ(f.numped, "00012/16");

    // A number that is no number fails before anything is read: the rows found stay.
    CommitmentFilters bad = with([](auto& x) { x.nempg = "-"; });
    EXPECT_THROW(lookup.search(bad), ConversionError);
    EXPECT_EQ(lookup.QUERY1().recordCount(), 1);
}

TEST_F(Commitments, RowsAreMarkedByKindAndAccounting) {
    CommitmentLookup lookup(db(), "2016");
    CommitmentFilters f = with([](auto&) {});
    lookup.search(f);
    ClientDataSet& rows = lookup.QUERY1();
    std::vector<CommitmentMark> marks;
    for (int i = 0; i < rows.recordCount(); ++i)
        marks.push_back(CommitmentLookup::mark(rows.recordAt(i)));
    // Stops the test here if a row is missing, since the lines below index the marks directly.
    // Index 0 is commitment 1, so the navy one at index 3 is commitment 4, the extra.
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[0].ink, CommitmentInk::Black);
    EXPECT_FALSE(marks[0].bold);
    EXPECT_EQ(marks[1].ink, CommitmentInk::Green);  // an advance with its accounting row
    EXPECT_TRUE(marks[1].bold);                     // reinforced
    EXPECT_EQ(marks[2].ink, CommitmentInk::Purple); // RD overrides the red of a remainder
    EXPECT_EQ(marks[3].ink, CommitmentInk::Navy);
    EXPECT_EQ(rows.recordAt(1).fieldByName("HISTORICO").asString(), "ADIANTAMENTO DE VIAGEM 100% CUSTEADO");
}

TEST_F(Commitments, LeavingTheLinkAndEntityEditsChecksThem) {
    CommitmentLookup lookup(db(), "2016");
    // Link codes are filled with zeros to three digits; text that is no number throws.
    EXPECT_EQ(CommitmentLookup::linkCode("7"), "007");
    EXPECT_EQ(CommitmentLookup::linkCode("12"), "012");
    EXPECT_THROW(CommitmentLookup::linkCode("x"), ConversionError);
    EXPECT_TRUE(lookup.groupExists("12"));
    EXPECT_FALSE(lookup.groupExists("9'"));
    EXPECT_TRUE(lookup.linkExists("110", "001"));
    // Both codes must belong to one link: 001 exists under 110 but not under 121.
    EXPECT_FALSE(lookup.linkExists("121", "001"));
    EXPECT_TRUE(lookup.entityExists("3"));
    std::vector<QString> types = lookup.commitmentTypes();
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, std::vector<QString>({"DJ", "PE"}));
}

} // namespace
