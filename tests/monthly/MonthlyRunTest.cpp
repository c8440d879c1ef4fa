/*
 * Drives MonthlyRun against a scratch year database with the document writers replaced by scripted
 * stubs, and checks what a run refuses, asks, orders, records, locks and tells the user. A test
 * prepares rows, AUDESP.INI and queued answers, calls execute with choices built by choose, then
 * compares the outcome, the boxes, the error log and the tables DESCRITOR, CONDIA_TCE, TABEMPRESA
 * and CADCLI. Stubs steer a run by the StepResult they return, or by logging, cancelling, throwing
 * or changing data over a second connection. Database, log, user and stubs last for the whole
 * test, so an answer must be queued before the run that asks for it, and leftover calls or scripts
 * cleared between runs.
 */
#include "monthly/MonthlyRun.h"
#include "generation/MonthHold.h"
#include "generation/RunServices.h"

#include "MonthlyFixture.h"

#include <QDir>

#include <functional>
#include <map>
#include <stdexcept>

using namespace audesp;
using namespace audesp::monthly;
using namespace audesp::monthly::test;

namespace {

// Document steps that write nothing: each reports what its script says (documents: Written).
class StubSteps : public MonthlyDocumentSteps {
public:
    // A step without an entry here takes the default result in run(). The function gets the run's
    // environment, so a script can log an error, request a cancel or throw in the middle of the
    // run, just where a real writer would.
    std::map<MonthlyStep, std::function<generation::StepResult(generation::MonthlyEnv&)>> script;
    // Steps in the order they were asked for, over every run since the last clear; a test
    // comparing a second run must clear it first.
    std::vector<MonthlyStep> calls;
    // Copy of the context given to the latest step. It is a copy so that a test can read it after
    // the MonthlyRun, a local of execute, is gone.
    generation::RunContext seen;

    // The call is noted before the script runs, so a step that throws or reports NotWritten still
    // shows in calls.
    generation::StepResult run(MonthlyStep step, generation::MonthlyEnv& env) override {
        calls.push_back(step);
        seen = env.context;
        if (const auto it = script.find(step); it != script.end())
            return it->second(env);
        // The 13th-balance step reports NotWritten by default, and runs with that default still
        // end as Recorded: it is not a document the user ticked, so its absence must not count as
        // a missing one.
        return step == MonthlyStep::SaldoEncerramento13 ? generation::StepResult::NotWritten
                                                        : generation::StepResult::Written;
    }
    // An empty preparation: the stubs read no journal, so there is nothing to prepare for them.
    generation::JournalPreparation prepareJournal(generation::MonthlyEnv&) override { return {}; }
};

// Counts both notifications, to tell a run refused before it started (0 and 0) from one that
// started and ended (1 and 1), also when it ended by an exception.
class Observer : public RunObserver {
public:
    void runStarted() override { ++started; }
    void runEnded() override { ++ended; }
    int started = 0;
    int ended = 0;
};

// Builds the choices as the user's ticks would. The order of items has no effect, since they
// become flags; the order of the documents is the run's own decision. An empty list gives a choice
// with no item ticked here, as the case without a package uses.
generation::MonthlyChoices choose(generation::Package package, int month,
                                  std::initializer_list<generation::Item> items, QString entity = "1") {
    generation::MonthlyChoices c;
    c.package = package;
    c.month = month;
    c.entity = std::move(entity);
    // The enumerator's value is the index of its flag, so Item and the items array must keep the
    // same order and size.
    for (const generation::Item item : items)
        c.items[static_cast<int>(item)] = true;
    return c;
}

// Fixture of the run tests: a year whose journal holds one closing entry out of place, one in
// place and one of another entity, under an installation lock that protects the first from
// deletion. MonthlyRun therefore has to lift and restore that lock whenever it deletes the June
// entry.
class Run : public MonthlyDb {
public:
    void SetUp() override {
        // The base opens the database and adds entity 1; the statements below need both.
        MonthlyDb::SetUp();
        // The suite's journal refuses changes up to the installation lock.
        db.executeImmediate("CREATE EXCEPTION DIARIO_TRAVADO 'Diario travado'");
        // Refuses to delete an entry dated on or before the lock in CADCLI. With the lock at
        // 31.07.2016 the June entries (30.06) cannot go while it stands, but the December entry
        // (31.12) can, which the December cases rely on. An empty lock refuses nothing. Inserts
        // and updates do not fire it.
        db.executeImmediate(
            "CREATE TRIGGER CONDIA_TCE_TRAVA FOR CONDIA_TCE ACTIVE BEFORE DELETE POSITION 0 AS "
            "BEGIN IF (EXISTS (SELECT 1 FROM CADCLI WHERE TRAVADIARIO IS NOT NULL AND "
            "OLD.DATAE <= TRAVADIARIO)) THEN EXCEPTION DIARIO_TRAVADO; END");
        addClosingEntry(1, "30.06.2016");    // out of place: June's runs ask to delete it
        addClosingEntry(2, "31.12.2016");    // the year's closing stays
        addClosingEntry(3, "30.06.2016", 2); // another entity's
        // Its court code 6 differs from entity 1's 5, so grouping by court code must leave it out.
        addEntity(2, "CAMARA", 2, 6, "S");
        // A month past June on purpose: a run that tried to delete the June entry without lifting
        // the lock first would meet the trigger's exception.
        exec("UPDATE CADCLI SET TRAVADIARIO = '31.07.2016'");
    }

    // Type 33 in IE is what makes the row a closing entry; the journal tests use 4 for ordinary
    // ones. The entity goes into both EMPRESA and UG. Account 111, debit 1 and credit 0 come back
    // in the text of the question and of the file log, so changing them here changes those
    // expectations.
    void addClosingEntry(int codigo, const char* date, int ug = 1) {
        exec(Sql("INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, DATAE, BALCO, DEBIT, CREDI) "
                 "VALUES (?, ?, ?, 33, ?, '111', 1, 0)",
                 codigo, ug, ug, QString::fromLatin1(date)));
    }
    // Logs an opening with the versions it was made with, which the January check reads. The event
    // version is a plain number, the program's a dotted text.
    void addOpening(const char* kind, int eventVersion, const char* exeVersion) {
        RowBuilder(db, "PCASP_LOG")
            .set("SEQ", 0)
            .set("REF", "00")
            .set("TIPO_LANC", kind)
            .set("VRS_EVENTO", eventVersion)
            .set("VRS_EXE", exeVersion)
            .insert();
    }

