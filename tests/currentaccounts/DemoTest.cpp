#include "CurrentAccountFixture.h"
#include "bindings/Golden.h"
#include "currentaccounts/Kinds.h"

#include "support/SqlScript.h"

#include <QDir>

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

// The demo installation of db/demo: the municipality's year and the court's codes.
class Demo : public CurrentAccountDb {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(SuiteFixture::params(suite.yearDatabasePath()));
        const QDir demo(audesp::test::scriptFolder() + QStringLiteral("demo"));
        audesp::test::loadDemoYear(db);
        suite.createTcePcasp();
        court.open(SuiteFixture::params(suite.tcePcaspPath(), QStringLiteral("WIN1252")));
        audesp::test::runScript(court, demo.filePath(QStringLiteral("tce_pcasp.sql")));
        courtDatabase = &court;
    }

    FbAttachment court;
};

// Every kind the program writes comes out clean in the first quarter; March holds them all and is
// kept as the document a reviewer reads.
TEST_F(Demo, TheFirstQuarterComesOutCleanWithEveryKind) {
    QByteArray march;
    for (int month = 1; month <= 3; ++month) {
        SCOPED_TRACE(month);
        EXPECT_EQ(run(month), generation::StepResult::Written) << log.errors().join('\n').toStdString();
        const QByteArray xml = written();
        EXPECT_EQ(audesp::xml::schemaErrors(xml, xml::contascorrentes::kDetalheMovimentoMensal),
                  QStringList{});
        march = xml;
    }
    for (const KindDescription* kind : kinds())
        EXPECT_TRUE(march.contains(QByteArray("<") + kind->itemTag + ">")) << kind->itemTag;
    audesp::xml::test::expectGoldenFile(march, QStringLiteral("contascorrentes_demo_marco.xml"));
}

} // namespace
