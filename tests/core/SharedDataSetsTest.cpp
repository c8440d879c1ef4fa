/*
 * Runs the shared data sets of the data module against a year database and watches what reaches
 * the tables, the files and the message list. Opening the chart data set may fill empty tables
 * from an XML plan. Posting to a court code set writes at once, unless its tag is 1, when the
 * changes wait for applyUpdates. The two fixture classes inherit the module and insert their rows
 * in SetUp; tests then act on dm and check through SQL, so that a value held in a data set is not
 * mistaken for a written one.
 */
#include "bindings/DataModuleRecentDocuments.h"
#include "core/data/DataSetXml.h"

#include "DataModuleFixture.h"
#include "support/PrintQt.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::test;

namespace {

// PLANO_AUDESP.XML as the table-definition folder carries it.
void writePlan(const QString& path, const std::vector<std::vector<FieldValue>>& rows) {
    // The values built by account() follow this field order.
    const std::vector<FieldDef> fields = {FieldDef::text("CONTA", 20),  FieldDef::text("DESCR", 90),
                                          FieldDef::text("NATUR", 1),   FieldDef::text("TIPO", 1),
                                          FieldDef::text("SISTEMA", 1), FieldDef::text("CONTACORRENTE", 50),
                                          FieldDef::memo("FUNCAO")};
    // The writer takes pointers to the rows, which stay owned by the caller's vector.
    std::vector<const std::vector<FieldValue>*> pointers;
    for (const auto& row : rows)
        pointers.push_back(&row);
    // The file closes at the end of this function, so the plan is complete on disk before a data
    // set reads it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(writeDataSetXml(fields, pointers));
}

// Builds one plan row. The four values after the description are the same for each account, and
// the last text is "Registra " plus the description.
std::vector<FieldValue> account(const char* conta, const char* descr) {
    return {QString(conta),
            QString::fromUtf8(descr),
            QString("D"),
            QString("A"),
            QString("P"),
            QString("1"),
            QString::fromUtf8("Registra ") + QString::fromUtf8(descr)};
}

} // namespace

TEST(ChartFill, FillsTheChartOnlyForSaoPauloAndTheClassificationFrom2006) {
    // Lower-case "sp" counts as "SP". The year 2005 still fills the three chart rows but creates
    // no classification, and "MG" fills nothing and gives no message.
    struct Case {
        const char *est, *mexer;
        int chartRows;
        QStringList catec;
        QStringList elementos;
    } cases[] = {
        {"SP",
         "2016",
         3,
         {"3.1.90.11.00| Vencimentos e Vantagens Fixas"},
         {"11|Vencimentos e Vantagens Fixas"}},
        {"sp",
         "2016",
         3,
         {"3.1.90.11.00| Vencimentos e Vantagens Fixas"},
         {"11|Vencimentos e Vantagens Fixas"}},
        {"SP", "2005", 3, {}, {}},
        {"MG", "2016", 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.est) + " " + c.mexer);
        // A fresh fixture for each case, so that no case finds the tables filled by the one
        // before.
        DataModuleFixture f;
        RowBuilder(f.year, "CADCLI").set("EMPRESA", 1).set("EST", c.est).set("MEXER", c.mexer).insert();
        // Dropping the first digit of 331901100 leaves 3, 1, 90, 11 and 00, which gives the
        // classification 3.1.90.11.00 and the element 11. The other two accounts reach the chart
        // alone.
        writePlan(f.suite.velmorFolder() + "PLANO_AUDESP.XML",
                  {account("111110100", "Caixa e Equivalentes"),
                   account("331901100", "Vencimentos e Vantagens Fixas"),
                   // element and sub-element "00": no classification
                   account("331900000", "Aplicações Diretas")});

        // The filling is a side effect of this open, so the client row and the plan must be in
        // place before it.
        f.dm.CdsConpla_Tce.open();

        EXPECT_EQ(f.rows("SELECT COUNT(*) FROM CONPLA_TCE"), QStringList(QString::number(c.chartRows)));
        EXPECT_EQ(f.rows("SELECT CATEC, NOME FROM TABCATEC"), c.catec);
        EXPECT_EQ(f.rows("SELECT ELEMENTO, NOME FROM TABELEMENTO"), c.elementos);
        EXPECT_TRUE(f.messages.empty());
        if (c.chartRows > 0) {
            // One row compared in full shows where each plan field goes: CONTA to BALCO, DESCR to
            // TITCO, NATUR to D_C, SISTEMA to GRUPO and CONTACORRENTE to ESPECIFIC. It is the
            // account without a classification, which the chart must hold all the same.
            EXPECT_EQ(f.rows("SELECT BALCO, TITCO, D_C, TIPO, GRUPO, ESPECIFIC, FUNCAO FROM CONPLA_TCE "
                             "WHERE BALCO = '331900000'"),
                      QStringList(QString::fromUtf8(
                          "331900000|Aplicações Diretas|D|A|P|1|Registra Aplicações Diretas")));
        }
    }
}

