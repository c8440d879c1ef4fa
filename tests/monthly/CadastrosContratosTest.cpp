/*
 * Tests the registers document by storing rows in the year database, writing the document and
 * reading back its registers, the error lines and the state of each section's log row. A test adds
 * complete rows through the helpers, may spoil single columns with an UPDATE, writes and compares;
 * write(true) makes the re-send document, which picks rows by their REENVIO mark. Rows, context
 * and log carry over between the writes of one test, so a test that compares the error lines again
 * clears the log first. Set-up order matters too, since an UPDATE without a WHERE changes just the
 * rows added before it.
 */
#include "CadastrosFixture.h"

#include "bindings/CadastrosContabeis.h"
#include "support/PackageValidity.h"
#include "support/PrintQt.h"

using namespace audesp;
using namespace audesp::monthly;
using namespace audesp::monthly::test;

namespace {

// Entity 1's configured units (the cabinet, court codes 2 and 3), a budgetary record of them
// (sheet 10), suppliers to name as parties, and helpers that add commitments, contracts, agreements
// and amendments complete enough to go out clean; a test spoils what it looks at.
class Registers : public CadastrosDb {
public:
    void SetUp() override {
        CadastrosDb::SetUp();
        // The body's code comes out as UnidadeOrcamentaria=2 and the unit's code 3 as
        // UnidadeExecutora=3 in each history that has no codes of its own.
        RowBuilder(db, "TABORGAO").set("PODER", "02").set("ORGAO", "01").set("CODAUDESP", 2).insert();
        RowBuilder(db, "TABUNIDADE")
            .set("PODER", "02")
            .set("ORGAO", "01")
            .set("UNIDADE", "01")
            .set("CODAUDESP", 3)
            .insert();
        // Sheet 10 must exist because commitment() puts its rows on it. A commitment whose sheet
        // has no DESDIS row is left out of the document and reported as an error.
        budgetRecord(10, 1, "02", "01", "01");
        // contract() names supplier 4 as contractor. agreement() names 5 as the party, whose tax
        // number goes out as bare digits, and 6 as the granting body, whose name goes out.
        supplier(4, "CONSTRUTORA VILA NOVA LTDA", "46.123.459/0001-25");
        supplier(5, "ASSOCIAÇÃO DE PAIS", "98.765.432/0001-10");
        supplier(6, "ESTADO DE SÃO PAULO", "46.379.400/0001-50");
    }

    // The sheet number serves as both CODIGO and FICHA, so it must be new within a test. CODLO is
    // the three codes joined, "02" + "01" + "01" = "020101"; the first is made a QString because
    // two char pointers cannot be added. Rows start as budgetary (EXTRA = 'N'), and a test changes
    // that afterwards.
    void budgetRecord(int ficha, int empresa, const char* poder, const char* orgao, const char* unidade) {
        RowBuilder(db, "DESDIS")
            .set("CODIGO", ficha)
            .set("FICHA", ficha)
            .set("EMPRESA", empresa)
            .set("PODER", poder)
            .set("ORGAO", orgao)
            .set("UNIDADE", unidade)
            .set("CODLO", QString::fromLatin1(poder) + orgao + unidade)
            .set("EXTRA", "N")
            .set("BALCO", "333903")
            .insert();
    }

    void supplier(int codif, const char* nome, const char* insmf) {
        RowBuilder(db, "DESFOR").set("CODIF", codif).set("NOME", nome).set("INSMF", insmf).insert();
    }

    // A commitment of 100.00 on sheet 10 dated `date`.
    void commitment(int pkemp, const char* date, const char* produ = "SERVICOS DE LIMPEZA DO GABINETE") {
        // One number fills both the key PKEMP and the commitment number NEMPG, so the gen:Numero
        // of a history tells a test directly which row was sent. No contract or agreement is
        // linked here; a test sets CONTRATO or CONVENIO itself.
        RowBuilder(db, "DESPES")
            .set("PKEMP", pkemp)
            .set("NEMPG", pkemp)
            .set("TPEM", "OR")
            .set("FICHA", 10)
            .set("DATAE", day(date))
            .set("VADEM", Decimal::fromCents(10000))
            .set("PRODU", produ)
            .insert();
    }

    // A contract of entity 1 with supplier 4, of 2014, by competition 12/14, moved by nothing yet.
    void contract(const char* codigo) {
        // The court number is the part of the code before the slash, but the year comes from ANO:
        // "0012/14" goes out as 0012 and 2014. ANO is 2014 whatever the code says, so a test using
        // a code of another year has to update it.
        RowBuilder(db, "CONTRATOS")
            .set("CODIGO", codigo)
            .set("EMPRESA", 1)
            .set("CODIF", 4)
            .set("ANO", "2014")
            .set("TIPOCO", "1")
            .set("OBJETO", "REFORMA DA ESCOLA MUNICIPAL")
            .set("DTASSI", QDate(2014, 5, 2))
            .set("VIGENF", QDate(2016, 12, 31))
            .set("VALCON", Decimal::fromCents(8500000))
            .set("MODALI", "Concorrência")
            .set("PROCLIC", "12/14")
            .insert();
    }

    // An agreement of entity 1 granted by the state (6) to supplier 5, every field filled.
    void agreement(int convenio) {
        // Every agreement gets the same NUMCONV, 03/2016, so two of them in one document cannot be
        // told apart by gen:Numero. Tests that need to know which one was sent count the registers
        // or mark just one of them.
        RowBuilder(db, "CADCONV")
            .set("CONVENIO", convenio)
            .set("EMPRESA", 1)
            .set("NUMCONV", "03/2016")
            .set("ANO", "2016")
            .set("TIPO", "2")
            .set("DATA", QDate(2016, 2, 15))
            .set("DTVENC", QDate(2017, 2, 14))
            .set("ESPECIF", "TRANSPORTE ESCOLAR RURAL")
            .set("VALOR", Decimal::fromCents(15000000))
            .set("VINGRUPO", "220")
            .set("VINCODIGO", "000")
            .set("FONGRUPO", "2")
            .set("LEGISLACAOTIPO", "1")
            .set("LEGISLACAONUM", "123/15")
            .set("PROCESSO", "45/2016")
            .set("CODIF", 5)
            .set("CODIF_CONC", 6)
            .insert();
    }

    void revenue(int codigo, const char* date, int convenio) {
        // The revenue's only role in these tests is to use an agreement on a date, which decides
        // the month in which the agreement is sent. It therefore carries no value.
        RowBuilder(db, "RECEIT")
            .set("CODIGO", codigo)
            .set("FICHA", 1)
            .set("DTLAN", day(date))
            .set("CONVENIO", convenio)
            .insert();
    }