    // Builds a new MonthlyRun each time, so what passes from one run to the next is what the
    // database, the log, the stubs and the user hold. The context is copied after the run returns;
    // when the run throws, it keeps its earlier value.
    RunOutcome execute(const generation::MonthlyChoices& choices) {
        MonthlyRun run(db, log, steps, kCnpj, &observer);
        const RunOutcome outcome = run.execute(choices);
        context = run.context();
        return outcome;
    }
    // One text per record, such as "1/03/2016/CONTABIL", sorted by entity and type. Expectations
    // must list them in that order, not in the order the documents were written.
    QStringList records() {
        return column("SELECT ENTIDADE_DURV || '/' || MES || '/' || EXERC || '/' || TIPO FROM DESCRITOR "
                      "ORDER BY ENTIDADE_DURV, TIPO");
    }
    // The codes left in the journal, as text: "1", "2", "3" after SetUp.
    QStringList closingEntries() { return column("SELECT CODIGO FROM CONDIA_TCE ORDER BY CODIGO"); }
    // The periods `first` to `last` of entity 1 recorded as sent, with the documents `kinds`.
    void recordSent(int first, int last, QStringList kinds = {"CONTABIL", "CORRENTE"}) {
        // The period is padded to two digits, 3 becoming "03", as the run records it. Matching on
        // the whole key makes a repeated call leave one row, so ranges may overlap: recordSent(12,
        // 12) puts back a December that was deleted and would do no harm to one still there.
        for (int period = first; period <= last; ++period)
            for (const QString& kind : kinds)
                exec(Sql("UPDATE OR INSERT INTO DESCRITOR (ENTIDADE_DURV, MES, EXERC, TIPO) "
                         "VALUES ('1', ?, '2016', ?) MATCHING (ENTIDADE_DURV, MES, EXERC, TIPO)",
                         QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0')), kind));
    }

    // Scripts stay in force for later runs of the same test until they are cleared or replaced.
    StubSteps steps;
    Observer observer;
    generation::RunContext context;
};

// One way to have a run refused: what to break in the valid setup, what to choose, and the exact
// box expected.
struct RefusalCase {
    const char* name;
    // Runs after SetUp and before the run; it takes the fixture so that it can use its helpers,
    // its database and its scripted answers.
    std::function<void(Run&)> arrange;
    generation::MonthlyChoices choices;
    QString message;
    // Most refusals share this outcome; the missing package and the missing month override it with
    // their own.
    RunOutcome outcome = RunOutcome::Refused;
};

// Found by GoogleTest through the argument's namespace. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// For cases whose fault lies in the choices alone.
void nothing(Run&) {}
// The same value the fixture writes: the name padded to 29 characters ("SAO PAULO" plus 20
// spaces), then the code from the 30th on. Cases that rewrite AUDESP.INI to break the folder use
// it to keep the code valid, otherwise they could be refused for the wrong reason.
QString siafi() {
    return QStringLiteral("SAO PAULO").leftJustified(29, ' ') + "7107";
}
// The plain valid choice, one journal document of one month. It must stay above kRefusals, which
// copies it: objects at namespace scope are initialised in the order they appear in the source.
const generation::MonthlyChoices kMarch =
    choose(generation::Package::Isolado, 3, {generation::Item::ContaContabil});

// Each case breaks one thing and leaves the rest valid, so the expected box can come from no other
// check. An entity of two spaces counts as none chosen.
const RefusalCase kRefusals[] = {
    {"NoEntity", nothing, choose(generation::Package::Isolado, 3, {generation::Item::ContaContabil}, "  "),
     "Selecione a Entidade para Gerar o Movimento Isolado!!!"},
    // Neither grouped nor isolated: no spelling of the setting is taken for either.
    {"BalanceGroupingNeitherIsolatedNorGrouped",
     [](Run& t) { t.exec("UPDATE CADCLI SET ADP_TIPOBALANC = 'g'"); }, kMarch,
     "O parâmetro \"Gerar Balancetes da Entidade Principal\" tem o valor \"g\", que não é \"I\" "
     "(Isoladamente) "
     "nem \"G\" (Agrupados pelo Código da UG do Audesp)! Entre na opção \"Configurações Iniciais\" e escolha "
     "uma "
     "das opções!"},
    {"EntityWithoutCourtCode",
     [](Run& t) {
         // The 0 makes addEntity leave CODAUDESP out of the insert, so the entity has no court
         // code; the budget row below belongs to it.
         t.addEntity(9, "FUNDO", 3, 0, "S");
         t.exec(
             "INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (1, 9, '01', '01', '01')");
     },
     kMarch,
     "Existem empresas sem especificação do codigo audesp fornecido pelo TCE. Entre na opção \"Configurações "
     "Iniciais\" e informe o codigo Audesp de cada uma das entidades existentes!"},
    {"BudgetUnitWithoutCourtCode",
     [](Run& t) {
         // The unit 01/02 is inserted without a court code, and the DESDIS row of entity 1 refers
         // to it by the same two keys.
         t.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('01', '02', 'GABINETE')");
         t.exec("INSERT INTO DESDIS (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '01', "
                "'02', '01', 'N')");
     },
     kMarch,
     "Existem Unidades Orçamentárias sem especificação do codigo audesp fornecido pelo TCE. Entre na opção "
     "\"Configurações Iniciais\" e informe o codigo Audesp de cada uma das Unidades Orçamentárias "
     "existentes!"},
    {"ExecutingUnitWithoutCourtCode",
     [](Run& t) {
         // The same one level down: the executing unit 01/02/03 has no court code and a DESORC row
         // of entity 1 refers to it.
         t.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME) VALUES ('01', '02', '03', 'SETOR')");
         t.exec(
             "INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (2, 1, '01', '02', '03')");
     },
     kMarch,
     "Existem Unidades Executoras sem especificação do codigo audesp fornecido pelo TCE. Entre na opção "
     "\"Configurações Iniciais\" e informe o codigo Audesp de cada uma das Unidades Executoras existentes!"},
    {"NoSiafiCode", [](Run& t) { t.writeIni(t.outputFolder(), "SAO PAULO"); }, kMarch,
     "O código SIAFI não foi definido! Entre nas configurações iniciais e informe o código SIAFI do "
     "município!"},
    {"NoOutputFolder", [](Run& t) { t.writeIni("", siafi()); }, kMarch,
     "O diretório onde serão salvos os arquivos XML não foi especificado! Entre na opção \"Configurações "
     "Iniciais\" e especifique!"},
    {"OutputFolderMissingNotCreated",
     [](Run& t) {
         // A subfolder that does not exist, with No queued for the offer to create it. The refusal
         // then comes from that answer, not from an empty setting.
         t.writeIni(t.outputFolder() + "novo/", siafi());
         t.ui.answer(false);
     },
     kMarch, "Operação cancelada, devido o diretório onde serão salvos os arquivos xml, não existir!"},
    {"NoPackage", nothing, choose(generation::Package::None, 3, {}), "Informe o tipo de pacote a ser gerado!",
     RunOutcome::PackageMissing},
    {"NoMonth", nothing, choose(generation::Package::Isolado, 0, {generation::Item::ContaContabil}),
     "Informe o mês de referência!", RunOutcome::MonthMissing},
    {"DecemberNotClosed", [](Run& t) { t.exec("DELETE FROM CONDIA_TCE WHERE CODIGO = 2"); },
     choose(generation::Package::Isolado, 12, {generation::Item::Cadastros}),
     "Efetue a Finalização do Diário antes de efetuar o envio do mês de dezembro!"},
    {"DecemberClosedOnlyByAnotherEntity",
     [](Run& t) {
         // The trigger lets this through, as 31.12.2016 lies after the lock of 31.07.2016. It
         // leaves the year without its closing.
         t.exec("DELETE FROM CONDIA_TCE WHERE CODIGO = 2");
         // A closing on the right date but of entity 2: it must not count for entity 1, so the
         // message is that of the year not closed.
         t.addClosingEntry(4, "31.12.2016", 2);
     },
     choose(generation::Package::Isolado, 12, {generation::Item::Cadastros}),
     "Efetue a Finalização do Diário antes de efetuar o envio do mês de dezembro!"},
};

// Joins the database fixture with the case parameter, so each case gets a fresh database.
class Refusal : public Run, public ::testing::WithParamInterface<RefusalCase> {};

// One body for the whole table: besides the text of the box, it checks that a refusal leaves no
// trace in the journal, the records or the lock.
TEST_P(Refusal, ShowsItsMessageBeforeAnythingIsWritten) {
    const RefusalCase& c = GetParam();
    c.arrange(*this);
    // Taken after arrange, because a case may itself delete or add a closing entry; only changes
    // made by the run may count.
    const QStringList entries = closingEntries();
    EXPECT_EQ(execute(c.choices), c.outcome);
    // ASSERT, not EXPECT: the lines below index the first message and would read past the end of
    // an empty list.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, c.message);
    EXPECT_EQ(ui.messages()[0].title, "Atenção");
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(steps.calls.empty());
    // The refusal comes before the observer hears of a start, so a window that disables itself on
    // runStarted is not touched.
    EXPECT_EQ(observer.started, 0);
    EXPECT_TRUE(records().isEmpty());
    // The closing entries out of place are deleted only once every check passed.
    EXPECT_EQ(closingEntries(), entries);
    // The lock reads exactly as SetUp left it, so it was either not lifted or put back.
    EXPECT_EQ(column("SELECT TRAVADIARIO FROM CADCLI"), QStringList{"2016-07-31"});
}

INSTANTIATE_TEST_SUITE_P(PreChecks, Refusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& param) {
                             // The case's name becomes part of the test's name, so it must be
                             // unique in its table and made of letters and digits.
                             return std::string(param.param.name);
                         });

// One January opening and whether the run may go on over it.
struct JanuaryCase {
    const char* name;
    int month;
    generation::Item item;
    int eventVersion; // 0: no opening logged
    // The program version logged with the opening; not used when eventVersion is 0, as no row is
    // added then.
    const char* exeVersion;
    const char* message; // null: the gate lets the run go on
};

void PrintTo(const JanuaryCase& c, std::ostream* os) {
    *os << c.name;
}

const JanuaryCase kJanuary[] = {
    {"NoOpening", 1, generation::Item::ContaCorrente, 0, "",
     "Devido a mudanças de Estrutura e Acertos de Eventos Contábeis efetue a "
     "atualização do \"Diário PCASP\" e dos \"Eventos Contábeis\" e efetue "
     "novamente o lançamento de abertura do Audesp!!!"},
    {"OldEvents", 1, generation::Item::ContaCorrente, 54, "8.21.16.47",
     "A Abertura do Audesp foi efetuada com uma Versão dos Eventos Contábeis inferior ao "
     "recomendado!!!\rEfetue a "
     "atualização dos Eventos Contábeis para a Vrs. 8.21.16.55 ou superior e efetue a abertura novamente!!!"},
    {"OldProgram", 1, generation::Item::ContaContabil, 55, "8.21.16.46",
     "A Abertura do Audesp foi efetuada com uma Versão do Diário PCASP inferior ao recomendado!!!\rEfetue a "
     "atualização dos Diário PCASP para a Vrs. 8.21.16.47 ou superior e efetue a abertura novamente!!!"},
    {"CurrentVersions", 1, generation::Item::ContaCorrente, 55, "8.21.16.47", nullptr},
    // Versions compare segment by segment, never as one number with the dots removed.
    {"LaterProgramShortSegment", 1, generation::Item::ContaContabil, 55, "8.21.17.1", nullptr},
    {"LaterProgramLongSegment", 1, generation::Item::ContaContabil, 55, "8.21.16.100", nullptr},
    {"OlderProgramLongerText", 1, generation::Item::ContaContabil, 55, "8.20.169.99",
     "A Abertura do Audesp foi efetuada com uma Versão do Diário PCASP inferior ao recomendado!!!\rEfetue a "
     "atualização dos Diário PCASP para a Vrs. 8.21.16.47 ou superior e efetue a abertura novamente!!!"},
    {"RegistersOnly", 1, generation::Item::Cadastros, 54, "8.21.16.47", nullptr},
    {"February", 2, generation::Item::ContaContabil, 0, "", nullptr},
};

// The same pairing of fixture and parameter as Refusal, for the January table.
class JanuaryGate : public Run, public ::testing::WithParamInterface<JanuaryCase> {};

TEST_P(JanuaryGate, ChecksTheOpeningVersionsOfTheJournalDocuments) {
    const JanuaryCase& c = GetParam();
    // With 0 no opening is added, which is what the cases NoOpening and February need.
    if (c.eventVersion) {
        // Both kinds of opening get the same versions, so a case does not depend on which of the
        // two the check reads.
        addOpening("ABERTURA INICIAL", c.eventVersion, c.exeVersion);
        addOpening("ORCAMENTO", c.eventVersion, c.exeVersion);
    }
    const RunOutcome outcome = execute(choose(generation::Package::Isolado, c.month, {c.item}));
    // A null message means the run must go through: the same table thus holds the refusals and the
    // versions that are just good enough.
    if (c.message) {
        EXPECT_EQ(outcome, RunOutcome::Refused);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, c.message);
        EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Information); // a plain box
        EXPECT_TRUE(steps.calls.empty());
    } else {
        EXPECT_EQ(outcome, RunOutcome::Recorded);
        // Recorded alone would not show that a writer was reached, so the calls are checked too.
        EXPECT_FALSE(steps.calls.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(PreChecks, JanuaryGate, ::testing::ValuesIn(kJanuary),
                         [](const ::testing::TestParamInfo<JanuaryCase>& param) {
                             return std::string(param.param.name);
                         });

// Three runs in one test: an ordinary month, the final closing period, where two documents change
// places, and a reconciliation alone.
TEST_F(Run, DocumentsFollowTheFixedOrder) {
    execute(choose(generation::Package::Isolado, 3,
                   {generation::Item::Cadastros, generation::Item::ContaContabil,
                    generation::Item::ContaCorrente, generation::Item::Conciliacao}));
    // The 13th-balance step comes last, after the ticked documents, although no item stands for it
    // in the choices.
    EXPECT_EQ(steps.calls, (std::vector<MonthlyStep>{MonthlyStep::Cadastros, MonthlyStep::ContaContabil,
                                                     MonthlyStep::ContaCorrente, MonthlyStep::Conciliacao,
                                                     MonthlyStep::SaldoEncerramento13}));
    EXPECT_EQ(log.runTotal(), 46); // sections of the four documents
    // Without this the next comparison would also see the five steps of March.
    steps.calls.clear();
    // Period 14: the current-account detail first, since the trial balance keeps only what it staged.
    // Its scope is the exercise: June's closing entry out of place is asked about.
    ui.answer(true);
    // Both journal documents need their records up to period 13, or period 14 would be refused
    // before a step is called.
    recordSent(1, 13);
    execute(choose(generation::Package::Conjunto, 14,
                   {generation::Item::ContaContabil, generation::Item::ContaCorrente}));
    EXPECT_EQ(steps.calls, (std::vector<MonthlyStep>{MonthlyStep::ContaCorrente, MonthlyStep::ContaContabil,
                                                     MonthlyStep::SaldoEncerramento13}));
    steps.calls.clear();
    // With no journal document ticked the 13th-balance step is not called at all. The question
    // about the June entry does not come up either, as May does not reach it.
    execute(choose(generation::Package::Isolado, 5, {generation::Item::Conciliacao}));
    EXPECT_EQ(steps.calls, std::vector<MonthlyStep>{MonthlyStep::Conciliacao});
}

// Period 13 is used because its context is the least obvious: a period number of its own, but the
// dates of December.
TEST_F(Run, ContextIsSetBeforeTheFirstDocument) {
    // Both settings are changed so that the flags expected below come from the client row and not
    // from a default.
    exec("UPDATE CADCLI SET ADP_TIPOBALANC = 'G', CARREGA_XML = 'S'");
    ui.answer(true); // June's closing entry out of place, in the exercise period 13 reads
    // Period 13 is accepted only over the records of the twelve months before it.
    recordSent(1, 12);
    execute(choose(generation::Package::Isolado, 13, {generation::Item::ContaContabil}));
    const generation::RunContext& seen = steps.seen;
    EXPECT_EQ(seen.entity(), "1");
    EXPECT_EQ(seen.ano, "2016");
    // The period stays "13" while the last day is that of December: no calendar date may be built
    // from the period number.
    EXPECT_EQ(seen.mm(), "13");
    EXPECT_EQ(seen.lastDay(), "31.12.2016");
    EXPECT_EQ(seen.diretorioXml, outputFolder());
    // The end of SIAFI_CODIGO, after the 29 characters of the name.
    EXPECT_EQ(seen.codigoMunicipio, "7107");
    EXPECT_EQ(seen.codigoEntidadeAudesp, "5");
    EXPECT_TRUE(seen.geraCodigoAudesp);
    // With grouping on, entities are matched by court code, so the value is the 5 given to entity
    // 1 and the field below names the column it is compared with.
    EXPECT_EQ(seen.codAudesp, "5");
    EXPECT_EQ(seen.campoEntidadeAudesp, " TABEMPRESA.CODAUDESP ");
    EXPECT_TRUE(seen.verificaDetalhamento);
    EXPECT_TRUE(seen.carregaXmlAtivo);
    EXPECT_EQ(log.reference(), "13º Encerramento Parcial/2016");
}

// A closing period goes out only after the periods it closes, each journal document on its own:
// period 13 chosen after April is refused before anything is written or asked, naming the months
// without their record, and the lock stays; period 14 waits for period 13. A record that goes
// while the run writes is missed at the recording, in the present.
TEST_F(Run, AClosingPeriodIsRecordedOnlyAfterThePeriodsItCloses) {
    exec("UPDATE TABEMPRESA SET TRAVADIARIO = '30.04.2016' WHERE EMPRESA = 1");
    // Four periods of two documents give the 8 records counted after each refusal.
    recordSent(1, 4);
    // The eight months after April, in the form the message lists them: commas, and "e" before the
    // last.
    const QString months =
        QStringLiteral("Maio, Junho, Julho, Agosto, Setembro, Outubro, Novembro e Dezembro");
    const QString period13 = QStringLiteral(
        "O 13º Encerramento Parcial de 2016 só é enviado depois dos períodos que o antecedem: ");
    const QString tail = QStringLiteral(". Gere e envie esses períodos antes.");
    // For period 14 the message names just period 13, though May to December are missing too: it
    // is enough to ask for the period directly before, which has its own check on the months.
    const struct {
        const char* name;
        int month;
        std::initializer_list<generation::Item> items;
        QString refusal;
    } refusals[] = {
        {"period 13 after April",
         13,
         {generation::Item::ContaContabil, generation::Item::ContaCorrente},
         period13 + "o XML Conta-Contábil da entidade 1 não foi registrado como enviado em " + months +
             "; o XML Conta-Corrente da entidade 1 não foi registrado como enviado em " + months + tail},
        {"period 14 before 13",
         14,
         {generation::Item::ContaCorrente},
         "O 14º Encerramento Final de 2016 só é enviado depois dos períodos que o antecedem: o XML "
         "Conta-Corrente da entidade 1 não foi registrado como enviado em 13º Encerramento Parcial" +
             tail},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        // The texts of earlier runs stay in the list, so its size before the run marks where the
        // new ones begin.
        const qsizetype told = ui.texts().size();
        EXPECT_EQ(execute(choose(generation::Package::Isolado, c.month, c.items)), RunOutcome::Refused);
        EXPECT_EQ(ui.texts().mid(told), QStringList{c.refusal});
        // Compared with the whole list, and the log is not cleared between the rounds: a run must
        // also start without the errors of the one before.
        EXPECT_EQ(log.errors(), QStringList{"ERRO: " + c.refusal});
        EXPECT_TRUE(steps.calls.empty());
        // The 8 records from January to April, none added and none taken away.
        EXPECT_EQ(records().size(), 8);
        EXPECT_EQ(entityLock(1), "2016-04-30");
        EXPECT_EQ(closingEntries(), (QStringList{"1", "2", "3"}));
    }

    // The trial balance sent up to December: its period 13 goes, the detail's still waits.
    recordSent(5, 12, {"CONTABIL"});
    const qsizetype told = ui.texts().size();
    // One document that is not ready refuses the whole run, but the message names that document
    // alone: the trial balance, complete up to December, is not mentioned.
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 13,
                             {generation::Item::ContaContabil, generation::Item::ContaCorrente})),
              RunOutcome::Refused);
    EXPECT_EQ(ui.texts().mid(told),
              QStringList{period13 +
                          "o XML Conta-Corrente da entidade 1 não foi registrado como enviado em " + months +
                          tail});

    // December's record removed elsewhere while the run writes: nothing is recorded nor locked.
    FbAttachment other(SuiteFixture::params(suite.yearDatabasePath()));
    // Runs inside the step, so after the check at the start passed with December present and
    // before the recording, which has to check again. The second connection plays the other
    // workstation.
    steps.script[MonthlyStep::ContaContabil] = [&](generation::MonthlyEnv&) {
        audesp::test::exec(other, "DELETE FROM DESCRITOR WHERE MES = '12'");
        return generation::StepResult::Written;
    };
    // Queued only now: the runs above were refused before they reached this question.
    ui.answer(true); // June's closing entry out of place
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 13, {generation::Item::ContaContabil})),
              RunOutcome::WithProblems);
    EXPECT_EQ(log.errors(), QStringList{"ERRO: " + period13 +
                                        "o XML Conta-Contábil da entidade 1 não foi registrado como enviado "
                                        "em Dezembro" +
                                        tail});
    // COUNT comes back as text like any other column, hence "0" in quotes.
    EXPECT_EQ(column("SELECT COUNT(*) FROM DESCRITOR WHERE MES = '13'"), QStringList{"0"});
    EXPECT_EQ(entityLock(1), "2016-04-30");

    // The script would delete December again in the next run, so it goes before the record is put
    // back.
    steps.script.clear();
    recordSent(12, 12, {"CONTABIL"});
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 13, {generation::Item::ContaContabil})),
              RunOutcome::Recorded)
        << log.errors().join('|').toStdString();
    // Period 13 locks up to its last day, the end of December; there is no later date for period
    // 14 to move to.
    EXPECT_EQ(entityLock(1), "2016-12-31");
    // Accepted now because the run before recorded period 13; the order of these two runs matters.
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 14, {generation::Item::ContaContabil})),
              RunOutcome::Recorded)
        << log.errors().join('|').toStdString();
    // A text comparison, right because the periods have two digits: "13" and "14" sort after "12".
    EXPECT_EQ(column("SELECT MES || TIPO FROM DESCRITOR WHERE MES > '12' ORDER BY MES"),
              (QStringList{"13CONTABIL", "14CONTABIL"}));
}

