#include "core/data/UnitOfWork.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbTransaction.h"
#include "core/text/Decimal.h"
#include "generation/RunContext.h"
#include "monthly/MonthlyRun.h"

#include "support/DbRows.h"
#include "support/Interleaver.h"
#include "support/MonthlyPackage.h"
#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <optional>
#include <utility>
#include <vector>

using namespace audesp;

namespace {

const QString kTrialBalanceName = QStringLiteral("BALANCETE-ISOLADO_2016_03_Março_CONTA-CONTABIL_A.XML");
const QString kDetailName = QStringLiteral("BALANCETE-ISOLADO_2016_03_Março_CONTAS-CORRENTES_A.XML");

// March of the city hall: its trial balance and current-account detail, as ticked.
generation::MonthlyChoices march(bool trialBalance, bool detail) {
    generation::MonthlyChoices choices;
    choices.package = generation::Package::Isolado;
    choices.month = 3;
    choices.entity = QStringLiteral("1");
    choices.items[static_cast<int>(generation::Item::ContaContabil)] = trialBalance;
    choices.items[static_cast<int>(generation::Item::ContaCorrente)] = detail;
    return choices;
}

// A balanced entry (March's by default): 123.00 drawn from the bank into the cash, codes from `code`.
void postWithdrawal(FbTransaction& tr, const QDate& day, int code) {
    const Sql columns(
        "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI, DISCRI, "
        "SEQUENCIA, EVENTO, GRUPO, FONGRUPO, VINGRUPO, VINCODIGO, BANCO, AGENCIA, DVAGENCIA, "
        "CONTA_XML, DVCONTA_XML) ");
    test::exec(tr, columns + Sql("VALUES (?, 1, 1, 4, ?, ?, '111110100', 123.00, 0.00, "
                                 "'SAQUE PARA O CAIXA', ?, '210', '2', '01', '110', '000', NULL, NULL, "
                                 "NULL, NULL, NULL)",
                                 std::int32_t(code), std::int32_t(day.month()), day, std::int32_t(code)));
    test::exec(tr,
               columns + Sql("VALUES (?, 1, 1, 4, ?, ?, '111110200', 0.00, 123.00, "
                             "'SAQUE PARA O CAIXA', ?, '210', '2', '01', '110', '000', '001', '6543', "
                             "'2', '12345', '6')",
                             std::int32_t(code + 1), std::int32_t(day.month()), day, std::int32_t(code + 1)));
}
void postWithdrawal(FbAttachment& db, const QDate& day = {2016, 3, 21}, int code = 95000) {
    FbTransaction tr = db.begin();
    postWithdrawal(tr, day, code);
    tr.commit();
}

QStringList marchRecords(FbAttachment& db) {
    return test::rows(db, "SELECT TIPO FROM DESCRITOR WHERE MES = '03' AND ENTIDADE_DURV = '1' ORDER BY 1");
}

// March sent: the month reopened as the suite does it, its records and lock gone.
void reopenMarch(FbAttachment& db) {
    test::exec(db, "DELETE FROM DESCRITOR WHERE MES = '03'");
    test::exec(db, "UPDATE TABEMPRESA SET TRAVADIARIO = '2016-02-29' WHERE EMPRESA = 1");
}

// An account's figures in a document: the movement of the month and the signed final balance.
struct Figures {
    Decimal debit;
    Decimal credit;
    Decimal balance; // debit nature positive

    Figures& operator+=(const Figures& other) {
        debit += other.debit;
        credit += other.credit;
        balance += other.balance;
        return *this;
    }
    QString text() const {
        return debit.toString(2) + " D " + credit.toString(2) + " C " + balance.toString(2);
    }
};

Decimal amountIn(const QString& block, const char* element) {
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(element)));
    return Decimal::parse(re.match(block).captured(1)).value_or(Decimal());
}

Figures figuresOf(const QString& block) {
    const Decimal saldo = amountIn(block, "SaldoFinal");
    const bool credit = block.contains(QLatin1String("<NatFinal>C</NatFinal>"));
    return {amountIn(block, "MovimentoDebito"), amountIn(block, "MovimentoCredito"),
            credit ? Decimal() - saldo : saldo};
}

QString accountOf(const QString& block) {
    static const QRegularExpression re(QStringLiteral("<ContaContabil>([^<]*)</ContaContabil>"));
    return re.match(block).captured(1);
}

