/*
 * Checks the document of registers by filling a test database, writing the document and comparing
 * the XML, the log, the message boxes and the folder with what is expected. The tests of the first
 * half call write() directly. Those on RegistersRun go through MonthlyRun, so they also see the
 * run's outcome and the DESCRITOR record of a finished month. Both halves share the fixture's db,
 * context, log and ui. Rows therefore have to be inserted, and answers to questions queued with
 * ui.answer, before the call that uses them.
 */
#include "CadastrosFixture.h"

#include "bindings/CadastrosContabeis.h"
#include "monthly/MonthlyDocuments.h"
#include "monthly/MonthlyRun.h"
#include "support/PackageValidity.h"
#include "support/PrintQt.h"

#include <algorithm>

using namespace audesp;
using namespace audesp::monthly;
using namespace audesp::monthly::test;

namespace {

using Document = CadastrosDb;

// A file of the folder, left by an earlier version or run.
void leaveFile(const QString& path) {
    // A failed ASSERT returns from this helper alone: the failure is recorded, but the calling
    // test carries on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content serves as a marker: a test that finds it again in a renamed copy knows the old
    // file was kept and not rewritten.
    file.write("<antigo/>");
}

TEST_F(Document, MarchInXmlModeMatchesTheHandCheckedDocument) {
    // The year in the file name comes from here and not from the rows: the entries below are of
    // 2016, yet the name expected is "_2014_03_".
    anoLayout = QStringLiteral("2014");
    context.carregaXmlAtivo = true;
    RowBuilder(db, "VINCODIGO")
        .set("VINGRUPO", "264")
        .set("VINCODIGO", "005")
        .set("VINCODIGONOME", "FUNDEB MAGISTÉRIO 60%")
        .insert();
    // No account uses this second code. Only the journal entry of 9 March names it, and that is
    // enough for a second CodigoAplicacao.
    RowBuilder(db, "VINCODIGO")
        .set("VINGRUPO", "220")
        .set("VINCODIGO", "001")
        .set("VINCODIGONOME", "ENSINO FUNDAMENTAL")
        .insert();
    RowBuilder(db, "AGENCIA").set("AGENCIA", "01234-5").set("NOMEAGENCIA", "CENTRO").insert();
    RowBuilder(db, "DESCON")
        .set("CODIGO", 1)
        .set("EMPRESA", 1)
        .set("CONTA", "12345-6")
        .set("AGENCIA", "01234-5")
        .set("BANCO", "001")
        .set("BALCO", "111120")
        .set("RECUR", "FUNDEB MAGISTÉRIO")
        .set("VINGRUPO", "264")
        .set("VINCODIGO", "005")
        .set("FONGRUPO", "2")
        .insert();
    // The generic inscription is read first; the creditors still stand before it.
    RowBuilder(db, "DESFOR")
        .set("CODIF", 1)
        .set("NOME", "Fundação Internacional de Ensino")
        .set("CODTIP", "05")
        .insert();
    RowBuilder(db, "DESFOR")
        .set("CODIF", 2)
        .set("NOME", "Papelaria Central Ltda")
        .set("INSMF", "12.345.678/0001-90")
        .set("CODTIP", "01")
        .set("ENDER", "Rua São Bento")
        .set("NUMERO", "120")
        .set("BAIRRO", "Centro")
        .set("CEPCI", "São Paulo")
        .set("UF", "SP")
        .set("CEP", "01011-100")
        .insert();
    // Supplier 3 differs from supplier 2 in form as well as in type: an 11-digit number, a
    // lower-case UF and a CEP without hyphen, so the expected document covers both spellings.
    RowBuilder(db, "DESFOR")
        .set("CODIF", 3)
        .set("NOME", "José da Silva")
        .set("INSMF", "123.456.789-09")
        .set("CODTIP", "02")
        .set("ENDER", "Avenida Brasil")
        .set("NUMERO", "7")
        .set("BAIRRO", "Jardim América")
        .set("CEPCI", "Campinas")
        .set("UF", "sp")
        .set("CEP", "13010000")
        .insert();
    journal(1, "02.03.2016").set("VINGRUPO", "264").set("VINCODIGO", "005").set("CONTA", "12345-6").insert();
    journal(1, "09.03.2016").set("VINGRUPO", "220").set("VINCODIGO", "001").insert();
    // A supplier reaches the document through the journal, so each of the three needs an entry in
    // March.
    for (int codif : {1, 2, 3})
        journal(1, "15.03.2016").set("CODIF", codif).insert();

    EXPECT_EQ(write(), generation::StepResult::Written);

    EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join('\n').toStdString();
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(ui.waits(), QStringList{"Salvando Arquivo..."});
    EXPECT_TRUE(writtenFile.endsWith("/BALANCETE-ISOLADO_2014_03_Março_Cadastros-Contabeis_A.XML"));
    // The same bytes go through two independent checks: equality with the stored document, then
    // the validity of the package, which would still speak up if the stored document itself were
    // wrong.
    const QByteArray bytes = written();
    expectGolden(bytes, "cadastros_isolado_marco.xml");
    EXPECT_EQ(audesp::test::packageErrors(bytes), QStringList());

    QStringList tags;
    for (const Register& r : registers(bytes))
        tags << r.tag;
    // Supplier 1 has the lowest code but comes out last, as InscricaoGenerica, after the creditors
    // 2 and 3. That is the order the comment on the inserts announces.
    EXPECT_EQ(tags, (QStringList{"CodigoAplicacao", "CodigoAplicacao", "DomicilioBancario",
                                 "CredorFornecedorDevedor", "CredorFornecedorDevedor", "InscricaoGenerica"}));
    // Each log row is flattened to description/records/image, so that one comparison covers the
    // sections, their order, their counts and their icons.
    QStringList rows;
    for (const auto& row : log.rows())
        rows << row.description + "/" + row.records + "/" + QString::number(static_cast<int>(row.image));
    // The 3 of CredorFornecedorDevedor is two creditors plus the one InscricaoGenerica, which has
    // no row of its own. Sections without registers still get a row, with 0 records and the same
    // image as the others.
    EXPECT_EQ(rows, (QStringList{"Descritor/1/1", "CodigoAplicacao/2/1", "DomicilioBancario/1/1",
                                 "CredorFornecedorDevedor/3/1", "HistoricoEmpenho/0/1", "ConvenioInicial/0/1",
                                 "ContratoInicial/0/1", "TermosAditivosConvenio/0/1",
                                 "TermosAditivosContrato/0/1"}));
}

// Whatever value names a supplier or an account counts: the lowest code, a blank account number
// and one that sorts before the blank.
TEST_F(Document, AnyValueOfTheJournalNamesItsRegister) {
    RowBuilder(db, "AGENCIA").set("AGENCIA", "01234-5").set("NOMEAGENCIA", "CENTRO").insert();
    // A tab (9) sorts below a space (32), so "\t1" comes before the blank account. A reader that
    // starts from "greater than blank", or takes blank for "no account", would lose one of these.
    const char* accounts[] = {"", "\t1", "12345-6"};
    for (int n = 0; n < 3; ++n) {
        RowBuilder(db, "DESCON")
            .set("CODIGO", n + 1)
            .set("EMPRESA", 1)
            .set("CONTA", accounts[n])
            .set("AGENCIA", "01234-5")
            .set("BANCO", "001")
            .set("BALCO", "111120")
            .set("VINGRUPO", "110")
            .set("VINCODIGO", "000")
            .insert();
        journal(1, "15.03.2016").set("CONTA", accounts[n]).insert();
    }
    // The lowest int is written as a subtraction because 2147483648 does not fit an int:
    // -2147483648 would have a wider type, and the braced list needs all its elements of one type.
    for (const int codif : {-2147483647 - 1, 0, 2147483647}) {
        RowBuilder(db, "DESFOR")
            .set("CODIF", codif)
            .set("NOME", "Papelaria Central Ltda")
            .set("INSMF", "12.345.678/0001-90")
            .set("CODTIP", "01")
            .insert();
        journal(1, "15.03.2016").set("CODIF", codif).insert();
    }
    // Odd numbers are problems of the log, not of the naming; one taxpayer number under three
    // codes that send the same goes to the court once, every journal row named by it.
    EXPECT_EQ(write(), generation::StepResult::WrittenWithProblems);
    QStringList tags;
    for (const Register& r : registers(written()))
        tags << r.tag;
    // The three accounts differ only in number and each gives its own register, while the three
    // suppliers share one taxpayer number and the same data and collapse into one.
    EXPECT_EQ(tags.count("DomicilioBancario"), 3) << tags.join(' ').toStdString();
    EXPECT_EQ(tags.count("CredorFornecedorDevedor"), 1) << tags.join(' ').toStdString();
    // Three codes for one register leave two that are sent under another code. Both notes point to
    // the lowest, -2147483648, which shows that the extreme value is also the one chosen.
    EXPECT_EQ(log.notes().filter(QStringLiteral("VAI NO FORNECEDOR -2147483648")).size(), 2);
    // The result is WrittenWithProblems, so the log may hold errors here. What matters is that
    // none of them is about a supplier.
    EXPECT_TRUE(log.errors().filter(QStringLiteral("Fornecedor")).isEmpty())
        << log.errors().join('\n').toStdString();
}

TEST_F(Document, WithoutAMonthNothingHappens) {
    // Zero stands for no month chosen. The refusal comes before the first section, so not even the
    // "Descritor" row is in the log.
    context.choices.month = 0;
    EXPECT_EQ(write(), generation::StepResult::NotWritten);
    EXPECT_EQ(ui.texts(), QStringList{"Informe o mês de referência!"});
    EXPECT_TRUE(log.rows().empty());
}

TEST_F(Document, AnErrorEndsTheDocumentAndLeavesTheFolderAsItWas) {
    // This is one of the names used for the same month before. A successful write would move it
    // away, so finding it in place afterwards shows that the clean-up waits for the new file.
    const QString older =
        QDir(outputFolder()).filePath("BALANCETE-ISOLADO_2016_Março_Cadastros-Contabeis_A.XML");
    leaveFile(older);
    // Unlike the accounts of the tests above, this one has a BALCO that is not a number and names
    // no agency. The journal entry after it brings it into March, so the document has to deal with
    // it and ends there.
    RowBuilder(db, "DESCON")
        .set("CODIGO", 1)
        .set("EMPRESA", 1)
        .set("CONTA", "12345-6")
        .set("BANCO", "001")
        .set("BALCO", "ABCD")
        .set("VINGRUPO", "110")
        .set("VINCODIGO", "000")
        .insert();
    journal(1, "15.03.2016").set("CONTA", "12345-6").insert();

    EXPECT_EQ(write(), generation::StepResult::NotWritten);
    // ASSERT and not EXPECT, since the next line indexes the list and would read past its end if
    // it were empty.
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors()[0].startsWith("ERRO: "));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, "Atenção");
    // The box and the log carry the same text; the log only adds the "ERRO: " in front.
    EXPECT_EQ("ERRO: " + ui.messages()[0].text, log.errors()[0]);
    // The last row is the section at which the document stopped. It stays in the log, marked
    // incorrect, and is not taken out.
    EXPECT_EQ(log.rows().back().image, generation::LogImage::Incorrect);
    EXPECT_FALSE(QFile::exists(filePath()));
    EXPECT_TRUE(QFile::exists(older));
    EXPECT_TRUE(writtenFile.isEmpty());
}

