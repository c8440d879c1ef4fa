#include "annual/ui/TFrmAnual.h"
#include "bindings/DataModuleRecentDocuments.h"
#include "bindings/DocumentWriter.h"
#include "core/app/DataModule.h"
#include "core/app/ProgramLauncher.h"
#include "core/app/Startup.h"
#include "core/app/StartupService.h"
#include "core/settings/SuiteFolders.h"
#include "core/text/Utils.h"
#include "core/ui/AudespApplication.h"
#include "core/ui/ConfiguracoesIniciaisWindow.h"
#include "core/ui/PrincipalAudesp.h"
#include "core/ui/QtUserInteraction.h"
#include "currentaccounts/Driver.h"
#include "currentaccounts/TrialBalanceTie.h"
#include "generation/DocumentOutput.h"
#include "generation/OwnTables.h"
#include "generation/RunServices.h"
#include "incorporation/WrittenDocumentCheck.h"
#include "incorporation/ui/TFrmCarregaXML.h"
#include "incorporation/ui/TFrmReenvioEntidade.h"
#include "incorporation/ui/TfrmReenvio.h"
#include "monthly/BalanceteComputation.h"
#include "monthly/Cadastros.h"
#include "monthly/Conciliacao.h"
#include "monthly/PreparaDocumentos.h"
#include "monthly/ui/Tfrmmensais.h"
#include "planning/CadastroPlanejamento.h"
#include "planning/DocumentFrame.h"
#include "planning/LdoDocuments.h"
#include "planning/LoaDocuments.h"
#include "planning/PpaDocuments.h"
#include "planning/ui/TFrmCadPlanej.h"
#include "planning/ui/Tfrminicial.h"
#include "xmlviewer/ui/TFormXmlEdit.h"

#include <QFileInfo>

#include <csignal>

using namespace audesp;

