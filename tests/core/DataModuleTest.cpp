/*
 * Checks how the data module opens its databases, what it sets up on the way and how it reports a
 * failure. Most tests use a temporary suite folder and a module whose messages go to a list, so an
 * outcome is read from the exception thrown, the messages recorded and the connection's state. A
 * year database that cannot open ends the program, while a missing court database raises an
 * ordinary database error. The last tests cover which login is chosen and what becomes of an open
 * unit of work when its connection closes.
 */
#include "core/app/DataModule.h"
#include "core/db/DbError.h"
#include "core/db/FbStatement.h"
#include "core/db/SuiteDatabases.h"
#include "core/settings/SuiteFolders.h"
#include "support/DbRows.h"
#include "support/SuiteFixture.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

using namespace audesp;
using namespace audesp::test;

namespace {

const QString kTitle = QStringLiteral("Erro na Base de Dados");

// One exercise year with the names expected for it. The layout is both the expected answer of
// anoLayout and the input for building the names.
struct XsdCase {
    const char* ano;
    const char* layout;
    const char* ppaInicial; // empty before 2007
    const char* contasCorrentes14;
    // Carries the year after the layout, not after the exercise: 2013 uses layout 2014 and so
    // gives 2015.
    const char* balancos;
};

// Exercises before 2014 take the 2014 layout, as 2006 and 2013 show; the later ones tested use
// their own year. An empty year has no layout and throws.
TEST(NomesXsd, FollowTheLayoutYearAndTheBalanceSheetsTheYearAfter) {
    const XsdCase cases[] = {
        {"2006", "2014", "", "AUDESP_CONTASCORRENTES_14_2014_A", "AUDESP_BALANCOS_2015_A"},
        {"2013", "2014", "AUDESP_PPA_INICIAL_2014_A", "AUDESP_CONTASCORRENTES_14_2014_A",
         "AUDESP_BALANCOS_2015_A"},
        {"2016", "2016", "AUDESP_PPA_INICIAL_2016_A", "AUDESP_CONTASCORRENTES_14_2016_A",
         "AUDESP_BALANCOS_2017_A"},
        {"2017", "2017", "AUDESP_PPA_INICIAL_2017_A", "AUDESP_CONTASCORRENTES_14_2017_A",
         "AUDESP_BALANCOS_2018_A"},
    };
    for (const XsdCase& c : cases) {
        SCOPED_TRACE(c.ano);
        const QString layout = anoLayout(QString::fromLatin1(c.ano));
        EXPECT_EQ(layout, QString::fromLatin1(c.layout));
        const NomesXsd names = buildNomesXsd(QString::fromLatin1(c.ano), layout);
        EXPECT_EQ(names[Xsd::XSD_PPA_INICIAL], QString::fromLatin1(c.ppaInicial));
        // The LOA name must be empty in exactly the cases where the PPA name is, so a program
        // cannot find one schema without the other.
        EXPECT_EQ(names[Xsd::XSD_LOA_INICIAL].isEmpty(), QString::fromLatin1(c.ppaInicial).isEmpty());
        EXPECT_EQ(names[Xsd::XSD_CONTASCORRENTES_14], QString::fromLatin1(c.contasCorrentes14));
        EXPECT_EQ(names[Xsd::XSD_BALANCOS], QString::fromLatin1(c.balancos));
        EXPECT_EQ(names[Xsd::XSD_PRECATORIOS],
                  QStringLiteral("AUDESP_PRECATORIOS_") + layout + QStringLiteral("_A"));
    }
    EXPECT_THROW(anoLayout(QString()), FbConversionError);
}

// A data module over a throw-away suite, recording what it would show.
class DataModuleTest : public ::testing::Test {
protected:
    // The callback keeps a pointer to this fixture, so the object must stay where it was built
    // while the module lives.
    DataModuleTest() : dm([this](const UserMessage& m) { messages.push_back(m); }) {}

