#include "CurrentAccountFixture.h"

#include "currentaccounts/TrialBalanceTie.h"
#include "generation/RunContext.h"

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

} // namespace