TEST_F(Document, OlderNamesGoOnceTheFileIsWrittenAndAFailedSaveIsTold) {
    // The list comes from the function under test's own module, so a name added there is covered
    // here without a change. The last argument picks the month document (false) or the re-send
    // document (true).
    const QStringList older = cadastrosOlderFileNames(generation::Package::Isolado, "2016", 3, false);
    for (const QString& name : older)
        leaveFile(QDir(outputFolder()).filePath(name));
    const QString resendOlder =
        QDir(outputFolder())
            .filePath(cadastrosOlderFileNames(generation::Package::Isolado, "2016", 3, true)[0]);
    leaveFile(resendOlder);
    EXPECT_EQ(write(), generation::StepResult::Written);
    for (const QString& name : older) {
        EXPECT_FALSE(QFile::exists(QDir(outputFolder()).filePath(name))) << name.toStdString();
        // What stood there may have gone out: it is kept beside.
        const QStringList kept =
            QDir(outputFolder()).entryList({name.chopped(4) + "_SUBSTITUIDO_*"}, QDir::Files);
        ASSERT_EQ(kept.size(), 1) << name.toStdString();
        QFile copy(QDir(outputFolder()).filePath(kept[0]));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), "<antigo/>");
    }
    EXPECT_TRUE(QFile::exists(resendOlder)); // the re-send document's names are its own

    // A file the collector holds (here: a folder in its place) cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(filePath(true)));
    EXPECT_EQ(write(true), generation::StepResult::NotWritten);
    // The list is copied once, so that begin() and end() below belong to the same container
    // whatever messages() returns.
    const auto messages = ui.messages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const auto& m) {
        return m.text.startsWith(
            "Verifique se o coletor audesp esteja sendo executado! Feche-o e tente novamente!");
    })) << ui.texts().join('\n').toStdString();
    ASSERT_FALSE(log.errors().isEmpty());
    EXPECT_TRUE(log.errors()[0].startsWith("ERRO: "));
    EXPECT_EQ(log.rows().back().image, generation::LogImage::Incorrect);
    // The old re-send name survives twice, for two reasons: the month document does not own it,
    // and the re-send document, which does, was never saved.
    EXPECT_TRUE(QFile::exists(resendOlder));
    // The first write of this test succeeded, so an empty name shows that a failed write does not
    // leave the earlier file's name behind.
    EXPECT_TRUE(writtenFile.isEmpty());
}

