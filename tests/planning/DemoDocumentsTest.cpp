#include "bindings/DocumentWriter.h"
#include "bindings/planning/CadastroPlanejamento.h"
#include "bindings/planning/PPA.h"
#include "core/app/DataModule.h"
#include "planning/CadastroPlanejamento.h"
#include "planning/DocumentFrame.h"
#include "planning/PlanningRun.h"
#include "planning/PpaDocuments.h"

#include "support/SqlScript.h"

#include "LoaderFixture.h"
#include "PlanningFixture.h"
#include "support/PackageValidity.h"

#include <QDir>
#include <QFile>

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

// The demo installation's year database with its plan, its output folder and municipality, and
// the planning documents this build writes, wired as the program wires them.
class DemoDocuments : public monthly::test::MonthlyDb {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(audesp::test::SuiteFixture::params(suite.yearDatabasePath()));
        audesp::test::loadDemoYear(db);
        writeIni(outputFolder(), QStringLiteral("ADAMANTINA").leftJustified(29, ' ') + "6101");
        documents.set(PlanningStep::Cadastro, [this](const StepCall& call, PlanningEnv& env) {
            return CadastroPlanejamento(writer, schemas, dm)(call, env);
        });
        documents.set(PlanningStep::PpaInicial, [this](const StepCall&, PlanningEnv& env) {
            return PpaDocuments(frame, dm).inicial(env);
        });
        documents.set(PlanningStep::PpaAtual, [this](const StepCall& call, PlanningEnv& env) {
            return PpaDocuments(frame, dm).atual(call, env);
        });
    }

    QByteArray read(const QString& name) const {
        QFile f(QDir(outputFolder()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    xml::CourtDocumentWriter writer{QStringLiteral("8.21.16.42"), nullptr};
    NomesXsd schemas = buildNomesXsd("2016", "2016");
    DocumentFrame frame{writer, schemas};
    SharedDataSets dm{connectionsOn(db), {}};
    PlanningDocuments documents;
};

TEST_F(DemoDocuments, RegisterResendAndPpaOfEveryPackageAreWrittenClean) {
    struct Case {
        Package package;
        int quadrimester;
        const char* cadastro;
        const char* ppa;
    };
    const Case cases[] = {
        {Package::Inicial, 0, "AUDESP_CADASTRO_PLANEJAMENTO_INICIAL.XML", "AUDESP_PPA_INICIAL_2016_A.XML"},
        {Package::Atualizado, 1, "AUDESP_CADASTRO_PLANEJAMENTO_01QUAD.XML",
         "AUDESP_PPA_ATUALIZADO_2016_01QUAD_A.XML"},
        {Package::Atualizado, 2, "AUDESP_CADASTRO_PLANEJAMENTO_02QUAD.XML",
         "AUDESP_PPA_ATUALIZADO_2016_02QUAD_A.XML"},
        {Package::Atualizado, 3, "AUDESP_CADASTRO_PLANEJAMENTO_03QUAD.XML",
         "AUDESP_PPA_ATUALIZADO_2016_03QUAD_A.XML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cadastro);
        PlanningRun run(db, log, documents, kCnpj);
        EXPECT_EQ(run.execute(choose(c.package, c.quadrimester,
                                     {Item::Cadastros, Item::Ppa, Item::CadastrosReenvio})),
                  RunOutcome::Generated);
        EXPECT_EQ(log.errors(), QStringList{});
        for (const char* name : {c.cadastro, "AUDESP_CADASTRO_PLANEJAMENTO_REENVIO.XML"})
            EXPECT_EQ(audesp::test::packageErrors(read(name)), QStringList{}) << name;
        EXPECT_EQ(audesp::test::packageErrors(read(c.ppa)), QStringList{});
    }
    // The re-send lists the demo's marked law and program.
    const QByteArray resend = read("AUDESP_CADASTRO_PLANEJAMENTO_REENVIO.XML");
    EXPECT_TRUE(resend.contains("<aux:Numero>3.310/2016</aux:Numero>"));
    EXPECT_TRUE(resend.contains("<NumeroPrograma>0002</NumeroPrograma>"));
    // The 2nd quadrimester's PPA lists the June law; the 1st's does not.
    EXPECT_TRUE(
        read("AUDESP_PPA_ATUALIZADO_2016_02QUAD_A.XML").contains("<aux:Numero>3.310/2016</aux:Numero>"));
    EXPECT_FALSE(read("AUDESP_PPA_ATUALIZADO_2016_01QUAD_A.XML").contains("3.310"));
}

} // namespace
