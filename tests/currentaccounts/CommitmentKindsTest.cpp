/*
 * Puts journal entries of kinds 9 to 12 into CONDIA_TCE, runs the document for a month, and checks
 * what the run leaves behind: the rows staged in the ADP_CCR tables, the XML file, the error lines
 * and the file-log image. Amounts go in as cents and come back from the tables as decimals, so
 * 10000 reads as 100.00. Each run clears the log first, so log checks speak of the latest run
 * only, while staged rows outlive a run. A test that needs an earlier month's rows must therefore
 * run that month first, and a test that loops over cases empties the journal between them.
 */
#include "KindsFixture.h"

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

using CommitmentKinds = KindsDb;

// Each case is one commitment whose bidding code and number vary, followed from the staged row to
// the item, the error lines and the log image, so that the four outcomes cannot drift apart.
TEST_F(CommitmentKinds, TheBiddingOfACommitment) {
    const struct {
        const char* name;
        // No value leaves the journal column NULL, which is how a case says that the field was not
        // filled in.
        std::optional<QString> licit, numlic;
        const char* staged;   // DESPESASEMLICITACAO|DESPESACOMLICITACAO|NUMEROLICITACAO
        const char* item;     // the bidding part of the item
        QStringList lines;    // the kind's lines besides its completeness block
        // Both lists are compared in order. In the last case they run opposite ways: the kind's
        // lines tell NUMLIC before DATA_XML, the completeness block DATA_XML before NUMLIC.
        QStringList missing;  // the completeness block's field lines
        Detail more = {};     // further changes of the entry
        bool refused = false; // the document is one the collector refuses, as the lines say
    } cases[] = {
        {"without bidding, 6",
         "6",
         std::nullopt,
         "6|<null>|<null>",
         "<RegimeDespesa>1</RegimeDespesa><DespesaSemLicitacao>6</DespesaSemLicitacao><DataEmissao>",
         {},
         {}},
        {"with bidding and its number",
         "1",
         "3/2016",
         "<null>|1|3/2016",
         "<RegimeDespesa>1</RegimeDespesa><DespesaComLicitacao><aux:CodigoComLicitacao>1</"
         "aux:CodigoComLicitacao>"
         "<aux:NumeroLicitacao>3/2016</aux:NumeroLicitacao></DespesaComLicitacao><DataEmissao>",
         {},
         {}},
        {"with bidding and no number",
         "1",
         std::nullopt,
         "<null>|1|0/0000",
         "<DespesaComLicitacao><aux:CodigoComLicitacao>1</aux:CodigoComLicitacao><aux:NumeroLicitacao>0/0000"
         "</aux:NumeroLicitacao></DespesaComLicitacao>",
         {"(9)EMISSÃOEMPENHO - ERRO: CAMPO \"NUMLIC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
         {"**Campo Número da Licitação (NUMLIC) não pode ser vazio"}},
        {"no bidding code",
         std::nullopt,
         std::nullopt,
         "5|<null>|<null>",
         "<DespesaSemLicitacao>5</DespesaSemLicitacao>",
         {},
         {"**Campo Código da Licitação (LICIT) não pode ser vazio"}},
        {"no number nor issue date: the bidding is filled, and told, before the date",
         "1",
         std::nullopt,
         "<null>|1|0/0000",
         "<aux:NumeroLicitacao>0/0000</aux:NumeroLicitacao></DespesaComLicitacao>",
         {"(9)EMISSÃOEMPENHO - ERRO: CAMPO \"NUMLIC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
          "(9)EMISSÃOEMPENHO - ERRO: CAMPO \"DATA_XML\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
         {"**Campo Data de Emissão (DATA_XML) não pode ser vazio",
          "**Campo Número da Licitação (NUMLIC) não pode ser vazio"},
         {{"DATA_XML", std::nullopt}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the previous commitment has to go. The staging table is
        // not emptied here: the single row expected below also shows that running a month again
        // replaces its rows.
        exec("DELETE FROM CONDIA_TCE");
        kindEntry(9, QDate(2016, 3, 10), 10000, 0, Detail{{"LICIT", c.licit}, {"NUMLIC", c.numlic}} + c.more);
        // The result is left unchecked because it differs between cases; the log image below
        // stands for it.
        run(3);
        EXPECT_EQ(rows("SELECT DESPESASEMLICITACAO, DESPESACOMLICITACAO, NUMEROLICITACAO FROM "
                       "ADP_CCR_EMISSAOEMPENHO WHERE MES = '03'"),
                  QStringList{c.staged});
        // A refused case is read without the schema check, which its document is not expected to
        // pass.
        EXPECT_TRUE(compact(!c.refused).contains(c.item)) << written(!c.refused).toStdString();
        EXPECT_EQ(linesStartingWith("(9)"), c.lines);
        EXPECT_EQ(linesStartingWith("**Campo"), c.missing);
        // Either list alone is enough to spoil the image: the case without a bidding code has no
        // line of its own, only a completeness line, and still counts as incorrect.
        EXPECT_EQ(logRow("(9)EmissãoEmpenho").image, c.lines.isEmpty() && c.missing.isEmpty()
                                                         ? generation::LogImage::Generated
                                                         : generation::LogImage::Incorrect);
    }
}

// For each kind, a good run sets the baseline, then a trigger makes the next staging fail. Rows
// and file must both remain those of the good run.
TEST_F(CommitmentKinds, AFailedStagingLeavesTheMonthsEarlierRowsAndTheFolderAsTheyWere) {
    const struct {
        int kind;
        const char* table;
        Sql::Literal trigger;
        const char* line;
    } cases[] = {
        {10, "ADP_CCR_REFORCOEMPENHO",
         "CREATE TRIGGER RECUSA_10 FOR ADP_CCR_REFORCOEMPENHO ACTIVE BEFORE INSERT POSITION 5 AS BEGIN "
         "EXCEPTION GRAVACAO_RECUSADA; END",
         "REFORÇOEMPENHO(10): ERRO AO GRAVAR A TABELA DE REFORÇO DE EMPENHO (ADP_CCR_REFORCOEMPENHO)!"},
        {12, "ADP_CCR_CRODES",
         "CREATE TRIGGER RECUSA_12 FOR ADP_CCR_CRODES ACTIVE BEFORE INSERT POSITION 5 AS BEGIN EXCEPTION "
         "GRAVACAO_RECUSADA; END",
         "CRONOGRAMADESEMBOLSOMENSAL(12): ERRO AO GRAVAR A TABELA DE CRONOGRAMA DE DESEMBOLSO MENSAL "
         "(ADP_CCR_CRODES)!"},
    };
    // Created once, outside the loop: both triggers name this exception, so it must exist before
    // them, and creating it a second time would fail.
    db.executeImmediate("CREATE EXCEPTION GRAVACAO_RECUSADA 'gravacao recusada'");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // This also keeps the first case's trigger quiet. RECUSA_10 is still active in the second
        // pass, and a leftover entry of kind 10 would make that pass's good run fail.
        exec("DELETE FROM CONDIA_TCE");
        kindEntry(c.kind, QDate(2016, 3, 10), 10000, 0);
        // An assertion that stops the test, since without a good first run there is nothing to
        // compare the failed one with.
        ASSERT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
        const QByteArray document = written();
        // The extra 50.00 makes the journal differ from what was staged, so a second run that got
        // through would show.
        kindEntry(c.kind, QDate(2016, 3, 10), 5000, 0);
        // The trigger comes only after the good run, which inserts into the same table and would
        // otherwise be refused too.
        db.executeImmediate(Sql(c.trigger));
        EXPECT_EQ(run(3), generation::StepResult::NotWritten);
        EXPECT_TRUE(logged(QString::fromUtf8(c.line))) << log.errors().join('\n').toStdString();
        // The month keeps its earlier rows, which are not this run's figures.
        const Sql table = Sql::identifier(QString::fromUtf8(c.table));
        EXPECT_EQ(rows("SELECT SALDOFINAL FROM " + table + " WHERE MES = '03'"), QStringList{"100.00"});
        // A document without the kind's items would be incomplete: the earlier one stays as it was.
        EXPECT_EQ(written(), document);
    }
}

// Follows the journal's spellings to the court's: class 3.3.90.30.00 becomes 33903000, creditor
// type 2 becomes 02 and commitment type 3 becomes 03, alike in the staged row and the document.
TEST_F(CommitmentKinds, ACommitmentIsStagedAndWrittenWithItsCreditorTypeAndClass) {
    kindEntry(9, QDate(2016, 3, 10), 10000, 0,
              {{"FORN_TIPO", "2"},
               {"FORN_IDENT", "12345678909"},
               {"TPEM_NDOC", "3"},
               {"VINGRUPO", "001"},
               {"VINCODIGO", "001"},
               {"CDCATEC", "3.3.90.30.00"}});
    ui.answer(true); // the old application code 001.001 becomes 110.000 on the user's yes
    EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    EXPECT_EQ(
        rows("SELECT ORGAO, UO, UE, FUNCAO, SUBFUNCAO, PROGRAMA, ACAO, CLASSIFICACAO, FONTERECURSOS, "
             "CODIGOAPLICACAO, NUMEROEMPENHO, ANOEMPENHO, TIPOEMPENHO, TIPOCREDOR, NUMEROCREDOR, "
             "REGIMEDESPESA, DATAEMISSAO FROM ADP_CCR_EMISSAOEMPENHO"),
        QStringList{"5|21|2101|04|122|0001|2001|33903000|01|110000|7|2016|03|02|12345678909|1|2016-03-10"});
    // One unbroken fragment, so the order of the elements is checked along with their values.
    EXPECT_TRUE(compact().contains(
        "<EmissaoEmpenho><EntidadeOrcamentaria><gen:Orgao>5</gen:Orgao><gen:UO>21</gen:UO><gen:UE>2101</"
        "gen:UE>"
        "</EntidadeOrcamentaria><Funcao>04</Funcao><SubFuncao>122</SubFuncao><Programa>0001</"
        "Programa><Acao>2001"
        "</Acao><ClassificacaoDespesa>33903000</ClassificacaoDespesa><FonteRecursos>01</FonteRecursos>"
        "<CodigoAplicacao>110000</CodigoAplicacao><NumeroEmpenho><gen:Numero>7</gen:Numero><gen:Ano>2016</"
        "gen:Ano>"
        "</NumeroEmpenho><TipoEmpenho>03</TipoEmpenho><Credor><gen:CPF Tipo=\"02\"><gen:Numero>12345678909"
        "</gen:Numero></gen:CPF></Credor><RegimeDespesa>1</RegimeDespesa><DespesaSemLicitacao>6"
        "</DespesaSemLicitacao><DataEmissao>2016-03-10</DataEmissao><ContaContabil>811130100</"
        "ContaContabil>"))
        << written().toStdString();
}

TEST_F(CommitmentKinds, AClassOffTheCourtsAnalyticClassesIsToldAndTheRowKept) {
    // The class ends in 00.00, so it names no breakdown. The run reports it once but neither drops
    // nor corrects it: 33900000 reaches the document.
    kindEntry(9, QDate(2016, 3, 10), 10000, 0, {{"CDCATEC", "3.3.90.00.00"}});
    EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(log.errors(),
              QStringList{"(9)EMISSÃOEMPENHO - ERRO: MÓDULO CONTAS-EMPENHO->(7) CATEGORIA->33900000 "
                          "INVÁLIDA PARA AUDESP OU NECESSÁRIO O DESDOBRO!)"});
    EXPECT_EQ(values(written(), "ClassificacaoDespesa"), QStringList{"33900000"});
}

// Numbers A and B differ while the commitments carry no bidding, so they must fall into one row:
// 100.00 + 50.00 from February, 10.00 + 5.00 in March, 165.00 at the end. Grouping by the number
// would give two rows.
TEST_F(CommitmentKinds, CommitmentsWithoutBiddingAreNotToldApartByABiddingNumber) {
    kindEntry(9, QDate(2016, 2, 10), 10000, 0, {{"NUMLIC", "A"}});
    kindEntry(9, QDate(2016, 2, 11), 5000, 0, {{"NUMLIC", "B"}});
    kindEntry(9, QDate(2016, 3, 10), 1000, 0, {{"NUMLIC", "A"}});
    kindEntry(9, QDate(2016, 3, 11), 500, 0, {{"NUMLIC", "B"}});
    // February is staged first so that March has earlier rows to be compared with; a mismatch
    // would keep the next run from ending as Written.
    run(2);
    EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    EXPECT_EQ(
        rows("SELECT SALDOINICIAL, MOVIMENTODEBITO, SALDOFINAL FROM ADP_CCR_EMISSAOEMPENHO WHERE MES = '03'"),
        QStringList{"150.00|15.00|165.00"});
}

// In SQL, NULL does not equal NULL, so a plain comparison of key columns would miss February's
// row. The balance warning can appear only if the row was found.
TEST_F(CommitmentKinds, AnEarlierRowWithAnEmptyColumnIsStillTheSameCommitment) {
    const Detail empty{
        {"REGIMEDESPESA", std::nullopt}, {"VINGRUPO", std::nullopt}, {"VINCODIGO", std::nullopt}};
    kindEntry(9, QDate(2016, 2, 10), 10000, 0, empty);
    kindEntry(9, QDate(2016, 3, 10), 1000, 0, empty);
    run(2);
    // Needs no month filter, as only February has been staged so far. The journal still says
    // 100.00, which creates the difference of 90,00 against 100,00 told below.
    exec("UPDATE ADP_CCR_EMISSAOEMPENHO SET SALDOFINAL = 90");
    run(3);
    EXPECT_EQ(
        linesStartingWith("EMISSAOEMPENHO(9): SALDO DO XML ANTERIOR (90,00) DIFERENTE DO SALDO DO DIÁRIO "
                          "(100,00)")
            .size(),
        1)
        << log.errors().join('\n').toStdString();
    EXPECT_TRUE(linesStartingWith("EMISSAOEMPENHO(9): EMPENHO >=").isEmpty());
}

TEST_F(CommitmentKinds, TheMonthsCommitmentsAreComparedWithTheAccountsModule) {
    kindEntry(9, QDate(2016, 3, 10), 10000, 0);
    account("522910100", "D", ""); // of no kind: the detail leaves it out
    // This entry alone causes the mismatch: commitments without it end as Written in the tests
    // above. It supplies the 100,00 of the journal side, against 0,00 in the accounts module.
    entry(QDate(2016, 3, 10), 4, "522910100", 10000, 0, Detail{});
    EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(
        log.errors(),
        (QStringList{"Despesas orçamentárias (OR,GL,ES,AD) lançadas no periodo não estão atualizadas no "
                     "diário Razão. ",
                     "Efetue novamente no diário razão os lançamentos de rotina do periodo ! ", QString(),
                     "-----------------TOTAL ORÇAMENTÁRIO DE DESPESAS EMPENHADAS-------------",
                     "MODULO CONTAS        =0,00", "MÓDULO DIÁRIO-AUDESP =100,00", QString(71, '-')}));
    // The comparison marks the section incorrect although the commitment itself raised no line.
    EXPECT_EQ(logRow("(9)EmissãoEmpenho").image, generation::LogImage::Incorrect);
    // A single class in the document shows that the account of no kind produced no item.
    EXPECT_EQ(values(written(), "ClassificacaoDespesa"), QStringList{"33903900"});
}

// The issue date is part of what tells two items apart: 100.00 and 5.00 on the 10th add up to
// 105.00, while 20.00 on the 20th stays separate. Kinds 10 and 11 follow the same rule in their
// own tables.
TEST_F(CommitmentKinds, ReinforcementsOnTwoDatesAreTwoItemsAndOnOneDateOne) {
    for (const int kind : {10, 11}) {
        kindEntry(kind, QDate(2016, 3, 10), 10000, 0, {{"DATA_XML", "2016-03-10"}});
        kindEntry(kind, QDate(2016, 3, 10), 500, 0, {{"DATA_XML", "2016-03-10"}});
        kindEntry(kind, QDate(2016, 3, 20), 2000, 0, {{"DATA_XML", "2016-03-20"}});
    }
    EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    EXPECT_EQ(rows("SELECT DATAEMISSAOREFORCO, SALDOFINAL FROM ADP_CCR_REFORCOEMPENHO ORDER BY CODIGO"),
              (QStringList{"2016-03-10|105.00", "2016-03-20|20.00"}));
    EXPECT_EQ(rows("SELECT DATAEMISSAOANULACAO, SALDOFINAL FROM ADP_CCR_ANULACAOEMPENHO ORDER BY CODIGO"),
              (QStringList{"2016-03-10|105.00", "2016-03-20|20.00"}));
    EXPECT_EQ(values(written(), "DataEmissaoReforco"), (QStringList{"2016-03-10", "2016-03-20"}));
    EXPECT_TRUE(
        compact().contains("<AnulacaoEmpenho><EntidadeOrcamentaria><gen:Orgao>5</gen:Orgao><gen:UO>21"
                           "</gen:UO><gen:UE>2101</gen:UE></EntidadeOrcamentaria><NumeroEmpenho><gen:Numero>"
                           "7</gen:Numero><gen:Ano>2016</gen:Ano></NumeroEmpenho><DataEmissaoAnulacao>"
                           "2016-03-20</DataEmissaoAnulacao><ContaContabil>811150100</ContaContabil>"))
        << written().toStdString();
}

// The missing year is told twice, by the completeness block and by the kind's own line, yet the
// item is kept with a NULL year in the table.
TEST_F(CommitmentKinds, AReinforcementWithoutItsYearIsToldAndStillWritten) {
    kindEntry(10, QDate(2016, 3, 10), 10000, 0, {{"ANO_DOC", std::nullopt}});
    EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
    EXPECT_TRUE(logged("**Campo Ano do Empenho (ANO_DOC) não pode ser vazio"));
    EXPECT_EQ(
        linesStartingWith("(10)"),
        QStringList{"(10)REFORÇOEMPENHO - ERRO: CAMPO \"ANO_DOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"});
    EXPECT_EQ(rows("SELECT ANOEMPENHO FROM ADP_CCR_REFORCOEMPENHO"), QStringList{"<null>"});
    // An empty element may be written in short or in long form, and the pattern accepts both.
    EXPECT_TRUE(compact().contains(QRegularExpression("<gen:Numero>7</gen:Numero><gen:Ano(/>|></gen:Ano>)")))
        << written().toStdString();
}

} // namespace