// The trial balance's figures by account.
std::map<QString, Figures> trialBalance(const QByteArray& document) {
    static const QRegularExpression line(QStringLiteral("<MovimentoMensal>.*?</MovimentoMensal>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    std::map<QString, Figures> out;
    for (const QRegularExpressionMatch& m : line.globalMatch(QString::fromLatin1(document)))
        out[accountOf(m.captured(0))] += figuresOf(m.captured(0));
    return out;
}

// The current-account detail's figures of the cash and bank kinds, by kind and account.
std::map<std::pair<QString, QString>, Figures> cashDetail(const QByteArray& document) {
    static const QRegularExpression item(
        QStringLiteral("<(DisponibilidadeFinanceira|DomicilioBancario)>.*?</\\1>"),
        QRegularExpression::DotMatchesEverythingOption);
    std::map<std::pair<QString, QString>, Figures> out;
    for (const QRegularExpressionMatch& m : item.globalMatch(QString::fromLatin1(document)))
        out[{m.captured(1), accountOf(m.captured(0))}] += figuresOf(m.captured(0));
    return out;
}

// While March's trial balance and current-account detail are written, another workstation keeps
// drawing cash from the bank, one entry pair between any two statements of the run: the two
// documents of the package carry the same figures for every cash and bank account, and since
// neither holds the entries saved meanwhile, the month is neither recorded nor locked.
TEST(OneMomentPackage, TheTrialBalanceAndItsCurrentAccountDetailAgree) {
    test::ScriptedInteraction ui;
    test::MonthlyPackage package(ui);
    FbAttachment other(test::SuiteFixture::params(package.suite().yearDatabasePath()));
    const auto withdrawal = [](int n) {
        const Sql columns(
            "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI, DISCRI, "
            "SEQUENCIA, EVENTO, GRUPO, FONGRUPO, VINGRUPO, VINCODIGO, BANCO, AGENCIA, DVAGENCIA, "
            "CONTA_XML, DVCONTA_XML) ");
        return std::vector<Sql>{columns + Sql("VALUES (?, 1, 1, 4, 3, '2016-03-20', '111110100', 123.00, "
                                              "0.00, 'SAQUE PARA O CAIXA', ?, "
                                              "'210', '2', '01', '110', '000', NULL, NULL, NULL, NULL, NULL)",
                                              90000 + 2 * n, 90000 + 2 * n),
                                columns +
                                    Sql("VALUES (?, 1, 1, 4, 3, '2016-03-20', '111110200', 0.00, 123.00, "
                                        "'SAQUE PARA O CAIXA', ?, "
                                        "'210', '2', '01', '110', '000', '001', '6543', '2', '12345', '6')",
                                        90001 + 2 * n, 90001 + 2 * n)};
    };
    const auto restore = [](int) {
        return std::vector<Sql>{Sql("DELETE FROM CONDIA_TCE WHERE CODIGO >= 90000")};
    };
    const generation::MonthlyChoices choices = march(true, true);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // A month computed before is computed again, as the user is asked.
        if (!test::rows(package.db(), "SELECT FIRST 1 UG FROM CONPLA_TCE_MES WHERE MES = 3 AND UG = 1")
                 .isEmpty())
            ui.answer(true);
        monthly::RunOutcome outcome;
        int states = 0;
        {
            test::Interleaver drawing(package.db(), other, withdrawal, restore);
            outcome = package.run(choices);
            states = drawing.commits();
        }
        EXPECT_EQ(outcome, monthly::RunOutcome::JournalChanged)
            << package.log().errors().join(u'\n').toStdString();
        EXPECT_EQ(test::rows(package.db(), "SELECT COUNT(*) FROM DESCRITOR WHERE MES = '03'"),
                  QStringList{"0"});
        EXPECT_EQ(test::rows(package.db(), "SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1"),
                  QStringList{"2016-02-29"});
        const std::map<QString, Figures> balances = trialBalance(
            package.written(QStringLiteral("BALANCETE-ISOLADO_2016_03_Março_CONTA-CONTABIL_A.XML")));
        const auto detail = cashDetail(
            package.written(QStringLiteral("BALANCETE-ISOLADO_2016_03_Março_CONTAS-CORRENTES_A.XML")));
        EXPECT_EQ(detail.size(), 3u);
        for (const auto& [key, figures] : detail) {
            SCOPED_TRACE((key.first + ' ' + key.second).toStdString());
            const auto found = balances.find(key.second);
            ASSERT_NE(found, balances.end());
            EXPECT_EQ(figures.text(), found->second.text());
        }
        // The pairs went in between any two statements of the run.
        EXPECT_GE(states, 8);
    }
}

// Another workstation changes the month's staged bank detail once this run's moment has begun: the
// run cannot write over it, tells why in Portuguese, and records and locks nothing.
TEST(OneMomentPackage, AStagedRowChangedMeanwhileIsToldAndNothingIsRecorded) {
    test::ScriptedInteraction ui;
    test::MonthlyPackage package(ui);
    const generation::MonthlyChoices choices = march(false, true);
    ASSERT_EQ(package.run(choices), monthly::RunOutcome::Recorded);
    // The month as before it was sent, its staged rows kept.
    test::exec(package.db(), "DELETE FROM DESCRITOR WHERE MES = '03'");
    test::exec(package.db(), "UPDATE TABEMPRESA SET TRAVADIARIO = NULL WHERE EMPRESA = 1");

    FbAttachment other(test::SuiteFixture::params(package.suite().yearDatabasePath()));
    bool changed = false;
    package.db().setBeforeOpen([&] {
        if (changed || !package.db().moment())
            return;
        test::exec(other, "UPDATE ADP_CCR_BANCARIO SET SALDOFINAL = SALDOFINAL WHERE MES = '03'");
        changed = true;
    });
    const monthly::RunOutcome outcome = package.run(choices);
    package.db().setBeforeOpen({});
    ASSERT_TRUE(changed);
    EXPECT_EQ(outcome, monthly::RunOutcome::WithProblems);
    EXPECT_TRUE(package.log().errors().join(u'\n').contains(QString::fromUtf8(
        "ERRO: Outra estação alterou estes dados depois que a geração começou: a geração não "
        "pôde gravá-los e nada foi marcado como enviado. Gere os arquivos novamente.")))
        << package.log().errors().join(u'\n').toStdString();
    EXPECT_EQ(test::rows(package.db(), "SELECT COUNT(*) FROM DESCRITOR WHERE MES = '03'"), QStringList{"0"});
    EXPECT_EQ(test::rows(package.db(), "SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1"),
              QStringList{"<null>"});
}

// A current-account detail sent without its trial balance goes with the month's trial balance the
// folder holds: unchanged, they tie and the detail is recorded; with a March entry posted after
// the trial balance went out, the detail names the file it no longer agrees with, and nothing is
// recorded.
TEST(OneMomentPackage, ADetailSentAloneTiesWithTheTrialBalanceInTheFolder) {
    test::ScriptedInteraction ui;
    test::MonthlyPackage package(ui);
    package.clearsFolder = false;
    const generation::MonthlyChoices trialBalance = march(true, false);
    const generation::MonthlyChoices detail = march(false, true);

    // "Deseja recalcular o balancete?" (the demo keeps March computed): computed again.
    ui.answer(true);
    ASSERT_EQ(package.run(trialBalance), monthly::RunOutcome::Recorded)
        << package.log().errors().join(u'\n').toStdString();
    ASSERT_EQ(package.run(detail), monthly::RunOutcome::Recorded)
        << package.log().errors().join(u'\n').toStdString();
    EXPECT_EQ(marchRecords(package.db()), (QStringList{"CONTABIL", "CORRENTE"}));

    // The suite reopens March and posts 123.00 drawn from the bank into the cash; the detail alone
    // is sent again.
    reopenMarch(package.db());
    postWithdrawal(package.db(), {2016, 3, 21}, 96000);
    EXPECT_EQ(package.run(detail), monthly::RunOutcome::WithProblems);
    const QString errors = package.log().errors().join(u'\n');
    for (const char* account :
         {"na conta 111110100, entidade 12345, DisponibilidadeFinanceira: os itens somam "
          "saldo inicial 1.900,00 D, débitos 1.123,00",
          "na conta 111110200, entidade 12345, DomicilioBancario: os itens somam saldo "
          "inicial 448.500,00 D, débitos 105.000,00, créditos 13.123,00"})
        EXPECT_TRUE(errors.contains(QStringLiteral("ERRO: O detalhamento das contas correntes (") +
                                    kDetailName + QStringLiteral(") não confere com o balancete (") +
                                    kTrialBalanceName + QStringLiteral(")")) &&
                    errors.contains(QString::fromUtf8(account)))
            << account << "\n"
            << errors.toStdString();
    EXPECT_EQ(marchRecords(package.db()), QStringList());

    // The trial balance at that name another entity's (the chamber's, generated into the same
    // folder): it says nothing of the city hall's March, and the detail is not refused by it.
    QFile folderFile(QDir(package.outputFolder()).filePath(kTrialBalanceName));
    ASSERT_TRUE(folderFile.open(QIODevice::ReadOnly));
    QByteArray bytes = folderFile.readAll();
    folderFile.close();
    ASSERT_TRUE(bytes.contains("<gen:Entidade>12345</gen:Entidade>"));
    bytes.replace("<gen:Entidade>12345</gen:Entidade>", "<gen:Entidade>12346</gen:Entidade>");
    ASSERT_TRUE(folderFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(folderFile.write(bytes), bytes.size());
    folderFile.close();
    EXPECT_EQ(package.run(detail), monthly::RunOutcome::Recorded)
        << package.log().errors().join(u'\n').toStdString();
    EXPECT_EQ(package.log().notes().filter(QStringLiteral("é da entidade 12346, não desta")).size(), 1)
        << package.log().notes().join(u'\n').toStdString();
}

// A trial balance sent without its detail is compared with the month's detail at its name in the
// folder, the one the court holds with it: sent again unchanged it records; after an entry posted
// since the detail went out it is refused naming both files.
TEST(OneMomentPackage, ATrialBalanceSentAloneTiesWithTheDetailInTheFolder) {
    test::ScriptedInteraction ui;
    test::MonthlyPackage package(ui);
    package.clearsFolder = false;
    const generation::MonthlyChoices both = march(true, true);
    const generation::MonthlyChoices trialBalance = march(true, false);

    ui.answer(true); // "Deseja recalcular o balancete?"
    ASSERT_EQ(package.run(both), monthly::RunOutcome::Recorded)
        << package.log().errors().join(u'\n').toStdString();
    EXPECT_EQ(marchRecords(package.db()), (QStringList{"CONTABIL", "CORRENTE"}));

    reopenMarch(package.db());
    ui.answer(true);
    ASSERT_EQ(package.run(trialBalance), monthly::RunOutcome::Recorded)
        << package.log().errors().join(u'\n').toStdString();
    EXPECT_EQ(marchRecords(package.db()), QStringList{"CONTABIL"});

    // 123.00 drawn from the bank into the cash after the detail went out.
    reopenMarch(package.db());
    postWithdrawal(package.db(), {2016, 3, 21}, 96000);
    ui.answer(true);
    EXPECT_EQ(package.run(trialBalance), monthly::RunOutcome::WithProblems);
    const QString errors = package.log().errors().join(u'\n');
    EXPECT_TRUE(
        errors.contains(QStringLiteral("ERRO: O detalhamento das contas correntes (") + kDetailName +
                        QStringLiteral(") não confere com o balancete (") + kTrialBalanceName +
                        QStringLiteral(")")) &&
        errors.contains(QStringLiteral("na conta 111110100, entidade 12345, DisponibilidadeFinanceira")))
        << errors.toStdString();
    EXPECT_EQ(marchRecords(package.db()), QStringList());
}

// The year's chart lost the cash account's kind (ESPECIFIC blanked): the detail made from it has
// no item for the cash, which the court's own chart gives kind (1). March is not recorded, and the
// log names the account, both charts and the figures the detail lacks.
TEST(OneMomentPackage, AnAccountTheYearsChartLeftWithoutItsKindKeepsTheMonthBack) {
    test::ScriptedInteraction ui;
    test::MonthlyPackage package(ui);
    test::exec(package.db(), "UPDATE CONPLA_TCE SET ESPECIFIC = '' WHERE BALCO = '111110100'");
    const generation::MonthlyChoices choices = march(true, true);
    ui.answer(true); // "Deseja recalcular o balancete?"
    EXPECT_EQ(package.run(choices), monthly::RunOutcome::WithProblems);
    const QString errors = package.log().errors().join(u'\n');
    EXPECT_TRUE(errors.contains(QStringLiteral("ERRO: O plano de contas do Tribunal (PLANO_AUDESP.XML) dá à "
                                               "conta 111110100 a conta corrente (1), e o "
                                               "plano de contas do exercício (CONPLA_TCE.ESPECIFIC) nenhuma: "
                                               "o detalhamento das contas correntes (") +
                                kDetailName + QStringLiteral(") não a detalha em (1).")))
        << errors.toStdString();
    EXPECT_TRUE(
        errors.contains(QStringLiteral("na conta 111110100, entidade 12345, DisponibilidadeFinanceira: os "
                                       "itens somam saldo inicial 0,00 D, débitos 0,00, créditos 0,00, "
                                       "saldo final 0,00 D; o balancete traz saldo inicial 1.900,00 D")))
        << errors.toStdString();
    EXPECT_EQ(test::rows(package.db(), "SELECT COUNT(*) FROM DESCRITOR WHERE MES = '03'"), QStringList{"0"});
}

// ---- Two workstations of one installation, through the embedded engine and through a server ----

using test::Engine;

const QString kTrialBalance = QStringLiteral("BALANCETE-ISOLADO_2016_03_Março_CONTA-CONTABIL_A.XML");
const QString kDetail = QStringLiteral("BALANCETE-ISOLADO_2016_03_Março_CONTAS-CORRENTES_A.XML");

class TwoWorkstations : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (!test::engineAvailable(GetParam()))
            GTEST_SKIP() << "no Firebird server for the tests (scripts/test.sh starts one)";
    }

    static QString lock(FbAttachment& db) {
        return test::rows(db, "SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = 1").value(0);
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, TwoWorkstations, ::testing::Values(Engine::Embedded, Engine::Server),
                         test::engineName);

// While workstation A writes March's trial balance and current-account detail, workstation B posts
// a March entry of 123.00 once A's documents are being read: they do not hold it. A records
// nothing, moves no lock and says why; run again, the month goes out with the entry and is locked.
TEST_P(TwoWorkstations, AnEntryPostedDuringTheRunLeavesTheMonthUnrecordedAndUnlocked) {
    test::ScriptedInteraction ui;
    test::MonthlyPackage a(ui, {}, GetParam());
    FbAttachment b(a.yearDatabaseParams());
    bool posted = false;
    a.db().setBeforeOpen([&] {
        if (posted || !a.db().moment())
            return;
        posted = true;
        postWithdrawal(b);
    });
    ui.answer(true); // the stored March computed again
    const monthly::RunOutcome outcome = a.run(march(true, true));
    a.db().setBeforeOpen({});
    ASSERT_TRUE(posted);
    EXPECT_EQ(outcome, monthly::RunOutcome::JournalChanged) << a.log().errors().join(u'\n').toStdString();
    EXPECT_TRUE(ui.texts().contains(
        u"Outra estação alterou o diário de Março de 2016 durante a geração: os arquivos gravados não trazem "
        u"essas alterações, e nada foi registrado como enviado nem travado. Gere os arquivos novamente."_qs))
        << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(marchRecords(a.db()), QStringList());
    EXPECT_EQ(lock(a.db()), "2016-02-29");
    const Figures before = trialBalance(a.written(kTrialBalance))[QStringLiteral("111110100")];

    ui.answer(true);
    EXPECT_EQ(a.run(march(true, true)), monthly::RunOutcome::Recorded)
        << a.log().errors().join(u'\n').toStdString();
    const Figures after = trialBalance(a.written(kTrialBalance))[QStringLiteral("111110100")];
    EXPECT_EQ((after.debit - before.debit).toString(2), "123.00");
    EXPECT_EQ(marchRecords(a.db()), (QStringList{"CONTABIL", "CORRENTE"}));
    EXPECT_EQ(lock(a.db()), "2016-03-31");
}

// Workstation A's run waits for its user at a question (a file of another entity at the trial
// balance's name), its trial balance staged; workstation B starts March's package meanwhile. B is
// told at once, in one box, that March is being generated elsewhere and by whom, and writes
// nothing; A then goes on and sends the month.
TEST_P(TwoWorkstations, ASecondRunOfTheMonthIsToldAtOnceWhileTheFirstWaitsForItsUser) {
    test::ScriptedInteraction uiA;
    test::MonthlyPackage a(uiA, {}, GetParam());
    test::ScriptedInteraction uiB;
    test::MonthlyPackage b(uiB, a);
    a.user = QStringLiteral("ANA");
    a.clearsFolder = b.clearsFolder = false;
    QFile foreign(a.outputFolder() + kTrialBalance);
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("<?xml version=\"1.0\"?><BalanceteContabilGeral><Descritor><Entidade>12346</Entidade>"
                  "</Descritor></BalanceteContabilGeral>");
    foreign.close();
    uiA.answer(true); // the stored March computed again
    uiA.answer(true); // the other entity's file replaced
    std::future<monthly::RunOutcome> second;
    bool endedWhileAWaited = false;
    uiA.onQuestion([&](const test::ScriptedInteraction::Question& question) {
        if (!question.text.contains(u"já existe e é da entidade"))
            return;
        // Should B wait for A's rows, it ends only after A's run: A's box waits two minutes at most.
        second = std::async(std::launch::async, [&] { return b.run(march(true, true)); });
        endedWhileAWaited = second.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
    });
    EXPECT_EQ(a.run(march(true, true)), monthly::RunOutcome::Recorded)
        << a.log().errors().join(u'\n').toStdString();
    ASSERT_TRUE(second.valid());
    EXPECT_TRUE(endedWhileAWaited);
    EXPECT_EQ(second.get(), monthly::RunOutcome::Held);
    ASSERT_EQ(uiB.texts().size(), 1) << uiB.texts().join(u'|').toStdString();
    EXPECT_EQ(uiB.texts()[0],
              u"O mês de Março de 2016 da entidade 1 está sendo gerado em outra estação (usuário ANA, "
              u"estação "_qs +
                  QSysInfo::machineHostName() + u"). Aguarde o fim desse trabalho e tente novamente."_qs);
    EXPECT_TRUE(uiB.questions().empty());
    EXPECT_TRUE(b.log().errors().isEmpty());
    EXPECT_EQ(marchRecords(a.db()), (QStringList{"CONTABIL", "CORRENTE"}));
}

// Another workstation changes March's staged bank detail once the run's moment has begun: the
// current-account detail cannot be staged whole, so it is not written. The detail the folder held
// stays as it was, nothing is recorded, and the user gets one box for it.
TEST_P(TwoWorkstations, ADetailStoppedByAnotherWorkstationLeavesTheFolderAsItWas) {
    test::ScriptedInteraction ui;
    test::MonthlyPackage a(ui, {}, GetParam());
    ASSERT_EQ(a.run(march(false, true)), monthly::RunOutcome::Recorded);
    const QByteArray sent = a.written(kDetail);
    ASSERT_FALSE(sent.isEmpty());
    reopenMarch(a.db());
    a.clearsFolder = false;
    const qsizetype told = ui.texts().size();

    FbAttachment b(a.yearDatabaseParams());
    bool changed = false;
    a.db().setBeforeOpen([&] {
        if (changed || !a.db().moment())
            return;
        changed = true;
        test::exec(b, "UPDATE ADP_CCR_BANCARIO SET SALDOFINAL = SALDOFINAL WHERE MES = '03'");
    });
    const monthly::RunOutcome outcome = a.run(march(false, true));
    a.db().setBeforeOpen({});
    ASSERT_TRUE(changed);
    EXPECT_EQ(outcome, monthly::RunOutcome::WithProblems);
    EXPECT_TRUE(a.log().errors().contains(u"ERRO: Outra estação alterou estes dados depois que a geração "
                                          u"começou: a geração não pôde gravá-los e "
                                          u"nada foi marcado como enviado. Gere os arquivos novamente."_qs))
        << a.log().errors().join(u'\n').toStdString();
    EXPECT_EQ(a.written(kDetail), sent);
    EXPECT_EQ(QDir(a.outputFolder()).entryList(QDir::Files), QStringList{kDetail});
    EXPECT_EQ(
        ui.texts().mid(told),
        QStringList{u"Nenhum arquivo foi gerado, verifique os erros encontrados na aba \"Log Erros\"!"_qs});
    EXPECT_EQ(marchRecords(a.db()), QStringList());
    EXPECT_EQ(lock(a.db()), "2016-02-29");
}

// Another workstation posted to March after its trial balance was stored. Asked whether to compute
// it again, the user is told the journal changed since; kept as stored, the trial balance would not
// agree with the current-account detail (read from the journal), so the package is not recorded;
// computed again, the two agree and the month goes out. Asked once more, the question no longer
// says so, and the stored trial balance kept goes out.
TEST_P(TwoWorkstations, AStoredTrialBalanceTheJournalNoLongerGivesIsToldAndNotRecorded) {
    test::ScriptedInteraction ui;
    test::MonthlyPackage a(ui, {}, GetParam());
    FbAttachment b(a.yearDatabaseParams());
    postWithdrawal(b);

    ui.answer(false);
    EXPECT_EQ(a.run(march(true, true)), monthly::RunOutcome::WithProblems);
    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_TRUE(ui.questions()[0].text.contains(
        u"\rO diário foi alterado depois desse cálculo: o balancete guardado não confere com os lançamentos "
        u"do mês.\r"_qs))
        << ui.questions()[0].text.toStdString();
    // Enter computes again; kept as stored, the trial balance does not stand under the collector's name.
    EXPECT_TRUE(ui.questions()[0].defaultYes);
    EXPECT_TRUE(a.log().errors().contains(
        u"ERRO: O balancete de Março guardado não confere com o diário, alterado depois do seu cálculo: o "
        u"balancete e o detalhamento das contas correntes não confeririam, e o arquivo do balancete não foi "
        u"gravado. Gere o arquivo novamente recalculando o balancete."_qs))
        << a.log().errors().join(u'\n').toStdString();
    EXPECT_TRUE(a.written(kTrialBalance).isEmpty());
    EXPECT_EQ(marchRecords(a.db()), QStringList());
    EXPECT_EQ(lock(a.db()), "2016-02-29");

    ui.answer(true);
    EXPECT_EQ(a.run(march(true, true)), monthly::RunOutcome::Recorded)
        << a.log().errors().join(u'\n').toStdString();
    const std::map<QString, Figures> balances = trialBalance(a.written(kTrialBalance));
    for (const auto& [key, figures] : cashDetail(a.written(kDetail))) {
        SCOPED_TRACE((key.first + ' ' + key.second).toStdString());
        const auto found = balances.find(key.second);
        ASSERT_NE(found, balances.end());
        EXPECT_EQ(figures.text(), found->second.text());
    }
    ASSERT_EQ(ui.questions().size(), 2u);
    EXPECT_TRUE(ui.questions()[1].text.contains(u"O diário foi alterado"));
    EXPECT_EQ(marchRecords(a.db()), (QStringList{"CONTABIL", "CORRENTE"}));

    ui.answer(false);
    EXPECT_EQ(a.run(march(true, true)), monthly::RunOutcome::Recorded)
        << a.log().errors().join(u'\n').toStdString();
    ASSERT_EQ(ui.questions().size(), 3u);
    EXPECT_FALSE(ui.questions()[2].text.contains(u"O diário foi alterado"));
    EXPECT_FALSE(ui.questions()[2].defaultYes);
}

// Another workstation holds March's stored cash row of the trial balance, uncommitted, while the run
// computes March again: the run waits for it a bounded time (a second here), then stops the trial
// balance and says why; nothing is recorded, and the other workstation's row is as it left it.
TEST_P(TwoWorkstations, ARowHeldElsewhereIsWaitedForABoundedTimeAndTold) {
    test::ScriptedInteraction ui;
    test::MonthlyPackage a(ui, {}, GetParam());
    a.lockWaitSeconds = 1;
    FbAttachment b(a.yearDatabaseParams());
    postWithdrawal(b); // the stored March no longer what the journal gives
    FbTransaction holding = b.begin();
    test::exec(holding,
               "UPDATE CONPLA_TCE_MES SET DEBIT = DEBIT WHERE MES = 3 AND UG = 1 AND BALCO = '111110100'");
    ui.answer(true); // compute March again
    EXPECT_EQ(a.run(march(true, false)), monthly::RunOutcome::WithProblems);
    holding.rollback();
    EXPECT_TRUE(a.log().errors().contains(u"ERRO: Outra estação alterou estes dados depois que a geração "
                                          u"começou: a geração não pôde gravá-los e "
                                          u"nada foi marcado como enviado. Gere os arquivos novamente."_qs))
        << a.log().errors().join(u'\n').toStdString();
    EXPECT_TRUE(a.written(kTrialBalance).isEmpty());
    EXPECT_EQ(marchRecords(a.db()), QStringList());
    EXPECT_EQ(lock(a.db()), "2016-02-29");
}

} // namespace

