/*
 * Runs the monthly current accounts generation on a year database and checks what becomes of the
 * cash balances: the rows staged in ADP_CCR_DISPONIBILIDADE, the items of the written XML, and the
 * lines and status in the run log. Journal entries go in first, run(month) then stages and writes,
 * and the checks read the table, the document and the log. The opening balance comes from the
 * journal but is compared with what an earlier month staged, so the order of the runs decides
 * which continuity errors a test sees.
 */
#include "CurrentAccountFixture.h"

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

Sql staged(const char* mes) {
    return Sql(
        "SELECT ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC, FONTERECURSOS, CODIGOAPLICACAO, CONTACONTABIL, "
        "SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO, SALDOFINAL, NATFINAL "
        "FROM ADP_CCR_DISPONIBILIDADE WHERE MES = ? ORDER BY CODIGO",
        QString::fromLatin1(mes));
}

// Gives the tests one cash history, with amounts in cents: 1000.00 opening plus 200.00 debited
// leaves January at 1200.00, and 50.00 credited leaves February at 1150.00. The expected balances
// below are computed from these figures, so a change here changes them too.
class Disponibilidade : public CurrentAccountDb {
public:
    void SetUp() override {
        CurrentAccountDb::SetUp();
        caixa(QDate(2016, 1, 1), 1, 100000, 0); // the opening
        caixa(QDate(2016, 1, 15), 4, 20000, 0);
        caixa(QDate(2016, 2, 10), 4, 0, 5000);
    }
};

