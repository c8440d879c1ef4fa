/*
 * Runs AnnualRun from end to end against a test database and output folder, and checks what the
 * user is told, which files are left on disk and how the run ends. Each test starts from a year
 * that can be generated, changes one thing, and calls execute(), which builds a new run and keeps
 * its saved() flag for the assertions. The observer counts the start and end of the run and can
 * change the data in between. Message boxes collect in ui and logged rows and errors in log, and
 * both are compared with the exact Portuguese texts. The refusals that come before the start share
 * one table and one parameterised test.
 */
#include "annual/AnnualRun.h"
#include "bindings/DocumentWriter.h"
#include "generation/RunLog.h"

#include "AnnualFixture.h"

#include <QDir>

#include <functional>

using namespace audesp;
using namespace audesp::annual;
using namespace audesp::annual::test;

namespace {

// Counts the notifications of the run, so a test can tell a run refused before it started (started
// stays 0) from one that started and then failed or was cancelled (ended is 1).
class Observer : public generation::RunObserver {
public:
    void runStarted() override {
        ++started;
        // Most tests leave the hook unset, and calling an empty std::function would throw.
        if (onStart)
            onStart();
    }
    void runEnded() override { ++ended; }
    int started = 0;
    int ended = 0;
    std::function<void()> onStart; // another workstation, once the run's checks passed
};

// A year that passes the checks and generates: main entity 1 has a budget row, one revenue entry
// and the final closing. A test that expects a failure therefore has to break just the one
// condition it is about.
class AnnualRunChecks : public AnnualDb {
public:
    void SetUp() override {
        AnnualDb::SetUp();
        exec("INSERT INTO DESORC (CODIGO, EMPRESA) VALUES (1, 1)");
        entry(1, 4, "2016-03-10", "411120100", "0.00", "1000.00");
        // Without this entry a run that passes its checks ends as NotFinalised, so each test that
        // expects a document depends on it.
        finalClosing();
    }

    RunOutcome execute(const AnnualChoices& choices) { return execute(choices, balancos); }
    // Takes the generator as a parameter so that a test can pass one whose writer fails; the other
    // overload uses the fixture's own. The run date is fixed at 20 January 2017, which keeps the
    // result independent of the day the tests are run.
    RunOutcome execute(const AnnualChoices& choices, BalanceSheets& generator) {
        AnnualRun run(db, annualLog, generator, kCnpj, 2016, &observer, QDate(2017, 1, 20));
        const RunOutcome outcome = run.execute(choices);
        // The run is local to this call, so its flag is copied out before it is destroyed.
        saved = run.saved();
        return outcome;
    }

    // The pattern matches the documents of both package types and also the "_SUBSTITUIDO_" copies,
    // so an empty list means that no balance sheet of any kind was left in the folder.
    QStringList written() const {
        return QDir(outputFolder()).entryList({QStringLiteral("AUDESP_BALANCO_*")}, QDir::Files);
    }

