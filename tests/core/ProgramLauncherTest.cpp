/*
 * Exercises the launching of other programs and of web pages, with the boxes for the user
 * collected by a scripted interaction. The program cases hand in a starter that records or refuses
 * the call, so the lookup in the program folder and the box texts are checked without running
 * anything. The real start function is then tried on paths of the system. The page case runs real
 * opener commands and spins an event loop until they end, because the box may come after the call
 * has returned.
 */
#include "core/app/ProgramLauncher.h"

#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

using namespace audesp;
using audesp::test::ScriptedInteraction;

namespace {

struct Started {
    QString program;
    QStringList arguments;
};

TEST(AbrePrograma, StartsTheProgramOfTheProgramFolderWithOk) {
    test::TempDir home;
    // Points the program folder at the temporary directory, from which the full paths expected
    // below come.
    test::ScopedEnv env("AUDESP_HOME", home.path());
    home.write("COMPARA.EXE", "x");
    ScriptedInteraction ui;
    std::vector<Started> started;
    const auto starter = [&](const QString& program, const QStringList& arguments) {
        started.push_back({program, arguments});
        return true;
    };
    ABRE_PROGRAMA("COMPARA.EXE", "TFrmCompara", ui, starter);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, home.file("COMPARA.EXE"));
    EXPECT_EQ(started[0].arguments, QStringList({"ok"}));
    EXPECT_TRUE(ui.messages().empty());

    // FALTA.EXE was never written, so the starter is not reached: started keeps its one entry and
    // the box gives the full path looked for.
    ABRE_PROGRAMA("FALTA.EXE", "TFrmFalta", ui, starter);
    EXPECT_EQ(started.size(), 1u);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, u"ATENÇÃO"_qs);
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Information);
    EXPECT_EQ(ui.messages()[0].text, u"O arquivo "_qs + home.file("FALTA.EXE") + u" não foi encontrado!"_qs);
}

TEST(AbrePrograma, SaysSoWhenTheProgramCannotStart) {
    test::TempDir home;
    test::ScopedEnv env("AUDESP_HOME", home.path());
    home.write("COMPARA.EXE", "x");
    ScriptedInteraction ui;
    // The file exists, so it is the false of the starter that leads to the error box.
    ABRE_PROGRAMA("COMPARA.EXE", "TFrmCompara", ui, [](const QString&, const QStringList&) { return false; });
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
}

TEST(StartProgram, TakesAPathNotAShellLine) {
    EXPECT_TRUE(startProgram("/bin/true", {"a b; rm -rf x", "$(echo)"}));
    // A shell line would run; a program path of that name does not exist.
    EXPECT_FALSE(startProgram("/bin/true ok", {}));
    EXPECT_FALSE(startProgram("/no/such/program", {"ok"}));
}

// Without a desktop browser the court's page is still reachable: the box gives its address.
TEST(AbrePagina, TheAddressIsShownWhenNoBrowserOpensIt) {
    // QCoreApplication keeps references to argc and argv, which must therefore outlive it.
    static int argc = 1;
    static char name[] = "core_launcher_tests";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QString login = QStringLiteral("https://www.tce.sp.gov.br/sgu-web/inicioTelaLogin.do");
    const QString guide =
        QStringLiteral("https://www.tce.sp.gov.br/vw_audesp_documentacao/Orienta%C3%A7%C3%B5es");
    // The guide case shows the escapes decoded for reading: %C3%A7%C3%B5 in the address appears as
    // çõ in the box.
    const struct {
        const char* opener;
        QString url;
        QString shown; // the address the box gives, readable; empty: no box
    } cases[] = {
        {"/nonexistent/xdg-open", login, login}, // no opener installed
        {"false", login, login},                 // the opener found no browser
        {"false", guide, QStringLiteral("https://www.tce.sp.gov.br/vw_audesp_documentacao/Orientações")},
        {"true", login, {}}, // a browser took the page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        ScriptedInteraction ui;
        QObject window;
        // A null result leaves nothing to wait for. Otherwise the loop runs until the process
        // finishes, and the timer ends the wait after 30 seconds if it never does.
        if (QProcess* opener = ABRE_PAGINA(c.url, ui, &window, QString::fromUtf8(c.opener))) {
            QEventLoop loop;
            QObject::connect(opener, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(ui.messages().empty());
            continue;
        }
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].title, u"Atenção"_qs);
        EXPECT_EQ(ui.messages()[0].text,
                  u"Não foi possível abrir o navegador. Acesse o endereço:\r"_qs + c.shown);
    }
}

} // namespace
