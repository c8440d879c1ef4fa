/*
 * Runs the March 2016 generation on a fixture database and checks what becomes of revenue codes,
 * application codes and forecast months. A test writes entries into the journal CONDIA_TCE, calls
 * run(3) and reads the outcome from the journal, the staging tables, the document, the log and the
 * questions asked. The kind given to kindEntry picks the staging table: 4 is ADP_CCR_IDENTRECEITA,
 * 5 ADP_CCR_ARRECRECEITA and 6 ADP_CCR_PREVRECORC. Amounts go in as cents, so 10000 is staged as
 * 100.00. A user's answer has to be set before the run that asks.
 */
#include "KindsFixture.h"

#include "core/db/DbStatistics.h"

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

using RevenueKinds = KindsDb;

// However many codes the journal wrote with points, their rewrite is one statement, told in one line
// of "Log Erros" per entity and month with its count, each row in the file log: a run over 40 codes
// so written costs the statements of a run over one.
TEST_F(RevenueKinds, CodesWrittenWithPointsAreRewrittenByOneStatementAndCountedInOneLine) {
    // Both tables are emptied first, so two calls start alike and their results can be compared.
    // Returned is the number of statements the run alone executed.
    const auto statementsOfARun = [&](int codes) {
        exec("DELETE FROM CONDIA_TCE");
        exec("DELETE FROM ADP_CCR_IDENTRECEITA");
        // One code written with its points in as many ways: the document's items stay the same.
        for (int n = 1; n <= codes; ++n) {
            QString code;
            // The bits of n say after which digits a point goes: n = 1 gives 1.1125001, and n = 40
            // (bits 3 and 5) gives 1112.50.01. Starting at 1 leaves no code without a point.
            for (int digit = 0; digit < 8; ++digit)
                code += QStringLiteral("11125001").at(digit) +
                        QString(digit < 7 && (n >> digit & 1) ? QStringLiteral(".") : QString());
            kindEntry(4, QDate(2016, 3, 5), 100, 0, {{"CODRE", code}});
        }
        log.clear();
        // Taken after the inserts and compared right after the run, before the checks below query
        // the database, so that neither is counted.
        const DbStatistics before = dbStatistics();
        EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join(u'\n').toStdString();
        const DbStatistics spent = dbStatistics() - before;
        EXPECT_EQ(rows("SELECT COUNT(*) FROM CONDIA_TCE WHERE CODRE LIKE '%.%'"), QStringList{"0"});
        const QStringList counted =
            log.notes().filter(QStringLiteral("código de receita escrito com pontos"));
        EXPECT_EQ(counted,
                  QStringList{QStringLiteral("Diário, entidade 1, 03/2016: %1 lançamento(s) alterado(s) "
                                             "(CODRE para os seus dígitos): código de receita escrito "
                                             "com pontos. Cada lançamento está no Log Arquivos e, com os "
                                             "valores de antes, na tabela ADP_DIARIO_ALTERADO.")
                                  .arg(codes)});
        qsizetype told = 0;
        for (const auto& row : log.rows())
            told += row.description.contains(u"código de receita escrito com pontos") ? 1 : 0;
        EXPECT_EQ(told, codes);
        return spent.executed;
    };
    statementsOfARun(1); // what a first run does once is not counted
    const auto one = statementsOfARun(1);
    EXPECT_EQ(statementsOfARun(40), one);
}

