#include "annual/AnnualLog.h"
#include "annual/AnnualRun.h"
#include "annual/BalanceSheets.h"
#include "bindings/Balancos.h"
#include "bindings/DocumentWriter.h"
#include "core/db/FbAttachment.h"
#include "core/text/Decimal.h"
#include "core/text/Utils.h"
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

#include <algorithm>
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

    // What a run of the package left: its outcome, its error log and its document.
    struct Outcome {
        RunOutcome outcome = RunOutcome::Refused;
        QStringList errors;
        QStringList warnings;
        QByteArray document;
    };
    Outcome runPackage(Pacote pacote) {
        AnnualRun r(db, annualLog, balancos, kCnpj, 2016, nullptr, QDate(2017, 1, 20));
        Outcome out;
        QFile::remove(output + fileOf(pacote));
        out.outcome = r.execute(choose(pacote));
        out.errors = log.errors();
        out.warnings = log.warnings();
        QFile f(output + fileOf(pacote));
        if (f.open(QIODevice::ReadOnly))
            out.document = f.readAll();
        return out;
    }
    static AnnualChoices choose(Pacote pacote) {
        AnnualChoices choices;
        choices.pacote = pacote;
        if (pacote == Pacote::Isolado)
            choices.entidade = QStringLiteral("1");
        choices.items[static_cast<std::size_t>(Item::Balancos)] = true;
        return choices;
    }
    static QString fileOf(Pacote pacote) {
        return pacote == Pacote::Isolado ? QStringLiteral("AUDESP_BALANCO_ISOLADO_2016.XML")
                                         : QStringLiteral("AUDESP_BALANCO_CONJUNTO_2016.XML");
    }

    // The demo's year kept aside, so that each variant starts from it afresh.
    void keepTemplate() {
        db.close();
        ASSERT_TRUE(QFile::copy(suite.yearDatabasePath(), templatePath()));
        db.open(test::SuiteFixture::params(suite.yearDatabasePath()));
    }
    void restoreTemplate() {
        db.close();
        ASSERT_TRUE(QFile::remove(suite.yearDatabasePath()));
        ASSERT_TRUE(QFile::copy(templatePath(), suite.yearDatabasePath()));
        db.open(test::SuiteFixture::params(suite.yearDatabasePath()));
    }
    QString templatePath() const { return suite.dataFolder() + QStringLiteral("DEMO.FDB"); }

    // The amounts of each bal:BalancosEntidade, by element.
    static std::vector<std::map<QString, Decimal>> blocks(const QByteArray& document) {
        std::vector<std::map<QString, Decimal>> out;
        static const QRegularExpression value(QStringLiteral("<bal:(\\w+)>(-?\\d+\\.\\d\\d)</bal:"));
        const QString text = QString::fromLatin1(document);
        for (const QString& block : text.split(QStringLiteral("<bal:BalancosEntidade>")).mid(1)) {
            std::map<QString, Decimal>& amounts = out.emplace_back();
            for (const auto& m : value.globalMatch(block))
                amounts[m.captured(1)] = Decimal::parse(m.captured(2)).value_or(Decimal());
        }
        return out;
    }

    // Each block of the document balances: the cash of the year before, plus what came in, less
    // what went out, is the cash at the end; the financial assets are that cash; the result is the
    // variations' difference.
    static void expectIdentities(const QByteArray& document) {
        const auto all = blocks(document);
        EXPECT_FALSE(all.empty());
        for (std::size_t b = 0; b < all.size(); ++b) {
            SCOPED_TRACE("block " + std::to_string(b + 1));
            auto v = all[b];
            EXPECT_EQ((v["SaldoExercAnterior"] + v["TotalReceitaOrcamentaria"] +
                       v["TotalReceitaExtraOrcamentaria"] - v["TotalDespesaOrcamentaria"] -
                       v["TotalDespesaExtraOrcamentaria"])
                          .toString(2),
                      v["SaldoExercAtual"].toString(2));
            EXPECT_EQ(v["TotalAtivoFinanceiro"].toString(2), v["SaldoExercAtual"].toString(2));
            EXPECT_EQ((v["TotalVariacoesAtivas"] - v["TotalVariacoesPassivas"]).toString(2),
                      v["ResultadoEconomico"].toString(2));
        }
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
// annex's only receipt; the same commitments committed in the journal, 1,200.00 reinforced by
// 300.00 and annulled by as much, are the budget part of the expenses; the annex's expense is the
// rest of the year's 121,600.00 of expense, 13th period included).
const QStringList kCityHall = {
    "ReceitaPrevistaAtualizada=1265000.00",   "TotalReceitaArrecadada=1260000.00",
    "DotacaoAtualizada=5700000.00",           "TotalDespesaEmpenhada=89200.00",
    "SaldoExercAnterior=251500.00",           "TotalReceitaOrcamentaria=1260000.00",
    "TotalReceitaExtraOrcamentaria=5000.00",  "TotalDespesaOrcamentaria=89200.00",
    "TotalDespesaExtraOrcamentaria=32400.00", "SaldoExercAtual=1394900.00",
    "TotalAtivoFinanceiro=1394900.00",        "TotalAtivoPermanente=0.00",
    "TotalPassivoFinanceiro=13000.00",        "TotalPassivoPermanente=0.00",
    "TotalVariacoesAtivas=1260000.00",        "TotalVariacoesPassivas=121600.00",
    "ResultadoEconomico=1138400.00",
};

TEST_F(DemoAnnual, CityHallPackageMatchesTheHandCountedFigures) {
    const QByteArray document = run(Pacote::Isolado, QStringLiteral("1"), "AUDESP_BALANCO_ISOLADO_2016.XML");
    EXPECT_EQ(amounts(document).join('\n').toStdString(), kCityHall.join('\n').toStdString());
    EXPECT_EQ(audesp::test::packageErrors(document), QStringList());
    // The year ties: what the accounts module committed is what the journal committed.
    auto city = blocks(document).at(0);
    EXPECT_EQ(city["TotalDespesaEmpenhada"].toString(2), city["TotalDespesaOrcamentaria"].toString(2));
    expectIdentities(document);
}

// A commitment annulled in part: what stayed committed is the budget balance's expense, and with
// the annulment reversed in the journal it ties with the journal's budget expense; an annulment the
// journal does not hold parts the two, and the difference is named with both figures.
TEST_F(DemoAnnual, TheCommittedExpenseIsWhatStayedCommittedAndTiesWithTheJournal) {
    keepTemplate();
    const struct {
        const char* name;
        bool reversed;
        const char* journal;
        QStringList errors;
    } cases[] = {
        {"reversed in the journal", true, "89100.00", {}},
        {"not in the journal",
         false,
         "89200.00",
         {u"ERRO: Balanço orçamentário (Entidade: PREFEITURA MUNICIPAL DE VILA ESPERANÇA): o Total da "
          u"Despesa Empenhada é 89.100,00, e a despesa orçamentária do diário (contas 62213) é 89.200,00 "
          u"(diferença de -100,00)."_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restoreTemplate();
        test::exec(db, "UPDATE DESPES SET ANULA = 100 WHERE NEMPG = 3");
        if (c.reversed)
            test::exec(db,
                       "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI) "
                       "SELECT 90000, 1, 1, 4, 4, '2016-04-06', '622130100', 100.00, 0 FROM RDB$DATABASE "
                       "UNION ALL SELECT 90001, 1, 1, 4, 4, '2016-04-06', '622110100', 0, 100.00 FROM "
                       "RDB$DATABASE");
        for (const Pacote pacote : {Pacote::Isolado, Pacote::Conjunto}) {
            SCOPED_TRACE(pacote == Pacote::Isolado ? "isolado" : "conjunto");
            const Outcome run = runPackage(pacote);
            EXPECT_EQ(run.errors.join('\n').toStdString(), c.errors.join('\n').toStdString());
            EXPECT_EQ(run.outcome, c.errors.isEmpty() ? RunOutcome::Generated : RunOutcome::WithErrors);
            auto city = blocks(run.document).at(0);
            EXPECT_EQ(city["TotalDespesaEmpenhada"].toString(2), "89100.00");
            EXPECT_EQ(city["TotalDespesaOrcamentaria"].toString(2), c.journal);
        }
    }
}

// The demo's May entry with nothing posted on an account the chart lacks changes no figure: the
// package is written and the entry is a warning.
TEST_F(DemoAnnual, AnEntryWithNothingPostedIsAWarning) {
    const Outcome run = runPackage(Pacote::Isolado);
    EXPECT_EQ(run.outcome, RunOutcome::Generated);
    EXPECT_EQ(run.errors, QStringList());
    EXPECT_EQ(
        run.warnings,
        QStringList{"AVISO: Lançamento 1901 (conta 999999999, data 16/05/2016, tipo 4, entidade 1, débito "
                    "0,00, crédito 0,00) não está no documento: conta que o plano de contas não tem (sem "
                    "valor: débito e crédito zerados ou em branco)."});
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
    expectIdentities(document);
}

// The chamber's March and the institute's February and March trial balances loaded from their
// documents (rows without an indicator, as the loader leaves them), and a city hall row without
// one: the joint package names the two entities with their loaded months, since the statements
// read the journal only, and the run is not a success; the city hall's own package is.
TEST_F(DemoAnnual, EntitiesKnownOnlyByTheirLoadedTrialBalancesAreNamed) {
    test::exec(db,
               "INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, SALDO_FINAL) SELECT MES, UG, '111110200', SALDO "
               "FROM (SELECT 3 AS MES, 2 AS UG, 1150.75 AS SALDO FROM RDB$DATABASE UNION ALL SELECT 2, 3, "
               "277499.50 FROM RDB$DATABASE UNION ALL SELECT 3, 3, 277499.50 FROM RDB$DATABASE UNION ALL "
               "SELECT 3, 1, 5.00 FROM RDB$DATABASE)");
    const Outcome joint = runPackage(Pacote::Conjunto);
    EXPECT_EQ(joint.outcome, RunOutcome::WithErrors);
    EXPECT_EQ(
        joint.errors.join('\n').toStdString(),
        "ERRO: A entidade 2 - CÂMARA MUNICIPAL DE VILA ESPERANÇA tem os balancetes do mês 03 carregados "
        "de seus arquivos: os balanços leem só o diário, que não traz esses valores.\n"
        "ERRO: A entidade 3 - INSTITUTO DE PREVIDÊNCIA DE VILA ESPERANÇA tem os balancetes dos meses 02 "
        "e 03 carregados de seus arquivos: os balanços leem só o diário, que não traz esses valores.");
    const Outcome cityHall = runPackage(Pacote::Isolado);
    EXPECT_EQ(cityHall.outcome, RunOutcome::Generated);
    EXPECT_EQ(cityHall.errors, QStringList());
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
        expectIdentities(document);
        // A deposit went in between any two statements of the run.
        EXPECT_GE(states, 8);
    }
}

// Variants of the demo's year, each one change of its rows: either the balance sheets still
// balance on every block, or the rows the figures cannot read are named and the run ends with
// errors, in the city hall's package and in the joint one alike.
struct Variant {
    const char* name;
    std::vector<Sql> change;
    // The rows named, as "Lançamento 7: <reason>" or "Empenho 1: 2 vezes"; none for a variant that
    // balances.
    QStringList named;
    // What the city hall's cash roll misses by (previous cash plus receipts less expenses, less the
    // cash at the end), as the log writes amounts; none: the roll holds.
    const char* roll = nullptr;
    // Every row a select gives, named with one reason: a change of the chart names each entry of
    // its account.
    Sql namedRows = {};
    const char* namedKind = nullptr;
    const char* namedReason = nullptr;
    // "element=value" of the city hall's block, for a variant that balances.
    QStringList figures = {};
    // The rows named as warnings (nothing at stake), as the start of their lines.
    QStringList warned = {};
};

const QString kSemEntidade = QStringLiteral("lançamento sem entidade");
const QString kEntidadeDesconhecida = QStringLiteral("entidade que a tabela de entidades não tem");
const QString kSemData = QStringLiteral("lançamento sem data");
const QString kForaDoAno = QStringLiteral("data fora do exercício de 2016");
const QString kTipo = QStringLiteral("tipo de lançamento (IE) em branco ou desconhecido");
const QString kSemConta = QStringLiteral("lançamento sem conta");
const QString kSinal = QStringLiteral("lançamento com valor negativo");
const QString kForaDoPlano = QStringLiteral("conta que o plano de contas não tem");
const char* const kIndicador =
    "indicador de superávit financeiro (ISF ou IDENTIFICADOR_SUP_FINAN) que não é 'F' nem 'P'";
const QString kCaixa =
    QStringLiteral("conta de caixa ou de depósitos de terceiros sem o indicador de superávit financeiro 'F'");
const char* const kNivel6 = "conta de caixa cujo nível 6 (N6) o plano de contas não tem";
const QString kRestos = QStringLiteral(
    "restos a pagar sem grupo de despesa de 1 a 6 (CDCATEC) ou fora das contas 531700000, 532700000, "
    "891210200 e 891220300, que o anexo 13-A não tira dos valores a pagar");
const QString kEncerramento = QStringLiteral(
    "lançamento de encerramento final (tipo 34) em conta de caixa ou de depósitos de terceiros, "
    "que o balanço financeiro não lê como o balanço patrimonial");
const char* const kExtra = "ficha cuja indicação de extraorçamentária (EXTRA) não é 'S' nem 'N'";
const QString kSemFichaDeReceita =
    QStringLiteral("ficha que o cadastro de fichas de receita (RECDIS) não tem");
const QString kSemFichaDeDespesa =
    QStringLiteral("ficha que o cadastro de fichas de despesa (DESDIS) não tem");
const QString kFichaSemEntidade = QStringLiteral("ficha de entidade que o cadastro de entidades não tem");

QString line(const char* row, const QString& reason) {
    return QString::fromUtf8(row) + QStringLiteral(": ") + reason;
}

// An unpaid commitment of 31 December with its liquidation, inscribed in the payables of its
// expense group: the budget expense grows, the payables of the year do not, and the inscription
// comes in as an extra-budget receipt.
std::vector<Sql> inscription(std::vector<Sql> more = {}) {
    std::vector<Sql> out{
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, D_C, TIPO, GRUPO, ESPECIFIC, N1, N2) VALUES ('532700000', "
        "'INSCRIÇÃO DE RESTOS A PAGAR PROCESSADOS', 'D', 'A', 'O', '', '500000000', '532700000')",
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, D_C, TIPO, GRUPO, ESPECIFIC, N1, N2) VALUES ('632700000', "
        "'RESTOS A PAGAR PROCESSADOS INSCRITOS', 'C', 'A', 'O', '', '600000000', '632700000')",
        "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI, CDCATEC) SELECT "
        "9000 + N, 1, 1, 33, 12, '2016-12-31', BALCO, DEBIT, CREDI, '3.3.90.39.00' FROM (SELECT 1 AS N, "
        "'522910100' AS BALCO, 1000.00 AS DEBIT, 0.00 AS CREDI FROM RDB$DATABASE UNION ALL SELECT 2, "
        "'622130100', 0, 1000 FROM RDB$DATABASE UNION ALL SELECT 3, '331901100', 1000, 0 FROM RDB$DATABASE "
        "UNION ALL SELECT 4, '213110100', 0, 1000 FROM RDB$DATABASE UNION ALL SELECT 5, '532700000', 1000, 0 "
        "FROM RDB$DATABASE UNION ALL SELECT 6, '632700000', 0, 1000 FROM RDB$DATABASE)",
    };
    for (Sql& sql : more)
        out.push_back(std::move(sql));
    return out;
}

const std::vector<Variant> kJournalVariants = {
    // The bank's 105,000.00 of taxes collected on 10 January.
    {"BankDebitWithoutEntity",
     {"UPDATE CONDIA_TCE SET UG = NULL WHERE CODIGO = 7"},
     {line("Lançamento 7", kSemEntidade)},
     "105.000,00"},
    {"BankDebitOfNoEntity",
     {"UPDATE CONDIA_TCE SET UG = 9 WHERE CODIGO = 7"},
     {line("Lançamento 7", kEntidadeDesconhecida)},
     "105.000,00"},
    {"BankDebitWithoutAccount",
     {"UPDATE CONDIA_TCE SET BALCO = NULL WHERE CODIGO = 7"},
     {line("Lançamento 7", kSemConta)},
     "105.000,00"},
    {"BankDebitOnAnAccountNotInTheChart",
     {"UPDATE CONDIA_TCE SET BALCO = '111110299' WHERE CODIGO = 7"},
     {line("Lançamento 7", kForaDoPlano)},
     "105.000,00"},
    {"BankDebitOnAPaddedAccount",
     {"UPDATE CONDIA_TCE SET BALCO = ' 111110200' WHERE CODIGO = 7"},
     {line("Lançamento 7", kForaDoPlano)},
     "105.000,00"},
    {"BankDebitOnAnAccountWithATab",
     {"UPDATE CONDIA_TCE SET BALCO = '111110200' || ASCII_CHAR(9) WHERE CODIGO = 7"},
     {line("Lançamento 7", kForaDoPlano)},
     "105.000,00"},
    // Trailing blanks: the engine's equality holds, and the entry is the bank's.
    {"BankDebitWithTrailingBlanks",
     {"UPDATE CONDIA_TCE SET BALCO = '111110200   ' WHERE CODIGO = 7"},
     {},
     nullptr,
     {},
     nullptr,
     nullptr,
     {"SaldoExercAtual=1394900.00", "TotalAtivoFinanceiro=1394900.00"}},
    {"BankDebitWithALowerCaseIndicator",
     {"UPDATE CONDIA_TCE SET ISF = 'f' WHERE CODIGO = 7"},
     {line("Lançamento 7", QString::fromUtf8(kIndicador))},
     "105.000,00"},
    {"BankDebitWithABlankIndicator",
     {"UPDATE CONDIA_TCE SET ISF = ' ' WHERE CODIGO = 7"},
     {line("Lançamento 7", QString::fromUtf8(kIndicador))},
     "105.000,00"},
    {"BankDebitMarkedPermanent",
     {"UPDATE CONDIA_TCE SET ISF = 'P' WHERE CODIGO = 7"},
     {line("Lançamento 7", kCaixa)},
     "105.000,00"},
    {"BankDebitWithoutType",
     {"UPDATE CONDIA_TCE SET IE = NULL WHERE CODIGO = 7"},
     {line("Lançamento 7", kTipo)},
     "105.000,00"},
    {"BankDebitOfAnUnknownType",
     {"UPDATE CONDIA_TCE SET IE = 40 WHERE CODIGO = 7"},
     {line("Lançamento 7", kTipo)},
     "105.000,00"},
    // Types within the ranges the statements read that the journal does not have: named, and in
    // no figure.
    {"BankDebitOfTypeZero",
     {"UPDATE CONDIA_TCE SET IE = 0 WHERE CODIGO = 7"},
     {line("Lançamento 7", kTipo)},
     "105.000,00"},
    {"BankDebitOfTypeThree",
     {"UPDATE CONDIA_TCE SET IE = 3 WHERE CODIGO = 7"},
     {line("Lançamento 7", kTipo)},
     "105.000,00"},
    {"BankDebitOfTypeSeventeen",
     {"UPDATE CONDIA_TCE SET IE = 17 WHERE CODIGO = 7"},
     {line("Lançamento 7", kTipo)},
     "105.000,00"},
    // A row with nothing at stake changes no figure: named as a warning, and the package is
    // written; a cent at stake is an error.
    {"NothingOnAnAccountNotInTheChart",
     {"INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI) VALUES (9201, 1, 1, "
      "4, 3, '2016-03-10', '999999999', 0.00, 0.00)"},
     {},
     nullptr,
     {},
     nullptr,
     nullptr,
     {},
     {"AVISO: Lançamento 9201 (conta 999999999, data 10/03/2016, tipo 4, entidade 1, débito 0,00, crédito "
      "0,00) não está no documento: conta que o plano de contas não tem (sem valor"}},
    {"ACentOnAnAccountNotInTheChart",
     {"INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI) VALUES (9201, 1, 1, "
      "4, 3, '2016-03-10', '999999999', 0.01, 0.00)"},
     {line("Lançamento 9201", kForaDoPlano)}},
    {"BankDebitWithoutDate",
     {"UPDATE CONDIA_TCE SET DATAE = NULL WHERE CODIGO = 7"},
     {line("Lançamento 7", kSemData)},
     "105.000,00"},
    {"BankDebitOfTheNextYear",
     {"UPDATE CONDIA_TCE SET DATAE = '2017-01-10' WHERE CODIGO = 7"},
     {line("Lançamento 7", kForaDoAno)},
     "105.000,00"},
    {"BankDebitOfTheYearBefore",
     {"UPDATE CONDIA_TCE SET DATAE = '2015-12-31' WHERE CODIGO = 7"},
     {line("Lançamento 7", kForaDoAno)},
     "105.000,00"},
    // No document writes a signed amount: the entry is named and in no figure, as in the trial balance.
    {"BankDebitSigned",
     {"UPDATE CONDIA_TCE SET DEBIT = -105000 WHERE CODIGO = 7"},
     {line("Lançamento 7", kSinal)},
     "105.000,00"},
    {"TaxCreditSigned",
     {"UPDATE CONDIA_TCE SET CREDI = -105000 WHERE CODIGO = 8"},
     {line("Lançamento 8", kSinal)},
     "-105.000,00"},
    // Its budget revenue: a dropped credit must not turn into the annex's extra-budget revenue.
    {"RevenueCreditWithoutType",
     {"UPDATE CONDIA_TCE SET IE = NULL WHERE CODIGO = 219"},
     {line("Lançamento 219", kTipo)}},
    {"RevenueCreditWithoutDate",
     {"UPDATE CONDIA_TCE SET DATAE = NULL WHERE CODIGO = 219"},
     {line("Lançamento 219", kSemData)}},
    {"RevenueCreditOfTheNextYear",
     {"UPDATE CONDIA_TCE SET DATAE = '2017-01-10' WHERE CODIGO = 219"},
     {line("Lançamento 219", kForaDoAno)}},
    {"RevenueCreditOnAnAccountNotInTheChart",
     {"UPDATE CONDIA_TCE SET BALCO = '621299999' WHERE CODIGO = 219"},
     {line("Lançamento 219", kForaDoPlano)}},
    // Its tax revenue: a dropped credit must not turn into the annex's extra-budget expense.
    {"TaxCreditOnAPaddedAccount",
     {"UPDATE CONDIA_TCE SET BALCO = ' 411120100' WHERE CODIGO = 8"},
     {line("Lançamento 8", kForaDoPlano)},
     "-105.000,00"},
    {"TaxCreditWithoutEntity",
     {"UPDATE CONDIA_TCE SET UG = NULL WHERE CODIGO = 8"},
     {line("Lançamento 8", kSemEntidade)},
     "-105.000,00"},
    // Hand-made rows: each named by its own rule, whether the cash roll breaks over it or not. A
    // blank amount with nothing beside it is a warning (the row changes no figure; its entry does
    // not balance, which the roll or the budget balance's tie then tells).
    {"BankDebitWithoutAmount",
     {"UPDATE CONDIA_TCE SET DEBIT = NULL WHERE CODIGO = 7"},
     {},
     "105.000,00",
     {},
     nullptr,
     nullptr,
     {},
     {"AVISO: Lançamento 7 (conta 111110200, data 10/01/2016, tipo 4, entidade 1, débito em branco, crédito "
      "0,00) não está no documento: lançamento com débito ou crédito em branco (sem valor"}},
    // The revenue control row's credit left blank: the annex would hand the revenue to the
    // extra-budget revenue, so the roll holds; the row is named, and the budget balance's tie breaks.
    {"RevenueControlCreditWithoutAmount",
     {"UPDATE CONDIA_TCE SET CREDI = NULL WHERE CODIGO = 219"},
     {},
     nullptr,
     {},
     nullptr,
     nullptr,
     {},
     {"AVISO: Lançamento 219 (conta 621200000, data 10/01/2016, tipo 4, entidade 1, débito 0,00, crédito em "
      "branco) não está no documento: lançamento com débito ou crédito em branco (sem valor"}},
    // A blank beside an amount is the amount alone: read, and nothing named.
    {"BankDebitWithABlankCredit",
     {"UPDATE CONDIA_TCE SET CREDI = NULL WHERE CODIGO = 7"},
     {},
     nullptr,
     {},
     nullptr,
     nullptr,
     {"SaldoExercAtual=1394900.00", "TotalAtivoFinanceiro=1394900.00"}},
    {"BankDebitAsAFinalClosing",
     {"UPDATE CONDIA_TCE SET IE = 34 WHERE CODIGO = 7"},
     {line("Lançamento 7", kEncerramento)},
     "105.000,00"},
    // Both legs of a cash withdrawal as a final closing: no cash figure of the financial balance
    // reads them, so the roll holds, while the balance sheet does.
    {"CashPairAsAFinalClosing",
     {"UPDATE CONDIA_TCE SET IE = 34 WHERE CODIGO IN (5, 6)"},
     {line("Lançamento 5", kEncerramento), line("Lançamento 6", kEncerramento)}},
    // An ordinary collection of 1 January is the year's revenue and not the year before's cash.
    {"CollectionOnTheFirstOfJanuary",
     {"UPDATE CONDIA_TCE SET DATAE = '2016-01-01' WHERE CODIGO IN (7, 8, 219)"},
     {},
     nullptr,
     {},
     nullptr,
     nullptr,
     {"SaldoExercAnterior=251500.00", "TotalReceitaOrcamentaria=1260000.00", "SaldoExercAtual=1394900.00"}},
};

const std::vector<Variant> kChartVariants = {
    {"BankWithoutIndicatorInTheChart",
     {"UPDATE CONPLA_TCE SET IDENTIFICADOR_SUP_FINAN = NULL WHERE BALCO = '111110200'"},
     {},
     "1.141.000,00",
     "SELECT CODIGO FROM CONDIA_TCE WHERE BALCO = '111110200'",
     "Lançamento",
     kIndicador},
    {"BankWithALowerCaseIndicatorInTheChart",
     {"UPDATE CONPLA_TCE SET IDENTIFICADOR_SUP_FINAN = 'f' WHERE BALCO = '111110200'"},
     {},
     "1.141.000,00",
     "SELECT CODIGO FROM CONDIA_TCE WHERE BALCO = '111110200'",
     "Lançamento",
     kIndicador},
    {"BankWhoseLevel6IsNotInTheChart",
     {"UPDATE CONPLA_TCE SET N6 = '111119999' WHERE BALCO = '111110200'"},
     {},
     "1.141.000,00",
     "SELECT CODIGO FROM CONDIA_TCE WHERE BALCO = '111110200'",
     "Lançamento",
     kNivel6},
    // A cash account under 11112 outside 1111200 with an opening balance: the previous year's cash
    // takes it, the cash at the end does not. Its entry is named, and so is the roll it breaks.
    {"CashOnlyThePreviousYearsCashReads",
     {"INSERT INTO CONPLA_TCE (BALCO, TITCO, D_C, TIPO, GRUPO, N1, N2, N6, IDENTIFICADOR_SUP_FINAN) VALUES "
      "('111120100', 'CAIXA INTRA', 'D', 'A', 'F', '100000000', '110000000', '111120100', 'F')",
      "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI) VALUES (9101, 1, 1, "
      "1, 1, '2016-01-01', '111120100', 1000.00, 0)",
      "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI) VALUES (9102, 1, 1, "
      "1, 1, '2016-01-01', '237110100', 0, 1000.00)"},
     {line("Lançamento 9101",
           QStringLiteral("conta de caixa de 11112 fora de 1111200, que o saldo do exercício anterior lê e "
                          "o saldo do exercício atual não"))},
     "1.000,00"},
    // A deposit of a third party received in cash as a final closing: both legs named.
    {"DepositReceivedAsAFinalClosing",
     {"INSERT INTO CONPLA_TCE (BALCO, TITCO, D_C, TIPO, GRUPO, N1, N2, IDENTIFICADOR_SUP_FINAN) VALUES "
      "('218810100', 'DEPÓSITOS DE TERCEIROS', 'C', 'A', 'F', '200000000', '210000000', 'F')",
      "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI) VALUES (9103, 1, 1, "
      "34, 12, '2016-12-31', '111110100', 50.00, 0)",
      "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI) VALUES (9104, 1, 1, "
      "34, 12, '2016-12-31', '218810100', 0, 50.00)"},
     {line("Lançamento 9103", kEncerramento), line("Lançamento 9104", kEncerramento)}},
    // The inscription is counted once: taken off the payables by its expense group.
    {"InscriptionOfAnUnpaidCommitment",
     inscription(),
     {},
     nullptr,
     {},
     nullptr,
     nullptr,
     {"TotalReceitaExtraOrcamentaria=6000.00", "TotalDespesaOrcamentaria=90200.00",
      "TotalDespesaExtraOrcamentaria=32400.00"}},
    {"InscriptionWithoutExpenseGroup",
     inscription({"UPDATE CONDIA_TCE SET CDCATEC = NULL WHERE CODIGO = 9005"}),
     {line("Lançamento 9005", kRestos)},
     "1.000,00"},
    {"InscriptionWithAPaddedExpenseCategory",
     inscription({"UPDATE CONDIA_TCE SET CDCATEC = ' 3.3.90.39.00' WHERE CODIGO = 9005"}),
     {line("Lançamento 9005", kRestos)},
     "1.000,00"},
    {"InscriptionOfAnUnknownExpenseGroup",
     inscription({"UPDATE CONDIA_TCE SET CDCATEC = '3.9.90.39.00' WHERE CODIGO = 9005"}),
     {line("Lançamento 9005", kRestos)},
     "1.000,00"},
    {"InscriptionOnAnAccountNotInTheChart",
     inscription({"DELETE FROM CONPLA_TCE WHERE BALCO = '532700000'"}),
     {line("Lançamento 9005", kForaDoPlano)},
     "-1.000,00"},
};

const std::vector<Variant> kBudgetVariants = {
    // The revenue item of the year's collections.
    {"RevenueItemWithALowerCaseExtra",
     {"UPDATE RECDIS SET EXTRA = 'n' WHERE FICHA = 1"},
     {},
     nullptr,
     "SELECT CODIGO FROM RECEIT WHERE FICHA = 1",
     "Arrecadação",
     kExtra},
    {"RevenueItemWithoutExtra",
     {"UPDATE RECDIS SET EXTRA = NULL WHERE FICHA = 1"},
     {},
     nullptr,
     "SELECT CODIGO FROM RECEIT WHERE FICHA = 1",
     "Arrecadação",
     kExtra},
    {"RevenueItemWithABlankExtra",
     {"UPDATE RECDIS SET EXTRA = ' ' WHERE FICHA = 1"},
     {},
     nullptr,
     "SELECT CODIGO FROM RECEIT WHERE FICHA = 1",
     "Arrecadação",
     kExtra},
    {"CollectionOfNoRevenueItem",
     {"UPDATE RECEIT SET FICHA = 999 WHERE CODIGO = 4"},
     {line("Arrecadação 4", kSemFichaDeReceita)}},
    {"CollectionOfTheNextYear",
     {"UPDATE RECEIT SET DTLAN = '2017-01-10' WHERE CODIGO = 12"},
     {line("Arrecadação 12", QStringLiteral("data fora do exercício de 2016"))}},
    {"ForecastOfNoEntity",
     {"UPDATE RECORC SET EMPRESA = 9 WHERE CODIGO = 2"},
     {line("Previsão da receita 2", QStringLiteral("entidade que o cadastro de entidades não tem"))}},
    {"ForecastChangeOfNoRevenueItem",
     {"UPDATE RECALP SET FICHA = 999 WHERE NLANC = 1"},
     {line("Alteração da previsão da receita 1", kSemFichaDeReceita)}},
    // The school reform's appropriation record and commitment 2/2016.
    {"AppropriationWithALowerCaseExtra",
     {"UPDATE DESDIS SET EXTRA = 'n' WHERE FICHA = 20"},
     {line("Empenho 2", QString::fromUtf8(kExtra))}},
    {"AppropriationWithoutExtra",
     {"UPDATE DESDIS SET EXTRA = NULL WHERE FICHA = 20"},
     {line("Empenho 2", QString::fromUtf8(kExtra))}},
    {"AppropriationOfNoEntity",
     {"UPDATE DESDIS SET EMPRESA = 9 WHERE FICHA = 20"},
     {line("Ficha de despesa 20", QStringLiteral("entidade que o cadastro de entidades não tem")),
      line("Empenho 2", kFichaSemEntidade), line("Alteração de dotação 1", kFichaSemEntidade)}},
    {"CommitmentOfNoAppropriation",
     {"UPDATE DESPES SET FICHA = 999 WHERE PKEMP = 2"},
     {line("Empenho 2", kSemFichaDeDespesa)}},
    {"CommitmentWithoutDate",
     {"UPDATE DESPES SET DATAE = NULL WHERE PKEMP = 2"},
     {line("Empenho 2", QStringLiteral("data em branco"))}},
    {"CommitmentOfTheNextYear",
     {"UPDATE DESPES SET DATAE = '2017-01-05' WHERE PKEMP = 2"},
     {line("Empenho 2", QStringLiteral("data fora do exercício de 2016"))}},
    {"CommitmentOfTheYearBefore",
     {"UPDATE DESPES SET DATAE = '2015-12-20' WHERE PKEMP = 2"},
     {line("Empenho 2", QStringLiteral("data fora do exercício de 2016"))}},
    {"CommitmentWithoutValue",
     {"UPDATE DESPES SET VADEM = NULL WHERE PKEMP = 2"},
     {line("Empenho 2", QStringLiteral("valor em branco"))}},
    {"AppropriationChangeWithoutDate",
     {"UPDATE DESALD SET DTLAN = NULL WHERE NLANC = 1"},
     {line("Alteração de dotação 1", QStringLiteral("data em branco"))}},
    {"AppropriationChangeOfTheNextYear",
     {"UPDATE DESALD SET DTLAN = '2017-01-05' WHERE NLANC = 1"},
     {line("Alteração de dotação 1", QStringLiteral("data fora do exercício de 2016"))}},
    // A second record of the cabinet's appropriation: its commitments and its decree change would
    // count twice, and the record holds no appropriation.
    {"AppropriationRecordTwice",
     {"INSERT INTO DESDIS (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA, BALCO, FICHA, CODLO) SELECT 99, "
      "EMPRESA, PODER, ORGAO, UNIDADE, EXTRA, BALCO, FICHA, CODLO FROM DESDIS WHERE FICHA = 10"},
     {line("Ficha de despesa 10", QStringLiteral("valor em branco")), "Empenho 1: 2 vezes",
      "Empenho 3: 2 vezes", "Empenho 6: 2 vezes", "Alteração de dotação 2: 2 vezes"}},
};

// "Lançamento 7: <reason>" of an error line naming a row; the line itself otherwise.
QString summary(const QString& error) {
    static const QRegularExpression named(QStringLiteral(
        "^ERRO: (.+?) \\((.*)\\)(?: não está no documento| está (\\d+) vezes no documento)?(?:: (.*))?\\.$"));
    const QRegularExpressionMatch m = named.match(error);
    if (!m.hasMatch())
        return error;
    return m.captured(1) + QStringLiteral(": ") +
           (m.captured(3).isEmpty() ? m.captured(4) : m.captured(3) + QStringLiteral(" vezes"));
}

class DemoVariants : public DemoAnnual {
public:
    // The cash roll of every block of `document`, as the run must assert it: an error line naming
    // the block and what the roll misses by, for each block whose roll does not hold, and nothing
    // for the others. The lines of `errors` that speak of the roll are taken out of it.
    void expectRolls(const QByteArray& document, QStringList& errors, const Variant& v) {
        const QStringList names = test::rows(db, "SELECT NOME FROM TABEMPRESA ORDER BY EMPRESA");
        QStringList rolls;
        for (qsizetype n = errors.size() - 1; n >= 0; --n)
            if (errors[n].startsWith(QStringLiteral("ERRO: Balanço financeiro (")))
                rolls << errors.takeAt(n);
        const auto all = blocks(document);
        qsizetype broken = 0;
        for (std::size_t b = 0; b < all.size(); ++b) {
            SCOPED_TRACE("block " + std::to_string(b + 1));
            auto f = all[b];
            const Decimal difference = f["SaldoExercAnterior"] + f["TotalReceitaOrcamentaria"] +
                                       f["TotalReceitaExtraOrcamentaria"] - f["TotalDespesaOrcamentaria"] -
                                       f["TotalDespesaExtraOrcamentaria"] - f["SaldoExercAtual"];
            if (b == 0) {
                EXPECT_EQ(FORMATA_VALOR(difference).toStdString(), v.roll ? v.roll : "0,00");
            }
            if (difference.isZero())
                continue;
            ++broken;
            const QString named = QStringLiteral("ERRO: Balanço financeiro (Entidade: ") +
                                  names.value(qsizetype(b)) + QStringLiteral("): ");
            const QString amount =
                QStringLiteral("(diferença de ") + FORMATA_VALOR(difference) + QStringLiteral(").");
            EXPECT_TRUE(std::ranges::any_of(rolls, [&](const QString& line) {
                return line.startsWith(named) && line.endsWith(amount);
            })) << rolls.join('\n').toStdString();
        }
        EXPECT_EQ(rolls.size(), broken) << rolls.join('\n').toStdString();
    }

    // The budget balance's revenue collected and expense committed against the financial balance's
    // budget revenue and expense, block by block: an error line naming the block and both figures
    // for each that differ, and nothing for the others. The lines of `errors` that speak of them
    // are taken out of it. Whether any differs.
    bool expectTies(const QByteArray& document, QStringList& errors) {
        const QStringList names = test::rows(db, "SELECT NOME FROM TABEMPRESA ORDER BY EMPRESA");
        QStringList ties;
        for (qsizetype n = errors.size() - 1; n >= 0; --n)
            if (errors[n].startsWith(QStringLiteral("ERRO: Balanço orçamentário (")))
                ties << errors.takeAt(n);
        const auto all = blocks(document);
        qsizetype broken = 0;
        for (std::size_t b = 0; b < all.size(); ++b) {
            SCOPED_TRACE("block " + std::to_string(b + 1));
            auto f = all[b];
            for (const auto& [budget, journal] :
                 {std::pair{"TotalReceitaArrecadada", "TotalReceitaOrcamentaria"},
                  std::pair{"TotalDespesaEmpenhada", "TotalDespesaOrcamentaria"}}) {
                const Decimal difference = f[QString::fromLatin1(budget)] - f[QString::fromLatin1(journal)];
                if (difference.isZero())
                    continue;
                ++broken;
                const QString named = QStringLiteral("ERRO: Balanço orçamentário (Entidade: ") +
                                      names.value(qsizetype(b)) + QStringLiteral("): ");
                const QString amount =
                    QStringLiteral("(diferença de ") + FORMATA_VALOR(difference) + QStringLiteral(").");
                EXPECT_TRUE(std::ranges::any_of(ties, [&](const QString& line) {
                    return line.startsWith(named) && line.endsWith(amount);
                })) << ties.join('\n').toStdString();
            }
        }
        EXPECT_EQ(ties.size(), broken) << ties.join('\n').toStdString();
        return broken > 0;
    }

    void check(const std::vector<Variant>& variants) {
        // The demo's own entry with nothing posted is its standing warning (DemoAnnual tells it);
        // each variant is told alone.
        test::exec(db, Sql("DELETE FROM CONDIA_TCE WHERE CODIGO = 1901"));
        keepTemplate();
        for (const Variant& v : variants) {
            SCOPED_TRACE(v.name);
            restoreTemplate();
            for (const Sql& sql : v.change)
                test::exec(db, sql);
            QStringList expected = v.named;
            if (!v.namedRows.isEmpty())
                for (const QString& key : test::rows(db, v.namedRows))
                    expected << QString::fromUtf8(v.namedKind) + QLatin1Char(' ') + key +
                                    QStringLiteral(": ") + QString::fromUtf8(v.namedReason);
            expected.sort();
            for (Pacote pacote : {Pacote::Isolado, Pacote::Conjunto}) {
                SCOPED_TRACE(pacote == Pacote::Isolado ? "ISOLADO" : "CONJUNTO");
                const Outcome run = runPackage(pacote);
                ASSERT_FALSE(run.document.isEmpty());
                EXPECT_EQ(audesp::test::packageErrors(run.document), QStringList());
                QStringList errors = run.errors;
                expectRolls(run.document, errors, v);
                const bool tiesBroken = expectTies(run.document, errors);
                QStringList named;
                for (const QString& error : errors)
                    named << summary(error);
                named.sort();
                EXPECT_EQ(named.join(QLatin1Char('\n')).toStdString(),
                          expected.join(QLatin1Char('\n')).toStdString());
                ASSERT_EQ(run.warnings.size(), v.warned.size()) << run.warnings.join('\n').toStdString();
                for (qsizetype w = 0; w < v.warned.size(); ++w) {
                    EXPECT_TRUE(run.warnings[w].startsWith(v.warned[w])) << run.warnings[w].toStdString();
                }
                if (!expected.isEmpty() || v.roll || tiesBroken) {
                    EXPECT_EQ(run.outcome, RunOutcome::WithErrors);
                    continue;
                }
                EXPECT_EQ(run.outcome, RunOutcome::Generated);
                EXPECT_EQ(ui.texts().last(), v.warned.isEmpty()
                                                 ? QStringLiteral("Arquivos gerados com sucesso!")
                                                 : generation::succeededWithWarnings());
                expectIdentities(run.document);
                const QStringList city = amounts(run.document).mid(0, kCityHall.size());
                for (const QString& figure : v.figures)
                    EXPECT_TRUE(city.contains(figure)) << figure.toStdString();
            }
        }
    }
};

TEST_F(DemoVariants, JournalEntriesTheStatementsCannotReadAreNamed) {
    check(kJournalVariants);
}

TEST_F(DemoVariants, ChartRowsAndInscriptionsTheStatementsCannotReadAreNamed) {
    check(kChartVariants);
}

TEST_F(DemoVariants, BudgetRowsTheFiguresCannotReadAreNamed) {
    check(kBudgetVariants);
}

// An appropriation number with a record in the chamber too: its commitments and its decree change
// would count in the city hall's package and in the chamber's. Each package names them: the joint
// one as counted twice, each entity's own as counted by the other's as well.
TEST_F(DemoVariants, AnAppropriationNumberOfTwoEntitiesIsNamedInEachPackage) {
    test::exec(db,
               "INSERT INTO DESDIS (CODIGO, EMPRESA, EXTRA, FICHA, DOTAC) VALUES (98, 2, 'N', 10, 1000.00)");
    const QString shared = QStringLiteral(
        "ficha com registro também de outra entidade no cadastro de fichas de despesa (DESDIS), cujo pacote "
        "também conta o valor");
    const struct {
        Pacote pacote;
        const char* entidade;
        QString named; // how each row is named
    } cases[] = {
        {Pacote::Isolado, "1", shared},
        {Pacote::Isolado, "2", shared},
        {Pacote::Conjunto, "", QStringLiteral("2 vezes")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pacote == Pacote::Isolado ? "ISOLADO " : "CONJUNTO ") + c.entidade);
        AnnualChoices choices = choose(c.pacote);
        choices.entidade = QString::fromLatin1(c.entidade);
        log.clear();
        QFile::remove(output + fileOf(c.pacote));
        AnnualRun r(db, annualLog, balancos, kCnpj, 2016, nullptr, QDate(2017, 1, 20));
        EXPECT_EQ(r.execute(choices), RunOutcome::WithErrors);
        // The rows counted twice also part the budget balance from the journal's figures, which
        // is told on its own lines.
        QStringList named;
        for (const QString& error : log.errors())
            if (!error.startsWith(u"ERRO: Balanço orçamentário ("))
                named << summary(error);
        named.sort();
        EXPECT_EQ(named, QStringList({"Alteração de dotação 2: " + c.named, "Empenho 1: " + c.named,
                                      "Empenho 3: " + c.named, "Empenho 6: " + c.named}));
    }
}

} // namespace