TEST_F(Document, PeriodThirteenIsTheLastDayOfTheYear) {
    // The two suppliers differ in the day the journal first names them, one day apart across the
    // border of period 13. Their numbers differ too, so the register that comes out tells which
    // one was taken.
    const struct {
        int codif;
        const char* insmf;
        const char* firstNamed;
    } suppliers[] = {{1, "123.456.789-09", "30.12.2016"}, {2, "987.654.321-00", "31.12.2016"}};
    for (const auto& s : suppliers) {
        RowBuilder(db, "DESFOR")
            .set("CODIF", s.codif)
            .set("NOME", "FORNECEDOR DO FIM DO ANO")
            .set("INSMF", s.insmf)
            .insert();
        journal(1, s.firstNamed).set("CODIF", s.codif).insert();
    }
    // Period 13 takes only what is first named on 31 December: supplier 1, named on the 30th,
    // stays out, and the one register left is supplier 2. Its number goes without punctuation,
    // "987.654.321-00" as "98765432100".
    context.choices.month = 13;
    EXPECT_EQ(write(), generation::StepResult::Written);
    EXPECT_TRUE(writtenFile.endsWith("_2016_13_13º Encerramento Parcial_Cadastros-Contabeis_A.XML"));
    std::vector<Register> items = registers(written());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].value("gen:Numero"), "98765432100");

    // The same rows read as December give both suppliers. The 31st thus belongs to month 12 as
    // well, and period 13 does not take it away from there.
    context.choices.month = 12;
    EXPECT_EQ(write(), generation::StepResult::Written);
    EXPECT_EQ(registers(written()).size(), 2u);
}

TEST_F(Document, JanuaryPunctuatesWholeTaxpayerNumbersOnly) {
    // Only 11 and 14 digits are punctuated. The other lengths sit around those two: 10 is one
    // short of 11, 13 is one short of 14 and 15 is one over, and each must stay as stored. The
    // null of supplier 8 must remain null and not turn into an empty text.
    const struct {
        int codif;
        const char* stored;
        const char* after;
    } suppliers[] = {
        {1, "12345678909", "123.456.789-09"},
        {2, "12.345.678/0001-90", "12.345.678/0001-90"}, // already punctuated: not written
        {3, "12345678000190", "12.345.678/0001-90"},
        {4, "123", "123"},
        {5, "1234567890", "1234567890"},
        {6, "1234567890123", "1234567890123"},
        {7, "123456789012345", "123456789012345"},
        {8, nullptr, nullptr},
        {9, "98765432100", "98765432100"}, // refused by the database: told, skipped
    };
    for (const auto& s : suppliers)
        RowBuilder(db, "DESFOR")
            .set("CODIF", s.codif)
            .set("NOME", "FORNECEDOR")
            .set("INSMF", s.stored ? FbValue(QString(s.stored)) : FbValue())
            .insert();
    db.executeImmediate("CREATE EXCEPTION FORNECEDOR_RECUSADO 'fornecedor recusado'");
    // The trigger refuses updates of two suppliers for different purposes. Supplier 9 needs
    // punctuation, so its refusal has to be told. Supplier 2 is already punctuated, so a refusal
    // there would reveal an update that should not take place, as a second message box.
    db.executeImmediate("CREATE TRIGGER DESFOR_RECUSA FOR DESFOR ACTIVE BEFORE UPDATE POSITION 0 AS "
                        "BEGIN IF (OLD.CODIF IN (2, 9)) THEN EXCEPTION FORNECEDOR_RECUSADO; END");
    // Nulls are read as the text "<null>" so that they can be compared, and ORDER BY CODIF matches
    // the order of the array above.
    const auto stored = [this] {
        return column("SELECT COALESCE(INSMF, '<null>') FROM DESFOR ORDER BY CODIF");
    };

    // The punctuation belongs to January, so the month has to be set before both writes.
    context.choices.month = 1;
    context.carregaXmlAtivo = true; // XML mode keeps the numbers as the court's documents gave them
    EXPECT_EQ(write(), generation::StepResult::Written);
    QStringList before;
    for (const auto& s : suppliers)
        before << (s.stored ? s.stored : "<null>");
    EXPECT_EQ(stored(), before);

    // This second write differs from the first only in the mode, so the changed numbers can come
    // from nothing else.
    context.carregaXmlAtivo = false;
    EXPECT_EQ(write(), generation::StepResult::Written);
    QStringList after;
    for (const auto& s : suppliers)
        after << (s.after ? s.after : "<null>");
    EXPECT_EQ(stored(), after);
    // One box for the two writes together: XML mode attempted no update, supplier 2 was left alone
    // and supplier 9 was refused. The refusal does not stop the others, nor does it turn the
    // result into a failure.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith("Atenção: O seguinte erro ocorreu: \r\r"));
    EXPECT_TRUE(ui.messages()[0].text.contains("fornecedor recusado"));
    EXPECT_TRUE(ui.messages()[0].text.endsWith("\r\rOperação Cancelada !!!"));
}