// The journal is the accountants' own: only the rows of the run's entity and period change, a code
// that loses digits only on the user's yes (default No: nothing changes and nothing is written),
// and the file log keeps every old code.
TEST_F(RevenueKinds, RevenueCodesBecomeTheirFirstEightDigitsInTheRunsRowsOnTheUsersYes) {
    addEntity(2, 6);
    kindEntry(4, QDate(2016, 3, 5), 10000, 0, {{"CODRE", "1.1.1.2.50.01"}});
    kindEntry(4, QDate(2016, 4, 5), 10000, 0, {{"CODRE", "1.1.1.2.50.01"}}); // after March
    kindEntry(4, QDate(2016, 3, 6), 2000, 0, {{"CODRE", "1112500199"}});
    kindEntry(4, QDate(2016, 3, 7), 300, 0, {{"CODRE", "111250019"}});          // nine characters
    kindEntry(4, QDate(2016, 3, 8), 40, 0, {{"CODRE", "1.1.1.2.02.00"}}, 4, 2); // another entity
    // This row lies on kCaixa and is not staged in ADP_CCR_IDENTRECEITA, yet its code is
    // rewritten: the rewrite goes by entity and period, not by account.
    entry(QDate(2016, 3, 8), 4, kCaixa, 40, 0,
          {{"FONGRUPO", "1"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}, {"CODRE", "1.1.1.2.02.00"}});
    kindEntry(4, QDate(2016, 3, 9), 5, 0, {{"CODRE", "11199999"}}); // not the court's
    const QStringList before = rows("SELECT CODRE FROM CONDIA_TCE ORDER BY CODIGO");

    // No: the journal stays, the document is not written.
    ui.answer(false);
    EXPECT_EQ(run(3), generation::StepResult::NotWritten);
    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_FALSE(ui.questions().back().defaultYes);
    const QString asked = ui.questions().back().text;
    EXPECT_TRUE(asked.contains("CODRE 1112500199 alterado para 11125001: código de receita de mais de oito "
                               "dígitos ou com outros caracteres"))
        << asked.toStdString();
    EXPECT_FALSE(asked.contains("1.1.1.2.50.01")) << asked.toStdString(); // nothing lost: not asked
    EXPECT_EQ(rows("SELECT CODRE FROM CONDIA_TCE ORDER BY CODIGO"), before);

    ui.answer(true);
    log.clear();
    EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems) << log.errors().join('\n').toStdString();
    // In order of entry. The April row and the one of entity 2 keep their points, and nine digits
    // without a point stay as they are; the other three codes with points or ten digits become
    // eight digits.
    EXPECT_EQ(rows("SELECT CODRE FROM CONDIA_TCE ORDER BY CODIGO"),
              (QStringList{"11125001", "1.1.1.2.50.01", "11125001", "111250019", "1.1.1.2.02.00", "11120200",
                           "11199999"}));
    QStringList told;
    for (const auto& row : log.rows())
        if (row.description.contains("CODRE "))
            told << row.description;
    EXPECT_EQ(told.size(), 3) << told.join('\n').toStdString();
    EXPECT_EQ(told.filter("CODRE 1.1.1.2.50.01 alterado para 11125001: código de receita escrito com pontos")
                  .size(),
              1)
        << told.join('\n').toStdString();
    // The first sum is 10000 + 2000 cents: once rewritten, the two spellings share one item. The
    // April entry would have made it 220.00.
    EXPECT_EQ(rows("SELECT CLASSIFICACAO, SALDOFINAL FROM ADP_CCR_IDENTRECEITA WHERE MES = '03' ORDER BY "
                   "CODIGO"),
              (QStringList{"11125001|120.00", "111250019|3.00", "11199999|0.05"}));
    // The nine-digit code raises no error. The refused one is still staged and written, so the run
    // ends as WrittenWithProblems.
    EXPECT_EQ(log.errors(),
              QStringList{"(4)IDENTIFICADORRECEITAS - ERRO: FICHA DA RECEITA - CODIGO DE RECEITA "
                          "11199999 INVÁLIDO PARA AUDESP"});
    EXPECT_EQ(values(written(), "ClassificacaoEconomicaReceita"),
              (QStringList{"11125001", "111250019", "11199999"}));
    EXPECT_EQ(logRow("(4)IdentificadorReceitas").image, generation::LogImage::Incorrect);
}

// The run's first reading of the journal hands on the codes it found, whatever they hold: a colon,
// digits that read like a length, trailing spaces, nothing at all.
TEST_F(RevenueKinds, CodesOfAnyCharactersFoundByTheFirstReadingAreRewrittenAndChecked) {
    // The digits are gathered first and then cut to eight: 13:1.1.1.2.02.00 holds 1311120200 and
    // becomes 13111202, its prefix counting like the rest. The code 2:ab is not picked for
    // rewriting, so it keeps its colon.
    const struct {
        const char* stored;
        const char* after;
    } cases[] = {
        {"1:1.1.2.50.01", "11125001"},    // a colon
        {"13:1.1.1.2.02.00", "13111202"}, // reads like a listed code
        {"1.1.1.2.50.01   ", "11125001"}, // trailing spaces
        {"2:ab", "2:ab"},                 // neither a point nor ten characters
        {"11120200", "11120200"},         // already the court's
    };
    for (const auto& c : cases)
        kindEntry(4, QDate(2016, 3, 5), 100, 0, {{"CODRE", c.stored}});
    // Dated 1 January, this is an opening entry: the March run still reads it to check its code,
    // and the blank stays as stored.
    entry(QDate(2016, 1, 1), 1, "621300000", 0, 100, {{"CODRE", " "}});

    ui.answer(true); // the colons and the tenth digit are lost
    run(3);
    QStringList after;
    for (const auto& c : cases)
        after << c.after;
    after << " ";
    EXPECT_EQ(rows("SELECT CODRE FROM CONDIA_TCE WHERE CODRE IS NOT NULL ORDER BY CODIGO"), after);
    // The blank code of the opening is told per account, as when the check reads the journal itself.
    EXPECT_EQ(ui.texts().filter(QStringLiteral("na abertura")),
              QStringList{"O Código de receita na abertura não foi informado para a conta 621300000! Entre "
                          "no Diário-Audesp lançamento inicial manutenção e altere essa conta informando o "
                          "código de receita!"});
}

