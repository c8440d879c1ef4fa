/*
 * Checks how exceptions and database error texts become message boxes for the user. guarded runs a
 * piece of work, stops whatever it throws and reports it through the interface; for a lost
 * connection the handler also works the YearConnection. translateError, engineRefusal and
 * TRATA_ERRO_BANCO choose the wording from the message text. ScriptedInteraction records the boxes
 * in the order shown, so tests compare title, icon and text by index. The boxes break lines with
 * \r, while the engine's own words keep their \n.
 */
#include "core/app/ErrorTranslation.h"
#include "core/app/TrataErroBanco.h"
#include "core/data/DataSetError.h"
#include "core/db/DbError.h"
#include "core/db/FbValue.h"
#include "core/text/ConversionError.h"

#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace audesp;
using audesp::test::ScriptedInteraction;
using ::testing::InSequence;
using ::testing::Return;
using ::testing::Throw;

namespace {

// Lets a test demand the calls that reopen a connection, or make them fail, without a database
// server. Expectations have to be set before the failing work runs; gmock verifies them when the
// object is destroyed.
class FakeConnection : public YearConnection {
public:
    MOCK_METHOD(void, dropTransactions, (), (override));
    MOCK_METHOD(void, reconnect, (), (override));
};

TEST(AppException, FieldNotFoundNamesFieldAndDataSet) {
    ScriptedInteraction ui;
    TfrmAppException handler(ui);
    // false means that the work ended in an exception, even though the exception was handled and
    // shown.
    EXPECT_FALSE(guarded(handler, [] { throw FieldNotFound("CODTCE", "QrGeral"); }));
    ASSERT_EQ(ui.messages().size(), 1u);
    const auto& box = ui.messages()[0];
    EXPECT_EQ(box.title, "ERRO DE ESTRUTURA");
    EXPECT_EQ(box.icon, MessageIcon::Information);
    // Comparing the first line by itself gives a short failure when only the field or dataset name
    // is wrong; the whole text follows.
    EXPECT_EQ(box.text.split('\r').first(), u"O Campo \"CODTCE\" não foi encontrado na tabela QrGeral!! "_qs);
    EXPECT_EQ(box.text,
              u"O Campo \"CODTCE\" não foi encontrado na tabela QrGeral!! \r"
              u"Atualize a estrutura dos arquivos!!!\r"
              u"Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\r"
              u"Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"VELMOR\" "
              u"pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site \"www.quarvelo.com.br\" - "
              u"\"Downloads\"."_qs);
}

// Calls translateError directly, with the class given by hand, so the wording is tested apart from
// the exception types. The class is part of the choice: "Key violation" has a box of its own as
// DataSet but only the general one as Other.
TEST(AppException, RuleTable) {
    // Small differences in a message select different boxes. "Key violation" alone gives a Warning
    // with fixed text, while "Key violation.\nPK_X" gives an Information box that repeats the
    // message. A dataset prefix such as "QrGeral: " is dropped before the field is named. In the
    // range message PercConsumo is shown as "Percentual de Consumo", and 150 and 100 gain a
    // percent sign while 0 does not. For unknown tables and columns the name comes from the line
    // after "Table unknown" or "Column unknown", alias included, as in A.CODTCE.
    const struct {
        ErrorClass errorClass;
        const char* message;
        const char16_t* title;
        MessageIcon icon;
        const char16_t* text;
    } cases[] = {
        {ErrorClass::DataSet, "Key violation", u"Atenção", MessageIcon::Warning,
         u"Não foi possível inserir este Registro. Violação de Chave!!"},
        {ErrorClass::DataSet, "Key violation.\nPK_X", u"Atenção", MessageIcon::Information,
         u"Violação de chave primária! Código já existe! Verifique! \rKey violation.\nPK_X"},
        {ErrorClass::DataSet, "Master has detail records. Cannot delete or modify.", u"Atenção",
         MessageIcon::Information,
         u"Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\r"
         u"Verifique e tente novamente..."},
        {ErrorClass::DataSet, "Field 'NOME' must have a value", u"Atenção", MessageIcon::Information,
         u"O Campo 'NOME' deve ser preenchido!!"},
        {ErrorClass::DataSet, "QrGeral: Field 'NOME' must have a value", u"Atenção", MessageIcon::Information,
         u"O Campo 'NOME' deve ser preenchido!!"},
        {ErrorClass::DataSet, "Field value required. Field: NOME", u"Atenção", MessageIcon::Information,
         u"O Campo NOME deve ser preenchido!!"},
        {ErrorClass::DataSet, "Table does not exist. File: C:\\X.DB", u"Atenção", MessageIcon::Information,
         u"O Arquivo não existe. -> C:\\X.DB"},
        {ErrorClass::DataSet, "Cannot perform this operation on a closed dataset", u"Atenção",
         MessageIcon::Information, u"Um Arquivo utilizado por esta janela não está Aberto!!"},
        {ErrorClass::DataSet,
         " 150 is not a valid value for field 'PercConsumo'. The allowed range is 0 to 100 ", u"Atenção",
         MessageIcon::Information,
         u"O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual de Consumo>  deve estar "
         u"entre  "
         u"<0>  e  <100%>"},
        {ErrorClass::DataSet, "QrGeral: Field 'VALOR' is not of the expected type", u"ERRO DE ESTRUTURA",
         MessageIcon::Information,
         u"O Tipo do Campo \"VALOR\" foi modificado !!  \rAtualize a estrutura dos arquivos!!!\r"
         u"Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - \"Correção da "
         u"Estrutura\"!!!\r\rCaso a atualização não resolver o problema, atualize a \"Definição das "
         u"tabelas\" pela "
         u"internet no site \"www.quarvelo.com.br\" - \"Downloads\"."},
        {ErrorClass::DataSet, "Something else", u"Atenção", MessageIcon::Information, u"Something else"},
        {ErrorClass::Conversion, "'3x' is not a valid integer value", u"Atenção", MessageIcon::Information,
         u"Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! O "
         u"seguinte "
         u"Erro Ocorreu:'3x' is not a valid integer value"},
        {ErrorClass::Other,
         "Dynamic SQL Error\nSQL error code = -204\nTable unknown\nADP_XYZ\nAt line 1, column 15",
         u"ERRO DE ESTRUTURA", MessageIcon::Information,
         u"A Tabela \"ADP_XYZ\" não foi encontrada no banco de dados !! \rAtualize a estrutura dos "
         u"arquivos!!!\rComo: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" "
         u"!!!\r\rCaso a atualização não resolver o problema, atualize a \"Definição das "
         u"tabelas\"-\"VELMOR\" "
         u"pelo atualizador automático ou pela internet no site \"www.quarvelo.com.br\" - \"Downloads\". "},
        // A full disk under the database: the engine's words stay, after the cause.
        {ErrorClass::Other,
         "I/O error during \"write\" operation for file \"/dados/DURV2014.FDB\"\n-Error while trying to "
         "write "
         "to file\n-No space left on device",
         u"Atenção", MessageIcon::Error,
         u"Não foi possível gravar no banco de dados: o disco está cheio ou o arquivo do banco não pode ser "
         u"gravado.\rDETALHE:I/O error during \"write\" operation for file \"/dados/DURV2014.FDB\"\n-Error "
         u"while trying to write to file\n-No space left on device"},
        // Dataset texts mean nothing coming from elsewhere.
        {ErrorClass::Other, "Key violation", u"Atenção", MessageIcon::Information,
         u"O seguinte erro ocorreu...\rErro:Key violation"},
        {ErrorClass::Other,
         "Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nA.CODTCE\nAt line 1, column 8",
         u"ERRO DE ESTRUTURA", MessageIcon::Information,
         u"O Campo \"A.CODTCE\" não foi encontrado na tabela !! \rAtualize a estrutura dos arquivos!!!\r"
         u"Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\r"
         u"Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"VELMOR\" "
         u"através do "
         u"módulo \"atualizador automático via internet\" ou pelo site \"www.quarvelo.com.br\" - "
         u"\"Downloads\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto box = translateError(c.errorClass, QString::fromUtf8(c.message));
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->title, QString::fromUtf16(c.title));
        EXPECT_EQ(box->icon, c.icon);
        // The comparison is exact, so the double blanks and the blanks at the end of some texts
        // count.
        EXPECT_EQ(box->text, QString::fromUtf16(c.text));
        // No row here is a lost connection, the case where the connection is to be reopened.
        EXPECT_FALSE(box->reconnect);
    }
    // An empty dataset message yields no box at all, unlike a thrown value without text, which
    // guarded still shows with nothing after "Erro:".
    EXPECT_FALSE(translateError(ErrorClass::DataSet, QString()).has_value());
}

// The engine's refusals a run meets on its writes reach the user in Portuguese, with what to do,
// and the engine's own words after "DETALHE:"; words the translation does not know stay as they are.
TEST(EngineRefusal, TellsTheCauseAndWhatToDo) {
    // Expected for the lock time-out and for a deadlock alone. The word deadlock also occurs in
    // the update conflict, which has a different cause, so "update conflicts with concurrent
    // update" must win over it.
    const QString heldElsewhere =
        u"Outra estação está alterando estes dados e não os liberou a tempo: nada foi gravado nem marcado "
        u"como enviado. Aguarde o fim desse trabalho e gere os arquivos novamente."_qs;
    // Used for a connection that broke while in use, including a network request error followed by
    // "Error reading data". The same opening followed by "Failed to establish a connection" means
    // that the server was not reached, and leads to advice about server name, port and service
    // instead.
    const QString connection = u"A conexão com o banco de dados foi perdida: o trabalho não foi concluído. "
                               u"Verifique a rede e o servidor do banco de dados e tente novamente."_qs;
    // Similar openings part on what follows. "no permission for" is the system refusing the file
    // when it goes on with "read-write access to database", but a right the database user lacks
    // when it goes on with "SELECT access to TABLE". An "open" I/O error names the file when it
    // ends in "Permission denied", and points to the configured path when it ends in "No such file
    // or directory".
    const struct {
        const char* message;
        QString cause; // empty: the words as they are
    } cases[] = {
        {"lock time-out on wait transaction\n-deadlock\n-concurrent transaction number is 77", heldElsewhere},
        {"deadlock\n-At procedure 'CONCILIA_AUDESP' line: 12, col: 5", heldElsewhere},
        {"deadlock\n-update conflicts with concurrent update\n-concurrent transaction number is 12",
         u"Outra estação alterou estes dados depois que a geração começou: a geração não pôde gravá-los e "
         u"nada foi marcado como enviado. Gere os arquivos novamente."_qs},
        {"Error writing data to the connection.\n-send_packet/send", connection},
        {"Error reading data from the connection.", connection},
        {"arithmetic exception, numeric overflow, or string truncation", {}},
        // An attachment refused: the login, a server that does not answer, a file it cannot open.
        {"Your user name and password are not defined. Ask your database administrator to set up a Firebird "
         "login.",
         u"O servidor do banco de dados recusou o usuário e a senha: confira o usuário e a senha da seção "
         u"FIREBIRD do AUDESP.INI com o administrador do banco de dados e tente novamente."_qs},
        {"Unable to complete network request to host \"localhost\".\n-Failed to establish a connection.\n"
         "-Connection refused",
         u"Não foi possível conectar ao servidor do banco de dados: confira se o servidor Firebird está em "
         u"execução, o nome e a porta do servidor (chave Servidor do Durv.ini) e a rede, e tente novamente."_qs},
        // The system refuses the file, not the database user: the file is named.
        {"I/O error during \"open\" operation for file \"/dados/DURV2016.FDB\"\n-Error while trying to open "
         "file\n-Permission denied",
         u"O sistema não deixa abrir o arquivo /dados/DURV2016.FDB: peça ao administrador do computador que "
         u"dê ao usuário que roda o programa (ou, com um servidor, ao usuário do serviço Firebird) permissão "
         u"de ler e gravar esse arquivo, e tente novamente."_qs},
        {"no permission for read-write access to database /dados/DURV2016.FDB",
         u"O sistema não deixa gravar o arquivo /dados/DURV2016.FDB: peça ao administrador do computador que "
         u"dê ao usuário que roda o programa (ou, com um servidor, ao usuário do serviço Firebird) permissão "
         u"de ler e gravar esse arquivo, e tente novamente."_qs},
        {"I/O error during \"open\" operation for file \"/dados/DURV2016.FDB\"\n-Error while trying to open "
         "file\n-No such file or directory",
         u"O servidor não conseguiu abrir o arquivo do banco de dados: confira o caminho das bases (chave "
         u"Caminho_Base_Dados do Durv.ini) e se o arquivo existe e pode ser lido pelo servidor."_qs},
        // A user's own operation the database user may not do stays the database user's.
        {"no permission for SELECT access to TABLE CADCLI",
         u"O usuário do banco de dados não tem permissão para esta operação: peça ao administrador do banco "
         u"de dados as permissões do usuário da seção FIREBIRD do AUDESP.INI."_qs},
        {"Unable to complete network request to host \"srv\".\n-Error reading data from the connection.",
         connection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const QString message = QString::fromUtf8(c.message);
        // A known refusal reads as cause, \r, "DETALHE:" and then the message with its line breaks
        // untouched. An unknown one comes back exactly as it was, without "DETALHE:".
        EXPECT_EQ(engineRefusal(message), c.cause.isEmpty() ? message : c.cause + u"\rDETALHE:"_qs + message);
    }
}

// A database file this computer sees is named with what the system lets do with it.
TEST(EngineRefusal, AFileTheSystemRefusesIsNamedWithItsPermissions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("DURV2016.FDB"));
    // The file can stay empty: the message is passed in as text, and only the file's existence,
    // mode and owner matter.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Read for owner and group and nothing else is the r--r----- expected in the message.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // The path points to a real file here, so its permissions can be told. The /dados paths in the
    // table above expect the same sentence without the part in parentheses.
    const QString told =
        engineRefusal(QStringLiteral("no permission for read-write access to database ") + path);
    // Owner and group depend on who runs the tests, so they are read from the file. The check
    // stops at the colon, before the advice.
    EXPECT_TRUE(told.startsWith(QStringLiteral("O sistema não deixa gravar o arquivo ") + path +
                                QStringLiteral(" (permissões no sistema r--r-----, dono ") +
                                QFileInfo(path).owner() + QStringLiteral(", grupo ") +
                                QFileInfo(path).group() + QStringLiteral("): ")))
        << told.toStdString();
}

// "Key violation" is thrown once as DataSetError and once as DbError and must give two different
// boxes: the type picks the set of rules before the words are looked at.
TEST(AppException, TheExceptionTypeChoosesTheRules) {
    ScriptedInteraction ui;
    guarded(ui, [] { throw ConversionError("'3x' is not a valid integer value"); });
    guarded(ui, [] { throw DataSetError("Key violation"); });
    guarded(ui, [] { throw DbError("Key violation"); });
    // A column value that does not convert (or a year in Durv.ini that is no number) is a
    // conversion error too.
    guarded(ui, [] { throw FbConversionError("'20x6' is not a valid integer value"); });
    // The boxes pile up in one ScriptedInteraction in the order of the throws. This has to be an
    // ASSERT, since the lines below index up to 3.
    ASSERT_EQ(ui.messages().size(), 4u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(u"Data ou Número Inválido.\r"_qs));
    EXPECT_EQ(ui.messages()[1].icon, MessageIcon::Warning);
    EXPECT_EQ(ui.messages()[1].text, u"Não foi possível inserir este Registro. Violação de Chave!!"_qs);
    EXPECT_EQ(ui.messages()[2].text, "O seguinte erro ocorreu...\rErro:Key violation");
    EXPECT_TRUE(ui.messages()[3].text.startsWith(u"Data ou Número Inválido.\r"_qs));
    EXPECT_TRUE(ui.messages()[3].text.endsWith(u"'20x6' is not a valid integer value"_qs));
}

TEST(UserInteraction, MessageSinkShowsThroughTheInterface) {
    ScriptedInteraction ui;
    // messageSink returns a callable that takes a UserMessage; calling it must reach the interface
    // with title and icon unchanged.
    messageSink(ui)(
        UserMessage{"Erro na Base de Dados", "Base de Dados do sistema não encontrada", MessageIcon::Error});
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, "Erro na Base de Dados");
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
}

