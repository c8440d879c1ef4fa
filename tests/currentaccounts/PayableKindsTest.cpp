/*
 * Follows the schedule, due-date, payable, payment and cancellation kinds from journal entry to
 * staged row, XML item and log line. The tests post entries in cents with a Detail that overrides
 * or removes single fields, run March, and check the three results side by side. An entry that
 * lacks a field may be left out, or staged with a null and reported, and the difference between
 * the kinds is what many cases pin down. Tests that loop over one journal table empty CONDIA_TCE
 * per case, while continuity tests run February first so that March has something to compare with.
 */
#include "KindsFixture.h"

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

// Kinds (12) and (14) to (17): the disbursement schedule and the commitments' due dates, payables,
// payments and cancellations.
using PayableKinds = KindsDb;

// The separator line that the log puts after an inversion message; the last test expects exactly
// 101 asterisks.
const QString kStars(101, QLatin1Char('*'));

TEST_F(PayableKinds, TheScheduleCarriesTheApplicationCodeOnlyWithItsSwitch) {
    // vingrupo and vincodigo are the two halves of the code in the journal. 110 and 000 give
    // 110000, while 001 and 000 give 11000, which is not the plain joining of the two. The same
    // 110 and 000 give no code at all when the switch is "N".
    const struct {
        const char* name;
        const char* crodes; // CADCLI.VINC_CRODES_AUDESP
        std::optional<QString> vingrupo, vincodigo;
        const char* staged; // GRUPODESPESA|FONTERECURSOS|CODIGOAPLICACAO|MESCRODES
        const char* code;   // the item's CodigoAplicacao, "" when it has none
    } cases[] = {
        {"switch off", "N", "110", "000", "3|01|<null>|5", ""},
        {"999/999 is no code", "S", "999", "999", "3|01|<null>|5", ""},
        {"000/000 is no code", "S", "000", "000", "3|01|<null>|5", ""},
        {"group 001 is 11000 whatever its detail", "S", "001", "000", "3|01|11000|5", "11000"},
        {"group and trimmed detail", "S", "110", "000", "3|01|110000|5", "110000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM CONDIA_TCE");
        exec(Sql("UPDATE CADCLI SET VINC_CRODES_AUDESP = ?", QString::fromUtf8(c.crodes)));
        // The entry is dated in March but its MES is 5. The staged row must therefore have MES 03,
        // the month of the run, and MESCRODES 5, the month taken from the detail.
        kindEntry(12, QDate(2016, 3, 10), 0, 10000,
                  {{"VINGRUPO", c.vingrupo}, {"VINCODIGO", c.vincodigo}, {"MES", "5"}});
        run(3);
        // A credit leaves this kind with an inverted balance, and that message starts with
        // "CRONOGRAMADESEMBOLSOMENSAL(12)". Filtering on "(12)" sees the staging errors only,
        // which is also why the result of run(3) is not compared.
        EXPECT_EQ(linesStartingWith("(12)"), QStringList{}) << log.errors().join('\n').toStdString();
        EXPECT_EQ(rows("SELECT GRUPODESPESA, FONTERECURSOS, CODIGOAPLICACAO, MESCRODES FROM ADP_CCR_CRODES "
                       "WHERE MES = '03'"),
                  QStringList{c.staged});
        // An empty code gives an empty string, not an empty element. Joined into the text below,
        // it requires FonteRecursos to be followed directly by Mes, so an item with an empty
        // CodigoAplicacao would fail.
        const QString code =
            *c.code ? QStringLiteral("<CodigoAplicacao>%1</CodigoAplicacao>").arg(c.code) : QString();
        EXPECT_TRUE(compact().contains("<CronogramaDesembolsoMensal><Entidade>5</Entidade><GrupoDespesa>3"
                                       "</GrupoDespesa><FonteRecursos>01</FonteRecursos>" +
                                       code + "<Mes>5</Mes><ContaContabil>811160100</ContaContabil>"))
            << written().toStdString();
    }
}