// The first half shows that the rewrite gets past the lock and puts its date back. In the second,
// one of two rows is refused, and the rollback must leave both codes and the lock date as they
// were.
TEST_F(RevenueKinds, TheRewriteLiftsTheJournalLockInItsOwnTransactionAndAFailureChangesNothing) {
    // The suite's journal refuses changes while the installation lock is set.
    db.executeImmediate("CREATE EXCEPTION DIARIO_TRAVADO 'Diario travado'");
    db.executeImmediate("CREATE TRIGGER CONDIA_TCE_TRAVA FOR CONDIA_TCE ACTIVE BEFORE UPDATE POSITION 0 AS "
                        "BEGIN IF (EXISTS (SELECT 1 FROM CADCLI WHERE TRAVADIARIO IS NOT NULL)) THEN "
                        "EXCEPTION DIARIO_TRAVADO; END");
    // The trigger fires on UPDATE alone, so entries can still be inserted under the lock, but the
    // rewrite has to empty TRAVADIARIO before it touches a row.
    exec("UPDATE CADCLI SET TRAVADIARIO = '2016-06-30'");
    kindEntry(4, QDate(2016, 3, 5), 10000, 0, {{"CODRE", "1.1.1.2.50.01"}});
    run(3);
    EXPECT_EQ(rows("SELECT CODRE FROM CONDIA_TCE"), QStringList{"11125001"});
    EXPECT_EQ(rows("SELECT TRAVADIARIO FROM CADCLI"), QStringList{"2016-06-30"});

    db.executeImmediate("CREATE EXCEPTION CODIGO_RECUSADO 'codigo recusado'");
    // Refuses the value that 1.1.1.2.02.00 turns into. The other new code would become 11125099,
    // which this trigger lets pass, so finding it unchanged below shows that one refusal undoes
    // the whole rewrite.
    db.executeImmediate("CREATE TRIGGER CONDIA_TCE_RECUSA FOR CONDIA_TCE ACTIVE BEFORE UPDATE POSITION 1 AS "
                        "BEGIN IF (NEW.CODRE = '11120200') THEN EXCEPTION CODIGO_RECUSADO; END");
    kindEntry(4, QDate(2016, 3, 6), 100, 0, {{"CODRE", "1.1.1.2.50.99"}});
    kindEntry(4, QDate(2016, 3, 7), 100, 0, {{"CODRE", "1.1.1.2.02.00"}});
    run(3);
    EXPECT_EQ(rows("SELECT CODRE FROM CONDIA_TCE ORDER BY CODIGO"),
              (QStringList{"11125001", "1.1.1.2.50.99", "1.1.1.2.02.00"}));
    EXPECT_EQ(rows("SELECT TRAVADIARIO FROM CADCLI"), QStringList{"2016-06-30"});
    ASSERT_FALSE(log.errors().isEmpty());
    EXPECT_TRUE(log.errors().first().startsWith("ERRO: ")) << log.errors().first().toStdString();
    EXPECT_TRUE(log.errors().first().contains("codigo recusado")) << log.errors().first().toStdString();
}

// The staged code is usually VINGRUPO followed by VINCODIGO, as 110 and 000 give 110000, while
// 001/002 gives 11000. FONGRUPO is staged with two digits, 1 becoming 01. For 999/999 and for
// nulls no code is staged and the document has no CodigoAplicacao. Staged and written codes are
// compared apart because they can differ: 264001 is written as 2642001. An error does not hold a
// code back, as 999000 shows.
TEST_F(RevenueKinds, ApplicationCodesOfTheRevenueToCollect) {
    const struct {
        const char* vingrupo;
        const char* vincodigo;
        const char* fongrupo;
        const char* staged;  // FONTERECURSOS|CODIGOAPLICACAO
        const char* written; // CodigoAplicacao, null when none
        QStringList errors;
    } cases[] = {
        {"001",
         "002",
         "1",
         "01|11000",
         "11000",
         {"(5)RECEITAARRECADAR - ERRO: VINCULO 001 002 NÃO PODE POSSUIR DESDOBRO DIFERENTE DE 000. Só é "
          "permitido desdobro p/ os códigos(100,130,131,200,210,220,230,240,300,400,500,600)."}},
        {"110", "000", "12", "12|110000", "110000", {}},
        {"999", "999", "1", "01|<null>", nullptr, {}},
        {nullptr, nullptr, "1", "01|<null>", nullptr, {}},
        {"264", "001", "1", "01|264001", "2642001", {}},
        {"999",
         "000",
         "1",
         "01|999000",
         "999000",
         {"(5)RECEITAARRECADAR - ERRO: GRUPO DO VINCULO 999INVÁLIDO PARA O AUDESP"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.vingrupo ? c.vingrupo : "-") + "/" + (c.vincodigo ? c.vincodigo : "-"));
        // Entries of earlier cases would otherwise be staged too. The staging table is not emptied
        // here: the single row expected below means that a run replaces the rows of its month.
        exec("DELETE FROM CONDIA_TCE");
        kindEntry(5, QDate(2016, 3, 5), 10000, 0,
                  {{"VINGRUPO", c.vingrupo ? std::optional<QString>(c.vingrupo) : std::nullopt},
                   {"VINCODIGO", c.vincodigo ? std::optional<QString>(c.vincodigo) : std::nullopt},
                   {"FONGRUPO", QString(c.fongrupo)}});
        run(3);
        EXPECT_EQ(rows("SELECT FONTERECURSOS, CODIGOAPLICACAO FROM ADP_CCR_ARRECRECEITA WHERE MES = '03'"),
                  QStringList{c.staged});
        EXPECT_EQ(values(written(), "CodigoAplicacao"), c.written ? QStringList{c.written} : QStringList{});
        EXPECT_EQ(log.errors(), c.errors);
    }
}

