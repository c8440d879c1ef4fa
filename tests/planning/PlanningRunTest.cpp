/*
 * Drives a whole planning run with recording generators in place of the real documents, and checks
 * what the user is told, which documents are called and how the run ends. The first part covers
 * the checks made before anything is generated, one table row per refusal. The rest covers the
 * order and arguments of the documents, the conditions tested when a document's turn comes, and
 * the ways a run ends: success, problems, nothing written, cancel or exception. Tests arrange the
 * database or script a generator first, then call execute and read the log, messages and recorded
 * calls.
 */
#include "planning/PlanningRun.h"

#include "PlanningFixture.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

// Counts the notifications instead of setting a flag, so a test can tell one start and one end
// from a repeated call.
class Observer : public generation::RunObserver {
public:
    void runStarted() override { ++started; }
    void runEnded() override { ++ended; }
    int started = 0;
    int ended = 0;
};

class Run : public PlanningDb {
public:
    RunOutcome execute(const Choices& choices) {
        // The date is fixed because it reaches the context: the year 2016 and the creation date
        // checked below come from it.
        PlanningRun run(db, log, generators, kCnpj, &observer, QDate(2016, 5, 2));
        const RunOutcome outcome = run.execute(choices);
        // Copied because the run is local to this method. If execute throws, this line is not
        // reached and context keeps its earlier value.
        context = run.context();
        return outcome;
    }

    RecordingGenerators generators;
    Observer observer;
    PlanningContext context;
};

const QString kSuccess = QStringLiteral("Arquivos gerados com sucesso!");
const QString kSeeErrors =
    QStringLiteral("Arquivos gerados, verifique os erros encontrados na aba \"Log Erros\"!");
const QString kCancelled = QStringLiteral("Operação Cancelada pelo Usuário!");
const QString kLdoReminder =
    QStringLiteral("Efetue a conferencia das Metas Fiscais no Módulo PPA/LDO > Menu LDO > Digitação da LDO > "
                   "Metas Fiscais, pois, "
                   "após o armazenamento da LDO Inicial o mesmo não poderá ser alterado!");

