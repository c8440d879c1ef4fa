#include "core/app/DataModule.h"
#include "core/db/DbError.h"
#include "core/db/FbStatement.h"
#include "core/db/SuiteDatabases.h"
#include "support/SuiteFixture.h"

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::test;

namespace {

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
    suite.writeDurvIni(
        QStringLiteral("[DURV]\r\nano=2016\r\nServidor=%1\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%2\r\n")
            .arg(server, suite.suiteFolder())
            .toUtf8());
    ScopedEnv user("ISC_USER", QStringLiteral("SYSDBA"));
    ScopedEnv password("ISC_PASSWORD", qEnvironmentVariable("AUDESP_TEST_FB_PASSWORD"));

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

} // namespace