TEST_F(Document, UnnamedSuppliersThatNothingNamesMayBeDeleted) {
    // Code 10 has a null name and 11 an empty one, and both count as nameless. Codes 12 to 16 are
    // nameless too, but each is named by one other table below. Code 17 has a name and is used
    // nowhere.
    for (int codif = 10; codif <= 17; ++codif) {
        RowBuilder row(db, "DESFOR");
        row.set("CODIF", codif);
        if (codif == 11)
            row.set("NOME", "");
        if (codif == 17)
            row.set("NOME", "FORNECEDOR COM NOME");
        row.insert();
    }
    exec("INSERT INTO CONTRATOS (CODIGO, CODIF) VALUES ('0001/16', 12)");
    // February, while the document is of March: a use in another month protects the supplier just
    // the same.
    journal(1, "10.02.2016").set("CODIF", 13).insert();
    exec("INSERT INTO DESPES (PKEMP, NEMPG, CODIF) VALUES (1, 1, 14)");
    // Its CODIF is null. In SQL a NOT IN over a list that holds a null is true for no row, so a
    // search written that way would find nobody and the count of 2 below would fail.
    exec("INSERT INTO DESPES (PKEMP, NEMPG) VALUES (2, 2)"); // a commitment without supplier
    exec("INSERT INTO CADCONV (CONVENIO, CODIF_CONC) VALUES (1, 15)");
    exec("INSERT INTO FCADORC (CODIGO, CODIF) VALUES (1, 16)");
    const auto suppliers = [this] { return column("SELECT CODIF FROM DESFOR ORDER BY CODIF"); };
    // Taken before the first write, to show that answering No leaves the table untouched.
    const QStringList all = suppliers();

    // The answer has to be queued before the write, which asks its question while it runs.
    ui.answer(false);
    EXPECT_EQ(write(), generation::StepResult::Written);
    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_EQ(ui.questions()[0].title, "Atenção");
    EXPECT_EQ(
        ui.questions()[0].text,
        "Foram encontrados no cadastro de fornecedores 2 fornecedores sem nome. Esses fornecedores não estão "
        "sendo utilizados na contabilidade e podem ocasionar erros na geração do arquivo XML.Deseja que o "
        "sistema elimine-os?");
    // The question proposes No, so that confirming the box without reading it deletes nothing.
    EXPECT_FALSE(ui.questions()[0].defaultYes);
    EXPECT_EQ(suppliers(), all);

    ui.answer(true);
    EXPECT_EQ(write(true), generation::StepResult::Written); // asked in the re-send document too
    // Only 10 and 11 go. The nameless suppliers 12 to 16 stay because something refers to them,
    // and 17 because it has a name.
    EXPECT_EQ(suppliers(), (QStringList{"12", "13", "14", "15", "16", "17"}));

    EXPECT_EQ(write(), generation::StepResult::Written); // none left to offer
    // Still the two questions from before: with no supplier left to offer, the third write goes
    // through without asking.
    EXPECT_EQ(ui.questions().size(), 2u);
}

// The run as the program wires it: the registers steps of the monthly documents.
class RegistersRun : public CadastrosDb {
public:
    // The base SetUp comes first, as the rows below are inserted into its database. The settings
    // are handed over as a function, which the step can call when it runs, and give 5 April 2016,
    // a day after the end of the March being sent.
    void SetUp() override {
        CadastrosDb::SetUp();
        addCadastrosSteps(steps, writer, [] {
            return CadastrosSettings{QStringLiteral("2016"), QDate(2016, 4, 5)};
        });
        // Supplier 1 is the register the March document holds before a test adds anything. The
        // contracts of the tests below name it as their contractor through CODIF 1.
        RowBuilder(db, "DESFOR")
            .set("CODIF", 1)
            .set("NOME", "PAPELARIA CENTRAL LTDA")
            .set("INSMF", "12.345.678/0001-90")
            .set("ENDER", "RUA SAO BENTO")
            .set("NUMERO", "120")
            .set("BAIRRO", "CENTRO")
            .set("CEPCI", "SAO PAULO")
            .set("UF", "SP")
            .set("CEP", "01011100")
            .insert();
        journal(1, "15.03.2016").set("CODIF", 1).insert();
    }

    // The March run of `entity`.
    RunOutcome execute(generation::RunLog& runLog, const char* entity = "1") {
        // Only the Cadastros item is chosen, so the outcome and the log of the run depend on no
        // other document of the month.
        generation::MonthlyChoices choices;
        choices.package = generation::Package::Isolado;
        choices.month = 3;
        choices.entity = QString::fromLatin1(entity);
        choices.items[static_cast<int>(generation::Item::Cadastros)] = true;
        // A new MonthlyRun is made for each call. What passes from one run to the next is the
        // database, the folder and the steps, not the run itself.
        return MonthlyRun(db, runLog, steps, kCnpj).execute(choices);
    }
    QStringList records() {
        // One line for each recorded month, such as "1/03/CADASTRO" for entity 1 in March. An
        // empty list means that nothing was recorded.
        return column(
            "SELECT ENTIDADE_DURV || '/' || MES || '/' || TIPO FROM DESCRITOR ORDER BY ENTIDADE_DURV");
    }

