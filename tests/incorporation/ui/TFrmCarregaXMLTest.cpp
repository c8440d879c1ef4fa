/*
 * Exercises the window that loads an entity's XML file into the database or deletes what was
 * loaded, calling its handlers directly and reading its widgets, the scripted dialogs and the
 * tables. An operation starts with include or delete, then takes the type, month, entity and, for
 * a load, a file, and ends with confirm or cancel. Confirm asks a question first, so its answer is
 * queued beforehand, as is the path the file dialog returns. AUDESP.INI links one window to the
 * next through the folder of the last file taken.
 */
#include "incorporation/ui/TFrmCarregaXML.h"

#include "../IncorporationTestSupport.h"
#include "bindings/SchemaPackage.h"
#include "support/FileConditions.h"
#include "support/GuiApplication.h"
#include "support/PrintQt.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace audesp;
using namespace audesp::incorporation;
using namespace audesp::incorporation::testing;
using audesp::test::RowBuilder;

namespace {

// Members are destroyed in reverse order, so the attachment goes before the suite that made its
// database file.
class LoaderWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureGuiApplication(); }

    // The year database has to exist before it is opened, and the schemas have to be written where
    // the INI points. Entity 1 is the town hall and entity 2 the chamber, which most loads here
    // use.
    void SetUp() override {
        suite.createYearDatabase();
        db.open(test::SuiteFixture::params(suite.yearDatabasePath()));
        RowBuilder(db, "CADCLI").set("EMPRESA", 1).set("MEXER", "2016").set("EST", "SP").insert();
        RowBuilder(db, "TABEMPRESA")
            .set("EMPRESA", 1)
            .set("NOME", "PREFEITURA")
            .set("TIPO", 1)
            .set("CODAUDESP", 100)
            .insert();
        RowBuilder(db, "TABEMPRESA")
            .set("EMPRESA", 2)
            .set("NOME", "CAMARA")
            .set("TIPO", 2)
            .set("CODAUDESP", 200)
            .insert();
        // The schema package the program lays out, where AUDESP.INI says it is.
        xml::writeSchemaPackage(dir.file(QStringLiteral("xsd")), QStringLiteral("2016"));
        dir.write(QStringLiteral("AUDESP.INI"),
                  "[PATH]\r\nXSDOFICIAL=" + dir.file(QStringLiteral("xsd")).toUtf8() + "\r\n");
    }

    // pastaXml is only named, not created here; the dialog tests still expect it to be the first
    // folder offered.
    IntakeSettings settings(bool anterior) const {
        IntakeSettings s;
        s.iniFolder = dir.path();
        s.nomesXsd = buildNomesXsd(QStringLiteral("2016"), QStringLiteral("2016"));
        s.exercicio = 2016;
        s.exercicioAnterior = anterior;
        s.pastaXml = dir.file(QStringLiteral("xml"));
        return s;
    }

    using Picker = std::function<std::optional<std::pair<QString, QString>>(QWidget*, const Sql&)>;
    // `picker`: the entity lookup; none: one that picks the chamber.
    std::unique_ptr<TFrmCarregaXML> window(ModoCarga modo, QString* pastaDaSessao = nullptr,
                                           Picker picker = {}) {
        // The previous-year flag is derived from the mode, so the two cannot disagree in a test.
        IntakeSettings s = settings(modo == ModoCarga::ExercicioAnterior);
        // The string belongs to the caller and must outlive the window; null means that no folder
        // is shared between windows.
        s.pastaDaSessao = pastaDaSessao;
        return std::make_unique<TFrmCarregaXML>(CarregaXmlServices{
            .db = db,
            .ui = ui,
            .validator = validator,
            .settings = std::move(s),
            .loaders = loaders,
            .modo = modo,
            .pickEntity = picker ? picker : [](QWidget*, const Sql&) {
                // Answers with the chamber at once, so that a lookup opens no dialog that would
                // wait for a user.
                return std::optional(std::pair(QStringLiteral("2"), QStringLiteral("CAMARA")));
            },
        });
    }

    // The glyphs of the months, "1" or "2" each.
    static QString glyphs(const TFrmCarregaXML& w) {
        // One character per label, in the order of the month list: "11211111111111" has its 2 in
        // the third place, month index 2, which is March.
        QString out;
        for (QLabel* mes : w.Mes)
            out += QString::number(mes->property("imagem").toInt());
        return out;
    }

    static void choose(TFrmCarregaXML& w, int tipo, int mes, const QString& entidade) {
        // Type and month are set before the entity, so that the exit handler finds all three
        // chosen. It is called by hand because setText does not move the focus.
        w.ArqRef->setCurrentIndex(tipo);
        w.MesRef->setCurrentIndex(mes);
        w.EdtEntidade->setText(entidade);
        w.EdtEntidadeExit();
    }

    test::SuiteFixture suite;
    FbAttachment db;
    test::TempDir dir;
    test::ScriptedInteraction ui;
    xml::SchemaValidator validator;
    RecordLoaders loaders = testLoaders();
};

