/*
 * Posts journal entries of kinds (7) and (8) to the KindsDb year database, runs the generation for
 * March and compares what comes out: the step result, the rows staged in the ADP_CCR_ tables, the
 * written document and the error log. Entries start from the complete detail of detailOf, so a
 * test overrides just the columns whose effect it checks. Data goes from journal to staging table
 * to XML, and a missing value can look different at each stage, which is why several tests check
 * the same row in more than one place.
 */
#include "KindsFixture.h"

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

using ExpenseKinds = KindsDb;

// CONVERSAO_DIARIO decides how far the expense class is detailed. With "N" the entries on
// 3.3.90.39.05 and 3.3.90.39.01 both fall on 33903900 and their 100.00 and 200.00 add up to one
// row of 300.00. With "S" each keeps its own class, and the rows come in order of class, not in
// the order they were posted.
TEST_F(ExpenseKinds, TheExpenseClassOfTheAppropriationFollowsTheJournalConversion) {
    const struct {
        const char* conversao;
        QStringList classes;
        QStringList finals;
    } cases[] = {
        {"N", {"33903900"}, {"300.00"}},
        {"S", {"33903901", "33903905"}, {"200.00", "100.00"}},
    };
    kindEntry(7, QDate(2016, 3, 5), 10000, 0, {{"CDCATEC", "3.3.90.39.05"}});
    kindEntry(7, QDate(2016, 3, 6), 20000, 0, {{"CDCATEC", "3.3.90.39.01"}});
    // Both passes read the same two entries. The query has no filter by run, so the second pass
    // matches just when its two rows have replaced the single 33903900 row of the first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conversao);
        exec(Sql("UPDATE CADCLI SET CONVERSAO_DIARIO = ?", QString::fromUtf8(c.conversao)));
        EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
        EXPECT_EQ(rows("SELECT CLASSIFICACAO FROM ADP_CCR_DOTACAOORC ORDER BY CODIGO"), c.classes);
        EXPECT_EQ(values(written(), "ClassificacaoEconomicaDespesa"), c.classes);
        EXPECT_EQ(values(written(), "SaldoFinal"), c.finals);
    }
}

// Three entries that differ in where their budget units come from: 77 and 7701 stand on the entry
// itself, 21 and 2101 are found through CODLO 020101 in the fixture's registers, and with a NULL
// CODLO there is no source left. The amounts 100.00, 200.00 and 300.00 tell which entry became
// which row.
TEST_F(ExpenseKinds, TheBudgetUnitsComeFromTheEntryElseFromItsLocation) {
    kindEntry(7, QDate(2016, 3, 5), 10000, 0, {{"UO", "77"}, {"UE", "7701"}});
    kindEntry(7, QDate(2016, 3, 5), 20000, 0);
    kindEntry(7, QDate(2016, 3, 5), 30000, 0, {{"CODLO", std::nullopt}});
    EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(rows("SELECT ORGAO, UO, UE, SALDOFINAL FROM ADP_CCR_DOTACAOORC ORDER BY CODIGO"),
              (QStringList{"5|<null>|<null>|300.00", "5|21|2101|200.00", "5|77|7701|100.00"}));
    // Units that are NULL in the staging table are written as 0 in the document, so the elements
    // are still there.
    EXPECT_TRUE(compact().contains("<gen:Orgao>5</gen:Orgao><gen:UO>0</gen:UO><gen:UE>0</gen:UE>"));
    EXPECT_TRUE(compact().contains("<gen:Orgao>5</gen:Orgao><gen:UO>21</gen:UO><gen:UE>2101</gen:UE>"));
    // Neither the entry nor its location: the completeness block and the staging lines.
    const QStringList errors = log.errors();
    // The position of the heading is needed because the two field lines are read at a fixed
    // distance from it. Without the assertion, a heading not found (-1) would make the next check
    // read unrelated lines from index 5.
    const qsizetype tag = errors.indexOf("ERRO TAG: (7)DOTACAOORCAMENTÁRIA");
    ASSERT_GE(tag, 0) << errors.join('\n').toStdString();
    EXPECT_EQ(errors.mid(tag + 6, 2), (QStringList{"**Campo Unidade Orçamentária (UO) não pode ser vazio",
                                                   "**Campo Unidade Executora (UE) não pode ser vazio"}));
    // The whole list is compared, so the two entries whose units were found must add no line of
    // their own.
    EXPECT_EQ(linesStartingWith("(7)"),
              (QStringList{"(7)DOTAÇÃOORÇAMENTÁRIA - ERRO: CAMPO \"COD. AUDESP\" DA UNIDADE ORÇAMENTÁRIA NÃO "
                           "INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!",
                           "(7)DOTAÇÃOORÇAMENTÁRIA - ERRO: CAMPO \"COD. AUDESP\" DA UNIDADE EXECUTORA NÃO "
                           "INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!"}));
    EXPECT_EQ(logRow("(7)DotaçãoOrçamentária").image, generation::LogImage::Incorrect);
}

