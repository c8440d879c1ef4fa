/*
 * Checks kinds (1), (2) and (3), which use the cash, bank and creditor accounts of
 * CurrentAccountDb. Each test posts entries with just the detail columns it needs, runs month 3,
 * or 14 for the final closing, and then compares the staged rows, the written document and the
 * error log. Where a test loops over cases that each run on their own, they share one database, so
 * the journal is emptied before each case is posted.
 */
#include "CurrentAccountFixture.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

using KindTables = CurrentAccountDb;

// One bank entry and what must come of it. The first three strings are the case's label and input;
// the rest are the results expected in the staging table, the log and the document.
struct BankCase {
    const char* name;
    const char* banco;
    const char* dvAgencia;
    // Columns are joined by "|" and NULL reads as <null>, the form in which rows() returns them.
    QString staged;       // CODIGOBANCO|CODIGOAGENCIA|DVAGENCIA|CONTACORRENTE|DVCONTACORRENTE
    QStringList errors;   // the lines the row logs
    // Compared after the document has lost its whitespace, so it must be written without blanks.
    // Neighbouring tags count too: Agencia followed directly by ContaCorrente shows that a NULL
    // check digit gives no DVAgencia element.
    const char* itemPart; // a piece of the item as written
};

// A bank code is staged as given when it is in the list of banks. A blank or unknown one is staged
// as NULL and logged with the account number, but the row and its item are kept with the remaining
// columns.
TEST_F(KindTables, BankDomicile) {
    const BankCase cases[] = {
        // "001" for a blank code is a real bank's: the row is named, no code is sent.
        {"empty bank",
         "",
         "7",
         "<null>|1234|7|55501|<null>",
         {"(2)DOMICILIOBANCARIO - ERRO: MÓDULO CONTAS - CONTA CORRENTE - 55501 BANCO NÃO INFORMADO"},
         "<Agencia>1234</Agencia><DVAgencia>7</DVAgencia><ContaCorrente>55501</"
         "ContaCorrente><ContaContabil>"},
        {"bank of the list",
         "237",
         nullptr,
         "237|1234|<null>|55501|<null>",
         {},
         "<Banco>237</Banco><Agencia>1234</Agencia><ContaCorrente>55501</ContaCorrente><ContaContabil>"},
        {"bank off the list",
         "999",
         nullptr,
         "<null>|1234|<null>|55501|<null>",
         {"(2)DOMICILIOBANCARIO - ERRO: MÓDULO CONTAS - CONTA CORRENTE - 55501 BANCO INVÁLIDO->999"},
         "<Agencia>1234</Agencia><ContaCorrente>55501</ContaCorrente>"},
    };
    for (const BankCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries of the earlier case would otherwise be summed into this run, and the query below
        // expects exactly one row.
        exec("DELETE FROM CONDIA_TCE");
        entry(QDate(2016, 3, 5), 4, kBanco, 10000, 0,
              {{"BANCO", c.banco}, {"AGENCIA", "1234"}, {"CONTA_XML", "55501"}, {"DVAGENCIA", c.dvAgencia}});
        run(3);
        EXPECT_EQ(rows("SELECT CODIGOBANCO, CODIGOAGENCIA, DVAGENCIA, CONTACORRENTE, DVCONTACORRENTE "
                       "FROM ADP_CCR_BANCARIO WHERE MES = '03'"),
                  QStringList{c.staged});
        // Problems of this kind other than the bank line: the opening found in no earlier month.
        QStringList bankLines;
        for (const QString& line : log.errors())
            if (line.startsWith("(2)"))
                bankLines << line;
        EXPECT_EQ(bankLines, c.errors);
        // Whitespace is removed everywhere, inside tags as well, so that the indentation of the
        // document does not matter.
        EXPECT_TRUE(QString::fromLatin1(written())
                        .remove(QRegularExpression("\\s"))
                        .contains(QString::fromLatin1(c.itemPart)))
            << written().toStdString();
        const auto& logRows = log.rows();
        const auto row = std::find_if(logRows.begin(), logRows.end(), [](const generation::FileLogRow& r) {
            return r.description == "(2)DomicilioBancario";
        });
        ASSERT_NE(row, logRows.end());
        // Holds for the two faulty banks as well: the bank line in the log does not turn the
        // kind's own log row into an incorrect one.
        EXPECT_EQ(row->image, generation::LogImage::Generated);
    }
}