TEST(ChartFill, ExistingClassificationIsRenamedAndAFilledChartOnlyOrdered) {
    DataModuleFixture f;
    RowBuilder(f.year, "CADCLI").set("EMPRESA", 1).set("EST", "SP").set("MEXER", "2016").insert();
    // These parts are the ones 331901100 breaks into, so the plan meets an existing row and puts
    // its own name over "Antigo" instead of adding a second one.
    RowBuilder(f.year, "TABCATEC")
        .set("CATEGORIA", "3")
        .set("GRUPO", "1")
        .set("MODALIDADE", "90")
        .set("ELEMENTO", "11")
        .set("DESDOBRO", "00")
        .set("NOME", "Antigo")
        .insert();
    writePlan(f.suite.velmorFolder() + "PLANO_AUDESP.XML", {account("331901100", "Vencimentos")});

    f.dm.CdsConpla_Tce.open();
    EXPECT_EQ(f.rows("SELECT CATEC, NOME FROM TABCATEC"), QStringList("3.1.90.11.00| Vencimentos"));
    // The classification was already there, so no element row is added either.
    EXPECT_TRUE(f.rows("SELECT * FROM TABELEMENTO").isEmpty());

    // Once filled, opening again reads the table ordered by account and adds nothing.
    RowBuilder(f.year, "CONPLA_TCE").set("BALCO", "1").set("TITCO", "Ativo").insert();
    f.dm.CdsConpla_Tce.close();
    f.dm.CdsConpla_Tce.open();
    EXPECT_EQ(f.dm.CdsConpla_Tce.indexFieldNames(), "BALCO");
    // Account "1" was inserted last but sorts before 331901100, so finding it first proves the
    // order.
    f.dm.CdsConpla_Tce.first();
    EXPECT_EQ(f.dm.CdsConpla_Tce.fieldByName("BALCO").asString(), "1");
    // One row from the plan and one inserted above; a second filling would raise the count.
    EXPECT_EQ(f.rows("SELECT COUNT(*) FROM CONPLA_TCE"), QStringList("2"));
}

TEST(ChartFill, MissingFileWarnsAndLeavesTheChartEmpty) {
    DataModuleFixture f;
    RowBuilder(f.year, "CADCLI").set("EMPRESA", 1).set("EST", "SP").set("MEXER", "2016").insert();
    // No plan was written. The open still succeeds, with an empty data set and one warning that
    // gives the full path.
    f.dm.CdsConpla_Tce.open();
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(f.messages[0].text,
              QString::fromUtf8("O arquivo PLANO_AUDESP.XML não foi encontrado no caminho ") +
                  f.suite.velmorFolder() +
                  "PLANO_AUDESP.XML. Atualize a o arquivo VELMOR (Definição de tabelas)!");
    EXPECT_TRUE(f.dm.CdsConpla_Tce.isEmpty());
}

