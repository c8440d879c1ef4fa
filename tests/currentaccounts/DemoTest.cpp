#include "CurrentAccountFixture.h"

#include "support/SqlScript.h"

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

// The demo municipality of db/demo gives a clean document for each month of its first quarter.
class Demo : public CurrentAccountDb {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(SuiteFixture::params(suite.yearDatabasePath()));
        audesp::test::loadDemoYear(db);
    }
};

TEST_F(Demo, TheFirstQuarterComesOutCleanWithTheThreeKinds) {
    const struct {
        int month;
        QStringList accounts;
        QStringList finals;
    } months[] = {
        {1,
         {"111110100", "111110200", "111110200", "213110100"},
         {"1500.00", "250000.00", "250000.00", "8000.00"}},
        {2, {"111110200", "111110200"}, {"370000.00", "370000.00"}},
        {3,
         {"111110200", "111110200", "213110100", "213110100"},
         {"362000.00", "362000.00", "3500.00", "0.00"}},
    };
    for (const auto& m : months) {
        SCOPED_TRACE(m.month);
        EXPECT_EQ(run(m.month), generation::StepResult::Written) << log.errors().join('\n').toStdString();
        const QByteArray xml = written();
        EXPECT_EQ(audesp::xml::schemaErrors(xml, xml::contascorrentes::kDetalheMovimentoMensal),
                  QStringList{});
        EXPECT_EQ(values(xml, "ContaContabil"), m.accounts);
        EXPECT_EQ(values(xml, "SaldoFinal"), m.finals);
    }
}

} // namespace
