#include "core/app/ProgramLauncher.h"

#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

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

} // namespace