TEST_F(Disponibilidade, JanuaryOpensFromTheFirstDayAndFebruaryStagesOneRowAndOneItem) {
    EXPECT_EQ(run(1), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    // The entry of 1 January counts as opening balance and not as movement: only the 200.00 of 15
    // January shows as debit.
    EXPECT_EQ(rows(staged("01")),
              QStringList{"1|5|01|2016|01|110000|111110100|1000.00|D|0.00|200.00|1200.00|D"});

    EXPECT_EQ(run(2), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    EXPECT_EQ(rows(staged("02")),
              QStringList{"1|5|02|2016|01|110000|111110100|1200.00|D|50.00|0.00|1150.00|D"});
    const QByteArray xml = written();
    EXPECT_EQ(values(xml, "FonteRecursos"), QStringList{"01"});
    EXPECT_EQ(values(xml, "CodigoAplicacao"), QStringList{"110000"});
    EXPECT_EQ(values(xml, "SaldoInicial"), QStringList{"1200.00"});
    EXPECT_EQ(values(xml, "MovimentoCredito"), QStringList{"50.00"});
    EXPECT_EQ(values(xml, "SaldoFinal"), QStringList{"1150.00"});
    EXPECT_EQ(QString::fromLatin1(xml).count("<DisponibilidadeFinanceira>"), 1);
    EXPECT_EQ(logRow("(1)DisponibilidadeFinanceira").image, generation::LogImage::Generated);
}

TEST_F(Disponibilidade, AKeyWithABalanceAndNoMovementIsCarriedWithItsBalance) {
    // A second application code moved in January only: February carries its balance, with no
    // movement, as the trial balance carries the account's. A third one that January left at zero
    // is no row of February.
    entry(QDate(2016, 1, 20), 4, kCaixa, 700, 0,
          {{"FONGRUPO", "1"}, {"VINGRUPO", "200"}, {"VINCODIGO", "000"}});
    // 3.00 debited here and 3.00 credited the next day: code 300000 reaches February with neither
    // balance nor movement.
    entry(QDate(2016, 1, 21), 4, kCaixa, 300, 0,
          {{"FONGRUPO", "1"}, {"VINGRUPO", "300"}, {"VINCODIGO", "000"}});
    entry(QDate(2016, 1, 22), 4, kCaixa, 0, 300,
          {{"FONGRUPO", "1"}, {"VINGRUPO", "300"}, {"VINCODIGO", "000"}});
    // January is not staged, so February's openings have nothing to match and the run reports it.
    // The result is therefore not checked here, only the rows.
    run(2);
    EXPECT_EQ(rows(staged("02")),
              (QStringList{"1|5|02|2016|01|110000|111110100|1200.00|D|50.00|0.00|1150.00|D",
                           "1|5|02|2016|01|200000|111110100|7.00|D|0.00|0.00|7.00|D"}));
    EXPECT_EQ(logRow("(1)DisponibilidadeFinanceira").records, "2");
}

TEST_F(Disponibilidade, RerunningAMonthReplacesItsRows) {
    run(1);
    run(2);
    // The repeated run has to replace February's own row without adding a second one, leave
    // January's row in place, and still find January as the month to compare with.
    run(2);
    EXPECT_EQ(rows(staged("02")).size(), 1);
    EXPECT_EQ(rows(staged("01")).size(), 1);
    EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join('\n').toStdString();
}

TEST_F(Disponibilidade, ACorrectedJournalBreaksContinuityWithTheStagedMonth) {
    run(1);
    // 30.00 more in January, after its row was staged with 1200.00: February now opens from the
    // journal at 1230.00, which no longer matches the staged balance.
    caixa(QDate(2016, 1, 20), 4, 3000, 0); // corrected after January was sent
    EXPECT_EQ(run(2), generation::StepResult::WrittenWithProblems);
    // The period to send again first, then the difference.
    EXPECT_EQ(
        log.errors(),
        (QStringList{"ATENÇÃO: O PERÍODO 01/2016, JÁ GERADO, NÃO CONFERE COM O DIÁRIO DE HOJE (DIFERENÇAS "
                     "ABAIXO): GERE E ENVIE NOVAMENTE O PERÍODO 01/2016 ANTES DESTE.",
                     "DISPONIBILIDADE(1): SALDO DO XML ANTERIOR (1.200,00) DIFERENTE DO SALDO DO DIÁRIO "
                     "(1.230,00) (UG: 1, CONTA: 111110100, FONTE: 01, VINCULO: 110000)!"}));
    EXPECT_EQ(logRow("(1)DisponibilidadeFinanceira").image, generation::LogImage::Incorrect);
}

TEST_F(Disponibilidade, AnOpeningFoundInNoEarlierMonthIsReported) {
    // January was never run, so the 1200.00 opening has no staged counterpart. The document is
    // written all the same, and the result only marks the problem.
    EXPECT_EQ(run(2), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(log.errors(),
              QStringList{"DISPONIBILIDADE(1): AGRUPAMENTO (UG: 1, CONTA: 111110100, FONTE: 01, "
                          "VINCULO: 110000) COM SALDO: 1.200,00 E NÃO ENCONTRANDO NO XML ANTERIOR!"});
}

TEST_F(Disponibilidade, AMonthWithoutEntriesCarriesTheBalanceTheNextMonthOpensWith) {
    caixa(QDate(2016, 4, 5), 4, 1000, 0);
    for (int month = 1; month <= 4; ++month)
        run(month);
    EXPECT_EQ(rows(staged("03")),
              QStringList{"1|5|03|2016|01|110000|111110100|1150.00|D|0.00|0.00|1150.00|D"});
    // April opens with March's final balance (1150.00), not January's (1200.00).
    EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join('\n').toStdString();
    // 1150.00 plus the 10.00 debited on 5 April gives 1160.00.
    EXPECT_EQ(rows("SELECT SALDOINICIAL, SALDOFINAL FROM ADP_CCR_DISPONIBILIDADE WHERE MES = '04'"),
              QStringList{"1150.00|1160.00"});
}

// With CONSIDERA_ANOANT at "S", January's opening is looked up in an earlier period, unless SEMXML
// is set; with "N" it is not. February is checked even with "N". Each run's errors must stand
// alone, since the third case expects silence right after the second expects a report.
TEST_F(Disponibilidade, TheContinuitySwitch) {
    const struct {
        const char* semxml; // CADCLI.SEMXML, null when empty
        const char* consideraAnoAnt;
        int month;
        bool checked; // the opening found in no earlier month is reported
    } cases[] = {
        {nullptr, "N", 1, false},
        {nullptr, "S", 1, true},
        {"S", "S", 1, false},
        {"S", "N", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        SCOPED_TRACE(c.consideraAnoAnt);
        // Rows staged by an earlier case would serve as the previous month, and the February case
        // would then have nothing to report.
        exec("DELETE FROM ADP_CCR_DISPONIBILIDADE");
        exec(Sql("UPDATE CADCLI SET CONSIDERA_ANOANT = ?, SEMXML = ?", QString::fromUtf8(c.consideraAnoAnt),
                 c.semxml ? FbValue(QStringLiteral("S")) : FbValue()));
        run(c.month);
        bool reported = false;
        // Only the end of the line is compared because the amount in it depends on the month:
        // January opens at 1000.00, February at 1200.00.
        for (const QString& line : log.errors())
            reported = reported || line.endsWith("E NÃO ENCONTRANDO NO XML ANTERIOR!");
        EXPECT_EQ(reported, c.checked) << log.errors().join('\n').toStdString();
    }
}

TEST_F(Disponibilidade, AFailedWriteKeepsTheMonthsEarlierRowsAndTheFolderAsItWas) {
    run(1);
    const QStringList before = rows(staged("01"));
    const QByteArray document = written();
    ASSERT_FALSE(document.isEmpty());
    // With 7.00 more in the journal a successful rerun would stage 1207.00, so unchanged rows and
    // an unchanged document show that nothing was replaced.
    caixa(QDate(2016, 1, 25), 4, 700, 0);
    db.executeImmediate("CREATE EXCEPTION GRAVACAO_RECUSADA 'gravacao recusada'");
    // Refuses each insert into the staging table. If the run has already deleted the month's old
    // rows by then, that deletion must not survive the failure.
    db.executeImmediate(
        "CREATE TRIGGER RECUSA FOR ADP_CCR_DISPONIBILIDADE ACTIVE BEFORE INSERT POSITION 5 AS "
        "BEGIN EXCEPTION GRAVACAO_RECUSADA; END");
    EXPECT_EQ(run(1), generation::StepResult::NotWritten);
    EXPECT_EQ(rows(staged("01")), before);
    ASSERT_FALSE(log.errors().isEmpty());
    EXPECT_EQ(log.errors().first(),
              "DISPONIBILIDADE(1): ERRO AO GRAVAR A TABELA DE DISPONIBILIDADE (ADP_CCR_DISPONIBILIDADE)!");
    // A document without the kind's items would be incomplete: the earlier one stays as it was.
    EXPECT_EQ(written(), document);
}

TEST_F(Disponibilidade, ACodeThatIsNoNumberIsThatRowsLineNotTheEndOfTheDocument) {
    entry(QDate(2016, 1, 20), 4, kCaixa, 100, 0,
          {{"FONGRUPO", "1"}, {"VINGRUPO", "XX"}, {"VINCODIGO", "000"}});
    EXPECT_EQ(run(1), generation::StepResult::WrittenWithProblems);
    EXPECT_TRUE(
        logged("(1)DISPONIBILIDADEFINANCEIRA - ERRO: CAMPO \"VINGRUPO\" DO DIÁRIO NÃO É NUMÉRICO: XX"))
        << log.errors().join('\n').toStdString();
    // The row with the unreadable group is still staged and still gets its item beside the 110000
    // one, hence two of each.
    EXPECT_EQ(rows(staged("01")).size(), 2);
    EXPECT_EQ(QString::fromLatin1(written()).count("<DisponibilidadeFinanceira>"), 2);
}

TEST_F(Disponibilidade, AGroupOffTheCourtsListIsReportedTwice) {
    // 999 is numeric, so it passes the check that stops "XX" and fails only against the list of
    // valid groups.
    entry(QDate(2016, 1, 20), 4, kCaixa, 100, 0,
          {{"FONGRUPO", "1"}, {"VINGRUPO", "999"}, {"VINCODIGO", "000"}});
    EXPECT_EQ(run(1), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(
        log.errors(),
        (QStringList{"(1)DISPONIBILIDADEFINANCEIRA - ERRO: GRUPO DO VINCULO 999INVÁLIDO PARA O AUDESP",
                     "ERRO: MÓDULO CONTAS - CÓDIGO DE APLICAÇÃO INVÁLIDOGRUPO DO VINCULO 999INVÁLIDO PARA "
                     "O AUDESP"}));
    EXPECT_EQ(logRow("(1)DisponibilidadeFinanceira").image, generation::LogImage::Incorrect);
}

TEST_F(Disponibilidade, ApplicationCodesAndTheMissingDetailLine) {
    entry(QDate(2016, 1, 20), 4, kCaixa, 100, 0,
          {{"FONGRUPO", "1"}, {"VINGRUPO", "001"}, {"VINCODIGO", "002"}});
    // VINCODIGO is left out here, which is what the completeness line at the end of this test
    // complains about.
    entry(QDate(2016, 1, 21), 4, kCaixa, 100, 0, {{"FONGRUPO", "1"}, {"VINGRUPO", "110"}});
    run(1);
    EXPECT_EQ(rows("SELECT CODIGOAPLICACAO FROM ADP_CCR_DISPONIBILIDADE ORDER BY CODIGO"),
              (QStringList{"11000", "110", "110000"}));
    const QStringList errors = log.errors();
    const qsizetype tag = errors.indexOf("ERRO TAG: (1)DISPONIBILIDADEFINANCEIRA ");
    // Without this stop, a missing tag would give -1 and the slice below would compare unrelated
    // lines from position 2.
    ASSERT_GE(tag, 0) << errors.join('\n').toStdString();
    EXPECT_EQ(errors.mid(tag + 3, 4),
              (QStringList{"TIPO DE LANÇAMENTO: LANÇ.ROTINA MENSAL -- EVENTO: 100 -- GRUPO: 1 -- CONTROLE: 5",
                           "HISTÓRICO: HISTORICO", QString(97, '-'),
                           "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio"}));
}

} // namespace

namespace {

TEST_F(Disponibilidade, AnInvertedCashBalanceGivesItsLineAndTheMonthsAdvice) {
    // 1200.00 less 5000.00 credited is -3800.00, a credit balance on a debit account. The message
    // gives the amount without its sign.
    caixa(QDate(2016, 1, 20), 4, 0, 500000);
    EXPECT_EQ(run(1), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(log.errors(),
              (QStringList{
                  "DISPONIBILIDADE(1): AGRUPAMENTO (UG: 1, CONTA: 111110100, FONTE: 01, VINCULO: 110000) COM "
                  "SALDO FINAL DE 3.800,00 INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
                  "SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO RAZÃO, CLIQUE NO MENU \"LANÇAMENTO ROTINA > VERIFICAÇÃO E "
                  "AJUSTE DE SALDOS <DISPONIBILIDADE FINANCEIRA>\" E EFETUE OS DEVIDOS ACERTOS",
                  QString(101, '*'), QString(), QString()}));
    EXPECT_EQ(logRow("(1)DisponibilidadeFinanceira").image, generation::LogImage::Incorrect);
}

} // namespace

TEST_F(Disponibilidade, ARowWithNothingIsLeftOutAndARefusedRowStillFailsTheMonth) {
    run(1);
    // February: a second application code whose entries carry nothing, staged before the first.
    entry(QDate(2016, 2, 12), 4, kCaixa, 0, 0,
          {{"FONGRUPO", "1"}, {"VINGRUPO", "100"}, {"VINCODIGO", "000"}});
    // Refuses February's rows only. The empty row comes first, so leaving it out must not hide the
    // refusal of the row after it.
    exec(Sql("ALTER TABLE ADP_CCR_DISPONIBILIDADE ADD CONSTRAINT REFUSED_IN_TEST CHECK (MES <> '02')"));
    EXPECT_EQ(run(2), generation::StepResult::NotWritten);
    EXPECT_EQ(written(), QByteArray());
    EXPECT_EQ(
        log.errors().mid(0, 1),
        QStringList{
            "DISPONIBILIDADE(1): ERRO AO GRAVAR A TABELA DE DISPONIBILIDADE (ADP_CCR_DISPONIBILIDADE)!"});
    // The second line carries the engine's own text, so only the constraint's name is looked for.
    // value(1) yields an empty string when there is no second line, which fails the check instead
    // of reading out of range.
    EXPECT_TRUE(log.errors().value(1).contains(QStringLiteral("REFUSED_IN_TEST")))
        << log.errors().join('\n').toStdString();
    EXPECT_EQ(rows(staged("02")), QStringList{});

    exec(Sql("ALTER TABLE ADP_CCR_DISPONIBILIDADE DROP CONSTRAINT REFUSED_IN_TEST"));
    log.clear();
    // With the constraint gone the month is written cleanly: the code with nothing to show is
    // neither staged nor counted as a problem.
    EXPECT_EQ(run(2), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    EXPECT_EQ(rows(staged("02")),
              QStringList{"1|5|02|2016|01|110000|111110100|1200.00|D|50.00|0.00|1150.00|D"});
}