    // Order matters: members are built from top to bottom and destroyed in reverse. The suite and
    // the message list therefore exist before the module and outlast it, and a message sent while
    // the module is being destroyed still has a list to go to.
    SuiteFixture suite{QStringLiteral("2016")};
    std::vector<UserMessage> messages;
    TDM dm;
};

// Nothing calls open() here; asking for the attachment is enough to open the connection, and
// opening is what fills the years and schema names. The database file must exist before that.
TEST_F(DataModuleTest, OpeningTheYearDatabaseSetsTheYearsAndSchemaNames) {
    suite.createYearDatabase();
    RowBuilder(dm.Conexao.attachment(), QStringLiteral("VERSAO"))
        .set(QStringLiteral("NROSCRIPT"), 6924)
        .insert();
    EXPECT_EQ(dm.ANO_EXERCICIO, QStringLiteral("2016"));
    EXPECT_EQ(dm.ANO_LAYOUT, QStringLiteral("2016"));
    EXPECT_EQ(dm.NOMES_XSD[Xsd::XSD_BALANCOS], QStringLiteral("AUDESP_BALANCOS_2017_A"));
    EXPECT_EQ(dm.Conexao.params().database, suite.yearDatabasePath());
    EXPECT_TRUE(messages.empty());
}

TEST_F(DataModuleTest, CreationSetsTheAccountLevelsAndTheProgramFormats) {
    EXPECT_EQ(dm.NIVEIS_CONTA, 6);
    // 123456789 cents are 1,234,567.89: the comma groups thousands and the point marks decimals,
    // whatever the locale of the machine.
    EXPECT_EQ(formatFloat(Decimal::fromCents(123456789), u"#,0.00;-#,0.00", dm.formatSettings),
              "1,234,567.89");
    EXPECT_EQ(dateToText(QDate(2016, 2, 29), dm.formatSettings), "29/02/2016");
    {
        // Changes the shared format settings for the length of this block. The check after it
        // makes sure that the slashes come back when the object is destroyed.
        ShortDateWithPoints planningRun(dm.formatSettings);
        EXPECT_EQ(dateToText(QDate(2016, 2, 29), dm.formatSettings), "29.02.2016");
    }
    EXPECT_EQ(dateToText(QDate(2016, 2, 29), dm.formatSettings), "29/02/2016");
}

// Another program whose embedded engine holds a database file open, as a second copy of this
// program on the same folder does.
class OtherProgram {
public:
    // Returns once the query's answer has been seen, not merely once the process has started.
    // Without that wait the test could try the database before the other program holds it.
    explicit OtherProgram(const QString& database) {
        m_isql.start(QStringLiteral("isql-fb"),
                     {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), database});
        m_isql.write("SELECT 'ABERTA' FROM RDB$DATABASE;\n");
        QByteArray seen;
        // Output may arrive in pieces, so it is gathered until the word is complete. The loop also
        // ends when 30 seconds pass without output or the process exits, and the expectation below
        // then fails with what isql wrote to its error channel.
        while (!seen.contains("ABERTA") && m_isql.waitForReadyRead(30000))
            seen += m_isql.readAllStandardOutput();
        EXPECT_TRUE(seen.contains("ABERTA")) << m_isql.readAllStandardError().toStdString();
    }
    ~OtherProgram() {
        // End of input makes isql leave, and waiting for it means the database file is released
        // before the test goes on.
        m_isql.closeWriteChannel();
        m_isql.waitForFinished(30000);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

private:
    QProcess m_isql;
};

// The cases run in this order on one module and one suite, each changing what the one before left.
// The module must therefore read Durv.ini again at each open: without "ano" it looks for DURV.FDB,
// and with the year back it looks for DURV2016.FDB.
TEST_F(DataModuleTest, AYearDatabaseThatCannotOpenIsToldWithWhyAndWhereAndEndsTheProgram) {
    suite.createTcePcasp(); // only the year database is in question
    const QByteArray withoutAno =
        QStringLiteral("[DURV]\r\nCaminho_Base_Dados=%1\r\n").arg(suite.suiteFolder()).toUtf8();
    enum class Arrange { NoFile, NoAno, HeldByAnotherProgram, NoDurvIni };
    const struct {
        const char* name;
        Arrange arrange;
        const char* told;
        const char* file;
    } cases[] = {
        {"no DURV2016.FDB", Arrange::NoFile,
         "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r", "DURV2016.FDB"},
        {"Durv.ini without ano", Arrange::NoAno,
         "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r", "DURV.FDB"},
        {"a second copy of the program", Arrange::HeldByAnotherProgram,
         "Base de Dados do sistema em uso por outro programa !!! O Sistema será finalizado.\r",
         "DURV2016.FDB"},
        // Named by the file looked for (no database path is made of nothing).
        {"no Durv.ini", Arrange::NoDurvIni, "Arquivo Durv.ini não encontrado: o programa o procura em ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one turn of the loop, so the other program is gone before the next case
        // starts.
        std::optional<OtherProgram> other;
        if (c.arrange == Arrange::NoAno)
            suite.writeDurvIni(withoutAno);
        // The previous case left a Durv.ini without the year, so it is written again in full. The
        // database is created only now because the first case needs it to be absent, and before
        // the other program, which has to open it.
        if (c.arrange == Arrange::HeldByAnotherProgram) {
            suite.writeDurvIni(QStringLiteral("[DURV]\r\nano=2016\r\nCaminho_Base_Dados=%1\r\n")
                                   .arg(suite.suiteFolder())
                                   .toUtf8());
            suite.createYearDatabase();
            other.emplace(suite.yearDatabasePath());
        }
        // Comes last, since the cases above need the file.
        if (c.arrange == Arrange::NoDurvIni) {
            ASSERT_TRUE(QFile::remove(suite.programFolder() + QStringLiteral("Durv.ini")));
        }
        messages.clear();
        EXPECT_THROW(dm.Conexao.open(), TerminationRequested);
        EXPECT_FALSE(dm.Conexao.connected());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, kTitle);
        // Only the start of the message is compared, because the reason for the failure follows it
        // and its wording depends on the engine. The message ends its fixed part with the full
        // path looked for: the database file, or Durv.ini itself in the last case.
        const QString expected =
            QString::fromUtf8(c.told) + (c.arrange == Arrange::NoDurvIni
                                             ? suite.programFolder() + QStringLiteral("Durv.ini")
                                             : RETORNA_DIRETORIO(QStringLiteral("B")) + c.file);
        EXPECT_TRUE(messages[0].text.startsWith(expected)) << messages[0].text.toStdString();
        EXPECT_EQ(messages[0].icon, MessageIcon::Error);
    }
}

// The suite is left without court databases. Two of the connections use the same file,
// TCE_PCASP.FDB, and each must report it on its own, with exactly one message per attempt.
TEST_F(DataModuleTest, MissingCourtDatabasesAreReportedAndTheConnectionFails) {
    struct Case {
        DbConnection* connection;
        const char* text;
    };
    const Case cases[] = {
        {&dm.ConexaoPCASP, "Base de Dados com o plano de contas AUDESP não encontrada TCE_PCASP.FDB!!! O "
                           "Sistema será finalizado."},
        {&dm.plano, "Base de Dados com o plano de contas AUDESP não encontrada TCE_PCASP.FDB!!! O Sistema "
                    "será finalizado."},
        {&dm.ConexaoTCEFDB,
         "Base de Dados com o plano de contas AUDESP não encontrada TCE.FDB!!! O Sistema será finalizado."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connection->name().toStdString());
        messages.clear();
        EXPECT_THROW(c.connection->open(), DbError); // not a termination: the caller decides
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, kTitle);
        EXPECT_EQ(messages[0].text, QString::fromUtf8(c.text));
    }
}