TEST_F(Run, SuccessRecordsTheDocumentsAndAdvancesTheLock) {
    // The lock stands at the end of the month before (2016 is a leap year), so its move to 31
    // March shows.
    exec("UPDATE TABEMPRESA SET TRAVADIARIO = '29.02.2016' WHERE EMPRESA = 1");
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 3,
                             {generation::Item::ContaContabil, generation::Item::ContaCorrente,
                              generation::Item::Conciliacao})),
              RunOutcome::Recorded);
    // Sorted by type, as records() does, not in the order of the steps.
    EXPECT_EQ(records(), (QStringList{"1/03/2016/CONCILIA", "1/03/2016/CONTABIL", "1/03/2016/CORRENTE"}));
    EXPECT_EQ(log.runDone(), log.runTotal()); // the whole bar, though fewer sections ran than planned
    // The success comes first, then the notice of the new lock. Both are compared, so an extra box
    // would fail the test.
    EXPECT_EQ(ui.texts(),
              (QStringList{"Arquivos gerados com sucesso!",
                           "Trava de segurança contra alterações no DIÁRIO-AUDESP foi alterada até "
                           "\"31/03/2016\"!"}));
    // Good news, as the annual and planning runs give it.
    EXPECT_EQ(ui.messages().front().icon, MessageIcon::Information);
    EXPECT_EQ(entityLock(1), "2016-03-31");
    // The entity's closing entry of June is no row of March's: March's run neither asks nor deletes.
    EXPECT_TRUE(ui.questions().empty());
    EXPECT_EQ(closingEntries(), (QStringList{"1", "2", "3"}));
    // The installation lock of SetUp is emptied once a journal document is recorded, the entity's
    // own lock taking its place. A run without such a document leaves it as it was.
    EXPECT_EQ(column("SELECT TRAVADIARIO FROM CADCLI"), QStringList{"<null>"});
    EXPECT_EQ(observer.started, 1);
    EXPECT_EQ(observer.ended, 1);
}