namespace {

// What every subsystem is wired with: the program's user, error handler and data module, the one
// writer of the court documents and the data module's generation log. All of it lives until the
// event loop ends.
struct Program {
    AudespApplication& app;
    QtUserInteraction& ui;
    TDM& dm;
    const xml::CourtDocumentWriter& courtWriter;
    generation::GravaLogPcasp gravaLogPcasp;
    // The folder of the last file the loader of other entities' documents took in this run.
    QString& pastaEntidades;
};

// The application core: the settings window.
WorkWindowFactory settingsWindow(const Program& program) {
    return [&dm = program.dm, &ui = program.ui](WorkWindowHost&) -> QWidget* { return new Tfrmpath(dm, ui); };
}

// The monthly documents but the current-account detail, which wireCurrentAccounts adds with the
// loader it opens: the accounting registers and their re-send document, the trial balance by
// accounting account (computed before it is written), period 13's closing-balance check and the
// bank reconciliations.
void wireMonthlyDocuments(monthly::MonthlyDocuments& steps, monthly::BalanceteComputation& computation,
                          const Program& program) {
    monthly::addCadastrosSteps(steps, program.courtWriter, [&dm = program.dm] {
        return monthly::CadastrosSettings{dm.ANO_LAYOUT, QDate::currentDate()};
    });
    monthly::addContaContabilStep(steps, computation, program.courtWriter,
                                  [&dm = program.dm, gravaLogPcasp = program.gravaLogPcasp] {
                                      return monthly::ContasContabeisSettings{
                                          .anoLayout = dm.ANO_LAYOUT,
                                          .today = QDate::currentDate(),
                                          .gravaLogPcasp = gravaLogPcasp,
                                      };
                                  });
    monthly::addSaldoEncerramento13Step(steps);
    // What the loader refuses from another entity is not recorded as sent from this one.
    steps.setIntakeCheck(incorporation::writtenDocumentCheck(incorporation::recordLoaders()));
    monthly::addConciliacaoDocument(steps, [&writer = program.courtWriter, &dm = program.dm] {
        monthly::ConciliacaoServices services(writer);
        services.anoLayout = dm.ANO_LAYOUT;
        return services;
    });
}

// The loader of other entities' documents in the mode `modo`. `validator` keeps the schemas it
// compiled for the program's life: a second file of the same kind validates at once.
std::function<void(QWidget*)> entityDocumentLoader(xml::SchemaValidator& validator,
                                                   incorporation::ModoCarga modo, const Program& program) {
    return [&validator, modo, &dm = program.dm, &ui = program.ui,
            &pasta = program.pastaEntidades](QWidget* parent) {
        incorporation::IntakeSettings settings = incorporation::IntakeSettings::fromInstallation(
            dm.NOMES_XSD, dm.ANO_EXERCICIO.toInt(), modo == incorporation::ModoCarga::ExercicioAnterior,
            dm.CNPJ_CLIENTE);
        settings.pastaDaSessao = &pasta;
        incorporation::TFrmCarregaXML window(
            incorporation::CarregaXmlServices{
                .db = dm.Conexao.attachment(),
                .ui = ui,
                .validator = validator,
                .settings = std::move(settings),
                .loaders = incorporation::recordLoaders(),
                .modo = modo,
                .afterRun =
                    [&dm] {
                        dm.CdsPCasp.close();
                        dm.CdsPCasp.setIndexFieldNames(QString());
                        dm.ConexaoPCASP.close();
                        dm.plano.close();
                    },
                .correlacao = {
                    .conta = [&dm](const QString& conta, const QString& uf,
                                   const QString& ano) { return dm.CONTA_CORRELACAO(conta, uf, ano); },
                    .inverte = [&dm](const QString& conta, const QString& uf,
                                     const QString& ano) { return dm.CORRELACAO_INVERTE(conta, uf, ano); },
                },
            },
            parent);
        window.exec();
    };
}

// The current-account detail; without the previous exercise's final closing of the entity, the
// loader opens in its previous-exercise mode and nothing is written.
void wireCurrentAccounts(monthly::MonthlyDocuments& steps, xml::SchemaValidator& validator,
                         const Program& program) {
    TDM& dm = program.dm;
    const xml::CourtDocumentWriter& writer = program.courtWriter;
    const auto contasCorrentes = [&dm, &writer,
                                  gravaLogPcasp = program.gravaLogPcasp](generation::MonthlyEnv& env) {
        currentaccounts::DriverServices services(writer);
        services.pcasp = &dm.ConexaoPCASP.attachment();
        services.gravaLogPcasp = gravaLogPcasp;
        return currentaccounts::contasCorrentes(env, services);
    };
    const auto afterwards = [&dm] {
        dm.ConexaoPCASP.close();
        dm.CdsLocDespesa.close();
        dm.CdsLocReceita.close();
    };
    auto anterior = entityDocumentLoader(validator, incorporation::ModoCarga::ExercicioAnterior, program);
    monthly::addContaCorrenteStep(
        steps, monthly::ContaCorrenteCalls{
                   .carregaXmlAnterior =
                       [anterior = std::move(anterior)] { anterior(QApplication::activeWindow()); },
                   .contasCorrentes = contasCorrentes,
                   .afterwards = afterwards,
                   .prepareJournal = currentaccounts::prepareJournal,
               });
    // The detail and the trial balance of one package agree before it is recorded, in the kinds of
    // the court's own chart too.
    steps.setPackageTie(currentaccounts::packageTie(RETORNA_DIRETORIO(QStringLiteral("TD")) +
                                                    QStringLiteral("PLANO_AUDESP.XML")));
}

// The monthly accounting documents: the steps this build writes, in the window that runs them,
// which also opens the loader of other entities' documents (`loader`) and the register re-send
// windows; the entity re-send window loads registers through `registersLoader`. `steps` outlives
// every window the factory makes.
WorkWindowFactory monthlyWindow(monthly::MonthlyDocuments& steps, std::function<void(QWidget*)> loader,
                                std::function<void(QWidget*)> registersLoader, const Program& program) {
    return [&steps, loader = std::move(loader), registersLoader = std::move(registersLoader),
            &dm = program.dm, &ui = program.ui, &app = program.app,
            &writer = program.courtWriter](WorkWindowHost& host) {
        return monthly::makeMonthlyWindow(monthly::MonthlyWindowServices{
            .db = dm.Conexao.attachment(),
            .cnpj = dm.CNPJ_CLIENTE,
            .ui = ui,
            .host = host,
            .steps = steps,
            .openDialog =
                [loader, registersLoader, &dm, &ui, &app,
                 &writer](QWidget* parent, monthly::MonthlyDialog dialog, const QString&, const QString&) {
                    const LookupEnvironment env{
                        dm.Conexao.attachment(), ui, {}, dm.ANO_EXERCICIO, &app.errorHandler()};
                    switch (dialog) {
                    case monthly::MonthlyDialog::EntityLoader:
                        loader(parent);
                        return true;
                    case monthly::MonthlyDialog::ResendMarking: {
                        incorporation::TfrmReenvio window(env, parent);
                        window.exec();
                        return true;
                    }
                    case monthly::MonthlyDialog::ResendEntity: {
                        incorporation::TFrmReenvioEntidade window(
                            incorporation::ReenvioEntidadeServices{env, writer, registersLoader}, parent);
                        window.exec();
                        return true;
                    }
                    case monthly::MonthlyDialog::Reconciliation:
                        break;
                    }
                    return false;
                },
            .user = dm.NOME_USUARIO,
        });
    };
}

// The planning documents this build writes: the register and the PPA documents. Each call takes
// the schema names as the data module has them then.
void wirePlanningDocuments(planning::PlanningDocuments& steps, const Program& program) {
    const xml::CourtDocumentWriter& writer = program.courtWriter;
    TDM& dm = program.dm;
    steps.set(planning::PlanningStep::Cadastro,
              [&writer, &dm](const planning::StepCall& call, planning::PlanningEnv& env) {
                  return planning::CadastroPlanejamento(writer, dm.NOMES_XSD, dm)(call, env);
              });
    steps.set(planning::PlanningStep::PpaInicial,
              [&writer, &dm](const planning::StepCall&, planning::PlanningEnv& env) {
                  const planning::DocumentFrame frame(writer, dm.NOMES_XSD);
                  return planning::PpaDocuments(frame, dm).inicial(env);
              });
    steps.set(planning::PlanningStep::PpaAtual,
              [&writer, &dm](const planning::StepCall& call, planning::PlanningEnv& env) {
                  const planning::DocumentFrame frame(writer, dm.NOMES_XSD);
                  return planning::PpaDocuments(frame, dm).atual(call, env);
              });
}

// The LDO and LOA documents of the planning run; the LDO reads the planning module's files from the
// suite's data folder as it stands at each run.
void wireBudgetLawDocuments(planning::PlanningDocuments& steps, const Program& program) {
    using planning::PlanningEnv;
    using planning::StepCall;
    TDM& dm = program.dm;
    const xml::CourtDocumentWriter& writer = program.courtWriter;
    steps.set(planning::PlanningStep::LdoInicial, [&dm, &writer](const StepCall&, PlanningEnv& env) {
        const planning::DocumentFrame frame(writer, dm.NOMES_XSD);
        return planning::LDO_INICIAL(env, {frame, dm, RETORNA_DIRETORIO(QStringLiteral("D"))});
    });
    steps.set(planning::PlanningStep::LdoAtual, [&dm, &writer](const StepCall& call, PlanningEnv& env) {
        const planning::DocumentFrame frame(writer, dm.NOMES_XSD);
        return planning::LDO_ATUAL(env, {frame, dm, RETORNA_DIRETORIO(QStringLiteral("D"))}, call.mes);
    });
    steps.set(planning::PlanningStep::LoaInicial, [&dm, &writer](const StepCall&, PlanningEnv& env) {
        const planning::DocumentFrame frame(writer, dm.NOMES_XSD);
        return planning::LOA_INICIAL(env, {frame, dm});
    });
    steps.set(planning::PlanningStep::LoaAtual, [&dm, &writer](const StepCall& call, PlanningEnv& env) {
        const planning::DocumentFrame frame(writer, dm.NOMES_XSD);
        return planning::LOA_ATUAL(env, {frame, dm}, call.mes);
    });
}

// The planning documents, in the window that runs them, which also opens the re-send selection. `steps`
// outlives every window the factory makes.
WorkWindowFactory planningWindow(planning::PlanningDocuments& steps, const Program& program) {
    return [&steps, &dm = program.dm, &ui = program.ui, &app = program.app](WorkWindowHost& host) {
        return planning::makePlanningWindow(planning::PlanningWindowServices{
            .db = dm.Conexao.attachment(),
            .cnpj = dm.CNPJ_CLIENTE,
            .ui = ui,
            .host = host,
            .generators = steps,
            .openResendSelection =
                [&dm, &ui, &app](QWidget* parent) {
                    planning::TFrmCadPlanej window(
                        LookupEnvironment{
                            dm.Conexao.attachment(), ui, {}, dm.ANO_EXERCICIO, &app.errorHandler()},
                        parent);
                    window.exec();
                },
        });
    };
}

// The annual accounts: the balance-sheets document, in the window that runs it.
WorkWindowFactory annualWindow(const Program& program) {
    return [&dm = program.dm, &ui = program.ui, &writer = program.courtWriter](WorkWindowHost& host) {
        return annual::makeAnnualWindow(annual::AnnualWindowServices{
            .db = dm.Conexao.attachment(),
            .cnpj = dm.CNPJ_CLIENTE,
            .ui = ui,
            .host = host,
            .writer = writer,
            .anoLayout = dm.ANO_LAYOUT.toInt(),
        });
    };
}

// The XML viewer. It validates with the loader's validator: a schema compiled by either serves both.
std::function<void(QWidget*)> xmlViewer(xml::SchemaValidator& validator, const Program& program) {
    return [&validator, &dm = program.dm, &ui = program.ui](QWidget* parent) {
        xmlviewer::showXmlViewer(dm, ui, validator, parent);
    };
}

void startCollector(UserInteraction& ui, const TDM& dm) {
    const QString launcher = caminhoColetor(programFolder(), dm.ANO_EXERCICIO);
    if (!QFileInfo::exists(launcher)) {
        ui.information(mensagemColetorAusente(launcher), QStringLiteral("ATENÇÃO"));
        return;
    }
    startProgram(launcher, {}, QFileInfo(launcher).absolutePath());
}

// The court's collector of the production environment.
std::function<void()> collectorStarter(const Program& program) {
    return [&app = program.app, &ui = program.ui, &dm = program.dm] {
        guarded(app.errorHandler(), [&] { startCollector(ui, dm); });
    };
}

// One of the court's web pages, by its path on the court's host.
std::function<void()> courtPage(const char* path, const Program& program) {
    return [path, &program] {
        ABRE_PAGINA(paginaTribunal(programFolder(), QLatin1String(path)), program.ui, &program.app);
    };
}

} // namespace