// Holds just enough rows to tell codes in use from unused ones. Company 2 is named by no other
// row, so it must not be listed. The tests rely on the codes set here, above all on the 7 of both
// units.
class CourtCodes : public ::testing::Test, protected DataModuleFixture {
protected:
    void SetUp() override {
        RowBuilder(year, "TABEMPRESA").set("EMPRESA", 1).set("NOME", "Prefeitura").insert();
        RowBuilder(year, "TABEMPRESA").set("EMPRESA", 2).set("NOME", "Sem uso").insert();
        // Each of these is referred to differently: 02 by DESORC, 03 by DESDIS with EXTRA "N", 04
        // by DESDIS with EXTRA "S" alone, and 05 by CONDIA_TCE.
        for (const char* orgao : {"02", "03", "04", "05"})
            RowBuilder(year, "TABORGAO")
                .set("PODER", "01")
                .set("ORGAO", orgao)
                .set("NOME", "Unidade")
                .insert();
        RowBuilder(year, "TABORGAO").set("PODER", "99").set("ORGAO", "01").set("NOME", "Extra").insert();
        // Both units start with the code 7, so a changed one stands out from an untouched one.
        for (const char* unidade : {"00", "01"})
            RowBuilder(year, "TABUNIDADE")
                .set("PODER", "01")
                .set("ORGAO", "02")
                .set("UNIDADE", unidade)
                .set("CODAUDESP", 7)
                .insert();
        RowBuilder(year, "DESORC")
            .set("CODIGO", 1)
            .set("EMPRESA", 1)
            .set("PODER", "01")
            .set("ORGAO", "02")
            .set("UNIDADE", "00")
            .insert();
        RowBuilder(year, "DESDIS")
            .set("CODIGO", 1)
            .set("EMPRESA", 1)
            .set("PODER", "01")
            .set("ORGAO", "03")
            .set("EXTRA", "N")
            .insert();
        RowBuilder(year, "DESDIS")
            .set("CODIGO", 2)
            .set("EMPRESA", 1)
            .set("PODER", "01")
            .set("ORGAO", "04")
            .set("EXTRA", "S")
            .insert();
        RowBuilder(year, "CONDIA_TCE").set("CODIGO", 1).set("CDPODER", "99").set("CDORGAO", "01").insert();
        RowBuilder(year, "CONDIA_TCE").set("CODIGO", 2).set("CDPODER", "01").set("CDORGAO", "05").insert();
    }

    // Edits the current row of CDS_UO, so the caller must locate it first. A monostate clears the
    // field; any other value must hold an int32, or std::get throws. The post is what sets off the
    // writing.
    void setUnitCode(FbValue code) {
        dm.CDS_UO.edit();
        if (std::holds_alternative<std::monostate>(code))
            dm.CDS_UO.fieldByName("CODAUDESP").setNull();
        else
            dm.CDS_UO.fieldByName("CODAUDESP").setValue(std::get<std::int32_t>(code));
        dm.CDS_UO.post();
    }
    // Reads the table and not the data set. Unit 01 is the neighbour that must keep its code.
    QStringList units() {
        return rows("SELECT UNIDADE, CODAUDESP FROM TABUNIDADE WHERE ORGAO = '02' ORDER BY 1");
    }
};

TEST_F(CourtCodes, OnlyTheEntitiesAndUnitsTheYearUsesAreListed) {
    dm.CdsEntidade.open();
    EXPECT_EQ(dm.CdsEntidade.recordCount(), 1);
    dm.CDS_UO.open();
    QStringList listed;
    for (dm.CDS_UO.first(); !dm.CDS_UO.eof(); dm.CDS_UO.next())
        listed << dm.CDS_UO.fieldByName("UO").asString();
    // UO joins PODER and ORGAO, as "01" and "02" give "0102". Missing are 0104, whose one
    // reference has EXTRA "S", and 9901, although CONDIA_TCE names it.
    EXPECT_EQ(listed, QStringList({"0102", "0103", "0105"}));
    dm.CDS_UE.open();
    // DESORC names unit 00 and nothing names unit 01, so one of the two is left.
    EXPECT_EQ(dm.CDS_UE.recordCount(), 1);
}

TEST_F(CourtCodes, UnitCodeSetsAndClearsTheCodeOfItsExecutingUnit00) {
    dm.CDS_UO.open();
    ASSERT_TRUE(dm.CDS_UO.locate("UO", {QString("0102")}));
    setUnitCode(std::int32_t{123});
    EXPECT_EQ(rows("SELECT CODAUDESP FROM TABORGAO WHERE ORGAO = '02'"), QStringList("123"));
    // Setting 123 on the unit gives its executing unit 00 the code 0 and not 123; clearing it
    // below gives NULL. Unit 01 keeps its 7 both times.
    EXPECT_EQ(units(), QStringList({"00|0", "01|7"}));
    setUnitCode(std::monostate{});
    EXPECT_EQ(rows("SELECT CODAUDESP FROM TABORGAO WHERE ORGAO = '02'"), QStringList("NULL"));
    EXPECT_EQ(units(), QStringList({"00|NULL", "01|7"}));
    // Nothing is left pending, as both posts reached the database.
    EXPECT_EQ(dm.CDS_UO.changeCount(), 0);
}