namespace {

// Another workstation lifts the city hall's journal lock (the suite's unlock) and posts a balanced
// entry beneath the lock the run read, once the run's documents are being read: the documents do
// not hold it. February under a lock at its end, March locked already and sent again, and February
// changed and locked again at its end (the suite's lock, or February sent anew), which leaves the
// lock as the run read it.
struct LiftedLockCase {
    const char* name;
    const char* lockBefore;
    const char* lifted;
    QDate entry;
    bool lockedAgain = false;
};

const LiftedLockCase kLiftedLocks[] = {
    {"FebruaryUnderTheLock", "2016-02-29", "2016-01-31", {2016, 2, 10}},
    {"MarchLockedAndSentAgain", "2016-03-31", "2016-02-29", {2016, 3, 10}},
    {"FebruaryChangedAndLockedAgain", "2016-02-29", "2016-01-31", {2016, 2, 10}, true},
};

} // namespace

TEST_P(TwoWorkstations, ALockLiftedDuringTheRunLeavesTheMonthUnrecorded) {
    for (const LiftedLockCase& c : kLiftedLocks) {
        SCOPED_TRACE(c.name);
        test::ScriptedInteraction ui;
        test::MonthlyPackage a(ui, {}, GetParam());
        test::exec(a.db(), Sql("UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = 1",
                               QDate::fromString(QString::fromLatin1(c.lockBefore), Qt::ISODate)));
        FbAttachment b(a.yearDatabaseParams());
        bool posted = false;
        a.db().setBeforeOpen([&] {
            if (posted || !a.db().moment())
                return;
            posted = true;
            FbTransaction tr = b.begin();
            test::exec(tr, Sql("UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = 1",
                               QDate::fromString(QString::fromLatin1(c.lifted), Qt::ISODate)));
            postWithdrawal(tr, c.entry, 95000);
            tr.commit();
            if (c.lockedAgain)
                test::exec(b, Sql("UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = 1",
                                  QDate::fromString(QString::fromLatin1(c.lockBefore), Qt::ISODate)));
        });
        ui.answer(true); // the stored March computed again
        const monthly::RunOutcome outcome = a.run(march(true, true));
        a.db().setBeforeOpen({});
        ASSERT_TRUE(posted);
        EXPECT_EQ(outcome, monthly::RunOutcome::JournalChanged) << a.log().errors().join(u'\n').toStdString();
        EXPECT_EQ(marchRecords(a.db()), QStringList());
        EXPECT_EQ(lock(a.db()), c.lockedAgain ? c.lockBefore : c.lifted);
    }
}

