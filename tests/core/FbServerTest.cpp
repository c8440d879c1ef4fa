#include "core/app/DataModule.h"
#include "core/app/ErrorTranslation.h"
#include "core/app/StartupService.h"
#include "core/db/DbError.h"
#include "core/db/FbStatement.h"
#include "core/db/SuiteDatabases.h"
#include "support/ScriptedInteraction.h"
#include "support/SuiteFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <iostream>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::test;

namespace {

// The suite's databases as `server` ("localhost/port") serves them, logged in to as SYSDBA with the
// password in AUDESP_TEST_FB_PASSWORD, for the object's life.
struct ServedBy {
    ServedBy(const SuiteFixture& suite, const QString& server) {
        suite.writeDurvIni(
            QStringLiteral(
                "[DURV]\r\nano=2016\r\nServidor=%1\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%2\r\n")
                .arg(server, suite.suiteFolder())
                .toUtf8());
    }
    ScopedEnv user{"ISC_USER", QStringLiteral("SYSDBA")};
    ScopedEnv password{"ISC_PASSWORD", qEnvironmentVariable("AUDESP_TEST_FB_PASSWORD")};
};

// The data module against a Firebird server on loopback, started by scripts/test.sh, which names
// it in AUDESP_TEST_FB_SERVER ("localhost/port") and sets SYSDBA's password in
// AUDESP_TEST_FB_PASSWORD.
TEST(FbServer, TheDataModuleWorksThroughAServer) {
    const QString server = qEnvironmentVariable("AUDESP_TEST_FB_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "AUDESP_TEST_FB_SERVER is not set: no Firebird server to test against "
                        "(scripts/test.sh starts one)";

    SuiteFixture suite(QStringLiteral("2016"));
    suite.createYearDatabase(); // built with the embedded engine, then served by the server
    const ServedBy served(suite, server);

    TDM dm;
    FbAttachment& db = dm.Conexao.attachment();
    EXPECT_EQ(db.params().database, server + QLatin1Char(':') + suite.yearDatabasePath());
    const Decimal amount = *Decimal::parse(std::string_view("1234567890123.45"));
    {
        UnitOfWork tx = dm.unitOfWork();
        FbStatement st(tx.transaction(), "INSERT INTO CONPLA_TCE (BALCO, TITCO, SALDO) VALUES (?, ?, ?)");
        st.set(0, "111110000");
        st.set(1, QStringLiteral("Caixa d'água e ação"));
        st.set(2, amount);
        st.execute();
        ASSERT_TRUE(tx.finish());
    }

    FbAttachment other(db.params());
    FbTransaction tr = other.begin();
    FbStatement st(tr, "SELECT C.TITCO, C.SALDO, A.MON$REMOTE_PROTOCOL AS PROTOCOLO FROM CONPLA_TCE C, "
                       "MON$ATTACHMENTS A WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    FbResultSet rs = st.open();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.asString("TITCO"), QStringLiteral("Caixa d'água e ação"));
    EXPECT_EQ(rs.asDecimal("SALDO"), amount);
    EXPECT_TRUE(rs.asString("PROTOCOLO").startsWith(QLatin1String("TCP"))) << "not a network attachment";

    FbConnectParams wrong = db.params();
    wrong.password = QStringLiteral("not-the-password");
    try {
        FbAttachment refused(wrong);
        FAIL() << "a wrong password was accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.hasCode(335544472)) << e.message().toStdString(); // isc_login
    }
}

// The start-up as a user's workstation runs it through the server: the year database and the
// court's tables (TCE_PCASP.FDB, WIN1252, as the suite makes it) open, their versions pass, and the
// frame's texts are read, with accents, without a box.
TEST(FbServer, TheStartUpOpensTheCourtsTablesThroughTheServer) {
    const QString server = qEnvironmentVariable("AUDESP_TEST_FB_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "no Firebird server for the tests (scripts/test.sh starts one)";
    SuiteFixture suite(QStringLiteral("2016"));
    suite.createAll(); // built with the embedded engine, then served by the server
    {
        FbAttachment year(SuiteFixture::params(suite.yearDatabasePath()));
        RowBuilder(year, "VERSAO").set("NROSCRIPT", 6924).insert();
        RowBuilder(year, "CADCLI")
            .set("EMPRESA", 1)
            .set("CLNT1", "PREFEITURA MUNICIPAL DE SÃO JOÃO")
            .set("MEXER", "2016")
            .set("CICLO_PPA", 3)
            .insert();
        FbAttachment court(SuiteFixture::params(suite.tcePcaspPath(), QStringLiteral("WIN1252")));
        RowBuilder(court, "VERSAO").set("NROVERSAO", 231).insert();
    }
    const ServedBy served(suite, server);
    ScriptedInteraction ui;
    TDM dm(messageSink(ui));
    TfrmAppException errors(ui, &dm);
    StartupService startup(dm, ui);
    EXPECT_TRUE(startup.startChecksPass(errors))
        << (ui.messages().empty() ? std::string() : ui.messages()[0].text.toStdString());
    EXPECT_TRUE(dm.ConexaoPCASP.params().database.startsWith(server + QLatin1Char(':')))
        << dm.ConexaoPCASP.params().database.toStdString();
    const FrameTexts texts = startup.FormCreate(QStringLiteral("usuario"), {}, QString());
    EXPECT_EQ(dm.VERSAO_PCASP, 231);
    EXPECT_EQ(texts.cliente, QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO"));
    EXPECT_TRUE(ui.messages().empty()) << ui.messages()[0].text.toStdString();
}

// A server that refuses the login or does not answer ends the program with the cause in Portuguese and
// what to do, the engine's own words after it; the absent server is a closed port on loopback and
// needs no server, the refused login the test command's server.
TEST(FbServer, ARefusedLoginAndAnAbsentServerAreToldInPortuguese) {
    const struct {
        const char* what;
        QString server; // empty: the test command's server, when there is one
        const char* password;
        QString cause;
    } cases[] = {
        {"absent server", QStringLiteral("localhost/1"), nullptr,
         u"Não foi possível conectar ao servidor do banco de dados: confira se o servidor Firebird está em "
         u"execução"_qs},
        {"wrong password",
         {},
         "not-the-password",
         u"O servidor do banco de dados recusou o usuário e a senha: confira o usuário e a senha da seção "
         u"FIREBIRD do AUDESP.INI"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString server = c.server.isEmpty() ? qEnvironmentVariable("AUDESP_TEST_FB_SERVER") : c.server;
        if (server.isEmpty()) {
            std::cout << "skipped (" << c.what
                      << "): no Firebird server for the tests (scripts/test.sh starts one)\n";
            continue;
        }
        SuiteFixture suite(QStringLiteral("2016"));
        FbAttachment::createDatabase(SuiteFixture::params(suite.yearDatabasePath()));
        const ServedBy served(suite, server);
        const ScopedEnv password{"ISC_PASSWORD", c.password
                                                     ? QString::fromLatin1(c.password)
                                                     : qEnvironmentVariable("AUDESP_TEST_FB_PASSWORD")};
        ScriptedInteraction ui;
        TDM dm(messageSink(ui));
        EXPECT_THROW(dm.Conexao.attachment(), TerminationRequested);
        ASSERT_EQ(ui.messages().size(), 1u);
        const QString& text = ui.messages()[0].text;
        EXPECT_TRUE(text.startsWith(
            u"Base de Dados do sistema não pôde ser aberta !!! O Sistema será finalizado.\r"_qs))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1Char('\r') + c.cause)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"\rDETALHE:"_qs)) << text.toStdString();
    }
}

// A Firebird server of the test's own in `folder`, started by the script the test command uses;
// stopping it drops every connection to it.
class PrivateServer {
public:
    explicit PrivateServer(QString folder) : m_folder(std::move(folder)) {}
    ~PrivateServer() { stop(); }
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // "localhost/port"; empty when the server did not start (the reason is a test failure).
    QString start(const QString& port = {}) {
        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!port.isEmpty())
            env.insert(QStringLiteral("AUDESP_TEST_FB_PORT"), port);
        script.setProcessEnvironment(env);
        script.start(QStringLiteral(AUDESP_SCRIPTS "/start-fb-server.sh"), {m_folder});
        script.waitForFinished(300000); // a busy machine takes its time
        EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        m_name = QString::fromUtf8(script.readAllStandardOutput()).trimmed();
        return m_name;
    }
    void stop() {
        QProcess script;
        script.start(QStringLiteral(AUDESP_SCRIPTS "/stop-fb-server.sh"), {m_folder});
        script.waitForFinished(300000); // a busy machine takes its time
    }
    QString port() const { return m_name.section(QLatin1Char('/'), 1); }

private:
    QString m_folder;
    QString m_name;
};

// Stopping returns once the server has ended, however long a busy machine takes to shut it down: a
// server started next on its port (as below) must find the port free.
TEST(FbServer, StoppingReturnsOnceTheServerHasEnded) {
    TempDir folder;
    // A stand-in whose shutdown takes seconds, named as the script checks before it ends a process.
    QProcess slow;
    slow.start(QStringLiteral("bash"),
               {QStringLiteral("-c"),
                QStringLiteral("trap 'sleep 7; exit 0' TERM; while :; do sleep 0.1; done"),
                QStringLiteral("firebird-slow-shutdown")});
    ASSERT_TRUE(slow.waitForStarted());
    folder.write(QStringLiteral("server.pid"), QByteArray::number(slow.processId()));
    QProcess stop;
    stop.start(QStringLiteral(AUDESP_SCRIPTS "/stop-fb-server.sh"), {folder.path()});
    ASSERT_TRUE(stop.waitForFinished(-1));
    EXPECT_EQ(stop.exitCode(), 0) << stop.readAllStandardError().toStdString();
    EXPECT_TRUE(slow.waitForFinished(0)) << "the server outlived its stop";
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("server.pid"))));
}