    // Registers of no entity: the March run of entity 1 and of entity 2, each on its own, tells
    // `told` and records nothing; the month document (and the re-send document, when `reenvio`)
    // holds of the sections `tags` only `own` (entity 1's, by tag and number) in entity 1's and
    // nothing in entity 2's, and those sections' file-log rows end incorrect.
    void expectToldByEveryEntity(const QStringList& told, const QStringList& tags, const QStringList& own,
                                 bool reenvio) {
        for (const char* entity : {"1", "2"}) {
            // Adds the entity to the message of a failed check, which would otherwise look the
            // same on both rounds.
            SCOPED_TRACE(entity);
            // Both rounds use the same table and the same file names. Without this clearing,
            // entity 2 could be judged by what entity 1's run left.
            exec("DELETE FROM DESCRITOR");
            QFile::remove(filePath()); // the other entity's documents of the month
            QFile::remove(filePath(true));
            // Queued once per round, because each entity's run asks for itself.
            if (reenvio)
                ui.answer(true); // "Deseja Gerar o Arquivo de Reenvio ...?"
            // A fresh log for each entity, so that errors and rows do not add up over the rounds.
            // The ui is shared and does add up, hence the last text only is compared below.
            generation::RunLog runLog(ui);
            EXPECT_EQ(execute(runLog, entity), RunOutcome::WithProblems);
            EXPECT_EQ(runLog.errors(), told);
            EXPECT_EQ(
                ui.texts().last(),
                QStringLiteral("Arquivos gerados, verifique os erros encontrados na aba \"Log Erros\"!"));
            EXPECT_TRUE(records().isEmpty());
            // false reads the month document and true the re-send document, which exists only when
            // `reenvio` is set.
            for (const bool document : reenvio ? std::vector{false, true} : std::vector{false}) {
                QStringList sent;
                for (const Register& r : registers(written(document)))
                    if (tags.contains(r.tag))
                        sent << r.tag + "/" + r.value("gen:Numero");
                // Only entity 1's month document may hold `own`; the other combinations must hold
                // nothing of these sections. QByteArrayView compares the characters, where == on
                // two char pointers would compare addresses.
                EXPECT_EQ(sent, QByteArrayView(entity) == "1" && !document ? own : QStringList()) << document;
            }
            // The rows are counted because the loop would pass without a single check if no row
            // had the expected name. Two tags in two documents, for example, must give 4 rows.
            qsizetype rows = 0;
            for (const auto& row : runLog.rows()) {
                if (tags.contains(row.description)) {
                    ++rows;
                    EXPECT_EQ(row.image, generation::LogImage::Incorrect) << row.description.toStdString();
                }
            }
            EXPECT_EQ(rows, tags.size() * (reenvio ? 2 : 1)); // each section of each document
        }
    }

    MonthlyDocuments steps;
};

TEST_F(RegistersRun, ResendDocumentBesideTheMonthsAndTheMonthRecorded) {
    // REENVIO '3' marks the supplier for March's re-send, and TIPOREENVIO is the operation it then
    // carries. The month document ignores both and sends the same supplier as INCLUSAO.
    exec("UPDATE DESFOR SET REENVIO = '3', TIPOREENVIO = 'ALTERACAO'");
    ui.answer(true); // "Deseja Gerar o Arquivo de Reenvio ...?"

    EXPECT_EQ(execute(log), RunOutcome::Recorded);
    EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join('\n').toStdString();
    EXPECT_EQ(ui.texts(), QStringList{"Arquivos gerados com sucesso!"});
    // Two documents were written, but the month is recorded once.
    EXPECT_EQ(records(), QStringList{"1/03/CADASTRO"});
    const std::vector<Register> month = registers(written());
    const std::vector<Register> resend = registers(written(true));
    ASSERT_EQ(month.size(), 1u);
    ASSERT_EQ(resend.size(), 1u);
    EXPECT_EQ(month[0].value("OperacaoCadastro"), "INCLUSAO");
    EXPECT_EQ(resend[0].value("OperacaoCadastro"), "ALTERACAO");
}

// A commitment of a unit the initial configuration lacks: said once per unit instead of a box per
// row, and the month is not recorded.
TEST_F(RegistersRun, AMissingUnitIsALineAndTheMonthIsNotRecorded) {
    // The codes differ from each other so that the messages show how they are joined: PODER 09 and
    // ORGAO 08 give the unit 0908, and with UNIDADE 07 added the executing unit is 090807.
    RowBuilder(db, "DESDIS")
        .set("CODIGO", 10)
        .set("FICHA", 10)
        .set("EMPRESA", 1)
        .set("PODER", "09")
        .set("ORGAO", "08")
        .set("UNIDADE", "07")
        .set("CODLO", "090807")
        .set("EXTRA", "N")
        .insert();
    // Two commitments on the same FICHA, and so of the same unit: two would be the count of each
    // message if it were told per row and not per unit.
    for (int pkemp : {1, 2})
        RowBuilder(db, "DESPES")
            .set("PKEMP", pkemp)
            .set("NEMPG", pkemp)
            .set("TPEM", "OR")
            .set("FICHA", 10)
            .set("DATAE", QDate(2016, 3, 10))
            .set("VADEM", Decimal::fromCents(100))
            .set("PRODU", "SERVICOS DE LIMPEZA")
            .insert();

    EXPECT_EQ(execute(log), RunOutcome::WithProblems);
    EXPECT_EQ(log.errors(),
              (QStringList{"UNIDADE ORÇAMENTÁRIA 0908 NÃO ENCONTRADA NA CONFIGURAÇÃO INICIAL!",
                           "UNIDADE EXECUTORA 090807 NÃO ENCONTRADA NA CONFIGURAÇÃO INICIAL!"}));
    EXPECT_EQ(ui.texts(),
              QStringList{"Arquivos gerados, verifique os erros encontrados na aba \"Log Erros\"!"});
    EXPECT_TRUE(records().isEmpty());
    QStringList units;
    for (const Register& r : registers(written()))
        if (r.tag == "HistoricoEmpenho")
            units << r.value("UnidadeOrcamentaria") + "/" + r.value("UnidadeExecutora");
    // Both commitments are still in the document, with 0 for the units not found. The file can be
    // looked at, though the month does not count as sent.
    EXPECT_EQ(units, (QStringList{"0/0", "0/0"}));
}