// Once the run has compared the month's journal and its locks, no other workstation lowers a lock
// until the records commit: the records would raise it again unseen. Each try is refused at once,
// and the month goes out locked at its end.
TEST_P(TwoWorkstations, NoLockIsLoweredBetweenTheComparisonAndTheRecords) {
    test::ScriptedInteraction ui;
    test::MonthlyPackage a(ui, {}, GetParam());
    FbAttachment b(a.yearDatabaseParams());
    bool momentSeen = false;
    int statements = 0;
    int tries = 0;
    QStringList refusals;
    a.db().setBeforeOpen([&] {
        momentSeen = momentSeen || a.db().moment();
        if (!momentSeen || a.db().moment() || !UnitOfWork::active(a.db()))
            return;
        // The recording's first statement is the one that holds the locks.
        if (statements++ == 0)
            return;
        ++tries;
        try {
            FbTransaction tr = b.begin(LockWait::none());
            test::exec(tr, "UPDATE TABEMPRESA SET TRAVADIARIO = '2016-01-31' WHERE EMPRESA = 1");
            tr.commit();
            refusals << QStringLiteral("lowered");
        } catch (const DbError& e) {
            refusals << (e.lockConflict() ? QStringLiteral("held") : e.message());
        }
    });
    ui.answer(true); // the stored March computed again
    const monthly::RunOutcome outcome = a.run(march(true, true));
    a.db().setBeforeOpen({});
    EXPECT_GT(tries, 0);
    EXPECT_EQ(refusals, QStringList(tries, QStringLiteral("held")));
    EXPECT_EQ(outcome, monthly::RunOutcome::Recorded) << a.log().errors().join(u'\n').toStdString();
    EXPECT_EQ(marchRecords(a.db()), (QStringList{"CONTABIL", "CORRENTE"}));
    EXPECT_EQ(lock(a.db()), "2016-03-31");
}

