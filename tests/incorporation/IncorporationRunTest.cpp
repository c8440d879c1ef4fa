/*
 * Tests loading and deleting a month's XML documents in the year database, from the choices made
 * in the window to the stored rows. The LoadRun fixture seeds entities and an earlier load of
 * March; a test then queues its answers, calls BtnOkClick and compares tables() with a snapshot
 * taken before. Answers must be queued before the click, because the question is asked inside it.
 * Messages and questions are checked word for word through the scripted interaction. The last test
 * runs DocumentWalk alone, with a target that records rows instead of storing them.
 */
#include "incorporation/IncorporationRun.h"

#include "core/data/UnitOfWork.h"
#include "generation/MonthHold.h"
#include "incorporation/DocumentWalk.h"
#include "incorporation/XmlIntake.h"

#include "bindings/SchemaPackage.h"

#include "IncorporationTestSupport.h"
#include "support/PrintQt.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <utility>

using namespace audesp;
using namespace audesp::incorporation;
using namespace audesp::incorporation::testing;
using audesp::test::RowBuilder;

namespace {

// Gives each test a new year database in which entity 2, court code 200, is the one loaded most
// often. Its March already holds markers and rows, so that a test can see whether they were
// replaced, deleted or left alone.
class LoadRun : public ::testing::Test {
protected:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(test::SuiteFixture::params(suite.yearDatabasePath()));
        RowBuilder(db, "CADCLI").set("EMPRESA", 1).set("MEXER", "2016").set("EST", "SP").insert();
        // The entities cover the special cases: 1 is refused by a normal run, 5 has no court code,
        // and 3 and 6 share code 300, which resolves to 3, so a document of code 300 is refused
        // when 6 is chosen.
        const struct {
            int empresa;
            const char* nome;
            int tipo;
            int codigo; // 0: none
        } entidades[] = {{1, "PREFEITURA", 1, 100},
                         {2, "CAMARA", 2, 200},
                         {3, "FUNDO", 3, 300},
                         {5, "SEM CODIGO", 3, 0},
                         {6, "FUNDO B", 3, 300}};
        for (const auto& e : entidades) {
            RowBuilder row(db, "TABEMPRESA");
            row.set("EMPRESA", e.empresa).set("NOME", e.nome).set("TIPO", e.tipo);
            // A zero leaves CODAUDESP out of the insert, which gives the entity without a court
            // code that the refusals need.
            if (e.codigo)
                row.set("CODAUDESP", e.codigo);
            row.insert();
        }
        // What an earlier load left for the chamber's March.
        for (const char* tipo : {"CADASTRO", "CONTABIL", "CORRENTE"})
            RowBuilder(db, "DESCRITOR")
                .set("ENTIDADE_DURV", "2")
                .set("MES", "03")
                .set("EXERC", "2016")
                .set("TIPO", tipo)
                .insert();
        // The text "OLD" marks the seeded row: it is gone after a committed load or deletion of
        // March, and still there after a refusal.
        RowBuilder(db, "ADP_CAD_APLICACAO")
            .set("CODIGO", 0)
            .set("ENTIDADE_DURV", 2)
            .set("MES", "03")
            .set("EXERC", "2016")
            .set("OPERACAO", "OLD")
            .insert();
        RowBuilder(db, "ADP_CCR_DISPONIBILIDADE")
            .set("CODIGO", 0)
            .set("ENTIDADE_DURV", 2)
            .set("MES", "03")
            .set("EXERC", "2016")
            .set("CONTACONTABIL", "OLD")
            .insert();
        RowBuilder(db, "CONPLA_TCE_MES").set("MES", 3).set("UG", 2).set("BALCO", "OLD").insert();
        // This row belongs to the entity but to none of the month numbers used here. Loading or
        // deleting its March trial balance takes it away too: the tests of both find no such row
        // afterwards.
        RowBuilder(db, "CONPLA_TCE_MES").set("MES", -888).set("UG", 2).set("BALCO", "ANTERIOR").insert();
        // The chart the loaded trial-balance lines must be in.
        for (const char* conta : {"1111", "2222", "3333"})
            RowBuilder(db, "CONPLA_TCE").set("BALCO", conta).set("TIPO", "A").insert();
    }

    // Builds a new run over the shared database, interaction and loaders. The walked content comes
    // from the `text` member and not from the file on disk, and validation just records the path
    // and returns `valid`, so a test controls both without a schema.
    IncorporationRun run(ModoCarga modo = ModoCarga::Normal) {
        return IncorporationRun(IncorporationServices{
                                    .db = db,
                                    .ui = ui,
                                    .loaders = loaders,
                                    .validaXml =
                                        [this](const QString& path, TipoArquivo) {
                                            validated = path;
                                            return valid;
                                        },
                                    .texto = [this] { return text; },
                                    .afterRun = [this] { ++afterRuns; },
                                },
                                modo);
    }

    // Writes `doc` as file `name` and confirms its load with the answer Yes.
    CargaResult load(const Doc& doc, TipoArquivo tipo, const QString& entidade = QStringLiteral("2"),
                     const QString& name = QStringLiteral("camara_MARCO.xml"), int mes = 2) {
        // `text` is what the run will walk, so it is set along with the file. The month is a
        // zero-based index: the default 2 is stored as MES "03", and the default file name has
        // MARCO because registers are refused when their path does not name the month.
        text = doc.text();
        dir.write(name, text);
        ui.answer(true);
        return run().BtnOkClick({Operacao::Inclusao, int(tipo), mes, entidade, dir.file(name)});
    }

    // A snapshot of the marker table and of one table for each of the three file types, as text
    // lines that can be compared whole. A change to another staging table would not show here.
    QStringList tables() {
        QStringList out;
        out << test::rows(db, "SELECT ENTIDADE_DURV, MES, EXERC, TIPO FROM DESCRITOR ORDER BY 1, 2, 4");
        out << test::rows(
            db, "SELECT ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC, OPERACAO FROM ADP_CAD_APLICACAO "
                "ORDER BY CODIGO");
        out << test::rows(db, "SELECT ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC, CONTACONTABIL FROM "
                              "ADP_CCR_DISPONIBILIDADE ORDER BY CODIGO");
        out << test::rows(
            db, "SELECT UG, MES, BALCO, SALDO_INICIAL, DEBIT, CREDI, SALDO_FINAL FROM CONPLA_TCE_MES "
                "ORDER BY MES, BALCO");
        return out;
    }

    // Declared before db and so destroyed after it: the attachment is closed before the fixture
    // that made the database goes away.
    test::SuiteFixture suite;
    FbAttachment db;
    test::TempDir dir;
    test::ScriptedInteraction ui;
    RecordLoaders loaders = testLoaders();
    bool valid = true;
    QString validated;
    QByteArray text;
    // Counts the calls of afterRun. A run that ends in an exception counts as well, as the
    // throwing test checks.
    int afterRuns = 0;
};