TEST_F(ExpenseKinds, AnAppropriationChangeWithoutItsActIsStagedWithTheActsFillValues) {
    // A NULL number and a type of one blank both count as empty. DATA_XML keeps its default of
    // 2016-03-15, so the publication date is real while the number becomes ten zeros and the type
    // 0.
    kindEntry(8, QDate(2016, 3, 5), 10000, 0, {{"NUMEROATO", std::nullopt}, {"TIPOATO", " "}});
    EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(rows("SELECT NUMEROATO, TIPOATO, DATAPUBLICACAOATO FROM ADP_CCR_ALTERACAODOTACAO"),
              QStringList{"0000000000|0|2016-03-15"});
    EXPECT_TRUE(compact().contains("<Ato Tipo=\"0\"><aux:Numero>0000000000</aux:Numero></Ato>"
                                   "<DataPublicacaoAto>2016-03-15</DataPublicacaoAto>"))
        << written().toStdString();
    EXPECT_EQ(
        linesStartingWith("(8)"),
        (QStringList{"(8)ALTERAÇÃODOTAÇÃOORÇAMENTÁRIA - ERRO: CAMPO \"NUMEROATO\" DO DIÁRIO RAZÃO NÃO PODE "
                     "SER VAZIO!!!",
                     "(8)ALTERAÇÃODOTAÇÃOORÇAMENTÁRIA - ERRO: CAMPO \"TIPOATO\" DO DIÁRIO RAZÃO NÃO PODE SER "
                     "VAZIO!!!"}));
    EXPECT_TRUE(logged("**Campo Numero do Ato (NUMEROATO) não pode ser vazio"));
    EXPECT_EQ(logRow("(8)AlteraçãoDotaçãoOrçamentária").image, generation::LogImage::Incorrect);
}

// The entry is a credit of 100.00 on an account of debit nature, so the final balance ends on the
// opposite side and is reported as inverted.
TEST_F(ExpenseKinds, AnInvertedChangeWithoutApplicationCodesIsToldWithoutItsAmount) {
    // SetUp turned this switch on. With it off, the message has no CODIGO APLICAÇÃO part and the
    // document no CodigoAplicacao element, although the entry still carries VINGRUPO and
    // VINCODIGO.
    exec("UPDATE CADCLI SET VINC_AUDESP = 'N'");
    kindEntry(8, QDate(2016, 3, 5), 0, 10000);
    EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(
        log.errors(),
        (QStringList{"ALTERACAODOTACAOORCAMENTARIA(8): DOTAÇÃO >= ORGÃO: 5, UO: 21, UE: 2101, FUNÇÃO: 04, "
                     "SUBFUNÇÃO: 122, PROGRAMA: 0001, AÇÃO: 2001, CLASSIFICAÇÃO: 33903900, FONTE DE RECURSO: "
                     "01, DATA PUBL.: 2016-03-15, NUMERO DO ATO: 12, TIPO DO ATO: 2, CONTA CONTABIL: "
                     "811120100, ENTIDADE DURV: 1 COM SALDO FINAL INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
                     QString(101, '*'), QString(), QString()}));
    EXPECT_EQ(values(written(), "CodigoAplicacao"), QStringList{});
}

// The table holds other entities' rows of the earlier month, loaded from their documents: a change
// is compared with its own entity's rows only.
TEST_F(ExpenseKinds, AChangeIsComparedWithItsOwnEntitysEarlierRowsOnly) {
    addEntity(2, 6);
    // Apart from the entity, this February row has the same key as the change posted below, and
    // the same balance of 50.00 on the debit side. A comparison that ignored the entity would find
    // it and the expected message would not appear.
    exec("INSERT INTO ADP_CCR_ALTERACAODOTACAO (CODIGO, ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC, ORGAO, "
         "UO, "
         "UE, FUNCAO, SUBFUNCAO, PROGRAMA, ACAO, CLASSIFICACAO, FONTERECURSOS, CODIGOAPLICACAO, "
         "DATAPUBLICACAOATO, NUMEROATO, TIPOATO, CONTACONTABIL, SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, "
         "MOVIMENTODEBITO, SALDOFINAL, NATFINAL) VALUES (0, 2, 6, '02', '2016', 5, 21, 2101, '04', '122', "
         "'0001', '2001', '33903900', '01', '110000', '2016-03-15', '12', '2', '811120100', 0, 'D', 0, 50, "
         "50, 'D')");
    // This February entry gives entity 1 an opening balance of 50.00 in March without a February
    // row of its own in the table, since no run was made for that month. The message names these
    // 50,00, not the 51.00 reached after the March entry.
    kindEntry(8, QDate(2016, 2, 5), 5000, 0);
    kindEntry(8, QDate(2016, 3, 5), 100, 0);
    EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(log.errors(),
              QStringList{
                  "ALTERACAODOTACAOORCAMENTARIA(8): DOTAÇÃO >= ORGÃO: 5, UO: 21, UE: 2101, FUNÇÃO: 04, "
                  "SUBFUNÇÃO: 122, PROGRAMA: 0001, AÇÃO: 2001, CLASSIFICAÇÃO: 33903900, FONTE DE RECURSO: "
                  "01, DATA PUBL.: 2016-03-15, NUMERO DO ATO: 12, TIPO DO ATO: 2, CODIGO APLICAÇÃO: 110000, "
                  "CONTA CONTABIL: 811120100, ENTIDADE DURV: 1 COM SALDO DE 50,00 E NÃO ENCONTRANDO NO "
                  "XML ANTERIOR!"});
}

} // namespace
