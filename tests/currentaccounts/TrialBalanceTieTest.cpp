#include "CurrentAccountFixture.h"

#include "currentaccounts/TrialBalanceTie.h"
#include "generation/RunContext.h"
#include "support/SqlScript.h"

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

// A trial-balance line or a detail item's figures: opening, nature, credits, debits, closing, nature.
QByteArray figures(const char* si, const char* ni, const char* c, const char* d, const char* sf,
                   const char* nf) {
    return QByteArray("<MovimentoContabil><SaldoInicial>") + si + "</SaldoInicial><NatInicial>" + ni +
           "</NatInicial><MovimentoCredito>" + c + "</MovimentoCredito><MovimentoDebito>" + d +
           "</MovimentoDebito><SaldoFinal>" + sf + "</SaldoFinal><NatFinal>" + nf +
           "</NatFinal></MovimentoContabil>";
}

QByteArray line(const char* account, const QByteArray& f) {
    return QByteArray("<MovimentoMensal><CodigoContabil><ContaContabil>") + account +
           "</ContaContabil><EntidadeCtb>5</EntidadeCtb></CodigoContabil>" + f + "</MovimentoMensal>";
}

QByteArray cash(const char* source, const char* account, const QByteArray& f) {
    return QByteArray("<DisponibilidadeFinanceira><Entidade>5</Entidade><FonteRecursos>") + source +
           "</FonteRecursos><ContaContabil>" + account + "</ContaContabil>" + f +
           "</DisponibilidadeFinanceira>";
}

class TrialBalanceTie : public CurrentAccountDb {};

// The cash account's line: 1.000,00 D, 200,00 in, 50,00 out, 1.150,00 D; a revenue line, of an
// account the chart gives no kind, is no concern of the detail.
TEST_F(TrialBalanceTie, TheItemsOfAKindSumToTheirAccountsLine) {
    const QByteArray balance = "<BalanceteContabilGeral><Descritor/>" +
                               line(kCaixa, figures("1000.00", "D", "50.00", "200.00", "1150.00", "D")) +
                               line("411120100", figures("0.00", "C", "10.00", "0.00", "10.00", "C")) +
                               "</BalanceteContabilGeral>";
    const struct {
        const char* name;
        QByteArray items;
        QStringList differences; // the start of each line, past the file names
    } cases[] = {
        {"two sources that sum to the line",
         cash("01", kCaixa, figures("900.00", "D", "50.00", "200.00", "1050.00", "D")) +
             cash("02", kCaixa, figures("100.00", "D", "0.00", "0.00", "100.00", "D")),
         {}},
        {"a source with a balance and no movement left out",
         cash("01", kCaixa, figures("900.00", "D", "50.00", "200.00", "1050.00", "D")),
         {"111110100, entidade 5, DisponibilidadeFinanceira: os itens somam saldo inicial 900,00 D, débitos "
          "200,00, créditos 50,00, saldo final 1.050,00 D; o balancete traz saldo inicial 1.000,00 D, "
          "débitos "
          "200,00, créditos 50,00, saldo final 1.150,00 D."}},
        {"an item on an account the trial balance lacks",
         cash("01", kCaixa, figures("1000.00", "D", "50.00", "200.00", "1150.00", "D")) +
             cash("01", "111110900", figures("0.00", "D", "0.00", "5.00", "5.00", "D")),
         {"111110900, entidade 5, DisponibilidadeFinanceira: os itens somam saldo inicial 0,00 D, débitos "
          "5,00, créditos 0,00, saldo final 5,00 D; o balancete traz saldo inicial 0,00 D, débitos 0,00, "
          "créditos 0,00, saldo final 0,00 D."}},
    };
    generation::RunContext context;
    context.choices.package = generation::Package::Isolado;
    context.choices.month = 3;
    context.choices.parts = {true, false, false, false, false, false, false};
    context.choices.items[static_cast<int>(generation::Item::ContaCorrente)] = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray detail = "<DetalheMovimentoMensal><Descritor/><ContasCorrentes>" + c.items +
                                  "</ContasCorrentes></DetalheMovimentoMensal>";
        const QStringList out = tieDetailWithTrialBalance(db, context, {QStringLiteral("B.XML"), balance},
                                                          {QStringLiteral("D.XML"), detail});
        QStringList expected;
        for (const QString& difference : c.differences)
            expected
                << u"ERRO: O detalhamento das contas correntes (D.XML) não confere com o balancete (B.XML) "
                   u"na conta "_qs +
                       difference;
        EXPECT_EQ(out.join('\n').toStdString(), expected.join('\n').toStdString());
    }
}

