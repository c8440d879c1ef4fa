/*
 * Follows the current-account kinds from journal entries to staged rows, XML and log lines. The
 * tests post entries in cents through kindEntry and caixa, adjust CADCLI switches or staged rows
 * where the case needs it, run a period, and compare the ADP_CCR_ tables, the XML or the exact log
 * text. Order matters: an earlier period has to be staged before a later one can be compared with
 * it, and the CancelAt hooks have to be connected before the run they interrupt. The run log is
 * shared state: its signals raise the cancel flag, and its rows show how far a run came.
 */
#include "KindsFixture.h"

#include <algorithm>

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

// What kinds (4) to (17) share: continuity, the final closing and their cancel questions.
using Kinds = KindsDb;

// Plants the same disagreement in one kind after another: February is staged with 90.00, its final
// balance is overwritten with 100.00, and March then opens with 90.00 from the journal. Whole
// texts are compared because the kinds label the same field differently, such as CODIGO DE
// APLICAÇÃO in (5), CODIGO APLICAÇÃO in (8) and CODIGO APLICACAÇÃO in (9).
TEST_F(Kinds, AnOpeningThatDiffersFromTheEarlierMonthIsToldInEachKindsWords) {
    // One letter is written to all three switches, so a case does not show which of them its kind
    // reads. Kinds (5), (6), (7), (8) and (12) appear twice: with "S" the line names the
    // application code, with "N" it does not. Under "N", (7) also loses its CLASSIFICAÇÃO, while
    // (8) keeps it and gains the number and type of the act.
    const struct {
        int kind;
        const char* table;
        const char* switches; // CADCLI's VINC_AUDESP, VINC_PREVRECORC_AUDESP and VINC_CRODES_AUDESP
        QString line;
    } cases[] = {
        {4, "ADP_CCR_IDENTRECEITA", "S",
         "IDENTIFICADORRECEITAS(4): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA "
         "A "
         "RECEITA >= CLASSIFICAÇÃO: 11125001, CONTA CONTABIL: 411120100, ENTIDADE DURV: 1!"},
        {5, "ADP_CCR_ARRECRECEITA", "S",
         "RECEITAARRECADAR(5): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA A "
         "RECEITA >= "
         "CLASSIFICAÇÃO: 11125001, FONTE DE RECURSO: 01, CODIGO DE APLICAÇÃO: 110000, CONTA CONTABIL: "
         "112110100, "
         "ENTIDADE DURV: 1!"},
        {5, "ADP_CCR_ARRECRECEITA", "N",
         "RECEITAARRECADAR(5): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA A "
         "RECEITA >= "
         "CLASSIFICAÇÃO: 11125001, FONTE DE RECURSO: 01, CONTA CONTABIL: 112110100, ENTIDADE DURV: 1!"},
        {6, "ADP_CCR_PREVRECORC", "S",
         "PREVISÃORECEITAORÇAMENTÁRIA(6): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO "
         "(90,00) PARA "
         "A RECEITA >= CLASSIFICAÇÃO: 11125001, FONTE DE RECURSO: 01, CODIGO DE APLICAÇÃO: 110000, CONTA "
         "CONTABIL: "
         "112110200, ENTIDADE DURV: 1!"},
        {6, "ADP_CCR_PREVRECORC", "N",
         "PREVISÃORECEITAORÇAMENTÁRIA(6): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO "
         "(90,00) PARA "
         "A RECEITA >= CLASSIFICAÇÃO: 11125001, FONTE DE RECURSO: 01, CONTA CONTABIL: 112110200, ENTIDADE "
         "DURV: 1!"},
        {7, "ADP_CCR_DOTACAOORC", "S",
         "DOTACAOORCAMENTARIA(7): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA A "
         "DOTAÇÃO "
         ">= ORGÃO: 5, UO: 21, UE: 2101, FUNÇÃO: 04, SUBFUNÇÃO: 122, PROGRAMA: 0001, AÇÃO: 2001, "
         "CLASSIFICAÇÃO: "
         "33903900, FONTE DE RECURSO: 01, CODIGO DE APLICAÇÃO: 110000, CONTA CONTABIL: 811110100, ENTIDADE "
         "DURV: "
         "1!"},
        {7, "ADP_CCR_DOTACAOORC", "N",
         "DOTACAOORCAMENTARIA(7): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA A "
         "DOTAÇÃO "
         ">= ORGÃO: 5, UO: 21, UE: 2101, FUNÇÃO: 04, SUBFUNÇÃO: 122, PROGRAMA: 0001, AÇÃO: 2001, FONTE DE "
         "RECURSO: "
         "01, CONTA CONTABIL: 811110100, ENTIDADE DURV: 1!"},
        {8, "ADP_CCR_ALTERACAODOTACAO", "S",
         "ALTERACAODOTACAOORCAMENTARIA(8): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO "
         "(90,00) PARA "
         "A DOTAÇÃO >= ORGÃO: 5, UO: 21, UE: 2101, FUNÇÃO: 04, SUBFUNÇÃO: 122, PROGRAMA: 0001, AÇÃO: 2001, "
         "CLASSIFICAÇÃO: 33903900, FONTE DE RECURSO: 01, CODIGO APLICAÇÃO: 110000, DATA PUBL.: 2016-02-15, "
         "CONTA "
         "CONTABIL: 811120100, ENTIDADE DURV: 1!"},
        {8, "ADP_CCR_ALTERACAODOTACAO", "N",
         "ALTERACAODOTACAOORCAMENTARIA(8): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO "
         "(90,00) PARA "
         "A DOTAÇÃO >= ORGÃO: 5, UO: 21, UE: 2101, FUNÇÃO: 04, SUBFUNÇÃO: 122, PROGRAMA: 0001, AÇÃO: 2001, "
         "CLASSIFICAÇÃO: 33903900, FONTE DE RECURSO: 01, DATA PUBL.: 2016-02-15, NUMERO DO ATO.: 12, TIPO DO "
         "ATO.: 2, "
         "CONTA CONTABIL: 811120100, ENTIDADE DURV: 1!"},
        {9, "ADP_CCR_EMISSAOEMPENHO", "S",
         "EMISSAOEMPENHO(9): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA O "
         "EMPENHO >= "
         "ORGÃO: 5, UO: 21, UE: 2101, FUNÇÃO: 04, SUBFUNÇÃO: 122, PROGRAMA: 0001, AÇÃO: 2001, CLASSIFICAÇÃO: "
         "33903900, FONTE DE RECURSO: 01, CODIGO APLICACAÇÃO: 110000, EMPENHO: 7, ANO EMPENHO: 2016, TIPO "
         "CREDOR: 01, "
         "NUMERO CREDOR: 12345678000190, TIPO EMPENHO: 01, DATA EMPENHO: 2016-03-10, CONTA CONTABIL: "
         "811130100, "
         "ENTIDADE DURV: 1!"},
        {10, "ADP_CCR_REFORCOEMPENHO", "S",
         "REFORCOEMPENHO(10): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA O "
         "REFORÇO >= "
         "ORGÃO: 5, UO: 21, UE: 2101, EMPENHO: 7, ANO EMPENHO: 2016, DATA: 2016-03-10, CONTA CONTABIL: "
         "811140100, "
         "ENTIDADE DURV: 1!"},
        {11, "ADP_CCR_ANULACAOEMPENHO", "S",
         "ANULACAOEMPENHO(11): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA O "
         "REFORÇO >= "
         "ORGÃO: 5, UO: 21, UE: 2101, EMPENHO: 7, ANO EMPENHO: 2016, DATA: 2016-03-10, CONTA CONTABIL: "
         "811150100, "
         "ENTIDADE DURV: 1!"},
        {12, "ADP_CCR_CRODES", "S",
         "CRONOGRAMADESEMBOLSOMENSAL(12): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO "
         "(90,00) "
         "PARA O CRONOGRAMA >= GRUPO DESPESA: 3, FONTE DE RECURSO: 01, CODIGO DE APLICAÇÃO: 110000, MÊS DE "
         "REF.: 5, CONTA CONTABIL: 811160100, ENTIDADE DURV: 1!"},
        {12, "ADP_CCR_CRODES", "N",
         "CRONOGRAMADESEMBOLSOMENSAL(12): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO "
         "(90,00) "
         "PARA O CRONOGRAMA >= GRUPO DESPESA: 3, FONTE DE RECURSO: 01, MÊS DE REF.: 5, CONTA CONTABIL: "
         "811160100, ENTIDADE DURV: 1!"},
        {14, "ADP_CCR_VENCIMENTOEMPENHO", "S",
         "VENCIMENTOEMPENHO (14): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) >= "
         "EMPENHO N.º 7/2016 VENCIMENTO 2016-03-10!"},
        {15, "ADP_CCR_RPNPROCESSADO", "S",
         "INSCRICAORPNAOPROCESSADO(15): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) "
         "PARA O EMPENHO DE RESTOS >= NUMERO: 7/2016, ORGAO: 5, UO: 21, UE: 2101, DATA DE INSCRIÇÃO: "
         "2016-03-10, CONTA CONTABIL: 811180100, ENTIDADE DURV: 1!"},
        {16, "ADP_CCR_PAGEMPENHO", "S",
         "PAGAMENTOEMPENHO(16): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA O "
         "EMPENHO >= NUMERO: 7/2016, ORGÃO: 5, UO: 21, UE: 2101, DATA DE PAGAMENTO: 2016-03-10, CONTA "
         "CONTABIL: 811190100, ENTIDADE DURV: 1!"},
        {17, "ADP_CCR_CANCELRP", "S",
         "CANCELAMENTORP(17): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA O "
         "EMPENHO >= NUMERO: 7/2016, ORGÃO: 5, UO: 21, UE: 2101, DATA DE CANCELAMENTO: 2016-03-10, CONTA "
         "CONTABIL: 811200100, ENTIDADE DURV: 1!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.left(40).toStdString() + c.switches);
        // The journal and the kind's own table are both emptied per case. Kinds with an "S" and an
        // "N" case use the same table twice, and a row left by the first would be matched by the
        // UPDATE and the run of the second.
        exec("DELETE FROM CONDIA_TCE");
        // A table name cannot be a bound parameter in SQL, so it is joined in as an identifier,
        // while the switch values go through the ? placeholders.
        const Sql table = Sql::identifier(QString::fromUtf8(c.table));
        exec("DELETE FROM " + table);
        const QString switches = QString::fromUtf8(c.switches);
        exec(Sql("UPDATE CADCLI SET VINC_AUDESP = ?, VINC_PREVRECORC_AUDESP = ?, VINC_CRODES_AUDESP = ?",
                 switches, switches, switches));
        // Both entries need the same detail so that they meet in one account key: February's 90.00
        // becomes the opening of the row that March adds 10.00 to. The values also show up in the
        // expected lines, month 5 in (12), 2016-02-15 as the publication date in (8) and
        // 2016-03-10 as the date in the commitment kinds.
        const Detail same{{"MES", "5"}, {"DATA_XML", c.kind == 8 ? "2016-02-15" : "2016-03-10"}};
        kindEntry(c.kind, QDate(2016, 2, 10), 9000, 0, same);
        kindEntry(c.kind, QDate(2016, 3, 10), 1000, 0, same);
        run(2);
        // Has to sit between the two runs. It changes the staged February only, so the journal
        // still gives March an opening of 90.00 against a stored 100.00; changed before run(2),
        // there would be no row to update.
        exec("UPDATE " + table + " SET SALDOFINAL = 100 WHERE MES = '02'");
        run(3);
        // Cutting after the first ": " leaves the kind's head, for example "RECEITAARRECADAR(5):
        // ". Each log line with that head must be the expected one, so a second message of the
        // same form fails the case, while lines with another head are not looked at.
        EXPECT_EQ(linesStartingWith(c.line.left(c.line.indexOf(": ") + 2)), QStringList{c.line})
            << log.errors().join('\n').toStdString();
    }
}

// January continues the year before's final closing (period 14, as loaded) both ways: each opening
// is found there, and each of its balances is opened. The new year's initial budget (entries of
// type 2 dated 1 January) opens January's documents but continues nothing: no closing holds a
// budget not yet approved.
TEST_F(Kinds, JanuaryContinuesTheYearBeforesClosingBothWaysWithoutItsNewBudget) {
    // Set before the first run, because all four January runs of this test work with the year
    // before taken into account.
    exec("UPDATE CADCLI SET CONSIDERA_ANOANT = 'S'");
    // Inserts one cash row of period 14 of 2015 by hand, since no run of 2015 takes place here.
    // The balance is passed twice, as opening and as final, with both movements at zero, so the
    // row agrees with itself. Only the source and the balance vary; the account and the
    // application code stay the same as those in the expected message.
    const auto closing = [&](const char* fonte, const char* saldo) {
        exec(Sql("INSERT INTO ADP_CCR_DISPONIBILIDADE (CODIGO, ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC, "
                 "FONTERECURSOS, CODIGOAPLICACAO, CONTACONTABIL, SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, "
                 "MOVIMENTODEBITO, SALDOFINAL, NATFINAL) VALUES (0, 1, 5, '14', '2015', ?, '110000', "
                 "'111110100', ?, 'D', 0, 0, ?, 'D')",
                 QString::fromUtf8(fonte), QString::fromUtf8(saldo), QString::fromUtf8(saldo)));
    };
    closing("01", "1500.00");
    caixa(QDate(2016, 1, 1), 1, 150000, 0); // the opening lot
    // The opening lot above brings 1500.00, equal to the closing of source 01. This credit of
    // 200.00 gives the final 1300.00 checked further down, so the opening and the final balance of
    // the staged row cannot be mistaken for each other.
    caixa(QDate(2016, 1, 20), 4, 0, 20000);
    // The initial budget: a revenue forecast, an appropriation and their schedule.
    kindEntry(6, QDate(2016, 1, 1), 1000000, 0, {{"MES", "1"}}, 2);
    // The last argument is the entry type. The inserted closing holds a single cash row and
    // nothing for kinds (6), (7) or (12), so the Written result below depends on these type 2
    // entries being left out of the comparison with 2015.
    kindEntry(7, QDate(2016, 1, 1), 500000, 0, {}, 2);
    kindEntry(12, QDate(2016, 1, 1), 40000, 0, {{"MES", "1"}}, 2);
    // A forecast corrected in January by a routine entry continues nothing either, and the budget
    // is still January's opening in the document.
    kindEntry(6, QDate(2016, 1, 15), 25000, 0, {{"MES", "1"}});

    // Written, not WrittenWithProblems, is the real check here: a budget opening looked up in the
    // 2015 closing would have no counterpart to be found.
    EXPECT_EQ(run(1), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    // The budget of 10000.00 stands as the opening although it is dated inside January, and the
    // routine entry of 15 January counts as movement: 10000.00 + 250.00 = 10250.00.
    EXPECT_EQ(
        rows("SELECT SALDOINICIAL, MOVIMENTODEBITO, SALDOFINAL FROM ADP_CCR_PREVRECORC WHERE MES = '01'"),
        QStringList{"10000.00|250.00|10250.00"});
    EXPECT_EQ(rows("SELECT SALDOINICIAL, SALDOFINAL FROM ADP_CCR_DISPONIBILIDADE WHERE MES = '01'"),
              QStringList{"1500.00|1300.00"});

    // A closing balance January does not open (another source) is named, and nothing else is.
    closing("12", "700.00");
    // The same journal is run again with one more closing row, so the changed result comes from
    // that row alone. This is the reverse direction: it starts from a 2015 balance and looks for
    // its opening in January.
    EXPECT_EQ(run(1), generation::StepResult::WrittenWithProblems);
    // The whole error list is compared, which also proves that source 01 and the three budget
    // kinds stay unmentioned.
    EXPECT_EQ(log.errors(),
              QStringList{"(1)DISPONIBILIDADEFINANCEIRA - ERRO: SALDO FINAL DE 700,00 NO ENCERRAMENTO DE "
                          "2015 (MÊS 14) SEM SALDO INICIAL EM JANEIRO NO DIÁRIO (CONTA: 111110100, "
                          "FONTERECURSOS: 12, CODIGOAPLICACAO: 110000)! O SALDO DO EXERCÍCIO ANTERIOR NÃO "
                          "ESTARIA EM NENHUM DOCUMENTO DE 2016."});

    // Opened by January, it goes through; an opening off by a cent is still told, the budget's
    // forecast key beside it untold.
    caixa(QDate(2016, 1, 1), 1, 70000, 0);
    // caixa has no argument for the source, so the entry just posted is moved to source 12
    // afterwards. It is found by the highest CODIGO, therefore no other entry may be posted
    // between the two statements.
    exec("UPDATE CONDIA_TCE SET FONGRUPO = '12' WHERE CODIGO = (SELECT MAX(CODIGO) FROM CONDIA_TCE)");
    EXPECT_EQ(run(1), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    // Raises the stored closing of source 01 by one cent, 1500.01 against the journal's 1500.00,
    // to show that the comparison has no tolerance. Source 12 keeps its 700.00 and still matches.
    exec("UPDATE ADP_CCR_DISPONIBILIDADE SET SALDOFINAL = 1500.01 WHERE EXERC = '2015' AND FONTERECURSOS = "
         "'01'");
    EXPECT_EQ(run(1), generation::StepResult::WrittenWithProblems);
    // Two lines in a fixed order: first the general notice that the loaded closing and the opening
    // disagree, then the key that differs. The notice refers to the differences below it, so the
    // order is part of the expectation.
    EXPECT_EQ(
        log.errors(),
        (QStringList{"ATENÇÃO: O ENCERRAMENTO DE 2015 (MÊS 14) CARREGADO NÃO CONFERE COM A ABERTURA DO "
                     "DIÁRIO (DIFERENÇAS ABAIXO): CONFIRA O ARQUIVO CARREGADO DO EXERCÍCIO ANTERIOR OU OS "
                     "LANÇAMENTOS DE ABERTURA.",
                     "DISPONIBILIDADE(1): SALDO DO XML ANTERIOR (1.500,01) DIFERENTE DO SALDO DO DIÁRIO "
                     "(1.500,00) (UG: 1, CONTA: 111110100, FONTE: 01, VINCULO: 110000)!"}));
}

// Posts 100.00 to one detail and takes 100.00 from another detail of the same account, for each
// kind in the table. The account adds up to zero while two details do not, and period 14 must list
// both. All kinds are posted first and closed in one run, so each block has to be found within a
// shared error list.
TEST_F(Kinds, TheFinalClosingNamesTheItemsAndListsDetailsLeftInZeroBalanceAccounts) {
    // Source 02 is the second detail of the kind (5) case below, which differs from the first only
    // by FONGRUPO.
    RowBuilder(db, "FONGRUPO").set("FONGRUPO", "02").set("NOME", "ESTADO").insert();
    // The lines are written in sorted order, which is not always debit first: in (4) the receipt
    // 11120200 with -100.00 comes before 11125001 with 100.00. The tags keep their trailing space,
    // and their spelling is matched as it stands, as with CRONOGAMADESEMBOLSOMENSAL in (12).
    const struct {
        int kind;
        const char* item;
        const char* tag;
        Detail other; // the detail that takes the credit
        QStringList lines;
    } cases[] = {
        {4,
         "IdentificadorReceitas_14",
         "ERRO TAG: (4)IDENTIFICADORRECEITAS ",
         {{"CODRE", "11120200"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 411120100; RECEITA: 11120200 == SALDO: -100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 411120100; RECEITA: 11125001 == SALDO: 100.00"}},
        {5,
         "ReceitaArrecadar_14",
         "ERRO TAG: (5)RECEITAARRECADAR ",
         {{"FONGRUPO", "02"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 112110100; FONTE: 01; VINCULO: 110.000; RECEITA: 11125001 "
          "== "
          "SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 112110100; FONTE: 02; VINCULO: 110.000; RECEITA: 11125001 "
          "== "
          "SALDO: -100.00"}},
        {6,
         "PrevisaoReceitaOrcamentaria_14",
         "ERRO TAG: (6)PREVISAORECEITAORCAMENTARIA ",
         {{"MES", "4"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 112110200; FONTE: 01; VINCULO: 110.000; MÊS: 3; RECEITA: "
          "11125001 "
          "== SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 112110200; FONTE: 01; VINCULO: 110.000; MÊS: 4; RECEITA: "
          "11125001 "
          "== SALDO: -100.00"}},
        {7,
         "DotacaoOrcamentaria_14",
         "ERRO TAG: (7)DOTACAOORCAMENTÁRIA ",
         {{"CDCATEC", "3.3.90.30.00"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811110100; ORGAO: 5; UO: 21; UE: 2101; FUNÇÃO: 04; "
          "SUBFUNÇÃO: 122; "
          "PROGRAMA: 0001; PROJATIV: 2001; CATEC: 3.3.90.30.00; FONTE: 01; VINCULO: 110.000 == SALDO: "
          "-100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811110100; ORGAO: 5; UO: 21; UE: 2101; FUNÇÃO: 04; "
          "SUBFUNÇÃO: 122; "
          "PROGRAMA: 0001; PROJATIV: 2001; CATEC: 3.3.90.39.00; FONTE: 01; VINCULO: 110.000 == SALDO: "
          "100.00"}},
        {8,
         "AlteracaoDotacaoOrcamentaria_14",
         "ERRO TAG: (8)ALTERACAODOTACAOORCAMENTARIA ",
         {{"NUMEROATO", "13"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811120100; ORGAO: 5; UO: 21; UE: 2101; FUNÇÃO: 04; "
          "SUBFUNÇÃO: 122; "
          "PROGRAMA: 0001; PROJATIV: 2001; CATEC: 3.3.90.39; FONTE: 01; VINCULO: 110.000; NUMERO ATO: 12; "
          "DATA: "
          "15/03/2016 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811120100; ORGAO: 5; UO: 21; UE: 2101; FUNÇÃO: 04; "
          "SUBFUNÇÃO: 122; "
          "PROGRAMA: 0001; PROJATIV: 2001; CATEC: 3.3.90.39; FONTE: 01; VINCULO: 110.000; NUMERO ATO: 13; "
          "DATA: "
          "15/03/2016 == SALDO: -100.00"}},
        {9,
         "EmissaoEmpenho_14",
         "ERRO TAG: (9)EMISSAOEMPENHO ",
         {{"NDOC", "8"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811130100; EMPENHO: 7; ANO: 2016; TIPO EMP.: 1; LICIT: 6; "
          "NUMLIC: ; "
          "REGIME: 1; TIPO FORNEC: 1; FORNECEDOR: 12345678000190; ORGÃO: 5; UO: 21; UE: 2101; FUNÇÃO: 04; "
          "SUBFUNÇÃO: "
          "122; PROGRAMA: 0001; PROJATIV: 2001; CATEC: 3.3.90.39.00; FONTE: 01; VINCULO: 110.000; DATA: "
          "10/03/2016 "
          "== SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811130100; EMPENHO: 8; ANO: 2016; TIPO EMP.: 1; LICIT: 6; "
          "NUMLIC: ; "
          "REGIME: 1; TIPO FORNEC: 1; FORNECEDOR: 12345678000190; ORGÃO: 5; UO: 21; UE: 2101; FUNÇÃO: 04; "
          "SUBFUNÇÃO: "
          "122; PROGRAMA: 0001; PROJATIV: 2001; CATEC: 3.3.90.39.00; FONTE: 01; VINCULO: 110.000; DATA: "
          "10/03/2016 "
          "== SALDO: -100.00"}},
        {10,
         "ReforcoEmpenho_14",
         "ERRO TAG: (10)REFORCOEMPENHO ",
         {{"NDOC", "8"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811140100; EMPENHO: 7; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811140100; EMPENHO: 8; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: -100.00"}},
        {11,
         "AnulacaoEmpenho_14",
         "ERRO TAG: (11)ANULACAOEMPENHO ",
         {{"NDOC", "8"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811150100; EMPENHO: 7; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811150100; EMPENHO: 8; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: -100.00"}},
        {12,
         "CronogramaDesembolsoMensal_14",
         "ERRO TAG: (12)CRONOGAMADESEMBOLSOMENSAL ",
         {{"GRUPO_DES", "4"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811160100; FONTE: 01; VINCULO: 110.000; GRUPO DES.: 3; "
          "MÊS: 3 "
          "== SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811160100; FONTE: 01; VINCULO: 110.000; GRUPO DES.: 4; "
          "MÊS: 3 "
          "== SALDO: -100.00"}},
        {14,
         "VencimentoEmpenho_14",
         "ERRO TAG: (14)VENCIMENTOEMPENHO ",
         {{"NDOC", "8"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811170100; EMPENHO: 7; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811170100; EMPENHO: 8; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: -100.00"}},
        {15,
         "InscricaoRPNaoProcessado_14",
         "ERRO TAG: (15)INSCRICAORPNAOPROCESSADO ",
         {{"NDOC", "8"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811180100; EMPENHO: 7; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811180100; EMPENHO: 8; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: -100.00"}},
        {16,
         "PagamentoEmpenho_14",
         "ERRO TAG: (16)PAGAMENTOEMPENHO ",
         {{"NDOC", "8"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811190100; EMPENHO: 7; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811190100; EMPENHO: 8; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: -100.00"}},
        {17,
         "CancelamentoRP_14",
         "ERRO TAG: (17)CANCELAMENTORP ",
         {{"NDOC", "8"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811200100; EMPENHO: 7; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811200100; EMPENHO: 8; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: -100.00"}},
    };
    for (const auto& c : cases) {
        kindEntry(c.kind, QDate(2016, 3, 5), 10000, 0);
        // Fields not named in c.other keep the values of the first entry, so the two details
        // differ in exactly one field. A second differing field would still cancel out but would
        // no longer match the expected line.
        kindEntry(c.kind, QDate(2016, 3, 6), 0, 10000, c.other);
    }
    // An entry of type 34 on the last day of the year, posted before the closing is run. Both its
    // amounts are zero, so it moves no balance.
    caixa(QDate(2016, 12, 31), 34, 0, 0);
    run(14);
    const QString xml = QString::fromLatin1(written());
    // Taken once after the single run; the loop below searches this copy again for each kind.
    const QStringList errors = log.errors();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // One item per detail, so two per kind. The pattern includes both angle brackets and
        // therefore counts opening tags only, not the closing ones that start with "</".
        EXPECT_EQ(xml.count(QStringLiteral("<%1>").arg(c.item)), 2);
        // indexOf compares whole lines, so the trailing space in the tag counts. The same heading
        // without that space is a different line, the one the CancelAt tests wait for.
        const qsizetype block = errors.indexOf(c.tag);
        // ASSERT rather than EXPECT, because the positions below are counted from block. A missing
        // tag gives -1, and block + 1 would then read the first line of some other message. It
        // also ends the test for the kinds still to come.
        ASSERT_GE(block, 0) << errors.join('\n').toStdString();
        EXPECT_EQ(errors.value(block + 1), "OBS: OS DETALHAMENTOS ABAIXO DEVEM SER ZERADOS ");
        // The block is read by position: the tag, the OBS line, one line that is not examined,
        // then the two details. Sorting makes the check independent of the order in which the
        // details are listed.
        QStringList lines = errors.mid(block + 3, 2);
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(Kinds, TheClosingsZeroDetailCheckGroupsTheExpenseClassAsEachAppropriationKindFixes) {
    // Two classes that share their first 9 characters and cancel out: grouped whole they are two
    // details left with a balance, cut to 9 characters one detail of none.
    const QStringList whole{"3.3.90.39.00 == 100.00", "3.3.90.39.05 == -100.00"};
    // Kind (7) depends on VINC_AUDESP alone: "S" keeps the whole class under either value of
    // CONVERSAO_DIARIO, and "N" cuts it under either. Kind (8) is cut in both of its cases. An
    // empty list means that no detail may be listed.
    const struct {
        int kind;
        const char* vinc;      // CADCLI.VINC_AUDESP
        const char* conversao; // CADCLI.CONVERSAO_DIARIO
        QStringList details;   // "CATEC == SALDO" of each line of the block
    } cases[] = {
        {7, "S", "N", whole},                    // the whole class with the application code
        {7, "S", "S", whole}, {7, "N", "S", {}}, // its first 9 characters without
        {7, "N", "N", {}},    {8, "S", "S", {}}, // always its first 9 characters
        {8, "N", "N", {}},
    };
    // Picks the expense class up to its semicolon and the balance at the end of the line. A line
    // with "CATEC: 3.3.90.39.00; FONTE: 01; ... == SALDO: 100.00" is reduced to "3.3.90.39.00 ==
    // 100.00", so the other fields do not have to be repeated in each case.
    const QRegularExpression detail("; CATEC: ([^;]*);.* == SALDO: (.*)$");
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("(%1) VINC_AUDESP %2 CONVERSAO_DIARIO %3")
                         .arg(c.kind)
                         .arg(c.vinc, c.conversao)
                         .toStdString());
        // The entries of the case before would otherwise be added to these, and kinds (7) and (8)
        // would then both be present in the closing.
        exec("DELETE FROM CONDIA_TCE");
        exec(Sql("UPDATE CADCLI SET VINC_AUDESP = ?, CONVERSAO_DIARIO = ?", QString::fromUtf8(c.vinc),
                 QString::fromUtf8(c.conversao)));
        kindEntry(c.kind, QDate(2016, 3, 5), 10000, 0, {{"CDCATEC", "3.3.90.39.00"}});
        kindEntry(c.kind, QDate(2016, 3, 6), 0, 10000, {{"CDCATEC", "3.3.90.39.05"}});
        caixa(QDate(2016, 12, 31), 34, 0, 0);
        run(14);
        QStringList details;
        for (const QString& line : log.errors())
            if (const auto match = detail.match(line);
                line.startsWith("CONTA CORRENTE: ") && match.hasMatch())
                details << match.captured(1) + " == " + match.captured(2);
        // Sorted so that the class ending in 00 comes before the one ending in 05, as in the
        // expected list.
        details.sort();
        EXPECT_EQ(details, c.details) << log.errors().join('\n').toStdString();
    }
}

// A user who presses Cancel as the error log or the file log reaches a given line.
class CancelAt : public KindsDb {
public:
    // Waits for one exact line, without trimming, so a heading that differs by a trailing space
    // does not trigger it. The slot runs inside the run, at the moment the line is added, and only
    // raises the flag; when the run reacts to it is what the tests measure. The connection lasts
    // as long as the log.
    void cancelOnError(const QString& line) {
        QObject::connect(&log, &generation::RunLog::errorAdded, [this, line](const QString& added) {
            if (added == line)
                log.requestCancel();
        });
    }
    // The same for the file log. The signal carries only the row's index, so the description is
    // read back from log.rows().
    void cancelOnRow(const QString& description) {
        QObject::connect(&log, &generation::RunLog::rowAdded, [this, description](int row) {
            if (log.rows()[static_cast<std::size_t>(row)].description == description)
                log.requestCancel();
        });
    }
    // A row of `table` for `mm` as an earlier run left it.
    void stageEarlier(const char* table, const char* mm) {
        // The row carries account 811110100 and a movement of 1, values that a test can recognise
        // later. If it is still there after a cancelled run, the run did not replace the month's
        // rows. The table must have these common columns, and those of the kind itself are left
        // unset.
        exec("INSERT INTO " + Sql::identifier(QString::fromUtf8(table)) +
             Sql(" (CODIGO, ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC, CONTACONTABIL, SALDOINICIAL, "
                 "NATINICIAL, "
                 "MOVIMENTOCREDITO, MOVIMENTODEBITO, SALDOFINAL, NATFINAL) "
                 "VALUES (0, 1, 5, ?, '2016', '811110100', 0, 'D', 0, 1, 1, 'D')",
                 QString::fromUtf8(mm)));
    }
    // The document's sections, without the journal's repairs made before it.
    QStringList sections() const {
        // Leaves the descriptions in log order, so a test can read from the last one how far the
        // document came before it ended.
        QStringList out;
        for (const auto& row : log.rows())
            if (row.name != u"Diário")
                out << row.description;
        return out;
    }
};

// The cancel is requested as early as the "Descritor" row. The entry lacks its NDOC on purpose: a
// completeness check would have to report it, so the empty error list proves that the question
// came before the check. The row staged for March must survive.
TEST_F(CancelAt, TheCommitmentsFirstQuestionEndsTheDocumentBeforeAnything) {
    stageEarlier("ADP_CCR_EMISSAOEMPENHO", "03");
    kindEntry(9, QDate(2016, 3, 10), 10000, 0, {{"NDOC", std::nullopt}});
    generation::RunContext ctx = context(choices(3));
    // Exactly one part is chosen, here the second, the one with the commitments. The flags are
    // counted from zero, so index 1 belongs to Parte2 in the file name below.
    ctx.choices.parts = {false, true, false, false, false, false, false};
    cancelOnRow("Descritor");
    // The answer is stored before the run starts, because the question is asked in the middle of
    // run(ctx) and the test has no chance to reply then.
    ui.answer(true);
    EXPECT_EQ(run(ctx), generation::StepResult::NotWritten);
    EXPECT_EQ(log.errors(), QStringList{});
    EXPECT_EQ(sections(), QStringList{"Descritor"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ADP_CCR_EMISSAOEMPENHO WHERE MES = '03'"), QStringList{"1"});
    // Refusing to write also means leaving no file at the name of the part.
    EXPECT_FALSE(
        QFile::exists(ctx.diretorioXml + "BALANCETE-ISOLADO_2016_03_Março_CONTAS-CORRENTES_A.XML_Parte2"));
}

// The entry of (10) lacks its year, which produces the heading that triggers the cancel. The entry
// of (11) is complete, yet it must not be staged either, because the question comes before the
// first section of the part.
TEST_F(CancelAt, TheReinforcementsQuestionComesAfterBothChecks) {
    stageEarlier("ADP_CCR_REFORCOEMPENHO", "03");
    kindEntry(10, QDate(2016, 3, 10), 10000, 0, {{"ANO_DOC", std::nullopt}});
    kindEntry(11, QDate(2016, 3, 10), 10000, 0);
    generation::RunContext ctx = context(choices(3));
    ctx.choices.parts = {false, false, true, false, false, false, false};
    cancelOnError("ERRO TAG: (10)REFORCOEMPENHO");
    ui.answer(true);
    EXPECT_EQ(run(ctx), generation::StepResult::NotWritten);
    EXPECT_TRUE(logged("**Campo Ano do Empenho (ANO_DOC) não pode ser vazio"));
    EXPECT_EQ(sections(), QStringList{"Descritor"});
    // Still one row: the earlier one was not deleted, and no new one was added beside it.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ADP_CCR_REFORCOEMPENHO WHERE MES = '03'"), QStringList{"1"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ADP_CCR_ANULACAOEMPENHO"), QStringList{"0"});
    // One question for the whole part, although it covers both (10) and (11).
    EXPECT_EQ(ui.questions().size(), 1u);
}

// The first two entries leave 100.00 on commitment 7 and -100.00 on commitment 8 in an account of
// zero, which is what the zero-detail check would list. The third lacks its number and triggers
// the cancel. That the OBS line is missing shows the run ended between the completeness check and
// the zero-detail check.
TEST_F(CancelAt, TheAnnulmentsQuestionComesBeforeTheClosingsZeroDetailCheck) {
    stageEarlier("ADP_CCR_ANULACAOEMPENHO", "13");
    kindEntry(11, QDate(2016, 3, 10), 10000, 0);
    kindEntry(11, QDate(2016, 3, 11), 0, 10000, {{"NDOC", "8"}});
    // Of no commitment number, with amounts at stake (one with none would only be a warning).
    kindEntry(11, QDate(2016, 12, 31), 100, 100, {{"NDOC", std::nullopt}}, 33);
    caixa(QDate(2016, 12, 31), 34, 0, 0);
    generation::RunContext ctx = context(choices(13));
    ctx.choices.parts = {false, false, true, false, false, false, false};
    // The heading without the trailing space belongs to the completeness check; with the space it
    // would be the heading of the zero-detail check, which must not be reached here.
    cancelOnError("ERRO TAG: (11)ANULACAOEMPENHO");
    ui.answer(true);
    EXPECT_EQ(run(ctx), generation::StepResult::NotWritten);
    EXPECT_TRUE(logged("**Campo Número do Empenho (NDOC) não pode ser vazio"));
    EXPECT_FALSE(logged("OBS: OS DETALHAMENTOS ABAIXO DEVEM SER ZERADOS "));
    // The section of (10) is already in the log and that of (11) is not: the two kinds of this
    // part are handled one after the other, each with its own question.
    EXPECT_EQ(sections(), (QStringList{"Descritor", "(10)ReforçoEmpenho"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ADP_CCR_ANULACAOEMPENHO WHERE MES = '13'"), QStringList{"1"});
}

// Requests the cancel when the section of the kind opens, later than in the tests above. The run
// is then already past its questions, so it has to stop by the flag alone and still keep the rows
// of the month.
TEST_F(CancelAt, ACancelInsideTheScheduleAndPayableKindsKeepsTheMonthsRows) {
    const struct {
        int kind;
        std::size_t part;
        const char* table;
        const char* section;
    } cases[] = {
        {12, 3, "ADP_CCR_CRODES", "(12)CronogramaDesembolsoMensal"},
        {14, 3, "ADP_CCR_VENCIMENTOEMPENHO", "(14)VencimentoEmpenho"},
        {15, 3, "ADP_CCR_RPNPROCESSADO", "(15)InscricaoRPNaoProcessado"},
        {16, 4, "ADP_CCR_PAGEMPENHO", "(16)PagamentoEmpenho"},
        {17, 4, "ADP_CCR_CANCELRP", "(17)CancelamentoRP"},
        {18, 5, "ADP_CCR_ARRECADACAODIARIA", "(18)ArrecadacaoDiaria"},
        {26, 5, "ADP_CCR_PREEMPENHO", "(26)PreEmpenho"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        stageEarlier(c.table, "03");
        kindEntry(c.kind, QDate(2016, 3, 10), 10000, 0);
        generation::RunContext ctx = context(choices(3));
        ctx.choices.parts = {};
        // The table counts parts from 1 as the file names do, while the flags start at 0. The line
        // above clears them all first, so only this part is run.
        ctx.choices.parts[c.part - 1] = true;
        const QString section = QString::fromUtf8(c.section);
        // Connected here and not through cancelOnRow because it must be removed again: the lambda
        // holds section by reference, and that string ends with this turn of the loop.
        const auto connection = QObject::connect(&log, &generation::RunLog::rowAdded, [&](int row) {
            if (log.rows()[static_cast<std::size_t>(row)].description == section)
                log.requestCancel();
        });
        EXPECT_EQ(run(ctx), generation::StepResult::NotWritten);
        // The flag ends the row loop without a question.
        EXPECT_TRUE(ui.questions().empty());
        // Part 3 contains (12), (14) and (15), so sections of other kinds may stand before this
        // one. Only the last section is checked, which shows that nothing was opened after the
        // cancel.
        EXPECT_EQ(sections().back(), section);
        // 811110100 is the marker account from stageEarlier. A row staged from the new entry would
        // carry the account of its own kind, for example 811160100 for (12).
        EXPECT_EQ(rows("SELECT CONTACONTABIL FROM " + Sql::identifier(QString::fromUtf8(c.table)) +
                       " WHERE MES = '03'"),
                  QStringList{"811110100"});
        // Both steps are needed before the next case: without the disconnect the old lambda would
        // read a string that no longer exists, and without clearCancel the next run would start
        // with the flag already raised.
        QObject::disconnect(connection);
        log.clearCancel();
    }
}

} // namespace
