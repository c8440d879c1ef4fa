#include "bindings/DocumentWriter.h"
#include "core/app/DataModule.h"
#include "planning/DocumentFrame.h"
#include "planning/LdoDocuments.h"
#include "planning/LoaDocuments.h"
#include "planning/PlanningRun.h"
#include "planning/PpaDocuments.h"

#include "support/Interleaver.h"
#include "support/PackageValidity.h"
#include "support/PrintQt.h"
#include "support/SqlScript.h"

#include "DocumentSums.h"
#include "LoaderFixture.h"
#include "PlanningFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <vector>

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

// The demo installation's plan and budget with the PPA, LDO and LOA documents wired as the program
// wires them, and another workstation on the same year database.
class OneMoment : public monthly::test::MonthlyDb {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(audesp::test::SuiteFixture::params(suite.yearDatabasePath()));
        audesp::test::loadDemoYear(db);
        other.open(audesp::test::SuiteFixture::params(suite.yearDatabasePath()));
        writeIni(outputFolder(), QStringLiteral("ADAMANTINA").leftJustified(29, ' ') + "6101");
        resetSumario(dm.Sumario);
        documents.set(PlanningStep::PpaInicial, [this](const StepCall&, PlanningEnv& env) {
            return PpaDocuments(frame, dm).inicial(env);
        });
        documents.set(PlanningStep::LdoInicial, [this](const StepCall&, PlanningEnv& env) {
            return LDO_INICIAL(env, {frame, dm, dataFolder.path()});
        });
        documents.set(PlanningStep::LoaInicial, [this](const StepCall&, PlanningEnv& env) {
            return LOA_INICIAL(env, {frame, dm});
        });
        documents.set(PlanningStep::LoaAtual, [this](const StepCall& call, PlanningEnv& env) {
            return LOA_ATUAL(env, {frame, dm}, call.mes);
        });
    }

    QByteArray read(const QString& name) const {
        QFile f(QDir(outputFolder()).filePath(name));
        return audesp::test::validated(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), name);
    }

    FbAttachment other;
    xml::CourtDocumentWriter writer{QStringLiteral("8.21.16.42"), nullptr};
    NomesXsd schemas = buildNomesXsd("2016", "2016");
    DocumentFrame frame{writer, schemas};
    SharedDataSets dm{connectionsOn(db), {}};
    PlanningDocuments documents;
    audesp::test::TempDir dataFolder;
};

// The text of the only element `name` of `xml`, as an amount.
Decimal amountOf(const QByteArray& xml, const char* name) {
    return sumOf(xml, QString::fromLatin1(name));
}

// The PPA's summary adds up its programs and their actions, and each program's cost its actions'.
void expectPpaAddsUp(const QByteArray& xml) {
    expectSummaryAddsUp(xml, QStringLiteral("CustoTotalPrograma"));
    expectProgramsHoldTheirActions(xml, QStringLiteral("CustoTotalPrograma"));
}

// The LOA adds up, its programs hold their actions and, as changed, they carry the credits its
// annex opens: the demo's budget of 6,900,000.00 plus the credits by excess and by surplus (those
// by annulment move amounts between programs).
void expectLoaAddsUp(const QByteArray& xml) {
    expectAddsUp(xml);
    expectProgramsHoldTheirActions(xml, QStringLiteral("CustoAnualPrograma"));
    if (!xml.contains("<QuadroAnexo18>"))
        return;
    Decimal opened;
    for (const char* kind :
         {"SuplementacaoExcesso", "SuplementacaoSuperavit", "EspecialExcesso", "EspecialSuperavit"})
        opened += sumOf(xml, QStringLiteral("Total") + QString::fromLatin1(kind));
    EXPECT_EQ((sumOf(xml, QStringLiteral("DespesaTotalProgramas")) - opened).toString(2), "6900000.00");
}

// The LDO module saves the revenue goal and the funded debt together: the document carries one save.
void expectOneLdoSave(const QByteArray& xml) {
    EXPECT_EQ(sumOf(xml, QStringLiteral("QuantidadeProgramas")).toString(0),
              QString::number(xml.count("<CodigoPrograma>")));
    EXPECT_EQ((amountOf(xml, "MetasReceitasAnuais") - amountOf(xml, "MontanteDaDividaFundada")).toString(2),
              "5900000.00");
}