// The rule table already covers this text as ErrorClass::Other. Here it travels inside a DbError,
// with its engine code, SQL code and statement, to show that the exception type leads to the same
// rule.
TEST(AppException, TableUnknownNamesTheTable) {
    ScriptedInteraction ui;
    guarded(ui, [] {
        throw DbError(
            "Dynamic SQL Error\nSQL error code = -204\nTable unknown\nADP_XYZ\nAt line 1, column 15",
            {335544569}, -204, "SELECT * FROM ADP_XYZ");
    });
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, "ERRO DE ESTRUTURA");
    EXPECT_TRUE(ui.messages()[0].text.startsWith(
        u"A Tabela \"ADP_XYZ\" não foi encontrada no banco de dados !! \r"_qs))
        << ui.messages()[0].text.toStdString();
}

TEST(AppException, LostConnectionIsReopenedWithFreshTransactions) {
    // exception_ptr lets two unrelated types go through one loop, and it is what AppException
    // takes. The second error is a DataSetError with mixed capitals, so neither the type nor the
    // letter case may decide whether a lost connection is recognised.
    for (const auto& error :
         {std::make_exception_ptr(DbError("Unable to complete network request to host \"srv\".\n"
                                          "Error reading data from the connection.")),
          std::make_exception_ptr(DataSetError("unable TO Complete network request"))}) {
        ScriptedInteraction ui;
        FakeConnection connection;
        {
            // Transactions must be dropped before the connection is reopened. InSequence binds the
            // expectations created while it is alive, hence the inner block that ends before the
            // handler runs.
            InSequence order;
            EXPECT_CALL(connection, dropTransactions());
            EXPECT_CALL(connection, reconnect());
        }
        // The connection is handed over by pointer and is optional; the handler in the first test
        // has none.
        TfrmAppException handler(ui, &connection);
        handler.AppException(error);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages()[0].text.startsWith(u"FALHA DE CONEXÃO. TENTE NOVAMENTE!!"_qs));
        // The box keeps the engine's words next to the Portuguese explanation, so the original
        // cause can still be read from it.
        EXPECT_TRUE(ui.messages()[0].text.contains("network request"));
        EXPECT_TRUE(ui.messages()[0].text.contains(u"servidor do banco de dados"_qs))
            << ui.messages()[0].text.toStdString();
    }
}