// The year's chart lost the cash account's kind (ESPECIFIC blank) while the court's chart gives it:
// the detail made from the year's chart has no item for it, and the court checks with its own chart.
// The account is named with both charts' markers beside its difference; with the court's chart
// agreeing, or no court chart to read, nothing is said.
TEST_F(TrialBalanceTie, AnAccountTheCourtsChartGivesAKindTheYearsChartLacksIsNamed) {
    exec("UPDATE CONPLA_TCE SET ESPECIFIC = '' WHERE BALCO = '111110100'");
    const QByteArray balance = "<BalanceteContabilGeral><Descritor/>" +
                               line(kCaixa, figures("1000.00", "D", "50.00", "200.00", "1150.00", "D")) +
                               "</BalanceteContabilGeral>";
    const QByteArray detail = "<DetalheMovimentoMensal><Descritor/><ContasCorrentes></ContasCorrentes>"
                              "</DetalheMovimentoMensal>";
    generation::RunContext context;
    context.choices.package = generation::Package::Isolado;
    context.choices.month = 3;
    context.choices.parts = {true, false, false, false, false, false, false};
    context.choices.items[static_cast<int>(generation::Item::ContaCorrente)] = true;
    const auto tie = [&](const QHash<QString, QString>& court) {
        return tieDetailWithTrialBalance(db, context, {QStringLiteral("B.XML"), balance},
                                         {QStringLiteral("D.XML"), detail}, court);
    };
    EXPECT_EQ(tie({}), QStringList());
    EXPECT_EQ(
        tie({{QStringLiteral("111110100"), QString()}, {QStringLiteral("411120100"), QStringLiteral("(4)")}}),
        QStringList());
    EXPECT_EQ(
        tie({{QStringLiteral("111110100"), QStringLiteral("(1)")}}).join('\n').toStdString(),
        QStringList({u"ERRO: O plano de contas do Tribunal (PLANO_AUDESP.XML) dá à conta 111110100 a conta "
                     u"corrente (1), e o plano de contas do exercício (CONPLA_TCE.ESPECIFIC) nenhuma: o "
                     u"detalhamento das contas correntes (D.XML) não a detalha em (1). Corrija o plano de "
                     u"contas do exercício e gere de novo."_qs,
                     u"ERRO: O detalhamento das contas correntes (D.XML) não confere com o balancete (B.XML) "
                     u"na conta 111110100, entidade 5, DisponibilidadeFinanceira: os itens somam saldo "
                     u"inicial 0,00 D, débitos 0,00, créditos 0,00, saldo final 0,00 D; o balancete traz "
                     u"saldo inicial 1.000,00 D, débitos 200,00, créditos 50,00, saldo final 1.150,00 D."_qs})
            .join('\n')
            .toStdString());
}