// Amendments of the month whose contract or agreement is not registered cannot be sent (the
// court's number of the register is unknown): each is told with what is missing, in every
// entity's document, and the month is not recorded; an amendment of a registered contract goes.
TEST_F(RegistersRun, AmendmentsOfUnregisteredContractsAndAgreementsAreTold) {
    RowBuilder(db, "CONTRATOS")
        .set("CODIGO", "0001/16")
        .set("EMPRESA", 1)
        .set("CODIF", 1)
        .set("ANO", "2016")
        .insert();
    // `value` is text for a contract and a number for an agreement, after the type of the key
    // column. A null `termo` leaves TERMO out of the row, and the message then reads "TERMO
    // ADITIVO DE 20/03/2016", with no number.
    const auto amendment = [this](const char* table, const char* key, FbValue value, QDate date,
                                  const char* termo) {
        RowBuilder row(db, table);
        row.set(key, std::move(value)).set("DTLAN", date).set("DESCRICAO", "PRORROGACAO DO PRAZO");
        if (termo)
            row.set("TERMO", termo);
        row.insert();
    };
    amendment("CONTRATOSADITAMENTO", "CONTRATO", QStringLiteral("0099/16"), QDate(2016, 3, 14), "2");
    amendment("CONTRATOSADITAMENTO", "CONTRATO", QStringLiteral("0001/16"), QDate(2016, 3, 15), "1");
    // An amendment of April, also of an unregistered contract. It must not be told in March, so
    // 0098/16 appears in no message.
    amendment("CONTRATOSADITAMENTO", "CONTRATO", QStringLiteral("0098/16"), QDate(2016, 4, 2), "1");
    amendment("CADCONVADITAMENTO", "CONVENIO", std::int32_t(77), QDate(2016, 3, 20), nullptr);

    EXPECT_EQ(execute(log), RunOutcome::WithProblems);
    // Agreements are told before contracts, though the agreement's amendment was inserted last:
    // the order is that of the sections, not of the rows.
    EXPECT_EQ(log.errors(),
              (QStringList{"ERRO: MÓDULO CONTAS- TERMO ADITIVO DE 20/03/2016 DO CONVÊNIO 77 NÃO ENVIADO: "
                           "CONVÊNIO NÃO ENCONTRADO NA TABELA DE CADASTRO DE CONVÊNIOS!!!",
                           "ERRO: MÓDULO CONTAS- TERMO ADITIVO 2 DE 14/03/2016 DO CONTRATO N.º 0099/16 NÃO "
                           "ENVIADO: CONTRATO NÃO ENCONTRADO NA TABELA DE CADASTRO DE CONTRATOS!!!"}));
    EXPECT_EQ(ui.texts(),
              QStringList{"Arquivos gerados, verifique os erros encontrados na aba \"Log Erros\"!"});
    EXPECT_TRUE(records().isEmpty());
    QStringList sent;
    for (const Register& r : registers(written()))
        if (r.tag.startsWith("TermosAditivos"))
            sent << r.tag + "/" + r.value("gen:Numero");
    // The number sent is the part of the code before the slash, "0001" for "0001/16".
    EXPECT_EQ(sent, QStringList{"TermosAditivosContrato/0001"});
    // Both sections end incorrect, the contracts' too, although one of its amendments was sent: a
    // single one left out is enough.
    for (const auto& row : log.rows()) {
        if (row.description.startsWith("TermosAditivos")) {
            EXPECT_EQ(row.image, generation::LogImage::Incorrect) << row.description.toStdString();
        }
    }
}

// Amendments of the month whose contract or agreement belongs to no entity (EMPRESA NULL, or a code
// no entity has) go into no entity's document: each entity's document tells them, as it tells
// those of unregistered ones, and the month is not recorded; an amendment of a contract of the
// entity goes.
TEST_F(RegistersRun, AmendmentsOfContractsAndAgreementsWithoutEntityAreTold) {
    // The helper runs the month for entity 2 as well, so that entity has to exist. Code 99 below
    // is deliberately not added.
    addEntity(2, "CAMARA", 2, 6, "S");
    for (const auto& [codigo, empresa] :
         {std::pair{"0012/14", 0}, std::pair{"0013/14", 99}, std::pair{"0001/16", 1}}) {
        RowBuilder row(db, "CONTRATOS");
        row.set("CODIGO", codigo).set("CODIF", 1).set("ANO", "2016");
        // 0 stands for no entity here: the column is left out of the insert and stays null.
        if (empresa)
            row.set("EMPRESA", empresa);
        row.insert();
    }
    RowBuilder(db, "CADCONV").set("CONVENIO", 1).set("NUMCONV", "1").set("ANO", "2016").insert();
    const auto amendment = [this](const char* table, const char* key, FbValue value, QDate date) {
        RowBuilder(db, table)
            .set(key, std::move(value))
            .set("DTLAN", date)
            .set("TERMO", "1")
            .set("DESCRICAO", "PRORROGACAO DO PRAZO")
            .insert();
    };
    amendment("CONTRATOSADITAMENTO", "CONTRATO", QStringLiteral("0012/14"), QDate(2016, 3, 14));
    amendment("CONTRATOSADITAMENTO", "CONTRATO", QStringLiteral("0001/16"), QDate(2016, 3, 15));
    amendment("CONTRATOSADITAMENTO", "CONTRATO", QStringLiteral("0013/14"), QDate(2016, 3, 16));
    amendment("CADCONVADITAMENTO", "CONVENIO", std::int32_t(1), QDate(2016, 3, 20));
    // The two cases have different endings: a null EMPRESA is told as "SEM ENTIDADE", a code that
    // is not in the table as "ENTIDADE 99 ... NÃO ENCONTRADA".
    const QStringList told{"ERRO: MÓDULO CONTAS- TERMO ADITIVO 1 DE 20/03/2016 DO CONVÊNIO 1 NÃO ENVIADO: "
                           "CONVÊNIO SEM ENTIDADE NA TABELA DE CADASTRO DE CONVÊNIOS!!!",
                           "ERRO: MÓDULO CONTAS- TERMO ADITIVO 1 DE 14/03/2016 DO CONTRATO N.º 0012/14 NÃO "
                           "ENVIADO: CONTRATO SEM ENTIDADE NA TABELA DE CADASTRO DE CONTRATOS!!!",
                           "ERRO: MÓDULO CONTAS- TERMO ADITIVO 1 DE 16/03/2016 DO CONTRATO N.º 0013/14 NÃO "
                           "ENVIADO: ENTIDADE 99 DO CONTRATO NÃO ENCONTRADA NA TABELA DE ENTIDADES!!!"};

    expectToldByEveryEntity(told, {"TermosAditivosConvenio", "TermosAditivosContrato"},
                            {"TermosAditivosContrato/0001"}, false);
}