TEST_F(Run, RecordsAndLockAreCommittedTogetherBeforeTheSuccessBox) {
    exec("UPDATE TABEMPRESA SET TRAVADIARIO = '29.02.2016' WHERE EMPRESA = 1");
    // The program killed while the box is up: what is committed by then is what stays.
    struct Killed {};
    // Throwing from the box cuts the run off at that point, so work left for after the box cannot
    // show in the tables read below.
    ui.onMessage([](const audesp::test::ScriptedInteraction::Message& m) {
        if (m.text == "Arquivos gerados com sucesso!")
            throw Killed{};
    });
    EXPECT_THROW(execute(choose(generation::Package::Isolado, 3,
                                {generation::Item::ContaContabil, generation::Item::ContaCorrente})),
                 Killed);
    EXPECT_EQ(records(), (QStringList{"1/03/2016/CONTABIL", "1/03/2016/CORRENTE"}));
    EXPECT_EQ(entityLock(1), "2016-03-31");
    EXPECT_EQ(column("SELECT TRAVADIARIO FROM CADCLI"), QStringList{"<null>"});
    // The second notice, about the lock, was not reached, yet the lock had moved already.
    EXPECT_EQ(ui.texts(), QStringList{"Arquivos gerados com sucesso!"});
}

// The records and the lock are one unit: if the lock is refused, the month must not stand as sent
// while its journal can still be changed.
TEST_F(Run, LockThatCannotMoveLeavesTheMonthUnrecorded) {
    exec("UPDATE TABEMPRESA SET TRAVADIARIO = '29.02.2016' WHERE EMPRESA = 1");
    db.executeImmediate("CREATE EXCEPTION TRAVA_RECUSADA 'Trava recusada'");
    // Raises on a change of the lock and lets other updates of the row pass. IS DISTINCT FROM also
    // sees a change from or to null, which a plain <> would not. It is created after the update
    // above, which it would otherwise refuse.
    db.executeImmediate("CREATE TRIGGER TABEMPRESA_TRAVA FOR TABEMPRESA ACTIVE BEFORE UPDATE POSITION 0 AS "
                        "BEGIN IF (NEW.TRAVADIARIO IS DISTINCT FROM OLD.TRAVADIARIO) THEN "
                        "EXCEPTION TRAVA_RECUSADA; END");
    EXPECT_ANY_THROW(execute(kMarch));
    // The new records went back together with the failed lock, and no success box came up.
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(entityLock(1), "2016-02-29");
    EXPECT_TRUE(ui.texts().isEmpty());
}

