#include "planning/LdoDocuments.h"

#include "bindings/Golden.h"
#include "bindings/planning/LDO.h"

#include "BudgetFixture.h"
#include "support/PackageValidity.h"

using namespace audesp;
using namespace audesp::planning;
using namespace audesp::planning::test;

namespace {

const QString kInicial = QStringLiteral("AUDESP_LDO_INICIAL_2016_A.XML");
const QString kCorrecaoAudesp =
    QStringLiteral("PARA CORRIGIR ENTRE NO MÓDULO PPA/LDO > MENU LDO > 6 - DIGITAÇÃO DA LDO, OPÇÃO AUDESP ");
const QString kCorrecaoMetas = QStringLiteral(
    "PARA CORRIGIR ENTRE NO MÓDULO PPA/LDO > MENU LDO > 6 - DIGITAÇÃO DA LDO, OPÇÃO DE METAS FISCAIS ");
const QStringList kFloatingZero{
    "", "ERRO INDICATIVO: VALOR PROJETADO DA DIVIDA FLUTUANTE PARA O EXERCICIO ESTA ZERADO", kCorrecaoAudesp};
const QStringList kFundedZero{
    "", "ERRO INDICATIVO: VALOR PROJETADO DA DIVIDA FUNDADA PARA O EXERCICIO ESTA ZERADO", kCorrecaoAudesp};
const QStringList kNoDebts{
    "", "",
    // The message's carriage return breaks it into two lines of the log.
    "ERRO INDICATIVO: MODULO LDO: INFORMAÇÕES DA DIVIDA FLUTUANTE E FUNDADA NÃO ENCONTRADO! ",
    "O ARQUIVO SERÁ GERADO COM OS VALORES DAS DIVIDAS ZERADOS!", kCorrecaoAudesp};

// A fiscal-goals packet of the planning module, with the rows given.
QByteArray goalsPacket(const QByteArray& params, const QByteArray& rows) {
    return "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
           "<FIELD attrname=\"COD\" fieldtype=\"i4\"/><FIELD attrname=\"VCRRA\" fieldtype=\"fixed\" "
           "DECIMALS=\"2\" "
           "WIDTH=\"15\"/></FIELDS><PARAMS" +
           params + "/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

class Ldo : public BudgetDb {
public:
    void SetUp() override {
        BudgetDb::SetUp();
        program(1, "0001", 1, "NV");
        program(2, "0002", 1, "NV");
    }
    void goals() {
        for (const auto& [cod, value] :
             {std::pair{"1", "7100000.00"}, {"3", "6900000.00"}, {"5", "150000.00"}, {"6", "-50000.00"}})
            exec(Sql("INSERT INTO LDO_META (COD, VCRRA) VALUES (?, ?)", QString::fromLatin1(cod),
                     QString::fromLatin1(value)));
    }
    void debts(const char* floating = "350000.00", const char* funded = "1200000.00") {
        exec(Sql("INSERT INTO LDO_AUDESP (CODIGO, VALOR) VALUES ('2', ?)", QString::fromLatin1(floating)));
        exec(Sql("INSERT INTO LDO_AUDESP (CODIGO, VALOR) VALUES ('1', ?)", QString::fromLatin1(funded)));
    }
    generation::StepResult initial() { return LDO_INICIAL(planningEnv, {frame, dm, dataFolder.path()}); }
    generation::StepResult updated(int q) {
        quadrimester(q);
        return LDO_ATUAL(planningEnv, {frame, dm, dataFolder.path()}, context.mes());
    }
    QString updatedName(int q) const {
        return QStringLiteral("AUDESP_LDO_ATUALIZADO_2016_0%1QUAD_A.XML").arg(q);
    }
};

TEST_F(Ldo, TheInitialDocumentTakesTheLawTheProgramsAndTheGoalsOfTheTables) {
    goals();
    debts();
    EXPECT_EQ(initial(), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    const QByteArray xml = written(kInicial);
    EXPECT_EQ(audesp::test::packageErrors(xml), QStringList{});
    xml::test::expectGoldenFile(xml, QStringLiteral("ldo_inicial.xml"));
    EXPECT_EQ(rows(), (QStringList{"Descritor|1", "Lei: 3.250/2015|1", "Quantidade de Programas: 2|1",
                                   "MetasFiscais - Metas Receitas Anuais........: 7.100.000,00|1",
                                   "MetasFiscais - Metas Despesas Anuais.......: 6.900.000,00|1",
                                   "MetasFiscais - Resultado Primário.............: 150.000,00|1",
                                   "MetasFiscais - Resultado Nominal.............: -50.000,00|1",
                                   "MetasFiscais - Montante da Dívida Flutuante.: 350.000,00|1",
                                   "MetasFiscais - Montante da Dívida Fundada.: 1.200.000,00|1",
                                   "ListaProgramaPriorizados|1", "        Programa: 0001 PROGRAMA 0001|1",
                                   "        Programa: 0002 PROGRAMA 0002|1"}));
}

TEST_F(Ldo, WithoutItsLawTheInitialDocumentHasNoLegislation) {
    exec("DELETE FROM PPA_CADASTRO WHERE CODLEI = 2");
    goals();
    debts();
    EXPECT_EQ(initial(), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(log.errors(), QStringList{"ERRO: Lei da LDO não cadastrada!"});
    EXPECT_EQ(rows().value(1), "Leis/Decretos|0");
    const QByteArray xml = written(kInicial);
    EXPECT_FALSE(xml.contains("Legislacao"));
    EXPECT_EQ(audesp::test::packageErrors(xml), QStringList{});
}

TEST_F(Ldo, AnEmptyGoalTableIsReadFromThePlanningModulesFile) {
    debts();
    struct Case {
        const char* name;
        QByteArray packet;
    };
    const Case cases[] = {
        {"written by hand",
         goalsPacket("", "<ROW COD=\"1\" VCRRA=\"100.00\"/><ROW COD=\" 3\" VCRRA=\"90.50\"/>"
                         "<ROW COD=\"5\" VCRRA=\"10.00\"/><ROW COD=\"6\" VCRRA=\"-2.00\"/>")},
        // Saved with its change log: the revenue goal was changed to 100, a fifth row deleted.
        {"with a change log",
         goalsPacket(" CHANGE_LOG=\"1 0 4 2 0 8 3 0 4 4 0 4 5 0 4\"",
                     "<ROW RowState=\"4\" COD=\"1\" VCRRA=\"1.00\"/><ROW RowState=\"8\" VCRRA=\"100.00\"/>"
                     "<ROW COD=\"3\" VCRRA=\"90.50\"/><ROW COD=\"5\" VCRRA=\"10.00\"/>"
                     "<ROW COD=\"6\" VCRRA=\"-2.00\"/><ROW RowState=\"2\" COD=\"1\" VCRRA=\"999.00\"/>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        dataFolder.write(QStringLiteral("ldometas.xml"), c.packet);
        EXPECT_EQ(initial(), generation::StepResult::Written) << log.errors().join('\n').toStdString();
        const QByteArray xml = written(kInicial);
        for (const char* part :
             {"<MetasReceitasAnuais>100.00</MetasReceitasAnuais>",
              "<MetasDespesasAnuais>90.50</MetasDespesasAnuais>",
              "<ResultadoPrimario>10.00</ResultadoPrimario>", "<ResultadoNominal>-2.00</ResultadoNominal>"})
            EXPECT_TRUE(xml.contains(part)) << part;
    }
}

TEST_F(Ldo, GoalsFoundNowhereAreZeroMarkedAndLoggedInEachDocumentsWording) {
    struct Case {
        const char* name;
        bool updatedDocument;
        QStringList goalLines;
    };
    const Case cases[] = {
        {"initial",
         false,
         {"MODULO LDO: METAS FISCAIS NÃO ENCONTRADA! ",
          "O ARQUIVO SERÁ GERADO COM OS VALORES DAS METAS FISCAIS ZERADOS!", kCorrecaoMetas}},
        {"updated",
         true,
         {"", "ERRO IMPEDITIVO: METAS FISCAIS NÃO ENCONTRADA! ",
          "O ARQUIVO SERÁ GERADO COM OS VALORES DAS METAS FISCAIS ZERADOS!", kCorrecaoMetas}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(c.updatedDocument ? updated(2) : initial(), generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(log.errors(), kNoDebts + kFloatingZero + kFundedZero + c.goalLines);
        const QByteArray xml = written(c.updatedDocument ? updatedName(2) : kInicial);
        for (const char* element :
             {"MetasReceitasAnuais", "MetasDespesasAnuais", "ResultadoPrimario", "ResultadoNominal",
              "MontanteDaDividaFlutuante", "MontanteDaDividaFundada"})
            EXPECT_TRUE(xml.contains(QByteArray("<") + element + ">0.00</" + element + ">")) << element;
        const QStringList all = rows();
        QStringList goalRows;
        for (const QString& row : all)
            if (row.startsWith(u"MetasFiscais"))
                goalRows << row.section(QLatin1Char('|'), 1);
        EXPECT_EQ(goalRows, QStringList(6, "0"));
    }
}

TEST_F(Ldo, AFloatingDebtStoredAsZeroIsFoundButLogged) {
    goals();
    debts("0");
    EXPECT_EQ(initial(), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(log.errors(), kFloatingZero);
    EXPECT_TRUE(rows().contains("MetasFiscais - Montante da Dívida Flutuante.: 0,00|1"));
    EXPECT_TRUE(rows().contains("MetasFiscais - Montante da Dívida Fundada.: 1.200.000,00|1"));
    EXPECT_TRUE(written(kInicial).contains("<MontanteDaDividaFlutuante>0.00</MontanteDaDividaFlutuante>"));
}

TEST_F(Ldo, AFileThatCannotBeReadEndsTheDocumentWithItsLine) {
    debts();
    dataFolder.write(QStringLiteral("LDOMETAS.XML"), "<DATAPACKET><ROWDATA>");
    EXPECT_EQ(initial(), generation::StepResult::NotWritten);
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors()[0].startsWith(u"ERRO: ")) << log.errors()[0].toStdString();
    EXPECT_TRUE(log.errors()[0].contains(u"LDOMETAS.XML")) << log.errors()[0].toStdString();
    EXPECT_FALSE(exists(kInicial));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, "Atenção");
}

TEST_F(Ldo, TheUpdatedDocumentListsTheQuadrimestersAmendingLawsWithTheLdoLaw) {
    goals();
    debts();
    const auto amending = [&](int codlei, const char* lei, const char* start) {
        exec(Sql(
            "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, TIPO_LANC, ANOINI, DTINIALT, LEI, DTLEI) VALUES (?, "
            "'ALT', 'AL', 2016, ?, ?, ?)",
            codlei, date(start), QString::fromLatin1(lei), date(start)));
    };
    amending(3, "1.100", "2016-04-30");
    amending(4, "1.234", "2016-05-01");
    amending(5, "Lei 1.300", "2016-08-31");
    amending(6, "1.400", "2016-09-01");
    amending(7, "", "2016-06-01");
    EXPECT_EQ(updated(2), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(log.errors(),
              QStringList{"ERRO: O Numero da Lei de PPA não foi informada! Entre no módulo PPA/LDO no "
                          "menu PPA > 02 - Lei do PPA e informe!"});
    const QByteArray xml = written(updatedName(2));
    EXPECT_EQ(audesp::test::packageErrors(xml), QStringList{});
    xml::test::expectGoldenFile(xml, QStringLiteral("ldo_atualizada_02quad.xml"));
    EXPECT_EQ(rows().value(1), "Legislacao|0");
    EXPECT_EQ(rows().value(2), "SumarioLDOAtualizado|1");
}

TEST_F(Ldo, TheFirstQuadrimesterStartsWithTheLdosValidity) {
    goals();
    debts();
    exec("INSERT INTO PPA_CADASTRO (CODLEI, MODULO, TIPO_LANC, DTINIALT, LEI, DTLEI) VALUES (3, 'ALT', 'AL', "
         "'2016-02-10', '1.100', '2016-02-10')");
    struct Case {
        const char* name;
        const char* vigini; // null: none
        bool listed;
    };
    const Case cases[] = {{"valid from 1 March", "2016-03-01", false},
                          {"valid from 1 February", "2016-02-01", true},
                          {"no start of validity: 1 January", nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.vigini)
            exec(Sql("UPDATE PPA_CADASTRO SET VIGINI = ? WHERE CODLEI = 2", date(c.vigini)));
        else
            exec("UPDATE PPA_CADASTRO SET VIGINI = NULL WHERE CODLEI = 2");
        EXPECT_EQ(updated(1), generation::StepResult::Written) << log.errors().join('\n').toStdString();
        EXPECT_EQ(written(updatedName(1)).contains("<aux:Numero>1100/2016</aux:Numero>"), c.listed);
        EXPECT_TRUE(written(updatedName(1)).contains("<aux:Numero>3250/2015</aux:Numero>"));
    }
}

TEST_F(Ldo, EveryPrioritisedProgramIsListedAndLogged) {
    goals();
    debts();
    for (int p = 3; p <= 5; ++p)
        program(p, QStringLiteral("%1").arg(p, 4, 10, QLatin1Char('0')).toLatin1().constData(), 1, "NV");
    EXPECT_EQ(initial(), generation::StepResult::Written);
    const QByteArray xml = written(kInicial);
    EXPECT_EQ(xml.count("<CodigoPrograma>"), 5);
    EXPECT_TRUE(xml.contains("<QuantidadeProgramas>5</QuantidadeProgramas>"));
    QStringList programRows;
    for (const QString& row : rows())
        if (row.startsWith(u"        Programa: "))
            programRows << row;
    EXPECT_EQ(programRows.size(), 5);
    EXPECT_EQ(programRows.value(4), "        Programa: 0005 PROGRAMA 0005|1");
}

} // namespace