// One refused run: arrange spoils the fixture, choices are what the user ticked, and message is
// the text expected. An empty message means the text holds the output folder, which is known only
// once the fixture exists, so the test builds it.
struct RefusalCase {
    const char* name;
    std::function<void(Run&)> arrange;
    Choices choices;
    QString message;
    // Rows that leave this out expect Refused; the four about the choices themselves name their
    // own outcome.
    RunOutcome outcome = RunOutcome::Refused;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of RefusalCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

void nothing(Run&) {}
// Must stay above kRefusals, which copies it while the file's globals are initialised in order of
// definition.
const Choices kInitialPpa = choose(Package::Inicial, 0, {Item::Ppa});

const RefusalCase kRefusals[] = {
    {"NothingTicked", nothing, choose(Package::Inicial, 1, {}),
     "Marque abaixo da palavra \"PLANEJAMENTO\" os arquivos que deseja criar!", RunOutcome::NoItem},
    {"UpdatedWithoutQuadrimester", nothing, choose(Package::Atualizado, 0, {Item::Cadastros}),
     "Informe o Quadrimestre de referência!", RunOutcome::QuadrimesterMissing},
    {"UpdatedResendWithoutQuadrimester", nothing, choose(Package::Atualizado, 0, {Item::CadastrosReenvio}),
     "Informe o Quadrimestre de referência!", RunOutcome::QuadrimesterMissing},
    {"NoPackageForTheLoa", nothing, choose(Package::None, 0, {Item::CadastrosReenvio, Item::Loa}),
     "Especifique primeiramente o tipo de pacote!", RunOutcome::PackageMissing},
    {"EntityWithoutCourtCode",
     [](Run& t) {
         // Entity 9 gets 0 for its court code, and the DESDIS row then refers to it.
         t.addEntity(9, "FUNDO", 3, 0, "S");
         t.exec("INSERT INTO DESDIS (CODIGO, EMPRESA, EXTRA) VALUES (1, 9, 'N')");
     },
     kInitialPpa,
     "Existem empresas sem especificação do codigo Audesp fornecido pelo TCE. Entre na opção \"Configurações "
     "Iniciais\" e informe o codigo Audesp de cada uma das entidades existentes!"},
    {"BudgetUnitWithoutCourtCode",
     [](Run& t) {
         // The organ is inserted without CODAUDESP, and the DESORC row ties it to entity 1.
         t.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('01', '02', 'GABINETE')");
         t.exec(
             "INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (2, 1, '01', '02', '01')");
     },
     kInitialPpa,
     "Existem Unidades Orçamentárias sem especificação do codigo audesp fornecido pelo TCE. Entre na opção "
     "\"Configurações Iniciais\" e informe o codigo Audesp de cada uma das Unidades Orçamentárias "
     "existentes!"},
    {"ExecutingUnitWithoutCourtCode",
     [](Run& t) {
         // The organ has its code here, so the case above does not apply as well, and the one code
         // left out is that of unit 03.
         t.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODAUDESP) VALUES ('01', '02', 'GABINETE', 3)");
         t.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME) VALUES ('01', '02', '03', 'SETOR')");
         t.exec(
             "INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (2, 1, '01', '02', '03')");
     },
     kInitialPpa,
     "Existem Unidades Executoras sem especificação do codigo audesp fornecido pelo TCE. Entre na opção "
     "\"Configurações Iniciais\" e informe o codigo Audesp de cada uma das Unidades Executoras existentes!"},
    {"NoAccountingEntity", [](Run& t) { t.exec("UPDATE CADCLI SET EMPRESA = 0"); }, kInitialPpa,
     "A entidade contábil não foi definida! Entre no módulo Orçamento ou Contas no menu \"Parametros\" "
     "\"Informações da Entidade\" e especifique a Entidade Contábil referente a este controle contábil!"},
    {"NoAudespIni", [](Run& t) { QFile::remove(t.suite.programFolder() + "AUDESP.INI"); }, kInitialPpa,
     "O código SIAFI do municipio não foi informado! Entre em \"Configurações Iniciais\" e informe!"},
    {"NoOutputFolder",
     [](Run& t) { t.writeIni("", QStringLiteral("SAO PAULO").leftJustified(29, ' ') + "7107"); }, kInitialPpa,
     "O diretório onde serão salvos os arquivos XML não foi especificado! Entre em \"configurações "
     "Iniciais\" e "
     "especifique!"},
    {"OutputFolderMissing",
     [](Run& t) {
         // The folder named in the INI does not exist. The town name is padded to 29 characters,
         // so its code 7107 starts at the 30th.
         t.writeIni(t.outputFolder() + "novo/", QStringLiteral("SAO PAULO").leftJustified(29, ' ') + "7107");
     },
     kInitialPpa, ""},
};

class Refusal : public Run, public ::testing::WithParamInterface<RefusalCase> {};

// A refusal has to come before the run clears the log: the row and the error line put in first
// must still be there afterwards. The observer still hears one start and one end.
TEST_P(Refusal, ShowsItsOwnMessageAloneAndKeepsThePreviousLogs) {
    const RefusalCase& c = GetParam();
    c.arrange(*this);
    log.Insere("Programa");
    log.addError("ERRO DA EXECUÇÃO ANTERIOR");
    EXPECT_EQ(execute(c.choices), c.outcome);
    const QString message = c.message.isEmpty() ? "O diretório " + outputFolder() +
                                                      "novo/ onde serão salvos os arquivos XML não existe!"
                                                : c.message;
    // Asserted, not just expected, because the next lines index the first message.
    ASSERT_EQ(ui.messages().size(), 1u) << ui.texts().join('\n').toStdString();
    EXPECT_EQ(ui.messages()[0].text, message);
    EXPECT_EQ(ui.messages()[0].title, "Atenção");
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(generators.calls.empty());
    EXPECT_EQ(log.rows().size(), 1u);
    EXPECT_EQ(log.errors(), QStringList{"ERRO DA EXECUÇÃO ANTERIOR"});
    // The run reports the absent folder and does not create it.
    EXPECT_FALSE(QDir(outputFolder() + "novo").exists());
    EXPECT_EQ(observer.started, 1);
    EXPECT_EQ(observer.ended, 1);
}