TEST_F(CourtCodes, RefusedUnitEditLeavesTheExecutingUnitAlone) {
    dm.CDS_UO.open();
    ASSERT_TRUE(dm.CDS_UO.locate("UO", {QString("0102")}));
    // Another user changed the row since it was read: the write finds no row to update.
    year.executeImmediate("UPDATE TABORGAO SET NOME = 'Outro' WHERE ORGAO = '02'");
    setUnitCode(std::int32_t{123});
    // Unit 00 keeps its 7, since its code follows only when the row of the unit itself was
    // written.
    EXPECT_EQ(units(), QStringList({"00|7", "01|7"}));
    // The refused edit is not lost: it stays in the data set as a pending change.
    EXPECT_EQ(dm.CDS_UO.changeCount(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(QString::fromUtf8("Atenção: O seguinte erro ocorreu: \r\r")));
    EXPECT_TRUE(messages[0].text.endsWith(QString::fromUtf8("\r\rOperação Cancelada !!!")));
}

TEST_F(CourtCodes, WriterBatchesPostsWithTagOne) {
    dm.CdsEntidade.open();
    // With tag 1 a post stays in the data set, so the table still shows NULL after it.
    dm.CdsEntidade.setTag(1);
    dm.CdsEntidade.edit();
    dm.CdsEntidade.fieldByName("CODAUDESP").setValue(55);
    dm.CdsEntidade.post();
    EXPECT_EQ(rows("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1"), QStringList("NULL"));
    // The writer's batch, inside its unit of work, rolled back: nothing written.
    {
        UnitOfWork batch = dm.unitOfWork();
        // The result counts the refused rows. Zero means the write itself went well, so it is the
        // rollback that keeps 55 out of the table.
        EXPECT_EQ(dm.CdsEntidade.applyUpdates(-1), 0);
        batch.rollback();
    }
    EXPECT_EQ(rows("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1"), QStringList("NULL"));
    // Reopening reads the table again and drops the 55, which the data set would otherwise still
    // hold after the rollback.
    dm.CdsEntidade.close();
    dm.CdsEntidade.open();

    // With tag 0 the post writes by itself, so 56 arrives without applyUpdates.
    dm.CdsEntidade.setTag(0);
    dm.CdsEntidade.edit();
    dm.CdsEntidade.fieldByName("CODAUDESP").setValue(56);
    dm.CdsEntidade.post();
    EXPECT_EQ(rows("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1"), QStringList("56"));
}

TEST_F(CourtCodes, AppendedRowsAreDropped) {
    for (SqlDataSet* ds : {&dm.CdsEntidade, &dm.CDS_UO, &dm.CDS_UE}) {
        ds->open();
        const int before = ds->recordCount();
        ds->append();
        // The set is browsing again right after append(), so the new row was dropped before any
        // post could write it.
        EXPECT_EQ(ds->state(), ClientDataSet::State::Browse) << ds->name().toStdString();
        EXPECT_EQ(ds->recordCount(), before);
    }
}

class WorkDataSets : public ::testing::Test, protected DataModuleFixture {
protected:
    void SetUp() override {
        RowBuilder(year, "TABEMPRESA").set("EMPRESA", 1).set("NOME", "Prefeitura").insert();
        RowBuilder(year, "TABEMPRESA").set("EMPRESA", 2).set("NOME", "Câmara").insert();
    }
    // Adds a row to CdsTabela, which must be open on a statement with both columns. The post
    // leaves the row staged until applyUpdates writes it.
    void appendEntity(int empresa, const char* nome) {
        dm.CdsTabela.append();
        dm.CdsTabela.fieldByName("EMPRESA").setValue(empresa);
        dm.CdsTabela.fieldByName("NOME").setValue(QString::fromUtf8(nome));
        dm.CdsTabela.post();
    }
};

TEST_F(WorkDataSets, StagingBatchWritesTheGoodRowsAndExplainsTheRefusedOne) {
    // No company has the number -1, so this opens an empty set with the columns of the table,
    // ready for staging.
    dm.CdsTabela.setCommandText("SELECT * FROM TABEMPRESA WHERE EMPRESA = -1");
    dm.CdsTabela.open();
    appendEntity(3, "Fundo");
    appendEntity(1, "Repetida");
    appendEntity(4, "Autarquia");
    // Outside a unit of work the rows written stay written.
    EXPECT_EQ(dm.CdsTabela.applyUpdates(-1), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8("Violação de Chave Primária")));
    EXPECT_EQ(rows("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA"),
              QStringList({"1|Prefeitura", QString::fromUtf8("2|Câmara"), "3|Fundo", "4|Autarquia"}));
}

