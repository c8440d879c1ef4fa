/*
 * Drives the whole current accounts document of a month or closing period and checks what the run
 * decides around the single kinds: which sections run and in which order, when it refuses to
 * start, how it ends on a cancel or a database failure, and what it leaves in tables, folder, log
 * and message boxes. Tests fill the journal, adjust a RunContext where run(month) is not enough,
 * and read the results back. Periods 13 and 14 are the closings and need closing entries in the
 * journal. Staged rows outlive a run, so a later run sees what an earlier one left.
 */
#include "CurrentAccountFixture.h"

#include "support/PackageValidity.h"
#include "trialbalance/CalculaBalancete.h"

#include <functional>

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;
using audesp::xml::contascorrentes::kDetalheMovimentoMensal;

namespace {

// Adds a small ready journal to the database fixture. Tests about particular balances post their
// own entries instead, so that the expected figures can be traced within the test.
class Driver : public CurrentAccountDb {
public:
    // One entry of each kind in March, and the closing entries of the year.
    void journal() {
        // 500.00 debited to cash, 300.00 debited to a bank account and 120.00 credited to a
        // supplier. The three accounts belong to different kinds, each with its own detail fields,
        // so the month's document has items from more than one section.
        caixa(QDate(2016, 3, 2), 4, 50000, 0);
        entry(QDate(2016, 3, 3), 4, kBanco, 30000, 0,
              {{"BANCO", "001"}, {"AGENCIA", "0001"}, {"DVAGENCIA", "9"}, {"CONTA_XML", "777"}});
        entry(QDate(2016, 3, 4), 4, kFornecedor, 0, 12000,
              {{"FORN_TIPO", "2"}, {"FORN_IDENT", "12345678909"}});
    }
};

TEST_F(Driver, TheWholeDocumentOfAMonthValidates) {
    journal();
    ASSERT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    const QByteArray xml = written();
    EXPECT_EQ(audesp::test::packageErrors(xml), QStringList{});
    EXPECT_EQ(values(xml, "gen:TipoDocumento"), QStringList{"BALANCETE-ISOLADO-CONTA-CORRENTE"});
    EXPECT_EQ(values(xml, "gen:MesExercicio"), QStringList{"3"});
    EXPECT_EQ(values(xml, "ContaContabil"), (QStringList{kCaixa, kBanco, kFornecedor}));
    EXPECT_TRUE(xml.contains("AUDESP_CONTASCORRENTES_2016_A.XSD"));
    // A written document leaves one row here. The test of the failing period query expects none,
    // so the row must not be stored before the document is finished.
    EXPECT_EQ(rows("SELECT REF, TIPO_LANC, USUARIO FROM PCASP_LOG"), QStringList{"03|XML_CORRENTE|TESTE"});
    // The journal's rows without a source, filled before the document (JournalRepairs… below).
    QStringList sections;
    for (const auto& row : log.rows())
        if (row.name != u"Diário")
            sections << row.description;
    // A section is logged even when the month has nothing for it: the journal touches only the
    // first three kinds, yet the later ones appear as well. Number 13 has no section.
    const QStringList firstParts{"Descritor",
                                 "(1)DisponibilidadeFinanceira",
                                 "(2)DomicilioBancario",
                                 "(3)Credor/Fornecedor",
                                 "(4)IdentificadorReceitas",
                                 "(5)ReceitaArrecadar",
                                 "(6)PrevisãoReceitaOrçamentária",
                                 "(7)DotaçãoOrçamentária",
                                 "(8)AlteraçãoDotaçãoOrçamentária",
                                 "(9)EmissãoEmpenho",
                                 "(10)ReforçoEmpenho",
                                 "(11)AnulaçãoEmpenho",
                                 "(12)CronogramaDesembolsoMensal",
                                 "(14)VencimentoEmpenho",
                                 "(15)InscricaoRPNaoProcessado",
                                 "(16)PagamentoEmpenho",
                                 "(17)CancelamentoRP"};
    const QStringList lastParts{"(27)DotacaoUtilizada",
                                "(28)EmpenhoEmitido",
                                "(29)LiquidacaoEmpenho",
                                "(30)OrgaoRecebedor",
                                "(31)TransferenciaPrevidenciaria",
                                "(32)OrgaoConcessor",
                                "(33)CronogramaTransferenciasFinanceiras",
                                "(34)CronogramaTransferenciasPrevidenciarias",
                                "(35)AntecipaçãoReceitaOrçamentária"};
    // Group "Parte 5" follows the first four.
    const QStringList parte5{"(18)ArrecadacaoDiaria",
                             "(19)ConcessaoAdiantamento",
                             "(20)UtilizadoAdiantamento",
                             "(21)DevolucaoAdiantamentos",
                             "(22)ConcessaoConvenios",
                             "(23)RecebimentoConvenios",
                             "(24)QuitacaoConvenios",
                             "(25)Contratos",
                             "(26)PreEmpenho"};
    // The complete list is compared, so adding, removing or moving a kind means changing these
    // lists. Joined in this order, the section numbers rise from 1 to 35.
    EXPECT_EQ(sections, firstParts + parte5 + lastParts);
    EXPECT_EQ(ui.waits(), QStringList{"Salvando Arquivo..."});
}

TEST_F(Driver, TheFinalClosingRenamesTheDocumentsElements) {
    caixa(QDate(2016, 3, 2), 4, 50000, 0);
    // 100.00 credited by a closing entry against the 500.00 of March. Period 14 should open at
    // 500.00 and show this credit as its only movement, although both entries fall in the same
    // year.
    caixa(QDate(2016, 12, 31), 34, 0, 10000);
    // The opening of period 14 was staged in no earlier period: reported, and written all the same.
    ASSERT_EQ(run(14), generation::StepResult::WrittenWithProblems);
    const QByteArray xml = written();
    EXPECT_EQ(audesp::test::packageErrors(xml), QStringList{});
    EXPECT_TRUE(xml.contains("<DetalheMovimentoMensal_14"));
    EXPECT_TRUE(xml.contains("<ContasCorrentes_14>"));
    EXPECT_TRUE(xml.contains("<DisponibilidadeFinanceira_14>"));
    EXPECT_EQ(values(xml, "gen:TipoDocumento"),
              QStringList{"BALANCETE-ISOLADO-ENCERRAMENTO-14-CONTA-CORRENTE"});
    // The closing entries alone are the movement of period 14.
    EXPECT_EQ(values(xml, "SaldoInicial"), QStringList{"500.00"});
    EXPECT_EQ(values(xml, "MovimentoCredito"), QStringList{"100.00"});
    EXPECT_EQ(values(xml, "MovimentoDebito"), QStringList{"0.00"});
    EXPECT_EQ(rows("SELECT MES FROM ADP_CCR_DISPONIBILIDADE"), QStringList{"14"});
}

TEST_F(Driver, AJointPackageEmitsEveryEntitysRowsOfTheMonthInOrder) {
    addEntity(2, 6);
    // The chamber's month, loaded from its own file before the city hall's run.
    exec("INSERT INTO ADP_CCR_DISPONIBILIDADE (CODIGO, ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC, "
         "FONTERECURSOS, "
         "CODIGOAPLICACAO, CONTACONTABIL, SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO, "
         "SALDOFINAL, "
         "NATFINAL) VALUES (0, 2, 6, '03', '2016', '01', '110000', '111110101', 0, 'D', 0, 7, 7, 'D')");
    // The same entity's April row, on an account of its own: if the joint document ignored the
    // month, 111110102 would turn up among its accounts.
    exec("INSERT INTO ADP_CCR_DISPONIBILIDADE (CODIGO, ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC, "
         "FONTERECURSOS, "
         "CODIGOAPLICACAO, CONTACONTABIL, SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO, "
         "SALDOFINAL, "
         "NATFINAL) VALUES (0, 2, 6, '04', '2016', '01', '110000', '111110102', 0, 'D', 0, 8, 8, 'D')");
    caixa(QDate(2016, 3, 2), 4, 50000, 0);

    // This run stages the city hall's rows only. The chamber has no journal entries here, so its
    // item can come only from the row already in the table.
    ASSERT_NE(run(3, generation::Package::Conjunto), generation::StepResult::NotWritten);
    QByteArray xml = written();
    // The chamber's row, stored before the run, comes out first although its court code 6 is
    // higher than the city hall's 5: the order does not follow the entity code.
    EXPECT_EQ(values(xml, "ContaContabil"), (QStringList{"111110101", kCaixa}));
    EXPECT_EQ(values(xml, "Entidade"), (QStringList{"6", "5"}));
    EXPECT_EQ(audesp::test::packageErrors(xml), QStringList{});

    // The chamber's March row is still in the table, but an isolated package must emit the chosen
    // entity's rows alone.
    run(3, generation::Package::Isolado);
    EXPECT_EQ(values(written(), "ContaContabil"), QStringList{kCaixa});
}

TEST_F(Driver, GroupedEntitiesStageDeleteAndEmitUnderOneEntity) {
    addEntity(2, 5); // the chamber shares the city hall's court code
    // The only entry belongs to entity 2, yet the row is expected under entity 1: grouping decides
    // the entity that is stored, not the one that posted the entry.
    caixa(QDate(2016, 3, 2), 4, 50000, 0, 2);
    generation::RunContext ctx = context(choices(3, generation::Package::Isolado, "2"));
    // These three settings make the run work by court code. Code 5 stands for entities 1 and 2
    // together, as both carry it in TABEMPRESA.
    ctx.geraCodigoAudesp = true;
    ctx.codAudesp = "5";
    ctx.campoEntidadeAudesp = " TABEMPRESA.CODAUDESP ";
    run(ctx);
    // The second run must delete under the same entity the first one staged under. If the two
    // differed, the old row would stay and the query below would return two.
    run(ctx);
    EXPECT_EQ(rows("SELECT ENTIDADE_DURV, ENTIDADE_AUDESP FROM ADP_CCR_DISPONIBILIDADE"), QStringList{"1|5"});
    EXPECT_EQ(values(written(), "ContaContabil"), QStringList{kCaixa});
}

TEST_F(Driver, TheClosingsCompletenessCheckSeesTheClosingEntries) {
    caixa(QDate(2016, 3, 2), 4, 50000, 0);
    // The entry without VINCODIGO is a closing entry (type 32) of 31 December, so the missing
    // detail is found only if the check of period 13 reads closing entries as well.
    entry(QDate(2016, 12, 31), 32, kCaixa, 0, 100, {{"FONGRUPO", "1"}, {"VINGRUPO", "110"}});
    caixa(QDate(2016, 12, 31), 34, 0, 100);
    EXPECT_EQ(run(13), generation::StepResult::WrittenWithProblems);
    EXPECT_TRUE(logged("ERRO TAG: (1)DISPONIBILIDADEFINANCEIRA "));
    EXPECT_TRUE(logged("**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio"));
}

TEST_F(Driver, DetailsLeftInAZeroBalanceAccountAtTheClosing) {
    caixa(QDate(2016, 3, 2), 4, 10000, 0);
    // Takes the 100.00 out again under another application code. The account nets to zero while
    // its details stand at 100.00 for 110.000 and -100.00 for 200.000, which is the case to be
    // reported.
    entry(QDate(2016, 3, 3), 4, kCaixa, 0, 10000,
          {{"FONGRUPO", "01"}, {"VINGRUPO", "200"}, {"VINCODIGO", "000"}});
    // A closing entry without value changes no balance, but period 13 is refused when the journal
    // has no closing entry at all.
    caixa(QDate(2016, 12, 31), 34, 0, 0);
    run(13);
    const QStringList errors = log.errors();
    const qsizetype obs = errors.indexOf("OBS: OS DETALHAMENTOS ABAIXO DEVEM SER ZERADOS ");
    ASSERT_GE(obs, 0) << errors.join('\n').toStdString();
    EXPECT_EQ(errors[obs - 1], "ERRO TAG: (1)DISPONIBILIDADEFINANCEIRA ");
    // The account lines start two places after the heading. Both details are listed, and the one
    // with a credit balance carries a minus sign.
    EXPECT_EQ(
        errors.mid(obs + 2, 2),
        (QStringList{
            "CONTA CORRENTE: UG: 1; CONTA CONTABIL: 111110100; FONTE: 01; VINCULO: 110.000 == SALDO: 100.00",
            "CONTA CORRENTE: UG: 1; CONTA CONTABIL: 111110100; FONTE: 01; VINCULO: 200.000 == SALDO: "
            "-100.00"}));
}

TEST_F(Driver, MoreZeroBalanceAccountsThanAStatementMayList) {
    // 1,600 cash accounts whose details net to zero, one still carrying two non-zero details.
    db.executeImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1600) DO BEGIN "
        "INSERT INTO CONPLA_TCE (BALCO, D_C, ESPECIFIC) VALUES ('1111' || LPAD(:I, 5, '0'), 'D', '(1)'); "
        "INSERT INTO CONDIA_TCE (CODIGO, UG, IE, DATAE, BALCO, DEBIT, CREDI, FONGRUPO, VINGRUPO, VINCODIGO) "
        "VALUES (10000 + 2 * :I, 1, 4, '2016-03-02', '1111' || LPAD(:I, 5, '0'), 10, 0, '01', '110', '000'); "
        "INSERT INTO CONDIA_TCE (CODIGO, UG, IE, DATAE, BALCO, DEBIT, CREDI, FONGRUPO, VINGRUPO, VINCODIGO) "
        "VALUES (10001 + 2 * :I, 1, 4, '2016-03-03', '1111' || LPAD(:I, 5, '0'), 0, 10, '01', "
        "CASE WHEN :I = 1599 THEN '200' ELSE '110' END, '000'); "
        "I = I + 1; END END");
    caixa(QDate(2016, 12, 31), 34, 0, 0);
    EXPECT_NE(run(13), generation::StepResult::NotWritten);
    EXPECT_TRUE(logged("OBS: OS DETALHAMENTOS ABAIXO DEVEM SER ZERADOS "));
    // A failed query is logged with a line that starts with "ERRO: ", so its absence shows that
    // the long account list was accepted. The expected "ERRO TAG:" lines do not match this prefix.
    for (const QString& line : log.errors())
        EXPECT_FALSE(line.startsWith("ERRO: ")) << line.toStdString();
    // The account with the leftover is the last of the 1,600, so it is found only if the check
    // goes through the whole list and does not stop at a first batch.
    EXPECT_TRUE(logged(
        "CONTA CORRENTE: UG: 1; CONTA CONTABIL: 111101599; FONTE: 01; VINCULO: 200.000 == SALDO: -10.00"));
}