    Observer observer;
    bool saved = false;
};

// One row of the refusal table: how to spoil the valid year, what to choose, and the single
// message expected. The name becomes part of the test's name, so it has to be unique and made of
// letters and digits.
struct Refusal {
    const char* name;
    std::function<void(AnnualRunChecks&)> arrange;
    AnnualChoices choices;
    QString message;
    // Rows that leave this out expect Refused; the row with nothing ticked overrides it with
    // NoItem.
    RunOutcome outcome = RunOutcome::Refused;
};

// GoogleTest finds this overload by argument type and prints the case name on a failure instead of
// the raw bytes of the struct.
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

// For the cases where the choices alone cause the refusal and the data stays valid.
void nothing(AnnualRunChecks&) {}

// The refusal for entities without a court code, naming them ("9 - FUNDO").
QString semCodigo(const char* entities) {
    return QStringLiteral("Existem empresas sem especificação do codigo audesp fornecido pelo TCE (") +
           QString::fromUtf8(entities) +
           QStringLiteral(
               "). Entre na opção \"Configurações Iniciais\" e informe o codigo Audesp de cada uma "
               "das entidades existentes!");
}

QString neitherGrouping(const char* value) {
    return QStringLiteral("O parâmetro \"Gerar Balancetes da Entidade Principal\" tem o valor \"") +
           QLatin1String(value) +
           QStringLiteral("\", que não é \"I\" (Isoladamente) nem \"G\" (Agrupados pelo Código da UG do "
                          "Audesp)! Entre na opção \"Configurações Iniciais\" e escolha uma das opções!");
}

// The test compares the whole list of messages, so each row must trigger its own check and no
// other. Data that would also fail a second check could change which message appears.
const Refusal kRefusals[] = {
    {"NoPackageType", nothing, choose(Pacote::None), "Selecione o tipo de pacote a ser gerado!!!"},
    {"NoEntity", nothing, choose(Pacote::Isolado), "Selecione a Entidade para Gerar o Movimento Isolado!!!"},
    {"BudgetEntityWithCodeZero",
     [](AnnualRunChecks& t) {
         t.addEntity(9, "FUNDO", 3, 0, "S");
         // Sets the code to 0 explicitly, so the case does not depend on how addEntity stores it.
         // The DESORC row that follows is what makes entity 9 a budget entity.
         t.exec("UPDATE TABEMPRESA SET CODAUDESP = 0 WHERE EMPRESA = 9");
         t.exec("INSERT INTO DESORC (CODIGO, EMPRESA) VALUES (2, 9)");
     },
     choose(Pacote::Conjunto), semCodigo("9 - FUNDO")},
    {"ChosenEntityWithoutCode", [](AnnualRunChecks& t) { t.addEntity(9, "FUNDO", 3, 0, "S"); },
     choose(Pacote::Isolado, "9"), semCodigo("9 - FUNDO")},
    // An entity with entries in the journal alone, neither budget nor bank accounts: its balances
    // would go out under no entity of the court.
    {"JournalEntityWithoutCode",
     [](AnnualRunChecks& t) {
         t.addEntity(4, "FUNDO SEM CODIGO", 3, 0, "N");
         t.entry(4, 4, "2016-01-10", "111110200", "105000.00", "0.00");
     },
     choose(Pacote::Conjunto), semCodigo("4 - FUNDO SEM CODIGO")},
    {"RevenueEntityWithoutCode",
     [](AnnualRunChecks& t) {
         t.addEntity(4, "FUNDO SEM CODIGO", 3, 0, "N");
         // A revenue forecast is the only row that names entity 4 here, so this row alone must be
         // enough to require a court code.
         t.exec("INSERT INTO RECORC (CODIGO, EMPRESA, TOTOR) VALUES (1, 4, 100)");
     },
     choose(Pacote::Conjunto), semCodigo("4 - FUNDO SEM CODIGO")},
    {"NoMunicipality", [](AnnualRunChecks& t) { t.writeIni(t.outputFolder(), "SAO PAULO"); },
     choose(Pacote::Isolado, "1"),
     "O código SIAFI não foi definido! Entre nas configurações iniciais e informe o código SIAFI do "
     "município!"},
    {"NoAccountingEntity", [](AnnualRunChecks& t) { t.exec("UPDATE CADCLI SET EMPRESA = 0"); },
     choose(Pacote::Isolado, "1"),
     "A entidade contábil não foi definida! Entre no módulo Orçamento ou Contas no menu \"Parametros\" "
     "\"Informações da Entidade\" e especifique a Entidade Contábil referente a este controle contábil!"},
    {"NoFolder",
     [](AnnualRunChecks& t) {
         // The municipality code follows a name padded to 29 characters: "SAO PAULO" has 9, so 20
         // blanks are added before 7107. Keeping this part valid leaves the folder as the only
         // setting at fault.
         t.writeIni(QString(), QStringLiteral("SAO PAULO").leftJustified(29, QLatin1Char(' ')) + "7107");
     },
     choose(Pacote::Isolado, "1"),
     "O diretório onde serão salvos os arquivos XML não foi especificado! Entre na opção \"Configurações "
     "Iniciais\" e especifique!"},
    {"FolderDeclined",
     [](AnnualRunChecks& t) {
         t.writeIni(t.outputFolder() + "novo/saida/",
                    QStringLiteral("SAO PAULO").leftJustified(29, QLatin1Char(' ')) + "7107");
         // The answer is queued before the run asks its question. The question is recorded in
         // ui.questions(), so ui.texts() still holds the refusal alone.
         t.ui.answer(false);
     },
     choose(Pacote::Isolado, "1"),
     "Operação cancelada, devido o diretório onde serão salvos os arquivos xml, não existir!"},
    // The setting read as the monthly run reads it: no spelling other than "I" or "G" is guessed.
    {"BalanceGroupingInLowerCase",
     [](AnnualRunChecks& t) { t.exec("UPDATE CADCLI SET ADP_TIPOBALANC = 'g'"); }, choose(Pacote::Conjunto),
     neitherGrouping("g")},
    {"BalanceGroupingOfAnotherLetter",
     [](AnnualRunChecks& t) { t.exec("UPDATE CADCLI SET ADP_TIPOBALANC = 'A'"); },
     choose(Pacote::Isolado, "1"), neitherGrouping("A")},
    {"NothingTicked", nothing, choose(Pacote::Isolado, "1", false),
     "Nenhuma opção foi selecionada para Geração do XML!!!", RunOutcome::NoItem},
};

class AnnualRefusals : public AnnualRunChecks, public ::testing::WithParamInterface<Refusal> {};

TEST_P(AnnualRefusals, SayWhyAndWriteNothing) {
    // Runs after SetUp, so it alters a year that would otherwise generate.
    GetParam().arrange(*this);
    EXPECT_EQ(execute(GetParam().choices), GetParam().outcome);
    // Comparing the full list also proves that no second box follows the refusal.
    EXPECT_EQ(ui.texts(), QStringList{GetParam().message});
    EXPECT_EQ(written(), QStringList());
    // A refusal comes before the observer hears of a start, which also holds for the NoItem case.
    EXPECT_EQ(observer.started, 0);
    EXPECT_FALSE(saved);
}

INSTANTIATE_TEST_SUITE_P(PreChecks, AnnualRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& p) { return p.param.name; });

