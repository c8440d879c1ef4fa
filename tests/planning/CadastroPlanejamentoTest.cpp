/*
 * Runs the planning register step on a plan kept in a test database and checks what it leaves
 * behind: the XML file, the error lines, the row states and, in places, the indicator codes stored
 * in the plan. A typical test changes the plan with SQL, calls write, and reads the file back with
 * the same mode and month. Whole documents are compared with hand-written ones, single rules by
 * fragments of the XML. The log belongs to the fixture and collects across writes, so a test that
 * writes in a loop clears it before each round. The cycle and file name rules are plain functions,
 * tested without a database.
 */
#include "planning/CadastroPlanejamento.h"

#include "bindings/planning/CadastroPlanejamento.h"
#include "core/app/DataModule.h"
#include "generation/RunLog.h"

#include "RegisterFixture.h"
#include "support/PackageValidity.h"

#include <QFile>

#include <optional>

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

// The register written by `call` with the plan of the fixture.
class Register : public PlanDb {
public:
    // Each call builds its own context and document object, while the log, the database and the
    // writer are the fixture's. A test can therefore write twice with different packages and see
    // the second run work on what the first one stored.
    generation::StepResult write(const QString& tipo, const QString& mes = {},
                                 Package package = Package::Inicial) {
        // Integer division turns the closing month into the quadrimester: "04" gives 1, "08" gives
        // 2 and "12" gives 3. Without a month it is 0, the value that stands for no quadrimester.
        const PlanningContext c = context(package, mes.isEmpty() ? 0 : mes.toInt() / 4);
        PlanningEnv penv(c, log, db);
        const CadastroPlanejamento document(writer, buildNomesXsd("2016", "2016"), dm);
        // The year travels with the month: a call without a month passes an empty year too.
        return document(StepCall{PlanningStep::Cadastro, tipo, mes, mes.isEmpty() ? QString() : c.ano}, penv);
    }
    // Takes the same mode and month as the write before it, since the file name is built from
    // both. The package is not part of the name.
    QByteArray written(const QString& tipo, const QString& mes = {}) const {
        return read(CadastroPlanejamento::fileName(tipo, mes));
    }
};

// The checked-in document `name` of tests/planning/golden, written by hand.
void expectGolden(const QByteArray& written, const char* name) {
    // The macro is joined to the "/" as adjacent literals, so the build has to define it as a
    // quoted string.
    const QString path = QStringLiteral(AUDESP_PLANNING_GOLDEN_DIR "/") + QString::fromLatin1(name);
    QFile expected(path);
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks of log
    // and rows that follow in the test still run.
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << path.toStdString();
    // The comparison is byte by byte and the file is opened without text translation, so line ends
    // and indentation count. A checkout that converts the line ends of the expected documents
    // makes these tests fail.
    EXPECT_EQ(written, expected.readAll())
        << "the register differs from " << path.toStdString()
        << ", written by hand from the fixture's plan: compare the two and mend the one at fault";
    // A mistake present in both documents would pass the comparison, so the written one is also
    // validated on its own.
    EXPECT_EQ(audesp::test::packageErrors(written), QStringList{});
}

// Program 0002 of the fixture has no indicator. That one gap explains all three results: the file
// is still written but with problems, the log holds a single line, and the program row ends at 0
// while the others end at 1.
TEST_F(Register, InitialRegisterOfTheFixturePlan) {
    EXPECT_EQ(write("I"), generation::StepResult::WrittenWithProblems);
    expectGolden(written("I"), "cadastro_planejamento_inicial.xml");
    EXPECT_EQ(log.errors(), QStringList{"MÓDULO PPA: NÃO EXISTE INDICADOR CADASTRADO PARA O PROGRAMA 0002"});
    EXPECT_EQ(rowStates(), (QStringList{"Descritor|1", "Leis/Decretos|1", "Programa|0", "Ações|1"}));
}