TEST_F(DataModuleTest, CourtDatabasesOpenInWin1252) {
    suite.createTcePcasp();
    suite.createTce();
    for (DbConnection* c : {&dm.ConexaoPCASP, &dm.plano, &dm.ConexaoTCEFDB}) {
        c->open();
        EXPECT_TRUE(c->connected());
        EXPECT_EQ(c->params().charset, QStringLiteral("WIN1252"));
        c->close();
    }
    // The connection is closed by now; its parameters still tell which file it was opened on.
    EXPECT_EQ(dm.ConexaoTCEFDB.params().database, suite.tcePath());
    EXPECT_TRUE(messages.empty());
}

// The same file name is found with kind "TD" and not with "D", so the kind decides the folder
// searched. The year database is never created in this test, so its name is not found either.
TEST_F(DataModuleTest, TestaConexaoBaseLooksInTheFolderOfTheKind) {
    suite.createTcePcasp();
    EXPECT_TRUE(TESTA_CONEXAO_BASE(QStringLiteral("TCE_PCASP.FDB"), QStringLiteral("TD")));
    EXPECT_FALSE(TESTA_CONEXAO_BASE(QStringLiteral("TCE_PCASP.FDB"), QStringLiteral("D")));
    EXPECT_FALSE(TESTA_CONEXAO_BASE(QStringLiteral("DURV2016.FDB"), QStringLiteral("D")));
}