TEST_F(PayableKinds, AScheduleEntryWithoutItsGroupOrMonthIsToldAndStillStaged) {
    kindEntry(12, QDate(2016, 3, 10), 0, 10000, {{"GRUPO_DES", std::nullopt}, {"VINGRUPO", std::nullopt}});
    EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
    // The application-code line is printed for an entry listed for another column.
    EXPECT_EQ(linesStartingWith("**Campo"),
              (QStringList{"**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio",
                           "**Campo Grupo da Despesa (GRUPO_DES) não pode ser vazio"}));
    EXPECT_TRUE(logged("(12)CRONOGRAMADESEMBOLSOMENSAL - ERRO: CAMPO \"GRUPO_DES\" DO DIÁRIO RAZÃO NÃO PODE "
                       "SER VAZIO!!!"));
    // The missing expense group is staged as null and the row is kept; the detail gives no MES
    // here, and the month of the schedule is 3.
    EXPECT_EQ(rows("SELECT GRUPODESPESA, MESCRODES FROM ADP_CCR_CRODES"), QStringList{"<null>|3"});
}

TEST_F(PayableKinds, TheDueDateAndTheUnitsOfACommitment) {
    // In the second case only the UO is missing: it is filled with 21 from the location, while the
    // UE stays 44 and is not replaced by the location's 2101. In the third the location gives no
    // unit either, so the column is null, the item shows 0 and the log has two lines.
    const struct {
        const char* name;
        Detail detail;
        const char* staged; // ORGAO|UO|UE|NUMEROEMPENHO|ANOEMPENHO|DATAVENCIMENTO
        const char* budget; // the item's EntidadeOrcamentaria content
        QStringList lines;  // the completeness and staging lines
    } cases[] = {
        {"the due date as the court writes it",
         {{"DATA_XML", "2016-03-05"}},
         "5|21|2101|7|2016|2016-03-05",
         "<gen:Orgao>5</gen:Orgao><gen:UO>21</gen:UO><gen:UE>2101</gen:UE>",
         {}},
        {"a unit the entry lacks comes from its location",
         {{"UO", std::nullopt}, {"UE", "44"}, {"DATA_XML", "2016-03-05"}},
         "5|21|44|7|2016|2016-03-05",
         "<gen:Orgao>5</gen:Orgao><gen:UO>21</gen:UO><gen:UE>44</gen:UE>",
         {}},
        {"a unit neither has",
         {{"CODLO", "990101"}, {"UE", "44"}, {"DATA_XML", "2016-03-05"}},
         "5|<null>|44|7|2016|2016-03-05",
         "<gen:Orgao>5</gen:Orgao><gen:UO>0</gen:UO><gen:UE>44</gen:UE>",
         {"**Campo Unidade Orçamentária (UO) não pode ser vazio",
          "(14)VENCIMENTOEMPENHO - ERRO: CAMPO \"COD. AUDESP\" DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO NAS "
          "CLASSIFICAÇÕES INICIAIS!!!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM CONDIA_TCE");
        kindEntry(14, QDate(2016, 3, 10), 0, 10000, c.detail);
        run(3);
        // The test joins the two groups itself, completeness lines first, so their order relative
        // to each other in the log is not checked. The inversion message starts with
        // "VENCIMENTOEMPENHO (14)" and falls under neither prefix.
        QStringList lines = linesStartingWith("**Campo") + linesStartingWith("(14)");
        EXPECT_EQ(lines, c.lines) << log.errors().join('\n').toStdString();
        EXPECT_EQ(rows("SELECT ORGAO, UO, UE, NUMEROEMPENHO, ANOEMPENHO, DATAVENCIMENTO FROM "
                       "ADP_CCR_VENCIMENTOEMPENHO WHERE MES = '03'"),
                  QStringList{c.staged});
        // The due date is 2016-03-05 although the entry is dated 10 March: it comes from DATA_XML
        // and not from the date of the entry.
        EXPECT_TRUE(compact().contains("<VencimentoEmpenho><EntidadeOrcamentaria>" + QString(c.budget) +
                                       "</EntidadeOrcamentaria><NumeroEmpenho><gen:Numero>7</gen:Numero>"
                                       "<gen:Ano>2016</gen:Ano></NumeroEmpenho><DataVencimento>2016-03-05"
                                       "</DataVencimento><ContaContabil>811170100</ContaContabil>"))
            << written().toStdString();
    }
}

// Two entries without a number and one complete one. The two differ in date and amount so that
// they count as separate due dates: they give two log lines but share one message box.
TEST_F(PayableKinds, DueDatesWithoutTheirCommitmentAreLeftOutWithOneBoxAndALineEach) {
    kindEntry(14, QDate(2016, 3, 10), 0, 10000, {{"NDOC", std::nullopt}, {"DATA_XML", "2016-03-10"}});
    kindEntry(14, QDate(2016, 3, 11), 0, 5000, {{"NDOC", std::nullopt}, {"DATA_XML", "2016-03-11"}});
    kindEntry(14, QDate(2016, 3, 12), 0, 2000);
    EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(
        ui.texts(),
        QStringList{"Existem lançamentos de restos a pagar inscritos manualmente na abertura do diário, "
                    "isso não é permitido! Verifique!"});
    EXPECT_EQ(ui.messages().front().title, "Atenção");
    EXPECT_EQ(linesStartingWith("(14)"),
              QStringList(2, "(14)VENCIMENTOEMPENHO - ERRO: CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER "
                             "VAZIO!!!"));
    // Only the third entry is staged, with 2000 cents as 20.00. The 100.00 and 50.00 of the others
    // appear neither in a row of their own nor added to this one.
    EXPECT_EQ(rows("SELECT NUMEROEMPENHO, SALDOFINAL FROM ADP_CCR_VENCIMENTOEMPENHO"),
              QStringList{"7|20.00"});
    EXPECT_EQ(values(written(), "DataVencimento"), QStringList{"2016-03-10"});
    // The section is marked as incorrect even though the file is written, in line with
    // WrittenWithProblems above.
    EXPECT_EQ(logRow("(14)VencimentoEmpenho").image, generation::LogImage::Incorrect);
}

// February's two entries cancel out, 100.00 - 100.00, so March opens with zero. The stored
// February balance is then set to 50.00, which would be a difference if the row were compared.
TEST_F(PayableKinds, ADueDateWithoutOpeningIsNotLookedUpInTheEarlierMonth) {
    kindEntry(14, QDate(2016, 2, 10), 10000, 0);
    kindEntry(14, QDate(2016, 2, 11), 0, 10000);
    kindEntry(14, QDate(2016, 3, 10), 1000, 0);
    run(2);
    // An earlier month that disagrees with the zero opening: only a row with an opening is compared.
    exec("UPDATE ADP_CCR_VENCIMENTOEMPENHO SET SALDOFINAL = 50");
    // Makes sure that February really left a row. Without one, the UPDATE above would have changed
    // nothing and the Written result below would prove little.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ADP_CCR_VENCIMENTOEMPENHO WHERE MES = '02'"), QStringList{"1"});
    EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    EXPECT_EQ(rows("SELECT SALDOINICIAL, SALDOFINAL FROM ADP_CCR_VENCIMENTOEMPENHO WHERE MES = '03'"),
              QStringList{"0.00|10.00"});
}

TEST_F(PayableKinds, APayableWithoutItsCommitmentNumber) {
    // A missing number is treated differently by kind: (15) leaves the entry out when NDOC is
    // null, but stages it with a null number when NDOC is only blanks. Kinds (16) and (17) stage
    // it even when it is null. The log line is of the same form in all four cases.
    const struct {
        int kind;
        const char* table;
        const char* item;
        std::optional<QString> ndoc;
        QStringList staged; // NUMEROEMPENHO|SALDOFINAL, in staging order
        QString line;
    } cases[] = {
        {15,
         "ADP_CCR_RPNPROCESSADO",
         "InscricaoRPNaoProcessado",
         std::nullopt,
         {"7|20.00"},
         "(15)INSCRICAORPNAOPROCESSADO - ERRO: CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {15,
         "ADP_CCR_RPNPROCESSADO",
         "InscricaoRPNaoProcessado",
         "  ",
         {"<null>|100.00", "7|20.00"},
         "(15)INSCRICAORPNAOPROCESSADO - ERRO: CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {16,
         "ADP_CCR_PAGEMPENHO",
         "PagamentoEmpenho",
         std::nullopt,
         {"<null>|100.00", "7|20.00"},
         "(16)PAGAMENTOEMPENHO - ERRO: CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
        {17,
         "ADP_CCR_CANCELRP",
         "CancelamentoRP",
         std::nullopt,
         {"<null>|100.00", "7|20.00"},
         "(17)CANCELAMENTORP - ERRO: CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
    };
    // An empty element may be written as <gen:Numero/> or as an opening and a closing tag; both
    // are accepted. The year behind it ties the match to a commitment number.
    const QRegularExpression emptyNumber("<NumeroEmpenho><gen:Numero(/>|></gen:Numero>)<gen:Ano>2016");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        exec("DELETE FROM CONDIA_TCE");
        kindEntry(c.kind, QDate(2016, 3, 10), 10000, 0, {{"NDOC", c.ndoc}});
        // A complete entry beside the faulty one, with another amount. It must arrive as 7 with
        // 20.00 in each case, which shows that the faulty entry does not hold back the rest.
        kindEntry(c.kind, QDate(2016, 3, 11), 2000, 0);
        EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(linesStartingWith(QStringLiteral("(%1)").arg(c.kind)), QStringList{c.line});
        EXPECT_EQ(rows("SELECT NUMEROEMPENHO, SALDOFINAL FROM " +
                       Sql::identifier(QString::fromUtf8(c.table)) + " WHERE MES = '03' ORDER BY CODIGO"),
                  c.staged);
        const QString xml = compact();
        EXPECT_EQ(xml.count(QStringLiteral("<%1>").arg(c.item)), c.staged.size());
        // One row in each case has its number, so the others are the empty ones: {"7|20.00"}
        // expects 1 - 1 = 0 empty numbers, and the lists of two expect 1.
        EXPECT_EQ(xml.count(emptyNumber), c.staged.size() - 1) << xml.toStdString();
        EXPECT_EQ(values(written(), "gen:Numero").count("7"), 1);
        // No message box for these kinds, unlike (14), which shows one for the same missing field.
        EXPECT_EQ(ui.messages().size(), 0u) << ui.texts().join(u'|').toStdString();
        // Each case writes into a clean folder: outside a monthly run a file at the name is kept.
        QFile::remove(lastContext.diretorioXml +
                      nomeArquivoContasCorrentes(generation::packageText(lastContext.choices.package),
                                                 QStringLiteral("2016"), lastContext.choices.month));
    }
}

TEST_F(PayableKinds, AnUnprocessedPayableIsComparedWithTheEntityAsTyped) {
    const QString notOwned = "ERRO:InscricaoRPNaoProcessado - MÓDULO CONTAS -  CODIGO LOCAL 21  2101  DO "
                             "EMPENHO DE RESTOS A PAGAR "
                             "NUMERO 7 DE 2016 NÃO PERTENCE A ENTIDADE 1 DEFINIDA NA FICHA DE RESTOS A PAGAR "
                             "EM QUE O EMPENHO ESTÁ "
                             "LANÇADO!";
    // The comparison is by text, so "01" is not equal to "1" although both mean the same number.
    // The entity still selects the same journal entries in each case, since the staged row checked
    // below does not change.
    const struct {
        const char* name;
        const char* entity;
        generation::Package package;
        QStringList lines;
    } cases[] = {
        {"the entity as the journal writes it", "1", generation::Package::Isolado, {}},
        {"the entity typed with a leading zero", "01", generation::Package::Isolado, {notOwned}},
        {"a joint package compares no entity", "01", generation::Package::Conjunto, {}},
    };
    kindEntry(15, QDate(2016, 3, 10), 10000, 0);
    kindEntry(15, QDate(2016, 3, 11), 500, 0, {{"NDOC", std::nullopt}}); // passed over, not compared
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal is posted once and run three times; only the package and the typed entity
        // vary, so a difference in the log can come from nothing else.
        const generation::StepResult result =
            run(context(choices(3, c.package, QString::fromUtf8(c.entity))));
        EXPECT_EQ(linesStartingWith("ERRO:"), c.lines) << log.errors().join('\n').toStdString();
        if (!c.lines.isEmpty()) {
            // The month is not recorded clean, yet the payable is staged and sent.
            EXPECT_EQ(result, generation::StepResult::WrittenWithProblems);
            EXPECT_EQ(logRow("(15)InscricaoRPNaoProcessado").image, generation::LogImage::Incorrect);
        }
        // The same in all three cases: the payable that fails the comparison is reported but not
        // dropped, while the entry without a number is missing from the table throughout.
        EXPECT_EQ(rows("SELECT NUMEROEMPENHO, SALDOFINAL FROM ADP_CCR_RPNPROCESSADO WHERE MES = '03'"),
                  QStringList{"7|100.00"});
        EXPECT_EQ(values(written(), "DataInscricao"), QStringList{"2016-03-10"});
    }
}

TEST_F(PayableKinds, TheDueDatesContinuityLinesShowTheAmountsAsTheColumnsHoldThem) {
    // 100.5 is printed as 100,50, so the amount is shown with two decimals whatever text was
    // written to the column. A null pointer stands for an earlier month with no row, which has a
    // message of its own.
    const struct {
        const char* name;
        const char* earlier; // the earlier month's SALDOFINAL, or none
        QString line;
    } cases[] = {
        {"an earlier month that differs", "100.5",
         "VENCIMENTOEMPENHO (14): SALDO DO XML ANTERIOR (100,50) DIFERENTE DO SALDO DO DIÁRIO (90,00) >= "
         "EMPENHO "
         "N.º "
         "7/2016 VENCIMENTO 2016-03-10!"},
        {"no earlier month", nullptr,
         "VENCIMENTOEMPENHO (14): VENCIMENTO DO EMPENHO N.º 7/2016 ORGÃO:5 UO:21 UE:2101 VENCIMENTO "
         "2016-03-10 "
         "COM SALDO: 90,00 E NÃO ENCONTRANDO NO XML ANTERIOR!"},
    };
    kindEntry(14, QDate(2016, 2, 10), 9000, 0);
    kindEntry(14, QDate(2016, 3, 10), 1000, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // February is staged anew for each case. This undoes the UPDATE of the case before, so
        // every case starts from the 90.00 in the journal.
        run(2);
        if (c.earlier)
            exec(Sql("UPDATE ADP_CCR_VENCIMENTOEMPENHO SET SALDOFINAL = ? WHERE MES = '02'",
                     QString::fromUtf8(c.earlier)));
        else
            exec("DELETE FROM ADP_CCR_VENCIMENTOEMPENHO WHERE MES = '02'");
        run(3);
        EXPECT_EQ(linesStartingWith("VENCIMENTOEMPENHO (14): "), QStringList{c.line})
            << log.errors().join('\n').toStdString();
    }
}

// Lines about the year and the date begin with (17)CANCELAMENTORR, while the line about a missing
// number, checked above, begins with (17)CANCELAMENTORP. Both spellings are matched as they stand.
TEST_F(PayableKinds, TheCancellationsYearAndDateLinesSpellTheKindTheirOwnWay) {
    kindEntry(17, QDate(2016, 3, 10), 10000, 0, {{"ANO_DOC", std::nullopt}, {"DATA_XML", std::nullopt}});
    EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(linesStartingWith("**Campo"),
              (QStringList{"**Campo Data de Cancelamento (DATA_XML) não pode ser vazio",
                           "**Campo Ano do Empenho (ANO_DOC) não pode ser vazio"}));
    // The two groups list the fields in opposite order: the completeness lines above name the date
    // first, the staging lines name the year first.
    EXPECT_EQ(
        linesStartingWith("(17)"),
        (QStringList{"(17)CANCELAMENTORR - ERRO: CAMPO \"ANO_DOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
                     "(17)CANCELAMENTORR - ERRO: CAMPO \"DATA_XML\" DO DIÁRIO RAZÃO NÃO PODE SER "
                     "VAZIO!!!"}));
    EXPECT_EQ(rows("SELECT ANOEMPENHO, DATACANCELAMENTO FROM ADP_CCR_CANCELRP"),
              QStringList{"<null>|<null>"});
}

TEST_F(PayableKinds, TwoDatesOfOneCommitmentAreTwoItems) {
    for (const int kind : {15, 16, 17}) {
        // Commitment, account and date are the same in the first two entries, so they are added up
        // to 100.00 + 5.00 = 105.00. The third differs in DATA_XML alone and must become a row of
        // its own with 20.00.
        kindEntry(kind, QDate(2016, 3, 10), 10000, 0, {{"DATA_XML", "2016-03-10"}});
        kindEntry(kind, QDate(2016, 3, 10), 500, 0, {{"DATA_XML", "2016-03-10"}});
        kindEntry(kind, QDate(2016, 3, 20), 2000, 0, {{"DATA_XML", "2016-03-20"}});
    }
    EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    const struct {
        const char* table;
        const char* column;
        const char* element;
    } kinds[] = {{"ADP_CCR_RPNPROCESSADO", "DATAINSCRICAO", "DataInscricao"},
                 {"ADP_CCR_PAGEMPENHO", "DATAPAGAMENTO", "DataPagamento"},
                 {"ADP_CCR_CANCELRP", "DATACANCELAMENTO", "DataCancelamento"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.table);
        // The column is joined in as an identifier because its name differs by kind. Ordering by
        // CODIGO compares the rows in the order in which they were staged.
        EXPECT_EQ(rows("SELECT " + Sql::identifier(QString::fromUtf8(k.column)) + ", SALDOFINAL FROM " +
                       Sql::identifier(QString::fromUtf8(k.table)) + " ORDER BY CODIGO"),
                  (QStringList{"2016-03-10|105.00", "2016-03-20|20.00"}));
        EXPECT_EQ(values(written(), k.element), (QStringList{"2016-03-10", "2016-03-20"}));
    }
    // Checked as one unbroken piece, which fixes the order of the elements as well as their
    // values; (16) stands for the three here.
    EXPECT_TRUE(compact().contains(
        "<PagamentoEmpenho><EntidadeOrcamentaria><gen:Orgao>5</gen:Orgao><gen:UO>21</gen:UO><gen:UE>2101"
        "</gen:UE></EntidadeOrcamentaria><NumeroEmpenho><gen:Numero>7</gen:Numero><gen:Ano>2016</gen:Ano>"
        "</NumeroEmpenho><DataPagamento>2016-03-10</DataPagamento><ContaContabil>811190100</ContaContabil>"))
        << written().toStdString();
}

TEST_F(PayableKinds, AnInversionIsToldWithTheKindsAdviceIfItHasOne) {
    // An empty advice marks the kinds whose message has no second line. Kinds (12) and (14) name
    // the menu entry where the balance is corrected, each with its own title in angle brackets.
    const struct {
        int kind;
        QString inverted;
        QString advice; // empty: none
    } cases[] = {
        {12,
         "CRONOGRAMADESEMBOLSOMENSAL(12): CRONOGRAMA >=811160100 GRUPO DESPESA: 3, FONTE DE RECURSO: 01, "
         "CÓD. "
         "APLICAÇÃO: 110000, MÊS DE REF.: 3 COM SALDO FINAL DE 100,00 INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
         "ENTRE NO MÓDULO DIÁRIO RAZÃO, CLIQUE NO MENU \"LANÇAMENTO ROTINA > VERIFICAÇÃO E AJUSTE DE SALDOS "
         "<CRONOGRAMA DE DESEMBOLSO>\" E EFETUE OS DEVIDOS ACERTOS"},
        {14,
         "VENCIMENTOEMPENHO (14): VENCIMENTO DO EMPENHO N.º 7/2016 CONTA CONTÁBIL: 811170100 ORGÃO:5 UO:21 "
         "UE:2101 VENCIMENTO 2016-03-10 COM SALDO FINAL DE 100,00 INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
         "ENTRE NO MÓDULO DIÁRIO RAZÃO, CLIQUE NO MENU \"LANÇAMENTO ROTINA > VERIFICAÇÃO E AJUSTE DE SALDOS "
         "<VENCIMENTO DE EMPENHO>\" E EFETUE OS DEVIDOS ACERTOS"},
        {15,
         "INSCRICAORPNAOPROCESSADO(15): EMPENHO DE RESTOS >= NUMERO: 7/2016, ORGAO: 5, UO: 21, UE: 2101, "
         "DATA "
         "DE INSCRIÇÃO: 2016-03-10, CONTA CONTABIL: 811180100, ENTIDADE DURV: 1 COM SALDO FINAL DE 100,00 "
         "INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
         {}},
        {16,
         "PAGAMENTOEMPENHO(16): EMPENHO >= NUMERO: 7/2016, ORGÃO: 5, UO: 21, UE: 2101, DATA DE PAGAMENTO: "
         "2016-03-10, CONTA CONTABIL: 811190100, ENTIDADE DURV: 1 COM SALDO FINAL DE 100,00 INVERTIDO EM "
         "RELAÇÃO A SUA NATUREZA!",
         {}},
        {17,
         "CANCELAMENTORP(17): EMPENHO >= NUMERO: 7/2016, ORGÃO: 5, UO: 21, UE: 2101, DATA DE CANCELAMENTO: "
         "2016-03-10, CONTA CONTABIL: 811200100, ENTIDADE DURV: 1 COM SALDO FINAL DE 100,00 INVERTIDO EM "
         "RELAÇÃO A SUA NATUREZA!",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        exec("DELETE FROM CONDIA_TCE");
        // A credit alone leaves 100.00 on the wrong side for all five kinds. The amount in the
        // message has no sign; the inversion is told in words.
        kindEntry(c.kind, QDate(2016, 3, 10), 0, 10000);
        run(3);
        QStringList expected{c.inverted};
        if (!c.advice.isEmpty())
            expected << c.advice;
        // The separator and two empty lines end the message with or without advice, so a full
        // block has five lines for (12) and (14) and four for the others.
        expected << kStars << QString() << QString();
        // The whole log is compared, so the inversion must be the only thing reported for the
        // entry.
        EXPECT_EQ(log.errors(), expected);
    }
}

} // namespace
