#include "annual/AnnualLog.h"
#include "annual/AnnualRun.h"
#include "annual/BalanceSheets.h"
#include "bindings/Balancos.h"
#include "bindings/DocumentWriter.h"
#include "core/db/FbAttachment.h"
#include "core/text/Decimal.h"
#include "generation/RunLog.h"

#include "support/DbRows.h"
#include "support/Interleaver.h"
#include "support/PackageValidity.h"
#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"
#include "support/SqlScript.h"
#include "support/SuiteFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <vector>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::annual;

namespace {

const QString kCnpj = QStringLiteral("46123456000190");

// The demo municipality's year as scripts/make-demo.sh lays it out.
class DemoAnnual : public ::testing::Test {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(test::SuiteFixture::params(suite.yearDatabasePath()));
        test::loadDemoYear(db);
        output = suite.dataFolder() + QStringLiteral("xml/");
        ASSERT_TRUE(QDir().mkpath(output));
        QFile ini(suite.programFolder() + QStringLiteral("AUDESP.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[" + kCnpj + "]\r\nDIR2016=" + output +
                   "\r\nSIAFI_CODIGO=ADAMANTINA                   6101\r\n")
                      .toUtf8());
    }

    QByteArray run(Pacote pacote, const QString& entidade, const QString& file) {
        AnnualChoices choices;
        choices.pacote = pacote;
        choices.entidade = entidade;
        choices.items[static_cast<std::size_t>(Item::Balancos)] = true;
        AnnualRun r(db, annualLog, balancos, kCnpj, 2016, nullptr, QDate(2017, 1, 20));
        EXPECT_EQ(r.execute(choices), RunOutcome::Generated) << ui.texts().join('|').toStdString();
        EXPECT_EQ(log.errors(), QStringList());
        QFile f(output + file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }

    // "element=value" of every amount of the first entity block, in document order.
    static QStringList amounts(const QByteArray& document) {
        QStringList out;
        static const QRegularExpression value(QStringLiteral("<bal:(\\w+)>(-?\\d+\\.\\d\\d)</bal:"));
        for (const auto& m : value.globalMatch(QString::fromLatin1(document)))
            out << m.captured(1) + QLatin1Char('=') + m.captured(2);
        return out;
    }

    test::SuiteFixture suite{"2016"};
    FbAttachment db;
    test::ScriptedInteraction ui;
    generation::RunLog log{ui};
    AnnualLog annualLog{log};
    const xml::CourtDocumentWriter writer{QStringLiteral("8.21.16.42"), nullptr};
    BalanceSheets balancos{writer};
    QString output;
};

// The city hall's figures as counted by hand from db/demo: the budget rows (forecast 1,260,000.00
// and its change of 5,000.00; collections 1,260,000.00; appropriations 1,500,000.00 and
// 4,200,000.00 moved by a decree of ±50,000.00; commitments 1,200.00 + 85,000.00 + 500.00 + 2,500.00)
// and the journal (opening cash 1,500.00 + 250,000.00; the payables' 5,000.00 of the year are the
// annex's only receipt; committed-to-pay 4,500.00 - 200.00, which is also the budget part of the
// expenses; the annex's expense is the rest of the year's 121,600.00 of expense, 13th period included).
const QStringList kCityHall = {
    "ReceitaPrevistaAtualizada=1265000.00",
    "TotalReceitaArrecadada=1260000.00",
    "DotacaoAtualizada=5700000.00",
    "TotalDespesaEmpenhada=89200.00",
    "SaldoExercAnterior=251500.00",
    "TotalReceitaOrcamentaria=1260000.00",
    "TotalReceitaExtraOrcamentaria=5000.00",
    "TotalDespesaOrcamentaria=4300.00",
    "TotalDespesaExtraOrcamentaria=117300.00",
    "SaldoExercAtual=1394900.00",
    "TotalAtivoFinanceiro=1394900.00",
    "TotalAtivoPermanente=0.00",
    "TotalPassivoFinanceiro=13000.00",
    "TotalPassivoPermanente=0.00",
    "TotalVariacoesAtivas=1260000.00",
    "TotalVariacoesPassivas=121600.00",
    "ResultadoEconomico=1138400.00",
};

TEST_F(DemoAnnual, CityHallPackageMatchesTheHandCountedFigures) {
    const QByteArray document = run(Pacote::Isolado, QStringLiteral("1"), "AUDESP_BALANCO_ISOLADO_2016.XML");
    EXPECT_EQ(amounts(document).join('\n').toStdString(), kCityHall.join('\n').toStdString());
    EXPECT_EQ(audesp::test::packageErrors(document), QStringList());
}

TEST_F(DemoAnnual, AllEntitiesPackageHasTheCityHallFirstAndTheOthersAppropriations) {
    const QByteArray document = run(Pacote::Conjunto, {}, "AUDESP_BALANCO_CONJUNTO_2016.XML");
    EXPECT_EQ(audesp::test::packageErrors(document), QStringList());
    const QStringList all = amounts(document);
    ASSERT_EQ(all.size(), 3 * kCityHall.size());
    EXPECT_EQ(all.mid(0, kCityHall.size()).join('\n').toStdString(), kCityHall.join('\n').toStdString());
    EXPECT_EQ(all[kCityHall.size() + 2], QStringLiteral("DotacaoAtualizada=900000.00"));
    EXPECT_EQ(all[2 * kCityHall.size() + 2], QStringLiteral("DotacaoAtualizada=300000.00"));
    EXPECT_TRUE(document.contains("<gen:Entidade>12345</gen:Entidade>"));
}

// While the balance sheets are written, another workstation keeps taking third parties' deposits into
// the bank, one deposit between any two statements of the run: each document balances all the same
// (the cash of the year before, plus what came in, less what went out, is the cash at the end; the
// financial assets are that cash; the result is the variations' difference).
TEST_F(DemoAnnual, TheBalanceSheetsComeFromOneMoment) {
    FbAttachment other(test::SuiteFixture::params(suite.yearDatabasePath()));
    test::exec(db,
               "INSERT INTO CONPLA_TCE (BALCO, TITCO, D_C, TIPO, GRUPO, N1, N2, N6, IDENTIFICADOR_SUP_FINAN) "
               "VALUES ('218810101', 'DEPÓSITOS DE TERCEIROS', 'C', 'A', 'F', '200000000', '210000000', "
               "'218810101', 'F')");
    const auto deposit = [](int n) {
        return std::vector<Sql>{
            Sql("INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI) "
                "VALUES (?, 1, 1, 4, 6, '2016-06-20', '111110200', 123.00, 0)",
                90000 + 2 * n),
            Sql("INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI) "
                "VALUES (?, 1, 1, 4, 6, '2016-06-20', '218810101', 0, 123.00)",
                90001 + 2 * n)};
    };
    const auto restore = [](int) {
        return std::vector<Sql>{Sql("DELETE FROM CONDIA_TCE WHERE CODIGO >= 90000")};
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QByteArray document;
        int states = 0;
        {
            test::Interleaver depositing(db, other, deposit, restore);
            document = run(Pacote::Isolado, QStringLiteral("1"), "AUDESP_BALANCO_ISOLADO_2016.XML");
            states = depositing.commits();
        }
        std::map<QString, Decimal> v;
        for (const QString& amount : amounts(document))
            v[amount.section(u'=', 0, 0)] = Decimal::parse(amount.section(u'=', 1)).value_or(Decimal());
        EXPECT_EQ((v["SaldoExercAnterior"] + v["TotalReceitaOrcamentaria"] +
                   v["TotalReceitaExtraOrcamentaria"] - v["TotalDespesaOrcamentaria"] -
                   v["TotalDespesaExtraOrcamentaria"])
                      .toString(2),
                  v["SaldoExercAtual"].toString(2));
        EXPECT_EQ(v["TotalAtivoFinanceiro"].toString(2), v["SaldoExercAtual"].toString(2));
        EXPECT_EQ((v["TotalVariacoesAtivas"] - v["TotalVariacoesPassivas"]).toString(2),
                  v["ResultadoEconomico"].toString(2));
        // A deposit went in between any two statements of the run.
        EXPECT_GE(states, 8);
    }
}

} // namespace