// A law or decree without one of its dates would make a register the court's schema refuses: each
// register leaves it out (the register read back validates) and names it beside its dates' line. A
// decree without a number is none, as in the updated LOA: named, not listed.
TEST_F(Register, ALawOrDecreeTheRegisterCannotCarryIsLeftOutAndNamed) {
    // Decree 31 lacks its publication date from the start and serves the re-send case, whose
    // update has no WHERE and so marks every row of the table. The other cases make their gap with
    // their own change.
    exec("INSERT INTO LEGIS_AUDESP (TIPO, NUMERO, ANO, DTPUBL, DTVIGE, DESCRICAO, REENVIO, TIPOREENVIO) "
         "VALUES ('06 - DECRETO', '31', '2016', NULL, '2016-02-01', 'DECRETO SEM PUBLICAÇÃO', 'S', 'I')");
    const struct {
        const char* name;
        const char* tipo;
        const char* mes;
        Sql change;
        const char* left; // the number that stays out
        QStringList lines;
    } cases[] = {
        {"a decree of the quadrimester without its publication",
         "A",
         "12",
         Sql("UPDATE CADDECRETO SET DATAPUB = NULL WHERE DECRETO = '78'"),
         "<aux:Numero>78/2016</aux:Numero>",
         {QString::fromUtf8("ERRO: Decreto 78/2016 sem data de publicação ou de vigência! Fica fora do "
                            "cadastro do planejamento, que o Tribunal recusaria com ela. Informe as datas."),
          QString::fromUtf8(
              "MÓDULO CONTAS: DATA DE PUBLICAÇÃO DO DECRETO DE SUPLEMENTAÇÃO 78/2016 INVÁLIDA!")}},
        {"a decree of the quadrimester without a number",
         "A",
         "12",
         Sql("INSERT INTO CADDECRETO (DECRETO, DTLAN, DATAPUB, LEI, DTLEI, HISTORICO) VALUES ('', "
             "'2016-11-20', '2016-11-21', '1.500', '2015-11-20', 'SEM NÚMERO')"),
         "<aux:Numero>/2016</aux:Numero>",
         {QString::fromUtf8("ERRO: Decreto sem número registrado em 20/11/2016! Fica fora do cadastro do "
                            "planejamento e, com suas alterações orçamentárias, do Anexo 18. Entre no Módulo "
                            "Orçamento e informe o número do decreto.")}},
        {"a decree marked for re-send without its publication",
         "R",
         "",
         Sql("UPDATE LEGIS_AUDESP SET REENVIO = 'S'"),
         "<aux:Numero>31/2016</aux:Numero>",
         {QString::fromUtf8(
             "ERRO: Decreto 31/2016 sem data de publicação ou de vigência! Fica fora do cadastro do "
             "planejamento, que o Tribunal recusaria com ela. Informe as datas.")}},
        {"the budget law without its validity",
         "I",
         "",
         Sql("UPDATE PARAMORC SET DTVIGENCIA = NULL"),
         "<aux:Numero>1.500/2015</aux:Numero>",
         {QString::fromUtf8("ERRO: Lei 1.500/2015 sem data de publicação ou de vigência! Fica fora do "
                            "cadastro do planejamento, que o Tribunal recusaria com ela. Informe as datas."),
          QString::fromUtf8("MÓDULO ORÇAMENTO: DATA DE VIGÊNCIA DA LEI ORÇAMENTÁRIA INVÁLIDA!")}},
    };
    // The cases share one database and no change is undone, so their order matters: decree 78
    // still lacks its publication date when the second case runs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(c.change);
        log.clear();
        const QString mes = QString::fromLatin1(c.mes);
        // The month also chooses the package: cases with a month run as the updated package, those
        // without one as the initial package.
        EXPECT_EQ(
            write(QString::fromLatin1(c.tipo), mes, mes.isEmpty() ? Package::Inicial : Package::Atualizado),
            generation::StepResult::WrittenWithProblems);
        // Looks for each line instead of comparing the whole list, because gaps left by earlier
        // cases, or by the fixture's own plan, may add lines of their own.
        for (const QString& line : c.lines)
            EXPECT_TRUE(log.errors().contains(line)) << log.errors().join('\n').toStdString();
        const QByteArray xml = written(QString::fromLatin1(c.tipo), mes);
        // An empty document would lack the number as well, so the root element has to be there for
        // the next check to mean anything.
        EXPECT_TRUE(xml.contains("<CadastroPlanejamento ")) << xml.toStdString();
        EXPECT_FALSE(xml.contains(c.left)) << xml.toStdString();
    }
}