int main(int argc, char* argv[]) {
    // SIGTERM and SIGINT end the program, a start-up box on screen included, whatever the database
    // client library would make of them.
    FbAttachment::leaveTerminationSignalsToTheProcess();
    AudespApplication app(argc, argv);
    QtUserInteraction ui;
    TDM dm(messageSink(ui));
    app.errorHandler().setConnection(&dm);
    // The application outlives the data module: its handler must not reach it afterwards.
    struct ForgetConnection {
        TfrmAppException& handler;
        ~ForgetConnection() { handler.setConnection(nullptr); }
    } forgetConnection{app.errorHandler()};
    StartupService startup(dm, ui);
    // The year database must open and both databases be recent enough before any window shows.
    if (!startup.startChecksPass(app.errorHandler()))
        return 1;
    // The tables by which the program holds a month and knows what went out, on a year database
    // the suite made without them.
    generation::ensureOwnTables(dm.Conexao.attachment(), ui);
    QApplication::setApplicationName(QStringLiteral("Audesp (Layout 2014)"));

    xml::DataModuleRecentDocuments recentDocuments(dm);
    const xml::CourtDocumentWriter courtWriter(VERSAO_EXE(), &recentDocuments);
    QString pastaEntidades;
    const Program program{
        .app = app,
        .ui = ui,
        .dm = dm,
        .courtWriter = courtWriter,
        .gravaLogPcasp = [&dm](const QString& ref,
                               const QString& tipo) { return dm.GRAVA_LOG_PCASP(ref, tipo); },
        .pastaEntidades = pastaEntidades,
    };

    monthly::BalanceteComputation balanceteComputation(dm.Conexao.attachment(), ui);
    monthly::MonthlyDocuments monthlySteps;
    wireMonthlyDocuments(monthlySteps, balanceteComputation, program);
    xml::SchemaValidator schemaValidator;
    wireCurrentAccounts(monthlySteps, schemaValidator, program);
    planning::PlanningDocuments planningSteps;
    wirePlanningDocuments(planningSteps, program);
    wireBudgetLawDocuments(planningSteps, program);

    WorkWindows windows{
        .settings = settingsWindow(program),
        .planning = planningWindow(planningSteps, program),
        .monthly = monthlyWindow(
            monthlySteps, entityDocumentLoader(schemaValidator, incorporation::ModoCarga::Normal, program),
            entityDocumentLoader(schemaValidator, incorporation::ModoCarga::SoCadastros, program), program),
        .annual = annualWindow(program),
        .showViewer = xmlViewer(schemaValidator, program),
        .startCollector = collectorStarter(program),
        .openProductionSite = courtPage(kPaginaLoginProducao, program),
        .openDocumentation = courtPage(kPaginaDocumentacao, program),
    };

    TFrmPrincipalAudesp frame(std::move(windows));
    const QStringList args = QCoreApplication::arguments();
    bool created = guarded(app.errorHandler(), [&] {
        const FrameTexts texts = startup.FormCreate(args.size() > 2 ? args.at(2) : QString(), developerWord(),
                                                    QCoreApplication::applicationFilePath());
        if (!texts.caption.isEmpty())
            frame.setWindowTitle(texts.caption);
        frame.setStatus(texts.exercicio, texts.cliente, texts.versao);
    });
    if (!created)
        return 1;
    frame.resize(1200, 780);
    frame.showMaximized();
    guarded(app.errorHandler(), [&] { startup.FormShow(); });
    return QApplication::exec();
}