// Reopening happens inside the handling of another exception, so a second failure there must not
// leave the handler. It becomes a second box, and guarded still returns false.
TEST(AppException, FailedReconnectionIsShownNotThrown) {
    ScriptedInteraction ui;
    FakeConnection connection;
    EXPECT_CALL(connection, dropTransactions());
    // WillOnce also means exactly one call: a second attempt to reconnect would fail the test.
    EXPECT_CALL(connection, reconnect())
        .WillOnce(Throw(DbError("Unable to complete network request to host")));
    TfrmAppException handler(ui, &connection);
    EXPECT_FALSE(guarded(handler, [] { throw DbError("UNABLE TO COMPLETE network request"); }));
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].icon, MessageIcon::Error);
    // The general opening is followed by the cause and "DETALHE:". A network request error with no
    // further line has a wording of its own, which says neither that the connection was lost nor
    // that the server settings are wrong.
    EXPECT_EQ(
        ui.messages()[1].text,
        u"O seguinte erro ocorreu...\rErro:Não foi possível falar com o servidor do banco de dados: o "
        u"trabalho não foi concluído. Verifique a rede e o servidor do banco de dados e tente novamente."
        u"\rDETALHE:Unable to complete network request to host"_qs);
}

TEST(AppException, AYearDatabaseGoneEndsTheProgramWithoutAnotherBox) {
    // Raised where the user was already told; when it comes from reopening a lost connection,
    // only the connection box has been shown.
    for (const bool whileReconnecting : {false, true}) {
        SCOPED_TRACE(whileReconnecting ? "while reconnecting" : "from a handler");
        ScriptedInteraction ui;
        FakeConnection connection;
        int terminations = 0;
        TfrmAppException handler(ui, &connection);
        // Replaces the end of the program with a counter, so the test can go on and see that it
        // was asked for exactly once.
        handler.setTerminate([&] { ++terminations; });
        if (whileReconnecting) {
            // The DbError shows the connection box and starts the reopening; reconnect then throws
            // TerminationRequested, which must call the terminate function and add no box of its
            // own.
            EXPECT_CALL(connection, dropTransactions());
            EXPECT_CALL(connection, reconnect())
                .WillOnce(Throw(TerminationRequested("Base de Dados do sistema não encontrada")));
            EXPECT_FALSE(guarded(handler, [] { throw DbError("Unable to complete network request"); }));
        } else {
            EXPECT_FALSE(guarded(handler, [] { throw TerminationRequested("Base de Dados do sistema"); }));
        }
        EXPECT_EQ(terminations, 1);
        // The one box is the connection box. Thrown directly, TerminationRequested shows nothing.
        EXPECT_EQ(ui.messages().size(), whileReconnecting ? 1u : 0u);
    }
}