    // Serves both amendment tables, whose key columns differ in name and type: CONVENIO takes a
    // number, CONTRATO the contract's full code such as "0012/14". The value is in cents and may
    // be negative.
    void amendment(const char* table, const char* keyColumn, FbValue key, const char* date, const char* termo,
                   std::int64_t cents, const char* descricao) {
        RowBuilder row(db, table);
        row.set(keyColumn, std::move(key)).set("DTLAN", day(date)).set("VALOR", Decimal::fromCents(cents));
        // A null term or description leaves its column out of the insert, which is how a test
        // makes a missing field. A blank one is passed as " " and is stored.
        if (termo)
            row.set("TERMO", termo);
        if (descricao)
            row.set("DESCRICAO", descricao);
        row.insert();
    }

    static QDate day(const char* date) {
        // Text in another form than dd.MM.yyyy gives an invalid QDate, not an error, so a mistyped
        // date would not stop the test here.
        return QDate::fromString(QString::fromLatin1(date), QStringLiteral("dd.MM.yyyy"));
    }

    // The registers of `tag` in the document written.
    std::vector<Register> items(const QString& tag, bool reenvio = false) const {
        // The written file is parsed again at each call, so the result follows the latest write of
        // that document. Registers keep the order they have in the file, and none of that tag
        // gives an empty vector.
        std::vector<Register> out;
        for (const Register& r : registers(written(reenvio)))
            if (r.tag == tag)
                out.push_back(r);
        return out;
    }

