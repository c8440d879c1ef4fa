#include "annual/AnnualRun.h"
#include "bindings/Balancos.h"
#include "generation/RunEnv.h"
#include "generation/RunLog.h"

#include "AnnualFixture.h"
#include "support/PackageValidity.h"

#include <QRegularExpression>

using namespace audesp;
using namespace audesp::annual;
using namespace audesp::annual::test;

namespace {

// A city hall (code 5) with its fund (code 5 too, not generating) and the chamber (code 6): a year
// whose closing result is negative, a 1 January bank entry of the routine beside the opening, the
// balance sheet's permanent assets closed on 31 December and a forecast change without a forecast
// row. The cash rolls in each block: the city hall's 1,000.00 of the year before, plus 2,000.00 of
// budget revenue and 400.00 + 2,400.00 of extra-budget receipts (the annex's payables and third
// parties' deposits), less 600.00 of budget expense and 3,400.00 of the annex's, is its 1,800.00 at
// the end; the fund's 10.00 came in as budget revenue.
class Balances : public AnnualDb {
public:
    void SetUp() override {
        AnnualDb::SetUp();
        addEntity(2, "CAMARA", 2, 6, "S");
        addEntity(3, "FUNDO", 3, 5, "N");
        entry(1, 1, "2016-01-01", "111110100", "1000.00", "0.00");
        entry(1, 4, "2016-01-01", "111110200", "500.00", "0.00");
        entry(1, 4, "2016-01-02", "111110200", "300.00", "0.00");
        entry(1, 4, "2016-03-10", "621200000", "0.00", "2000.00");
        entry(1, 4, "2016-03-10", "331901100", "3000.00", "0.00");
        entry(1, 4, "2016-03-10", "411120100", "0.00", "1000.00");
        entry(1, 4, "2016-04-10", "622130100", "100.00", "700.00");
        entry(1, 4, "2016-04-10", "213110100", "0.00", "400.00");
        entry(1, 4, "2016-05-02", "218810100", "0.00", "2400.00");
        entry(1, 34, "2016-12-31", "123110100", "250.00", "0.00");
        entry(1, 34, "2016-12-31", "237110100", "0.00", "50.00");
        entry(3, 4, "2016-06-01", "111110100", "10.00", "0.00");
        entry(3, 4, "2016-06-01", "411120100", "0.00", "10.00");
        entry(3, 4, "2016-06-01", "621200000", "0.00", "10.00");
        entry(2, 4, "2016-06-01", "411120100", "0.00", "20.00");
        entry(2, 4, "2016-06-01", "331901100", "5.00", "0.00");
        exec("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA) VALUES (1, 1, 'N')");
        exec("INSERT INTO RECALP (NLANC, FICHA, DTLAN, VALOR) VALUES (1, 1, '2016-05-01', 150)");
        exec("INSERT INTO RECEIT (CODIGO, FICHA, DTLAN, VAREC) VALUES (1, 1, '2016-03-10', 2000)");
        exec("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA) VALUES (3, 3, 'N')");
        exec("INSERT INTO RECEIT (CODIGO, FICHA, DTLAN, VAREC) VALUES (2, 3, '2016-06-01', 10)");
        exec("INSERT INTO DESDIS (CODIGO, EMPRESA, EXTRA, FICHA, DOTAC) VALUES (1, 1, 'N', 10, 1000)");
        exec("INSERT INTO DESALD (NLANC, FICHA, DTLAN, VALOR) VALUES (1, 10, '2016-05-01', 200)");
        exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM) VALUES (1, 1, 10, '2016-04-01', 600)");
        exec("INSERT INTO DESDIS (CODIGO, EMPRESA, EXTRA, FICHA, DOTAC) VALUES (2, 2, 'N', 20, 400)");
    }

    RunOutcome run(const AnnualChoices& choices) {
        AnnualRun r(db, annualLog, balancos, kCnpj, 2016, nullptr, QDate(2017, 1, 20));
        return r.execute(choices);
    }

    void grouped() { exec("UPDATE CADCLI SET ADP_TIPOBALANC = 'G'"); }

    // The descriptions of the file log.
    QStringList logRows() const {
        QStringList out;
        for (const generation::FileLogRow& row : log.rows())
            out << row.description;
        return out;
    }

    // The text of every element `tag` of the document, in order.
    static QStringList elements(const QByteArray& document, const QString& tag) {
        QStringList out;
        const QRegularExpression re(QLatin1Char('<') + tag + QStringLiteral(">([^<]*)<"));
        for (const auto& m : re.globalMatch(QString::fromLatin1(document)))
            out << m.captured(1);
        return out;
    }
};

void expectGolden(const QByteArray& written, const QString& name) {
    const QString path = QStringLiteral(AUDESP_ANNUAL_GOLDEN_DIR "/") + name;
    if (qEnvironmentVariable("AUDESP_UPDATE_GOLDEN") == QLatin1String("1")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(written);
    }
    QFile expected(path);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(written, expected.readAll()) << "the document differs from " << path.toStdString()
                                           << "; when the change is intended, rerun with "
                                              "AUDESP_UPDATE_GOLDEN=1 and review the diff";
}

const QString kIsolado = QStringLiteral("AUDESP_BALANCO_ISOLADO_2016.XML");
const QString kConjunto = QStringLiteral("AUDESP_BALANCO_CONJUNTO_2016.XML");

