/*
 * Checks the registers document section by section against a test database. A test inserts
 * register rows and the journal rows in CONDIA_TCE that date their first use, calls write() for
 * the month's document or write(true) for the re-send, then reads the registers back and compares
 * them with the expected text. The same run is also judged by its result, by the error lines in
 * the log and by the image of the section's log row. Database, log and context are shared through
 * the fixture, so a test that writes several times has to clear or change them between runs.
 */
#include "CadastrosFixture.h"

#include "support/PrintQt.h"

#include <functional>

using namespace audesp;
using namespace audesp::monthly;
using namespace audesp::monthly::test;

namespace {

using Sections = CadastrosDb;

// Goes through the re-send, where the row's own REENVIO and TIPOREENVIO select it, so the test
// inserts no journal row. The registers then carry ALTERACAO, while the month's document in the
// next test carries INCLUSAO.
TEST_F(Sections, ApplicationCodesByTheirGroupAndSplit) {
    // Group 001 is sent as 110 with variable part 0, whether its split is 000 or 001, and split
    // 005 is refused. Group 264 has FUNDEB fields of its own, where 005 becomes 2005 but 000 stays
    // 0. A name under five letters is reported although its register is still written, so an error
    // line does not imply a missing register.
    const struct {
        const char* grupo;
        const char* codigo;
        const char* nome;
        QString item; // "" when no register is written
        QStringList lines;
    } cases[] = {
        {"001",
         "001",
         "GERAL DO TESOURO",
         "CodigoAplicacao: CodigoAplicacaoFixo=110 CodigoAplicacaoVariavel=0 "
         "NomeCodigoAplicacao=GERAL DO TESOURO OperacaoCadastro=ALTERACAO",
         {}},
        {"001",
         "000",
         "GERAL DO TESOURO",
         "CodigoAplicacao: CodigoAplicacaoFixo=110 CodigoAplicacaoVariavel=0 "
         "NomeCodigoAplicacao=GERAL DO TESOURO OperacaoCadastro=ALTERACAO",
         {}},
        {"001",
         "005",
         "GERAL DO TESOURO",
         "",
         {"ERRO: MÓDULO CONTAS - O CÓDIGO DE APLICAÇÃO 001 NÃO PODE SER DESDOBRADO EM 005 POIS NÃO É "
          "PERMITIDO PELAS REGRAS AUDESP!VINCULO 001 005 NÃO PODE POSSUIR DESDOBRO DIFERENTE DE 000. "
          "Só é permitido desdobro p/ os códigos(100,130,131,200,210,220,230,240,300,400,500,600)."}},
        {"264",
         "005",
         "FUNDEB MAGISTÉRIO",
         "CodigoAplicacao: CodigoAplicacaoFixoFUNDEB=264 CodigoAplicacaoVariavelFUNDEB=2005 "
         "NomeCodigoAplicacao=FUNDEB MAGISTERIO OperacaoCadastro=ALTERACAO",
         {}},
        {"264",
         "000",
         "FUNDEB OUTROS",
         "CodigoAplicacao: CodigoAplicacaoFixoFUNDEB=264 CodigoAplicacaoVariavelFUNDEB=0 "
         "NomeCodigoAplicacao=FUNDEB OUTROS OperacaoCadastro=ALTERACAO",
         {}},
        {"254",
         "000",
         "GRUPO FORA DA LISTA",
         "",
         {"ERRO: MÓDULO CONTAS - CÓDIGO DE APLICAÇÃO INVÁLIDO UTILIZADO EM UMA DAS OPÇÕES "
          "RECEITA/DESPESA/CONTA CORRENTEGRUPO DO VINCULO 254INVÁLIDO PARA O AUDESP"}},
        {"220",
         "002",
         "ABC",
         "CodigoAplicacao: CodigoAplicacaoFixo=220 CodigoAplicacaoVariavel=2 "
         "NomeCodigoAplicacao=ABC OperacaoCadastro=ALTERACAO",
         {"NOME DO VINCULO MUITO PEQUENO TEM QUE TER NO MÍNIMO 5 CARACTERES(220-002:ABC)",
          " SOLUÇÃO: ENTRE NO \"CADASTROS AUXILIARES\" \"CODIGO DE APLICAÇÃO\" E ALTERE O NOME DO VINCULO "
          "(220-002:ABC) INFORMANDO UM NOME MAIOR, CONTENDO MAIS DE 5 LETRAS!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.grupo) + "/" + c.codigo);
        // The table must hold one code at a time, or the registers of earlier cases would show up
        // in this one's document.
        exec("DELETE FROM VINCODIGO");
        RowBuilder(db, "VINCODIGO")
            .set("VINGRUPO", c.grupo)
            .set("VINCODIGO", c.codigo)
            .set("VINCODIGONOME", c.nome)
            .set("REENVIO", "3")
            .set("TIPOREENVIO", "ALTERACAO")
            .insert();
        log.clear();

        // The expected result follows from the expected log lines: a single error line is enough
        // to turn Written into WrittenWithProblems.
        EXPECT_EQ(write(true), c.lines.isEmpty() ? generation::StepResult::Written
                                                 : generation::StepResult::WrittenWithProblems);
        const std::vector<Register> items = registers(written(true));
        EXPECT_EQ(shown(items), c.item.isEmpty() ? QStringList() : QStringList{c.item});
        EXPECT_EQ(log.errors(), c.lines);
        // The log row is found by position: application codes are row 1, and the tests further
        // down read bank accounts from row 2 and creditors from row 3. A new row ahead of these
        // would shift them all.
        const auto& section = log.rows().at(1);
        EXPECT_EQ(section.description, "CodigoAplicacao");
        EXPECT_EQ(section.image,
                  c.lines.isEmpty() ? generation::LogImage::Generated : generation::LogImage::Incorrect);
    }
}

TEST_F(Sections, ApplicationCodeGoesInTheFirstMonthTheEntitysJournalUsesIt) {
    // Five codes of one group that differ only in when, and by which entity, the journal uses
    // them, so the split alone tells which one was sent.
    for (const char* codigo : {"001", "002", "003", "004", "000"})
        RowBuilder(db, "VINCODIGO")
            .set("VINGRUPO", "220")
            .set("VINCODIGO", codigo)
            .set("VINCODIGONOME", "ENSINO FUNDAMENTAL")
            .insert();
    journal(1, "10.02.2016").set("VINGRUPO", "220").set("VINCODIGO", "001").insert(); // used before
    journal(1, "10.03.2016").set("VINGRUPO", "220").set("VINCODIGO", "001").insert();
    journal(2, "10.02.2016").set("VINGRUPO", "220").set("VINCODIGO", "002").insert(); // by another entity
    journal(1, "31.03.2016").set("VINGRUPO", "220").set("VINCODIGO", "002").insert();
    journal(1, "01.04.2016").set("VINGRUPO", "220").set("VINCODIGO", "003").insert(); // after the month
    journal(1, "01.03.2016").set("VINGRUPO", "220").set("VINCODIGO", "000").insert(); // never sent
    // Entity 3 is in place before the first write on purpose: its use of 002 in February must not
    // hold back entity 1's code while the entities are taken one by one.
    addEntity(3, "FUNDO", 3, 5, "S"); // shares the city hall's court code
    journal(3, "10.02.2016").set("VINGRUPO", "220").set("VINCODIGO", "002").insert();
    journal(3, "10.03.2016").set("VINGRUPO", "220").set("VINCODIGO", "004").insert();

    EXPECT_EQ(write(), generation::StepResult::Written);
    const std::vector<Register> items = registers(written());
    // Only 002 is left. Entity 1 used 001 in February already, 003 is first used on 1 April, 000
    // is not sent, and 004 is used by entity 3 alone. The use of 002 on 31 March also shows that
    // the month's last day counts.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].value("CodigoAplicacaoVariavel"), "2");
    EXPECT_EQ(items[0].value("OperacaoCadastro"), "INCLUSAO");

    // Grouped by court code, the entities that share it are one.
    context.geraCodigoAudesp = true;
    // Entities 1 and 3 now count as one under court code 5. That swaps the outcome: 002 was
    // already used in February by entity 3 and drops out, while 004, first used in March by the
    // same entity, comes in.
    context.codAudesp = QStringLiteral("5");
    EXPECT_EQ(write(), generation::StepResult::Written);
    const std::vector<Register> grouped = registers(written());
    ASSERT_EQ(grouped.size(), 1u);
    EXPECT_EQ(grouped[0].value("CodigoAplicacaoVariavel"), "4");
}

// One bank account of entity 1 first moved in March.
struct Account {
    // The fields below have defaults, so a case lists values only up to the last one it changes;
    // {"12345-6"} keeps agency 1234, bank 001 and the movement type.
    const char* conta;
    const char* agencia = "1234";
    const char* banco = "001";
    // Decides TipoContaCorrente: 111120 is sent as type 1 and 311400 as type 3.
    const char* balco = "111120";
};

TEST_F(Sections, BankDomicilesFromTheAccountRegister) {
    // The agency's name is found when the account writes the agency the same way, 01234-5.
    // Accounts that say 1234 are sent with the number padded to 01234, digit 0 and an empty name.
    RowBuilder(db, "AGENCIA").set("AGENCIA", "01234-5").set("NOMEAGENCIA", "SÃO JOÃO").insert();
    // The text after the hyphen is sent as the account's digit, so 12345-6 becomes 12345 and 6. A
    // lone X is taken as the digit, which leaves the number empty and is reported. A bank that is
    // invalid or blank loses its CodigoBanco field, but the rest of the register is still sent.
    const struct {
        const char* name;
        Account account;
        QString item;
        QStringList lines;
    } cases[] = {
        {"account and digit",
         {"12345-6"},
         "DomicilioBancario: CodigoBanco=001 CodigoAgencia=01234 DVCodigoAgencia=0 NomeAgencia= "
         "ContaCorrente=12345 "
         "DVContaCorrente=6 TipoContaCorrente=1 NomeContaCorrente=CONTA DE MOVIMENTO CodigoFonteRecursos=02 "
         "CodigoAplicacao=110000 OperacaoCadastro=INCLUSAO",
         {}},
        {"agency with its digit",
         {"777-1", "01234-5"},
         "DomicilioBancario: CodigoBanco=001 CodigoAgencia=01234 DVCodigoAgencia=5 NomeAgencia=SAO JOAO "
         "ContaCorrente=777 DVContaCorrente=1 TipoContaCorrente=1 NomeContaCorrente=CONTA DE MOVIMENTO "
         "CodigoFonteRecursos=02 CodigoAplicacao=110000 OperacaoCadastro=INCLUSAO",
         {}},
        {"a letter only",
         {"X"},
         "DomicilioBancario: CodigoBanco=001 CodigoAgencia=01234 DVCodigoAgencia=0 NomeAgencia= "
         "ContaCorrente= "
         "DVContaCorrente=X TipoContaCorrente=1 NomeContaCorrente=CONTA DE MOVIMENTO CodigoFonteRecursos=02 "
         "CodigoAplicacao=110000 OperacaoCadastro=INCLUSAO",
         {"ERRO:CONTA BANCARIA FICARÁ VAZIA POR TER APENAS UM NÚMERO E NÃO POSSUIR DÍGITO OU POR TER SOMENTE "
          "LETRAS-> CONTA:X",
          "     Solução:ENTRE NO MÓDULO CONTAS \"CONTA CORRENTE\" E ALTERE A CONTA INFORMANDO MAIS DE 1 "
          "DIGITO PARA O "
          "NÚMERO DA CONTA OU NÚMEROS AO INVÉS DE LETRAS!"}},
        {"invalid bank",
         {"555-5", "1234", "999"},
         "DomicilioBancario: CodigoAgencia=01234 DVCodigoAgencia=0 NomeAgencia= ContaCorrente=555 "
         "DVContaCorrente=5 TipoContaCorrente=1 NomeContaCorrente=CONTA DE MOVIMENTO CodigoFonteRecursos=02 "
         "CodigoAplicacao=110000 OperacaoCadastro=INCLUSAO",
         {"ERRO: MÓDULO CONTAS - CONTA CORRENTE - 555-5 CONTA DE MOVIMENTO BANCO INVÁLIDO->999"}},
        // A blank code is not sent as "001", a real bank's.
        {"blank bank",
         {"555-5", "1234", ""},
         "DomicilioBancario: CodigoAgencia=01234 DVCodigoAgencia=0 NomeAgencia= ContaCorrente=555 "
         "DVContaCorrente=5 TipoContaCorrente=1 NomeContaCorrente=CONTA DE MOVIMENTO CodigoFonteRecursos=02 "
         "CodigoAplicacao=110000 OperacaoCadastro=INCLUSAO",
         {"ERRO: MÓDULO CONTAS - CONTA CORRENTE - 555-5 CONTA DE MOVIMENTO BANCO NÃO INFORMADO"}},
        {"investment account",
         {"888-8", "1234", "001", "311400"},
         "DomicilioBancario: CodigoBanco=001 CodigoAgencia=01234 DVCodigoAgencia=0 NomeAgencia= "
         "ContaCorrente=888 "
         "DVContaCorrente=8 TipoContaCorrente=3 NomeContaCorrente=CONTA DE MOVIMENTO CodigoFonteRecursos=02 "
         "CodigoAplicacao=110000 OperacaoCadastro=INCLUSAO",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reuses CODIGO 1, so the account of the case before has to go, together with
        // the journal rows that named it.
        exec("DELETE FROM DESCON");
        exec("DELETE FROM CONDIA_TCE");
        // FONGRUPO 2 is sent as source 02; the court-side test further down sets no FONGRUPO and
        // gets 01.
        RowBuilder(db, "DESCON")
            .set("CODIGO", 1)
            .set("EMPRESA", 1)
            .set("CONTA", c.account.conta)
            .set("AGENCIA", c.account.agencia)
            .set("BANCO", c.account.banco)
            .set("BALCO", c.account.balco)
            .set("RECUR", "CONTA DE MOVIMENTO")
            .set("VINGRUPO", "110")
            .set("VINCODIGO", "000")
            .set("FONGRUPO", "2")
            .insert();
        // The movement in March is what brings the account into the month's document; the register
        // row alone does not date it.
        journal(1, "15.03.2016").set("CONTA", c.account.conta).insert();
        log.clear();

        // The invalid and blank bank cases make the run end with problems even though their
        // section keeps its good image, so result and image have to be checked separately.
        EXPECT_EQ(write(), c.lines.isEmpty() ? generation::StepResult::Written
                                             : generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(shown(registers(written())), QStringList{c.item});
        EXPECT_EQ(log.errors(), c.lines);
        // A refused bank is told, but leaves the section correct.
        EXPECT_EQ(log.rows().at(2).image, QString(c.name) == "a letter only"
                                              ? generation::LogImage::Incorrect
                                              : generation::LogImage::Generated);
    }
}

// A movement account of entity `empresa` at bank 001, agency 1234.
void movementAccount(FbAttachment& db, int codigo, int empresa, const char* conta) {
    // Inserts the account only. The caller adds the journal row, because its date is what these
    // tests vary.
    RowBuilder(db, "DESCON")
        .set("CODIGO", codigo)
        .set("EMPRESA", empresa)
        .set("CONTA", conta)
        .set("AGENCIA", "1234")
        .set("BANCO", "001")
        .set("BALCO", "111120")
        .set("RECUR", "MOVIMENTO")
        .set("VINGRUPO", "110")
        .set("VINCODIGO", "000")
        .insert();
}

TEST_F(Sections, BankDomicileSelectionAndDuplicates) {
    const struct {
        int codigo;
        int empresa;
        const char* conta;
        // Date of the first journal row, which decides whether the account belongs to March.
        // Account 1 gets a second row after the loop.
        const char* firstMoved;
    } accounts[] = {
        {1, 1, "12345678901-2", "02.03.2016"},
        {2, 1, "12345678909-2", "03.03.2016"}, // shares its first ten digits: no duplicate
        {3, 1, "4444-4", "04.03.2016"},
        {4, 1, "4.444-4", "05.03.2016"}, // the same account written otherwise: a duplicate
        {5, 1, "5555-5", "28.02.2016"},  // moved before the month
        {6, 2, "6666-6", "06.03.2016"},  // another entity's
        {7, 1, "7777-7", "01.04.2016"},  // moved after the month
    };
    for (const auto& a : accounts) {
        movementAccount(db, a.codigo, a.empresa, a.conta);
        journal(a.empresa, a.firstMoved).set("CONTA", a.conta).insert();
    }
    // A second movement in the same month must not add a second register or be taken for a
    // duplicate account.
    journal(1, "20.03.2016").set("CONTA", "12345678901-2").insert(); // moved again: sent once

    EXPECT_EQ(write(), generation::StepResult::WrittenWithProblems);
    QStringList contas;
    // Joins number and digit so that two accounts that differ in punctuation alone come out as the
    // same text.
    for (const Register& r : registers(written()))
        contas << r.value("ContaCorrente") + "-" + r.value("DVContaCorrente");
    // The duplicate is reported but not held back: 4444-4 and 4.444-4 are both sent, and both read
    // 4444-4. Accounts 5, 6 and 7 are missing because of their date or their entity.
    EXPECT_EQ(contas, (QStringList{"12345678901-2", "12345678909-2", "4444-4", "4444-4"}));
    // The pair is reported once, as one error line followed by its solution line, and not once for
    // each of the two accounts.
    EXPECT_EQ(log.errors(),
              (QStringList{"ERRO:CONTA BANCARIA DUPLICADA - CONTA:4444 DV:4",
                           "     Solução:ENTRE NO MÓDULO CONTAS \"CONTA CORRENTE\" E ALTERE A CONTA :4444"}));
    EXPECT_EQ(log.rows().at(2).image, generation::LogImage::Incorrect);
}

// Court-side numbers: an account number is its bank's and branch's. The same number at two banks
// is two accounts; at one bank and branch, written twice, one account sent twice.
TEST_F(Sections, ABankAccountIsKnownByItsBankBranchAndNumber) {
    // With CONTATCE set to S, the document takes the account and branch from the columns ending in
    // _XML instead of splitting CONTA and AGENCIA.
    exec("UPDATE CADCLI SET CONTATCE = 'S'");
    const struct {
        int codigo;
        const char* banco;
        const char* agencia;
        const char* conta;
        const char* nome;
    } accounts[] = {
        {1, "001", "6543", "12345-6", "MOVIMENTO"},
        {2, "104", "6543", "12345-6", "MOVIMENTO"}, // another bank: no duplicate
        {3, "001", "7777", "12345-6", "MOVIMENTO"}, // another branch: no duplicate
        {4, "001", "6543", "12345.6", "FUNDEB"},    // the first account under another name: a duplicate
    };
    // All four rows carry the same CONTA_XML and digit, so bank and branch are all that can tell
    // the accounts apart. The name takes no part in the comparison, or account 4 would pass as a
    // new one.
    for (const auto& a : accounts) {
        RowBuilder(db, "DESCON")
            .set("CODIGO", a.codigo)
            .set("EMPRESA", 1)
            .set("CONTA", a.conta)
            .set("CONTA_XML", "12345")
            .set("DV_CONTA_XML", "6")
            .set("AGENCIA", a.agencia)
            .set("AGENCIA_XML", a.agencia)
            .set("BANCO", a.banco)
            .set("BALCO", "111120")
            .set("RECUR", a.nome)
            .set("VINGRUPO", "110")
            .set("VINCODIGO", "000")
            .insert();
        // The journal names an account by its CONTA text, which accounts 1 to 3 share; account 4
        // is written 12345.6 and needs a row of its own spelling.
        journal(1, "10.03.2016").set("CONTA", a.conta).insert();
    }
    EXPECT_EQ(write(), generation::StepResult::WrittenWithProblems);
    // All four are sent, the duplicate included; the check adds error lines but removes nothing.
    EXPECT_EQ(registers(written()).size(), 4u);
    EXPECT_EQ(
        log.errors(),
        (QStringList{"ERRO:CONTA BANCARIA DUPLICADA - CONTA:12345 DV:6",
                     "     Solução:ENTRE NO MÓDULO CONTAS \"CONTA CORRENTE\" E ALTERE A CONTA :12345"}));

    // The re-send of every account alike.
    exec("UPDATE DESCON SET REENVIO = '3', TIPOREENVIO = 'ALTERACAO' WHERE CODIGO <= 3");
    log.clear();
    EXPECT_EQ(write(true), generation::StepResult::Written) << log.errors().join('\n').toStdString();
}

// A branch is read one way by every document and check: typed with its digit ("6543-2") it is the
// branch 06543 with the digit 2, in the month and in the re-send; two registers the court would take
// for one account (the branch with or without its zeros or digit, the number with a leading zero)
// are one account sent twice; a branch that cannot be read so is refused by its field, never sent
// as "6543-".
TEST_F(Sections, ABranchAndItsDigitAreReadOneWayAndKeyTheDuplicates) {
    exec("UPDATE CADCLI SET CONTATCE = 'S'");
    // Accounts 1 and 2 agree once the branch is padded and split and the zero ahead of 12345 is
    // ignored. Accounts 3 and 4 agree although one gives no branch digit, so a missing digit does
    // not make another account. Account 5 differs from 1 in its number alone.
    const struct {
        int codigo;
        const char* agencia;
        const char* dvAgencia; // null: NULL
        const char* conta;
        const char* nome;
    } accounts[] = {
        {1, "6543-2", nullptr, "12345", "WITH ITS DIGIT"},
        {2, "06543", "2", "012345", "LEADING ZERO"}, // a duplicate of 1
        {3, "6543", nullptr, "77777", "NO BRANCH DIGIT"},
        {4, "06543", "2", "077777", "THIRD, DIGITS"},  // a duplicate of 3
        {5, "6543-2", "2", "12346", "ANOTHER NUMBER"}, // the digit given twice alike
    };
    // CONTA is only a label here, C1 to C5, that ties each account to its own journal row. The
    // values under test are in the _XML columns, and AGENCIA is the same for all.
    for (const auto& a : accounts) {
        RowBuilder(db, "DESCON")
            .set("CODIGO", a.codigo)
            .set("EMPRESA", 1)
            .set("CONTA", QStringLiteral("C%1").arg(a.codigo))
            .set("CONTA_XML", a.conta)
            .set("DV_CONTA_XML", "6")
            .set("AGENCIA", "6543")
            .set("AGENCIA_XML", a.agencia)
            .set("DVAGENCIA_XML", a.dvAgencia ? FbValue(QString::fromUtf8(a.dvAgencia)) : FbValue())
            .set("BANCO", "001")
            .set("BALCO", "111120")
            .set("RECUR", a.nome)
            .set("VINGRUPO", "110")
            .set("VINCODIGO", "000")
            .insert();
        journal(1, "10.03.2016").set("CONTA", QStringLiteral("C%1").arg(a.codigo)).insert();
    }
    EXPECT_EQ(write(), generation::StepResult::WrittenWithProblems);
    QStringList branches;
    // The hyphen and slash are put in by this loop. An account without a branch digit therefore
    // shows as 06543- here, though its digit is simply empty.
    for (const Register& r : registers(written()))
        branches << r.value("CodigoAgencia") + "-" + r.value("DVCodigoAgencia") + "/" +
                        r.value("ContaCorrente");
    // Registers come in the text order of the account number, not of CODIGO, so 012345 stands
    // before 12345 and 77777 comes last.
    EXPECT_EQ(branches, (QStringList{"06543-2/012345", "06543-2/077777", "06543-2/12345", "06543-2/12346",
                                     "06543-/77777"}));
    EXPECT_EQ(
        log.errors(),
        (QStringList{"ERRO:CONTA BANCARIA DUPLICADA - CONTA:012345 DV:6",
                     "     Solução:ENTRE NO MÓDULO CONTAS \"CONTA CORRENTE\" E ALTERE A CONTA :012345",
                     "ERRO:CONTA BANCARIA DUPLICADA - CONTA:077777 DV:6",
                     "     Solução:ENTRE NO MÓDULO CONTAS \"CONTA CORRENTE\" E ALTERE A CONTA :077777"}));

    // Apart from the duplicates, the month and the re-send go out clean.
    exec("DELETE FROM DESCON WHERE CODIGO IN (2, 4)");
    exec("DELETE FROM CONDIA_TCE WHERE CONTA IN ('C2', 'C4')");
    log.clear();
    EXPECT_EQ(write(), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    // Marks just account 1 for the re-send, the one whose digit is given only inside AGENCIA_XML,
    // to show that the re-send splits 6543-2 like the month does.
    exec("UPDATE DESCON SET REENVIO = '3', TIPOREENVIO = 'ALTERACAO' WHERE CODIGO = 1");
    log.clear();
    EXPECT_EQ(write(true), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    QStringList resent;
    for (const Register& r : registers(written(true)))
        resent << r.value("CodigoAgencia") + "-" + r.value("DVCodigoAgencia");
    EXPECT_EQ(resent, QStringList{"06543-2"});

    // A digit after the hyphen that another digit contradicts, or a hyphen with nothing after it,
    // is refused naming the field.
    const struct {
        const char* agencia;
        const char* dvAgencia;
        const char* line;
    } refused[] = {
        {"6543-2", "3",
         "ERRO: MÓDULO CONTAS - CONTA CORRENTE - 12345 WITH ITS DIGIT: a agência \"6543-2\" (AGENCIA_XML) "
         "traz o dígito 2, e o dígito da agência (DVAGENCIA_XML) é 3"},
        {"6543-", nullptr,
         "ERRO: MÓDULO CONTAS - CONTA CORRENTE - 12345 WITH ITS DIGIT: a agência \"6543-\" (AGENCIA_XML) "
         "termina num hífen sem o dígito"},
        {"65A3", nullptr,
         "ERRO: MÓDULO CONTAS - CONTA CORRENTE - 12345 WITH ITS DIGIT: a agência \"65A3\" (AGENCIA_XML) "
         "tem outros caracteres além dos números e do dígito após o hífen"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.agencia);
        // Rewrites account 1 in place while accounts 3 and 5 stay readable, so the single error
        // line expected below must come from this row. A null digit is bound as NULL and not as
        // empty text, which matters for the cases where nothing contradicts the branch.
        exec(Sql("UPDATE DESCON SET AGENCIA_XML = ?, DVAGENCIA_XML = ? WHERE CODIGO = 1",
                 QString::fromUtf8(r.agencia),
                 r.dvAgencia ? FbValue(QString::fromUtf8(r.dvAgencia)) : FbValue()));
        log.clear();
        EXPECT_EQ(write(), generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(log.errors(), QStringList{QString::fromUtf8(r.line)});
    }
}

// Covers both ways a court-side account gets its numbers: account 1 fills the _XML columns, while
// account 2 leaves them out and relies on CONTA and AGENCIA.
TEST_F(Sections, CourtSideNumbersSendEveryEntitysAccounts) {
    exec("UPDATE CADCLI SET CONTATCE = 'S'");
    addEntity(2, "CAMARA", 2, 6, "S");
    // The court-side values differ from CONTA and AGENCIA on purpose, so the output shows which
    // were used: 3210 and 04321 in the re-send, not 321-0 and 99. The blank DVAGENCIA_XML counts
    // as no digit, and that field is left out.
    RowBuilder(db, "DESCON")
        .set("CODIGO", 1)
        .set("EMPRESA", 2)
        .set("CONTA", "321-0")
        .set("CONTA_XML", "3210")
        .set("DV_CONTA_XML", "X")
        .set("AGENCIA", "99")
        .set("AGENCIA_XML", "4321")
        .set("DVAGENCIA_XML", " ")
        .set("BANCO", "104")
        .set("BALCO", "311100") // left out of the month document
        .set("RECUR", "CAMARA")
        .set("VINGRUPO", "110")
        .set("VINCODIGO", "000")
        .insert();
    // Without the _XML columns the account goes out whole, as 321-1 with no digit field, instead
    // of being split at the hyphen as it is when CONTATCE is not set.
    RowBuilder(db, "DESCON")
        .set("CODIGO", 2)
        .set("EMPRESA", 2)
        .set("CONTA", "321-1")
        .set("AGENCIA", "1234")
        .set("BANCO", "104")
        .set("BALCO", "311200")
        .set("RECUR", "CAMARA MOVIMENTO")
        .set("VINGRUPO", "110")
        .set("VINCODIGO", "000")
        .insert();
    journal(2, "10.03.2016").set("CONTA", "321-0").insert();
    journal(2, "10.03.2016").set("CONTA", "321-1").insert();
    // Both settings must name the same entity: the accounts belong to entity 2, which was added
    // above with court code 6.
    context.choices.entity = QStringLiteral("2");
    context.codigoEntidadeAudesp = QStringLiteral("6");

    EXPECT_EQ(write(), generation::StepResult::Written);
    // Just account 2 is in the month's document. Account 1 also moved in March, but its BALCO
    // keeps it out, and it appears only in the re-send below, as type 4.
    EXPECT_EQ(shown(registers(written())),
              QStringList{"DomicilioBancario: CodigoBanco=104 CodigoAgencia=01234 NomeAgencia= "
                          "ContaCorrente=321-1 TipoContaCorrente=1 NomeContaCorrente=CAMARA MOVIMENTO "
                          "CodigoFonteRecursos=01 CodigoAplicacao=110000 OperacaoCadastro=INCLUSAO"});

    // The re-send document takes the register's own court-side numbers, whatever its account.
    exec("UPDATE DESCON SET REENVIO = '3', TIPOREENVIO = 'ALTERACAO' WHERE CODIGO = 1");
    EXPECT_EQ(write(true), generation::StepResult::Written);
    EXPECT_EQ(shown(registers(written(true))),
              QStringList{"DomicilioBancario: CodigoBanco=104 CodigoAgencia=04321 NomeAgencia= "
                          "ContaCorrente=3210 DVContaCorrente=X TipoContaCorrente=4 NomeContaCorrente=CAMARA "
                          "CodigoFonteRecursos=01 CodigoAplicacao=110000 OperacaoCadastro=ALTERACAO"});
}

// A supplier first named by the journal in March.
void supplier(CadastrosDb& t, int codif, const char* insmf, std::function<void(RowBuilder&)> more = {}) {
    // Builds a complete supplier whose data raises no error by itself, so a test changes only the
    // columns it is about. Accents, the lower-case state and the bare postal code are there to be
    // converted on the way out.
    RowBuilder row(t.db, "DESFOR");
    row.set("CODIF", codif)
        .set("NOME", "COMERCIAL ÁGUA BOA LTDA")
        .set("INSMF", insmf)
        .set("ENDER", "RUA DAS AÇUCENAS")
        .set("NUMERO", "12")
        .set("BAIRRO", "CENTRO")
        .set("CEPCI", "SÃO PAULO")
        .set("UF", "sp")
        .set("CEP", "01001000");
    // Must run after the defaults and before the insert, since it overrides a column by setting it
    // again.
    if (more)
        more(row);
    row.insert();
    // The date is fixed, so a test that needs another first month has to change or delete this
    // journal row afterwards.
    t.journal(1, "10.03.2016").set("CODIF", codif).insert();
}

TEST_F(Sections, CreditorIdentificationAndAddress) {
    using Check = std::function<void(const Register&)>;
    // The number of digits picks the type: 14 or 15 go as a CNPJ, 10 or 11 as a CPF, and fewer or
    // none as type 03 with the supplier code 7 as number. Ten digits are padded to 01234567890 and
    // fifteen are sent uncut, but both are reported as invalid.
    const struct {
        const char* name;
        const char* insmf;
        std::function<void(RowBuilder&)> more;
        QString identification; // the leaves of Identificacao
        QStringList lines;
        // Left empty where the identification and the log lines already say enough; the loop tests
        // it before calling.
        Check check;
    } cases[] = {
        {"CNPJ",
         "12.345.678/0001-90",
         {},
         "@Tipo=01 gen:Numero=12345678000190",
         {},
         [](const Register& r) {
             // Skips the first three pieces of the text, which are the tag, the type and the
             // number, because the loop checks those separately. What remains starts at Nome.
             EXPECT_EQ(
                 r.show().section(' ', 3),
                 "Nome=COMERCIAL AGUA BOA LTDA gen:Logradouro=RUA DAS ACUCENAS 12 gen:Bairro=CENTRO "
                 "gen:Cidade=SAO PAULO gen:UF=SP gen:CEP=01.001-000 Fornecimento=COMERCIAL AGUA BOA LTDA "
                 "OperacaoCadastro=INCLUSAO");
         }},
        {"CPF", "123.456.789-09", {}, "@Tipo=02 gen:Numero=12345678909", {}, {}},
        {"ten digits",
         "1234567890",
         {},
         "@Tipo=02 gen:Numero=01234567890",
         {"ERRO:CADASTRO FORNECEDOR - CPF INVÁLIDO(1234567890) COD:7 NOME:COMERCIAL ÁGUA BOA LTDA"},
         {}},
        {"fifteen digits",
         "123456789012345",
         {},
         "@Tipo=01 gen:Numero=123456789012345",
         {"ERRO:CADASTRO FORNECEDOR - CNPJ INVÁLIDO(123456789012345) COD:7 NOME:COMERCIAL ÁGUA BOA LTDA"},
         {}},
        {"none", "", {}, "@Tipo=03 gen:Numero=7", {}, {}},
        {"too short", "123-4", {}, "@Tipo=03 gen:Numero=7", {}, {}},
        {"no state",
         "123.456.789-09",
         [](RowBuilder& r) { r.set("UF", FbValue()); },
         "@Tipo=02 gen:Numero=12345678909",
         {},
         [](const Register& r) { EXPECT_EQ(r.value("gen:UF"), "SP"); }},
        {"unknown state",
         "123.456.789-09",
         [](RowBuilder& r) { r.set("UF", "XX"); },
         "@Tipo=02 gen:Numero=12345678909",
         {"ERRO: MÓDULO CONTAS- FORNECEDOR - 7 COMERCIAL ÁGUA BOA LTDA->ERRO: ESTADO INVÁLIDO->XX"},
         [](const Register& r) { EXPECT_FALSE(r.has("gen:UF")); }},
        {"short street",
         "123.456.789-09",
         [](RowBuilder& r) {
             // Three short values, of which two are reported: JOÃO has four letters where five are
             // needed, and JD two where three are needed. The street gets its house number
             // appended, and Rua 1 is sent without an error.
             r.set("ENDER", "Rua").set("NUMERO", "1").set("BAIRRO", "JD").set("NOME", "JOÃO");
         },
         "@Tipo=02 gen:Numero=12345678909",
         {"ERRO:CADASTRO FORNECEDOR - NOME NÃO PODE TER MENOS DE CINCO CARACTERES - COD:7 - NOME:JOAO",
          "ERRO:CADASTRO FORNECEDOR - BAIRRO NÃO PODE TER MENOS DE TRÊS CARACTERES - COD:7 - BAIRRO:JD"},
         [](const Register& r) { EXPECT_EQ(r.value("gen:Logradouro"), "Rua 1"); }},
        {"no address",
         "123.456.789-09",
         [](RowBuilder& r) {
             // Missing address parts are replaced without any log line: each absent text becomes
             // Nao definido, and a postal code that is not whole becomes 00000-000.
             r.set("ENDER", FbValue()).set("BAIRRO", FbValue()).set("CEPCI", FbValue()).set("CEP", "123");
         },
         "@Tipo=02 gen:Numero=12345678909",
         {},
         [](const Register& r) {
             EXPECT_EQ(QStringList({r.value("gen:Logradouro"), r.value("gen:Bairro"), r.value("gen:Cidade"),
                                    r.value("gen:CEP")}),
                       (QStringList{"Nao definido", "Nao definido", "Nao definido", "00000-000"}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Supplier code 7 is used again in every case, so both the supplier and the journal row
        // that supplier() adds are removed first.
        exec("DELETE FROM DESFOR");
        exec("DELETE FROM CONDIA_TCE");
        supplier(*this, 7, c.insmf, c.more);
        log.clear();

        EXPECT_EQ(write(), c.lines.isEmpty() ? generation::StepResult::Written
                                             : generation::StepResult::WrittenWithProblems);
        const std::vector<Register> items = registers(written());
        // Stops the test when the count is wrong, since the next line reads the first item.
        ASSERT_EQ(items.size(), 1u);
        const Register& credor = items[0];
        EXPECT_EQ(credor.tag, "CredorFornecedorDevedor");
        QStringList identification;
        // The values keep the order of the document, and the identification stands ahead of Nome,
        // so collecting until that key gives just its leaves.
        for (const auto& [key, value] : credor.values) {
            if (key == "Nome")
                break;
            identification << key + "=" + value;
        }
        EXPECT_EQ(identification.join(' '), c.identification);
        EXPECT_EQ(log.errors(), c.lines);
        EXPECT_EQ(log.rows().at(3).image,
                  c.lines.isEmpty() ? generation::LogImage::Generated : generation::LogImage::Incorrect);
        // The helper sets neither a phone nor an account, and the register must then go without
        // these fields and not carry them empty.
        EXPECT_FALSE(credor.has("Telefone"));
        EXPECT_FALSE(credor.has("ContaCorrente"));
        if (c.check)
            c.check(credor);
    }
}

// A creditor goes to the court once under its CPF or CNPJ: two supplier codes of one CNPJ first
// named in the month go out once where they send the same, and are named otherwise; one whose CNPJ
// an earlier month sent under another code likewise. The branch's CNPJ (/0002) is another creditor.
TEST_F(Sections, ACreditorGoesOutOnceUnderItsCourtKey) {
    supplier(*this, 1, "12.345.678/0001-90");
    // supplier() dates the journal row in March; moving it to February makes code 1 a creditor
    // sent in an earlier month. The other suppliers keep March.
    exec("UPDATE CONDIA_TCE SET DATAE = '2016-02-10' WHERE CODIF = 1"); // sent in February
    supplier(*this, 120, "11.222.333/0001-81");
    supplier(*this, 121, "11222333000181");     // the same creditor
    supplier(*this, 122, "12.345.678/0001-90"); // February's, again
    supplier(*this, 123, "11.222.333/0002-62"); // the branch
    supplier(*this, 124, "123.456.789-09", [](RowBuilder& r) { r.set("NOME", "JOSÉ DA SILVA"); });
    log.clear();

    // Holding back a creditor with the same data is no problem: it is told in the notes, and the
    // run still ends as Written.
    EXPECT_EQ(write(), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    QStringList sent;
    for (const Register& r : registers(written()))
        sent << r.value("gen:Numero");
    // Of the six suppliers three are sent: 120, 123 and 124. Code 1 belongs to February, 121
    // repeats the number of 120, and 122 repeats that of code 1. Punctuation does not matter,
    // since 11.222.333/0001-81 and 11222333000181 are one number.
    EXPECT_EQ(sent, (QStringList{"11222333000181", "11222333000262", "12345678909"}));
    EXPECT_EQ(
        log.notes().filter(QStringLiteral("NÃO ENVIADO")),
        (QStringList{"FORNECEDOR 121 NÃO ENVIADO: O SEU CNPJ 11222333000181 VAI NO FORNECEDOR 120, COM OS "
                     "MESMOS DADOS.",
                     "FORNECEDOR 122 NÃO ENVIADO: O SEU CNPJ 12345678000190 JÁ FOI ENVIADO AO TRIBUNAL COM O "
                     "FORNECEDOR 1, COM OS MESMOS DADOS."}));

    // Sending other data under a key the document or the court already holds is named.
    exec("UPDATE DESFOR SET ENDER = 'AVENIDA BRASIL' WHERE CODIF IN (121, 122)");
    log.clear();
    EXPECT_EQ(write(), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(
        log.errors(),
        (QStringList{"ERRO:CADASTRO FORNECEDOR - CNPJ 11222333000181 NOS FORNECEDORES 120 E 121, COM DADOS "
                     "DIFERENTES: O TRIBUNAL RECEBERIA O MESMO CREDOR DUAS VEZES. Solução: UNIFIQUE OS "
                     "CADASTROS OU CORRIJA O DOCUMENTO DE UM DELES.",
                     "ERRO:CADASTRO FORNECEDOR - CNPJ 12345678000190 DO FORNECEDOR 122 JÁ FOI ENVIADO AO "
                     "TRIBUNAL COM O FORNECEDOR 1 EM MÊS ANTERIOR, COM OUTROS DADOS: O TRIBUNAL O RECEBERIA "
                     "DUAS VEZES. Solução: ENVIE A ALTERAÇÃO DO FORNECEDOR 1 PELO REENVIO DE CADASTROS OU "
                     "CORRIJA O DOCUMENTO DO FORNECEDOR 122."}));
    EXPECT_EQ(log.rows().at(3).image, generation::LogImage::Incorrect);
}

// CODTIP 05 is on the row in both runs; only the context changes. Outside XML mode it is ignored,
// and the supplier goes as an ordinary creditor.
TEST_F(Sections, GenericInscriptionsOnlyInXmlMode) {
    supplier(*this, 8, "", [](RowBuilder& r) { r.set("CODTIP", "05").set("NOME", "Entidade no exterior"); });
    EXPECT_EQ(write(), generation::StepResult::Written);
    EXPECT_EQ(registers(written()).at(0).tag, "CredorFornecedorDevedor");

    // In XML mode the type comes from CODTIP and the number is the supplier code. The register has
    // another tag and no address, although supplier() filled one in.
    context.carregaXmlAtivo = true;
    EXPECT_EQ(write(), generation::StepResult::Written);
    EXPECT_EQ(shown(registers(written())),
              QStringList{"InscricaoGenerica: @Tipo=05 gen:Numero=8 Nome=ENTIDADE NO EXTERIOR "
                          "OperacaoCadastro=INCLUSAO"});
}

// Suppliers and bank accounts come from one read of the journal, where a row may name both: each
// goes in the month the journal first names it, whatever the row names beside it.
TEST_F(Sections, SuppliersAndAccountsNamedOnTheSameRowsGoInTheirOwnFirstMonth) {
    // Neither account is dated yet. The journal rows below do that, each naming a supplier as
    // well.
    for (const auto& [codigo, conta] : {std::pair{1, "5555-5"}, std::pair{2, "6666-6"}})
        movementAccount(db, codigo, 1, conta);
    supplier(*this, 7, "12.345.678/0001-90"); // named in March
    supplier(*this, 8, "123.456.789-09");
    // Drops the row supplier() added, so that supplier 8 is named only on rows that also name an
    // account.
    exec("DELETE FROM CONDIA_TCE WHERE CODIF = 8");
    journal(1, "10.02.2016").set("CODIF", 8).set("CONTA", "6666-6").insert();  // both named in February
    journal(1, "11.03.2016").set("CODIF", 8).set("CONTA", "5555-5").insert();  // the account is new
    journal(1, "12.03.2016").set("CODIF", 7).set("CONTA", "6666-6 ").insert(); // the same account

    write();
    QStringList sent;
    // Bank accounts and creditors share one list here; a register with a ContaCorrente field is
    // shown by its account number, any other by its taxpayer number.
    for (const Register& r : registers(written()))
        sent << r.tag + ":" + (r.has("ContaCorrente") ? r.value("ContaCorrente") : r.value("gen:Numero"));
    // Each March row pairs something new with something already sent in February: account 5555-5
    // stands beside supplier 8, and supplier 7 beside account 6666-6. Dating a whole row at once
    // would lose a new one or send an old one again.
    EXPECT_EQ(sent, (QStringList{"DomicilioBancario:5555", "CredorFornecedorDevedor:12345678000190"}));
}

} // namespace