// Every refusal names what is wrong, in the window's words, and leaves the tables as they were:
// the deletion made before a header mismatch is rolled back with it.
TEST_F(LoadRun, RefusalsLeaveEveryTableAsItWas) {
    const auto regs = registers(codigoAplicacao(QStringLiteral("I")));
    // The year 2015 stands under the prefix "g" instead of "gen". The refusal for the year can
    // come only if the header leaves are found through the namespace the prefix is bound to, and
    // not by the text "gen:".
    const auto otherPrefix = [&] {
        Doc d = regs;
        d.gen = QStringLiteral("g");
        d.ano = QStringLiteral("2015");
        return d;
    }();
    // Takes the document by value and returns the changed copy, so that `regs` stays good for the
    // cases that follow.
    const auto with = [](Doc d, auto change) {
        change(d);
        return d;
    };
    const struct {
        const char* name;
        // An index, with -1 for no choice: 0 is the accounting registers, 1 the trial balance and
        // 2 the current accounts.
        int tipo;
        // Zero-based, so 2 is March and 12 the thirteenth period, whose number is 13.
        int mes;
        const char* entidade;
        const char* file; // "" for none
        Doc doc;
        bool valid;
        // Whether the refusal comes after the confirmation question. Wrong choices, a failed
        // validation and a path without the month are refused before it; what the document's
        // header or body says is checked only after a Yes.
        bool asked;
        QString message;
        // The field the window should go back to. Refusals that come from the document's content
        // name none.
        CampoCarga foco;
    } cases[] = {
        {"no type", -1, 2, "2", "x_MARCO.xml", regs, true, false, "Informe o Tipo de Arquivo!!!",
         CampoCarga::Tipo},
        {"no month", 0, -1, "2", "x_MARCO.xml", regs, true, false, "Informe o Mês de Referência!!!",
         CampoCarga::Mes},
        {"no entity", 0, 2, " ", "x_MARCO.xml", regs, true, false, "Informe a Entidade do DURV!!!",
         CampoCarga::Entidade},
        {"the main entity", 0, 2, "1", "x_MARCO.xml", regs, true, false, "Informe a Entidade do DURV!!!",
         CampoCarga::Entidade},
        {"unknown entity", 0, 2, "9", "x_MARCO.xml", regs, true, false, "Informe a Entidade do DURV!!!",
         CampoCarga::Entidade},
        {"no court code", 0, 2, "5", "x_MARCO.xml", regs, true, false,
         "Informe o Código do Audesp para a Entidade 5 !!!", CampoCarga::Entidade},
        {"no file", 0, 2, "2", "", regs, true, false, "Informe o Arquivo XML de CADASTROS CONTÁBEIS!!!",
         CampoCarga::Arquivo},
        {"invalid file", 0, 2, "2", "x_MARCO.xml", regs, false, false,
         "Operação Cancelada!!!\rArquivo com Erros, verifique!!!", CampoCarga::Nenhum},
        // Told before the question to replace the month's loaded data: nothing is asked.
        {"registers path without the month", 0, 2, "2", "cadastros_abril.xml", regs, true, false,
         "O nome do arquivo XML não é referente ao Mês Selecionado!!!\rPara o mês de MARÇO, o nome do "
         "arquivo "
         "de CADASTROS CONTÁBEIS deve conter \"MARCO\" ou o número do mês, \"03\", entre separadores (como "
         "em "
         "\"CADASTROS_03_2016.xml\").",
         CampoCarga::Mes},
        {"registers path of the 13th period without its word", 0, 12, "2", "cadastros_dezembro.xml", regs,
         true, false,
         "O nome do arquivo XML não é referente ao Mês Selecionado!!!\rPara o mês de 13º ENCERRAMENTO "
         "PARCIAL, o "
         "nome do arquivo de CADASTROS CONTÁBEIS deve conter \"ENCERRAMENTO\" ou o número do mês, \"13\", "
         "entre "
         "separadores (como em \"CADASTROS_13_2016.xml\").",
         CampoCarga::Mes},
        {"another year", 2, 2, "2", "x.xml",
         with(currentAccounts({}), [](Doc& d) { d.ano = QStringLiteral("2015"); }), true, true,
         "Arquivo XML não é referente ao Exercício de 2016!!!", CampoCarga::Nenhum},
        {"registers of another year", 0, 2, "2", "x_MARCO.xml",
         with(regs, [](Doc& d) { d.ano = QStringLiteral("2017"); }), true, true,
         "Arquivo XML não é referente ao Exercício de 2016!!!", CampoCarga::Nenhum},
        {"a year of five digits", 1, 2, "2", "x.xml",
         with(trialBalance({}), [](Doc& d) { d.ano = QStringLiteral("02016"); }), true, true,
         "Arquivo XML não é referente ao Exercício de 2016!!!", CampoCarga::Nenhum},
        {"another month", 2, 2, "2", "x.xml", currentAccounts({}, QStringLiteral("4")), true, true,
         "Arquivo XML não é referente ao Mês Selecionado!!!", CampoCarga::Nenhum},
        {"no month leaf", 1, 2, "2", "x.xml", with(trialBalance({}), [](Doc& d) { d.mes.reset(); }), true,
         true, "Arquivo XML não é referente ao Mês Selecionado!!!", CampoCarga::Nenhum},
        {"unknown court code", 0, 2, "2", "x_MARCO.xml",
         with(regs, [](Doc& d) { d.entidade = QStringLiteral("999"); }), true, true,
         "Código da Entidade do Audesp não Encontrada!!!", CampoCarga::Nenhum},
        // Every refusal of another entity's document names the first place that says so.
        {"another entity's code", 0, 2, "2", "x_MARCO.xml",
         with(regs, [](Doc& d) { d.entidade = QStringLiteral("100"); }), true, true,
         "XML selecionado não pertence a Entidade selecionada!!!\rLinha 6, Entidade: Entidade 100",
         CampoCarga::Nenhum},
        {"a shared court code answers for its lowest entity", 0, 2, "6", "x_MARCO.xml",
         with(regs, [](Doc& d) { d.entidade = QStringLiteral("300"); }), true, true,
         "XML selecionado não pertence a Entidade selecionada!!!\rLinha 6, Entidade: Entidade 300",
         CampoCarga::Nenhum},
        {"gen bound to another prefix", 0, 2, "2", "x_MARCO.xml", otherPrefix, true, true,
         "Arquivo XML não é referente ao Exercício de 2016!!!", CampoCarga::Nenhum},
        // Registers carry no entity of their own: a joint type does not let another entity's in.
        {"another entity's registers typed joint", 0, 2, "2", "x_MARCO.xml",
         with(regs,
              [](Doc& d) {
                  d.entidade = QStringLiteral("100");
                  d.tipoDocumento = QStringLiteral("CADASTROS-CONJUNTO");
              }),
         true, true,
         "XML selecionado não pertence a Entidade selecionada!!!\rLinha 6, Entidade: Entidade 100",
         CampoCarga::Nenhum},
        {"an isolated detail with another entity's item", 2, 2, "2", "x.xml",
         currentAccounts(disponibilidade(200, QStringLiteral("111")) +
                         disponibilidade(100, QStringLiteral("222"))),
         true, true,
         "XML selecionado não pertence a Entidade selecionada!!!\rLinha 13, DisponibilidadeFinanceira: "
         "Entidade 100",
         CampoCarga::Nenhum},
        // An isolated trial balance holds its entity's lines only, as an isolated detail does.
        {"a trial balance without a line of the entity", 1, 2, "2", "x.xml",
         trialBalance(movimento(100, QStringLiteral("1111"), QStringLiteral("1.00"), QStringLiteral("D"))),
         true, true,
         "XML selecionado não pertence a Entidade selecionada!!!\rLinha 11, MovimentoMensal: Entidade 100",
         CampoCarga::Nenhum},
        {"an isolated trial balance with a line of another entity", 1, 2, "2", "x.xml",
         trialBalance(movimento(200, QStringLiteral("1111"), QStringLiteral("1.00"), QStringLiteral("D")) +
                      movimento(100, QStringLiteral("2222"), QStringLiteral("1.00"), QStringLiteral("D")) +
                      movimento(300, QStringLiteral("3333"), QStringLiteral("1.00"), QStringLiteral("D"))),
         true, true,
         "XML selecionado não pertence a Entidade selecionada!!!\rLinha 12, MovimentoMensal: Entidade 100",
         CampoCarga::Nenhum},
        {"a joint trial balance without a line of the entity", 1, 2, "2", "x.xml",
         with(trialBalance(
                  movimento(100, QStringLiteral("1111"), QStringLiteral("1.00"), QStringLiteral("D"))),
              [](Doc& d) { d.tipoDocumento = QStringLiteral("BALANCETE-CONJUNTO"); }),
         true, true,
         "XML selecionado não pertence a Entidade selecionada!!!\rLinha 11, MovimentoMensal: Entidade 100",
         CampoCarga::Nenhum},
        {"a trial balance repeating an account", 1, 2, "2", "x.xml",
         with(trialBalance(
                  movimento(200, QStringLiteral("1111"), QStringLiteral("1.00"), QStringLiteral("D")) +
                  movimento(100, QStringLiteral("1111"), QStringLiteral("1.00"), QStringLiteral("D")) +
                  movimento(200, QStringLiteral("1111"), QStringLiteral("1.00"), QStringLiteral("D"))),
              [](Doc& d) { d.tipoDocumento = QStringLiteral("BALANCETE-CONJUNTO"); }),
         true, true,
         "Erro ao Gravar os Registros do XML!!!\rLinha 13, MovimentoMensal: a conta 1111 se repete no "
         "arquivo",
         CampoCarga::Nenhum},
        // The documents read a line through the chart: one it lacks would leave them, totals and all.
        {"a trial balance line of an account the chart lacks", 1, 2, "2", "x.xml",
         trialBalance(movimento(200, QStringLiteral("1111"), QStringLiteral("1.00"), QStringLiteral("D")) +
                      movimento(200, QStringLiteral("1119"), QStringLiteral("1.00"), QStringLiteral("D"))),
         true, true,
         "Erro ao Gravar os Registros do XML!!!\rLinha 12, MovimentoMensal: a conta 1119 não está no plano "
         "de contas",
         CampoCarga::Nenhum},
        // Another entity's lines and items of a joint document are its own to load; those of a code no
        // entity has would be nobody's.
        {"a joint trial balance line of a code no entity has", 1, 2, "2", "x.xml",
         with(trialBalance(
                  movimento(200, QStringLiteral("1111"), QStringLiteral("1.00"), QStringLiteral("D")) +
                  movimento(0, QStringLiteral("1111"), QStringLiteral("1.00"), QStringLiteral("D")) +
                  movimento(99999, QStringLiteral("2222"), QStringLiteral("1.00"), QStringLiteral("D"))),
              [](Doc& d) { d.tipoDocumento = QStringLiteral("BALANCETE-CONJUNTO"); }),
         true, true,
         "Erro ao Gravar os Registros do XML!!!\rLinha 13, MovimentoMensal: o código Audesp 99999 não é de "
         "nenhuma entidade",
         CampoCarga::Nenhum},
        {"a joint detail's item of a code no entity has", 2, 2, "2", "x.xml",
         with(currentAccounts(disponibilidade(200, QStringLiteral("111")) +
                              disponibilidade(99999, QStringLiteral("222"))),
              [](Doc& d) { d.tipoDocumento = QStringLiteral("BALANCETE-CONJUNTO-CONTA-CORRENTE"); }),
         true, true,
         "Erro ao Gravar os Registros do XML!!!\rLinha 13, DisponibilidadeFinanceira: o código Audesp 99999 "
         "não é de nenhuma entidade",
         CampoCarga::Nenhum},
        // The staging tables have no key: an item given twice would go out twice.
        {"a detail repeating an item", 2, 2, "2", "x.xml",
         currentAccounts(disponibilidade(200, QStringLiteral("111")) +
                         disponibilidade(200, QStringLiteral("222")) +
                         disponibilidade(200, QStringLiteral("111"))),
         true, true,
         "Erro ao Gravar os Registros do XML!!!\rLinha 14, DisponibilidadeFinanceira: o item da conta 111 se "
         "repete no arquivo (linha 12)",
         CampoCarga::Nenhum},
    };
    // One snapshot serves every case, since no case may change a table. A case that did would make
    // the later ones fail too.
    const QStringList before = tables();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new interaction for each case, so that the texts and questions compared below are
        // those of this run alone.
        test::ScriptedInteraction user;
        if (c.asked)
            user.answer(true);
        // The callbacks given to the run read these two members, so they must be set before the
        // click.
        valid = c.valid;
        text = c.doc.text();
        QString path;
        // An empty name leaves the path null, which is the "no file" case.
        if (*c.file) {
            dir.write(QString::fromUtf8(c.file), text);
            path = dir.file(QString::fromUtf8(c.file));
        }
        IncorporationRun r(
            IncorporationServices{.db = db,
                                  .ui = user,
                                  .loaders = loaders,
                                  .validaXml = [this](const QString&, TipoArquivo) { return valid; },
                                  .texto = [this] { return text; }},
            ModoCarga::Normal);
        const CargaResult result =
            r.BtnOkClick({Operacao::Inclusao, c.tipo, c.mes, QString::fromUtf8(c.entidade), path});
        EXPECT_FALSE(result.committed);
        EXPECT_EQ(result.foco, c.foco);
        // Compares the whole list: a refusal tells the user one thing and adds no second message.
        EXPECT_EQ(user.texts(), QStringList{c.message});
        EXPECT_EQ(tables(), before);
        // The unit of work has to be closed as well as undone; one still active on this attachment
        // would reach into the next case.
        EXPECT_EQ(UnitOfWork::active(db), nullptr);
        if (c.asked) {
            ASSERT_EQ(user.questions().size(), 1u);
            // Answering Yes may replace the month's loaded data, so the default has to be No.
            EXPECT_FALSE(user.questions()[0].defaultYes);
        }
    }
}