// The name becomes part of the test's name, so a new row needs a unique one made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(PreChecks, Refusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& param) {
                             return std::string(param.param.name);
                         });

// The ticks are given out of order on purpose. The calls must come as register, resend, PPA, LDO
// and LOA.
TEST_F(Run, InitialPackageCallsTheDocumentsInTheirOrderWhateverTheTicking) {
    EXPECT_EQ(execute(choose(Package::Inicial, 0,
                             {Item::Loa, Item::CadastrosReenvio, Item::Ldo, Item::Cadastros, Item::Ppa})),
              RunOutcome::Generated);
    // A call is described as step, type letter, month and year. The initial package leaves month
    // and year empty.
    EXPECT_EQ(generators.described(), (QStringList{"CADASTRO|I||", "CADASTRO|R||", "PPA_INICIAL|||",
                                                   "LDO_INICIAL|||", "LOA_INICIAL|||"}));
    ASSERT_EQ(ui.messages().size(), 2u);
    // The reminder belongs to the initial LDO: the updated package below, LDO included, shows the
    // success message alone.
    EXPECT_EQ(ui.messages()[0].text, kLdoReminder);
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Information);
    EXPECT_EQ(ui.messages()[1].text, kSuccess);
    EXPECT_EQ(ui.messages()[1].title, "OK");
    EXPECT_EQ(ui.messages()[1].icon, MessageIcon::Information);
    // Every generator was handed the one context the run read.
    EXPECT_EQ(generators.seen.ano, "2016");
    EXPECT_EQ(generators.seen.diretorioXml, outputFolder());
    EXPECT_EQ(generators.seen.codigoMunicipio, "7107");
    EXPECT_EQ(generators.seen.codigoEntidade, "5");
    EXPECT_EQ(generators.seen.creationDate, QDate(2016, 5, 2));
    EXPECT_TRUE(log.errors().isEmpty());
}

TEST_F(Run, UpdatedPackagePassesTheQuadrimesterAndTheYear) {
    EXPECT_EQ(execute(choose(Package::Atualizado, 2,
                             {Item::Cadastros, Item::Ppa, Item::Ldo, Item::Loa, Item::CadastrosReenvio})),
              RunOutcome::Generated);
    // The month passed is the last one of the quadrimester: 2 gives 08, and 1 gives 04 in the LDO
    // test below. The year goes to the register calls, not to the PPA, LDO or LOA.
    EXPECT_EQ(generators.described(), (QStringList{"CADASTRO|A|08|2016", "CADASTRO|R|08|2016",
                                                   "PPA_ATUAL||08|", "LDO_ATUAL||08|", "LOA_ATUAL||08|"}));
    EXPECT_EQ(ui.texts(), QStringList{kSuccess});
    EXPECT_EQ(context.quadrimesterNumber(), "02");
    EXPECT_EQ(context.lastDayOf(context.mes()), "31.08.2016");
}

// No package is needed for the resend by itself; adding the LOA to the same choice is refused with
// PackageMissing in the table above.
TEST_F(Run, ResendWithoutPackageHasNoQuadrimester) {
    EXPECT_EQ(execute(choose(Package::None, 0, {Item::CadastrosReenvio})), RunOutcome::Generated);
    EXPECT_EQ(generators.described(), QStringList{"CADASTRO|R||"});
}