// Once the run has compared the month's journal, no other workstation saves to the journal until
// the records and the lock are committed: each try in between is refused at once (a workstation
// that waits goes on afterwards), and the month goes out with what its documents hold.
TEST_P(TwoWorkstations, NoEntryIsSavedBetweenTheComparisonAndTheRecords) {
    test::ScriptedInteraction ui;
    test::MonthlyPackage a(ui, {}, GetParam());
    FbAttachment b(a.yearDatabaseParams());
    bool momentSeen = false;
    int tries = 0;
    int saved = 0;
    QStringList refusals;
    a.db().setBeforeOpen([&] {
        momentSeen = momentSeen || a.db().moment();
        if (!momentSeen || a.db().moment() || !UnitOfWork::active(a.db()) || saved > 0)
            return;
        ++tries;
        try {
            FbTransaction tr = b.begin(LockWait::none());
            postWithdrawal(tr, {2016, 3, 21}, 95000);
            tr.commit();
            ++saved;
        } catch (const DbError& e) {
            refusals << (e.lockConflict() ? QStringLiteral("held") : e.message());
        }
    });
    ui.answer(true); // the stored March computed again
    const monthly::RunOutcome outcome = a.run(march(true, true));
    a.db().setBeforeOpen({});
    EXPECT_GT(tries, 0);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(refusals, QStringList(tries, QStringLiteral("held")));
    EXPECT_EQ(outcome, monthly::RunOutcome::Recorded) << a.log().errors().join(u'\n').toStdString();
    EXPECT_EQ(marchRecords(a.db()), (QStringList{"CONTABIL", "CORRENTE"}));
    EXPECT_EQ(lock(a.db()), "2016-03-31");
    // The journal is free again: the entry the other workstation kept goes in, dated after the lock.
    postWithdrawal(b, {2016, 4, 2}, 95002);
}