// The server goes away and comes back under an open connection: the next statement fails with
// the client library's network error, which is told as a lost connection and reopens it.
TEST(FbServer, ALostConnectionIsToldAndReopened) {
    if (qEnvironmentVariable("AUDESP_TEST_FB_SERVER").isEmpty())
        GTEST_SKIP() << "no Firebird server for the tests (scripts/test.sh starts one)";
    TempDir serverFolder;
    PrivateServer server(serverFolder.file(QStringLiteral("fb")));
    const QString name = server.start();
    ASSERT_FALSE(name.isEmpty());

    SuiteFixture suite(QStringLiteral("2016"));
    FbAttachment::createDatabase(SuiteFixture::params(suite.yearDatabasePath())); // the link is all it takes
    const ServedBy served(suite, name);

    ScriptedInteraction ui;
    TDM dm(messageSink(ui));
    const auto query = [&dm] {
        FbTransaction tx = dm.Conexao.attachment().begin();
        FbStatement st(tx, "SELECT COUNT(*) FROM RDB$DATABASE");
        FbResultSet rs = st.open();
        rs.next();
        return rs.asInt(0);
    };
    ASSERT_EQ(query(), 1);

    server.stop();
    ASSERT_EQ(server.start(server.port()), name);
    std::exception_ptr lost;
    try {
        query();
        FAIL() << "the connection outlived its server";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.connectionLost()) << e.message().toStdString();
        lost = std::current_exception();
    }
    TfrmAppException(ui, &dm).AppException(lost);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(u"FALHA DE CONEXÃO. TENTE NOVAMENTE!!"_qs))
        << ui.messages()[0].text.toStdString();
    EXPECT_EQ(query(), 1);
}

} // namespace