// June with Yes: the entry of 30.06.2016 is covered by the lock of 31.07.2016, so the run has to
// lift the lock, delete, and put the lock back, since a reconciliation alone does not replace it.
TEST_F(Run, ClosingEntriesDeletedOnYesUnderTheLockThatIsRestoredWhenNoDocumentIsRecorded) {
    ui.answer(true);
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 6, {generation::Item::Conciliacao})),
              RunOutcome::Recorded);
    ASSERT_EQ(ui.questions().size(), 1u);
    // A reflex Enter must not delete journal entries, so the default is No.
    EXPECT_FALSE(ui.questions()[0].defaultYes);
    EXPECT_TRUE(ui.questions()[0].text.contains("Lançamento 1 (conta 111, data 30/06/2016"))
        << ui.questions()[0].text.toStdString();
    // Entry 2 is dated 31.12, where a closing belongs, and entry 3 is entity 2's: neither may go
    // with entry 1.
    EXPECT_EQ(closingEntries(), (QStringList{"2", "3"}));
    // The deleted entry is told in the file log, with what it held.
    QStringList told;
    // The file log also carries rows of other names, so just those of the journal are compared.
    for (const generation::FileLogRow& row : log.rows())
        if (row.name == u"Diário")
            told << row.description;
    EXPECT_EQ(told, QStringList{"Lançamento 1 (conta 111, data 30/06/2016, tipo 33, entidade 1, débito 1,00, "
                                "crédito 0,00) excluído: lançamento de encerramento fora de 31/12/2016 (para "
                                "devolvê-lo ao diário, dê-lhe a data de 31/12/2016)"});
    EXPECT_EQ(column("SELECT TRAVADIARIO FROM CADCLI"),
              QStringList{"2016-07-31"}); // no journal document sent
    // The reconciliation is recorded but is no journal document, so the entity's lock does not
    // move.
    EXPECT_EQ(entityLock(1), "<null>");
}

// No, the default: the run stops before any document, and the journal and its lock are as they were.
TEST_F(Run, ClosingEntriesStayOnNoAndTheRunStops) {
    // The same month and document as the test above, so the answer alone makes the difference.
    ui.answer(false);
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 6, {generation::Item::Conciliacao})),
              RunOutcome::Refused);
    EXPECT_EQ(ui.texts(), QStringList{"O diário não foi alterado: os arquivos não foram gerados."});
    EXPECT_TRUE(steps.calls.empty());
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(closingEntries(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column("SELECT TRAVADIARIO FROM CADCLI"), QStringList{"2016-07-31"});
}