// Month 12 is quadrimester 3, hence the 03quad document. This is the run without problems: the
// result is Written, the log is empty and all five rows end at 1.
TEST_F(Register, UpdatedRegisterOfTheThirdQuadrimester) {
    EXPECT_EQ(write("A", "12", Package::Atualizado), generation::StepResult::Written);
    expectGolden(written("A", "12"), "cadastro_planejamento_03quad.xml");
    EXPECT_EQ(log.errors(), QStringList{});
    EXPECT_EQ(rowStates(),
              (QStringList{"Descritor|1", "Legislacao|1", "Programa|1", "Ações|1", "CadastroIndicadores|1"}));
}

// REENVIO = 'S' is the mark that puts a row in the re-send. The test marks one program, one
// action, one goal, a law and an old decree, and compares the whole document so that an unmarked
// row slipping in would show.
TEST_F(Register, ResentRegisterListsExactlyTheMarks) {
    exec("UPDATE TABPROGRAMA SET REENVIO = 'S', TIPOREENVIO = 'A' WHERE PROGRAMA = '0002'");
    exec("UPDATE TABPROJATIV SET REENVIO = 'S', TIPOREENVIO = 'A' WHERE PROJATIV = '2001'");
    exec("UPDATE PPA_METAS SET REENVIO = 'S' WHERE CODMETA = 8");
    exec("INSERT INTO LEGIS_AUDESP (TIPO, NUMERO, ANO, DTPUBL, DTVIGE, DESCRICAO, REENVIO, TIPOREENVIO) "
         "VALUES ('03 - LEI', '1.610', '2016', '2016-09-22', '2016-10-01', 'INCLUI O SANEAMENTO', 'S', 'I')");
    // Stored with blanks around its number: cited without them, as the other laws are.
    exec("INSERT INTO LEGIS_AUDESP (TIPO, NUMERO, ANO, DTPUBL, DTVIGE, DESCRICAO, REENVIO, TIPOREENVIO) "
         "VALUES ('06 - DECRETO', ' 9 ', '1999', '1999-01-02', '1999-01-02', 'DECRETO ANTIGO', 'S', 'A')");
    // The counterexample: decree 77 carries no mark. Its DTVIGE is also a day before its DTPUBL,
    // yet the log checked below has no line about it.
    exec("INSERT INTO LEGIS_AUDESP (TIPO, NUMERO, ANO, DTPUBL, DTVIGE, DESCRICAO) VALUES ('06 - DECRETO', "
         "'77', '2016', '2016-10-06', '2016-10-05', 'SUPLEMENTAÇÃO DE OUTUBRO')");

    EXPECT_EQ(write("R"), generation::StepResult::WrittenWithProblems);
    expectGolden(written("R"), "cadastro_planejamento_reenvio.xml");
    // The old decree's dates are not checked; the program without indicators still is.
    EXPECT_EQ(log.errors(), QStringList{"MÓDULO PPA: NÃO EXISTE INDICADOR CADASTRADO PARA O PROGRAMA 0002"});
}

// The expected values follow (start - 2006) / 4 + 1 in integer division: 2013 gives 7 / 4 + 1 = 2
// and 2014 gives 8 / 4 + 1 = 3. A start before 2006, or none, gives an empty text, not a cycle 0.
// The trace shows a missing start as 0.
TEST(CadastroCycle, FourYearCyclesFrom2006) {
    const std::pair<std::optional<int>, const char*> cases[] = {{2006, "1"}, {2013, "2"},       {2014, "3"},
                                                                {2021, "4"}, {2022, "5"},       {2026, "6"},
                                                                {2005, ""},  {std::nullopt, ""}};
    for (const auto& [start, cycle] : cases) {
        SCOPED_TRACE(start.value_or(0));
        EXPECT_EQ(CadastroPlanejamento::cicloOrcamento(start), cycle);
    }
}

TEST(CadastroFileNames, ByModeAndQuadrimester) {
    EXPECT_EQ(CadastroPlanejamento::fileName("I", ""), "AUDESP_CADASTRO_PLANEJAMENTO_INICIAL.XML");
    // A re-send ignores the month in its name, so re-sends of different quadrimesters go to the
    // same file and the later one replaces the earlier.
    EXPECT_EQ(CadastroPlanejamento::fileName("R", "08"), "AUDESP_CADASTRO_PLANEJAMENTO_REENVIO.XML");
    EXPECT_EQ(CadastroPlanejamento::fileName("A", "04"), "AUDESP_CADASTRO_PLANEJAMENTO_01QUAD.XML");
    EXPECT_EQ(CadastroPlanejamento::fileName("A", "12"), "AUDESP_CADASTRO_PLANEJAMENTO_03QUAD.XML");
}

