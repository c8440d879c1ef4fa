#include "planning/LdoDocuments.h"
#include "planning/LoaDocuments.h"

#include "bindings/planning/LDO.h"
#include "bindings/planning/LOA.h"

#include "support/SqlScript.h"

#include "BudgetFixture.h"
#include "support/PackageValidity.h"

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

// The demo installation's year database with its plan and budget.
class BudgetDemo : public BudgetDb {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(audesp::test::SuiteFixture::params(suite.yearDatabasePath()));
        audesp::test::loadDemoYear(db);
        resetSumario(dm.Sumario);
        context.ano = QStringLiteral("2016");
        context.diretorioXml = outputFolder();
        context.codigoMunicipio = QStringLiteral("6101");
        context.codigoEntidade = QStringLiteral("12345");
        context.creationDate = QDate(2016, 9, 5);
    }
};

TEST_F(BudgetDemo, BothPackagesWriteTheLdoAndTheLoaWithoutAProblem) {
    EXPECT_EQ(LDO_INICIAL(planningEnv, {frame, dm, dataFolder.path()}), generation::StepResult::Written);
    EXPECT_EQ(LOA_INICIAL(planningEnv, {frame, dm}), generation::StepResult::Written);
    EXPECT_EQ(audesp::test::packageErrors(written("AUDESP_LDO_INICIAL_2016_A.XML")), QStringList{});
    EXPECT_EQ(audesp::test::packageErrors(written("AUDESP_LOA_INICIAL_2016_A.XML")), QStringList{});
    for (const int q : {1, 2, 3}) {
        SCOPED_TRACE(q);
        quadrimester(q);
        EXPECT_EQ(LDO_ATUAL(planningEnv, {frame, dm, dataFolder.path()}, context.mes()),
                  generation::StepResult::Written);
        EXPECT_EQ(LOA_ATUAL(planningEnv, {frame, dm}, context.mes()), generation::StepResult::Written);
        const QString quad = QStringLiteral("_2016_0%1QUAD_A.XML").arg(q);
        EXPECT_EQ(audesp::test::packageErrors(written("AUDESP_LDO_ATUALIZADO" + quad)), QStringList{});
        const QByteArray loa = written("AUDESP_LOA_ATUALIZADO" + quad);
        EXPECT_EQ(audesp::test::packageErrors(loa), QStringList{});
        EXPECT_TRUE(loa.contains("<QuadroAnexo18>")) << loa.toStdString();
    }
    EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join('\n').toStdString();
}

// The demo's program 0003 without a type, then of type "F": the updated LOA holds every program its
// summary counts, and logs the one without a type.
TEST_F(BudgetDemo, TheUpdatedLoaHoldsEveryCountedProgramWhateverItsType) {
    quadrimester(1);
    for (const char* type : {"", "F"}) {
        SCOPED_TRACE(type);
        log.clear();
        exec(Sql("UPDATE TABPROGRAMA SET TIPO = NULLIF(?, '') WHERE PROGRAMA = '0003'",
                 QString::fromLatin1(type)));
        const bool blank = QByteArray(type).isEmpty();
        EXPECT_EQ(LOA_ATUAL(planningEnv, {frame, dm}, context.mes()),
                  blank ? generation::StepResult::WrittenWithProblems : generation::StepResult::Written);
        EXPECT_EQ(log.errors(), blank
                                    ? QStringList{QString::fromUtf8("Tipo do Programa n.º 0003 inválido!!!")}
                                    : QStringList{});
        const QByteArray loa = written("AUDESP_LOA_ATUALIZADO_2016_01QUAD_A.XML");
        EXPECT_TRUE(loa.contains("<QuantidadeProgramas>4</QuantidadeProgramas>")) << loa.toStdString();
        EXPECT_EQ(loa.count("<CodigoPrograma>"), 4);
        EXPECT_TRUE(loa.contains("<CodigoPrograma>0003</CodigoPrograma>"));
    }
}

} // namespace