// Another workstation has saved to the journal without committing when the run comes to record
// March: the run waits for it a bounded time (a second here), then records nothing, moves no lock
// and says why.
TEST_P(TwoWorkstations, AJournalHeldElsewhereAtTheRecordsIsWaitedForABoundedTimeAndTold) {
    test::ScriptedInteraction ui;
    test::MonthlyPackage a(ui, {}, GetParam());
    a.lockWaitSeconds = 1;
    FbAttachment b(a.yearDatabaseParams());
    FbTransaction holding;
    a.db().setBeforeOpen([&] {
        if (holding.isActive() || !a.db().moment())
            return;
        holding = b.begin();
        postWithdrawal(holding, {2016, 4, 4}, 95000);
    });
    ui.answer(true); // the stored March computed again
    const monthly::RunOutcome outcome = a.run(march(true, true));
    a.db().setBeforeOpen({});
    ASSERT_TRUE(holding.isActive());
    holding.rollback();
    EXPECT_EQ(outcome, monthly::RunOutcome::WithProblems);
    EXPECT_TRUE(a.log().errors().contains(
        u"ERRO: Os arquivos de Março de 2016 não foram registrados como enviados: outra estação está "
        u"gravando no diário e não o liberou em 1 segundo. Nada foi registrado como enviado nem travado. "
        u"Gere os arquivos novamente."_qs))
        << a.log().errors().join(u'\n').toStdString();
    EXPECT_EQ(marchRecords(a.db()), QStringList());
    EXPECT_EQ(lock(a.db()), "2016-02-29");
}