TEST_F(Balances, OneEntityPackageEqualsItsGoldenFile) {
    ASSERT_EQ(run(choose(Pacote::Isolado, "1")), RunOutcome::Generated)
        << log.errors().join('|').toStdString();
    const QByteArray written = fileBytes(kIsolado);
    expectGolden(written, QStringLiteral("balanco_isolado.xml"));
    EXPECT_EQ(audesp::test::packageErrors(written), QStringList());
    EXPECT_EQ(ui.texts(), QStringList{"Arquivos gerados com sucesso!"});
    // Hand sums: the forecast change counts without a forecast row; the previous balance is the
    // opening's, the routine's bank entry of 1 January is the year's; the closing's permanent asset
    // counts in the balance sheet.
    EXPECT_EQ(elements(written, "bal:ReceitaPrevistaAtualizada"), QStringList{"150.00"});
    EXPECT_EQ(elements(written, "bal:DotacaoAtualizada"), QStringList{"1200.00"});
    EXPECT_EQ(elements(written, "bal:SaldoExercAnterior"), QStringList{"1000.00"});
    EXPECT_EQ(elements(written, "bal:SaldoExercAtual"), QStringList{"1800.00"});
    EXPECT_EQ(elements(written, "bal:TotalAtivoPermanente"), QStringList{"250.00"});
    EXPECT_EQ(elements(written, "bal:ResultadoEconomico"), QStringList{"-2000.00"});
    EXPECT_EQ(elements(written, "gen:Entidade"), QStringList{"5"});
    EXPECT_EQ(elements(written, "gen:AnoExercicio"), QStringList{"2017"});
    EXPECT_EQ(elements(written, "gen:AnoReferencia"), QStringList{"2016"});
}

TEST_F(Balances, AllEntitiesPackageEqualsItsGoldenFile) {
    ASSERT_EQ(run(choose(Pacote::Conjunto)), RunOutcome::Generated) << log.errors().join('|').toStdString();
    const QByteArray written = fileBytes(kConjunto);
    expectGolden(written, QStringLiteral("balanco_conjunto.xml"));
    EXPECT_EQ(audesp::test::packageErrors(written), QStringList());
    EXPECT_EQ(elements(written, "bal:EntidadeCtb"), (QStringList{"5", "6", "5"}));
    EXPECT_EQ(elements(written, "bal:TotalVariacoesAtivas"), (QStringList{"1000.00", "20.00", "10.00"}));
}

// An entity without a court code that no row of the year names has nothing to state: the
// all-entities package is as without it, with no block coded 0.
TEST_F(Balances, AnEntityWithoutCodeOrRowsAddsNoBlock) {
    addEntity(4, "FUNDO SEM CODIGO", 3, 0, "N");
    ASSERT_EQ(run(choose(Pacote::Conjunto)), RunOutcome::Generated) << log.errors().join('|').toStdString();
    const QByteArray written = fileBytes(kConjunto);
    EXPECT_EQ(elements(written, "bal:EntidadeCtb"), (QStringList{"5", "6", "5"}));
    expectGolden(written, QStringLiteral("balanco_conjunto.xml"));
}

TEST_F(Balances, LogRowsCarryTheAmountsAsTheUserReadsThem) {
    ASSERT_EQ(run(choose(Pacote::Isolado, "1")), RunOutcome::Generated);
    const QStringList rows = logRows();
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows.mid(0, 3), (QStringList{"Descritor", "Entidade: PREFEITURA", "BALANÇO ORÇAMENTÁRIO"}));
    EXPECT_TRUE(rows.contains(QStringLiteral("      Resultado Econômico................: -2.000,00")));
    EXPECT_TRUE(rows.contains(QStringLiteral("      Dotação Atualizada....................: 1.200,00")));
    EXPECT_EQ(log.rows().size(), 1u + 1u + 5u + 7u + 5u + 4u);
    for (const generation::FileLogRow& row : log.rows()) {
        EXPECT_EQ(row.image, generation::LogImage::Generated) << row.description.toStdString();
        EXPECT_EQ(row.name, kIsolado) << row.description.toStdString(); // the file, as every document's rows
    }
    EXPECT_EQ(log.rows()[2].records, QStringLiteral("4"));
}

// Grouped by court code, one entity's package covers every entity of its code.
TEST_F(Balances, GroupedOneEntityPackageIsOneBlockOfItsCourtCode) {
    grouped();
    ASSERT_EQ(run(choose(Pacote::Isolado, "1")), RunOutcome::Generated) << ui.texts().join('|').toStdString();
    const QByteArray written = fileBytes(kIsolado);
    EXPECT_EQ(elements(written, "bal:EntidadeCtb"), QStringList{"5"});
    EXPECT_EQ(elements(written, "bal:TotalVariacoesAtivas"), QStringList{"1010.00"});
    EXPECT_TRUE(logRows().contains(QStringLiteral("Entidade(s): PREFEITURA e FUNDO")));
}

// Grouped, the all-entities package has one block per court code, never one per entity of it; an
// entity without a code that no row names has no block (it would go out coded 0, empty).
TEST_F(Balances, GroupedAllEntitiesPackageIsOneBlockPerCourtCode) {
    grouped();
    addEntity(4, "AUTARQUIA", 4, 0, "N");
    ASSERT_EQ(run(choose(Pacote::Conjunto)), RunOutcome::Generated) << ui.texts().join('|').toStdString();
    const QByteArray written = fileBytes(kConjunto);
    EXPECT_EQ(elements(written, "bal:EntidadeCtb"), (QStringList{"5", "6"}));
    EXPECT_EQ(elements(written, "bal:TotalVariacoesAtivas"), (QStringList{"1010.00", "20.00"}));
    EXPECT_EQ(elements(written, "gen:Entidade"), QStringList{"5"});
    EXPECT_TRUE(logRows().contains(QStringLiteral("Entidade: PREFEITURA e FUNDO")));
    EXPECT_FALSE(logRows().contains(QStringLiteral("Entidade: AUTARQUIA")));
    EXPECT_EQ(audesp::test::packageErrors(written), QStringList());
}

} // namespace