// Uses the form of guarded that takes the interface and the connection, with no handler built by
// the caller.
TEST(AppException, AWindowWithTheDataModuleReopensALostConnection) {
    ScriptedInteraction ui;
    FakeConnection connection;
    EXPECT_CALL(connection, dropTransactions());
    EXPECT_CALL(connection, reconnect());
    EXPECT_FALSE(guarded(ui, connection, [] { throw DbError("unable to complete network request"); }));
    // Each expectation above allows a single call, so work that succeeds must leave the connection
    // alone and add no box.
    EXPECT_TRUE(guarded(ui, connection, [] {}));
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST(AppException, GuardedLetsNormalWorkThroughAndStopsEveryException) {
    ScriptedInteraction ui;
    int runs = 0;
    EXPECT_TRUE(guarded(ui, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ui.messages().empty());
    // An int is not a std::exception and has no text, so the box ends right after "Erro:". It must
    // still be stopped here, as the callers expect a bool and not an exception.
    EXPECT_FALSE(guarded(ui, [] { throw 42; }));
    EXPECT_FALSE(guarded(ui, [] { throw std::runtime_error("disco cheio"); }));
    EXPECT_EQ(ui.texts(), QStringList({"O seguinte erro ocorreu...\rErro:",
                                       "O seguinte erro ocorreu...\rErro:disco cheio"}));
}

// The position counts from 0, and the result starts with a line break and includes the closing
// quote. From "FK_" the text stops after FK_DESPES_EMPRESA", leaving out the table name. Without a
// quote it runs to the end: position 3 of "abcdef" gives "def".
TEST(TextoAteAspas, StopsAfterTheClosingQuote) {
    const QString m = "violation of FOREIGN KEY constraint \"FK_DESPES_EMPRESA\" on table \"DESPES\"";
    EXPECT_EQ(TEXTO_ATE_ASPAS(m.indexOf("FK_"), m), "\nFK_DESPES_EMPRESA\"");
    EXPECT_EQ(TEXTO_ATE_ASPAS(3, "abcdef"), "\ndef");
}

// Supplies what TRATA_ERRO_BANCO may need to look up: a setting by name, and who has blocked the
// database. Tests whose messages need neither pass nullptr instead.
class FakeLookup : public ErroBancoLookup {
public:
    MOCK_METHOD(QString, contasParameter, (const QString&), (override));
    MOCK_METHOD(DatabaseBlock, databaseBlock, (), (override));
};

const QString kFk = "violation of FOREIGN KEY constraint \"FK_DESPES_EMPRESA\" on table \"DESPES\"";

TEST(TrataErroBanco, ForeignKeyBoxEndsWithTheConstraint) {
    ScriptedInteraction ui;
    const ErroBancoResult result = TRATA_ERRO_BANCO(kFk, ui, nullptr);
    EXPECT_TRUE(result.shown);
    EXPECT_FALSE(result.updateConflict);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, "Erro");
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
    // The constraint is cut out up to its closing quote, in the way TEXTO_ATE_ASPAS does it, so
    // the table name after it is not shown.
    EXPECT_EQ(
        ui.messages()[0].text,
        u"Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou "
        u"excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:\nFK_DESPES_EMPRESA\""_qs);
    EXPECT_EQ(ui.responsiveCalls(), 1);
}

// The checks do not exclude one another: a message gets one box for each check it matches, and the
// general box only when it matches none.
TEST(TrataErroBanco, EachMatchingCheckShowsItsBox) {
    // Carries both a primary key violation and an "FK_" name on purpose, so that two checks match.
    const QString pkAndFk = "violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"X\"\nFK_Y\"";
    const QString column = "Column unknown\nDESPES.CODTCE";
    const QString required = "Field 'NOME' must have a value";
    const QString other = "arithmetic exception";
    ScriptedInteraction ui;
    TRATA_ERRO_BANCO(pkAndFk, ui, nullptr);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_TRUE(ui.messages()[0].text.endsWith("\nFK_Y\""));
    // The foreign key box quotes only the constraint, while this one repeats the whole message in
    // capitals. Its place at index 1 shows that the foreign key check runs first.
    EXPECT_EQ(ui.messages()[1].text, u"Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\r"
                                     u"A Operação será cancelada.\r"_qs +
                                         pkAndFk.toUpper());
    TRATA_ERRO_BANCO(column, ui, nullptr);
    EXPECT_EQ(
        ui.messages().back().text,
        u"Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do "
        u"VELMOR...\r\r"
        u"Pode ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:COLUMN "
        u"UNKNOWN\nDESPES.CODTCE"_qs);
    // The box for a required field does not name the field, unlike the one that translateError
    // gives for the same message.
    TRATA_ERRO_BANCO(required, ui, nullptr);
    EXPECT_EQ(ui.messages().back().text,
              u"Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor"_qs);
    // Only the constraint name is quoted, from its first letter to the closing quote; the words
    // around it are left out.
    TRATA_ERRO_BANCO("check VALOR_MENOR_ANULADO\" failed", ui, nullptr);
    EXPECT_TRUE(ui.messages().back().text.endsWith(u" Checagem:\nVALOR_MENOR_ANULADO\""_qs));
    TRATA_ERRO_BANCO(other, ui, nullptr);
    EXPECT_EQ(ui.messages().back().text, "Ocorreram Problemas...\rarithmetic exception");
    // Two boxes from the first message and one from each of the four after it: none of the later
    // ones matched a second check.
    EXPECT_EQ(ui.messages().size(), 6u);
}

TEST(TrataErroBanco, UpdateConflictAsksForRollbackAndTheProgramGoesOn) {
    ScriptedInteraction ui;
    // "DeadLock" is in mixed case here, and the box repeats the message with its letters and line
    // breaks unchanged.
    const ErroBancoResult result = TRATA_ERRO_BANCO(
        "lock conflict on no wait transaction\nDeadLock\nupdate conflicts with concurrent update", ui,
        nullptr);
    // Nothing is rolled back here: the function receives only the text, the interface and the
    // lookup, so the flag passes that task to the caller.
    EXPECT_TRUE(result.updateConflict);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, "Atenção");
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(
        ui.messages()[0].text.endsWith("Descrição do problema: \rlock conflict on no wait transaction\n"
                                       "DeadLock\nupdate conflicts with concurrent update"));
}