// The package with the reconciliation: an entry posted to March while the documents are read
// leaves the month unrecorded, and the reconciliation's accounts unmarked and unlocked with no
// record of its file, as the message says; run again, all of it goes out together.
TEST_P(TwoWorkstations, AnUnrecordedMonthLeavesTheReconciliationUnmarked) {
    test::ScriptedInteraction ui;
    test::MonthlyPackage a(ui, {}, GetParam());
    FbAttachment b(a.yearDatabaseParams());
    bool posted = false;
    a.db().setBeforeOpen([&] {
        if (posted || !a.db().moment())
            return;
        posted = true;
        postWithdrawal(b);
    });
    generation::MonthlyChoices choices = march(true, false);
    choices.items[static_cast<int>(generation::Item::Conciliacao)] = true;
    const auto marks = [&] {
        return test::rows(a.db(),
                          "SELECT C.CONTA || '/' || C.SIT || '/' || COALESCE(CAST(D.TRAVA_CONCILIA AS "
                          "VARCHAR(10)), '-') FROM DESCON_CONCILIA C JOIN DESCON D ON D.CONTA = "
                          "C.CONTA WHERE C.MES = '03' ORDER BY 1");
    };
    const QStringList before = marks();
    ui.answer(true); // the stored March computed again
    EXPECT_EQ(a.run(choices), monthly::RunOutcome::JournalChanged)
        << a.log().errors().join(u'\n').toStdString();
    a.db().setBeforeOpen({});
    ASSERT_TRUE(posted);
    EXPECT_EQ(marks(), before);
    EXPECT_EQ(test::rows(a.db(), "SELECT COUNT(*) FROM ADP_CONCILIA_ENVIO WHERE MES = '03'"),
              QStringList{"0"});
    EXPECT_EQ(marchRecords(a.db()), QStringList());

    // The suite's reconciliation takes the withdrawal up in the bank's and the books' balances, as
    // the journal does.
    test::exec(a.db(), "UPDATE CONCILIA_SIMULADA SET SALDO = SALDO - 123 WHERE CONTA = '12345-6' AND "
                       "DTFIM = '2016-03-31'");
    ui.answer(true);
    EXPECT_EQ(a.run(choices), monthly::RunOutcome::Recorded) << a.log().errors().join(u'\n').toStdString();
    EXPECT_EQ(marks(), (QStringList{"12345-6/E/2016-03-31", "5555-0/E/2016-03-31"}));
    EXPECT_EQ(marchRecords(a.db()), (QStringList{"CONCILIA", "CONTABIL"}));
}