TEST_F(WorkDataSets, StatementsJoinTheWritersTransactionOrCommitOnTheirOwn) {
    dm.SQL.setCommandText("DELETE FROM TABEMPRESA WHERE EMPRESA = :EMPRESA");
    dm.SQL.setParam("EMPRESA", std::int32_t{2});
    {
        // While the unit of work is open, execute() runs in its transaction, so the rollback
        // brings company 2 back.
        UnitOfWork batch = dm.unitOfWork();
        EXPECT_EQ(dm.SQL.execute(), 1u);
        batch.rollback();
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TABEMPRESA"), QStringList("2"));
    // The same statement, with its parameter still set, now commits on its own and finds the row
    // again.
    EXPECT_EQ(dm.SQL.execute(), 1u);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TABEMPRESA"), QStringList("1"));

    dm.CdsEnt.setParam("cod", std::int32_t{1});
    dm.CdsEnt.open();
    EXPECT_EQ(dm.CdsEnt.fieldByName("NOME").asString(), "Prefeitura");
}

TEST_F(WorkDataSets, ScratchIndexesDoNotOutliveTheirUser) {
    dm.QrAux.setCommandText("SELECT EMPRESA, NOME FROM TABEMPRESA");
    dm.QrAux.open();
    // findKey() searches the fields of this index, so it must be set first.
    dm.QrAux.setIndexFieldNames("NOME");
    ASSERT_TRUE(dm.QrAux.findKey({QString::fromUtf8("Câmara")}));
    EXPECT_EQ(dm.QrAux.fieldByName("EMPRESA").asInteger(), 2);
    dm.QrAux.close();
    EXPECT_TRUE(dm.QrAux.indexFieldNames().isEmpty());
    // The next user's statement has no NOME column; a stale index would refuse it.
    dm.QrAux.setCommandText("SELECT COUNT(*) QTD FROM TABEMPRESA");
    dm.QrAux.open();
    EXPECT_EQ(dm.QrAux.fieldByName("QTD").asInteger(), 2);
}

TEST_F(WorkDataSets, RecentFilesGoToTheDataFolder) {
    // The court document writer records through the data module.
    xml::DataModuleRecentDocuments recent(dm);
    // Recorded once through the interface and once on the module itself. A single row afterwards
    // shows that both reach the same list, where a repeated file keeps one row.
    static_cast<xml::RecentDocuments&>(recent).XML_RECENTES("/tmp/balancete.xml");
    dm.XML_RECENTES("/tmp/balancete.xml");
    ClientDataSet list;
    list.loadFromFile(suite.dataFolder() + "ARQAUDESPRECENTE.XML");
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.fieldByName("ARQUIVO").asString(), "/tmp/balancete.xml");
}

TEST_F(WorkDataSets, ReconnectAfterALostConnectionDropsTheWritersTransaction) {
    YearConnection& connection = dm;
    UnitOfWork open = dm.unitOfWork();
    // The unit of work must also leave the attachment, or later statements would join a
    // transaction that is gone.
    connection.dropTransactions();
    EXPECT_FALSE(open.transaction().isActive());
    EXPECT_EQ(UnitOfWork::active(dm.Conexao.attachment()), nullptr);
    connection.reconnect();
    EXPECT_TRUE(dm.Conexao.connected());
    dm.QrCliente.open(); // usable again
    EXPECT_TRUE(dm.QrCliente.isEmpty());
    // The holder of the dropped unit of work learns of the loss here: finish() gives false.
    EXPECT_FALSE(open.finish());
}
