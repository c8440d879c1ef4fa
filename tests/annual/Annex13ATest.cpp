#include "annual/Annex13A.h"

#include "AnnualFixture.h"

#include <functional>

using namespace audesp;
using namespace audesp::annual;
using namespace audesp::annual::test;

namespace {

// "n3 calculado credi debit receita despesa" of each row.
QStringList described(const std::vector<AnnexRow>& rows) {
    QStringList out;
    for (const AnnexRow& r : rows)
        out << QStringList{r.n3,
                           r.calculado,
                           r.credi.toString(2),
                           r.debit.toString(2),
                           r.receita.toString(2),
                           r.despesa.toString(2)}
                   .join(QLatin1Char(' '));
    return out;
}

struct AnnexCase {
    const char* name;
    std::function<void(AnnualDb&)> journal;
    QStringList rows;
};

const AnnexCase kCases[] = {
    // Payments of the expense groups 1 and 2 reduce the 211 and 212 rows, groups 3 to 6 the 213
    // row; group 7 and accounts other than the four analytic ones reduce nothing.
    {"PayablesLessThePaymentsOfTheirExpenseGroup",
     [](AnnualDb& t) {
         t.entry(1, 4, "2016-02-01", "211110100", "100.00", "1000.00");
         t.entry(1, 4, "2016-02-01", "212110100", "0.00", "2000.00");
         t.entry(1, 4, "2016-02-01", "213110100", "0.00", "3000.00");
         t.entry(1, 4, "2016-03-01", "531700000", "0.00", "50.00", "3.1.90.11.00");
         t.entry(1, 4, "2016-03-01", "891210200", "30.00", "0.00", "3.1.90.11.00");
         t.entry(1, 4, "2016-03-01", "532700000", "0.00", "40.00", "3.2.90.21.00");
         t.entry(1, 4, "2016-03-01", "891220300", "25.00", "0.00", "4.4.90.51.00");
         t.entry(1, 4, "2016-03-01", "531700000", "0.00", "70.00", "3.7.90.39.00");
         t.entry(1, 4, "2016-03-01", "531710000", "0.00", "99.00", "3.1.90.11.00");
     },
     {"211000000 S 950.00 70.00 880.00 0.00", "212000000 S 1960.00 0.00 1960.00 0.00",
      "213000000 S 3000.00 -25.00 3025.00 0.00"}},
    // A payment of the 13th period's independent entries is counted by the financial balance and
    // taken off the payables alike; the final closing's neither.
    {"PaymentsOfThe13thPeriodAsTheFinancialBalanceCountsThem",
     [](AnnualDb& t) {
         t.entry(1, 4, "2016-02-01", "211110100", "0.00", "1000.00");
         t.entry(1, 32, "2016-12-31", "891210200", "30.00", "0.00", "3.1.90.11.00");
         t.entry(1, 33, "2016-12-31", "891210200", "7.00", "0.00", "3.1.90.11.00");
     },
     {"211000000 S 1000.00 -30.00 1030.00 0.00"}},
    // Without the accounts behind "C38" the class 3 row loses its debits; without "D39" but with
    // "D40" the class 4 row's credits are minus the "D40" balance.
    {"ResultClassesWithoutTheirBudgetBalances",
     [](AnnualDb& t) {
         t.entry(1, 4, "2016-04-01", "331901100", "500.00", "200.00");
         t.entry(1, 4, "2016-04-01", "411120100", "0.00", "1000.00");
         t.entry(1, 4, "2016-04-01", "621300000", "0.00", "300.00");
     },
     {"300000000 S 200.00 0.00 200.00 0.00", "400000000 S -300.00 0.00 0.00 300.00"}},
    {"ResultClassesLessTheirBudgetBalances",
     [](AnnualDb& t) {
         t.entry(1, 4, "2016-04-01", "331901100", "500.00", "0.00");
         t.entry(1, 4, "2016-04-01", "351120100", "120.00", "0.00");
         t.entry(1, 4, "2016-04-01", "622130100", "0.00", "80.00");
         t.entry(1, 4, "2016-04-01", "411120100", "0.00", "1000.00");
         t.entry(1, 4, "2016-04-01", "451120100", "0.00", "100.00");
         t.entry(1, 4, "2016-04-01", "621200000", "0.00", "400.00");
         t.entry(1, 4, "2016-04-01", "621300000", "0.00", "300.00");
     },
     {"300000000 S 0.00 420.00 0.00 420.00", "400000000 S 300.00 0.00 300.00 0.00"}},
    // The cash-like investments and the deposits of 21881 belong to the cash balances; the opening,
    // the final closing, the next year and the other entities stay out.
    {"WhatStaysOutOfTheAnnex",
     [](AnnualDb& t) {
         t.entry(1, 4, "2016-05-01", "114110900", "10.00", "0.00");
         t.entry(1, 4, "2016-05-01", "114111400", "20.00", "0.00");
         t.entry(1, 4, "2016-05-01", "114111500", "40.00", "0.00");
         t.entry(1, 4, "2016-05-01", "218810100", "0.00", "50.00");
         t.entry(1, 4, "2016-05-01", "218910100", "0.00", "60.00");
         t.entry(1, 1, "2016-01-01", "112110100", "999.00", "0.00");
         t.entry(1, 34, "2016-12-31", "237110100", "0.00", "999.00");
         t.entry(1, 33, "2016-12-31", "113110100", "8.00", "0.00");
         t.entry(1, 4, "2017-01-02", "113110100", "7.00", "0.00");
         t.entry(1, 4, "2016-05-01", "231110100", "0.00", "5.00");
         t.entry(2, 4, "2016-05-01", "112110100", "77.00", "0.00");
     },
     {"113000000 N 0.00 8.00 0.00 8.00", "114000000 N 0.00 40.00 0.00 40.00",
      "218000000 N 60.00 0.00 60.00 0.00", "230000000 N 5.00 0.00 5.00 0.00"}},
};

class Annex : public AnnualDb, public ::testing::WithParamInterface<AnnexCase> {};

TEST_P(Annex, RowsOfTheEntityUpTo31December) {
    GetParam().journal(*this);
    const std::vector<AnnexRow> rows = annex13A(db, 2016, {EntityScope::By::Company, 1});
    EXPECT_EQ(described(rows), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, Annex, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AnnexCase>& p) { return p.param.name; });

TEST_F(AnnualDb, AnnexSumsAreTheReceiptsAndExpensesOfAllRows) {
    entry(1, 4, "2016-02-01", "213110100", "0.00", "3000.00");
    entry(1, 4, "2016-05-01", "114111500", "40.00", "0.00");
    entry(1, 4, "2016-04-01", "331901100", "500.00", "200.00");
    const AnnexSums sums = annexSums(annex13A(db, 2016, {EntityScope::By::Company, 1}));
    EXPECT_EQ(sums.receita, Decimal::fromCents(320000));
    EXPECT_EQ(sums.despesa, Decimal::fromCents(4000));
}

// Grouped by court code, the annex sums every entity of the code.
TEST_F(AnnualDb, AnnexOfACourtCodeTakesEveryEntityOfIt) {
    addEntity(3, "FUNDO", 3, 5, "N");
    addEntity(2, "CAMARA", 2, 6, "S");
    entry(1, 4, "2016-05-01", "114111500", "40.00", "0.00");
    entry(3, 4, "2016-05-01", "114111500", "2.00", "0.00");
    entry(2, 4, "2016-05-01", "114111500", "900.00", "0.00");
    EXPECT_EQ(described(annex13A(db, 2016, {EntityScope::By::CourtCode, 5})),
              QStringList{"114000000 N 0.00 42.00 0.00 42.00"});
}

} // namespace