// The check digit belongs to the key. Both entries have bank 001, branch 1 and account 9; if
// digits 1 and 2 were left out of the grouping, they would merge into one item of 300.00.
TEST_F(KindTables, BankAccountsThatDifferOnlyByTheirCheckDigitAreTwoItems) {
    entry(QDate(2016, 3, 5), 4, kBanco, 10000, 0,
          {{"BANCO", "001"}, {"AGENCIA", "1"}, {"CONTA_XML", "9"}, {"DVCONTA_XML", "1"}});
    entry(QDate(2016, 3, 6), 4, kBanco, 20000, 0,
          {{"BANCO", "001"}, {"AGENCIA", "1"}, {"CONTA_XML", "9"}, {"DVCONTA_XML", "2"}});
    run(3);
    EXPECT_EQ(values(written(), "DVContaCorrente"), (QStringList{"1", "2"}));
}

// The sort keys are set against each other. In each case the account expected second is posted
// first and has the lower detail: source 01 before 02, document 000 before 111. Sorting by detail,
// or keeping the order of posting, would therefore turn the expected list round.
TEST_F(KindTables, ItemsFollowTheKindsOwnOrderAccountBeforeDetail) {
    RowBuilder(db, "FONGRUPO").set("FONGRUPO", "02").set("NOME", "ESTADO").insert();
    account("111110300", "D", "(1)");
    account("213110200", "C", "(3)");
    const struct {
        const char* kind;
        // A function, not a list of entries, because the posting has to wait until the loop has
        // emptied the journal for this case.
        std::function<void()> journal;
        QStringList accounts; // of the kind's items, in order
    } cases[] = {
        {"(1): account, entity, source, application code",
         [this] {
             entry(QDate(2016, 3, 5), 4, "111110300", 100, 0,
                   {{"FONGRUPO", "01"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}});
             entry(QDate(2016, 3, 5), 4, kCaixa, 100, 0,
                   {{"FONGRUPO", "02"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}});
         },
         {kCaixa, "111110300"}},
        {"(3): entity, account, document",
         [this] {
             entry(QDate(2016, 3, 5), 4, "213110200", 0, 100, {{"FORN_TIPO", "1"}, {"FORN_IDENT", "000"}});
             entry(QDate(2016, 3, 5), 4, kFornecedor, 0, 100, {{"FORN_TIPO", "1"}, {"FORN_IDENT", "111"}});
         },
         {kFornecedor, "213110200"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        exec("DELETE FROM CONDIA_TCE");
        c.journal();
        run(3);
        // ContaContabil is read from the whole document, so a case may post to accounts of its own
        // kind only; an item of another kind would add to the list.
        EXPECT_EQ(values(written(), "ContaContabil"), c.accounts);
    }
}

// The one-digit FORN_TIPO is staged with two digits and also chooses the element that identifies
// the creditor: 1 becomes 01 and gen:CNPJ, 2 becomes 02 and gen:CPF. The four entries share
// account and number 123, so the type alone keeps them apart.
TEST_F(KindTables, CreditorIdentifications) {
    const struct {
        const char* tipo;
        const char* staged;
        const char* element;
    } cases[] = {
        {"1", "01", "gen:CNPJ"},
        {"2", "02", "gen:CPF"},
        {"3", "03", "gen:IdentificacaoEspecial"},
        {"4", "04", "gen:InscricaoGenerica"},
    };
    // The four types are posted together and go through a single run. ORDER BY TIPO then returns
    // them in the order of the table above.
    for (const auto& c : cases)
        entry(QDate(2016, 3, 5), 4, kFornecedor, 0, 10000, {{"FORN_TIPO", c.tipo}, {"FORN_IDENT", "123"}});
    run(3);
    QStringList staged;
    for (const auto& c : cases)
        staged << QStringLiteral("%1|123").arg(c.staged);
    EXPECT_EQ(rows("SELECT TIPO, NUMERO FROM ADP_CCR_FORNECEDOR WHERE MES = '03' ORDER BY TIPO"), staged);
    const QString xml = QString::fromLatin1(written()).remove(QRegularExpression("\\s"));
    // The expected text has the element name run into Tipo because removing whitespace also takes
    // the blank before the attribute. The first argument fills both the opening and the closing
    // tag.
    for (const auto& c : cases)
        EXPECT_TRUE(xml.contains(
            QStringLiteral("<%1Tipo=\"%2\"><gen:Numero>123</gen:Numero></%1>").arg(c.element, c.staged)))
            << c.element << "\n"
            << xml.toStdString();
}

// A debit of 100.00 on one detail and a credit of 100.00 on another bring the account to zero, yet
// each detail still holds a balance. The final closing must list both, the debit as 100.00 and the
// credit as -100.00.
TEST_F(KindTables, DetailsLeftInAZeroBalanceAccountAtTheFinalClosing) {
    const struct {
        const char* name;
        const char* balco;
        // An initializer_list does not own its elements. They live as long as the cases array, so
        // these lists must not be kept beyond the test.
        std::initializer_list<std::pair<const char*, const char*>> debit, credit;
        QStringList lines;
    } cases[] = {
        {"bank domicile",
         kBanco,
         {{"BANCO", "001"}, {"AGENCIA", "1"}, {"CONTA_XML", "9"}, {"DVCONTA_XML", "4"}},
         {{"BANCO", "001"}, {"AGENCIA", "1"}, {"DVAGENCIA", "2"}, {"CONTA_XML", "8"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 111110200; BANCO: 001; AGENCIA: 1; DIG. AGENCIA: ; CONTA: "
          "9; "
          "DIG. CONTA: 4 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 111110200; BANCO: 001; AGENCIA: 1; DIG. AGENCIA: 2; CONTA: "
          "8; "
          "DIG. CONTA:  == SALDO: -100.00"}},
        {"creditor",
         kFornecedor,
         {{"FORN_TIPO", "2"}, {"FORN_IDENT", "222"}},
         {{"FORN_TIPO", "1"}, {"FORN_IDENT", "111"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 213110100; DOCUMENTO: 111; TIPO DOCUMENTO: 1 == SALDO: "
          "-100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 213110100; DOCUMENTO: 222; TIPO DOCUMENTO: 2 == SALDO: "
          "100.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM CONDIA_TCE");
        entry(QDate(2016, 3, 5), 4, c.balco, 10000, 0, c.debit);
        entry(QDate(2016, 3, 6), 4, c.balco, 0, 10000, c.credit);
        // Both amounts are zero, so this year-end entry of type 34 leaves the balances under test
        // as they are.
        caixa(QDate(2016, 12, 31), 34, 0, 0);
        run(14);
        QStringList lines;
        // The log of the closing may hold other lines, so just the detail lines that name this
        // case's account are collected.
        for (const QString& line : log.errors())
            if (line.contains(QString::fromLatin1(c.balco)) && line.startsWith("CONTA CORRENTE: "))
                lines << line;
        // Both lists are sorted before they are compared: the test fixes which details are
        // reported, not their order.
        std::sort(lines.begin(), lines.end());
        QStringList expected = c.lines;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lines, expected) << log.errors().join('\n').toStdString();
        EXPECT_TRUE(logged("OBS: OS DETALHAMENTOS ABAIXO DEVEM SER ZERADOS "));
    }
}

// The entry of document 222 has neither debit nor credit, so its row has no opening, movement or
// final amount. It must be gone from the staging table as well as from the document, while 111
// stays in both.
TEST_F(KindTables, AnAllZeroRowIsPurgedAndGivesNoItem) {
    entry(QDate(2016, 3, 5), 4, kFornecedor, 0, 10000, {{"FORN_TIPO", "1"}, {"FORN_IDENT", "111"}});
    entry(QDate(2016, 3, 6), 4, kFornecedor, 0, 0, {{"FORN_TIPO", "1"}, {"FORN_IDENT", "222"}});
    run(3);
    EXPECT_EQ(rows("SELECT NUMERO FROM ADP_CCR_FORNECEDOR WHERE MES = '03'"), QStringList{"111"});
    EXPECT_EQ(values(written(), "gen:Numero"), QStringList{"111"});
}

// Each fault costs just its own column. Type X is staged as NULL beside number 123, and the blank
// number as NULL beside type 01, so both rows remain and the step reports problems instead of
// stopping.
TEST_F(KindTables, ADocumentTypeThatIsNoNumberIsLoggedAndTheRowStaged) {
    entry(QDate(2016, 3, 5), 4, kFornecedor, 0, 10000, {{"FORN_TIPO", "X"}, {"FORN_IDENT", "123"}});
    entry(QDate(2016, 3, 5), 4, kFornecedor, 0, 10000, {{"FORN_TIPO", "1"}, {"FORN_IDENT", " "}});
    EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
    EXPECT_TRUE(logged("(3)CREDORFORNECEDOR - ERRO: CAMPO \"FORN_TIPO\" DO DIÁRIO NÃO É NUMÉRICO: X"));
    EXPECT_TRUE(logged("(3)CREDORFORNECEDOR - ERRO: CAMPO \"FORN_IDENT\" DO DIÁRIO NÃO PODE SER VAZIO"));
    EXPECT_EQ(rows("SELECT TIPO, NUMERO FROM ADP_CCR_FORNECEDOR ORDER BY CODIGO"),
              (QStringList{"01|<null>", "<null>|123"}));
}

} // namespace