TEST_F(Register, WithoutThePlansLawTheCycleIsLeftOut) {
    // With this row gone the cycle element has to be absent, not written empty, and the validation
    // at the end shows that the document holds without it.
    exec("DELETE FROM PPA_CADASTRO WHERE MODULO = 'PPA'");
    write("I");
    const QByteArray xml = written("I");
    EXPECT_FALSE(xml.contains("CicloOrcamento")) << xml.toStdString();
    EXPECT_TRUE(log.errors().contains(QStringLiteral("MÓDULO PPA/LDO: LEI DA LDO NÃO INFORMADA!")));
    EXPECT_EQ(audesp::test::packageErrors(xml), QStringList{});
}

TEST_F(Register, ProgramTypeAndClassificationFromTheProgramRegister) {
    exec("UPDATE TABPROGRAMA SET TIPO = 'F' WHERE PROGRAMA = '0001'");
    // Adding program 0009 and then deleting its TABPROGRAMA row leaves a program that the plan has
    // and the program register lacks. Program 0010 keeps its row but with a blank type and no
    // classification, so the two reach different messages.
    program(9, "0009", 1, "NV");
    exec("DELETE FROM TABPROGRAMA WHERE PROGRAMA = '0009'");
    program(10, "0010", 1, "NV");
    exec("UPDATE TABPROGRAMA SET TIPO = ' ', CLASSIF = NULL WHERE PROGRAMA = '0010'");
    write("I");
    const QByteArray xml = written("I");
    // Each fragment spans neighbouring elements with their CRLF and indentation, so it also proves
    // what is not between them. For 0009 the empty name comes right after the number, so no type
    // was written; for 0010 the classification 0 does, so its blank type was left out.
    for (const char* part :
         {"<NumeroPrograma>0001</NumeroPrograma>\r\n    <TipoPrograma>2</TipoPrograma>\r\n    "
          "<ClassificacaoPrograma>1</ClassificacaoPrograma>",
          "<NumeroPrograma>0002</NumeroPrograma>\r\n    <TipoPrograma>1</TipoPrograma>",
          "<NumeroPrograma>0009</NumeroPrograma>\r\n    <NomePrograma/>",
          "<NumeroPrograma>0010</NumeroPrograma>\r\n    <ClassificacaoPrograma>0</ClassificacaoPrograma>"})
        EXPECT_TRUE(xml.contains(part)) << part;
    EXPECT_EQ(audesp::test::packageErrors(xml), QStringList{});
    for (const char* line :
         {"Tipo do Programa nº 0009 não encontrado!!!", "Tipo do Programa nº 0010 inválido!!!",
          "Classificação do Programa nº 0010 não informado!!!",
          "Entre no Módulo PPA/LDO clique no \"Menu Tabelas Auxiliares > 5 - Programas\" e efetue o "
          "acerto!!!"})
        EXPECT_TRUE(log.errors().contains(QString::fromUtf8(line))) << line;
}

TEST_F(Register, ActionIndicatorAndUnitChecks) {
    // "ÁREA" has 4 characters, one short of the minimum, and the unit is empty. Both still reach
    // the document, the indicator without its accent, while the log line quotes it as registered.
    actionRegister("2001", "2", "MANUTENÇÃO DA GESTÃO", "ÁREA", "");
    write("I");
    const QByteArray xml = written("I");
    EXPECT_TRUE(xml.contains("<MetaAcao>AREA</MetaAcao>\r\n    <UnidadeMedidaAcao/>")) << xml.toStdString();
    const QString menu =
        "Entre no módulo PPA/LDO no menu Tabelas Auxiliares > 06 - Projeto/Atividade/Operação Especial";
    // mid(1) skips the first line, the one about program 0002 having no indicator, which the
    // fixture's plan brings to each initial register that leaves it unchanged.
    EXPECT_EQ(
        log.errors().mid(1),
        (QStringList{"ERRO: Indicador da Ação (ÁREA) deve possuir no mínimo 5 caracteres!" + menu +
                         " e informe outro indicador para o (Projativ 2001)",
                     "ERRO: Unidade de Medida da Ação não pode ser vazio! " + menu + " - (Projativ 2001)"}));
    // Index 3 is the actions row, after descriptor, laws and programs. value() gives an empty text
    // when the row is missing, so the test fails instead of crashing.
    EXPECT_EQ(rowStates().value(3), "Ações|0");
}