TEST_F(LoaderWindow, ChosenFileIsShownPreparedAndCancelResetsBeforeItCloses) {
    auto w = window(ModoCarga::Normal);
    TFrmCarregaXML& window = *w;
    int closed = 0;
    // Counts real closings: the first cancel only resets the window and the second one rejects it.
    QObject::connect(&window, &QDialog::rejected, [&closed] { ++closed; });
    EXPECT_FALSE(window.BtnOk->isEnabled());
    window.btnincluirClick();
    EXPECT_TRUE(window.BtnOk->isEnabled());
    EXPECT_FALSE(window.BtnIncluir->isEnabled());

    // Another program's document on one line: the memo shows it as it will be validated.
    const QByteArray foreign =
        "<CadastrosContabeis xmlns=\"x\"><Descritor>A</Descritor></CadastrosContabeis>";
    // The document has no schemaLocation and no line breaks, so finding both in the memo shows
    // that the text was prepared.
    dir.write(QStringLiteral("entidade.xml"), foreign);
    const QString path = dir.file(QStringLiteral("entidade.xml"));
    ui.choose(path);
    window.btnlocalClick();
    EXPECT_EQ(window.EdtLocal->text(), path);
    const QString memo = window.MemoXml->toPlainText();
    EXPECT_TRUE(memo.contains(QStringLiteral("xsi:schemaLocation"))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("\n<Descritor>A</Descritor>\n</CadastrosContabeis>")))
        << memo.toStdString();
    // Preparation touches the displayed text only; the user's file keeps its bytes.
    EXPECT_EQ(dir.read(QStringLiteral("entidade.xml")), foreign);

    ui.choose(QString()); // a cancelled dialog keeps the file chosen
    window.btnlocalClick();
    EXPECT_EQ(window.EdtLocal->text(), path);
    EXPECT_EQ(window.MemoXml->toPlainText(), memo);

    // Gives the reset something to undo, so that the index of -1 below is not merely the initial
    // state.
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

