#include "CurrentAccountFixture.h"
#include "bindings/Golden.h"
#include "currentaccounts/Kinds.h"
#include "incorporation/IncorporationRun.h"

#include "support/PackageValidity.h"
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

// Every kind the program writes comes out clean from January to April; March holds them all but the
// advance of the accounts module's April commitment, which April holds. March is kept as the
// document a reviewer reads.
TEST_F(Demo, TheFirstFourMonthsComeOutCleanWithEveryKind) {
    QByteArray march;
    QByteArray april;
    for (int month = 1; month <= 4; ++month) {
        SCOPED_TRACE(month);
        EXPECT_EQ(run(month), generation::StepResult::Written) << log.errors().join('\n').toStdString();
        const QByteArray xml = written();
        EXPECT_EQ(audesp::test::packageErrors(xml), QStringList{});
        (month == 3 ? march : april) = xml;
    }
    const QByteArrayList advance{"ConcessaoAdiantamentos", "UtilizadoAdiantamentos",
                                 "DevolucaoAdiantamentos"};
    for (const KindDescription* kind : kinds()) {
        const QByteArray tag = QByteArray("<") + kind->itemTag + ">";
        EXPECT_TRUE((advance.contains(kind->itemTag) ? april : march).contains(tag)) << kind->itemTag;
    }
    audesp::xml::test::expectGoldenFile(march, QStringLiteral("contascorrentes_demo_marco.xml"));
}

// The institute's March detail (db/demo/entidades), loaded as a user loads it in "Carrega XML
// Entidades", comes out in the joint document of March beside the city hall's items.
TEST_F(Demo, TheJointMarchCarriesTheInstitutesLoadedDetail) {
    QFile file(QStringLiteral(AUDESP_DEMO_ENTITIES_DIR "/INSTITUTO_CONTACORRENTE_MARCO_2016.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray institute = file.readAll();
    EXPECT_EQ(audesp::test::packageErrors(institute), QStringList{});
    // The city hall's own March, whose items the joint document carries beside the institute's.
    EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    const QByteArray cityHall = QByteArray(written()).replace("\r\n", "\n");
    ui.answer(true);
    namespace inc = audesp::incorporation;
    inc::IncorporationRun load(inc::IncorporationServices{
                                   .db = db,
                                   .ui = ui,
                                   .loaders = inc::recordLoaders(),
                                   .validaXml = [](const QString&, inc::TipoArquivo) { return true; },
                                   .texto = [&institute] { return institute; },
                               },
                               inc::ModoCarga::Normal);
    ASSERT_TRUE(load.BtnOkClick({inc::Operacao::Inclusao, int(inc::TipoArquivo::ContasCorrentes), 2,
                                 QStringLiteral("3"), file.fileName()})
                    .committed)
        << ui.texts().join('\n').toStdString();

    EXPECT_EQ(run(3, generation::Package::Conjunto), generation::StepResult::Written)
        << log.errors().join('\n').toStdString();
    const QByteArray joint = written();
    EXPECT_EQ(audesp::test::packageErrors(joint), QStringList{});
    // Each of the institute's items comes back as its file wrote it (line ends aside).
    const QByteArray jointLines = QByteArray(joint).replace("\r\n", "\n");
    const QByteArray instituteLines = QByteArray(institute).replace("\r\n", "\n");
    for (const KindDescription* kind : kinds()) {
        const QByteArray open = QByteArray("\n    <") + kind->itemTag + ">\n";
        const QByteArray close = QByteArray("\n    </") + kind->itemTag + ">\n";
        const qsizetype from = instituteLines.indexOf(open);
        const qsizetype to = instituteLines.indexOf(close, from);
        ASSERT_TRUE(from >= 0 && to > from) << kind->itemTag;
        EXPECT_TRUE(jointLines.contains(instituteLines.mid(from, to + close.size() - from))) << kind->itemTag;
        EXPECT_GE(jointLines.count(open), 1 + cityHall.count(open)) << kind->itemTag;
    }
    audesp::xml::test::expectGoldenFile(joint, QStringLiteral("contascorrentes_demo_marco_conjunto.xml"));
}

} // namespace
