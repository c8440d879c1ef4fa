#include "incorporation/ui/TFrmCarregaXML.h"

#include "support/GuiApplication.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::incorporation;

namespace {

class LoaderWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureGuiApplication(); }

    test::TempDir dir;
    test::ScriptedInteraction ui;
    xml::SchemaValidator validator;
    TFrmCarregaXML window{{ui, validator, IntakeSettings{}, [](const QString&) { return 0; },
                           [](const QString&) { return std::optional<QString>(); }}};
};

TEST_F(LoaderWindow, ChosenFileIsShownPreparedAndCancelResetsBeforeItCloses) {
    int closed = 0;
    QObject::connect(&window, &QDialog::rejected, [&closed] { ++closed; });
    EXPECT_FALSE(window.BtnOk->isEnabled());
    window.btnincluirClick();
    EXPECT_TRUE(window.BtnOk->isEnabled());
    EXPECT_FALSE(window.BtnIncluir->isEnabled());

    // Another program's document on one line: the memo shows it as it will be validated.
    const QByteArray foreign =
        "<CadastrosContabeis xmlns=\"x\"><Descritor>A</Descritor></CadastrosContabeis>";
    dir.write(QStringLiteral("entidade.xml"), foreign);
    const QString path = dir.file(QStringLiteral("entidade.xml"));
    ui.choose(path);
    window.btnlocalClick();
    EXPECT_EQ(window.EdtLocal->text(), path);
    const QString memo = window.MemoXml->toPlainText();
    EXPECT_TRUE(memo.contains(QStringLiteral("xsi:schemaLocation"))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("\n<Descritor>A</Descritor>\n</CadastrosContabeis>")))
        << memo.toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("entidade.xml")), foreign);

    ui.choose(QString()); // a cancelled dialog keeps the file chosen
    window.btnlocalClick();
    EXPECT_EQ(window.EdtLocal->text(), path);
    EXPECT_EQ(window.MemoXml->toPlainText(), memo);

    window.ArqRef->setCurrentIndex(1);
    window.BtnCancelClick();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(window.ArqRef->currentIndex(), -1);
    EXPECT_TRUE(window.EdtLocal->text().isEmpty());
    EXPECT_TRUE(window.MemoXml->toPlainText().isEmpty());
    EXPECT_TRUE(window.BtnIncluir->isEnabled());
    window.BtnCancelClick();
    EXPECT_EQ(closed, 1);
}

} // namespace