// The file dialog starts in the client's XML folder, then in the folder of the last file taken, in
// this window and the next (as long as that folder is there); a file refused, or whose load the user
// cancelled, leaves it where it was.
TEST_F(LoaderWindow, FileDialogStartsWhereTheLastFileWasTaken) {
    const QString entidades = dir.file(QStringLiteral("entidades"));
    const QString recusados = dir.file(QStringLiteral("recusados"));
    const QString desistidos = dir.file(QStringLiteral("desistidos"));
    for (const QString& folder : {entidades, recusados, desistidos})
        ASSERT_TRUE(QDir().mkpath(folder));
    // One valid document serves both the load that is abandoned and the one that succeeds; only
    // the user's answer differs.
    const QByteArray document = registers(codigoAplicacao(QStringLiteral("I"))).text();
    dir.write(QStringLiteral("entidades/camara_marco.xml"), document);
    dir.write(QStringLiteral("desistidos/camara_marco.xml"), document);
    dir.write(QStringLiteral("recusados/camara_marco.xml"),
              "<CadastrosContabeis xmlns=\"x\"><Descritor>A</Descritor></CadastrosContabeis>");
    // Kept to prove, further down, that a cancelled dialog, a refusal and an abandoned load write
    // nothing to the INI.
    const QByteArray ini = dir.read(QStringLiteral("AUDESP.INI"));
    // Runs one whole load for the chamber in March. The yes is queued only when confirmed is set:
    // a refused file reaches no question, and the abandoned load has its no queued by the caller.
    const auto load = [this](TFrmCarregaXML& w, const QString& file, bool confirmed) {
        w.btnincluirClick();
        choose(w, 0, 2, QStringLiteral("2"));
        ui.choose(file);
        w.btnlocalClick();
        if (confirmed)
            ui.answer(true);
        w.BtnOkClick();
    };
    {
        auto w = window(ModoCarga::Normal);
        w->btnincluirClick();
        ui.choose(QString());
        w->btnlocalClick();
        w->BtnCancelClick();
        load(*w, recusados + QStringLiteral("/camara_marco.xml"), false);
        ASSERT_FALSE(ui.texts().isEmpty()); // the refusal told
        // Resets the window after the refusal, so that the next load can start from the include
        // button again.
        w->BtnCancelClick();
        ui.answer(false); // the load's question answered no
        load(*w, desistidos + QStringLiteral("/camara_marco.xml"), false);
        EXPECT_FALSE(ui.texts().contains(QStringLiteral("Registros do XML Gravados com Sucesso!!!")));
    }
    EXPECT_EQ(dir.read(QStringLiteral("AUDESP.INI")), ini);
    {
        // A new window still starts in the XML folder, since nothing has been taken so far; the
        // load that follows is the first to succeed.
        auto w = window(ModoCarga::Normal);
        w->btnincluirClick();
        ui.choose(QString());
        w->btnlocalClick();
        load(*w, entidades + QStringLiteral("/camara_marco.xml"), true);
        ASSERT_EQ(ui.texts().last(), QStringLiteral("Registros do XML Gravados com Sucesso!!!"));
    }
    {
        // This window never took a file, so the folder it offers must come from what the previous
        // window saved.
        auto w = window(ModoCarga::Normal);
        w->btnincluirClick();
        ui.choose(QString());
        w->btnlocalClick();
    }
    // With the remembered folder gone, the next dialog has to fall back to the client's XML
    // folder.
    QDir(entidades).removeRecursively();
    auto w = window(ModoCarga::Normal);
    w->btnincluirClick();
    ui.choose(QString());
    w->btnlocalClick();
    const QString xml = dir.file(QStringLiteral("xml"));
    // Seven dialogs in order: cancelled, refused and abandoned in the first window, cancelled and
    // loaded in the second, all five from the XML folder; then the third window from entidades,
    // and the last one from the XML folder again because entidades was removed.
    EXPECT_EQ(ui.foldersOffered(), (QStringList{xml, xml, xml, xml, xml, entidades, xml}));
}