// While the planning documents are written, another workstation saves a budget or plan change
// between any two statements of the run: every document adds up all the same.
TEST_F(OneMoment, EachPlanningDocumentIsWrittenFromOneMoment) {
    using Statements = audesp::test::Interleaver::Statements;
    // Each save adds 123.00 (or one more change of 123.00); the restore takes back what they added.
    const struct Case {
        const char* name;
        Package package;
        int quadrimester;
        Item item;
        const char* file;
        Statements change;
        Statements restore;
        std::function<void(const QByteArray&)> check;
    } cases[] = {
        {"initial LOA", Package::Inicial, 0, Item::Loa, "AUDESP_LOA_INICIAL_2016_A.XML",
         [](int) { return std::vector<Sql>{Sql("UPDATE DESORC SET DOTAC = DOTAC + 123 WHERE FICHA = 20")}; },
         [](int n) {
             return std::vector<Sql>{Sql("UPDATE DESORC SET DOTAC = DOTAC - ? WHERE FICHA = 20",
                                         Decimal::fromCents(12300LL * n))};
         },
         expectLoaAddsUp},
        {"updated LOA", Package::Atualizado, 1, Item::Loa, "AUDESP_LOA_ATUALIZADO_2016_01QUAD_A.XML",
         [](int n) {
             return std::vector<Sql>{Sql("INSERT INTO DESALD (NLANC, FICHA, DECRETO, DTLAN, IE, VALOR) "
                                         "VALUES (?, 20, '45', '2016-03-20', 2, 123.00)",
                                         500 + n)};
         },
         [](int) { return std::vector<Sql>{Sql("DELETE FROM DESALD WHERE NLANC > 500")}; }, expectLoaAddsUp},
        {"initial PPA", Package::Inicial, 0, Item::Ppa, "AUDESP_PPA_INICIAL_2016_A.XML",
         [](int) {
             return std::vector<Sql>{Sql("UPDATE PPA_ACOES SET ANO1 = ANO1 + 123 WHERE CODACAO = 2")};
         },
         [](int n) {
             return std::vector<Sql>{Sql("UPDATE PPA_ACOES SET ANO1 = ANO1 - ? WHERE CODACAO = 2",
                                         Decimal::fromCents(12300LL * n))};
         },
         expectPpaAddsUp},
        {"initial LDO", Package::Inicial, 0, Item::Ldo, "AUDESP_LDO_INICIAL_2016_A.XML",
         [](int) {
             return std::vector<Sql>{Sql("UPDATE LDO_META SET VCRRA = VCRRA + 123 WHERE COD = '1'"),
                                     Sql("UPDATE LDO_AUDESP SET VALOR = VALOR + 123 WHERE CODIGO = '1'")};
         },
         [](int n) {
             const Decimal added = Decimal::fromCents(12300LL * n);
             return std::vector<Sql>{
                 Sql("UPDATE LDO_META SET VCRRA = VCRRA - ? WHERE COD = '1'", added),
                 Sql("UPDATE LDO_AUDESP SET VALOR = VALOR - ? WHERE CODIGO = '1'", added)};
         },
         expectOneLdoSave},
    };
    constexpr int kRuns = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int run = 0; run < kRuns; ++run) {
            SCOPED_TRACE(run);
            RunOutcome outcome;
            int states = 0;
            {
                audesp::test::Interleaver saving(db, other, c.change, c.restore);
                outcome = PlanningRun(db, log, documents, kCnpj, nullptr, QDate(2016, 9, 5))
                              .execute(choose(c.package, c.quadrimester, {c.item}));
                states = saving.commits();
            }
            ASSERT_EQ(outcome, RunOutcome::Generated) << log.errors().join('\n').toStdString();
            c.check(read(QString::fromLatin1(c.file)));
            // A state went by between any two statements of the run.
            EXPECT_GE(states, 8);
        }
    }
}

} // namespace