// The revenue is checked when the PPA's turn comes, not before the run. The register has therefore
// been called already, and the LOA after the PPA is not.
TEST_F(Run, InitialPpaNeedsTheRevenueAndStopsTheRun) {
    exec("DELETE FROM PPA_RECEITA");
    EXPECT_EQ(execute(choose(Package::Inicial, 0, {Item::Cadastros, Item::Ppa, Item::Loa})),
              RunOutcome::Stopped);
    EXPECT_EQ(generators.described(), QStringList{"CADASTRO|I||"});
    EXPECT_EQ(ui.texts(),
              QStringList{"Digitação/Evolução da Receita não Encontrada!!!\r\rEntre no Módulo PPA/LDO, "
                          "clique no menu PPA > 04 - Receita Digitada e \r05 - Evolução da Receita e "
                          "efetue a inclusão/alteração das informações!!!"});
}

TEST_F(Run, TheLdoNeedsTheTablesOfTheCurrentPlanningModule) {
    const QString update =
        QStringLiteral("Geração do Arquivo XML não Permitida!!!\rEfetue a Atualização do Módulo PPA/LDO!!!");
    const QString conversion = QStringLiteral(
        "Geração do Arquivo XML não Permitida!!!\rEntre no Módulo PPA\\LDO e efetue a Conversão dos "
        "Dados!!!");
    const Choices ldo = choose(Package::Atualizado, 1, {Item::Ldo, Item::Loa});

    // A program in the old table with none in PPA_PROGRAMA means the data still has to be
    // converted. One row in the new table is enough to lift the stop.
    exec("INSERT INTO PPAPROG (CODIGO, PROGRAMA) VALUES (1, '0001')");
    EXPECT_EQ(execute(ldo), RunOutcome::Stopped);
    EXPECT_EQ(ui.texts(), QStringList{conversion});
    EXPECT_TRUE(generators.calls.empty());

    exec("INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (1, '0001')");
    EXPECT_EQ(execute(ldo), RunOutcome::Generated);
    EXPECT_EQ(generators.described(), (QStringList{"LDO_ATUAL||04|", "LOA_ATUAL||04|"}));

    // Without the old table there is nothing to convert.
    exec("DROP TABLE PPAPROG");
    exec("DELETE FROM PPA_PROGRAMA");
    // The recorder keeps adding calls from one run to the next, so it is emptied before each
    // count.
    generators.calls.clear();
    EXPECT_EQ(execute(ldo), RunOutcome::Generated);
    EXPECT_EQ(generators.calls.size(), 2u);

    // A missing LDO_META asks for an update of the module, not for a conversion.
    exec("DROP TABLE LDO_META");
    generators.calls.clear();
    EXPECT_EQ(execute(ldo), RunOutcome::Stopped);
    // The messages of the earlier runs are still in the list, so only the last one is compared.
    EXPECT_EQ(ui.texts().last(), update);
    EXPECT_TRUE(generators.calls.empty());
}

// Without the DESORC row entity 1 no longer counts as in use. That is no refusal: the register is
// still generated, with entity code 0, and the line in the log turns the outcome into
// WithProblems.
TEST_F(Run, EntityOutsideTheCourtConfigurationGoesToTheLogWithCodeZero) {
    exec("DELETE FROM DESORC");
    EXPECT_EQ(execute(choose(Package::Inicial, 0, {Item::Cadastros})), RunOutcome::WithProblems);
    EXPECT_EQ(generators.seen.codigoEntidade, "0");
    EXPECT_EQ(log.errors(),
              QStringList{"MODULO CONTAS:-> ENTIDADE: 1 NÃO ENCONTRADA NAS CONFIGURAÇÕES INICIAIS"});
    EXPECT_EQ(ui.texts(), QStringList{kSeeErrors});
}