// In the joint package an entity loaded from its own files brings its own detail: a kind the
// year's chart lost that only its line needs is named as the chart's loss, not as the detail's.
TEST_F(TrialBalanceTie, AKindTheYearsChartLostThatALoadedEntityNeedsIsNamedAsTheChartsLoss) {
    exec("UPDATE CONPLA_TCE SET ESPECIFIC = '' WHERE BALCO = '111110100'");
    RowBuilder(db, "CONPLA_TCE_MES")
        .set("MES", 3)
        .set("UG", 3)
        .set("BALCO", kCaixa)
        .set("ENTIDADE_AUDESP", 7)
        .insert();
    const QByteArray movement = figures("1000.00", "D", "50.00", "200.00", "1150.00", "D");
    const QByteArray balance = "<BalanceteContabilGeral><Descritor/><MovimentoMensal><CodigoContabil>"
                               "<ContaContabil>111110100</ContaContabil><EntidadeCtb>7</EntidadeCtb>"
                               "</CodigoContabil>" +
                               movement + "</MovimentoMensal></BalanceteContabilGeral>";
    const QByteArray detail =
        "<DetalheMovimentoMensal><Descritor/><ContasCorrentes><DisponibilidadeFinanceira>"
        "<Entidade>7</Entidade><FonteRecursos>01</FonteRecursos><ContaContabil>111110100"
        "</ContaContabil>" +
        movement + "</DisponibilidadeFinanceira></ContasCorrentes></DetalheMovimentoMensal>";
    generation::RunContext context;
    context.choices.package = generation::Package::Conjunto;
    context.choices.month = 3;
    context.choices.parts = {true, false, false, false, false, false, false};
    context.choices.items[static_cast<int>(generation::Item::ContaCorrente)] = true;
    const QStringList told = tieDetailWithTrialBalance(
        db, context, {QStringLiteral("B.XML"), balance}, {QStringLiteral("D.XML"), detail},
        {{QStringLiteral("111110100"), QStringLiteral("(1)")}});
    EXPECT_EQ(told.join('\n').toStdString(),
              QStringList(
                  {u"ERRO: O plano de contas do Tribunal (PLANO_AUDESP.XML) dá à conta 111110100 a conta "
                   u"corrente (1), e o plano de contas do exercício (CONPLA_TCE.ESPECIFIC) nenhuma: o plano "
                   u"de contas do exercício perdeu (1), de que precisa a linha da entidade 7, carregada "
                   u"de seus arquivos. Corrija o plano de contas do exercício e gere de novo."_qs})
                  .join('\n')
                  .toStdString());
}

// A detail the run did not make (the one in the folder beside a trial balance sent alone) is
// compared in the parts it carries items of, whatever parts the window has ticked: the
// commitments' line (part 2) is no concern of a detail of part 1 alone, and is of one the run made
// with every part.
TEST_F(TrialBalanceTie, ADetailFromTheFolderIsComparedInThePartsItCarries) {
    account("522910100", "D", "(9)");
    const QByteArray balance = "<BalanceteContabilGeral><Descritor/>" +
                               line(kCaixa, figures("1000.00", "D", "50.00", "200.00", "1150.00", "D")) +
                               line("522910100", figures("0.00", "D", "0.00", "300.00", "300.00", "D")) +
                               "</BalanceteContabilGeral>";
    const QByteArray detail = "<DetalheMovimentoMensal><Descritor/><ContasCorrentes>" +
                              cash("01", kCaixa, figures("1000.00", "D", "50.00", "200.00", "1150.00", "D")) +
                              "</ContasCorrentes></DetalheMovimentoMensal>";
    generation::RunContext context;
    context.choices.package = generation::Package::Isolado;
    context.choices.month = 3;
    context.choices.parts = {true, true, true, true, true, true, true};
    const auto tie = [&] {
        return tieDetailWithTrialBalance(db, context, {QStringLiteral("B.XML"), balance},
                                         {QStringLiteral("D.XML"), detail});
    };
    EXPECT_EQ(tie(), QStringList());
    context.choices.items[static_cast<int>(generation::Item::ContaCorrente)] = true;
    const QStringList made = tie();
    EXPECT_TRUE(made.join('\n').contains(u"na conta 522910100"_qs)) << made.join('\n').toStdString();
}

// The court's chart read from its file: the markers of the accounts that have any.
TEST(CourtChart, TheKindsAreReadFromTheCourtsChartFile) {
    const QHash<QString, QString> kinds =
        courtChartKinds(audesp::test::scriptFolder() + QStringLiteral("demo/PLANO_AUDESP.XML"));
    EXPECT_EQ(kinds.value(QStringLiteral("111110200")), QStringLiteral("(1)(2)"));
    EXPECT_EQ(kinds.value(QStringLiteral("213110100")), QStringLiteral("(3)"));
    EXPECT_FALSE(kinds.contains(QStringLiteral("100000000")));
    EXPECT_TRUE(courtChartKinds(QStringLiteral("/nonexistent/PLANO_AUDESP.XML")).isEmpty());
}

} // namespace