// Every check that fails logs its own line: an indicator that is blank, or that accent removal
// leaves blank, is too short as well.
TEST_F(Register, EachFailingActionCheckLogsItsOwnLine) {
    const QString menu =
        "Entre no módulo PPA/LDO no menu Tabelas Auxiliares > 06 - Projeto/Atividade/Operação Especial";
    const QString tooShort = "ERRO: Indicador da Ação (%1) deve possuir no mínimo 5 caracteres!" + menu +
                             " e informe outro indicador para o (Projativ 2001)";
    struct Case {
        const char* indicador;
        const char* unidade;
        QStringList lines;
    };
    // A blank indicator is both too short and empty, and "?!*" is both too short and invalid,
    // since cleaning leaves nothing of it: two lines each, the length line first. A unit that
    // cleaning empties logs one line. The last case passes each check and brings the row back to
    // 1.
    const Case cases[] = {
        {"",
         "UNIDADE",
         {tooShort.arg(QString()),
          "ERRO: Indicador da Ação não pode ser vazio! " + menu + " - (Projativ 2001)"}},
        {"?!*",
         "UNIDADE",
         {tooShort.arg("?!*"), "ERRO: Indicador da Ação inválido(?!*)!" + menu +
                                   " e informe outro indicador para o (Projativ 2001)"}},
        {"SERVIÇOS MANTIDOS",
         "?!",
         {"ERRO: Unidade de Medida da Ação inválido(?!)!" + menu +
          " e informe outra Unidade de Medida para o Projativ 2001"}},
        {"SERVIÇOS MANTIDOS", "UNIDADE", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indicador);
        // The clear has to empty the rows as well as the errors: the row state below is read by
        // position, and without it the last case would find the 0 of the first round.
        log.clear();
        actionRegister("2001", "2", "MANUTENÇÃO DA GESTÃO", c.indicador, c.unidade);
        write("I");
        EXPECT_EQ(log.errors().mid(1), c.lines);
        EXPECT_EQ(rowStates().value(3), c.lines.isEmpty() ? "Ações|1" : "Ações|0");
    }
}

TEST_F(Register, ResendTakesTheGoalsOfItsPackage) {
    exec("UPDATE TABPROGRAMA SET REENVIO = 'S', TIPOREENVIO = 'A' WHERE PROGRAMA = '0001'");
    // The law takes effect on 1 June 2016, between the two reference dates used below, 1 January
    // and 31 August, so its one goal tells them apart.
    exec("INSERT INTO PPA_CADASTRO (CODLEI, MODULO, TIPO_LANC, ANOINI, DTINIALT, LEI, DTLEI) VALUES (6, "
         "'ALT', "
         "'AL', 2016, '2016-06-01', '1.580', '2016-05-20')");
    goal(10, 110, 1, 6, "IN", "NOVO INDICADOR", "UNIDADE");
    // No quadrimester (no package, or the initial one): as of 1 January.
    write("R");
    EXPECT_FALSE(written("R").contains("<CodigoIndicador>110</CodigoIndicador>"));
    // Goal 108 belongs to the plan itself. Finding it shows that 110 is missing because of its
    // date and not because the program came out without indicators.
    EXPECT_TRUE(written("R").contains("<CodigoIndicador>108</CodigoIndicador>"));
    // The updated package's 2nd quadrimester: as of 31 August.
    write("R", "08", Package::Atualizado);
    // Both runs write the same file name, so this reads the second document, in which month "08"
    // gave quadrimester 2.
    EXPECT_TRUE(written("R").contains("<CodigoIndicador>110</CodigoIndicador>"));
}