TEST_F(Run, ProblemsOfTheDocumentsPointToTheErrorLog) {
    // Stays at -1 if the log never asks for a tab, which the last check would then show.
    int tab = -1;
    QObject::connect(&log, &generation::RunLog::tabRequested, [&](int t) { tab = t; });
    // A run that passes the checks starts with an empty log, so this line must be gone at the end,
    // unlike after a refusal.
    log.addError("LINHA DA EXECUÇÃO ANTERIOR");
    // A script replaces what the recorder does for one step; steps without one count as written.
    generators.script[PlanningStep::PpaInicial] = [](PlanningEnv& env) {
        env.log.addError("PROGRAMA SEM INDICADOR");
        return generation::StepResult::WrittenWithProblems;
    };
    EXPECT_EQ(execute(choose(Package::Inicial, 0, {Item::Ppa})), RunOutcome::WithProblems);
    EXPECT_EQ(log.errors(), QStringList{"PROGRAMA SEM INDICADOR"});
    EXPECT_EQ(ui.texts(), QStringList{kSeeErrors});
    EXPECT_EQ(tab, static_cast<int>(generation::LogTab::Errors));
}

// NotWritten without an error line or a cancel is neither success nor a problem, so it has its own
// outcome and message.
TEST_F(Run, SuccessNeedsAWrittenDocument) {
    generators.script[PlanningStep::Cadastro] = [](PlanningEnv&) {
        return generation::StepResult::NotWritten;
    };
    EXPECT_EQ(execute(choose(Package::Inicial, 0, {Item::Cadastros})), RunOutcome::NothingWritten);
    EXPECT_EQ(ui.texts(), QStringList{"Nenhum arquivo foi gerado!"});
}

// A cancel ends the document under way without a line and skips every document after it.
void expectCancelledAt(Run& t, PlanningStep step) {
    EXPECT_EQ(t.execute(choose(Package::Inicial, 0, {Item::Cadastros, Item::Ppa, Item::Ldo, Item::Loa})),
              RunOutcome::Cancelled);
    // Guards the call to back(), which is undefined on an empty vector. ASSERT returns from this
    // helper alone, not from the test that called it.
    ASSERT_FALSE(t.generators.calls.empty());
    EXPECT_EQ(t.generators.calls.back().step, step);
    EXPECT_EQ(t.ui.texts(), QStringList{kCancelled});
    EXPECT_TRUE(t.log.errors().isEmpty());
    // The run has to take the request back before it ends, since the log outlives it and is used
    // again by the next one.
    EXPECT_FALSE(t.log.cancelRequested());
}

TEST_F(Run, CancelRaisedInTheRegisterSkipsTheOtherDocuments) {
    generators.script[PlanningStep::Cadastro] = [](PlanningEnv& env) -> generation::StepResult {
        env.log.requestCancel();
        // With the request pending, this is how a document stops halfway. The next test covers the
        // other way, a document that returns NotWritten by itself.
        env.stopIfCancelled();
        return generation::StepResult::Written;
    };
    expectCancelledAt(*this, PlanningStep::Cadastro);
}

TEST_F(Run, CancelThatEndedADocumentQuietlySkipsTheOtherDocuments) {
    // NotWritten alone would give NothingWritten, as shown above; the pending request is what
    // makes this run Cancelled.
    generators.script[PlanningStep::PpaInicial] = [](PlanningEnv& env) {
        env.log.requestCancel();
        return generation::StepResult::NotWritten;
    };
    expectCancelledAt(*this, PlanningStep::PpaInicial);
}

TEST_F(Run, AnErrorAGeneratorLetsOutEndsTheRunWithoutSuccess) {
    // The return type is spelled out because a body that only throws would be deduced as void and
    // would not fit the script's signature.
    generators.script[PlanningStep::PpaInicial] = [](PlanningEnv&) -> generation::StepResult {
        throw std::runtime_error("conexão perdida");
    };
    EXPECT_THROW(execute(choose(Package::Inicial, 0, {Item::Cadastros, Item::Ppa, Item::Loa})),
                 std::runtime_error);
    // The register and the failing PPA are both recorded, since the call is noted before the
    // script runs. The LOA is not reached.
    EXPECT_EQ(generators.calls.size(), 2u);
    EXPECT_TRUE(ui.texts().isEmpty());
    // The observer must hear the end even when an exception leaves the run, or whatever it started
    // would stay open.
    EXPECT_EQ(observer.ended, 1);
}

} // namespace