// Where AUDESP.INI cannot be saved (its folder takes no new files), the program keeps the folder of
// the last file taken while it runs: the next dialog, in this window and the next, starts there.
TEST_F(LoaderWindow, FileDialogStartsWhereTheLastFileWasTakenWhereTheIniCannotBeSaved) {
    const QByteArray document = registers(codigoAplicacao(QStringLiteral("I"))).text();
    const QString entidades = dir.file(QStringLiteral("entidades"));
    ASSERT_TRUE(QDir().mkpath(entidades));
    dir.write(QStringLiteral("entidades/instituto_marco.xml"), document);
    const QByteArray ini = dir.read(QStringLiteral("AUDESP.INI"));
    // Done after the document and the INI are written, since mode 0555 lets no new file into the
    // folder. The mode is put back before the checks.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    // Declared outside both windows' scopes, because it is what carries the folder from the first
    // to the second.
    QString pastaDaSessao;
    {
        const test::PermissionBitsHold bits;
        {
            auto w = window(ModoCarga::Normal, &pastaDaSessao);
            w->btnincluirClick();
            choose(*w, 0, 2, QStringLiteral("2"));
            ui.choose(entidades + QStringLiteral("/instituto_marco.xml"));
            w->btnlocalClick();
            ui.answer(true);
            w->BtnOkClick();
        }
        auto w = window(ModoCarga::Normal, &pastaDaSessao);
        w->btnincluirClick();
        // An empty choice cancels the dialog; only the folder it was offered matters here.
        ui.choose(QString());
        w->btnlocalClick();
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    EXPECT_EQ(ui.foldersOffered(), (QStringList{dir.file(QStringLiteral("xml")), entidades}));
    // The INI is unchanged, so the folder offered to the second window came from the session
    // string.
    EXPECT_EQ(dir.read(QStringLiteral("AUDESP.INI")), ini);
    // Success is the only text shown: failing to save the folder is not reported and does not
    // spoil the load.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Registros do XML Gravados com Sucesso!!!")});
}

// A file whose text Windows-1252 cannot hold is refused with its place when it is chosen; the
// confirmation then only says the operation was cancelled, and nothing is asked or loaded.
TEST_F(LoaderWindow, AnEncodingRefusalIsToldOnce) {
    auto w = window(ModoCarga::Normal);
    w->btnincluirClick();
    choose(*w, 0, 2, QStringLiteral("2"));
    QByteArray text = registers(codigoAplicacao(QStringLiteral("I"))).text();
    // The character references keep the file itself plain ASCII, yet they stand for characters of
    // which Windows-1252 has only the middle one, U+00F3. The refusal therefore has to look at the
    // decoded text and not at the bytes.
    text.replace("<NomeCodigoAplicacao>A<", "<NomeCodigoAplicacao>&#x141;&#xF3;d&#x17A;<");
    dir.write(QStringLiteral("camara_marco.xml"), text);
    ui.choose(dir.file(QStringLiteral("camara_marco.xml")));
    w->btnlocalClick();
    EXPECT_TRUE(w->MemoXml->toPlainText().isEmpty());
    // No answer is queued, because confirming a refused file must stop before its question.
    w->BtnOkClick();
    const QStringList texts = ui.texts();
    // Asserted before indexing: one text from choosing the file and one from confirming, with the
    // cause told only in the first.
    ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Arquivo inválido! \rLINHA:")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("CAUSA DO ERRO:caractere fora do conjunto Windows-1252")));
    EXPECT_EQ(texts[1], QStringLiteral("Operação Cancelada!!!\rArquivo com Erros, verifique!!!"));
    EXPECT_TRUE(ui.questions().empty());
    EXPECT_EQ(dir.read(QStringLiteral("camara_marco.xml")), text);
}

TEST_F(LoaderWindow, StatesFollowTheChosenOperation) {
    auto w = window(ModoCarga::Normal);
    int closed = 0;
    QObject::connect(w.get(), &QDialog::rejected, [&closed] { ++closed; });
    EXPECT_FALSE(w->BtnOk->isEnabled());
    EXPECT_FALSE(w->ArqRef->isEnabled());
    // isVisibleTo tells whether the button would show if the window did; this window is never
    // shown, so isVisible would be false in either case.
    EXPECT_TRUE(w->BtnExcluir->isVisibleTo(w.get()));
    EXPECT_EQ(w->PnTitulo->text(), QStringLiteral("   Carregar XML das Entidades (exceto Prefeitura)"));

    w->btnincluirClick();
    EXPECT_TRUE(w->BtnOk->isEnabled());
    EXPECT_TRUE(w->btnlocal->isEnabled());
    EXPECT_FALSE(w->BtnIncluir->isEnabled());
    EXPECT_FALSE(w->BtnExcluir->isEnabled());
    // The caption tells what the next press does: "Cancela&r" resets the operation and "Fecha&r"
    // closes the window.
    EXPECT_EQ(w->BtnCancel->text(), QStringLiteral("Cancela&r"));
    // The entity edit takes digits only.
    w->EdtEntidade->clear();
    // Sent as key presses, because QLineEdit does not apply its validator to text set by setText.
    // Of the four characters typed only the 2 remains.
    QTest::keyClicks(w->EdtEntidade, QStringLiteral("2a';"));
    EXPECT_EQ(w->EdtEntidade->text(), QStringLiteral("2"));

    w->BtnCancelClick();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(w->BtnCancel->text(), QStringLiteral("Fecha&r"));
    EXPECT_TRUE(w->EdtEntidade->text().isEmpty());
    // A deletion needs type, month and entity but no file, so the file controls stay disabled.
    w->BtnExcluirClick();
    EXPECT_TRUE(w->ArqRef->isEnabled());
    EXPECT_FALSE(w->btnlocal->isEnabled());
    EXPECT_FALSE(w->EdtLocal->isEnabled());
    // The first press leaves the deletion and the second closes, which is why exactly one
    // rejection is counted.
    w->BtnCancelClick();
    w->BtnCancelClick();
    EXPECT_EQ(closed, 1);
}

TEST_F(LoaderWindow, ModesFixWhatTheyLoad) {
    auto anterior = window(ModoCarga::ExercicioAnterior);
    EXPECT_EQ(anterior->PnTitulo->text(), QStringLiteral("   Carregar XML do exercício anterior"));
    EXPECT_FALSE(anterior->BtnExcluir->isVisibleTo(anterior.get()));
    anterior->btnincluirClick();
    // This mode presets type index 2 and month index 13, the last of the fourteen, and locks both
    // lists.
    EXPECT_EQ(anterior->ArqRef->currentIndex(), 2);
    EXPECT_FALSE(anterior->ArqRef->isEnabled());
    EXPECT_EQ(anterior->MesRef->currentIndex(), 13);
    EXPECT_FALSE(anterior->MesRef->isEnabled());
    // The chamber is no entity that reports through this institution: warned, the choice stands.
    RowBuilder(db, "TABEMPRESA")
        .set("EMPRESA", 3)
        .set("NOME", "AUTARQUIA")
        .set("TIPO", 3)
        .set("GERA_AUDESP", "S")
        .insert();
    anterior->EdtEntidade->setText(QStringLiteral("3"));
    anterior->EdtEntidadeExit();
    EXPECT_EQ(ui.texts(),
              QStringList{QStringLiteral(
                  "É necessário carregar somente as entidades que prestam contas por esta instituição!")});
    // The name is filled in despite the warning, so the entity remains chosen.
    EXPECT_EQ(anterior->LblEntidade->text(), QStringLiteral("AUTARQUIA"));

    auto cadastros = window(ModoCarga::SoCadastros);
    cadastros->btnincluirClick();
    EXPECT_EQ(cadastros->ArqRef->currentIndex(), 0);
    EXPECT_FALSE(cadastros->ArqRef->isEnabled());
    cadastros->BtnCancelClick();
    // The type is fixed only for loading; the same window lets the user choose which type to
    // delete.
    cadastros->BtnExcluirClick();
    EXPECT_TRUE(cadastros->ArqRef->isEnabled());
}

// "Confirmar" by its shortcut with the entity typed and not yet left: the typed code is checked as
// on leaving the field before the load reads it.
TEST_F(LoaderWindow, TheShortcutChecksTheEntityJustTyped) {
    RowBuilder(db, "TABEMPRESA")
        .set("EMPRESA", 3)
        .set("NOME", "AUTARQUIA")
        .set("TIPO", 3)
        .set("GERA_AUDESP", "S")
        .insert();
    auto w = window(ModoCarga::ExercicioAnterior);
    w->show();
    w->activateWindow();
    // Qt delivers shortcuts to the active window only, so the test waits for activation before it
    // types.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->btnincluirClick();
    // Keeps the focus in the entity field: the case under test is a code typed but not yet left.
    w->EdtEntidade->setFocus();
    QTest::keyClicks(w->EdtEntidade, "3");
    QTest::keyClick(w.get(), Qt::Key_C, Qt::AltModifier);
    // Polls while events are processed, since the shortcut's handler need not have finished when
    // keyClick returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.texts().isEmpty(); }));
    // Only the first text is compared, as the confirmation goes on after the warning and may tell
    // more.
    EXPECT_EQ(ui.texts().value(0),
              QStringLiteral(
                  "É necessário carregar somente as entidades que prestam contas por esta instituição!"));
    EXPECT_EQ(w->LblEntidade->text(), QStringLiteral("AUTARQUIA"));
}

TEST_F(LoaderWindow, GlyphsFollowTheMarkersAfterALoadAndADelete) {
    auto w = window(ModoCarga::Normal);
    w->btnincluirClick();
    choose(*w, 0, 2, QStringLiteral("2"));
    EXPECT_TRUE(w->PMeses->isVisibleTo(w.get()));
    EXPECT_EQ(w->LBL->text(), QStringLiteral("Meses Carregados (Cadastros)"));
    // Fourteen ones: nothing has been loaded yet for the chamber in this type.
    EXPECT_EQ(glyphs(*w), QString(14, QLatin1Char('1')));

    const QString path = dir.file(QStringLiteral("camara_marco.xml"));
    dir.write(QStringLiteral("camara_marco.xml"), registers(codigoAplicacao(QStringLiteral("I"))).text());
    ui.choose(path);
    w->btnlocalClick();
    EXPECT_FALSE(w->MemoXml->toPlainText().isEmpty());
    ui.answer(true);
    w->BtnOkClick();
    ASSERT_EQ(ui.texts(), QStringList{QStringLiteral("Registros do XML Gravados com Sucesso!!!")});
    // A finished load puts the window back at rest: the months are hidden, include is enabled and
    // cancel closes.
    EXPECT_FALSE(w->PMeses->isVisibleTo(w.get()));
    EXPECT_TRUE(w->BtnIncluir->isEnabled());
    EXPECT_EQ(w->BtnCancel->text(), QStringLiteral("Fecha&r"));

    w->BtnExcluirClick();
    choose(*w, 0, 2, QStringLiteral("2"));
    // Only the third glyph turned to 2, for the March just loaded; the other thirteen periods keep
    // their 1.
    EXPECT_EQ(glyphs(*w), QStringLiteral("11211111111111"));
    ui.answer(true);
    w->BtnOkClick();
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Registros do XML Excluídos com Sucesso!!!"));
    // The deletion is started again only to have the glyphs read anew from the tables; it is not
    // confirmed.
    w->BtnExcluirClick();
    choose(*w, 0, 2, QStringLiteral("2"));
    EXPECT_EQ(glyphs(*w), QString(14, QLatin1Char('1')));
}

// The chamber removed from the register and registered again under another company code: what was
// loaded for it under the old code is offered to the deletion, months and all, and cleared.
TEST_F(LoaderWindow, TheDeletionReachesTheMonthsOfAnEntityNoLongerRegistered) {
    auto w = window(ModoCarga::Normal);
    w->btnincluirClick();
    choose(*w, 0, 2, QStringLiteral("2"));
    const QString path = dir.file(QStringLiteral("camara_marco.xml"));
    dir.write(QStringLiteral("camara_marco.xml"), registers(codigoAplicacao(QStringLiteral("I"))).text());
    ui.choose(path);
    w->btnlocalClick();
    ui.answer(true);
    w->BtnOkClick();
    ASSERT_EQ(ui.texts(), QStringList{QStringLiteral("Registros do XML Gravados com Sucesso!!!")});
    // Adds the descriptors and the application codes stored under code 2, so that a zero at the
    // end means both tables were cleared.
    const auto loadedRows = [this] {
        return test::rows(db, "SELECT COUNT(*) FROM DESCRITOR WHERE ENTIDADE_DURV = '2'").value(0).toInt() +
               test::rows(db, "SELECT COUNT(*) FROM ADP_CAD_APLICACAO WHERE ENTIDADE_DURV = 2")
                   .value(0)
                   .toInt();
    };
    ASSERT_GT(loadedRows(), 1);
    test::exec(db, "DELETE FROM TABEMPRESA WHERE EMPRESA = 2");
    // The same chamber comes back as company 5 while its loaded rows still carry code 2.
    RowBuilder(db, "TABEMPRESA")
        .set("EMPRESA", 5)
        .set("NOME", "CAMARA")
        .set("TIPO", 2)
        .set("CODAUDESP", 200)
        .insert();

    // The deletion's lookup offers the code, not only a typed one; the inclusion's does not.
    QStringList offered;
    // This picker runs the statement it is given, keeps the rows it yields and chooses nothing,
    // which exposes what the lookup would list.
    auto lookingUp = window(ModoCarga::Normal, nullptr, [this, &offered](QWidget*, const Sql& statement) {
        offered = test::rows(db, statement);
        return std::optional<std::pair<QString, QString>>();
    });
    lookingUp->btnincluirClick();
    lookingUp->LocEmpresaClick();
    EXPECT_EQ(offered, QStringList{"5|CAMARA|<null>"});
    lookingUp->BtnExcluirClick();
    lookingUp->LocEmpresaClick();
    // Code 2 has no register left to take a name from, so the list puts a phrase in its place, and
    // the label and the question below repeat it.
    EXPECT_EQ(offered, (QStringList{"2|2, que não está mais cadastrada|<null>", "5|CAMARA|<null>"}));

    w->BtnExcluirClick();
    choose(*w, 0, 2, QStringLiteral("2"));
    EXPECT_EQ(w->LblEntidade->text(), QStringLiteral("2, que não está mais cadastrada"));
    EXPECT_EQ(glyphs(*w), QStringLiteral("11211111111111"));
    ui.answer(true);
    w->BtnOkClick();
    EXPECT_EQ(ui.questions().back().text, QStringLiteral("Deseja realmente excluir os registros de CADASTROS "
                                                         "CONTÁBEIS referente ao mês de MARÇO pertencente a "
                                                         "entidade 2, que não está mais cadastrada?"));
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Registros do XML Excluídos com Sucesso!!!"));
    EXPECT_EQ(loadedRows(), 0);

    // Once nothing loaded is left, the code is no entity again.
    w->BtnExcluirClick();
    // Set without choose(), so the check on leaving the field has not been called: the
    // confirmation must refuse code 2 by itself, now that its last rows are deleted.
    w->ArqRef->setCurrentIndex(0);
    w->MesRef->setCurrentIndex(2);
    w->EdtEntidade->setText(QStringLiteral("2"));
    w->BtnOkClick();
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Informe a Entidade do DURV!!!"));
}

} // namespace