TEST(TrataErroBanco, BlockedDatabaseNamesWhoBlockedIt) {
    const QString blocked = u"exception 1\nOperação não permitida, banco de dados bloqueado!"_qs;
    {
        // Each block has its own interface and lookup, so the list of texts starts empty and the
        // mock is verified before the next case begins.
        ScriptedInteraction ui;
        FakeLookup lookup;
        EXPECT_CALL(lookup, databaseBlock())
            .WillOnce(Return(ErroBancoLookup::DatabaseBlock{"S", "MARIA", "Fechamento mensal"}));
        TRATA_ERRO_BANCO(blocked, ui, &lookup);
        EXPECT_EQ(ui.texts(),
                  QStringList({u"Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para "
                               u"manutenção!\r\rA Operação será cancelada.\r\rUsuário responsável pelo "
                               u"bloqueio: MARIA\rMensagem do usuário: Fechamento mensal\r\rErro:"_qs +
                               blocked}));
    }
    {
        ScriptedInteraction ui;
        FakeLookup lookup;
        // With "N" the lookup reports no block, and the message is shown exactly as it came,
        // without the general opening "Ocorreram Problemas...".
        EXPECT_CALL(lookup, databaseBlock()).WillOnce(Return(ErroBancoLookup::DatabaseBlock{"N", "", ""}));
        TRATA_ERRO_BANCO(blocked, ui, &lookup);
        EXPECT_EQ(ui.texts(), QStringList({blocked}));
    }
    {
        ScriptedInteraction ui;
        FakeLookup lookup;
        // This text leads to the same lookup. When the lookup itself fails, its exception must not
        // escape or replace the original error; the user gets the general box with the first
        // message, and "unavailable database" is not shown.
        EXPECT_CALL(lookup, databaseBlock()).WillOnce(Throw(DbError("unavailable database")));
        TRATA_ERRO_BANCO(u"FALHA CATASTRóFICA"_qs, ui, &lookup);
        EXPECT_EQ(ui.texts(), QStringList({u"Ocorreram Problemas...\rFALHA CATASTRóFICA"_qs}));
    }
}