// One document with problems holds back the whole run: the registers were written without any, and
// are not recorded either.
TEST_F(Run, WriterThatLogsALineLeavesNothingRecorded) {
    steps.script[MonthlyStep::ContaContabil] = [](generation::MonthlyEnv& env) {
        // The line and the result go together, as in a writer that finishes its file but found
        // something wrong in it.
        env.log.addError("CONTA 111 SEM DETALHAMENTO");
        return generation::StepResult::WrittenWithProblems;
    };
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 3,
                             {generation::Item::Cadastros, generation::Item::ContaContabil})),
              RunOutcome::WithProblems);
    EXPECT_EQ(ui.texts(),
              QStringList{"Arquivos gerados, verifique os erros encontrados na aba \"Log Erros\"!"});
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(entityLock(1), "<null>");
}

// March went out; sent again, its registers come out with problems: the run records nothing, and
// the month keeps the records of what went out, registers included, until a re-send succeeds,
// which records them afresh.
TEST_F(Run, AFailedResendKeepsTheRecordsOfTheMonthSent) {
    // One choice for the three runs, so they differ only in what the registers' step reports.
    const auto march = choose(generation::Package::Isolado, 3,
                              {generation::Item::Cadastros, generation::Item::ContaContabil});
    ASSERT_EQ(execute(march), RunOutcome::Recorded);
    const QStringList sent = records();
    ASSERT_EQ(sent, (QStringList{"1/03/2016/CADASTRO", "1/03/2016/CONTABIL"}));
    // An old stamp put on the records by hand: the keys of a renewed record are the same, so the
    // time is what tells it from the one it replaces.
    exec("UPDATE DESCRITOR SET DATA_REGISTRO = '2016-04-05 10:00:00'");
    steps.script[MonthlyStep::Cadastros] = [](generation::MonthlyEnv& env) {
        env.log.addError("CREDOR SEM DOCUMENTO");
        return generation::StepResult::WrittenWithProblems;
    };
    EXPECT_EQ(execute(march), RunOutcome::WithProblems);
    EXPECT_EQ(records(), sent);

    steps.script.clear();
    EXPECT_EQ(execute(march), RunOutcome::Recorded);
    EXPECT_EQ(records(), sent);
    // No row keeps the old stamp, so both records were written anew by the successful run.
    EXPECT_EQ(column("SELECT COUNT(*) FROM DESCRITOR WHERE DATA_REGISTRO = '2016-04-05 10:00:00'"),
              QStringList{"0"});
}

// A ticked document its step did not write, whatever stopped it, is named in the error log: the
// run never ends as a success with less than the user ticked, and records nothing.
TEST_F(Run, ATickedDocumentNotWrittenIsNamedAndNothingIsRecorded) {
    // The step ends without a file and without a line of its own; the run then has to supply the
    // line.
    steps.script[MonthlyStep::ContaContabil] = [](generation::MonthlyEnv&) {
        return generation::StepResult::NotWritten;
    };
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 3, {generation::Item::ContaContabil})),
              RunOutcome::WithProblems);
    // The log was empty before, so the line blames the notice shown. Further down, where it
    // already held an error, the reason given is that the log had errors.
    EXPECT_EQ(log.errors(),
              QStringList{"ERRO: O XML Conta-Contábil marcado não foi gerado: a geração parou no "
                          "aviso mostrado."});
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(entityLock(1), "<null>");
    // No file was written, and the box says so.
    EXPECT_EQ(ui.texts(),
              QStringList{"Nenhum arquivo foi gerado, verifique os erros encontrados na aba \"Log Erros\"!"});

    // Beside a written document neither is recorded; after the detail's own line the gate's
    // document is named too.
    log.clear();
    // The trial balance leaves an error behind, and the step after it then stops without saying
    // why.
    steps.script[MonthlyStep::ContaContabil] = [](generation::MonthlyEnv& env) {
        env.log.addError("CONTA 111 SEM DETALHAMENTO");
        return generation::StepResult::WrittenWithProblems;
    };
    steps.script[MonthlyStep::ContaCorrente] = [](generation::MonthlyEnv&) {
        return generation::StepResult::NotWritten;
    };
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 3,
                             {generation::Item::Cadastros, generation::Item::ContaContabil,
                              generation::Item::ContaCorrente})),
              RunOutcome::WithProblems);
    EXPECT_EQ(log.errors(), (QStringList{"CONTA 111 SEM DETALHAMENTO",
                                         "ERRO: O XML Conta-Corrente marcado não foi gerado: o Log Erros já "
                                         "tinha erros."}));
    EXPECT_TRUE(records().isEmpty());

    // A step that named its own cause gets no second line.
    log.clear();
    // Takes the detail back to the stub's default, so that the trial balance is the one thing that
    // goes wrong in the last part.
    steps.script.erase(MonthlyStep::ContaCorrente);
    steps.script[MonthlyStep::ContaContabil] = [](generation::MonthlyEnv& env) {
        // With a cause already logged by the step itself, a second line from the run would only
        // hide it.
        env.log.addError("ERRO: O arquivo BALANCETE não foi gravado: disco cheio");
        return generation::StepResult::NotWritten;
    };
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 3,
                             {generation::Item::Cadastros, generation::Item::ContaContabil})),
              RunOutcome::WithProblems);
    EXPECT_EQ(log.errors(), QStringList{"ERRO: O arquivo BALANCETE não foi gravado: disco cheio"});
    EXPECT_TRUE(records().isEmpty());
}

// A confirmed cancel stops the remaining documents, yet the 13th-balance step is still called, as
// it is after a cancel in the registers.
TEST_F(Run, CancelConfirmedInTheTrialBalanceSkipsTheRestAndRecordsNothing) {
    steps.script[MonthlyStep::ContaContabil] = [](generation::MonthlyEnv& env) {
        env.log.requestCancel(); // the Cancel button, pressed while the document is written
        // CONTINUA puts the question answered below and returns false once the user confirms, so
        // the step reports NotWritten.
        return env.log.CONTINUA() ? generation::StepResult::Written : generation::StepResult::NotWritten;
    };
    ui.answer(true); // "Cancelar?"
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 3,
                             {generation::Item::ContaContabil, generation::Item::ContaCorrente,
                              generation::Item::Conciliacao})),
              RunOutcome::Cancelled);
    // The reconciliation is not written after the cancel: its file would stand at its name.
    EXPECT_EQ(steps.calls,
              (std::vector<MonthlyStep>{MonthlyStep::ContaContabil, MonthlyStep::SaldoEncerramento13}));
    // One box alone: a cancelled document must not also be reported as one that failed to be
    // written.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Operação cancelada pelo usuário!");
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(records().isEmpty());
    // A request left standing would cancel the next run without anyone having asked for it.
    EXPECT_FALSE(log.cancelRequested()); // cleared when the run ends

    // A Cancel pressed between runs belongs to none: the next run clears it when it starts.
    steps.script.clear();
    // Requested with no run under way and no answer queued: the next run has to drop it at its
    // start, not ask about it.
    log.requestCancel();
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 3, {generation::Item::ContaContabil})),
              RunOutcome::Recorded);
}

