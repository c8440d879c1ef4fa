/*
 * Lays out a working installation in temporary folders, attaches to its year database and to
 * TCE_PCASP, and runs monthly periods against them. The first constructor builds everything; the
 * second shares the folders of an existing object and opens attachments of its own. Both finish in
 * wire(), which registers document steps whose callbacks look at this object again when they are
 * called. run() then executes those steps, and written() reads a result back from the output
 * folder.
 */
#include "support/MonthlyPackage.h"

#include "bindings/SchemaPackage.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "currentaccounts/Driver.h"
#include "currentaccounts/TrialBalanceTie.h"
#include "monthly/Cadastros.h"
#include "monthly/Conciliacao.h"
#include "monthly/ContasContabeis.h"
#include "monthly/PreparaDocumentos.h"
#include "support/PackageValidity.h"
#include "support/SqlScript.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace audesp::test {

namespace {

// Names the AUDESP.INI section and is also what run() hands to MonthlyRun; one constant keeps the
// two equal.
const QString kCnpj = QStringLiteral("46123456000190");

} // namespace

// m_computation is given m_db while it is still closed; the body opens it, and may reopen it,
// before any run.
MonthlyPackage::MonthlyPackage(UserInteraction& ui, const QString& yearDatabase, Engine engine)
    : m_suite(std::make_shared<SuiteFixture>(QStringLiteral("2016"))),
      m_collector(std::make_shared<TempDir>()), m_log(ui), m_computation(m_db, ui) {
    if (yearDatabase.isEmpty()) {
        m_suite->createYearDatabase();
        m_db.open(SuiteFixture::params(m_suite->yearDatabasePath()));
        loadDemoYear(m_db);
    } else {
        // QFile::copy neither creates missing folders nor overwrites a file, so the folder is made
        // first and the target must not exist yet.
        QDir().mkpath(m_suite->dataFolder());
        if (!QFile::copy(yearDatabase, m_suite->yearDatabasePath()))
            throw std::runtime_error("cannot copy the year database " + yearDatabase.toStdString());
        m_db.open(SuiteFixture::params(m_suite->yearDatabasePath()));
    }
    if (engine == Engine::Server) {
        // The year is complete by now, so only the attachment changes. The check for a server
        // comes before close(), and the embedded attachment is let go before the same file is
        // opened through the server.
        const std::optional<FbConnectParams> served = SuiteFixture::servedParams(m_suite->yearDatabasePath());
        if (!served)
            throw std::runtime_error("no Firebird server for the tests (AUDESP_TEST_FB_SERVER)");
        m_db.close();
        m_db.open(*served);
    }
    // Created and filled through a direct attachment with either engine; only the finished
    // database is reopened through the server.
    m_suite->createTcePcasp();
    m_pcasp.open(SuiteFixture::params(m_suite->tcePcaspPath(), QStringLiteral("WIN1252")));
    runScript(m_pcasp, scriptFolder() + QStringLiteral("demo/tce_pcasp.sql"));
    // Through a server the court's tables are read as a workstation reads them: served, WIN1252.
    if (engine == Engine::Server) {
        m_pcasp.close();
        m_pcasp.open(*SuiteFixture::servedParams(m_suite->tcePcaspPath(), QStringLiteral("WIN1252")));
    }
    xml::writeSchemaPackage(m_collector->file(QStringLiteral("cfg/Parametros/xsd")), QStringLiteral("2016"));
    // The trailing slash is needed: written() appends the file name directly to this path.
    m_output = m_suite->dataFolder() + QStringLiteral("xml/");
    QDir().mkpath(m_output);
    QFile ini(m_suite->programFolder() + QStringLiteral("AUDESP.INI"));
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write AUDESP.INI");
    // DIR2016 carries the same path that run() empties and written() reads, and FILEPRODUCAO2016
    // the folder whose cfg/Parametros/xsd was just filled. Changing one side alone separates the
    // settings from the files.
    ini.write(("[" + kCnpj + "]\r\nDIR2016=" + m_output +
               "\r\nSIAFI_CODIGO=ADAMANTINA                   6101\r\nSIAFI_ITEM=0\r\n[PATH]\r\n"
               "FILEPRODUCAO2016=" +
               m_collector->path() + "\r\n")
                  .toUtf8());
    // Closing flushes the buffered text, so the file is whole on disk before a run can start.
    ini.close();
    wire();
}

