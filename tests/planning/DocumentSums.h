#pragma once

#include "core/text/Decimal.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// What a planning document owes the court: each total is the sum of what the document lists.
namespace audesp::planning::test {

// The sum of the values of every element `name` of `xml`.
inline Decimal sumOf(const QByteArray& xml, const QString& name) {
    const QRegularExpression element(QStringLiteral("<%1>([^<]*)</%1>").arg(name));
    Decimal sum;
    for (const QRegularExpressionMatch& m : element.globalMatch(QString::fromLatin1(xml)))
        sum += Decimal::parse(m.captured(1)).value_or(Decimal::fromCents(999999999));
    return sum;
}

// Each of the annex's six totals is the sum of its kind over the decrees' statements.
inline void expectStatementsAddUpToTotals(const QByteArray& xml) {
    for (const char* kind : {"SuplementacaoAnulacao", "SuplementacaoExcesso", "SuplementacaoSuperavit",
                             "EspecialAnulacao", "EspecialExcesso", "EspecialSuperavit"}) {
        SCOPED_TRACE(kind);
        const QString name = QString::fromLatin1(kind);
        EXPECT_TRUE(xml.contains("<Total" + QByteArray(kind) + ">"));
        EXPECT_EQ(sumOf(xml, name).toString(2), sumOf(xml, QStringLiteral("Total") + name).toString(2));
    }
}

// The texts of the decrees (Legislacao of type "06") of `xml`, in order.
inline QStringList decreesOf(const QByteArray& xml) {
    const QRegularExpression law(
        QStringLiteral("<Legislacao Tipo=\"06\">\\s*<aux:Numero>([^<]*)</aux:Numero>"));
    QStringList numbers;
    for (const QRegularExpressionMatch& m : law.globalMatch(QString::fromLatin1(xml)))
        numbers << m.captured(1);
    return numbers;
}

// A plan's or budget's summary: its totals are the sums of the programs' costs (`costElement`)
// and of the actions' costs, its count the programs listed.
inline void expectSummaryAddsUp(const QByteArray& xml, const QString& costElement) {
    EXPECT_EQ(sumOf(xml, QStringLiteral("DespesaTotalProgramas")).toString(2),
              sumOf(xml, costElement).toString(2));
    EXPECT_EQ(sumOf(xml, QStringLiteral("DespesaTotalAcoes")).toString(2),
              sumOf(xml, QStringLiteral("ValorCustoFinanceiro")).toString(2));
    // A program without a code is one too.
    EXPECT_EQ(sumOf(xml, QStringLiteral("QuantidadeProgramas")).toString(0),
              QString::number(xml.count("<CodigoPrograma>") + xml.count("<CodigoPrograma/>")));
}

// What every LOA owes the court: each total is the sum of what the document lists, and each annex
// statement names a decree of the document's own law list, as the list names it.
inline void expectAddsUp(const QByteArray& xml) {
    expectSummaryAddsUp(xml, QStringLiteral("CustoAnualPrograma"));
    const qsizetype annex = xml.indexOf("<QuadroAnexo18>");
    if (annex < 0)
        return;
    expectStatementsAddUpToTotals(xml);
    const QStringList laws = decreesOf(xml.left(annex));
    for (const QString& statement : decreesOf(xml.mid(annex)))
        EXPECT_TRUE(laws.contains(statement))
            << statement.toStdString() << " is not in the law list " << laws.join(u' ').toStdString();
}

// A plan's or budget's programs hold their actions: the summary's two totals agree, and each
// program's cost (`costElement`) is the sum of its actions' costs.
inline void expectProgramsHoldTheirActions(const QByteArray& xml, const QString& costElement) {
    EXPECT_EQ(sumOf(xml, QStringLiteral("DespesaTotalProgramas")).toString(2),
              sumOf(xml, QStringLiteral("DespesaTotalAcoes")).toString(2));
    const QRegularExpression program(
        QStringLiteral("<(ProgramaContinuado|ProgramaContinuadoAnual|ProgramaNaoContinuado)>.*?</\\1>"),
        QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch& m : program.globalMatch(QString::fromLatin1(xml))) {
        const QByteArray one = m.captured(0).toLatin1();
        EXPECT_EQ(sumOf(one, costElement).toString(2),
                  sumOf(one, QStringLiteral("ValorCustoFinanceiro")).toString(2))
            << one.left(200).toStdString();
    }
}

// What every PPA owes the court: its summary's totals are the sums of the programs' costs, of the
// actions' costs and of the revenue estimates (deductions aside) it lists, its count the programs
// listed, and each program costs what its actions cost.
inline void expectPpaAddsUp(const QByteArray& xml) {
    expectSummaryAddsUp(xml, QStringLiteral("CustoTotalPrograma"));
    expectProgramsHoldTheirActions(xml, QStringLiteral("CustoTotalPrograma"));
    const QRegularExpression estimate(QStringLiteral("<EstimativaReceitasPPA>.*?</EstimativaReceitasPPA>"),
                                      QRegularExpression::DotMatchesEverythingOption);
    Decimal revenue;
    for (const QRegularExpressionMatch& m : estimate.globalMatch(QString::fromLatin1(xml))) {
        const QByteArray one = m.captured(0).toLatin1();
        if (!one.contains("<ReceitaDeducao>1</ReceitaDeducao>"))
            continue;
        for (const char* year : {"ValorAno1", "ValorAno2", "ValorAno3", "ValorAno4"})
            revenue += sumOf(one, QString::fromLatin1(year));
    }
    EXPECT_EQ(sumOf(xml, QStringLiteral("PrevisaoTotalReceitas")).toString(2), revenue.toString(2));
}

// The LDO counts the programs it lists.
inline void expectLdoAddsUp(const QByteArray& xml) {
    EXPECT_EQ(sumOf(xml, QStringLiteral("QuantidadeProgramas")).toString(0),
              QString::number(xml.count("<CodigoPrograma>") + xml.count("<CodigoPrograma/>")));
}

} // namespace audesp::planning::test