// An indicator without a court code never takes one another indicator has: it stays without,
// and the register names it, as it names a code two indicators share.
TEST_F(Register, AnIndicatorNeverTakesACodeInUse) {
    // Indicator 7 has no code and would take its own number, 7. Giving that code to indicator 8
    // first creates the clash.
    exec("UPDATE PPA_METAS SET CODTCE = 7 WHERE CODMETA = 8");
    EXPECT_EQ(write("I"), generation::StepResult::WrittenWithProblems);
    // COALESCE shows a missing code as "-": indicator 7 stays without one, 8 keeps the 7 and 9
    // keeps its 109.
    EXPECT_EQ(column("SELECT CODMETA || '=' || COALESCE(CAST(CODTCE AS VARCHAR(12)), '-') FROM PPA_METAS "
                     "ORDER BY CODMETA"),
              (QStringList{"7=-", "8=7", "9=109"}));
    const QByteArray xml = written("I");
    EXPECT_EQ(xml.count("<CodigoIndicador>7</CodigoIndicador>"), 1) << xml.toStdString();
    EXPECT_TRUE(log.errors().contains(
        u"ERRO: Indicador 7 (ÍNDICE DE SATISFAÇÃO) do programa 0001 sem código do Tribunal: o código 7 "
        u"já é do indicador 8! Entre no Módulo PPA/LDO > Menu PPA > 03 - Programas e informe o código "
        u"do indicador."_qs))
        << log.errors().join('\n').toStdString();

    // Two indicators given one code by hand: each document names the code.
    log.clear();
    // Now indicators 7 and 8 both hold code 7 in the table. The run does not settle the clash: it
    // reports the code together with both indicators.
    exec("UPDATE PPA_METAS SET CODTCE = 7 WHERE CODMETA = 7");
    EXPECT_EQ(write("I"), generation::StepResult::WrittenWithProblems);
    EXPECT_TRUE(log.errors().contains(u"ERRO: Código do Tribunal 7 dado a mais de um indicador (7, 8)! "
                                      u"Entre no Módulo PPA/LDO > Menu PPA > 03 - Programas e informe "
                                      u"um código para cada indicador."_qs))
        << log.errors().join('\n').toStdString();
}

// The cleaning keeps what the court can read: superscript digits as digits, an apostrophe and "&"
// as they are; a character it turns into a blank in a unit is named.
TEST_F(Register, TheCleaningKeepsDigitsAndNamesWhatItDrops) {
    exec("UPDATE PPA_METAS SET UNIDADE = 'M²' WHERE CODMETA = 8");
    exec("UPDATE PPA_METAS SET UNIDADE = 'KG#' WHERE CODMETA = 7");
    actionRegister("2001", "2", "D'ÁGUA & ESGOTO", "SERVIÇOS MANTIDOS", "M³");
    write("I");
    const QByteArray xml = written("I");
    // "M²" becomes "M2" and "M³" becomes "M3", while "#" turns into a blank that stays at the end
    // of "KG ". The "&amp;" is only the XML form of the ampersand, which is kept.
    for (const char* part :
         {"<UnidadeMedida>M2</UnidadeMedida>", "<UnidadeMedida>KG </UnidadeMedida>",
          "<NomeAcao>D'AGUA &amp; ESGOTO</NomeAcao>", "<UnidadeMedidaAcao>M3</UnidadeMedidaAcao>"})
        EXPECT_TRUE(xml.contains(part)) << part << "\n" << xml.toStdString();
    // The list is compared whole, which also shows that the superscripts, the apostrophe and the
    // ampersand raise no line.
    EXPECT_EQ(log.errors(),
              (QStringList{u"ERRO: A unidade de medida \"KG#\" do indicador 7 do programa 0001 tem "
                           u"caracteres que o documento não leva (#), escritos como espaços! Entre no Módulo "
                           u"PPA/LDO e corrija a unidade."_qs,
                           "MÓDULO PPA: NÃO EXISTE INDICADOR CADASTRADO PARA O PROGRAMA 0002"}));
}