// A file of another type is told so through the real intake, before its schema is tried and
// before anything is asked or deleted.
TEST_F(LoadRun, AFileOfAnotherTypeIsToldSoBeforeItsSchema) {
    xml::writeSchemaPackage(dir.file(QStringLiteral("xsd")), QStringLiteral("2016"));
    // The intake finds the schemas through this setting: its settings get the temporary folder as
    // iniFolder, and XSDOFICIAL points to the package written just above.
    dir.write(QStringLiteral("AUDESP.INI"),
              "[PATH]\r\nXSDOFICIAL=" + dir.file(QStringLiteral("xsd")).toUtf8() + "\r\n");
    // The folder comes from a macro joined to the literal when the test is compiled. The demo file
    // is copied to the temporary folder and the run gets the copy.
    QFile demo(QStringLiteral(AUDESP_DEMO_ENTITIES_DIR "/INSTITUTO_BALANCETE_MARCO_2016.xml"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    dir.write(QStringLiteral("INSTITUTO_BALANCETE_MARCO_2016.xml"), demo.readAll());
    // A file of this system keeps its root as written (another program's gets the court's).
    Doc otherNamespace = registers(codigoAplicacao(QStringLiteral("I")));
    otherNamespace.area = QStringLiteral("dadoscontabeis");
    QByteArray own = otherNamespace.text();
    // The comments go after the first line break, just below the XML declaration, because a
    // declaration must be the very first thing in a document.
    own.insert(own.indexOf('\n') + 1, "<!--*-->\n<!--*-->\n<!--*     QUARVELO *-->\n");
    dir.write(QStringLiteral("x_MARCO.xml"), own);
    const struct {
        const char* name;
        TipoArquivo tipo;
        const char* file;
    } cases[] = {
        {"the demo institute's trial balance as current accounts", TipoArquivo::ContasCorrentes,
         "INSTITUTO_BALANCETE_MARCO_2016.xml"},
        {"registers whose root is in another namespace", TipoArquivo::CadastrosContabeis, "x_MARCO.xml"},
    };
    const QStringList before = tables();
    xml::SchemaValidator validator;
    IntakeSettings settings;
    settings.iniFolder = dir.path();
    settings.nomesXsd = buildNomesXsd(QStringLiteral("2016"), anoLayout(QStringLiteral("2016")));
    settings.exercicio = 2016;
    // A fixed date keeps the result from depending on the day the test is run.
    settings.hoje = QDate(2016, 4, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedInteraction user;
        // The run's callbacks hold a reference to the intake, so it is declared first and outlives
        // the run.
        XmlIntake intake(user, validator, settings);
        IncorporationRun r(IncorporationServices{.db = db,
                                                 .ui = user,
                                                 .loaders = loaders,
                                                 .validaXml =
                                                     [&intake](const QString& path, TipoArquivo tipo) {
                                                         return intake.Valida_xml(path, tipo);
                                                     },
                                                 .texto = [&intake] { return intake.texto(); }},
                           ModoCarga::Normal);
        const CargaResult result = r.BtnOkClick(
            {Operacao::Inclusao, int(c.tipo), 2, QStringLiteral("3"), dir.file(QString::fromLatin1(c.file))});
        EXPECT_FALSE(result.committed);
        // The first message is the intake's, naming the cause; the second is the run's own, the
        // same one it gives when the stub validation returns false in the refusals test.
        EXPECT_EQ(user.texts(),
                  (QStringList{QStringLiteral("Arquivo XML não é referente ao Arquivo Selecionado!!!"),
                               QStringLiteral("Operação Cancelada!!!\rArquivo com Erros, verifique!!!")}));
        EXPECT_TRUE(user.questions().empty());
        EXPECT_EQ(tables(), before);
    }
}

// The second argument is the zero-based month: 2 asks for MARÇO or 03, and 12 for ENCERRAMENTO or
// 13. Letter case does not matter.
TEST_F(LoadRun, RegistersPathNamesTheMonthWithOrWithoutCedilla) {
    EXPECT_TRUE(caminhoDoMes(QStringLiteral("/x/camara_marco.xml"), 2));
    EXPECT_TRUE(caminhoDoMes(QStringLiteral("/x/CAMARA MARÇO.XML"), 2));
    EXPECT_TRUE(caminhoDoMes(QStringLiteral("/x/camara março.xml"), 2));
    // A shortened month name is not enough.
    EXPECT_FALSE(caminhoDoMes(QStringLiteral("/x/camara_marc.xml"), 2));
    EXPECT_TRUE(caminhoDoMes(QStringLiteral("/x/encerramento_parcial.xml"), 12));
    EXPECT_FALSE(caminhoDoMes(QStringLiteral("/x/dezembro.xml"), 12));
    // The month's number, standing apart in the file's name, names it too; nowhere else.
    EXPECT_TRUE(caminhoDoMes(QStringLiteral("/x/CADASTROS_INSTITUTO_03_2016.xml"), 2));
    // A hyphen separates as an underscore does, and the dot of the extension closes the number.
    EXPECT_TRUE(caminhoDoMes(QStringLiteral("/x/cadastros-03.xml"), 2));
    EXPECT_FALSE(caminhoDoMes(QStringLiteral("/x/CADASTROS_INSTITUTO_04_2016.xml"), 2));
    // The digits 03 are there, but inside 2003, so they do not stand apart as a month.
    EXPECT_FALSE(caminhoDoMes(QStringLiteral("/x/CADASTROS_2003.xml"), 2));
    // The folder is named 03, yet only the file's own name is searched for the number.
    EXPECT_FALSE(caminhoDoMes(QStringLiteral("/03/CADASTROS_2016.xml"), 2));
    EXPECT_TRUE(caminhoDoMes(QStringLiteral("/x/CADASTROS_13_2016.xml"), 12));
}

TEST_F(LoadRun, AnsweringNoChangesNothing) {
    const QStringList before = tables();
    text = registers(codigoAplicacao(QStringLiteral("I"))).text();
    dir.write(QStringLiteral("c_MARCO.xml"), text);
    // Queued for the load; the deletion further down asks its own question and gets its own No.
    ui.answer(false);
    EXPECT_FALSE(
        run().BtnOkClick({Operacao::Inclusao, 0, 2, "2", dir.file(QStringLiteral("c_MARCO.xml"))}).committed);
    ui.answer(false);
    // A deletion reads no document, so its path is left empty.
    EXPECT_FALSE(run().BtnOkClick({Operacao::Exclusao, 0, 2, "2", {}}).committed);
    EXPECT_EQ(tables(), before);
    EXPECT_TRUE(ui.texts().isEmpty());
    ASSERT_EQ(ui.questions().size(), 2u);
    EXPECT_EQ(ui.questions()[1].text,
              QStringLiteral(
                  "Deseja realmente excluir os registros de CADASTROS CONTÁBEIS referente ao mês de MARÇO "
                  "pertencente a entidade CAMARA?"));
    EXPECT_FALSE(ui.questions()[1].defaultYes);
}

// While a monthly run generates the chamber's March (its joint package holds every entity's month),
// neither loading nor deleting the chamber's March document is let in: the user is told who holds
// it, after the question and before any change, and the tables stay as they were. April is free.
TEST_F(LoadRun, AMonthBeingGeneratedElsewhereIsNeitherLoadedNorDeleted) {
    // A second attachment to the same database plays the other workstation.
    FbAttachment other(test::SuiteFixture::params(suite.yearDatabasePath()));
    const QStringList before = tables();
    const QString told =
        QStringLiteral("O mês de Março de 2016 da entidade 2 está sendo gerado em outra estação "
                       "(usuário ANA, estação PC-2). Aguarde o fim desse trabalho e tente novamente.");
    {
        // The hold takes the month's real number, 3 for March, while BtnOkClick takes the index 2
        // for the same month. It covers entities 1, 2 and 3 under the user and station quoted in
        // the message.
        const generation::MonthHold held(
            other, {1, 2, 3}, QStringLiteral("2016"), 3,
            {QStringLiteral("ANA"), QStringLiteral("PC-2"), QStringLiteral("gerado")});
        // Without the hold the refusals below would have no cause, so the test ends here if it was
        // not obtained.
        ASSERT_TRUE(held.held());
        EXPECT_FALSE(
            load(registers(codigoAplicacao(QStringLiteral("I"))), TipoArquivo::CadastrosContabeis).committed);
        // The Yes is needed because the hold is checked after the question.
        ui.answer(true);
        EXPECT_FALSE(run().BtnOkClick({Operacao::Exclusao, 0, 2, "2", {}}).committed);
        EXPECT_EQ(tables(), before);
        // The same text twice: once for the refused load and once for the refused deletion.
        EXPECT_EQ(ui.texts(), (QStringList{told, told}));
        ui.answer(true);
        // Index 3 is April, outside the hold. Nothing is loaded there, and the deletion still
        // counts as committed.
        EXPECT_TRUE(run().BtnOkClick({Operacao::Exclusao, 0, 3, "2", {}}).committed);
    }
    // The hold ended with the block above, so the load refused before now goes through.
    EXPECT_TRUE(
        load(registers(codigoAplicacao(QStringLiteral("I"))), TipoArquivo::CadastrosContabeis).committed);
}

// A month never loaded is loaded on a question that deletes nothing; once loaded, the next load
// says it replaces what was loaded.
TEST_F(LoadRun, OnlyALoadedMonthIsSaidToBeReplaced) {
    // The first pass finds April empty; the second finds what the first one loaded, which changes
    // the question. The file name has ABRIL to agree with index 3.
    for (int time = 0; time < 2; ++time)
        EXPECT_TRUE(load(registers(codigoAplicacao(QStringLiteral("I"))), TipoArquivo::CadastrosContabeis,
                         QStringLiteral("2"), QStringLiteral("camara_ABRIL.xml"), 3)
                        .committed);
    ASSERT_EQ(ui.questions().size(), 2u);
    EXPECT_EQ(ui.questions()[0].text,
              QStringLiteral("Deseja realmente carregar os dados de CADASTROS CONTÁBEIS do "
                             "mês de ABRIL pertencente a entidade CAMARA?"));
    EXPECT_EQ(
        ui.questions()[1].text,
        QStringLiteral("Os dados já incluídos de CADASTROS CONTÁBEIS do mês de ABRIL pertencente a entidade "
                       "CAMARA serão excluídos para a Importação!!!\rDeseja realmente continuar?"));
    for (const auto& question : ui.questions())
        EXPECT_FALSE(question.defaultYes);
}

// A month another workstation loads while this one's first-load question is open is asked about
// again, as a month this load replaces; answered No, what the other loaded stays as it was.
TEST_F(LoadRun, AMonthLoadedElsewhereWhileTheQuestionIsOpenIsAskedAboutAgain) {
    // Tells the first question from the later ones. The load made inside the handler asks a
    // question too and so calls the handler again; without the flag it would start yet another
    // load, and so on without end.
    bool elsewhere = false;
    QStringList afterTheOther;
    ui.onQuestion([&](const test::ScriptedInteraction::Question&) {
        // exchange returns the old value while setting the flag, so the work below is done for the
        // first question only.
        if (std::exchange(elsewhere, true))
            return;
        // This inner load stands for the other workstation's, though it goes through the same
        // attachment. It queues a Yes of its own, so the outer load still has a Yes for the
        // question already open.
        EXPECT_TRUE(load(registers(codigoAplicacao(QStringLiteral("I"))), TipoArquivo::CadastrosContabeis,
                         QStringLiteral("2"), QStringLiteral("camara_ABRIL.xml"), 3)
                        .committed);
        afterTheOther = tables();
        ui.answer(false); // the question this load asks again
    });
    EXPECT_FALSE(load(registers(codigoAplicacao(QStringLiteral("I"))), TipoArquivo::CadastrosContabeis,
                      QStringLiteral("2"), QStringLiteral("camara_ABRIL.xml"), 3)
                     .committed);
    const QString first = QStringLiteral(
        "Deseja realmente carregar os dados de CADASTROS CONTÁBEIS do mês de ABRIL pertencente a entidade "
        "CAMARA?");
    QStringList asked;
    for (const auto& question : ui.questions())
        asked << question.text;
    // The first text appears twice, for the outer load and then for the inner one. The third
    // question is the outer load's again, now that the month has data to replace.
    EXPECT_EQ(asked,
              (QStringList{first, first,
                           "Os dados já incluídos de CADASTROS CONTÁBEIS do mês de ABRIL pertencente a "
                           "entidade CAMARA serão excluídos para a Importação!!!\rDeseja realmente "
                           "continuar?"}));
    // Compared with the state after the inner load and not with the start of the test: the rows of
    // the other load must survive the No.
    EXPECT_EQ(tables(), afterTheOther);
}

TEST_F(LoadRun, TypeWithoutLoaderIsNotTaken) {
    // Emptied before run() is called, so that the run is built with no loader for any type.
    loaders = RecordLoaders{};
    text = registers(codigoAplicacao(QStringLiteral("I"))).text();
    const QStringList before = tables();
    // The file does not exist and no answer is queued, yet the one message expected is about the
    // type.
    EXPECT_FALSE(
        run().BtnOkClick({Operacao::Inclusao, 0, 2, "2", QStringLiteral("/nada_MARCO.xml")}).committed);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Carga deste tipo de arquivo ainda não disponível!")});
    EXPECT_EQ(tables(), before);
}

TEST_F(LoadRun, RegistersReplaceTheMonthAndOneMarker) {
    // A header leaf repeated in the body and an element no table describes are passed over.
    const Doc doc =
        registers(codigoAplicacao(QStringLiteral("I")) +
                  QStringLiteral("<gen:Entidade>100</gen:Entidade><Desconhecido><CodigoAplicacao/>"
                                 "</Desconhecido>") +
                  codigoAplicacao(QStringLiteral("A")));
    // The first pass replaces the seeded March and the second replaces the first. Had either one
    // added to what was there, the counts below would be higher.
    for (int time = 0; time < 2; ++time) {
        const CargaResult result = load(doc, TipoArquivo::CadastrosContabeis);
        EXPECT_TRUE(result.committed);
    }
    EXPECT_EQ(ui.texts(), QStringList(2, QStringLiteral("Registros do XML Gravados com Sucesso!!!")));
    // Both rows carry 200, the code in the header, and not the 100 repeated in the body. The
    // seeded "OLD" row is gone.
    EXPECT_EQ(test::rows(db,
                         "SELECT ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC, OPERACAO FROM ADP_CAD_APLICACAO "
                         "ORDER BY OPERACAO"),
              (QStringList{"2|200|03|2016|A", "2|200|03|2016|I"}));
    // One marker is left after the seeded one and two loads, so a load replaces the marker instead
    // of adding another.
    EXPECT_EQ(
        test::rows(
            db,
            "SELECT COUNT(*) FROM DESCRITOR WHERE ENTIDADE_DURV = '2' AND MES = '03' AND TIPO = 'CADASTRO'"),
        QStringList{"1"});
    // Two rows with two different CODIGO values: each loaded row gets a code of its own.
    EXPECT_EQ(test::rows(db, "SELECT COUNT(DISTINCT CODIGO) FROM ADP_CAD_APLICACAO"), QStringList{"2"});
    EXPECT_EQ(afterRuns, 2);
    EXPECT_EQ(validated, dir.file(QStringLiteral("camara_MARCO.xml")));
}

// The panel reads the marker rows under the code the run writes them with, however it was typed.
TEST_F(LoadRun, LoadedMonthsPanelNormalisesTheTypedCode) {
    const Doc doc = registers(codigoAplicacao(QStringLiteral("I")));
    ui.answer(true);
    text = doc.text();
    dir.write(QStringLiteral("x_ABRIL.xml"), text);
    // Loaded under "02", whereas the seeded March marker is under "2". The panel must find both
    // months whichever way the code is typed.
    ASSERT_TRUE(run()
                    .BtnOkClick({Operacao::Inclusao, 0, 3, QStringLiteral("02"), dir.file("x_ABRIL.xml")})
                    .committed);
    for (const char* typed : {"2", "02", " 002 "}) {
        SCOPED_TRACE(typed);
        const auto months = run().StatusXML(TipoArquivo::CadastrosContabeis, QString::fromLatin1(typed));
        // The array is indexed like the window's months: 2 is the seeded March and 3 the April
        // just loaded.
        EXPECT_TRUE(months[2]);
        EXPECT_TRUE(months[3]);
        // Makes sure that no other month is shown as loaded.
        EXPECT_EQ(std::count(months.begin(), months.end(), true), 2);
    }
}

// A refused row rolls back the whole file, the deletion of the month's earlier rows included,
// and the message names the row.
TEST_F(LoadRun, RefusedRowLeavesEveryTableAsBefore) {
    const QStringList before = tables();
    // The second record's 21-character OPERACAO is the one refused. The record before it is good,
    // so the rollback has a new row to undo besides the deletion of the old ones.
    const CargaResult result = load(registers(codigoAplicacao(QStringLiteral("I")) +
                                              codigoAplicacao(QStringLiteral("OPERACAO LONGA DEMAIS"))),
                                    TipoArquivo::CadastrosContabeis);
    EXPECT_FALSE(result.committed);
    EXPECT_EQ(tables(), before);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
    EXPECT_TRUE(ui.texts()[0].startsWith(
        QStringLiteral("Erro ao Gravar os Registros do XML!!!\rLinha 12, CodigoAplicacao: ")))
        << ui.texts()[0].toStdString();
    EXPECT_EQ(UnitOfWork::active(db), nullptr);
}

// A marker row the database refuses is shown with its reason, and the file is rolled back whole.
TEST_F(LoadRun, RefusedMarkerRollsTheFileBack) {
    // Created after SetUp, which inserts markers itself: with the trigger already there, the
    // seeding would be refused as well.
    db.executeImmediate("CREATE EXCEPTION E_MARCADOR 'marcador recusado'");
    db.executeImmediate("CREATE TRIGGER DESCRITOR_RECUSA FOR DESCRITOR ACTIVE BEFORE INSERT POSITION 0 AS "
                        "BEGIN EXCEPTION E_MARCADOR; END");
    const QStringList before = tables();
    EXPECT_FALSE(
        load(registers(codigoAplicacao(QStringLiteral("I"))), TipoArquivo::CadastrosContabeis).committed);
    EXPECT_EQ(tables(), before);
    // Two messages are expected: the database's reason, framed between the warning and the
    // cancellation, and then the general failure of the load.
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_TRUE(ui.texts()[0].startsWith(QStringLiteral("Atenção: O seguinte erro ocorreu: \r\r")));
    EXPECT_TRUE(ui.texts()[0].contains(QStringLiteral("marcador recusado")));
    EXPECT_TRUE(ui.texts()[0].endsWith(QStringLiteral("\r\rOperação Cancelada !!!")));
    EXPECT_EQ(ui.texts()[1], QStringLiteral("Erro ao Gravar os Registros do XML!!!"));
}

// A throw mid-walk leaves no transaction behind: the next good run commits its own rows only.
TEST_F(LoadRun, ThrowMidWalkLeavesNothingForTheNextRun) {
    const QStringList before = tables();
    // The "THROW" record makes the test loader throw after "X" has been handled. The exception
    // must reach the caller and not be turned into a message.
    EXPECT_THROW(
        load(registers(codigoAplicacao(QStringLiteral("X")) + codigoAplicacao(QStringLiteral("THROW"))),
             TipoArquivo::CadastrosContabeis),
        std::runtime_error);
    EXPECT_EQ(UnitOfWork::active(db), nullptr);
    EXPECT_EQ(tables(), before);
    // afterRun is called even when the run is left by an exception.
    EXPECT_EQ(afterRuns, 1);
    EXPECT_TRUE(
        load(registers(codigoAplicacao(QStringLiteral("I"))), TipoArquivo::CadastrosContabeis).committed);
    // Only the new row is there: "X" from the failed run did not come back with this commit, and
    // "OLD" was replaced by it.
    EXPECT_EQ(test::rows(db, "SELECT OPERACAO FROM ADP_CAD_APLICACAO"), QStringList{"I"});
}

// A text node beyond the reader's limit gets past a validation that takes it, then stops the walk:
// the file is refused as invalid, and nothing of it stays.
TEST_F(LoadRun, TextNodeTheReaderCannotTakeRefusesTheFile) {
    const QStringList before = tables();
    // The text is 20 * 1024 * 1024 = 20,971,520 characters long. The stub validation accepts it,
    // so the failure has to come from the walk.
    const Doc doc = registers(codigoAplicacao(QString(20 * 1024 * 1024, QLatin1Char('I'))));
    const CargaResult result = load(doc, TipoArquivo::CadastrosContabeis);
    EXPECT_FALSE(result.committed);
    ASSERT_EQ(ui.texts().size(), 1);
    // Only the start of the message is compared, as what follows depends on the reader; the
    // failure output is cut to 200 characters.
    EXPECT_TRUE(ui.texts().first().startsWith(QStringLiteral("Arquivo inválido! \rLINHA:")))
        << ui.texts().first().left(200).toStdString();
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(UnitOfWork::active(db), nullptr);
}

TEST_F(LoadRun, JointCurrentAccountsKeepTheChosenEntitysItems) {
    // Three items, the middle one of another entity. The first uses element names with the "_14"
    // suffix and must be read like the plain ones.
    Doc doc = currentAccounts(disponibilidade(200, QStringLiteral("111"), QStringLiteral("_14")) +
                              disponibilidade(100, QStringLiteral("222")) +
                              disponibilidade(200, QStringLiteral("333")));
    // The joint type is what lets this document in: an isolated one would be refused for its
    // header code 100 and for item 222, as the refusals test shows.
    doc.tipoDocumento = QStringLiteral("BALANCETE-CONJUNTO");
    doc.entidade = QStringLiteral("100"); // the city hall sends the joint document
    EXPECT_TRUE(load(doc, TipoArquivo::ContasCorrentes).committed);
    EXPECT_EQ(test::rows(db, "SELECT ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC, CONTACONTABIL FROM "
                             "ADP_CCR_DISPONIBILIDADE ORDER BY CONTACONTABIL"),
              (QStringList{"2|200|03|2016|111", "2|200|03|2016|333"}));
}

TEST_F(LoadRun, TrialBalanceStoresDebitMinusCreditOfTheChosenEntity) {
    // The letter gives the sign of the final balance: 1500.00 with C is stored as -1500 and
    // 1500.00 with D as 1500. For account 2222, the last two arguments, 7.00 and 5.00, are stored
    // as CREDI 7 and DEBIT 5.
    Doc doc =
        trialBalance(movimento(200, QStringLiteral("1111"), QStringLiteral("1500.00"), QStringLiteral("C")) +
                     movimento(200, QStringLiteral("2222"), QStringLiteral("1500.00"), QStringLiteral("D"),
                               QStringLiteral("7.00"), QStringLiteral("5.00")) +
                     movimento(100, QStringLiteral("3333"), QStringLiteral("9.00"), QStringLiteral("D")));
    // A root element with the "_13" suffix is accepted for March too.
    doc.root = QStringLiteral("BalanceteContabilGeral_13");
    doc.tipoDocumento = QStringLiteral("BALANCETE-CONJUNTO"); // the city hall's line is not the chamber's
    EXPECT_TRUE(load(doc, TipoArquivo::ContasContabeis).committed);
    // UG is the system's entity number 2, not the court code 200. The query has no filter, so it
    // also shows that the seeded rows of the entity, MES 3 and -888, were replaced.
    EXPECT_EQ(
        test::rows(db, "SELECT UG, MES, BALCO, SALDO_INICIAL, DEBIT, CREDI, SALDO_FINAL FROM CONPLA_TCE_MES "
                       "ORDER BY BALCO"),
        (QStringList{"2|3|1111|0.0000|7.0000|5.0000|-1500.0000", "2|3|2222|0.0000|5.0000|7.0000|1500.0000"}));
}

TEST_F(LoadRun, DeletionEmptiesTheMonthOfTheEntityAndType) {
    // Fills months 03 and 04 of entities 2 and 3, so that the deletion of one month of one entity
    // has neighbours it must not touch.
    for (const char* mes : {"03", "04"})
        for (int entidade : {2, 3}) {
            // SetUp has already inserted the marker of entity 2 for March; a second one would show
            // up in the final list.
            if (entidade != 2 || QLatin1String(mes) != QLatin1String("03"))
                RowBuilder(db, "DESCRITOR")
                    .set("ENTIDADE_DURV", QString::number(entidade))
                    .set("MES", mes)
                    .set("EXERC", "2016")
                    .set("TIPO", "CADASTRO")
                    .insert();
            // Each table gets three rows for each entity and month: one of 2016, one without a
            // year and one of 2015.
            for (const RecordKind& kind : fileType(TipoArquivo::CadastrosContabeis).records)
                for (const FbValue& exerc :
                     {FbValue(QStringLiteral("2016")), FbValue(), FbValue(QStringLiteral("2015"))})
                    RowBuilder(db, QString::fromUtf8(kind.table.text()))
                        .set("CODIGO", 0)
                        .set("ENTIDADE_DURV", entidade)
                        .set("MES", mes)
                        .set("EXERC", exerc)
                        .insert();
        }
    ui.answer(true);
    // Deletes March, index 2, of entity 3.
    const CargaResult result = run().BtnOkClick({Operacao::Exclusao, 0, 2, "3", {}});
    EXPECT_TRUE(result.committed);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Registros do XML Excluídos com Sucesso!!!")});
    for (const RecordKind& kind : fileType(TipoArquivo::CadastrosContabeis).records) {
        SCOPED_TRACE(kind.table.text());
        // Of the March rows only the one of 2015 stays: a row without a year is deleted along with
        // those of 2016. April keeps its three.
        EXPECT_EQ(test::rows(db, Sql("SELECT ENTIDADE_DURV, MES, EXERC FROM ") + Sql(kind.table) +
                                     Sql(" WHERE ENTIDADE_DURV = 3 ORDER BY MES, EXERC")),
                  (QStringList{"3|03|2015", "3|04|<null>", "3|04|2015", "3|04|2016"}));
        // Entity 2 keeps 2 months x 3 rows = 6 in each table, and 7 in ADP_CAD_APLICACAO, where
        // SetUp had put one more.
        EXPECT_EQ(
            test::rows(db, Sql("SELECT COUNT(*) FROM ") + Sql(kind.table) + Sql(" WHERE ENTIDADE_DURV = 2")),
            QStringList{kind.table.text() == std::string_view("ADP_CAD_APLICACAO") ? "7" : "6"});
    }
    // The marker goes with the rows: entity 3 loses March and the other three markers stay.
    EXPECT_EQ(
        test::rows(db, "SELECT ENTIDADE_DURV, MES FROM DESCRITOR WHERE TIPO = 'CADASTRO' ORDER BY 1, 2"),
        (QStringList{"2|03", "2|04", "3|04"}));
}

// Deleting a month with nothing loaded deletes nothing and says so, not that it succeeded.
TEST_F(LoadRun, DeletingAMonthWithNothingLoadedSaysNothingWasDeleted) {
    const QStringList before = tables();
    ui.answer(true);
    // Index 4 is May, for which nothing was seeded. The run still counts as committed; only the
    // message tells the difference.
    EXPECT_TRUE(run().BtnOkClick({Operacao::Exclusao, 0, 4, "2", {}}).committed);
    EXPECT_EQ(ui.texts(),
              QStringList{QStringLiteral("Não havia registros de CADASTROS CONTÁBEIS do mês de MAIO "
                                         "carregados para a entidade CAMARA: nada foi excluído.")});
    EXPECT_EQ(tables(), before);
}

TEST_F(LoadRun, DeletionOfTrialBalanceAndCurrentAccounts) {
    // An April row that the deletion of March has to leave in place.
    RowBuilder(db, "CONPLA_TCE_MES").set("MES", 4).set("UG", 2).set("BALCO", "ABRIL").insert();
    for (const RecordKind& kind : fileType(TipoArquivo::ContasCorrentes).records)
        for (const char* mes : {"03", "04"})
            RowBuilder(db, QString::fromUtf8(kind.table.text()))
                .set("CODIGO", 0)
                .set("ENTIDADE_DURV", 2)
                .set("MES", mes)
                .set("EXERC", "2016")
                .insert();
    // One Yes for each of the two deletions below.
    ui.answer(true);
    ui.answer(true);
    EXPECT_TRUE(run().BtnOkClick({Operacao::Exclusao, 1, 2, "2", {}}).committed);
    EXPECT_TRUE(run().BtnOkClick({Operacao::Exclusao, 2, 2, "2", {}}).committed);
    // The March row and the one with MES -888 are both gone, and only April remains.
    EXPECT_EQ(test::rows(db, "SELECT UG, MES, BALCO FROM CONPLA_TCE_MES"), QStringList{"2|4|ABRIL"});
    for (const RecordKind& kind : fileType(TipoArquivo::ContasCorrentes).records)
        EXPECT_EQ(test::rows(db, Sql("SELECT MES FROM ") + Sql(kind.table) + Sql(" WHERE ENTIDADE_DURV = 2")),
                  QStringList{"04"})
            << kind.table.text();
    // Each deletion took the marker of its own type, so the registers' marker is the only one
    // left.
    EXPECT_EQ(test::rows(db, "SELECT TIPO FROM DESCRITOR"), QStringList{"CADASTRO"});
}

TEST_F(LoadRun, PreviousExerciseChecksAndShowsTheYearBefore) {
    // A marker of the year before, which only a run in previous-exercise mode should see.
    RowBuilder(db, "DESCRITOR")
        .set("ENTIDADE_DURV", "1")
        .set("MES", "14")
        .set("EXERC", "2015")
        .set("TIPO", "CORRENTE")
        .insert();
    IncorporationRun anterior = run(ModoCarga::ExercicioAnterior);
    EXPECT_EQ(anterior.exercicio(), 2015);
    const auto months = anterior.StatusXML(TipoArquivo::ContasCorrentes, QStringLiteral("1"));
    // MES "14" is at index 13, and it is the only month shown: the 2016 markers do not count in
    // this mode.
    EXPECT_TRUE(months[13]);
    EXPECT_EQ(std::count(months.begin(), months.end(), true), 1);
    // Entity 1 is accepted in this mode, while a normal run knows no name for it, in line with its
    // refusal in the refusals test.
    EXPECT_EQ(anterior.nomeEntidade(QStringLiteral("1")), QStringLiteral("PREFEITURA"));
    EXPECT_EQ(run().nomeEntidade(QStringLiteral("1")), std::nullopt);

    // A 2015 row for the load to replace, so that the final query can tell a replacement from an
    // addition.
    RowBuilder(db, "ADP_CCR_DISPONIBILIDADE")
        .set("CODIGO", 0)
        .set("ENTIDADE_DURV", 1)
        .set("MES", "14")
        .set("EXERC", "2015")
        .set("CONTACONTABIL", "VELHA")
        .insert();
    Doc doc = currentAccounts(disponibilidade(100, QStringLiteral("NOVA"), QStringLiteral("_14")),
                              QStringLiteral("14"));
    doc.root = QStringLiteral("DetalheMovimentoMensal_14");
    doc.ano = QStringLiteral("2015");
    doc.entidade = QStringLiteral("100");
    // The searched text ends the opening tag as well as the closing one, so both are renamed and
    // the document stays well formed.
    doc.body.replace(QStringLiteral("ContasCorrentes>"), QStringLiteral("ContasCorrentes_14>"));
    text = doc.text();
    dir.write(QStringLiteral("anterior.xml"), text);
    ui.answer(true);
    // Index 13 is stored as MES "14", the month the document gives.
    EXPECT_TRUE(
        anterior.BtnOkClick({Operacao::Inclusao, 2, 13, "1", dir.file(QStringLiteral("anterior.xml"))})
            .committed)
        << ui.texts().join(QLatin1Char('\n')).toStdString();
    // "VELHA" gave way to "NOVA". The filter leaves out the 2016 row that SetUp inserted for
    // entity 2.
    EXPECT_EQ(test::rows(db, "SELECT ENTIDADE_DURV, MES, EXERC, CONTACONTABIL FROM ADP_CCR_DISPONIBILIDADE "
                             "WHERE EXERC = '2015'"),
              QStringList{"1|14|2015|NOVA"});
}

// The walk reads no database: a recording target sees the deletion and the rows it would write.
TEST(DocumentWalkWithoutDatabase, RecordsRowsInDocumentOrder) {
    // Stands in for the database. It knows a single court code, 200, as entity 2, and has none for
    // another code.
    struct Recording : WalkTarget {
        std::optional<int> empresaDoCodigo(int codigo) override {
            return codigo == 200 ? std::optional(2) : std::nullopt;
        }
        void apagaTabela(const DeletionScope& scope) override { deleted.push_back(scope.mes); }
        // Returning no text means the row was accepted; a text would be the reason for refusing
        // it.
        std::optional<QString> insert(const RecordKind& kind, const StagedRow& row) override {
            QString line = QString::fromUtf8(kind.table.text());
            // Only columns holding text are written to the line. Those with a number or a null are
            // passed over, so the lines expected below do not show them.
            for (const auto& [column, value] : row.columns)
                if (const auto* text = std::get_if<QString>(&value))
                    line += QLatin1Char(' ') + column + QLatin1Char('=') + *text;
            rows << line;
            return std::nullopt;
        }
        std::vector<int> deleted;
        QStringList rows;
    } target;
    test::ScriptedInteraction ui;
    const RecordLoaders loaders = testLoaders();
    WalkChoices choices;
    choices.tipo = TipoArquivo::ContasCorrentes;
    // The walk takes the month's number, so 3 is March here, unlike the zero-based index of
    // BtnOkClick. It is written to the rows as "03".
    choices.mes = 3;
    choices.entidade = QStringLiteral("2");
    choices.entidadeAudesp = 200;
    choices.anoEsperado = 2016;
    DocumentWalk walk(target, ui, loaders, choices);
    // The group element is put in lower case in both tags, and its items must still be found: its
    // name is matched without regard to case.
    const WalkOutcome outcome = walk.PERCORRE_XML(
        currentAccounts(disponibilidade(200, QStringLiteral("1")) + disponibilidade(200, QStringLiteral("2")))
            .text()
            .replace("<ContasCorrentes>", "<contascorrentes>")
            .replace("</ContasCorrentes>", "</contascorrentes>"));
    EXPECT_FALSE(outcome.stopped) << outcome.failure.toStdString();
    // One deletion for the whole document, though it has two items.
    EXPECT_EQ(target.deleted, std::vector<int>{3});
    EXPECT_EQ(target.rows, (QStringList{"ADP_CCR_DISPONIBILIDADE CONTACONTABIL=1 MES=03 EXERC=2016",
                                        "ADP_CCR_DISPONIBILIDADE CONTACONTABIL=2 MES=03 EXERC=2016"}));
    EXPECT_EQ(outcome.written, 2);

    // A Windows-1252 text without declaration is walked as the file has it, decoded as it is read.
    target.rows.clear();
    // The "#" keeps a place for the euro sign, which Latin-1 cannot hold.
    const QByteArray utf8 = currentAccounts(disponibilidade(200, QStringLiteral("EDUCAÇÃO#"))).text();
    // Dropping the first line removes the declaration. The accented letters have the same bytes in
    // Latin-1 and Windows-1252, and byte 0x80, put where the "#" was, is the euro sign in
    // Windows-1252 alone.
    const QByteArray cp1252 =
        QString::fromUtf8(utf8.mid(utf8.indexOf('\n') + 1)).toLatin1().replace('#', '\x80');
    const WalkOutcome undeclared = DocumentWalk(target, ui, loaders, choices).PERCORRE_XML(cp1252);
    EXPECT_FALSE(undeclared.stopped) << undeclared.failure.toStdString();
    // The euro sign in the row shows that the bytes were read as Windows-1252: as Latin-1, 0x80
    // would be a control character.
    EXPECT_EQ(target.rows, QStringList{QStringLiteral(
                               "ADP_CCR_DISPONIBILIDADE CONTACONTABIL=EDUCAÇÃO€ MES=03 EXERC=2016")});
}

} // namespace