    // The state image of the section's file-log row.
    generation::LogImage image(const QString& section) const {
        // The first row with this description decides, so the state of an earlier write could be
        // found if the log still held it.
        for (const auto& row : log.rows())
            if (row.description == section)
                return row.image;
        // ADD_FAILURE marks the test as failed without leaving the function, which the ASSERT
        // macros cannot do here because they need a void return type. The value returned then also
        // differs from the Generated or Incorrect that the tests expect.
        ADD_FAILURE() << "no row " << section.toStdString();
        return generation::LogImage::RetrievalProblem;
    }
};

// ---- The whole document ----

TEST_F(Registers, MarchMatchesTheHandCheckedDocument) {
    contract("0012/14");
    commitment(1, "08.03.2016", "Serviços de limpeza do gabinete");
    // Commitment 1 gets a court-side number and a contract, and commitment 2 its own unit codes,
    // so that one golden file covers these variants. The contract link also makes March a month in
    // which contract 0012/14 moves and is sent.
    exec(Sql("UPDATE DESPES SET NEMPG_XML = '2016NE0001', CONTRATO = '0012/14' WHERE PKEMP = 1"));
    commitment(2, "21.03.2016", "Material de escritório");
    exec(Sql("UPDATE DESPES SET UO_AUDESP = '7', UE_AUDESP = '8' WHERE PKEMP = 2"));
    agreement(1);
    // Without a use in March the agreement itself would not be in the document.
    revenue(1, "10.03.2016", 1);
    amendment("CADCONVADITAMENTO", "CONVENIO", 1, "25.03.2016", "1/2016", -50000,
              "Redução do valor repassado");
    amendment("CONTRATOSADITAMENTO", "CONTRATO", QStringLiteral("0012/14"), "28.03.2016", "2", -50000,
              "Supressão de serviços");

    EXPECT_EQ(write(), generation::StepResult::Written);
    EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join('\n').toStdString();
    // One reading of the file serves the golden comparison, the package check and the tag order,
    // so all three judge the same bytes.
    const QByteArray bytes = written();
    expectGolden(bytes, "cadastros_contratos_marco.xml");
    EXPECT_EQ(audesp::test::packageErrors(bytes), QStringList());

    // The agreement amendment stands before the contract, which runs first.
    QStringList tags;
    for (const Register& r : registers(bytes))
        tags << r.tag;
    EXPECT_EQ(tags, (QStringList{"HistoricoEmpenho", "HistoricoEmpenho", "ConvenioInicial",
                                 "TermosAditivosConvenio", "ContratoInicial", "TermosAditivosContrato"}));
    QStringList rows;
    for (const auto& row : log.rows())
        rows << row.description + "/" + row.records + "/" + QString::number(static_cast<int>(row.image));
    // Each row reads as section, number of records and state as an integer: "HistoricoEmpenho/2/1"
    // is two histories with state 1. Sections without records still have their row, with 0. Here
    // the contract comes before the agreement amendments, the reverse of their order in the file.
    EXPECT_EQ(rows, (QStringList{"Descritor/1/1", "CodigoAplicacao/0/1", "DomicilioBancario/0/1",
                                 "CredorFornecedorDevedor/0/1", "HistoricoEmpenho/2/1", "ConvenioInicial/1/1",
                                 "ContratoInicial/1/1", "TermosAditivosConvenio/1/1",
                                 "TermosAditivosContrato/1/1"}));
}

// ---- Commitment histories ----

TEST_F(Registers, HistoriesOfTheBudgetCommitmentsOfThePeriod) {
    addEntity(2, "CAMARA", 2, 6, "S");
    budgetRecord(20, 2, "02", "01", "01");
    budgetRecord(30, 1, "02", "01", "01");
    exec("UPDATE DESDIS SET EXTRA = 'S', BALCO = '218800' WHERE FICHA = 30");
    budgetRecord(40, 1, "02", "01", "01");
    exec("UPDATE DESDIS SET EXTRA = 'S', BALCO = '321100' WHERE FICHA = 40");
    // The nine commitments start out equal and commitment 1 stays as it is. Each update below
    // changes one thing on one of them, so a wrong number in the list sent points to the rule that
    // failed.
    for (int pkemp = 1; pkemp <= 9; ++pkemp)
        commitment(pkemp, "15.03.2016");
    exec("UPDATE DESPES SET VADEM = 0 WHERE PKEMP = 2");
    exec("UPDATE DESPES SET TPEM = 'RD' WHERE PKEMP = 3");
    exec("UPDATE DESPES SET PKEMPA = 3 WHERE PKEMP = 4");           // derived from an "RD" one
    // 2016 is a leap year, so 29 February is the last day before the period and tests its lower
    // edge.
    exec("UPDATE DESPES SET DATAE = '2016-02-29' WHERE PKEMP = 5"); // before the period
    exec("UPDATE DESPES SET FICHA = 20 WHERE PKEMP = 6");           // another entity's record
    exec("UPDATE DESPES SET FICHA = 30 WHERE PKEMP = 7");           // extra-budgetary
    exec("UPDATE DESPES SET FICHA = 40 WHERE PKEMP = 8");           // extra-budgetary on 3211: sent
    exec("UPDATE DESPES SET PKEMPA = 1 WHERE PKEMP = 9");           // derived from an ordinary one: sent

    EXPECT_EQ(write(), generation::StepResult::Written);
    QStringList sent;
    for (const Register& r : items("HistoricoEmpenho"))
        sent << r.value("gen:Numero");
    // Commitments 2 to 7 each break one rule and stay out. Number 8 shows that BALCO 3211 lets an
    // extra-budgetary sheet through, where 2188 on sheet 30 does not. Number 9 shows that being
    // derived is no bar by itself; number 4 is out because its origin has type RD.
    EXPECT_EQ(sent, (QStringList{"1", "8", "9"}));
    const Register first = items("HistoricoEmpenho").at(0);
    EXPECT_EQ(first.show(), "HistoricoEmpenho: gen:Numero=1 gen:Ano=2016 UnidadeOrcamentaria=2 "
                            "UnidadeExecutora=3 Historico=SERVICOS DE LIMPEZA DO GABINETE "
                            "OperacaoCadastro=INCLUSAO");
}

TEST_F(Registers, HistoryChecksTheContractAndTheDescription) {
    contract("0012/14");
    contract("0013/14");
    // Without a registered contractor the contract itself is not sent (its empty year would end the
    // document there).
    exec("UPDATE CONTRATOS SET ANO = NULL, CODIF = 99 WHERE CODIGO = '0013/14'");
    // The limit lies at ten characters: "0123456789" passes and "012345678", with nine, is
    // reported. A contract that is not found, 0099/14, or that has no year, 0013/14, is still
    // named in the history, with year 0. The last gives two lines, one from the history for the
    // year and one from the contract section for the contractor.
    const struct {
        const char* produ;
        const char* contrato;
        const char* numeroContrato; // "" when no NumeroContrato
        int anoContrato;
        QStringList lines;
    } cases[] = {
        {"0123456789", "", "", 0, {}},
        {"Manutenção", "0012/14", "0012", 2014, {}}, // accents count as the letters they become
        {"012345678",
         "",
         "",
         0,
         {"ERRO: MÓDULO CONTAS- EMPENHO - 1 OR->ERRO: HISTÓRICO DO EMPENHO DEVE POSSUIR MAIS DE 10 "
          "CARACTERES -> 012345678"}},
        {"0123456789",
         "0099/14",
         "0099",
         0,
         {"ERRO: MÓDULO CONTAS- CONTRATO N.º 0099/14 INFORMADO NO EMPENHO N.º '1/OR' NÃO ENCONTRADO NA "
          "TABELA DE CADASTRO DE CONTRATOS!!!"}},
        {"0123456789",
         "0013/14",
         "0013",
         0,
         {"ERRO: MÓDULO CONTAS- ANO DO CONTRATO N.º 0013/14 NÃO PODE SER VAZIO!!!",
          "ERRO: MÓDULO CONTAS- CONTRATO N.º 0013/14 NÃO ENVIADO: CONTRATADO 99 NÃO ENCONTRADO NA TABELA DE "
          "CADASTRO DE FORNECEDORES!!!"}},
        // A text of 100 characters and more is cut, the control character 31 dropped.
        {"AB\x1f"
         "CDEFGHIJKL",
         "",
         "",
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.produ);
        // Each case needs exactly one commitment, and key 1 is used again, so the row of the case
        // before has to go first.
        exec("DELETE FROM DESPES");
        commitment(1, "15.03.2016", c.produ);
        // A case without a contract stores an empty string, not null.
        exec(Sql("UPDATE DESPES SET CONTRATO = ?", QString::fromLatin1(c.contrato)));
        log.clear();
        EXPECT_EQ(write(), c.lines.isEmpty() ? generation::StepResult::Written
                                             : generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(log.errors(), c.lines);
        EXPECT_EQ(image("HistoricoEmpenho"),
                  c.lines.isEmpty() ? generation::LogImage::Generated : generation::LogImage::Incorrect);
        const std::vector<Register> sent = items("HistoricoEmpenho");
        ASSERT_EQ(sent.size(), 1u);
        // NumeroEmpenho's gen:Numero and gen:Ano come first, the contract's after the units.
        const auto& values = sent[0].values;
        // Without a contract a history holds six values: number, year, two units, Historico and
        // OperacaoCadastro, so index 4 is Historico. With one, the contract's number and year take
        // indexes 4 and 5. The check goes by position because the commitment and the contract both
        // use the name gen:Numero.
        ASSERT_GE(values.size(), 6u);
        EXPECT_EQ(values.at(4).first == "gen:Numero", *c.numeroContrato != 0);
        if (*c.numeroContrato) {
            EXPECT_EQ(values.at(4).second, QString::fromLatin1(c.numeroContrato));
            EXPECT_EQ(values.at(5).second, QString::number(c.anoContrato));
        }
        // The control character comes from the last case. Its literal is split after \x1f because
        // a hex escape takes in all hex digits that follow, and the C, D, E and F of the text
        // would become part of it.
        EXPECT_FALSE(sent[0].value("Historico").contains(QChar(31)));
    }
}

TEST_F(Registers, AMissingUnitIsToldOnceAndSentAsZero) {
    budgetRecord(20, 1, "03", "01", "01"); // neither the body nor the unit configured
    RowBuilder(db, "TABORGAO").set("PODER", "04").set("ORGAO", "01").insert(); // without court code
    budgetRecord(30, 1, "04", "01", "01");
    // Commitments 1, 2 and 3 share sheet 20 and commitment 4 is alone on sheet 30. Two commitments
    // in need of the same missing units are what shows that each unit is reported once.
    for (int pkemp : {1, 2, 3, 4}) {
        commitment(pkemp, "15.03.2016");
        exec(Sql("UPDATE DESPES SET FICHA = ? WHERE PKEMP = ?", pkemp == 4 ? 30 : 20, pkemp));
    }
    exec("UPDATE DESPES SET UO_AUDESP = '9', UE_AUDESP = '9' WHERE PKEMP = 3"); // set on the commitment

    EXPECT_EQ(write(), generation::StepResult::WrittenWithProblems);
    EXPECT_TRUE(ui.messages().empty());
    // The codes in the lines are built up from the sheet: 03 and 01 give body 0301, and unit 01
    // makes it 030101. A body that is configured but has no court code, 0401, gets the same
    // message as one that is not there at all.
    EXPECT_EQ(log.errors(),
              (QStringList{"UNIDADE ORÇAMENTÁRIA 0301 NÃO ENCONTRADA NA CONFIGURAÇÃO INICIAL!",
                           "UNIDADE EXECUTORA 030101 NÃO ENCONTRADA NA CONFIGURAÇÃO INICIAL!",
                           "UNIDADE ORÇAMENTÁRIA 0401 NÃO ENCONTRADA NA CONFIGURAÇÃO INICIAL!",
                           "UNIDADE EXECUTORA 040101 NÃO ENCONTRADA NA CONFIGURAÇÃO INICIAL!"}));
    EXPECT_EQ(image("HistoricoEmpenho"), generation::LogImage::Incorrect);
    QStringList units;
    for (const Register& r : items("HistoricoEmpenho"))
        units << r.value("UnidadeOrcamentaria") + "/" + r.value("UnidadeExecutora");
    // Commitment 3 sends its own 9/9 although its sheet's units are missing, so codes on the
    // commitment go before the configuration. The others go out with zeros and are not dropped.
    EXPECT_EQ(units, (QStringList{"0/0", "0/0", "9/9", "0/0"}));
}

TEST_F(Registers, HistoriesMarkedForResendGoByNumberWithTheirOperation) {
    // The rows are inserted as 3, 1, 2 so that the expected 1, 3 can come only from ordering by
    // number. Their January date shows that the re-send document does not keep to the month;
    // commitment 2 stays out for want of a mark.
    for (int pkemp : {3, 1, 2})
        commitment(pkemp, "15.01.2016");
    exec("UPDATE DESPES SET REENVIO = '3', TIPOREENVIO = 'ALTERACAO' WHERE PKEMP <> 2");
    EXPECT_EQ(write(true), generation::StepResult::Written);
    QStringList sent;
    for (const Register& r : items("HistoricoEmpenho", true))
        sent << r.value("gen:Numero") + "/" + r.value("OperacaoCadastro");
    EXPECT_EQ(sent, (QStringList{"1/ALTERACAO", "3/ALTERACAO"}));
}

// ---- Agreements ----

TEST_F(Registers, AgreementGoesInTheFirstMonthACommitmentOrARevenueUsesIt) {
    addEntity(2, "CAMARA", 2, 6, "S");
    for (int convenio : {1, 2, 3, 4})
        agreement(convenio);
    revenue(1, "10.03.2016", 1); // a revenue alone
    commitment(1, "05.02.2016");
    commitment(2, "05.03.2016");
    // This update has no WHERE and must run before commitment 3 is added, or that one would be
    // linked to agreement 2 as well. Commitment 2 uses agreement 2 in March, but the use of 5
    // February means that its first month has passed.
    exec("UPDATE DESPES SET CONVENIO = 2"); // used in February already
    revenue(2, "01.04.2016", 3);            // not yet
    commitment(3, "31.03.2016");
    exec("UPDATE DESPES SET CONVENIO = 4 WHERE PKEMP = 3");
    // Agreement 4 is used on the last day of March, so its entity is the one thing that keeps it
    // out.
    exec("UPDATE CADCONV SET EMPRESA = 2 WHERE CONVENIO = 4"); // another entity's

    EXPECT_EQ(write(), generation::StepResult::Written);
    const std::vector<Register> sent = items("ConvenioInicial");
    // Only agreement 1 is left: 2 was first used in February, 3 is used from April and 4 belongs
    // to entity 2.
    ASSERT_EQ(sent.size(), 1u);
    // Several fields change on the way out: number 03/2016 loses its slash and becomes 032016,
    // FONGRUPO 2 becomes 02, VINGRUPO 220 and VINCODIGO 000 join to 220000, and the two-digit year
    // in 123/15 is completed to 123/2015. Accents are removed from the granting body's name.
    EXPECT_EQ(sent[0].show(),
              "ConvenioInicial: gen:Numero=032016 gen:Ano=2016 TipoConvenio=2 OrgaoConcedente=ESTADO DE SAO "
              "PAULO FonteRecursos=02 CodigoAplicacao=220000 @Tipo=01 "
              "gen:Numero=98765432000110 @Tipo=1 aux:Numero=123/2015 NumeroProcessoNoOrgao=45/2016 "
              "DataAssinatura=2016-02-15 DataTermino=2017-02-14 Objeto=TRANSPORTE ESCOLAR RURAL "
              "ValorConvenioInicial=150000.00 OperacaoCadastro=INCLUSAO");
}

TEST_F(Registers, AgreementKindAndNumber) {
    agreement(1);
    revenue(1, "10.03.2016", 1);
    // Kinds 0 and 7 and an empty kind go out as 9, while 1 and 6 keep their value. The number
    // loses its slash, 032016, unless XML mode is on or ADP_CONV is 'S'; either one alone is
    // enough to send 03/2016.
    const struct {
        const char* tipo;
        bool xml;
        const char* adpConv;
        const char* tipoConvenio;
        const char* numero;
    } cases[] = {
        {"0", false, "N", "9", "032016"}, {"7", false, "N", "9", "032016"}, {"", false, "N", "9", "032016"},
        {"6", false, "N", "6", "032016"}, {"1", true, "N", "1", "03/2016"}, {"1", false, "S", "1", "03/2016"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tipo) + (c.xml ? " xml" : "") + " " + c.adpConv);
        exec(Sql("UPDATE CADCONV SET TIPO = ?", QString::fromLatin1(c.tipo)));
        exec(Sql("UPDATE CADCLI SET ADP_CONV = ?", QString::fromLatin1(c.adpConv)));
        // All three settings are written anew for each case because they stay in force from one
        // write to the next.
        context.carregaXmlAtivo = c.xml;
        write();
        const std::vector<Register> sent = items("ConvenioInicial");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value("TipoConvenio"), c.tipoConvenio);
        EXPECT_EQ(sent[0].value("gen:Numero"), c.numero);
    }
}

