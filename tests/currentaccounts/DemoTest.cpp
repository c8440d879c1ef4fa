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
        const QString demo = audesp::test::scriptFolder() + "demo/";
        audesp::test::runScript(db, demo + "durv_ano.sql");
        audesp::test::runScript(db, demo + "durv_ano.chart.sql");
        audesp::test::runScript(db, demo + "durv_ano.journal.sql");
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
         {"1700.00", "346000.00", "346000.00", "6500.00"}},
        {2,
         {"111110100", "111110200", "111110200", "213110100", "213110100"},
         {"1900.00", "448500.00", "448500.00", "7000.00", "0.00"}},
        // The FUNDEB's share stands apart in its source and in its own bank account.
        {3,
         {"111110100", "111110200", "111110200", "111110200", "111110200", "213110100", "213110100"},
         {"2100.00", "535500.00", "5000.00", "535500.00", "5000.00", "0.00", "7500.00"}},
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
