/*
 * Builds monthly bank reconciliation documents and checks the written bytes against a golden file
 * and the schema. All three tests start from createWithHeader; then one adds two filled
 * reconciliations, one sets a negative declaration in their place, and one leaves out the bank
 * account to see the schema refuse it. Reconciling entries go through setItem, whichever of the
 * four kinds they belong to. The order of the calls matters, as account, balances and entries are
 * created in the sequence the golden file shows.
 */
#include "MonthlyGolden.h"

#include "bindings/ConciliacoesBancarias.h"
#include "bindings/StructuralSchema.h"

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::xml;
using namespace audesp::xml::conciliacoes;
using namespace audesp::xml::monthlytest;

namespace {

TXMLConciliacoesBancarias_t createWithHeader(TXMLDocument& doc) {
    auto root = doc.Create<TXMLConciliacoesBancarias_t>(
        kConciliacoesBancarias, QStringLiteral("AUDESP_CONCILIACOESBANCARIASMENSAIS_2014_A"));
    auto descritor = root.Descritor();
    descritor.setAnoExercicio(QStringLiteral("2014"));
    descritor.setTipoDocumento(QStringLiteral("Conciliações Bancárias Mensais"));
    descritor.setEntidade(5);
    descritor.setMunicipio(QStringLiteral("6291"));
    descritor.setDataCriacaoXML(QDate(2014, 4, 2));
    descritor.setMesExercicio(3);
    return root;
}

// The four kinds of entry share one type, so the caller's choice of collection or tag is all that
// tells them apart.
void setItem(TXMLEventoAjuste_t item, const char* historico, const QDate& data, qint64 cents) {
    // UTF-8, because the texts hold characters such as º; read as Latin-1, that one character
    // would become two.
    item.setHistorico(QString::fromUtf8(historico));
    item.setData(data);
    item.setValor(Decimal::fromCents(cents));
}

TEST(ConciliacoesBancarias, MonthMatchesTheExpectedDocumentAndItsSchema) {
    TXMLDocument doc;
    auto root = createWithHeader(doc);

    // As the reconciliation generation fills an account: the bank account and the items are
    // added by their tags.
    auto primeira = root.Conciliacao().Add();
    // Here the account is created by tag, in the second reconciliation by the typed getter; the
    // written form has to be valid either way.
    auto conta = primeira.AddChild<TXMLContaCorrenteBancaria_t_gen>("DomicilioBancario");
    conta.setBanco(QStringLiteral("001"));
    conta.setAgencia(QStringLiteral("01234"));
    conta.setContaCorrente(QStringLiteral("12345"));
    conta.setDVContaCorrente(QStringLiteral("6"));
    primeira.setSaldoBanco(Decimal::fromCents(10000));
    primeira.setSaldoContabil(Decimal::fromCents(-9000));
    setItem(primeira.AddChild<TXMLEventoAjuste_t>("ValoresDebBancoNaoContab"), "DOC N.º 000123 - TARIFA",
            QDate(2014, 3, 31), 1000);
    // Joins the entry just added by tag in the same collection, which is why the count below is 2.
    // Its 5 cents, 0.05, cover an amount under one unit.
    setItem(primeira.ValoresDebBancoNaoContab().Add(), "DOC N.º 000124 - IOF", QDate(2014, 3, 31), 5);

    auto segunda = root.Conciliacao().Add();
    auto outra = segunda.DomicilioBancario();
    outra.setBanco(QStringLiteral("104"));
    outra.setAgencia(QStringLiteral("00321"));
    outra.setDVAgencia(QStringLiteral("X"));
    outra.setContaCorrente(QStringLiteral("987"));
    segunda.setSaldoBanco(Decimal(0));
    segunda.setSaldoContabil(Decimal::fromCents(250));
    // The ampersand has to be escaped in the bytes, or the document would not parse; read back
    // from the tree it is a plain & again.
    setItem(segunda.ValoresCredContabNaoBanco().Add(), "A & B", QDate(2014, 3, 10), 250);

    const QByteArray written = writtenBytes(doc);
    expectGolden(written, QStringLiteral("conciliacoes.xml"));
    EXPECT_EQ(xml::schemaErrors(written, kConciliacoesBancarias), QStringList());

    // The items of one kind are that kind's collection only; empty kinds write nothing.
    EXPECT_EQ(primeira.ValoresDebBancoNaoContab().Count(), 2);
    EXPECT_EQ(primeira.ValoresCredContabNaoBanco().Count(), 0);
    EXPECT_EQ(primeira.ValoresDebContabNaoBanco().Count(), 0);
    EXPECT_EQ(primeira.ValoresCredBancoNaoContab().Count(), 0);
    // Index 0 is the entry added by tag, 10.00, so items keep the order in which they were
    // created.
    EXPECT_EQ(primeira.ValoresDebBancoNaoContab().Item(0).Valor(), Decimal::fromCents(1000));
    EXPECT_EQ(segunda.ValoresCredContabNaoBanco().Item(0).Historico(), QStringLiteral("A & B"));
}

TEST(ConciliacoesBancarias, NegativeDeclarationHoldsOnlyTheHeaderAndTheDeclaration) {
    TXMLDocument doc;
    auto root = createWithHeader(doc);
    root.setDeclaracaoNegativa(QStringLiteral("Nenhum dado a declarar"));

    const QByteArray written = writtenBytes(doc);
    EXPECT_EQ(elementNamesAt(written, 1),
              (QStringList{QStringLiteral("Descritor"), QStringLiteral("DeclaracaoNegativa")}));
    // The two leading spaces place the element directly under the root.
    EXPECT_TRUE(written.contains("  <DeclaracaoNegativa>Nenhum dado a declarar</DeclaracaoNegativa>\r\n"));
    EXPECT_EQ(root.Conciliacao().Count(), 0);
    EXPECT_EQ(xml::schemaErrors(written, kConciliacoesBancarias), QStringList());
}

TEST(ConciliacoesBancarias, ReconciliationLackingItsBankAccountIsRejected) {
    TXMLDocument doc;
    auto root = createWithHeader(doc);
    auto conciliacao = root.Conciliacao().Add();
    // Both balances are given, so the missing bank account is the one thing this test leaves out
    // of the reconciliation.
    conciliacao.setSaldoBanco(Decimal(0));
    conciliacao.setSaldoContabil(Decimal(0));
    EXPECT_FALSE(xml::schemaErrors(writtenBytes(doc), kConciliacoesBancarias).isEmpty());
}

} // namespace