// A program of the plan that a law also includes (a second row of the same number) is one program
// of the register, with the indicators of both rows; a name longer than the court takes is named.
TEST_F(Register, AProgramIsListedOnceAndALongIndicatorNameIsNamed) {
    // The law starts on 1 December 2015, before the year begins, so the initial register already
    // includes what it adds.
    exec("INSERT INTO PPA_CADASTRO (CODLEI, MODULO, TIPO_LANC, ANOINI, DTINIALT, LEI, DTLEI, DTPUBL) "
         "VALUES (6, 'ALT', 'AL', 2016, '2015-12-01', '1.480', '2015-11-20', '2015-11-22')");
    program(12, "0002", 6, "IN");
    // The goal hangs on row 12, the second row of program 0002. It can only count for the program
    // if the rows are joined by number, and it is what silences the line about missing indicators.
    goal(12, 112, 12, 6, "IN", "INDICADOR INCLUÍDO PELA LEI", "UNIDADE");
    // 100 times "A" plus "BC" makes 102 characters. Cut at 100, no "B" is left, so the expected
    // message quotes "AAAA" and 96 more.
    const QString longName = QString(100, QLatin1Char('A')) + QStringLiteral("BC");
    exec(Sql("UPDATE PPA_METAS SET DESCRICAO = ? WHERE CODMETA = 8", longName));
    write("I");
    const QByteArray xml = written("I");
    EXPECT_EQ(xml.count("<NumeroPrograma>0002</NumeroPrograma>"), 1) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<CodigoIndicador>112</CodigoIndicador>")) << xml.toStdString();
    EXPECT_FALSE(log.errors().contains(
        QStringLiteral("MÓDULO PPA: NÃO EXISTE INDICADOR CADASTRADO PARA O PROGRAMA 0002")));
    EXPECT_TRUE(log.errors().contains(
        u"ERRO: O nome do indicador 8 do programa 0001 tem 102 caracteres e o documento leva 100: "
        u"escrito até \"AAAA"_qs +
        QString(96, QLatin1Char('A')) +
        u"\". Entre no Módulo PPA/LDO > Menu PPA > 03 - Programas e encurte o nome."_qs))
        << log.errors().join('\n').toStdString();
    EXPECT_EQ(audesp::test::packageErrors(xml), QStringList{});
}

// A program a law excluded before the year leaves the initial register with its actions.
TEST_F(Register, AnActionOfAnExcludedProgramLeavesWithIt) {
    exec("INSERT INTO PPA_CADASTRO (CODLEI, MODULO, TIPO_LANC, ANOINI, DTINIALT, LEI, DTLEI, DTPUBL) "
         "VALUES (6, 'ALT', 'AL', 2015, '2015-07-01', '1.470', '2015-06-20', '2015-06-22')");
    // 'EX' excludes program row 2, number 0002, under a law in effect since July 2015.
    exec("INSERT INTO PPA_PROGALT (CODPROG, CODLEI, SITUACAO) VALUES (2, 6, 'EX')");
    write("I");
    const QByteArray xml = written("I");
    EXPECT_FALSE(xml.contains("<NumeroPrograma>0002</NumeroPrograma>")) << xml.toStdString();
    EXPECT_FALSE(xml.contains("<gen:NumeroAcao>1001</gen:NumeroAcao>")) << xml.toStdString();
    // Action 2001 belongs to a program that stays. Without this check a register with no actions
    // at all would pass.
    EXPECT_TRUE(xml.contains("<gen:NumeroAcao>2001</gen:NumeroAcao>")) << xml.toStdString();
}

TEST_F(Register, IndicatorCodesAreFilledEvenWhenTheUserCancels) {
    // An earlier file with known content is put where the register will go, to show at the end
    // that a cancelled run does not touch it. It is closed before the run so that the content is
    // on disk.
    QFile older(path(CadastroPlanejamento::fileName("I", "")));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("versão anterior");
    older.close();
    // Asks for the cancel from inside the run, as soon as the program row appears. The handler
    // reads the row by its index, so the log must hold the row before it sends the signal.
    QObject::connect(&log, &generation::RunLog::rowAdded, [this](int row) {
        if (log.rows()[static_cast<std::size_t>(row)].description == "Programa")
            log.requestCancel();
    });
    EXPECT_THROW(write("I"), generation::RunCancelled);
    // Indicator 7 received its own number as its code although the run was cancelled: the filled
    // codes stay in the database while the document is dropped. The codes 108 and 109 were there
    // before and are unchanged.
    EXPECT_EQ(column("SELECT CODMETA || '=' || CODTCE FROM PPA_METAS ORDER BY CODMETA"),
              (QStringList{"7=7", "8=108", "9=109"}));
    EXPECT_EQ(written("I"), "versão anterior");
}

} // namespace