// REENVIO holds the month a commitment is marked for. In April a table without marks asks nothing,
// a mark '3' asks nothing, and a mark '4' brings the question.
TEST_F(Run, ResendQuestionOnlyWithMarksOfTheMonth) {
    execute(choose(generation::Package::Isolado, 4, {generation::Item::Cadastros}));
    EXPECT_TRUE(ui.questions().empty());

    exec("INSERT INTO DESPES (PKEMP, NEMPG, REENVIO) VALUES (1, 1, '3')");
    execute(choose(generation::Package::Isolado, 4, {generation::Item::Cadastros}));
    EXPECT_TRUE(ui.questions().empty());

    // The two runs before left their own steps in the list.
    steps.calls.clear();
    exec("INSERT INTO DESPES (PKEMP, NEMPG, REENVIO) VALUES (2, 2, '4')");
    ui.answer(true);
    execute(choose(generation::Package::Isolado, 4, {generation::Item::Cadastros}));
    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_EQ(ui.questions()[0].text,
              "Deseja Gerar o Arquivo de Reenvio dos Cadastros Contábeis referente ao Mês de Abril?");
    // The re-send must be asked for; No is the default.
    EXPECT_FALSE(ui.questions()[0].defaultYes);
    EXPECT_EQ(steps.calls, (std::vector<MonthlyStep>{MonthlyStep::Cadastros, MonthlyStep::CadastrosReenvio}));
    // Four registers' steps and one re-send later there is still a single record: the re-send has
    // none of its own, and a repeated month replaces its row.
    EXPECT_EQ(records(), QStringList{"1/04/2016/CADASTRO"});
}

// A Cancel pressed while the registers were written: the re-send is not offered, the run stops.
TEST_F(Run, CancelDuringTheRegistersSkipsTheResendQuestion) {
    // A mark of April, so without the cancel the question would come up.
    exec("INSERT INTO DESPES (PKEMP, NEMPG, REENVIO) VALUES (2, 2, '4')");
    steps.script[MonthlyStep::Cadastros] = [](generation::MonthlyEnv& env) {
        // The step asks for the cancel but still reports Written, without calling CONTINUA: the
        // run itself has to notice the request between two steps.
        env.log.requestCancel();
        return generation::StepResult::Written;
    };
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 4,
                             {generation::Item::Cadastros, generation::Item::ContaContabil})),
              RunOutcome::Cancelled);
    // Neither the re-send nor the cancel is asked about; the request alone ends the run.
    EXPECT_TRUE(ui.questions().empty());
    EXPECT_EQ(steps.calls,
              (std::vector<MonthlyStep>{MonthlyStep::Cadastros, MonthlyStep::SaldoEncerramento13}));
    EXPECT_EQ(ui.texts(), QStringList{"Operação cancelada pelo usuário!"});
    EXPECT_TRUE(records().isEmpty());
}

// Grouped by court code, entities 1, 3 and 4 share code 5 and are recorded together; entity 2 has
// code 6 and stays out.
TEST_F(Run, GroupedEntitiesShareTheRecords) {
    exec("UPDATE CADCLI SET ADP_TIPOBALANC = 'G'");
    // Entity 3 does not generate for itself (GERA_AUDESP is "N") and still gets its records, since
    // the court code decides.
    addEntity(3, "FUNDO", 3, 5, "N");
    addEntity(4, "AUTARQUIA", 3, 5, "S");
    // Entity 4 already has a record of the month. It must be replaced and not doubled, which the
    // six records below show: three entities with two documents.
    exec("INSERT INTO DESCRITOR (ENTIDADE_DURV, MES, EXERC, TIPO) VALUES ('4', '03', '2016', 'CADASTRO')");
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 3,
                             {generation::Item::Cadastros, generation::Item::ContaContabil})),
              RunOutcome::Recorded);
    EXPECT_EQ(records(), (QStringList{"1/03/2016/CADASTRO", "1/03/2016/CONTABIL", "3/03/2016/CADASTRO",
                                      "3/03/2016/CONTABIL", "4/03/2016/CADASTRO", "4/03/2016/CONTABIL"}));
    // Every entity recorded has its journal locked with the month; the other court code's stays.
    EXPECT_EQ(column("SELECT EMPRESA || '=' || COALESCE(CAST(TRAVADIARIO AS VARCHAR(10)), '-') FROM "
                     "TABEMPRESA ORDER BY EMPRESA"),
              (QStringList{"1=2016-03-31", "2=-", "3=2016-03-31", "4=2016-03-31"}));
}

TEST_F(Run, ErrorEscapingAWriterEndsTheRunUnrecorded) {
    // The return type is written out because the body only throws; it would otherwise be deduced
    // as void, which does not fit the script's signature.
    steps.script[MonthlyStep::ContaContabil] = [](generation::MonthlyEnv& env) -> generation::StepResult {
        env.log.requestCancel();
        throw std::runtime_error("falha");
    };
    EXPECT_THROW(execute(choose(generation::Package::Isolado, 3, {generation::Item::ContaContabil})),
                 std::runtime_error);
    // The end is told even when an exception leaves the run, so a window waiting for it is not
    // left disabled.
    EXPECT_EQ(observer.ended, 1);
    // The pending cancel is dropped on this way out too, not just when the run returns.
    EXPECT_FALSE(log.cancelRequested());
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(entityLock(1), "<null>");
}

TEST_F(Run, MissingOutputFolderIsCreatedOnRequest) {
    // Two levels are missing, xml and 2016 below it, so creating just the last one would fail.
    const QString folder = outputFolder() + "xml/2016/";
    writeIni(folder, siafi());
    ui.answer(true);
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 3, {generation::Item::ContaContabil})),
              RunOutcome::Recorded);
    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_EQ(ui.questions()[0].text,
              "O diretório " + folder + " onde serão salvos os arquivos XML não existe! Deseja criar?");
    EXPECT_TRUE(QDir(folder).exists());
}

// A folder that cannot be made (a file stands in its way) stops the run at once, saying why: no
// record of the month is deleted, nothing is written.
TEST_F(Run, AnOutputFolderThatCannotBeMadeStopsTheRun) {
    // A plain file with the name the folder needs: no directory can be made below it, whatever the
    // user's permissions.
    QFile blocker(outputFolder() + "DIR2016");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = outputFolder() + "DIR2016/xml/";
    writeIni(folder, siafi());
    // A record from an earlier sending of January, which must outlive the refused run.
    exec("INSERT INTO DESCRITOR (ENTIDADE_DURV, MES, EXERC, TIPO) VALUES ('1', '01', '2016', 'CADASTRO')");
    // Yes to creating the folder, so the run gets as far as the attempt that fails.
    ui.answer(true);
    EXPECT_EQ(execute(choose(generation::Package::Isolado, 1, {generation::Item::Cadastros})),
              RunOutcome::Refused);
    EXPECT_TRUE(steps.calls.empty());
    EXPECT_EQ(records(), QStringList{"1/01/2016/CADASTRO"});
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text,
              "O diretório " + folder +
                  " onde serão salvos os arquivos XML não pôde ser criado! Verifique o caminho na opção "
                  "\"Configurações Iniciais\" e as permissões da pasta.");
}