TEST(TrataErroBanco, ReceiptDiscountDetailDependsOnTheSettings) {
    const QString m = "violation of UNQ1_DESCON_DETALHE x_RECEIT_DESCON_DETALHE y_DESCSUB z_SUBORD";
    // The message is the same in both passes, so only the settings can change the outcome.
    // RECEITA_DETALHE "N" with CTA_PAG_DESCO "S" gives the specific warning; RECEITA_DETALHE "S"
    // falls back to the general box.
    for (const bool controlled : {true, false}) {
        ScriptedInteraction ui;
        FakeLookup lookup;
        EXPECT_CALL(lookup, contasParameter(QString("RECEITA_DETALHE")))
            .WillOnce(Return(controlled ? "N" : "S"));
        // Expected in both passes, so this setting is read even when RECEITA_DETALHE is "S" and
        // the warning will not be shown.
        EXPECT_CALL(lookup, contasParameter(QString("CTA_PAG_DESCO"))).WillOnce(Return("S"));
        TRATA_ERRO_BANCO(m, ui, &lookup);
        ASSERT_EQ(ui.messages().size(), 1u);
        if (controlled) {
            EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Warning);
            EXPECT_TRUE(ui.messages()[0].text.startsWith(
                u"Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!"_qs));
            // The warning keeps the original message at its end, after the explanation, as the
            // update conflict box does.
            EXPECT_TRUE(ui.messages()[0].text.endsWith(u"Descrição do problema: \r"_qs + m));
        } else {
            EXPECT_EQ(ui.messages()[0].text, "Ocorreram Problemas...\r" + m);
        }
    }
}

} // namespace