TEST_F(AnnualRunChecks, AMissingFolderIsCreatedWithItsParentsOnYes) {
    // Two levels are missing, "novo" and "saida", so creating only the last one would not be
    // enough.
    const QString folder = outputFolder() + "novo/saida/";
    writeIni(folder, QStringLiteral("SAO PAULO").leftJustified(29, QLatin1Char(' ')) + "7107");
    ui.answer(true);
    EXPECT_EQ(execute(choose(Pacote::Isolado, "1")), RunOutcome::Generated);
    // Stops the test here if nothing was asked, since the next lines index the first question.
    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_EQ(ui.questions()[0].text,
              "O diretório " + folder + " onde serão salvos os arquivos XML não existe! Deseja criar?");
    // The box must offer No as its default, so that pressing Enter by habit does not create
    // folders.
    EXPECT_FALSE(ui.questions()[0].defaultYes);
    EXPECT_TRUE(QFile::exists(folder + "AUDESP_BALANCO_ISOLADO_2016.XML"));
    EXPECT_EQ(observer.started, 1);
    EXPECT_EQ(observer.ended, 1);
    EXPECT_TRUE(saved);
}

// The balance sheets run again after the data changed: the document that may have gone out is kept
// beside the new one under its name with "_SUBSTITUIDO_", and the user told; run once more with the
// same data, the new bytes are the old ones: no copy, no box.
TEST_F(AnnualRunChecks, ASecondRunKeepsTheEarlierBalanceSheetsBeside) {
    ASSERT_EQ(execute(choose(Pacote::Isolado, "1")), RunOutcome::Generated);
    const QByteArray first = fileBytes("AUDESP_BALANCO_ISOLADO_2016.XML");
    ASSERT_FALSE(first.isEmpty());
    // Adds 500.00 to the 1,000.00 of revenue already posted, so the second document cannot have
    // the same bytes as the first.
    entry(1, 4, "2016-04-10", "411120100", "0.00", "500.00");
    // ui.texts() keeps growing from run to run; the count taken here lets mid(told) look only at
    // the messages of the second run.
    const qsizetype told = ui.texts().size();
    ASSERT_EQ(execute(choose(Pacote::Isolado, "1")), RunOutcome::Generated);
    const QStringList kept =
        QDir(outputFolder())
            .entryList({QStringLiteral("AUDESP_BALANCO_ISOLADO_2016_SUBSTITUIDO_*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << written().join('|').toStdString();
    EXPECT_EQ(fileBytes(kept[0]), first);
    EXPECT_NE(fileBytes("AUDESP_BALANCO_ISOLADO_2016.XML"), first);
    EXPECT_TRUE(ui.texts().mid(told).join('|').contains(kept[0])) << ui.texts().join('|').toStdString();

    // A further copy would add a file name, so comparing the folder listings before and after is
    // enough to show that none was made.
    const QStringList before = QDir(outputFolder()).entryList(QDir::Files);
    const qsizetype toldBefore = ui.texts().size();
    ASSERT_EQ(execute(choose(Pacote::Isolado, "1")), RunOutcome::Generated);
    EXPECT_EQ(QDir(outputFolder()).entryList(QDir::Files), before);
    EXPECT_FALSE(ui.texts().mid(toldBefore).join('|').contains(u"_SUBSTITUIDO_"));
}

// The entity chosen left the register before the run: no document of no balances, and no success.
TEST_F(AnnualRunChecks, AnEntityGoneFromTheRegisterWritesNothing) {
    EXPECT_EQ(execute(choose(Pacote::Isolado, "7")), RunOutcome::WithErrors);
    EXPECT_EQ(
        log.errors(),
        QStringList{"ERRO: A entidade 7 não está no cadastro de entidades: os balanços não foram gerados."});
    // The carriage return is part of the text and separates the two sentences of the box.
    EXPECT_EQ(ui.texts().last(), "Existem Arquivos Gerados com Erro!!!\rVerifique o Log de Erros!!!");
    EXPECT_EQ(written(), QStringList());
    EXPECT_FALSE(saved);
}

// Another workstation gives entries to an entity without a court code once the run's checks
// passed: the run's moment says it, and the run is no success.
TEST_F(AnnualRunChecks, AnEntityWithoutCodeGivenEntriesAfterTheChecksIsAnError) {
    // The hook runs inside runStarted(), after the checks have accepted the data. The 10.00 is
    // entered as a bank debit, a budget revenue credit and a collection, so cash and budget
    // figures still agree and the missing code is the only error expected.
    observer.onStart = [this] {
        addEntity(4, "FUNDO SEM CODIGO", 3, 0, "N");
        entry(4, 4, "2016-01-10", "111110200", "10.00", "0.00");
        entry(4, 4, "2016-01-10", "621200000", "0.00", "10.00");
        exec("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA) VALUES (40, 4, 'N')");
        exec("INSERT INTO RECEIT (CODIGO, FICHA, DTLAN, VAREC) VALUES (40, 40, '2016-01-10', 10)");
    };
    EXPECT_EQ(execute(choose(Pacote::Conjunto)), RunOutcome::WithErrors);
    EXPECT_EQ(log.errors(), QStringList{"ERRO: " + semCodigo("4 - FUNDO SEM CODIGO")});
}

// The run's overall bar (Progtotal) ends full, whatever number of parts the run went through.
TEST_F(AnnualRunChecks, TheOverallProgressEndsFull) {
    EXPECT_EQ(execute(choose(Pacote::Isolado, "1")), RunOutcome::Generated);
    // Without this, a bar that was never set up would pass the next comparison as 0 of 0.
    EXPECT_GE(log.runTotal(), 1);
    EXPECT_EQ(log.runDone(), log.runTotal());
}

// Without a closing entry of 31 December only the journal's message is said; an earlier file stays.
TEST_F(AnnualRunChecks, AJournalNotFinalisedWritesNothingAndSaysNoSummary) {
    // Removes the fixture's closing entry, which has type 34; the revenue entry of type 4 stays,
    // so the journal is not empty.
    exec("DELETE FROM CONDIA_TCE WHERE IE > 30");
    QFile old(outputFolder() + "AUDESP_BALANCO_ISOLADO_2016.XML");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("anterior");
    old.close();
    EXPECT_EQ(execute(choose(Pacote::Isolado, "1")), RunOutcome::NotFinalised);
    EXPECT_EQ(ui.texts(), QStringList{"Diário não Finalizado em 31/122016!!!"});
    EXPECT_EQ(fileBytes("AUDESP_BALANCO_ISOLADO_2016.XML"), QByteArray("anterior"));
    // The run had already started when it found the journal open, so the observer must still be
    // told that it ended.
    EXPECT_EQ(observer.ended, 1);
}

// A cancel after a value ends the run with its message alone; the earlier file stays as it was.
TEST_F(AnnualRunChecks, ACancelLeavesTheEarlierFileAndGivesTheButtonBack) {
    QFile old(outputFolder() + "AUDESP_BALANCO_ISOLADO_2016.XML");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("anterior");
    old.close();
    // The signal arrives while the run is adding its rows, so the cancel is requested in the
    // middle of the generation, once the forecast revenue row is logged and before any file is
    // saved.
    QObject::connect(&log, &generation::RunLog::rowAdded, [this](int row) {
        if (log.rows()[static_cast<std::size_t>(row)].description.contains("Receita Prevista"))
            log.requestCancel();
    });
    EXPECT_EQ(execute(choose(Pacote::Isolado, "1")), RunOutcome::Cancelled);
    EXPECT_EQ(ui.texts(), QStringList{"Operação Cancelada!!!"});
    EXPECT_EQ(fileBytes("AUDESP_BALANCO_ISOLADO_2016.XML"), QByteArray("anterior"));
    EXPECT_EQ(observer.ended, 1);
    // The request must be cleared when the run ends, otherwise the next run on the same log would
    // find it still set.
    EXPECT_FALSE(log.cancelRequested());
    EXPECT_FALSE(saved);
}

// A writer whose every save fails as on a full disk. The document is still built as usual, so only
// the handling of the failed save is tested.
class FailingDisk : public xml::CourtDocumentWriter {
public:
    FailingDisk() : CourtDocumentWriter(QStringLiteral("8.21.16.42"), nullptr) {}
    void SALVA_XML(xml::TXMLDocument&, const QString& file, const QString&) const override {
        throw xml::DocumentWriteError(file, QStringLiteral("Não há espaço no dispositivo"));
    }
};

TEST_F(AnnualRunChecks, AFailedSaveKeepsTheEarlierFileAndPointsToTheCollector) {
    QFile old(outputFolder() + "AUDESP_BALANCO_ISOLADO_2016.XML");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("anterior");
    old.close();
    // Declared before the generator that uses it, so it is destroyed after it.
    const FailingDisk disk;
    BalanceSheets failing(disk);
    EXPECT_EQ(execute(choose(Pacote::Isolado, "1"), failing), RunOutcome::WithErrors);
    ASSERT_FALSE(ui.texts().isEmpty());
    // Only the start of the box is compared, which leaves the text after the advice free to vary.
    EXPECT_TRUE(ui.texts().first().startsWith(
        "Verifique se o coletor audesp esteja sendo executado! Feche-o e tente novamente!"));
    EXPECT_EQ(ui.texts().last(), "Existem Arquivos Gerados com Erro!!!\rVerifique o Log de Erros!!!");
    EXPECT_EQ(fileBytes("AUDESP_BALANCO_ISOLADO_2016.XML"), QByteArray("anterior"));
    EXPECT_FALSE(saved);
}

TEST_F(AnnualRunChecks, PrintedLogGroupsTheValuesUnderTheirEntity) {
    EXPECT_EQ(execute(choose(Pacote::Isolado, "1")), RunOutcome::Generated);
    const std::vector<PrintRow> rows = annualLog.printRows();
    // An empty list would let the loop below pass without checking anything, and rows.size() - 1
    // would wrap round to a huge unsigned number.
    ASSERT_FALSE(rows.empty());
    for (const PrintRow& row : rows) {
        EXPECT_EQ(row.entidade, QStringLiteral("Entidade: PREFEITURA"));
        // The file log opens with a "Descritor" heading row, which must not reach the printed
        // rows.
        EXPECT_FALSE(row.descr.contains("Descritor"));
    }
    const report::Report report = balanceSheetsReport(rows);
    EXPECT_EQ(report.definition.title, QStringLiteral("Dados de Balanço"));
    EXPECT_EQ(report.data.rows.size(), rows.size() - 1); // the entity's own row heads its group
}

} // namespace