// With the switch at N the two kinds part ways: kind 5 still keeps one item per application code,
// while kind 6 stages no code and adds its entries up, 10000 + 500 cents giving 105.00.
TEST_F(RevenueKinds, WithoutTheirSwitchTheRevenueKindsMergeApplicationCodes) {
    exec("UPDATE CADCLI SET VINC_PREVRECORC_AUDESP = 'N'");
    for (const int kind : {5, 6}) {
        kindEntry(kind, QDate(2016, 3, 5), 10000, 0, {{"VINGRUPO", "110"}});
        kindEntry(kind, QDate(2016, 3, 6), 500, 0, {{"VINGRUPO", "220"}});
    }
    EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    EXPECT_EQ(rows("SELECT CODIGOAPLICACAO, SALDOFINAL FROM ADP_CCR_ARRECRECEITA ORDER BY CODIGO"),
              (QStringList{"110000|100.00", "220000|5.00"}));
    EXPECT_EQ(rows("SELECT CODIGOAPLICACAO, SALDOFINAL FROM ADP_CCR_PREVRECORC"),
              QStringList{"<null>|105.00"});
    // Both come from kind 5; the merged forecast is written without the element.
    EXPECT_EQ(values(written(), "CodigoAplicacao"), (QStringList{"110000", "220000"}));
}

// MES is the month being forecast, not the month of the run, and it is part of an item's key:
// 11125001 for months 3 and 4 stays two rows.
TEST_F(RevenueKinds, ForecastsOfTwoMonthsAreTwoItems) {
    kindEntry(6, QDate(2016, 3, 5), 10000, 0, {{"MES", "4"}});
    kindEntry(6, QDate(2016, 3, 5), 20000, 0, {{"MES", "3"}});
    kindEntry(6, QDate(2016, 3, 6), 300, 0, {{"MES", "4"}, {"CODRE", "11120200"}});
    EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    // The order is by month and then by code, not by entry: month 3 was entered second and comes
    // first.
    EXPECT_EQ(rows("SELECT MESPREV, CLASSIFICACAO, SALDOFINAL FROM ADP_CCR_PREVRECORC ORDER BY CODIGO"),
              (QStringList{"3|11125001|200.00", "4|11120200|3.00", "4|11125001|100.00"}));
    EXPECT_EQ(values(written(), "Mes"), (QStringList{"3", "4", "4"}));
    EXPECT_TRUE(compact().contains(
        "<PrevisaoReceitaOrcamentaria><Entidade>5</Entidade><ClassificacaoEconomicaReceita>"
        "11125001</ClassificacaoEconomicaReceita><FonteRecursos>01</FonteRecursos>"
        "<CodigoAplicacao>110000</CodigoAplicacao><Mes>3</Mes><ContaContabil>112110200"
        "</ContaContabil>"))
        << written().toStdString();
}

// The missing month is reported twice and lowers the result, but the entry is not dropped: the
// null in staging becomes 0 in the document.
TEST_F(RevenueKinds, AForecastWithoutItsMonthIsStagedWithoutIt) {
    kindEntry(6, QDate(2016, 3, 5), 10000, 0, {{"MES", std::nullopt}});
    EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
    EXPECT_TRUE(logged("**Campo Mês da Previsão de Receita (MES) não pode ser vazio"));
    EXPECT_TRUE(
        logged("(6)PREVISAORECEITAORCAMENTARIA - ERRO: CAMPO \"MES\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"));
    EXPECT_EQ(rows("SELECT MESPREV FROM ADP_CCR_PREVRECORC"), QStringList{"<null>"});
    EXPECT_EQ(values(written(), "Mes"), QStringList{"0"});
}

} // namespace