// Two entities of the municipality share the output folder. Workstation A (ANA) sends the city
// hall's March and is in its current-account detail, its registers on disk and not yet recorded,
// when workstation B writes the chamber's March registers into the same folder: B is asked whether
// to replace the city hall's file and told that a run not yet ended wrote it; answering yes, B
// keeps A's file beside its own. A then finds its registers no longer at their name: it records
// nothing, moves no lock and says which file and why.
TEST_P(TwoWorkstations, AFileAnotherRunReplacedIsNotRecordedAsThisRunsAndNeverLost) {
    const QString registers = QStringLiteral("BALANCETE-ISOLADO_2016_03_Março_Cadastros-Contabeis_A.XML");
    test::ScriptedInteraction uiA;
    test::MonthlyPackage a(uiA, {}, GetParam());
    test::ScriptedInteraction uiB;
    test::MonthlyPackage b(uiB, a);
    a.user = QStringLiteral("ANA");
    a.clearsFolder = b.clearsFolder = false;
    generation::MonthlyChoices chamber;
    chamber.package = generation::Package::Isolado;
    chamber.month = 3;
    chamber.entity = QStringLiteral("2");
    chamber.items[static_cast<int>(generation::Item::Cadastros)] = true;
    QByteArray aWrote;
    std::optional<monthly::RunOutcome> bOutcome;
    a.kindObserver = [&](const char*, const char*, bool) {
        if (bOutcome)
            return;
        aWrote = a.written(registers);
        uiB.answer(true); // the city hall's file replaced
        bOutcome = b.run(chamber);
    };
    generation::MonthlyChoices choices = march(true, true);
    choices.items[static_cast<int>(generation::Item::Cadastros)] = true;
    uiA.answer(true); // the stored March computed again
    const monthly::RunOutcome outcome = a.run(choices);
    ASSERT_TRUE(bOutcome.has_value());
    ASSERT_FALSE(aWrote.isEmpty());
    ASSERT_FALSE(uiB.questions().empty());
    EXPECT_TRUE(uiB.questions()[0].text.contains(
        u"já existe e é da entidade 12345, gravado por uma geração que ainda não terminou em outra estação "
        u"(usuário ANA, estação "_qs))
        << uiB.questions()[0].text.toStdString();
    const QStringList kept =
        QDir(a.outputFolder())
            .entryList({u"BALANCETE-ISOLADO_2016_03_Março_Cadastros-Contabeis_A_SUBSTITUIDO_*"_qs},
                       QDir::Files);
    ASSERT_EQ(kept.size(), 1) << QDir(a.outputFolder()).entryList(QDir::Files).join(u'|').toStdString();
    EXPECT_EQ(a.written(kept[0]), aWrote);
    EXPECT_NE(a.written(registers), aWrote);

    EXPECT_EQ(outcome, monthly::RunOutcome::WithProblems) << a.log().errors().join(u'\n').toStdString();
    EXPECT_TRUE(a.log().errors().contains(
        u"ERRO: Os arquivos de Março de 2016 não foram registrados como enviados: o arquivo "_qs + registers +
        u" foi substituído ou alterado na pasta de saída depois que esta geração o gravou (por outra geração "
        u"ou outro programa). Nada foi registrado como enviado nem travado. Gere os arquivos novamente."_qs))
        << a.log().errors().join(u'\n').toStdString();
    EXPECT_EQ(marchRecords(a.db()), QStringList());
    EXPECT_EQ(lock(a.db()), "2016-02-29");
}

namespace {

// March sent, then sent again over a journal another workstation changes during the run: nothing
// is recorded, and the files that went out stand at their names again (the collector takes them,
// never the unsent ones); the run's own files stand beside under "_NAO_ENVIADO_", each told in the
// log. Run again, the month goes out, the sent files kept beside as the keep rule says.
TEST_P(TwoWorkstations, AFailedResendLeavesTheSentFilesAtTheirNames) {
    test::ScriptedInteraction ui;
    test::MonthlyPackage a(ui, {}, GetParam());
    ui.answer(true); // the stored March computed again
    ASSERT_EQ(a.run(march(true, true)), monthly::RunOutcome::Recorded)
        << a.log().errors().join(u'\n').toStdString();
    const QByteArray sentTrialBalance = a.written(kTrialBalance);
    const QByteArray sentDetail = a.written(kDetail);
    ASSERT_FALSE(sentTrialBalance.isEmpty());
    a.clearsFolder = false;

    // The suite's unlock of March, and an entry that changes its documents.
    test::exec(a.db(), "UPDATE TABEMPRESA SET TRAVADIARIO = '2016-02-29' WHERE EMPRESA = 1");
    FbAttachment b(a.yearDatabaseParams());
    postWithdrawal(b);
    bool posted = false;
    a.db().setBeforeOpen([&] {
        if (posted || !a.db().moment())
            return;
        posted = true;
        postWithdrawal(b, {2016, 3, 22}, 95100);
    });
    ui.answer(true);
    const monthly::RunOutcome outcome = a.run(march(true, true));
    a.db().setBeforeOpen({});
    ASSERT_TRUE(posted);
    EXPECT_EQ(outcome, monthly::RunOutcome::JournalChanged) << a.log().errors().join(u'\n').toStdString();
    EXPECT_TRUE(a.written(kTrialBalance) == sentTrialBalance);
    EXPECT_TRUE(a.written(kDetail) == sentDetail);
    const QDir folder(a.outputFolder());
    EXPECT_EQ(folder.entryList({u"*_SUBSTITUIDO_*"_qs}, QDir::Files), QStringList());
    for (const QString& name : {kTrialBalance, kDetail}) {
        SCOPED_TRACE(name.toStdString());
        const QString stem = name.chopped(4);
        const QStringList unsent = folder.entryList({stem + u"_NAO_ENVIADO_*.XML"_qs}, QDir::Files);
        ASSERT_EQ(unsent.size(), 1) << folder.entryList(QDir::Files).join(u'|').toStdString();
        EXPECT_FALSE(a.written(unsent[0]) == a.written(name));
        EXPECT_TRUE(a.log().errors().contains(
            u"O arquivo "_qs + name +
            u" que estava na pasta de saída antes desta geração voltou ao seu nome; o gravado por esta "
            u"geração, que não foi registrado como enviado, ficou como "_qs +
            unsent[0] + u'.'))
            << a.log().errors().join(u'\n').toStdString();
    }
    const Figures unsentCash = trialBalance(a.written(
        folder.entryList({kTrialBalance.chopped(4) + u"_NAO_ENVIADO_*"_qs})[0]))[QStringLiteral("111110100")];
    EXPECT_EQ(
        (unsentCash.debit - trialBalance(sentTrialBalance)[QStringLiteral("111110100")].debit).toString(2),
        "123.00");

    ui.answer(true);
    EXPECT_EQ(a.run(march(true, true)), monthly::RunOutcome::Recorded)
        << a.log().errors().join(u'\n').toStdString();
    const QStringList kept = folder.entryList({kTrialBalance.chopped(4) + u"_SUBSTITUIDO_*"_qs}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(a.written(kept[0]) == sentTrialBalance);
    EXPECT_FALSE(a.written(kTrialBalance) == sentTrialBalance);
    EXPECT_EQ(marchRecords(a.db()), (QStringList{"CONTABIL", "CORRENTE"}));
}

} // namespace