// The shared pointers keep the temporary folders alive until the last workstation is gone,
// whichever is destroyed first. `installation` must already be open, since its parameters are
// reused. The public settings are not taken over: clearsFolder starts out true here as well, so
// workstations running at once each need it set to false.
MonthlyPackage::MonthlyPackage(UserInteraction& ui, MonthlyPackage& installation)
    : m_suite(installation.m_suite), m_collector(installation.m_collector), m_log(ui),
      m_output(installation.m_output), m_computation(m_db, ui) {
    m_db.open(installation.m_db.params());
    m_pcasp.open(installation.m_pcasp.params());
    wire();
}

// The callbacks hold `this` and the steps are given references to members, so the object has to
// stay where it was constructed for as long as its steps are used.
void MonthlyPackage::wire() {
    monthly::addCadastrosSteps(m_steps, m_writer, [] {
        return monthly::CadastrosSettings{QStringLiteral("2016"), today()};
    });
    monthly::addContaContabilStep(m_steps, m_computation, m_writer, [] {
        return monthly::ContasContabeisSettings{QStringLiteral("2016"), today(), {}};
    });
    monthly::addSaldoEncerramento13Step(m_steps);
    monthly::addContaCorrenteStep(m_steps, {{},
                                            [this](generation::MonthlyEnv& env) {
                                                // Evaluated when the step is called, not when it is
                                                // registered, so a kindObserver assigned after
                                                // construction still takes effect.
                                                currentaccounts::DriverServices services(m_writer);
                                                services.pcasp = &m_pcasp;
                                                services.today = today();
                                                services.kindObserver = kindObserver;
                                                return currentaccounts::contasCorrentes(env, services);
                                            },
                                            {},
                                            currentaccounts::prepareJournal});
    m_steps.setPackageTie(
        currentaccounts::packageTie(scriptFolder() + QStringLiteral("demo/PLANO_AUDESP.XML")));
    monthly::addConciliacaoDocument(m_steps, [this] {
        monthly::ConciliacaoServices services(m_writer);
        services.anoLayout = QStringLiteral("2016");
        services.today = today();
        return services;
    });
}

monthly::RunOutcome MonthlyPackage::run(int month, generation::Package package, const QString& entity,
                                        monthly::MonthlyDocumentSteps* steps) {
    generation::MonthlyChoices choices;
    choices.package = package;
    choices.month = month;
    choices.entity = entity;
    // In the isolated package month 12 switches on all four documents, month 13 drops Conciliacao,
    // and month 14 leaves ContaContabil and ContaCorrente, the same two any month of another
    // package gets.
    const bool isolated = package == generation::Package::Isolado;
    choices.items[static_cast<int>(generation::Item::Cadastros)] = isolated && month <= 13;
    choices.items[static_cast<int>(generation::Item::ContaContabil)] = true;
    choices.items[static_cast<int>(generation::Item::ContaCorrente)] = true;
    choices.items[static_cast<int>(generation::Item::Conciliacao)] = isolated && month <= 12;
    return run(choices, steps);
}

monthly::RunOutcome MonthlyPackage::run(const generation::MonthlyChoices& choices,
                                        monthly::MonthlyDocumentSteps* steps) {
    // Only plain files are removed; subfolders stay. With the log cleared too, what is found
    // afterwards comes from this run.
    QDir folder(m_output);
    if (clearsFolder)
        for (const QString& file : folder.entryList(QDir::Files))
            folder.remove(file);
    m_log.clear();
    // Steps passed by the caller replace the wired ones for this run; they are not added to them.
    monthly::MonthlyRun run(m_db, m_log, steps ? *steps : m_steps, kCnpj);
    run.setUser(user);
    run.setLockWait(lockWaitSeconds);
    return run.execute(choices);
}

void MonthlyPackage::recordSent(const QString& entity, int first, int last) {
    FbTransaction tr = m_db.begin();
    FbStatement insert(tr,
                       "INSERT INTO DESCRITOR (ENTIDADE_DURV, MES, EXERC, TIPO) VALUES (?, ?, '2016', ?)");
    // Two rows per period, so periods 1 to 3 give six. If `first` is above `last`, nothing is
    // inserted.
    for (int period = first; period <= last; ++period)
        for (const char* kind : {"CONTABIL", "CORRENTE"}) {
            insert.set(0, entity);
            // MES is text padded to two digits: period 3 is stored as "03", period 13 as "13".
            insert.set(1, QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0')));
            insert.set(2, QString::fromLatin1(kind));
            insert.execute();
        }
    // Reached only after every insert has succeeded, so the periods are recorded together.
    tr.commit();
}

QByteArray MonthlyPackage::written(const QString& fileName) const {
    // A file that cannot be opened yields empty bytes, which validated() passes on unchecked. A
    // document that breaks its schema fails the test but is still returned.
    QFile file(m_output + fileName);
    return validated(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), fileName);
}

} // namespace audesp::test