// Another workstation changes the journal while the run's documents are written (while the trial
// balance step runs, in the run's moment): the month is recorded and locked only when what the
// documents read of the journal stands as they read it. Entries up to the entity's lock are the
// suite's to keep from changing, and those of other entities are no part of what the documents
// read, in the joint package too (its other entities' figures are their own documents').
TEST_F(Run, TheMonthIsRecordedOnlyOverTheJournalItsDocumentsRead) {
    // Each case is one change made during the run and whether it must stop the recording. The
    // change counts if the entry is entity 1's and is dated up to the end of March or has no date;
    // an entry of April, or of entity 2, does not.
    const struct {
        const char* name;
        const char* lock; // the entity's, before the run; null: none
        generation::Package package;
        // Run over the second connection while the trial balance step is working.
        Sql change;
        bool changed;
    } cases[] = {
        {"an entry of the month added", "29.02.2016", generation::Package::Isolado,
         "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, DATAE, BALCO, DEBIT, CREDI) "
         "VALUES (21, 1, 1, 4, '15.03.2016', '111', 5, 0)",
         true},
        {"an entry of the month changed", "29.02.2016", generation::Package::Isolado,
         "UPDATE CONDIA_TCE SET BALCO = '112' WHERE CODIGO = 20", true},
        {"an entry of the month removed", "29.02.2016", generation::Package::Isolado,
         "DELETE FROM CONDIA_TCE WHERE CODIGO = 20", true},
        {"an entry without a date", "29.02.2016", generation::Package::Isolado,
         "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, BALCO, DEBIT, CREDI) VALUES (21, 1, 1, 4, '111', "
         "5, 0)",
         true},
        {"an entry of a month the entity never locked", nullptr, generation::Package::Isolado,
         "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, DATAE, BALCO, DEBIT, CREDI) "
         "VALUES (21, 1, 1, 4, '15.02.2016', '111', 5, 0)",
         true},
        // The documents read the months under the lock too: another workstation may lower it, post
        // and raise it again while the run works.
        {"an entry of a month under the lock", "29.02.2016", generation::Package::Isolado,
         "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, DATAE, BALCO, DEBIT, CREDI) "
         "VALUES (21, 1, 1, 4, '15.02.2016', '111', 5, 0)",
         true},
        {"an entry after the month", "29.02.2016", generation::Package::Isolado,
         "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, DATAE, BALCO, DEBIT, CREDI) "
         "VALUES (21, 1, 1, 4, '15.04.2016', '111', 5, 0)",
         false},
        {"another entity's entry", "29.02.2016", generation::Package::Isolado,
         "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, DATAE, BALCO, DEBIT, CREDI) "
         "VALUES (21, 2, 2, 4, '15.03.2016', '111', 5, 0)",
         false},
        {"an entry of the month in the joint package", "29.02.2016", generation::Package::Conjunto,
         "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, DATAE, BALCO, DEBIT, CREDI) "
         "VALUES (21, 1, 1, 4, '15.03.2016', '111', 5, 0)",
         true},
        {"another entity's entry in the joint package (its figures are its own documents')", "29.02.2016",
         generation::Package::Conjunto,
         "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, DATAE, BALCO, DEBIT, CREDI) "
         "VALUES (21, 2, 2, 4, '15.03.2016', '111', 5, 0)",
         false},
    };
    // With the installation lock at 31.07.2016 the trigger would refuse to delete the March
    // entries, both in the clean-up below and in the case that removes one.
    exec("UPDATE CADCLI SET TRAVADIARIO = NULL");
    FbAttachment other(SuiteFixture::params(suite.yearDatabasePath()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM DESCRITOR");
        // Drops entries 20 and 21 of the case before and keeps the closing entries 1 to 3.
        exec("DELETE FROM CONDIA_TCE WHERE CODIGO >= 20");
        // The entry of March that the cases change or remove; it is there before the run starts,
        // so the documents read it.
        exec("INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, DATAE, BALCO, DEBIT, CREDI) "
             "VALUES (20, 1, 1, 4, '10.03.2016', '111', 7, 0)");
        // Without a WHERE it sets the lock of entity 2 as well, so both entities start alike in
        // each case.
        exec(c.lock ? Sql("UPDATE TABEMPRESA SET TRAVADIARIO = ?", QString::fromLatin1(c.lock))
                    : Sql("UPDATE TABEMPRESA SET TRAVADIARIO = NULL"));
        const QString lockBefore = entityLock(1);
        bool done = false;
        steps.script[MonthlyStep::ContaContabil] = [&](generation::MonthlyEnv&) {
            audesp::test::exec(other, c.change);
            // Shows that the step ran and the change went through; otherwise a case that expects
            // Recorded could pass without testing anything.
            done = true;
            return generation::StepResult::Written;
        };
        // The loop shares one log, so the errors of the case before go first.
        log.clear();
        const RunOutcome outcome = execute(choose(c.package, 3, {generation::Item::ContaContabil}));
        ASSERT_TRUE(done);
        if (c.changed) {
            EXPECT_EQ(outcome, RunOutcome::JournalChanged);
            EXPECT_TRUE(records().isEmpty());
            // The lock stays where the case put it, null included: an unrecorded month must remain
            // open to be generated again.
            EXPECT_EQ(entityLock(1), lockBefore);
            EXPECT_EQ(
                log.errors(),
                QStringList{"ERRO: Outra estação alterou o diário de Março de 2016 durante a geração: os "
                            "arquivos gravados não trazem essas alterações, e nada foi registrado como "
                            "enviado nem travado. Gere os arquivos novamente."});
        } else {
            EXPECT_EQ(outcome, RunOutcome::Recorded) << log.errors().join('|').toStdString();
            EXPECT_EQ(entityLock(1), "2016-03-31");
        }
    }
}

// Another workstation works on the month (its run holds it): this run is told at once who, writes
// nothing and changes nothing (the closing entries out of place stay); once the other is done, the
// month is this run's.
TEST_F(Run, AMonthAnotherWorkstationHoldsIsToldAtOnceAndLeftAlone) {
    // The hold has to belong to another connection to stand for another workstation.
    FbAttachment other(SuiteFixture::params(suite.yearDatabasePath()));
    {
        // Covers entity 1 in March 2016, the very month kMarch asks for. The user and the station
        // given here are the ones the message must name.
        const generation::MonthHold held(
            other, {1}, QStringLiteral("2016"), 3,
            {QStringLiteral("ANA"), QStringLiteral("PC-CONTAB"), QStringLiteral("gerado")});
        // If the hold failed, the run below would simply succeed and the expectations would
        // mislead.
        ASSERT_TRUE(held.held());
        EXPECT_EQ(execute(kMarch), RunOutcome::Held);
        EXPECT_EQ(ui.texts(),
                  QStringList{"O mês de Março de 2016 da entidade 1 está sendo gerado em outra estação "
                              "(usuário ANA, estação PC-CONTAB). Aguarde o fim desse trabalho e tente "
                              "novamente."});
        EXPECT_TRUE(steps.calls.empty());
        // Told before the start, like a refused check, so the observer hears nothing.
        EXPECT_EQ(observer.started, 0);
        EXPECT_EQ(closingEntries(), (QStringList{"1", "2", "3"}));
    }
    // The hold was destroyed at the end of the block above; the same choice now goes through
    // without any other change.
    EXPECT_EQ(execute(kMarch), RunOutcome::Recorded);
    EXPECT_EQ(closingEntries(), (QStringList{"1", "2", "3"})); // June's, not March's
}

} // namespace