// Contracts and agreements themselves that belong to no entity (EMPRESA NULL, or a code no entity
// has) go into no entity's document either: those the month would send (a contract the journal or
// a commitment names in the month, an agreement first used in it, and in the re-send document those
// marked for the month's re-send) are told in each entity's documents, one line each, and the month
// is not recorded; those of other months are not told, and the entity's own contract goes.
TEST_F(RegistersRun, ContractsAndAgreementsWithoutEntityAreTold) {
    addEntity(2, "CAMARA", 2, 6, "S");
    const struct {
        const char* codigo;
        int empresa;       // 0: NULL
        const char* named; // the journal names it on this day ("": never)
        const char* reenvio;
    } contracts[] = {
        {"0012/14", 0, "10.03.2016", nullptr},
        {"0013/14", 99, "11.03.2016", nullptr}, // and no contractor: told once, for its entity
        {"0014/14", 0, "02.04.2016", nullptr},  // April's
        {"0015/14", 0, "", "3"},
        {"0001/16", 1, "15.03.2016", nullptr},
    };
    for (const auto& c : contracts) {
        RowBuilder row(db, "CONTRATOS");
        row.set("CODIGO", c.codigo)
            .set("ANO", "2016")
            .set("TIPOCO", "1")
            .set("DTASSI", QDate(2016, 1, 4))
            .set("VIGENF", QDate(2016, 12, 31));
        // 0013/14 has two defects, no known entity and no contractor, and must still give a single
        // line, the one about its entity.
        if (c.empresa != 99)
            row.set("CODIF", 1);
        if (c.empresa)
            row.set("EMPRESA", c.empresa);
        if (c.reenvio)
            row.set("REENVIO", c.reenvio);
        row.insert();
        // An empty `named` means no journal entry, which leaves 0015/14 to the re-send document
        // alone. The entry for 0013/14 is made under entity 2, so contracts without a valid entity
        // are named from the journals of both entities.
        if (*c.named)
            journal(c.empresa == 99 ? 2 : 1, c.named).set("CONTRATO", c.codigo).insert();
    }
    // The first use decides the month. Agreement 2 is used on 21 March too, but first on 2
    // February, so March does not tell it. Agreement 3 is never used and comes up only through its
    // re-send mark.
    const struct {
        int convenio;
        int empresa;
        std::vector<const char*> revenues; // days of the revenue entries that use it
        const char* reenvio;
    } agreements[] = {
        {1, 0, {"20.03.2016"}, nullptr},
        {2, 99, {"02.02.2016", "21.03.2016"}, nullptr}, // February's
        {3, 99, {}, "3"},
    };
    // Runs on across the agreements, so that each revenue entry gets its own CODIGO, from 1 to 3.
    int receita = 0;
    for (const auto& a : agreements) {
        RowBuilder row(db, "CADCONV");
        row.set("CONVENIO", a.convenio).set("NUMCONV", QString::number(a.convenio)).set("ANO", "2016");
        if (a.empresa)
            row.set("EMPRESA", a.empresa);
        if (a.reenvio)
            row.set("REENVIO", a.reenvio).set("TIPOREENVIO", "ALTERACAO");
        row.insert();
        for (const char* date : a.revenues)
            RowBuilder(db, "RECEIT")
                .set("CODIGO", ++receita)
                .set("FICHA", 1)
                .set("DTLAN", QDate::fromString(QString::fromLatin1(date), QStringLiteral("dd.MM.yyyy")))
                .set("CONVENIO", a.convenio)
                .insert();
    }
    // The month document's lines come before those of the re-send document, and within each the
    // agreements before the contracts. 0014/14 and agreement 2 are missing because they belong to
    // April and February.
    const QStringList told{
        // the month document
        "ERRO: MÓDULO CONTAS- CONVÊNIO 1 NÃO ENVIADO: CONVÊNIO SEM ENTIDADE NA TABELA DE CADASTRO DE "
        "CONVÊNIOS!!!",
        "ERRO: MÓDULO CONTAS- CONTRATO N.º 0012/14 NÃO ENVIADO: CONTRATO SEM ENTIDADE NA TABELA DE "
        "CADASTRO DE CONTRATOS!!!",
        "ERRO: MÓDULO CONTAS- CONTRATO N.º 0013/14 NÃO ENVIADO: ENTIDADE 99 DO CONTRATO NÃO ENCONTRADA NA "
        "TABELA DE ENTIDADES!!!",
        // the re-send document
        "ERRO: MÓDULO CONTAS- CONVÊNIO 3 NÃO ENVIADO: ENTIDADE 99 DO CONVÊNIO NÃO ENCONTRADA NA TABELA DE "
        "ENTIDADES!!!",
        "ERRO: MÓDULO CONTAS- CONTRATO N.º 0015/14 NÃO ENVIADO: CONTRATO SEM ENTIDADE NA TABELA DE "
        "CADASTRO DE CONTRATOS!!!"};

    expectToldByEveryEntity(told, {"ConvenioInicial", "ContratoInicial"}, {"ContratoInicial/0001"}, true);
}