// User and password are settled separately, each from the first source that has it. A login can
// thus mix sources, as the court one does below: its password comes from the file, which names no
// court user, and its user is the built-in one.
TEST_F(DataModuleTest, LoginComesFromEnvironmentThenAudespIniThenBuiltIn) {
    // The machine running the tests may have these variables set, and they would win over the
    // sources checked first.
    ScopedEnv noUser("ISC_USER", QString());
    ScopedEnv noPassword("ISC_PASSWORD", QString());
    EXPECT_EQ(databaseLogin(LoginKind::Suite).user, QStringLiteral("JTLYDVQ0"));
    EXPECT_EQ(databaseLogin(LoginKind::Court).password, QStringLiteral("plumtrees"));

    QFile ini(suite.programFolder() + QStringLiteral("AUDESP.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[FIREBIRD]\r\nUSUARIO=AUDESP\r\nSENHA=segredo\r\nSENHA_TCE=outro\r\n");
    // Closing writes the buffered text to disk; the lookups that follow read the file by its path.
    ini.close();
    EXPECT_EQ(databaseLogin(LoginKind::Suite).user, QStringLiteral("AUDESP"));
    EXPECT_EQ(databaseLogin(LoginKind::Suite).password, QStringLiteral("segredo"));
    EXPECT_EQ(databaseLogin(LoginKind::Court).user, QStringLiteral("xfniyl"));
    EXPECT_EQ(databaseLogin(LoginKind::Court).password, QStringLiteral("outro"));

    // Only the user is given by the environment now, so the password still comes from AUDESP.INI.
    ScopedEnv user("ISC_USER", QStringLiteral("SYSDBA"));
    EXPECT_EQ(databaseLogin(LoginKind::Suite).user, QStringLiteral("SYSDBA"));
    EXPECT_EQ(databaseLogin(LoginKind::Suite).password, QStringLiteral("segredo"));
}

class DataModuleUnitOfWork : public DataModuleTest {
protected:
    void SetUp() override { suite.createYearDatabase(); }

    // Inserts within the caller's transaction and does not commit, so the row lasts only if the
    // unit it belongs to finishes well.
    static void addVersion(FbTransaction& tr, int n) {
        FbStatement st(tr, "INSERT INTO VERSAO (NROSCRIPT) VALUES (?)");
        st.set(0, n);
        st.execute();
    }
    // Counts through a separate attachment, which sees committed rows only. Counting on the
    // module's own connection could include rows of a unit still open.
    int versions() {
        FbAttachment other(SuiteFixture::params(suite.yearDatabasePath()));
        return rows(other, "SELECT COUNT(*) FROM VERSAO").value(0).toInt();
    }
};

// Closing the connection rolls back the open unit: row 3 is lost, and finishing the unit
// afterwards answers false instead of throwing. The unit begun after reopening commits row 4
// alone, so the count goes from 0 to 1.
TEST_F(DataModuleUnitOfWork, ClosingTheConnectionEndsTheOpenUnit) {
    UnitOfWork open = dm.unitOfWork();
    addVersion(open.transaction(), 3);
    dm.Conexao.close();
    EXPECT_FALSE(open.transaction().isActive());
    EXPECT_FALSE(open.finish());
    EXPECT_EQ(versions(), 0);

    // Reopened, the connection has no unit to join: a new writer begins its own.
    UnitOfWork next = dm.unitOfWork();
    // A joined unit would depend on an outer one for its commit. This one must own its
    // transaction, or finishing it would not store the row.
    EXPECT_FALSE(next.joined());
    addVersion(next.transaction(), 4);
    EXPECT_TRUE(next.finish());
    EXPECT_EQ(versions(), 1);
}

} // namespace
