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
#include "core/ui/PlaceholderWindow.h"
#include "core/ui/PrincipalAudesp.h"
#include "core/ui/QtUserInteraction.h"
#include "currentaccounts/Driver.h"
#include "generation/DocumentOutput.h"
#include "generation/RunServices.h"
#include "incorporation/ui/TFrmCarregaXML.h"
#include "monthly/BalanceteComputation.h"
#include "monthly/PreparaDocumentos.h"
#include "monthly/ui/Tfrmmensais.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QUrl>
#include <QVBoxLayout>

#include <csignal>

using namespace audesp;

namespace {

WorkWindowFactory placeholder(const char* objectName, const char* caption) {
    return [=](WorkWindowHost&) {
        return makePlaceholderWindow(QString::fromLatin1(objectName), QString::fromUtf8(caption));
    };
}

void showViewerPlaceholder(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FormXmlEdit"));
    dialog.setWindowTitle(QStringLiteral("Editor de Xml"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(makePlaceholderWindow(QStringLiteral("FormXmlEdit"), QStringLiteral("Editor de Xml")));
    dialog.resize(640, 480);
    dialog.exec();
}

void startCollector(UserInteraction& ui, const TDM& dm) {
    const QString launcher = caminhoColetor(programFolder(), dm.ANO_EXERCICIO);
    if (!QFileInfo::exists(launcher)) {
        ui.information(mensagemColetorAusente(launcher), QStringLiteral("ATENÇÃO"));
        return;
    }
    startProgram(launcher, {}, QFileInfo(launcher).absolutePath());
}

} // namespace

int main(int argc, char* argv[]) {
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
    // The client library takes SIGTERM and SIGINT for its own shutdown and then lets the program
    // run on with its connections gone; ending the program is what those signals ask for.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    QApplication::setApplicationName(QStringLiteral("Audesp (Layout 2014)"));

    WorkWindows windows;
    windows.settings = [&](WorkWindowHost&) -> QWidget* { return new Tfrmpath(dm, ui); };
    windows.planning = placeholder("frminicial", "Peças do Planejamento");
    // The monthly documents written by this build; the steps of the others write nothing yet.
    xml::DataModuleRecentDocuments recentDocuments(dm);
    const xml::CourtDocumentWriter courtWriter(VERSAO_EXE(), &recentDocuments);
    monthly::BalanceteComputation balanceteComputation(dm.Conexao.attachment(), ui);
    monthly::MonthlyDocuments monthlySteps;
    const generation::GravaLogPcasp gravaLogPcasp = [&dm](const QString& ref, const QString& tipo) {
        return dm.GRAVA_LOG_PCASP(ref, tipo);
    };
    monthly::addContaContabilStep(monthlySteps, balanceteComputation, courtWriter, [&dm, gravaLogPcasp] {
        return monthly::ContasContabeisSettings{
            .anoLayout = dm.ANO_LAYOUT, .today = QDate::currentDate(), .gravaLogPcasp = gravaLogPcasp};
    });
    monthly::addSaldoEncerramento13Step(monthlySteps);
    monthly::addContaCorrenteStep(monthlySteps,
                                  {// Loading other entities' documents is not part of this build: after the
                                   // warning nothing is written, as when the user closes the loader.
                                   {},
                                   [&](generation::MonthlyEnv& env) {
                                       currentaccounts::DriverServices services(courtWriter);
                                       services.pcasp = &dm.ConexaoPCASP.attachment();
                                       services.gravaLogPcasp = gravaLogPcasp;
                                       return currentaccounts::contasCorrentes(env, services);
                                   },
                                   [&dm] {
                                       dm.ConexaoPCASP.close();
                                       dm.CdsLocDespesa.close();
                                       dm.CdsLocReceita.close();
                                   }});
    // Compiled schemas are kept for the program's life: a second file of the same kind validates at once.
    xml::SchemaValidator schemaValidator;
    const auto carregaXmlEntidades = [&](QWidget* parent) {
        using namespace incorporation;
        TFrmCarregaXML window(
            {ui, schemaValidator,
             IntakeSettings::fromInstallation(dm.NOMES_XSD, dm.ANO_EXERCICIO.toInt(), false),
             [&dm](const QString& empresa) {
                 return generation::RETORNA_ENTIDADE(dm.Conexao.attachment(), empresa);
             },
             [&dm](const QString& empresa) { return nomeEntidade(dm.Conexao.attachment(), empresa); }},
            parent);
        window.exec();
    };
    windows.monthly = [&](WorkWindowHost& host) {
        return monthly::makeMonthlyWindow({dm.Conexao.attachment(),
                                           dm.CNPJ_CLIENTE,
                                           ui,
                                           host,
                                           monthlySteps,
                                           {},
                                           {},
                                           {},
                                           carregaXmlEntidades});
    };
    windows.annual = placeholder("FrmAnual", "Contas Anuais");
    windows.showViewer = showViewerPlaceholder;
    windows.startCollector = [&] { guarded(app.errorHandler(), [&] { startCollector(ui, dm); }); };
    windows.openProductionSite = [] {
        QDesktopServices::openUrl(QUrl(paginaTribunal(programFolder(), QLatin1String(kPaginaLoginProducao))));
    };
    windows.openDocumentation = [] {
        QDesktopServices::openUrl(QUrl(paginaTribunal(programFolder(), QLatin1String(kPaginaDocumentacao))));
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