// Nine fields, the year (sent as 0 otherwise) and the description.
TEST_F(Registers, AnEmptyAgreementGivesElevenPairsAndIsStillWritten) {
    // Only the key and the entity are filled, so each field the section checks is missing at once.
    // The revenue on the next line is still needed, or the agreement would not be looked at in
    // March.
    RowBuilder(db, "CADCONV").set("CONVENIO", 7).set("EMPRESA", 1).insert();
    revenue(1, "10.03.2016", 7);

    EXPECT_EQ(write(), generation::StepResult::WrittenWithProblems);
    const QStringList lines = log.errors();
    // Each gap gives two lines, the error at an even index and its remedy right after it. Nine
    // fields fill 0 to 17, the year 18 and 19, and the description 20 and 21, which makes 22.
    ASSERT_EQ(lines.size(), 22);
    const QString erro = "ERRO:CADASTRO DE CONVÊNIOS - COD:7";
    const QString solucao = "     Solução:ENTRE NO CADASTRO DE CONVÊNIO E ";
    EXPECT_EQ(lines[0], erro + " SEM NÚMERO DO CONVÊNIO.");
    EXPECT_EQ(lines[1], solucao + "INFORME O NÚMERO DO CONVENIO P/ O CONVENIO DE COD:7");
    EXPECT_EQ(lines[16], erro + " SEM INFORMAÇÃO DO TIPO DE LEGISLAÇÃO.");
    EXPECT_EQ(lines[18], erro + " SEM ANO DO CONVÊNIO.");
    EXPECT_EQ(lines[19], solucao + "INFORME O ANO DO CONVENIO P/ O CONVENIO DE COD:7");
    EXPECT_EQ(lines[20], erro + " SEM DESCRIÇÃO DO CONVENIO.");
    EXPECT_EQ(lines[21], solucao + "INFORME A DESCRIÇÃO P/ O CONVENIO DE COD:7");
    // The register's gaps leave the section's state as it is.
    EXPECT_EQ(image("ConvenioInicial"), generation::LogImage::Generated);
    const std::vector<Register> sent = items("ConvenioInicial");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].show(),
              "ConvenioInicial: gen:Numero= gen:Ano=0 TipoConvenio=9 OrgaoConcedente= FonteRecursos=01 "
              "CodigoAplicacao= @Tipo=03 gen:Numero= "
              "@Tipo=0 aux:Numero=0/0000 NumeroProcessoNoOrgao=0/0000 DataAssinatura=1899-12-30 "
              "DataTermino=1899-12-30 Objeto= ValorConvenioInicial=0.00 OperacaoCadastro=INCLUSAO");

    // A short description is its own pair.
    exec("UPDATE CADCONV SET ESPECIF = 'ÔNIBU'");
    log.clear();
    write();
    // The word has five characters and the rule asks for more than five, so it is reported, now
    // with the message for a short text in place of the missing one. The other ten pairs are
    // unchanged and are skipped by mid(20).
    EXPECT_EQ(log.errors().mid(20),
              (QStringList{erro + " DESCRIÇÃO DO CONVENIO DEVE POSSUIR MAIS DE 5 CARACTERES.",
                           solucao + "ALTERE A DESCRIÇÃO DETALHANDO UM POUCO MAIS SOBRE "
                                     "CONVENIO DE COD:7"}));
}