TEST_F(Driver, GatesEndTheDocumentBeforeAnyKind) {
    journal();
    // Each case spoils one condition of a run that would otherwise go through. The last one
    // changes TABEMPRESA and does not restore it, so a case added after it would start with the
    // journal routine already behind.
    const struct {
        const char* name;
        std::function<void(generation::RunContext&)> adjust;
        QString message;
    } cases[] = {
        {"no month", [](generation::RunContext& c) { c.choices.month = 0; }, "Informe o mês de referência!"},
        {"two parts",
         [](generation::RunContext& c) { c.choices.parts = {true, true, false, false, false, false, false}; },
         "Marcar apenas 1 parte por vez!"},
        {"no part",
         [](generation::RunContext& c) {
             // No part at all is refused with the same message as two parts: a run by parts needs
             // exactly one flag set.
             c.choices.parts = {false, false, false, false, false, false, false};
         },
         "Marcar apenas 1 parte por vez!"},
        {"no closing entry", [](generation::RunContext& c) { c.choices.month = 13; },
         "Não foi encontrado nenhum lançamento de finalização! Portanto não será possível calcular o "
         "balancete!"},
        {"journal routine behind",
         [this](generation::RunContext&) { exec("UPDATE TABEMPRESA SET TRAVA = '2016-02-29'"); },
         "XML não pode ser Gerado! Efetue o lançamento de Rotina do diário pelo menos até o dia 31/03/2016!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        generation::RunContext ctx = context(choices(3));
        c.adjust(ctx);
        const auto before = ui.messages().size();
        EXPECT_EQ(run(ctx), generation::StepResult::NotWritten);
        // Exactly one new box per case: the run must stop at the first condition that fails and
        // not go on to report others.
        ASSERT_EQ(ui.messages().size(), before + 1);
        EXPECT_EQ(ui.messages().back().text, c.message);
        // Nothing may be staged by a refused run, so these conditions have to be checked before
        // the first kind touches its table.
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ADP_CCR_DISPONIBILIDADE"), QStringList{"0"});
    }
}

TEST_F(Driver, OnePartWritesItsOwnFile) {
    journal();
    generation::RunContext ctx = context(choices(3));
    ctx.choices.parts = {true, false, false, false, false, false, false};
    ASSERT_EQ(run(ctx), generation::StepResult::Written);
    // The part's suffix follows the extension, so the file does not take the place of the whole
    // document's .XML file.
    EXPECT_TRUE(
        QFile::exists(ctx.diretorioXml + "BALANCETE-ISOLADO_2016_03_Março_CONTAS-CORRENTES_A.XML_Parte1"));
}

TEST_F(Driver, APartWithoutTheFirstGroupRunsOnlyItsOwnKindsInOrder) {
    journal();
    const struct {
        std::size_t part;
        QStringList sections;
    } cases[] = {
        {3,
         {"Descritor", "(10)ReforçoEmpenho", "(11)AnulaçãoEmpenho", "(12)CronogramaDesembolsoMensal",
          "(14)VencimentoEmpenho", "(15)InscricaoRPNaoProcessado"}},
        {4, {"Descritor", "(16)PagamentoEmpenho", "(17)CancelamentoRP"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        // The complete list of sections is compared below, so rows left by the previous case would
        // break it.
        log.clear();
        generation::RunContext ctx = context(choices(3));
        ctx.choices.parts = {};
        // Part numbers start at 1 and the flags at index 0: part 3 sets parts[2], and the file
        // name ends in "_Parte3".
        ctx.choices.parts[c.part - 1] = true;
        ASSERT_EQ(run(ctx), generation::StepResult::Written);
        EXPECT_TRUE(QFile::exists(ctx.diretorioXml +
                                  "BALANCETE-ISOLADO_2016_03_Março_CONTAS-CORRENTES_A.XML_Parte" +
                                  QString::number(c.part)));
        QStringList sections;
        for (const auto& row : log.rows())
            if (row.name != u"Diário") // the journal's repairs, before the first part's run
                sections << row.description;
        EXPECT_EQ(sections, c.sections);
        // Cash belongs to neither part 3 nor part 4, so its table stays empty although the journal
        // has a cash entry for March.
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ADP_CCR_DISPONIBILIDADE"), QStringList{"0"});
    }
}

TEST_F(Driver, OlderNamesOfTheMonthsFileAreDeleted) {
    const QString folder = suite.dataFolder();
    const QStringList older{"BALANCETE-ISOLADO_CONTASCORRENTES_2016_AMarço.XML",
                            "BALANCETE-ISOLADO_2016_Março_CONTAS-CORRENTES_A.XML"};
    for (const QString& name : older) {
        // The file is closed when the loop variable goes out of scope, before the run tries to
        // delete it; an open file could not be removed on Windows.
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    generation::RunContext ctx = context(choices(3));
    // Even a run of a single part clears the older names, although it writes a file with a name of
    // its own.
    ctx.choices.parts = {false, true, false, false, false, false, false};
    run(ctx);
    for (const QString& name : older)
        EXPECT_FALSE(QFile::exists(folder + name)) << name.toStdString();
}

TEST_F(Driver, TheNoPreviousFileMarkIsClearedFromOctoberOn) {
    const struct {
        int month;
        const char* semxml;
    } cases[] = {{9, "S"}, {10, "<null>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        // Set again for each case, so that a mark cleared by one run cannot decide the outcome of
        // the next.
        exec("UPDATE CADCLI SET SEMXML = 'S'");
        run(c.month);
        // September keeps the mark and October empties it, which rows shows as "<null>".
        EXPECT_EQ(rows("SELECT SEMXML FROM CADCLI"), QStringList{c.semxml});
    }
}

TEST_F(Driver, ARerunOfTheFinalClosingIsNotComparedWithItself) {
    caixa(QDate(2016, 3, 2), 4, 50000, 0);
    caixa(QDate(2016, 12, 31), 34, 0, 10000);
    run(14);
    const QStringList first = log.errors();
    // Opens at 500.00 with no earlier period staged, so the one line is expected already on the
    // first run.
    ASSERT_EQ(first, QStringList{"DISPONIBILIDADE(1): AGRUPAMENTO (UG: 1, CONTA: 111110100, FONTE: 01, "
                                 "VINCULO: 110000) COM SALDO: 500,00 E NÃO ENCONTRANDO NO XML ANTERIOR!"});
    // The table now holds period 14 itself, with a final balance of 500.00 - 100.00 = 400.00.
    // Taken as the earlier period, that row would replace this line with a difference, so the run
    // must leave its own period out of the comparison.
    run(14);
    EXPECT_EQ(log.errors(), first);
}

TEST_F(Driver, TheFinalClosingLeavesTheClosingAccountsOut) {
    // Registered with the same "(1)" as the cash accounts, so its kind alone would bring it into
    // the cash section; only the rule for the final closing keeps it out.
    account("521110000", "D", "(1)");
    caixa(QDate(2016, 12, 31), 34, 0, 10000);
    entry(QDate(2016, 12, 31), 34, "521110000", 10000, 0,
          {{"FONGRUPO", "1"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}});
    run(14);
    EXPECT_EQ(values(written(), "ContaContabil"), QStringList{kCaixa});
    // The account is missing from the table as well as from the document, so it is left out when
    // staging and not just when writing.
    EXPECT_EQ(rows("SELECT CONTACONTABIL FROM ADP_CCR_DISPONIBILIDADE"), QStringList{kCaixa});
}

TEST_F(Driver, AnInversionAtAClosingAdvisesTheFinalEntriesMenu) {
    caixa(QDate(2016, 3, 2), 4, 50000, 0);
    // 500.00 less 5000.00 credited by a closing entry of type 32 gives -4500.00, a credit balance
    // on a debit account.
    caixa(QDate(2016, 12, 31), 32, 0, 500000);
    caixa(QDate(2016, 12, 31), 34, 0, 0);
    run(13);
    EXPECT_TRUE(
        logged("DISPONIBILIDADE(1): AGRUPAMENTO (UG: 1, CONTA: 111110100, FONTE: 01, VINCULO: 110000) "
               "COM SALDO FINAL DE 4.500,00 INVERTIDO EM RELAÇÃO A SUA NATUREZA!"))
        << log.errors().join('\n').toStdString();
    // The advice depends on the period: a month points to the "LANÇAMENTO ROTINA" menu, a closing
    // to "LANÇAMENTO FINAL".
    EXPECT_TRUE(
        logged("SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO RAZÃO, CLIQUE NO MENU \"LANÇAMENTO FINAL > VERIFICAÇÃO "
               "E AJUSTE DE SALDOS <DISPONIBILIDADE FINANCEIRA>\" E EFETUE OS DEVIDOS ACERTOS"));
}

TEST_F(Driver, GroupedEntitiesAreSummedIntoOneRowPerDetail) {
    addEntity(2, 5);
    caixa(QDate(2016, 3, 2), 4, 50000, 0, 1);
    caixa(QDate(2016, 3, 3), 4, 7000, 0, 2);
    generation::RunContext ctx = context(choices(3, generation::Package::Isolado, "2"));
    ctx.geraCodigoAudesp = true;
    ctx.codAudesp = "5";
    ctx.campoEntidadeAudesp = " TABEMPRESA.CODAUDESP ";
    run(ctx);
    // 500.00 of entity 1 and 70.00 of entity 2 share account, source and application code, so they
    // become one row of 570.00 under entity 1 and court code 5.
    EXPECT_EQ(rows("SELECT ENTIDADE_DURV, ENTIDADE_AUDESP, MOVIMENTODEBITO FROM ADP_CCR_DISPONIBILIDADE"),
              QStringList{"1|5|570.00"});
    EXPECT_EQ(values(written(), "MovimentoDebito"), QStringList{"570.00"});
}

TEST_F(Driver, ACancelConfirmedBeforeStagingKeepsTheMonthAndWritesNoFile) {
    journal();
    run(3);
    // The request is pending before the document starts, and the scripted answer below confirms
    // it.
    log.requestCancel();
    ui.answer(true);
    // Calls the driver directly with the context of the last run and the log that carries the
    // cancel request, instead of going through run again.
    generation::MonthlyEnv env{lastContext, log, db};
    DriverServices services{writer};
    // The first run left this file behind. It has to go, or the check for an empty document would
    // read the earlier one.
    QFile::remove(lastContext.diretorioXml + "BALANCETE-ISOLADO_2016_03_Março_CONTAS-CORRENTES_A.XML");
    EXPECT_EQ(contasCorrentes(env, services), generation::StepResult::NotWritten);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ADP_CCR_DISPONIBILIDADE WHERE MES = '03'"), QStringList{"1"});
    EXPECT_TRUE(written().isEmpty());
}

// A user who presses Cancel while the rows of a section are being staged.
class CancellingUser : public ScriptedInteraction {
public:
    // Called back while the run is busy. The request is made only when the log's current row is
    // the chosen section, so the sections before it finish normally. A negative index means that
    // no row is current, and the null check covers calls made before the log is attached.
    void keepResponsive() override {
        ScriptedInteraction::keepResponsive();
        if (log && log->current() >= 0 && log->rows()[log->current()].description == section)
            log->requestCancel();
    }
    // Not owned: the test creates the log with this user and then points back to it, so the
    // pointer can be set only after both exist.
    generation::RunLog* log = nullptr;
    QString section;
};

TEST_F(Driver, ACancelWhileStagingKeepsTheMonthAndStopsTheDocument) {
    journal();
    run(3);
    const QStringList before = rows("SELECT CODIGO, CONTACONTABIL FROM ADP_CCR_DISPONIBILIDADE");
    // Changes March after its first run, so that the second run has something new to stage when it
    // is interrupted.
    caixa(QDate(2016, 3, 9), 4, 100, 0);
    CancellingUser user;
    generation::RunLog cancelLog(user);
    user.log = &cancelLog;
    user.section = "(1)DisponibilidadeFinanceira";
    generation::MonthlyEnv env{lastContext, cancelLog, db};
    QFile::remove(lastContext.diretorioXml + "BALANCETE-ISOLADO_2016_03_Março_CONTAS-CORRENTES_A.XML");
    EXPECT_EQ(contasCorrentes(env, DriverServices{writer}), generation::StepResult::NotWritten);
    // Comparing CODIGO as well as the account shows that the original rows are still there, not
    // new ones with the same content.
    EXPECT_EQ(rows("SELECT CODIGO, CONTACONTABIL FROM ADP_CCR_DISPONIBILIDADE"), before);
    EXPECT_TRUE(written().isEmpty());
    // The cancel ends the document and not just the current kind: the section that would follow
    // must not even be opened.
    for (const auto& row : cancelLog.rows())
        EXPECT_NE(row.description, "(2)DomicilioBancario");
}

TEST_F(Driver, AClosingPeriodClosesOnTheEntitysOwnDateAsItsTrialBalanceDoes) {
    addEntity(2, 6);
    // An entry without value, there only for its date. If one closing date were taken for all
    // entities, 30 December would be used for the city hall too, whose closing entry is of the
    // 31st.
    caixa(QDate(2016, 12, 30), 34, 0, 0, 2); // the chamber closed a day earlier
    caixa(QDate(2016, 1, 1), 1, 100000, 0);
    caixa(QDate(2016, 12, 31), 34, 0, 100000);
    run(14);
    // The 1000.00 opening is cleared by the 1000.00 closing credit, which leaves a final balance
    // of zero. The row is kept because it has an opening and a movement.
    EXPECT_EQ(rows("SELECT SALDOINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO, SALDOFINAL "
                   "FROM ADP_CCR_DISPONIBILIDADE"),
              QStringList{"1000.00|1000.00|0.00|0.00"});

    // Gives the accounts the columns the trial balance works with, so that both calculations can
    // run on the same journal and be compared for period 14. The figures must agree; only the
    // number of decimals differs.
    exec("UPDATE CONPLA_TCE SET N1 = BALCO, TIPO = 'A'");
    ASSERT_FALSE(trialbalance::CALCULA_BALANCETE(db, 14, 0, "1").refusal);
    EXPECT_EQ(rows("SELECT SALDO_INICIAL, CREDI, SALDO_FINAL FROM CONPLA_TCE_MES WHERE MES = 14 AND UG = 1"),
              QStringList{"1000.0000|1000.0000|0.0000"});
}

TEST_F(Driver, APeriodQueryThatFailsEndsTheWholeDocument) {
    journal();
    // A bank detail the engine cannot read: the bank kind's period query fails while it is read.
    exec("ALTER TABLE CONDIA_TCE DROP DVCONTA_XML");
    // A computed column is evaluated when it is read, so adding it succeeds and the cast of the
    // text in DISCRI fails only once the query fetches a row.
    exec("ALTER TABLE CONDIA_TCE ADD DVCONTA_XML COMPUTED BY (CAST(DISCRI AS INTEGER))");
    EXPECT_EQ(run(3), generation::StepResult::NotWritten);
    EXPECT_TRUE(written().isEmpty());
    // One failure gives one line and one box. A second line would mean that the run went on to
    // another kind after the error.
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors()[0].startsWith("ERRO: ")) << log.errors()[0].toStdString();
    ASSERT_EQ(ui.messages().size(), 1u); // told once
    QStringList sections;
    for (const auto& row : log.rows())
        if (row.name != u"Diário") // the journal's repairs, before the document
            sections << row.description;
    EXPECT_EQ(sections, (QStringList{"Descritor", "(1)DisponibilidadeFinanceira"})); // no kind after it
    // The log table has no row for a document that was not finished, even though the cash section
    // had already run.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM PCASP_LOG"), QStringList{"0"});
}

TEST_F(Driver, JournalRepairsAreAskedAndRunWithTheLockLiftedAndRestored) {
    // The suite's journal refuses changes while the installation lock is set.
    db.executeImmediate("CREATE EXCEPTION DIARIO_TRAVADO 'Diario travado'");
    // Makes the lock effective for this test: an update of the journal fails while TRAVADIARIO has
    // a date. A repair can succeed only if the run empties that column first, and the check after
    // each case shows that the date is put back.
    db.executeImmediate("CREATE TRIGGER CONDIA_TCE_TRAVA FOR CONDIA_TCE ACTIVE BEFORE UPDATE POSITION 0 AS "
                        "BEGIN IF (EXISTS (SELECT 1 FROM CADCLI WHERE TRAVADIARIO IS NOT NULL)) THEN "
                        "EXCEPTION DIARIO_TRAVADO; END");
    // Each case is one journal entry with its expected fate. An empty answer means that no
    // question may be asked, true that the repair is accepted, false that it is declined and the
    // run stops.
    const struct {
        const char* name;
        Detail details;
        QDate date = QDate(2016, 3, 2);
        int ug = 1;
        std::optional<bool> answer = {}; // none: nothing to ask
        const char* after = "";          // FONGRUPO|VINGRUPO|VINCODIGO
        const char* told = "";           // the file log's line, with the old values
        bool grouped = false;            // entities grouped by court code (1 and 3 share one)
    } cases[] = {
        {"old application code, missing source",
         {{"VINGRUPO", "001"}, {"VINCODIGO", "001"}},
         QDate(2016, 3, 2),
         1,
         true,
         "01|110|000",
         "Lançamento 1 (conta 111110100, data 02/03/2016, tipo 4, entidade 1, débito 1,00, crédito 0,00) "
         "VINGRUPO 001 alterado para 110, VINCODIGO 001 alterado para 000: código de aplicação antigo "
         "001.001"},
        {"unknown source",
         {{"FONGRUPO", "77"}, {"VINGRUPO", "200"}, {"VINCODIGO", "000"}},
         QDate(2016, 3, 2),
         1,
         true,
         "01|200|000",
         "Lançamento 1 (conta 111110100, data 02/03/2016, tipo 4, entidade 1, débito 1,00, crédito 0,00) "
         "FONGRUPO 77 alterado para 01: fonte de recurso que a tabela de fontes de recurso não tem"},
        {"unknown source kept",
         {{"FONGRUPO", "77"}, {"VINGRUPO", "200"}, {"VINCODIGO", "000"}},
         QDate(2016, 3, 2),
         1,
         false,
         "77|200|000"},
        // No value lost: filled without a question, and told.
        {"blank source",
         {{"FONGRUPO", ""}, {"VINGRUPO", "200"}, {"VINCODIGO", "000"}},
         QDate(2016, 3, 2),
         1,
         {},
         "01|200|000",
         "Lançamento 1 (conta 111110100, data 02/03/2016, tipo 4, entidade 1, débito 1,00, crédito 0,00) "
         "FONGRUPO \"\" alterado para 01: lançamento sem fonte de recurso"},
        // Not the run's period nor entity: the run's question is not theirs.
        {"unknown source of another month",
         {{"FONGRUPO", "77"}, {"VINGRUPO", "200"}, {"VINCODIGO", "000"}},
         QDate(2016, 4, 2),
         1,
         {},
         "77|200|000"},
        {"unknown source of another entity",
         {{"FONGRUPO", "77"}, {"VINGRUPO", "200"}, {"VINCODIGO", "000"}},
         QDate(2016, 3, 2),
         2,
         {},
         "77|200|000"},
        // The document writes the group as the table holds it: nothing to repair.
        {"known source with trailing blanks",
         {{"FONGRUPO", "01  "}, {"VINGRUPO", "200"}, {"VINCODIGO", "001"}},
         QDate(2016, 3, 2),
         1,
         {},
         "01  |200|001"},
        // Group 1 as another form: the group is kept, in the table's form, without a question.
        {"group 1 without its zero",
         {{"FONGRUPO", "1"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}},
         QDate(2016, 3, 2),
         1,
         {},
         "01|110|000",
         "Lançamento 1 (conta 111110100, data 02/03/2016, tipo 4, entidade 1, débito 1,00, crédito 0,00) "
         "FONGRUPO 1 alterado para 01: grupo de fonte de recurso 01 escrito de outra forma"},
        // Another group as another form is no group the table has: asked.
        {"group 2 without its zero",
         {{"FONGRUPO", "2"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}},
         QDate(2016, 3, 2),
         1,
         false,
         "2|110|000"},
        {"nothing to repair",
         {{"FONGRUPO", "01"}, {"VINGRUPO", "110"}, {"VINCODIGO", "001"}},
         QDate(2016, 3, 2),
         1,
         {},
         "01|110|001"},
        // Grouped, the run's entities are those of its court code, and only they.
        {"old application code of an entity of the group",
         {{"VINGRUPO", "001"}, {"VINCODIGO", "001"}},
         QDate(2016, 3, 2),
         3,
         true,
         "01|110|000",
         "Lançamento 1 (conta 111110100, data 02/03/2016, tipo 4, entidade 3, débito 1,00, crédito 0,00) "
         "VINGRUPO 001 alterado para 110, VINCODIGO 001 alterado para 000: código de aplicação antigo "
         "001.001",
         true},
        {"unknown source of an entity outside the group",
         {{"FONGRUPO", "77"}, {"VINGRUPO", "200"}, {"VINCODIGO", "000"}},
         QDate(2016, 3, 2),
         2,
         {},
         "77|200|000",
         "",
         true},
    };
    // Entity 3 shares court code 5 with entity 1, while entity 2 has code 6. In a grouped run for
    // code 5 the entries of 3 are therefore repaired and those of 2 are left alone.
    addEntity(2, 6);
    addEntity(3, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the lock set, and the update of CODIGO below would be refused by
        // the trigger.
        exec("UPDATE CADCLI SET TRAVADIARIO = NULL");
        exec("DELETE FROM CONDIA_TCE");
        entry(c.date, 4, kCaixa, 100, 0, c.details, c.ug);
        // The table holds just the entry inserted above, so this gives it the fixed number that
        // the expected "Lançamento 1" texts need.
        exec("UPDATE CONDIA_TCE SET CODIGO = 1");
        exec("UPDATE CADCLI SET TRAVADIARIO = '2016-06-30'");
        log.clear();
        const std::size_t asked = ui.questions().size();
        // An answer is queued only when a question is expected, so that none is left over for a
        // later case.
        if (c.answer)
            ui.answer(*c.answer);
        generation::RunContext ctx = context(choices(3));
        if (c.grouped) {
            ctx.geraCodigoAudesp = true;
            ctx.codAudesp = "5";
            ctx.campoEntidadeAudesp = " TABEMPRESA.CODAUDESP ";
        }
        const generation::StepResult result = run(ctx);
        EXPECT_EQ(ui.questions().size(), asked + (c.answer ? 1 : 0));
        if (c.answer) {
            // The question changes the user's journal, so the default must be no, and its text
            // must name the entry concerned.
            EXPECT_FALSE(ui.questions().back().defaultYes);
            EXPECT_TRUE(ui.questions().back().text.contains("Lançamento 1 "))
                << ui.questions().back().text.toStdString();
        }
        EXPECT_EQ(rows("SELECT FONGRUPO, VINGRUPO, VINCODIGO FROM CONDIA_TCE"), QStringList{c.after});
        // The lock date is back whether the repair was accepted, declined or not needed.
        EXPECT_EQ(rows("SELECT TRAVADIARIO FROM CADCLI"), QStringList{"2016-06-30"});
        // True only for an answer of no: an empty optional does not compare equal to false.
        // Declining ends the run without files, since the document would otherwise rest on an
        // entry known to be unusable.
        if (c.answer == false) {
            EXPECT_EQ(result, generation::StepResult::NotWritten);
            EXPECT_TRUE(logged("ERRO: O diário não foi alterado: os arquivos não foram gerados."));
        }
        // The change is told in an ordinary log row, not as an error, so the descriptions of all
        // rows are searched.
        if (*c.told) {
            QStringList fileLog;
            for (const auto& row : log.rows())
                fileLog << row.description;
            EXPECT_TRUE(fileLog.contains(QString::fromUtf8(c.told))) << fileLog.join('\n').toStdString();
        }
    }
}

// A field missing from an older table is explained from the error itself (the field and the dataset
// it carries); a database error that merely uses the same words is an ordinary error line.
TEST_F(Driver, AMissingFieldIsExplainedFromTheTypedError) {
    caixa(QDate(2016, 3, 2), 4, 50000, 0);
    // Shows that the document is written with the tables intact, so the failures below come from
    // what each case arranges.
    ASSERT_EQ(run(3), generation::StepResult::Written);
    // The cases build on each other: NATFINAL stays dropped during the second one, where the
    // trigger stops the run at the journal repair, before the staged table matters.
    const struct {
        const char* name;
        std::function<void()> arrange;
        bool structure;
        generation::Package package = generation::Package::Isolado;
    } cases[] = {
        // A failed staging writes no item, so the field is met reading the chamber's loaded month
        // for a joint package that stages nothing.
        {"a staged table without NATFINAL",
         [this] {
             db.executeImmediate("ALTER TABLE ADP_CCR_DISPONIBILIDADE DROP NATFINAL");
             addEntity(2, 6);
             exec("DELETE FROM CONDIA_TCE");
             exec(
                 "INSERT INTO ADP_CCR_DISPONIBILIDADE (CODIGO, ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC, "
                 "FONTERECURSOS, CODIGOAPLICACAO, CONTACONTABIL, SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, "
                 "MOVIMENTODEBITO, SALDOFINAL) VALUES (0, 2, 6, '03', '2016', '01', '110000', '111110101', "
                 "0, "
                 "'D', 0, 7, 7)");
         },
         true, generation::Package::Conjunto},
        {"a journal trigger speaking of a field",
         [this] {
             // The doubled quotes are SQL escapes, so the exception's text equals the line
             // expected for the real missing field. Code that judged by the words alone would take
             // both for a structure error.
             db.executeImmediate("CREATE EXCEPTION PARECE_CAMPO 'CdsConjunto: Field ''NATFINAL'' not found'");
             db.executeImmediate("CREATE TRIGGER PARECE_CAMPO FOR CONDIA_TCE ACTIVE BEFORE UPDATE AS "
                                 "BEGIN EXCEPTION PARECE_CAMPO; END");
             entry(QDate(2016, 3, 3), 4, kCaixa, 100, 0, {{"VINGRUPO", "001"}, {"VINCODIGO", "001"}});
             ui.answer(true); // the old application code's repair, which the trigger refuses
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const auto before = ui.messages().size();
        EXPECT_EQ(run(3, c.package), generation::StepResult::NotWritten);
        ASSERT_EQ(ui.messages().size(), before + 1);
        const auto& box = ui.messages().back();
        // Keeps the error lines with this prefix and leaves other messages aside. The list is
        // checked for being empty first, because last() needs at least one element.
        const QStringList errorLines = log.errors().filter("ERRO: ");
        ASSERT_FALSE(errorLines.isEmpty());
        if (c.structure) {
            EXPECT_EQ(box.title, "ERRO DE ESTRUTURA");
            EXPECT_TRUE(
                box.text.startsWith("O Campo \"NATFINAL\" não foi encontrado na tabela CdsConjunto!! \r"))
                << box.text.toStdString();
            // The box explains the problem to the user, while the log keeps the error's original
            // text with dataset and field.
            EXPECT_EQ(errorLines.last(), "ERRO: CdsConjunto: Field 'NATFINAL' not found");
        } else {
            EXPECT_EQ(box.icon, MessageIcon::Warning);
            EXPECT_NE(box.title, "ERRO DE ESTRUTURA");
            // For an ordinary database error the box and the log carry the same text, and the log
            // only adds the prefix.
            EXPECT_EQ(errorLines.last(), "ERRO: " + box.text);
            EXPECT_TRUE(box.text.contains("Field 'NATFINAL' not found")) << box.text.toStdString();
        }
    }
}

} // namespace
