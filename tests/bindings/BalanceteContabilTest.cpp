/*
 * Builds small trial balance documents through the typed bindings, writes them to bytes and checks
 * the result three ways: against a kept document, against the expected root and first-level tags,
 * and against the schema. Each test creates a document with its root, fills the header, adds lines
 * where it needs them and only then writes. The header has to come first, since its element stands
 * before the lines in the sequence.
 */
#include "MonthlyGolden.h"

#include "bindings/BalanceteContabil.h"
#include "bindings/CourtNamespace.h"
#include "bindings/StructuralSchema.h"

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::xml;
using namespace audesp::xml::contascontabeis;
using namespace audesp::xml::monthlytest;

namespace {

// The root is passed by value, yet what is set through it reaches the caller's document: the
// binding is a handle on an element, not a copy of its content. Reaching the header creates it, so
// call this before addLine.
void fillHeader(TXMLBalanceteContabilGeral_t root, int period) {
    auto descritor = root.Descritor();
    descritor.setAnoExercicio(QStringLiteral("2014"));
    descritor.setTipoDocumento(QStringLiteral("BALANCETE-ISOLADO-CONTA-CONTABIL"));
    descritor.setEntidade(123);
    descritor.setMunicipio(QStringLiteral("6291"));
    descritor.setDataCriacaoXML(QDate(2014, 4, 2));
    descritor.setMesExercicio(period);
}

// Amounts are whole cents, so 1250 stands for 12.50 and no floating point enters the expected
// documents. A movement may be negative.
struct Line {
    const char* conta;
    int entidade;
    qint64 saldoInicialCents;
    const char* natInicial;
    qint64 creditoCents;
    qint64 debitoCents;
    qint64 saldoFinalCents;
    const char* natFinal;
};

// As the monthly generation fills a line: the two children added right after the line, the code
// first.
void addLine(TXMLBalanceteContabilGeral_t root, const Line& line) {
    auto item = root.MovimentoMensal().Add();
    auto codigo = item.AddChild<TXMLCodigoContabil_t>("CodigoContabil");
    codigo.setContaContabil(QString::fromLatin1(line.conta));
    codigo.setEntidadeCtb(line.entidade);
    auto movimento = item.AddChild<TXMLMovimentoContabil_t>("MovimentoContabil");
    movimento.setSaldoInicial(Decimal::fromCents(line.saldoInicialCents));
    movimento.setNatInicial(QString::fromLatin1(line.natInicial));
    movimento.setMovimentoCredito(Decimal::fromCents(line.creditoCents));
    movimento.setMovimentoDebito(Decimal::fromCents(line.debitoCents));
    movimento.setSaldoFinal(Decimal::fromCents(line.saldoFinalCents));
    movimento.setNatFinal(QString::fromLatin1(line.natFinal));
}

TEST(BalanceteContabil, MonthMatchesTheExpectedDocumentAndItsSchema) {
    TXMLDocument doc;
    auto root = doc.Create<TXMLBalanceteContabilGeral_t>(kBalanceteContabilGeral,
                                                         QStringLiteral("AUDESP_CONTASCONTABEIS_2014_A"));
    fillHeader(root, 3);
    // The closing balances follow from the movements: 12.50 C plus a credit of 10.00 gives 22.50
    // C, the negative credit brings 12.50 C down to 2.50 C, and a debit of 50000.00 on a zero
    // balance closes at 50000.00 D.
    addLine(root, {"111110100", 0, 1250, "C", 1000, 0, 2250, "C"});
    addLine(root, {"111110100", 123, 1250, "C", -1000, 0, 250, "C"});
    addLine(root, {"521110000", 123, 0, "D", 0, 5000000, 5000000, "D"});

    const QByteArray written = writtenBytes(doc);
    expectGolden(written, QStringLiteral("balancete.xml"));
    // Checked apart from the kept document, so a document that matches its golden file must still
    // satisfy the schema.
    EXPECT_EQ(xml::schemaErrors(written, kBalanceteContabilGeral), QStringList());

    // Reads back through a collection fetched anew, in the order the lines were added; the
    // negative credit must keep its sign.
    auto linhas = root.MovimentoMensal();
    ASSERT_EQ(linhas.Count(), 3);
    EXPECT_EQ(linhas.Item(0).CodigoContabil().EntidadeCtb(), 0);
    EXPECT_EQ(linhas.Item(2).CodigoContabil().ContaContabil(), QStringLiteral("521110000"));
    EXPECT_EQ(linhas.Item(1).MovimentoContabil().MovimentoCredito(), Decimal::fromCents(-1000));
}

// The binding and its root constant stay the same in each case; the suffix given at writing time
// renames the root, while the schema name is given at creation.
TEST(BalanceteContabil, ClosingPeriodsRenameTheRootOnlyAndUseTheirSchemas) {
    const struct {
        int period;
        const char* suffix;
        const char* schema;
        const char* root;
    } cases[] = {
        {12, "", "AUDESP_CONTASCONTABEIS_2014_A", "BalanceteContabilGeral"},
        {13, "_13", "AUDESP_CONTASCONTABEIS_13_2014_A", "BalanceteContabilGeral_13"},
        {14, "_14", "AUDESP_CONTASCONTABEIS_14_2014_A", "BalanceteContabilGeral_14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        TXMLDocument doc;
        auto root =
            doc.Create<TXMLBalanceteContabilGeral_t>(kBalanceteContabilGeral, QString::fromLatin1(c.schema));
        fillHeader(root, c.period);
        addLine(root, {"111110100", 123, 0, "D", 0, 0, 0, "D"});
        const QString suffix = QString::fromLatin1(c.suffix);
        const QByteArray written = writtenBytes(doc, suffix);

        const QString line = rootLine(written);
        // The text up to xmlns is part of the match, so a root named BalanceteContabilGeral_13
        // cannot pass for BalanceteContabilGeral.
        EXPECT_TRUE(line.startsWith(QStringLiteral("<%1 xmlns=").arg(QLatin1String(c.root))))
            << line.toStdString();
        EXPECT_TRUE(
            line.endsWith(QStringLiteral("xsi:schemaLocation=\"%1dadoscontabeis ../dadoscontabeis/%2.XSD\">")
                              .arg(URI_BASE_AUDESP(), QLatin1String(c.schema))))
            << line.toStdString();
        // The closing tag must carry the same renamed root, and the document ends with a CRLF.
        EXPECT_TRUE(written.endsWith(QStringLiteral("</%1>\r\n").arg(QLatin1String(c.root)).toLatin1()));
        // The first-level tags stay without a suffix, whatever the root is called.
        EXPECT_EQ(elementNamesAt(written, 1),
                  (QStringList{QStringLiteral("Descritor"), QStringLiteral("MovimentoMensal")}));
        EXPECT_EQ(xml::schemaErrors(written, kBalanceteContabilGeral, suffix), QStringList());
    }
}

TEST(BalanceteContabil, DocumentWithoutLinesHoldsTheHeaderAlone) {
    TXMLDocument doc;
    auto root = doc.Create<TXMLBalanceteContabilGeral_t>(kBalanceteContabilGeral,
                                                         QStringLiteral("AUDESP_CONTASCONTABEIS_2014_A"));
    fillHeader(root, 1);
    const QByteArray written = writtenBytes(doc);
    // The collection of lines is never touched here, and no empty element may stand in for it.
    EXPECT_EQ(elementNamesAt(written, 1), QStringList{QStringLiteral("Descritor")});
    EXPECT_EQ(xml::schemaErrors(written, kBalanceteContabilGeral), QStringList());
}

} // namespace