// An amendment goes to the court once under its contract's (or agreement's) number and its own: a
// term keyed twice (its entries are of two dates, so they never send the same) is named with both;
// term 2 of the same contract and term 1 of another contract go out beside it.
TEST_F(Registers, AnAmendmentGoesOutOnceUnderItsCourtKey) {
    contract("0012/14");
    contract("0013/14");
    agreement(1);
    // Term 1 is entered on contract 0012/14, on 0013/14 and on the agreement. None of these clash,
    // because the term number counts together with the number of what it amends.
    amendment("CONTRATOSADITAMENTO", "CONTRATO", QStringLiteral("0012/14"), "10.03.2016", "1", 850000,
              "Acréscimo de 10% no valor");
    amendment("CONTRATOSADITAMENTO", "CONTRATO", QStringLiteral("0012/14"), "20.03.2016", "2", 100, "Prazo");
    amendment("CONTRATOSADITAMENTO", "CONTRATO", QStringLiteral("0013/14"), "20.03.2016", "1", 100, "Prazo");
    amendment("CADCONVADITAMENTO", "CONVENIO", 1, "25.03.2016", "1", 100, "Acrescimo de valor");

    EXPECT_EQ(write(), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    QStringList sent;
    for (const Register& r : items(QStringLiteral("TermosAditivosContrato")))
        sent << r.value("gen:Numero") + "/" + r.value("NumeroTermo");
    EXPECT_EQ(sent, (QStringList{"0012/1", "0012/2", "0013/1"}));

    // The same term with another date and value: named, both dates with it.
    amendment("CONTRATOSADITAMENTO", "CONTRATO", QStringLiteral("0012/14"), "28.03.2016", "1", 900000,
              "Acréscimo de 10% no valor");
    // The rows of the first half are still there, so this makes a second term 1 dated 28 March
    // beside the one of 25 March. One pair on each table shows that both sections make the check.
    amendment("CADCONVADITAMENTO", "CONVENIO", 1, "28.03.2016", "1", 200, "Acrescimo de valor");
    log.clear();
    EXPECT_EQ(write(), generation::StepResult::WrittenWithProblems);
    // The agreement's line comes first because its amendments are handled before those of the
    // contracts. Each line gives the court number with its year as well as the code in the
    // register, 032016/2016 with code 1, so that the user can find the entry.
    EXPECT_EQ(
        log.errors(),
        (QStringList{"ERRO:TERMO ADITIVO 1 DO CONVÊNIO N.º 032016/2016 (CÓDIGO 1) INFORMADO DUAS VEZES "
                     "(LANÇAMENTOS DE 25/03/2016 E DE 28/03/2016), COM DADOS DIFERENTES: O TRIBUNAL O "
                     "RECEBERIA DUAS VEZES. Solução: EXCLUA OU RENUMERE UM DELES.",
                     "ERRO:TERMO ADITIVO 1 DO CONTRATO N.º 0012/2014 (CÓDIGO 0012/14) INFORMADO DUAS VEZES "
                     "(LANÇAMENTOS DE 10/03/2016 E DE 28/03/2016), COM DADOS DIFERENTES: O TRIBUNAL O "
                     "RECEBERIA DUAS VEZES. Solução: EXCLUA OU RENUMERE UM DELES."}));
}

// The re-send document sends an agreement and the amendments with the operation of their marks.
TEST_F(Registers, AgreementsAndAmendmentsMarkedForResend) {
    agreement(1);
    agreement(2);
    exec("UPDATE CADCONV SET REENVIO = '3', TIPOREENVIO = 'ALTERACAO' WHERE CONVENIO = 2");
    amendment("CADCONVADITAMENTO", "CONVENIO", 1, "25.01.2016", "1", 100, "Acrescimo de valor");
    contract("0012/14");
    amendment("CONTRATOSADITAMENTO", "CONTRATO", QStringLiteral("0012/14"), "28.01.2016", "2", 100, "Prazo");
    // The amendments carry marks of their own. Agreement 1 and the contract are left unmarked, so
    // they stay out of the document while their amendments go in. All dates are in January,
    // outside the month being written.
    exec("UPDATE CADCONVADITAMENTO SET REENVIO = '3', TIPOREENVIO = 'ALTERACAO'");
    exec("UPDATE CONTRATOSADITAMENTO SET REENVIO = '3', TIPOREENVIO = 'INCLUSAO'");

    EXPECT_EQ(write(true), generation::StepResult::Written);
    QStringList sent;
    for (const Register& r : registers(written(true)))
        sent << r.tag + "/" + r.value("OperacaoCadastro");
    EXPECT_EQ(sent, (QStringList{"ConvenioInicial/ALTERACAO", "TermosAditivosConvenio/ALTERACAO",
                                 "TermosAditivosContrato/INCLUSAO"}));
}

// A user who presses Cancel once, while a section's rows are read.
class CancellingUser : public ScriptedInteraction {
public:
    void keepResponsive() override {
        ScriptedInteraction::keepResponsive();
        // The index is checked before rows() is read, because a negative current() means that no
        // row is open yet. The user waits for the row of the chosen section, so the cancel falls
        // inside that section and not before it.
        if (!m_pressed && log && log->current() >= 0 && log->rows()[log->current()].description == section) {
            // The flag is set before the request, so a keepResponsive call made from within
            // requestCancel could not press a second time.
            m_pressed = true;
            log->requestCancel();
        }
    }
    // Has to be set after construction, since the RunLog itself is built from this user. While it
    // is null the user never cancels.
    generation::RunLog* log = nullptr;
    QString section;

private:
    bool m_pressed = false;
};

TEST_F(Registers, CancelInsideTheRowsOfEachSection) {
    // Each section gets two rows, so the count kept can tell a section that carries on (2) from
    // one that leaves its rows (0).
    for (int n : {1, 2}) {
        agreement(n);
        revenue(n, "10.03.2016", n);
    }
    contract("0012/14");
    contract("0013/14");
    commitment(1, "15.03.2016");
    commitment(2, "16.03.2016");
    // The links to the commitments make both contracts move in March; without them ContratoInicial
    // would have nothing to read.
    exec("UPDATE DESPES SET CONTRATO = '0012/14' WHERE PKEMP = 1");
    exec("UPDATE DESPES SET CONTRATO = '0013/14' WHERE PKEMP = 2");
    const struct {
        const char* section;
        const char* tag;
        std::size_t kept; // items of the section written after the cancel was refused
    } cases[] = {
        {"HistoricoEmpenho", "HistoricoEmpenho", 2}, // asks, and goes on after a No
        {"ConvenioInicial", "ConvenioInicial", 0},   // leaves its rows without asking
        {"ContratoInicial", "ContratoInicial", 2},   // reads every row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        // Each case has its own user and log in place of the fixture's, since a user presses
        // Cancel just once. The document is therefore built here and not through write(), and the
        // fixture's log knows nothing of these runs.
        CancellingUser user;
        generation::RunLog cancelLog(user);
        user.log = &cancelLog;
        user.section = c.section;
        user.answer(false); // "Cancelar?" No, once
        generation::MonthlyEnv env{context, cancelLog, db};
        Cadastros document(env, writer, CadastrosSettings{anoLayout, QDate(2016, 4, 5)}, false);
        // The result is Written even for ConvenioInicial, whose agreements are then absent:
        // refusing the cancel lets the document finish but does not bring back rows already left.
        EXPECT_EQ(document.run(), generation::StepResult::Written);
        ASSERT_EQ(user.questions().size(), 1u);
        EXPECT_EQ(user.questions()[0].text, "Cancelar?");
        EXPECT_EQ(items(c.tag).size(), c.kept);
    }
}

// ---- Contracts ----

TEST_F(Registers, ContractGoesInEveryMonthItMoves) {
    contract("0012/14");
    contract("0013/14");
    exec("UPDATE CONTRATOS SET CODIF = 99 WHERE CODIGO = '0013/14'"); // a contractor not registered
    commitment(1, "15.03.2016");
    exec("UPDATE DESPES SET CONTRATO = '0012/14'");
    // Contract 0012/14 moves in March through the commitment and in April through the journal, so
    // each of the two kinds of movement is tested alone. Contract 0013/14 moves in March only,
    // through the journal.
    journal(1, "12.04.2016").set("CONTRATO", "0012/14").insert();
    journal(1, "12.03.2016").set("CONTRATO", "0013/14").insert();
    // Both contracts are marked now, for the re-send document at the end; the month documents go
    // by movement and are not changed by the mark, as May shows by sending none.
    exec("UPDATE CONTRATOS SET REENVIO = '3', TIPOREENVIO = 'INCLUSAO'");

    // March also moves the contract without a registered contractor: not sent, and told.
    for (int month : {3, 4, 5}) {
        SCOPED_TRACE(month);
        context.choices.month = month;
        log.clear();
        EXPECT_EQ(write(),
                  month == 3 ? generation::StepResult::WrittenWithProblems : generation::StepResult::Written);
        EXPECT_EQ(log.errors().size(), month == 3 ? 1 : 0);
        // March sends 0012/14 and reports 0013/14, April sends 0012/14 again, and May, without any
        // movement, sends none and reports nothing.
        EXPECT_EQ(items("ContratoInicial").size(), month == 5 ? 0u : 1u);
    }
    log.clear();
    // Neither does the re-send document send a contract without its contractor: it tells it too.
    context.choices.month = 3;
    EXPECT_EQ(write(true), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(log.errors(),
              QStringList{"ERRO: MÓDULO CONTAS- CONTRATO N.º 0013/14 NÃO ENVIADO: CONTRATADO 99 "
                          "NÃO ENCONTRADO NA TABELA DE CADASTRO DE FORNECEDORES!!!"});
    QStringList resent;
    for (const Register& r : items("ContratoInicial", true))
        resent << r.value("gen:Numero") + "/" + r.value("OperacaoCadastro");
    EXPECT_EQ(resent, QStringList{"0012/INCLUSAO"});
}

// The month document's joins keep out a contract without a registered contractor and a commitment
// without an appropriation record; each is told, so that the month is not recorded clean.
TEST_F(Registers, RegistersTheJoinsLeaveOutAreTold) {
    addEntity(2, "CAMARA", 2, 6, "S");
    const QString contratoSemFornecedor =
        "ERRO: MÓDULO CONTAS- CONTRATO N.º 0005/16 NÃO ENVIADO: CONTRATADO 99 NÃO ENCONTRADO NA TABELA DE "
        "CADASTRO DE FORNECEDORES!!!";
    // Each case starts from one contract moved by the journal and one commitment on sheet 10, and
    // its updates break a single link. A line is expected only where the row would otherwise have
    // been sent: another entity's contract, a commitment of value 0 and an unmarked contract in
    // the re-send document stay out silently. A commitment with a NEMPG_XML is reported under that
    // number.
    const struct {
        const char* name;
        std::vector<Sql> setup; // after contract 0005/16 of 2016 and commitment 1 of 10 March
        bool reenvio;
        QStringList lines;
        int historicos; // HistoricoEmpenho items written
        int contratos;  // ContratoInicial items written
    } cases[] = {
        {"contractor not registered",
         {"UPDATE CONTRATOS SET CODIF = 99", "UPDATE DESPES SET CONTRATO = '0005/16'"},
         false,
         {contratoSemFornecedor},
         1,
         0},
        {"no contractor, moved by the journal",
         {"UPDATE CONTRATOS SET CODIF = NULL"},
         false,
         {"ERRO: MÓDULO CONTAS- CONTRATO N.º 0005/16 NÃO ENVIADO: CONTRATADO NÃO INFORMADO!!!"},
         1,
         0},
        {"another entity's contract",
         {"UPDATE CONTRATOS SET CODIF = 99, EMPRESA = 2", "UPDATE DESPES SET CONTRATO = '0005/16'"},
         false,
         {},
         1,
         0},
        {"commitment without its record",
         {"UPDATE DESPES SET FICHA = 77"},
         false,
         {"ERRO: Empenho 1 (tipo OR, ficha 77, data 10/03/2016, valor 100,00) não está no documento: ficha "
          "que a tabela de dotações não tem."},
         0,
         1},
        {"commitment without a record named",
         {"UPDATE DESPES SET FICHA = NULL, NEMPG_XML = '2016NE0001'"},
         false,
         {"ERRO: Empenho 2016NE0001 (tipo OR, ficha em branco, data 10/03/2016, valor 100,00) não está no "
          "documento: ficha de dotação não informada."},
         0,
         1},
        {"a commitment the month would not send anyway",
         {"UPDATE DESPES SET FICHA = 77, VADEM = 0"},
         false,
         {},
         0,
         1},
        {"re-send: commitment without its record",
         {"UPDATE DESPES SET FICHA = 77, REENVIO = '3', TIPOREENVIO = 'ALTERACAO'",
          "UPDATE CONTRATOS SET CODIF = 99"},
         true,
         {"ERRO: Empenho 1 (tipo OR, ficha 77, data 10/03/2016, valor 100,00) não está no documento: ficha "
          "que a tabela de dotações não tem."},
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The three tables are emptied because the updates of the case before changed their rows
        // and the same keys are inserted again.
        exec("DELETE FROM CONTRATOS");
        exec("DELETE FROM DESPES");
        exec("DELETE FROM CONDIA_TCE");
        contract("0005/16");
        // contract() stores the year 2014, which does not fit the code 0005/16; the check on the
        // history below expects 2016.
        exec("UPDATE CONTRATOS SET ANO = '2016'");
        commitment(1, "10.03.2016");
        journal(1, "10.03.2016").set("CONTRATO", "0005/16").insert();
        for (const Sql& update : c.setup)
            exec(update);
        log.clear();
        EXPECT_EQ(write(c.reenvio), c.lines.isEmpty() ? generation::StepResult::Written
                                                      : generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(log.errors(), c.lines);
        const std::vector<Register> historicos = items("HistoricoEmpenho", c.reenvio);
        EXPECT_EQ(historicos.size(), std::size_t(c.historicos));
        EXPECT_EQ(items("ContratoInicial", c.reenvio).size(), std::size_t(c.contratos));
        // The section to look at follows from the message: a line on a contract belongs to
        // ContratoInicial, any other to HistoricoEmpenho. For a case without lines ContratoInicial
        // is checked.
        const QString section = c.lines.isEmpty() || c.lines[0].contains("CONTRATO N.º")
                                    ? QStringLiteral("ContratoInicial")
                                    : QStringLiteral("HistoricoEmpenho");
        EXPECT_EQ(image(section),
                  c.lines.isEmpty() ? generation::LogImage::Generated : generation::LogImage::Incorrect);
        // The name is turned into a QString because == between two char pointers would compare
        // addresses, not text.
        if (QString(c.name) == "contractor not registered") {
            // The history names the contract the document does not hold.
            ASSERT_EQ(historicos.size(), 1u);
            // Indexes 4 and 5 are the contract's number and year, after the commitment's own
            // number and year and the two units.
            EXPECT_EQ(historicos[0].values.at(4).second, "0005");
            EXPECT_EQ(historicos[0].values.at(5).second, "2016");
        }
    }
}

TEST_F(Registers, ContractChecksAndBidding) {
    contract("0012/14");
    commitment(1, "15.03.2016");
    // The link survives the deletes in the loop, since each case inserts the contract again under
    // the same code. It keeps the contract moving in March throughout.
    exec("UPDATE DESPES SET CONTRATO = '0012/14'");
    // The code shown is the number before the slash with the year from ANO. The old year case
    // therefore spells out its own line with 0012/1969.
    const QString erro = "ERRO:CADASTRO DE CONTRATOS - COD:0012/2014";
    // The mode picks the element: Concorrência gives CodigoComLicitacao 4 and Convite 2, both with
    // the number 12/14 completed to 12/2014, while a waiver gives DespesaSemLicitacao 5 and no
    // mode at all 9. A mode that needs a number but finds a blank one gives no bidding element,
    // only the error.
    const struct {
        const char* name;
        Sql update;
        QString bidding; // the bidding elements as shown
        QStringList lines;
    } cases[] = {
        {"clean",
         Sql("UPDATE CONTRATOS SET MODALI = 'Concorrência'"),
         "aux:CodigoComLicitacao=4 aux:NumeroLicitacao=12/2014",
         {}},
        {"without bidding",
         Sql("UPDATE CONTRATOS SET MODALI = 'Dispensa de licitação'"),
         "DespesaSemLicitacao=5",
         {}},
        {"no mode", Sql("UPDATE CONTRATOS SET MODALI = NULL, PROCLIC = NULL"), "DespesaSemLicitacao=9", {}},
        {"no bidding number",
         Sql("UPDATE CONTRATOS SET MODALI = 'Pregão presencial', PROCLIC = ' '"),
         "",
         {erro + " SEM INFORMAÇÃO DO NÚMERO DE LICITAÇÃO"}},
        {"validity 2051",
         Sql("UPDATE CONTRATOS SET VIGENF = '2051-01-31', MODALI = 'Convite'"),
         "aux:CodigoComLicitacao=2 aux:NumeroLicitacao=12/2014",
         {erro + " COM A DATA DE VIGÊNCIA FINAL \"31/01/2051\" INVÁLIDA"}},
        {"old year",
         Sql("UPDATE CONTRATOS SET ANO = '1969', MODALI = 'Convite'"),
         "aux:CodigoComLicitacao=2 aux:NumeroLicitacao=12/2014",
         {"ERRO:CADASTRO DE CONTRATOS - COD:0012/1969 COM O ANO DO CONTRATO INVÁLIDO"}},
        {"no dates",
         Sql("UPDATE CONTRATOS SET DTASSI = NULL, VIGENF = NULL, MODALI = 'Convite'"),
         "aux:CodigoComLicitacao=2 aux:NumeroLicitacao=12/2014",
         {erro + " SEM DATA DE ASSINATURA", erro + " SEM DATA DE VIGÊNCIA FINAL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM CONTRATOS");
        // A new contract undoes the columns changed by the case before, so each update acts on a
        // complete row.
        contract("0012/14");
        exec(c.update);
        log.clear();
        EXPECT_EQ(write(), c.lines.isEmpty() ? generation::StepResult::Written
                                             : generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(log.errors(), c.lines);
        EXPECT_EQ(image("ContratoInicial"),
                  c.lines.isEmpty() ? generation::LogImage::Generated : generation::LogImage::Incorrect);
        const std::vector<Register> sent = items("ContratoInicial");
        ASSERT_EQ(sent.size(), 1u); // still sent
        const QString shown = sent[0].show();
        const qsizetype from = shown.indexOf("ValorContratoInicial=");
        const qsizetype to = shown.indexOf(" OperacaoCadastro");
        // Cuts the bidding out of the text between the value and the operation.
        // "ValorContratoInicial=85000.00 DespesaSemLicitacao=5" loses its first part at the space
        // and leaves "DespesaSemLicitacao=5"; without a bidding element nothing is left, which
        // matches the empty string of the table.
        const QString bidding = shown.mid(from, to - from).section(' ', 1);
        EXPECT_EQ(bidding, c.bidding);
        if (QString(c.name) == "no dates") {
            EXPECT_EQ(sent[0].value("DataAssinatura"), "1899-12-30");
            EXPECT_EQ(sent[0].value("DataTermino"), "1899-12-30");
        }
    }
}

TEST_F(Registers, AContractWhoseYearIsNoNumberEndsTheDocument) {
    contract("0012/14");
    // A year such as 1969 is a number and goes out with an error line, but "14A" cannot be turned
    // into one and stops the whole document. The mark puts the contract into the re-send document
    // without any movement.
    exec("UPDATE CONTRATOS SET ANO = '14A', REENVIO = '3', TIPOREENVIO = 'INCLUSAO'");
    EXPECT_EQ(write(true), generation::StepResult::NotWritten);
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors()[0].startsWith("ERRO: "));
    // The run must leave no file behind, so that a document that stopped halfway is not taken for
    // a finished one.
    EXPECT_FALSE(QFile::exists(filePath(true)));
}

// ---- Amendments ----

TEST_F(Registers, AmendmentsOfTheMonthOfTheExercise) {
    agreement(1);
    contract("0012/14");
    // The court-side number is stored from the start but used only once XML mode is on, so the
    // first write still sends 0012.
    exec("UPDATE CONTRATOS SET CONTRATO_XML = 'CT-12'");
    exec("UPDATE CADCONV SET ANO = '2015'"); // an agreement of an earlier exercise
    amendment("CADCONVADITAMENTO", "CONVENIO", 1, "25.03.2016", "1/2016-A", -50000, "Redução");
    // Same day and month but a year earlier, so an entry picked by its month alone would wrongly
    // be sent.
    amendment("CADCONVADITAMENTO", "CONVENIO", 1, "25.03.2015", "9", 100, "Outro exercício");
    amendment("CONTRATOSADITAMENTO", "CONTRATO", QStringLiteral("0012/14"), "28.03.2016", "2", -50000,
              nullptr);
    amendment("CONTRATOSADITAMENTO", "CONTRATO", QStringLiteral("0012/14"), "31.12.2016", "3", 100,
              "Fim do ano");

    EXPECT_EQ(write(), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(
        log.errors(),
        QStringList{"ERRO:CADASTRO DE CONTRATOS - COD:0012/14 SEM DESCRIÇÃO DO TERMO ADITIVO DO CONTRATO."});
    EXPECT_EQ(image("TermosAditivosConvenio"), generation::LogImage::Generated);
    EXPECT_EQ(image("TermosAditivosContrato"), generation::LogImage::Incorrect);
    const std::vector<Register> convenio = items("TermosAditivosConvenio");
    const std::vector<Register> contrato = items("TermosAditivosContrato");
    ASSERT_EQ(convenio.size(), 1u);
    ASSERT_EQ(contrato.size(), 1u);
    // The term is cut to five characters, so "1/2016-A" goes out as "1/201". AnoEmissao is the
    // year of the amendment's date, 2016, while gen:Ano is the year of the agreement, set to 2015
    // above to tell them apart.
    EXPECT_EQ(convenio[0].show(),
              "TermosAditivosConvenio: NumeroTermo=1/201 AnoEmissao=2016 gen:Numero=032016 "
              "gen:Ano=2015 DescricaoAlteracao=Reducao DataAssinatura=2016-03-25 "
              "ValorTermoAditivoConvenio=-500.00 OperacaoCadastro=INCLUSAO");
    // Both amendments are stored as -500.00, but the agreement's keeps its sign and the contract's
    // goes out as 500.00. The null description is replaced by a fixed text, and the amendment is
    // sent despite its error.
    EXPECT_EQ(contrato[0].show(),
              QString::fromUtf8("TermosAditivosContrato: NumeroTermo=2 AnoEmissao=2016 "
                                "gen:Numero=0012 gen:Ano=2014 DescricaoAlteracao=NÃO "
                                "INFORMADO DataAssinatura=2016-03-28 "
                                "ValorTermoAditivoContrato=500.00 OperacaoCadastro=INCLUSAO"));

    // XML mode sends the contract's court-side number.
    context.carregaXmlAtivo = true;
    // The result is not compared because the missing description is still there and reported
    // again; only the number matters here.
    write();
    EXPECT_EQ(items("TermosAditivosContrato").at(0).value("gen:Numero"), "CT-12");

    // Period 13 has none, though one is dated 31 December.
    context.choices.month = 13;
    write();
    EXPECT_TRUE(items("TermosAditivosContrato").empty());
    EXPECT_TRUE(items("TermosAditivosConvenio").empty());
}

TEST_F(Registers, AmendmentWithoutTermNumber) {
    agreement(1);
    // The null term and the blank description are both treated as missing, so a description of
    // spaces does not pass as filled. The error lines name the agreement by its number 03/2016,
    // not by its key 1.
    amendment("CADCONVADITAMENTO", "CONVENIO", 1, "25.03.2016", nullptr, 100, " ");
    EXPECT_EQ(write(), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(log.errors(),
              (QStringList{
                  "ERRO:CADASTRO DE CONVÊNIOS - COD:03/2016 SEM O NÚMERO DO TERMO ADITIVO DO CONVENIO.",
                  "ERRO:CADASTRO DE CONVÊNIOS - COD:03/2016 SEM DESCRIÇÃO DO TERMO ADITIVO DO CONVENIO."}));
    EXPECT_EQ(image("TermosAditivosConvenio"), generation::LogImage::Incorrect);
    // The amendment is still sent, with the fixed text as its description, and the section is
    // marked Incorrect. An agreement's own gaps, in contrast, leave the state of ConvenioInicial
    // at Generated.
    ASSERT_EQ(items("TermosAditivosConvenio").size(), 1u);
    EXPECT_EQ(items("TermosAditivosConvenio")[0].value("DescricaoAlteracao"),
              QString::fromUtf8("NÃO INFORMADO"));
}

} // namespace