// Grouped by court code, the registers of an entity that has none (and so no budget or bank account
// to stop the run) go into no group's document: its contract, agreement and contract amendment of
// March are told, as registers of no entity are, and the month is not recorded.
TEST_F(RegistersRun, RegistersOfAnEntityWithoutCourtCodeAreToldWhenGrouped) {
    exec("UPDATE CADCLI SET ADP_TIPOBALANC = 'G'");
    // Entity 4 is in the table, unlike 99 in the tests above, so the messages say that it has no
    // code and not that it was not found.
    addEntity(4, "FUNDACAO", 3, 0, "S");
    RowBuilder(db, "CONTRATOS")
        .set("CODIGO", "0020/16")
        .set("EMPRESA", 4)
        .set("CODIF", 1)
        .set("ANO", "2016")
        .set("TIPOCO", "1")
        .set("DTASSI", QDate(2016, 1, 4))
        .set("VIGENF", QDate(2016, 12, 31))
        .insert();
    // Without an entry in March the contract would not be due this month, and nothing would be
    // told about it.
    journal(4, "10.03.2016").set("CONTRATO", "0020/16").insert();
    RowBuilder(db, "CONTRATOSADITAMENTO")
        .set("CONTRATO", "0020/16")
        .set("DTLAN", QDate(2016, 3, 14))
        .set("TERMO", "1")
        .set("DESCRICAO", "PRORROGACAO DO PRAZO")
        .insert();
    RowBuilder(db, "CADCONV")
        .set("CONVENIO", 5)
        .set("NUMCONV", "5")
        .set("ANO", "2016")
        .set("EMPRESA", 4)
        .insert();
    // The agreement's first use, which makes it due in March just as the journal entry does for
    // the contract.
    RowBuilder(db, "RECEIT")
        .set("CODIGO", 1)
        .set("FICHA", 1)
        .set("DTLAN", QDate(2016, 3, 20))
        .set("CONVENIO", 5)
        .insert();

    EXPECT_EQ(execute(log), RunOutcome::WithProblems);
    // One line per register, in the order of the sections. The amendment is told for itself, even
    // though its contract has already been told.
    EXPECT_EQ(
        log.errors(),
        (QStringList{"ERRO: MÓDULO CONTAS- CONVÊNIO 5 NÃO ENVIADO: ENTIDADE 4 DO CONVÊNIO SEM CÓDIGO "
                     "AUDESP NA TABELA DE ENTIDADES!!!",
                     "ERRO: MÓDULO CONTAS- CONTRATO N.º 0020/16 NÃO ENVIADO: ENTIDADE 4 DO CONTRATO SEM "
                     "CÓDIGO AUDESP NA TABELA DE ENTIDADES!!!",
                     "ERRO: MÓDULO CONTAS- TERMO ADITIVO 1 DE 14/03/2016 DO CONTRATO N.º 0020/16 NÃO "
                     "ENVIADO: ENTIDADE 4 DO CONTRATO SEM CÓDIGO AUDESP NA TABELA DE ENTIDADES!!!"}));
    EXPECT_TRUE(records().isEmpty());
    // The prefixes cover the initial sections as well as the amendments, so nothing of entity 4
    // may be found under any of them.
    for (const Register& r : registers(written()))
        EXPECT_FALSE(r.tag.startsWith("Contrato") || r.tag.startsWith("Convenio") ||
                     r.tag.startsWith("Termos"))
            << r.tag.toStdString();
}

// A user who presses Cancel once the first section's row is in the file log.
class CancellingUser : public ScriptedInteraction {
public:
    // The base runs first, so the scripted behaviour is kept. current() is checked before it is
    // used as an index, since it can be negative, and `log` before that, since it is null until
    // the test sets it.
    void keepResponsive() override {
        ScriptedInteraction::keepResponsive();
        if (log && log->current() >= 0 && log->rows()[log->current()].description == "CodigoAplicacao")
            log->requestCancel();
    }
    // Not owned, and set after construction: the log needs the user when it is made, so the user
    // cannot be given the log beforehand.
    generation::RunLog* log = nullptr;
};

TEST_F(RegistersRun, CancelConfirmedBetweenSectionsWritesNothing) {
    const QString older =
        QDir(outputFolder()).filePath("BALANCETE-ISOLADO_CadastrosContabeis_A_2016_Março.XML");
    leaveFile(older);
    // The log is declared after the user it refers to and is therefore destroyed before it.
    CancellingUser user;
    generation::RunLog cancelLog(user);
    user.log = &cancelLog;
    // Confirms the cancel. The answer must be ready before the run, which asks in the middle of
    // its work.
    user.answer(true); // "Cancelar?"

    EXPECT_EQ(execute(cancelLog), RunOutcome::Cancelled);
    ASSERT_EQ(user.questions().size(), 1u);
    EXPECT_EQ(user.questions()[0].text, "Cancelar?");
    EXPECT_EQ(user.texts(), QStringList{"Operação cancelada pelo usuário!"});
    EXPECT_FALSE(QFile::exists(filePath()));
    EXPECT_TRUE(QFile::exists(older));
    EXPECT_TRUE(records().isEmpty());
    QStringList sections;
    for (const auto& row : cancelLog.rows())
        sections << row.description;
    // The list ends with the section during which Cancel was pressed; "DomicilioBancario", the
    // next one, was never begun.
    EXPECT_EQ(sections, (QStringList{"Descritor", "CodigoAplicacao"}));
}

} // namespace
