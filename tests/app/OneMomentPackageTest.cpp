#include "core/db/FbAttachment.h"
#include "core/text/Decimal.h"
#include "generation/RunContext.h"
#include "monthly/MonthlyRun.h"

#include "support/DbRows.h"
#include "support/Interleaver.h"
#include "support/MonthlyPackage.h"
#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using namespace audesp;

namespace {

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
// documents of the package carry the same figures for every cash and bank account.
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
    generation::MonthlyChoices choices;
    choices.package = generation::Package::Isolado;
    choices.month = 3;
    choices.entity = QStringLiteral("1");
    choices.items[static_cast<int>(generation::Item::ContaContabil)] = true;
    choices.items[static_cast<int>(generation::Item::ContaCorrente)] = true;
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
        EXPECT_EQ(outcome, monthly::RunOutcome::Recorded) << package.log().errors().join(u'\n').toStdString();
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
    generation::MonthlyChoices choices;
    choices.package = generation::Package::Isolado;
    choices.month = 3;
    choices.entity = QStringLiteral("1");
    choices.items[static_cast<int>(generation::Item::ContaCorrente)] = true;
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

} // namespace
