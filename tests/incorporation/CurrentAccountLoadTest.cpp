/*
 * Loads current-account XML documents into a year database through the incorporation run and
 * compares the staged rows, the messages and the transaction state with what is expected. The
 * fixture creates the databases, hands the run its document text, scripted answers and correlation
 * callbacks, and reads the tables back with dump() for whole contents or select() for chosen
 * columns. Two tests without the fixture first check the code normalisation and tie the list of
 * loads to the XML binding and the generators' descriptions. The others pass documents through
 * load(): normal loads, the previous exercise's closing, joint documents, and refusals, which must
 * leave the tables as they were.
 */
#include "incorporation/CurrentAccountLoaders.h"

#include "bindings/ContasCorrentes.h"
#include "bindings/Golden.h"
#include "core/app/DataModule.h"
#include "core/data/UnitOfWork.h"
#include "currentaccounts/Kinds.h"
#include "generation/MonthlyEnv.h"
#include "generation/RunContext.h"
#include "generation/RunLog.h"
#include "incorporation/IncorporationRun.h"
#include "incorporation/LoadTables.h"
#include "monthly/PreparaDocumentos.h"

#include "IncorporationTestSupport.h"
#include "support/PrintQt.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::incorporation;
using namespace audesp::incorporation::testing;
using audesp::test::RowBuilder;

namespace {

const QString kInstituto = QStringLiteral(AUDESP_DEMO_ENTITIES_DIR "/INSTITUTO_CONTACORRENTE_MARCO_2016.xml");

QByteArray instituteMarch() {
    QFile f(kInstituto);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const Sql::Literal& tableOf(RowHandle record) {
    const RecordKind* kind = recordKind(fileType(TipoArquivo::ContasCorrentes), record());
    if (!kind)
        throw std::logic_error("no staging table");
    return kind->table;
}

// A blank code is a valid empty result, while nullopt marks a code that cannot be read. The table
// expects the first three characters to be kept and the rest brought to three digits: 1101 splits
// into 110 and 1 and gives 110001, and 1100010 splits into 110 and 0010 and gives 110010. A letter
// is accepted among the first three (11a1 gives 11a001) but not after them (110.0a1). Two
// characters just gain three zeros, and eight stay as they are.
TEST(RetornaAplicacao, NormalisesTheCourtsCodes) {
    const struct {
        const char* codigo;
        std::optional<QString> expected;
    } cases[] = {
        {"", QString()},          {"  ", QString()},         {"11", "11000"},      {"110", "110000"},
        {"1101", "110001"},       {"110.001", "110001"},     {"110001", "110001"}, {"1100010", "110010"},
        {"11000100", "11000100"}, {"110.0a1", std::nullopt}, {"11a1", "11a001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(RETORNA_APLICACAO(QString::fromLatin1(c.codigo)), c.expected);
    }
}

// One row per kind of the binding, staged where the document's own generator stages it, and
// filling every column the generator writes the kind's items from.
TEST(CurrentAccountLoads, AgreeWithTheBindingAndTheGenerators) {
    const auto loads = currentAccountLoads();
    // The loop below indexes both lists with the same i, so they must agree in length and in
    // order; the assertion stops the test before one list could be read past its end.
    ASSERT_EQ(loads.size(), std::size(xml::contascorrentes::kContaCorrenteKinds));
    for (std::size_t i = 0; i < loads.size(); ++i) {
        const CurrentAccountLoad& load = loads[i];
        SCOPED_TRACE(load.number);
        EXPECT_EQ(QLatin1String(load.record().tag),
                  QLatin1String(xml::contascorrentes::kContaCorrenteKinds[i].tag));
        const currentaccounts::KindDescription* kind = currentaccounts::findKind(load.number);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(QLatin1String(tableOf(load.record).text()), QLatin1String(kind->table));
        // One element can fill up to three columns, and the pointers it does not use are null.
        // ENTIDADE_AUDESP is exempt from the check because it is handled apart from a load's own
        // columns, as dump() does when it selects it beside them.
        for (const currentaccounts::ItemElement& e : kind->elements)
            for (const char* column : {e.column, e.secondColumn, e.thirdColumn}) {
                if (column && QLatin1String(column) != QLatin1String("ENTIDADE_AUDESP")) {
                    EXPECT_TRUE(load.columns.contains(QString::fromLatin1(column))) << column;
                }
            }
        for (const char* column : {"CONTACONTABIL", "CONTA_ANTERIOR", "SALDOINICIAL", "NATINICIAL",
                                   "MOVIMENTOCREDITO", "MOVIMENTODEBITO", "SALDOFINAL", "NATFINAL"})
            EXPECT_TRUE(load.columns.contains(QString::fromLatin1(column))) << column;
    }
    EXPECT_TRUE(recordLoaders().loads(TipoArquivo::ContasCorrentes));
}

// A year database with the demo's three entities and the court's chart beside it, and a data
// module whose correlation the previous-exercise loads go through.
class CurrentAccountLoading : public ::testing::Test {
protected:
    // The database files must exist before the attachments open them. CADCLI gets a single row
    // whose MEXER is the exercise, which some tests update to move to another year. The entities
    // pair numbers 1 to 3 with codes 12345 to 12347, the ones documents carry: entity 3, the
    // default of load(), is the 12347 that instituteDoc() writes.
    void SetUp() override {
        suite.createYearDatabase();
        suite.createTcePcasp();
        db.open(test::SuiteFixture::params(suite.yearDatabasePath()));
        pcasp.open(test::SuiteFixture::params(suite.tcePcaspPath(), QStringLiteral("WIN1252")));
        RowBuilder(db, "CADCLI").set("EMPRESA", 1).set("MEXER", "2016").set("EST", "SP").insert();
        const struct {
            int empresa;
            const char* nome;
            int codigo;
        } entidades[] = {{1, "PREFEITURA", 12345}, {2, "CAMARA", 12346}, {3, "INSTITUTO", 12347}};
        for (const auto& e : entidades)
            RowBuilder(db, "TABEMPRESA")
                .set("EMPRESA", e.empresa)
                .set("NOME", e.nome)
                .set("TIPO", e.empresa)
                .set("CODAUDESP", e.codigo)
                .set("GERA_AUDESP", e.empresa == 3 ? "N" : "S")
                .insert();
    }

    // Builds a fresh run for each load. The schema check is replaced by one that accepts whatever
    // it is given, so a refusal in these tests comes from the loading itself. `texto` and the
    // correlation callbacks read the fixture's members when they are called, so `text` has to be
    // set before the run starts. `loaders` is dereferenced here, so a test that swaps it affects
    // the runs built afterwards.
    IncorporationRun run(ModoCarga modo) {
        return IncorporationRun(
            IncorporationServices{
                .db = db,
                .ui = ui,
                .loaders = *loaders,
                .validaXml = [](const QString&, TipoArquivo) { return true; },
                .texto = [this] { return text; },
                .correlacao =
                    {
                        .conta = [this](const QString& c, const QString& uf,
                                        const QString& ano) { return dm.CONTA_CORRELACAO(c, uf, ano); },
                        .inverte = [this](const QString& c, const QString& uf,
                                          const QString& ano) { return dm.CORRELACAO_INVERTE(c, uf, ano); },
                    },
            },
            modo);
    }

    // Loads `bytes` as entity `entidade`'s file of month `mes` (1 to 14).
    CargaResult load(const QByteArray& bytes, const QString& entidade = QStringLiteral("3"), int mes = 3,
                     ModoCarga modo = ModoCarga::Normal) {
        text = bytes;
        dir.write(QStringLiteral("cc.xml"), text);
        ui.answer(true);
        // The operation takes the month as a zero-based position: month 3 is passed as 2 and the
        // final closing, 14, as 13.
        return run(modo).BtnOkClick(
            {Operacao::Inclusao, int(TipoArquivo::ContasCorrentes), mes - 1, entidade, dir.file("cc.xml")});
    }

    // Every staged row of every kind, column by column.
    QByteArray dump() {
        QByteArray out;
        for (const CurrentAccountLoad& load : currentAccountLoads()) {
            Sql select("SELECT ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC");
            for (const QString& column : load.columns)
                select += Sql(", ") + Sql::identifier(column);
            select += Sql(" FROM ") + Sql(tableOf(load.record)) + Sql(" ORDER BY CODIGO");
            const QStringList names =
                QStringList{"ENTIDADE_DURV", "ENTIDADE_AUDESP", "MES", "EXERC"} + load.columns;
            for (const QString& row : test::rows(db, select)) {
                out += "(" + QByteArray::number(load.number) + ") " + tableOf(load.record).text() + "\n";
                const QStringList values = row.split(QLatin1Char('|'));
                // Values are paired with names by position, so `names` has to list the columns in
                // the order of the SELECT. value(i) gives an empty text where the split left fewer
                // parts than names. A table with no rows adds nothing, so the dump of a database
                // without staged rows is an empty array, which the rollback test relies on.
                for (qsizetype i = 0; i < names.size(); ++i)
                    out += "    " + names[i].toUtf8() + " = " + values.value(i).toUtf8() + "\n";
            }
        }
        return out;
    }

    // The rows of `table`, each its `columns` ("A, B") joined by "|".
    QStringList select(const char* table, const char* columns) {
        // Each name goes through Sql::identifier on its own, so `columns` must have exactly ", "
        // between names; other spacing would become part of a name.
        Sql sql("SELECT ");
        const QStringList names = QString::fromLatin1(columns).split(QStringLiteral(", "));
        for (qsizetype i = 0; i < names.size(); ++i)
            sql += (i ? Sql(", ") : Sql("")) + Sql::identifier(names[i]);
        return test::rows(db, sql + Sql(" FROM ") + Sql::identifier(QString::fromLatin1(table)) +
                                  Sql(" ORDER BY CODIGO"));
    }

    // A pointer, so that a test can put its own set of loaders in place. One that points it at a
    // local object must set it back before loading anything after that object is gone.
    const RecordLoaders* loaders = &recordLoaders();
    test::SuiteFixture suite;
    FbAttachment db;
    FbAttachment pcasp;
    TDM dm;
    test::TempDir dir;
    test::ScriptedInteraction ui;
    QByteArray text;
};

// The institute's March detail of the demo holds one item of every kind: each fills one row.
TEST_F(CurrentAccountLoading, OneItemOfEveryKindFillsOneRowOfItsTable) {
    const QByteArray march = instituteMarch();
    ASSERT_FALSE(march.isEmpty());
    EXPECT_TRUE(load(march).committed) << ui.texts().join('\n').toStdString();
    const QByteArray rows = dump();
    // dump() writes one ENTIDADE_DURV line for each row, so the count is the number of rows. The
    // line breaks around the text keep the match to a whole line: a value such as 30 would not
    // count.
    EXPECT_EQ(rows.count("\n    ENTIDADE_DURV = 3\n"), 34);
    xml::test::expectGoldenFile(rows, QStringLiteral("contascorrentes_instituto_marco.txt"));

    // The same items under the final closing's names go to the same tables.
    QByteArray closing = march;
    // The line break and four spaces limit the renaming to the items themselves. OrgaoRecebedor
    // and OrgaoConcessor are kinds but also the names of leaves inside
    // CronogramaTransferenciasFinanceiras, and a plain replacement of the tag would rename those
    // leaves too.
    for (const auto& kind : xml::contascorrentes::kContaCorrenteKinds) {
        const QByteArray tag(kind.tag);
        closing.replace("\n    <" + tag + ">", "\n    <" + tag + "_14>")
            .replace("\n    </" + tag + ">", "\n    </" + tag + "_14>");
    }
    closing.replace("ContasCorrentes>", "ContasCorrentes_14>");
    EXPECT_TRUE(load(closing).committed) << ui.texts().join('\n').toStdString();
    // The second load has the same entity and month, so an equal dump also shows that it replaced
    // the first load's rows and did not add to them.
    EXPECT_EQ(dump(), rows);
    EXPECT_FALSE(dm.plano.connected()); // a normal load never asks the correlation
}

// A document of the institute for month 3 of `ano` holding `items`.
Doc instituteDoc(const QString& items, const QString& ano = QStringLiteral("2016")) {
    Doc doc = currentAccounts(items);
    doc.entidade = QStringLiteral("12347");
    doc.ano = ano;
    return doc;
}

// The figures close: 1234.50 D plus 0.00 debit minus 10.00 credit is 1224.50 D, so they give no
// reason of their own to refuse an item. Several cases edit this text with replace(), which does
// nothing when its search text is absent; a figure changed here must also be changed in those
// calls and in the expected messages.
const char* const kMovimento =
    "<ContaContabil>111110100</ContaContabil><MovimentoContabil><SaldoInicial>1234.50"
    "</SaldoInicial><NatInicial>D</NatInicial><MovimentoCredito>10.00</MovimentoCredito>"
    "<MovimentoDebito>0.00</MovimentoDebito><SaldoFinal>1224.50</SaldoFinal><NatFinal>D"
    "</NatFinal></MovimentoContabil>";
const char* const kBudget =
    "<EntidadeOrcamentaria><gen:Orgao>12347</gen:Orgao><gen:UO>1</gen:UO><gen:UE>2</gen:UE>"
    "</EntidadeOrcamentaria>";

// One item and the row it must become: `columns` are read from `table` and joined with "|", and
// `expected` is that text, with <null> for a null column.
struct KindCase {
    const char* name;
    QString item;
    const char* table;
    const char* columns;
    const char* expected;
    // Exercise of both the document and CADCLI. The two cases about the act set another year, one
    // on each side of the change: 2014 stores the act and 2013 does not.
    const char* ano = "2016";
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in KindCase's
// namespace; without it a failing case would be printed as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

// The three-argument arg() fills the pattern in one pass, so a percent sign within `inner` is left
// alone. The account and its movement are appended after `inner`, so callers give just what is
// particular to the kind, and the line break at the end puts the next item on a line of its own.
QString item(const char* tag, const QString& inner) {
    return QStringLiteral("<%1>%2%3</%1>\n").arg(QLatin1String(tag), inner, QLatin1String(kMovimento));
}

// Declares the prefix that the act's children use. It has to stay above kKindCases: objects of one
// source file are initialised in the order they are defined, and the table below copies this text.
const QString kAux = QStringLiteral(" xmlns:aux=\"http://www.tce.sp.gov.br/audesp/xml/auxiliar\"");

// Each entry isolates a rule of the mapping. Programa is brought to four digits (12 gives 0012,
// 1234 stays), months lose their leading zero (05 gives 5), and an application code is normalised
// as tested above (110 gives 110000, 1101 gives 110001). Where an item holds two gen:Numero
// elements, as with a commitment and its creditor, each must land in the column of its own parent:
// 45 in NUMEROEMPENHO, 111 in NUMEROCREDOR. The last entry also expects CONTA_ANTERIOR to stay
// null in a normal load.
const KindCase kKindCases[] = {
    {"CreditorApartFromTheCommitmentWhicheverComesFirst",
     item("EmissaoEmpenho",
          QLatin1String(kBudget) +
              "<NumeroEmpenho><gen:Numero>45</gen:Numero><gen:Ano>2016</gen:Ano></NumeroEmpenho>"
              "<Credor><gen:CPF Tipo=\"02\"><gen:Numero>111</gen:Numero></gen:CPF></Credor>"),
     "ADP_CCR_EMISSAOEMPENHO", "ORGAO, ENTIDADE_AUDESP, TIPOCREDOR, NUMEROCREDOR, NUMEROEMPENHO, ANOEMPENHO",
     "12347|12347|02|111|45|2016"},
    // A text the schema gives no length is stored whole, a long one too.
    {"ACommitmentsReasonWithoutBiddingIsStoredWhole",
     item("EmissaoEmpenho",
          QLatin1String(kBudget) +
              "<NumeroEmpenho><gen:Numero>46</gen:Numero><gen:Ano>2016</gen:Ano></NumeroEmpenho>"
              "<DespesaSemLicitacao>DISPENSA POR VALOR - ART 24 II</DespesaSemLicitacao>"),
     "ADP_CCR_EMISSAOEMPENHO", "NUMEROEMPENHO, DESPESASEMLICITACAO", "46|DISPENSA POR VALOR - ART 24 II"},
    {"PaymentTakesItsEntityFromTheBody",
     item("PagamentoEmpenho", QLatin1String(kBudget) + "<DataPagamento>2016-03-02</DataPagamento>"),
     "ADP_CCR_PAGEMPENHO", "ENTIDADE_AUDESP, UO, UE, DATAPAGAMENTO", "12347|1|2|2016-03-02"},
    // The act's namespace declaration is no attribute of it.
    {"AppropriationChangeSendsItsActFrom2014",
     item("AlteracaoDotacaoOrcamentaria", QLatin1String(kBudget) + "<Programa>12</Programa><Ato Tipo=\"02\"" +
                                              kAux + "><aux:Numero>77</aux:Numero></Ato>"),
     "ADP_CCR_ALTERACAODOTACAO", "TIPOATO, NUMEROATO, PROGRAMA", "02|77|0012", "2014"},
    {"AppropriationChangeBefore2014KeepsNoAct",
     item("AlteracaoDotacaoOrcamentaria",
          QLatin1String(kBudget) + "<Ato Tipo=\"02\"" + kAux + "><aux:Numero>77</aux:Numero></Ato>"),
     "ADP_CCR_ALTERACAODOTACAO", "TIPOATO, NUMEROATO", "<null>|<null>", "2013"},
    {"DisbursementMonthIsAWholeNumber",
     item("CronogramaDesembolsoMensal",
          "<Entidade>12347</Entidade><GrupoDespesa>3</GrupoDespesa><Mes>05</Mes>"),
     "ADP_CCR_CRODES", "ENTIDADE_AUDESP, GRUPODESPESA, MESCRODES", "12347|3|5"},
    {"FinancialScheduleKeepsItsOwnBodies",
     item("CronogramaTransferenciasFinanceiras",
          "<Entidade>12347</Entidade><OrgaoConcessor>12345</OrgaoConcessor><OrgaoRecebedor>12347</"
          "OrgaoRecebedor>"
          "<FonteRecursos>01</FonteRecursos><CodigoAplicacao>110</CodigoAplicacao><Mes>07</Mes>"),
     "ADP_CCR_CROTRANFIN", "ORGAOCONCESSOR, ORGAORECEBEDOR, CODIGOAPLICACAO, MESCROTRANFIN",
     "12345|12347|110000|7"},
    {"PensionScheduleMonthIsAWholeNumber",
     item("CronogramaTransferenciasPrevidenciarias",
          "<Entidade>12347</Entidade><CodigoContribuicao>1</CodigoContribuicao>"
          "<ExercicioCompetencia>16</ExercicioCompetencia><Mes>07</Mes>"),
     "ADP_CCR_CROTRANPREV", "CODIGOCONTRIBUICAO, EXERCICIOCOMPETENCIA, MESCROTRANPREV", "1|16|7"},
    {"ProgramOfTwoDigitsGetsTwoZeros",
     item("PreEmpenho", QLatin1String(kBudget) + "<Programa>12</Programa><NumeroProcessoNoOrgao>4/16"
                                                 "</NumeroProcessoNoOrgao>"),
     "ADP_CCR_PREEMPENHO", "PROGRAMA, NUMPROCORGAO", "0012|4/16"},
    {"ProgramOfFourDigitsStays",
     item("TransferenciaPrevidenciaria", "<Entidade>12347</Entidade><Programa>1234</Programa>"),
     "ADP_CCR_TRANSFPREVIDENC", "PROGRAMA", "1234"},
    {"AgreementNumberApartFromTheCreditors",
     item("ConcessaoConvenios",
          "<Entidade>12347</Entidade><NumeroConvenio><gen:Numero>5</gen:Numero><gen:Ano>2016"
          "</gen:Ano></NumeroConvenio><Credor><gen:CNPJ Tipo=\"01\"><gen:Numero>461"
          "</gen:Numero></gen:CNPJ></Credor>"),
     "ADP_CCR_CONCESSAOCONVENIO", "TIPOCREDOR, NUMEROCREDOR, NUMEROCONVENIO, ANOCONVENIO", "01|461|5|2016"},
    {"ReceivingBodyIsItsBareOrgao", item("OrgaoRecebedor", "<Entidade>12347</Entidade><Orgao>12346</Orgao>"),
     "ADP_CCR_ORGAORECEBEDOR", "ENTIDADE_AUDESP, ORGAO", "12347|12346"},
    {"GrantingBodyIsItsBareOrgao", item("OrgaoConcessor", "<Entidade>12347</Entidade><Orgao>12345</Orgao>"),
     "ADP_CCR_ORGAOCONCESSOR", "ENTIDADE_AUDESP, ORGAO", "12347|12345"},
    {"RevenueForecastMonth", item("PrevisaoReceitaOrcamentaria", "<Entidade>12347</Entidade><Mes>3</Mes>"),
     "ADP_CCR_PREVRECORC", "MESPREV", "3"},
    {"AccountOfEighteenCharactersIsWholeAndAmountsAreExact",
     QStringLiteral("<DisponibilidadeFinanceira><Entidade>12347</Entidade><FonteRecursos>01</FonteRecursos>"
                    "<CodigoAplicacao>1101</CodigoAplicacao>") +
         QString::fromLatin1(kMovimento)
             .replace(QLatin1String("111110100"), QLatin1String("111110100123456789")) +
         QStringLiteral("</DisponibilidadeFinanceira>\n"),
     "ADP_CCR_DISPONIBILIDADE",
     "CONTACONTABIL, CONTA_ANTERIOR, CODIGOAPLICACAO, SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, "
     "MOVIMENTODEBITO",
     "111110100123456789|<null>|110001|1234.50|D|10.00|0.00"},
};

class KindCases : public CurrentAccountLoading, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindCases, StoreTheLeavesTheirKindMaps) {
    const KindCase& c = GetParam();
    if (QLatin1String(c.ano) != QLatin1String("2016"))
        test::exec(db, Sql("UPDATE CADCLI SET MEXER = ?", QString::fromLatin1(c.ano)));
    ASSERT_TRUE(load(instituteDoc(c.item, QString::fromLatin1(c.ano)).text()).committed)
        << ui.texts().join('\n').toStdString();
    EXPECT_EQ(select(c.table, c.columns), QStringList{QString::fromLatin1(c.expected)});
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindCases, ::testing::ValuesIn(kKindCases),
                         [](const ::testing::TestParamInfo<KindCase>& param) {
                             // The returned text becomes part of the test's name, so each KindCase
                             // name must be unique and made of letters, digits and underscores.
                             return std::string(param.param.name);
                         });

// A value its rule cannot read, or its column cannot hold, refuses its row: the file is rolled back
// and the message names the line and the element.
TEST_F(CurrentAccountLoading, ARowThatCannotBeStoredRollsTheFileBack) {
    // `where` is the part of the message that follows the line number: the element and, except in
    // the first three cases, the reason. Several limits are tried one step past their edge: a text
    // of 256 characters for a column of 255, an account of 19 for 18, an amount with 14 whole
    // digits for 13.
    const struct {
        QString item;
        const char* where;
    } cases[] = {
        {item("PreEmpenho", QLatin1String(kBudget) + "\n<Programa>1a</Programa>"), ", Programa: "},
        {item("DisponibilidadeFinanceira",
              "<Entidade>12347</Entidade>\n<CodigoAplicacao>110.0a1</CodigoAplicacao>"),
         ", CodigoAplicacao: "},
        {item("CronogramaDesembolsoMensal", "<Entidade>12347</Entidade>\n<Mes>maio</Mes>"), ", Mes: "},
        // A value wider than its column: the element, its line and the column's width, never the
        // database's own words.
        {item("DisponibilidadeFinanceira",
              "<Entidade>12347</Entidade><FonteRecursos>01234567890</FonteRecursos>"),
         ", FonteRecursos: valor de 11 caracteres, maior que os 10 de FONTERECURSOS"},
        {item("DomicilioBancario",
              "<Entidade>12347</Entidade><Banco>001</Banco><Agencia>1234567890123</Agencia>"),
         ", Agencia: valor de 13 caracteres, maior que os 10 de CODIGOAGENCIA"},
        {item("EmissaoEmpenho",
              QLatin1String(kBudget) +
                  "<NumeroEmpenho><gen:Numero>45</gen:Numero><gen:Ano>2016</gen:Ano></NumeroEmpenho>"
                  "<Credor><gen:CPF Tipo=\"002\"><gen:Numero>111</gen:Numero></gen:CPF></Credor>"),
         ", CPF@Tipo: valor de 3 caracteres, maior que os 2 de TIPOCREDOR"},
        {item("EmissaoEmpenho",
              QLatin1String(kBudget) +
                  "<NumeroEmpenho><gen:Numero>45</gen:Numero><gen:Ano>2016</gen:Ano></NumeroEmpenho>"
                  "<DespesaSemLicitacao>" +
                  QString(256, QLatin1Char('X')) + "</DespesaSemLicitacao>"),
         ", DespesaSemLicitacao: valor de 256 caracteres, maior que os 255 de DESPESASEMLICITACAO"},
        // The amounts' columns keep two places and thirteen digits before them: a third place would
        // be rounded away, a larger number refused by the database.
        {QString(item("DisponibilidadeFinanceira", "<Entidade>12347</Entidade>"))
             .replace(QLatin1String("<SaldoInicial>1234.50"), QLatin1String("<SaldoInicial>1234.505")),
         ", SaldoInicial: \"1234.505\" tem mais de 2 casas decimais"},
        {QString(item("DisponibilidadeFinanceira", "<Entidade>12347</Entidade>"))
             .replace(QLatin1String("<MovimentoCredito>10.00"),
                      QLatin1String("<MovimentoCredito>12345678901234.00")),
         ", MovimentoCredito: \"12345678901234.00\" tem mais de 13 dígitos na parte inteira"},
        {QString(item("DisponibilidadeFinanceira", "<Entidade>12347</Entidade>"))
             .replace(QLatin1String("<MovimentoCredito>10.00"), QLatin1String("<MovimentoCredito>10,00")),
         ", MovimentoCredito: \"10,00\" não é um valor"},
        // The rules a trial-balance line keeps, an item keeps too: no sign (the nature gives the
        // side), a nature D or C, an account whole, a closing balance that follows from the figures.
        {QString(item("DisponibilidadeFinanceira", "<Entidade>12347</Entidade>"))
             .replace(QLatin1String("<MovimentoCredito>10.00"), QLatin1String("<MovimentoCredito>-10.00")),
         ", MovimentoCredito: \"-10.00\" não é um valor sem sinal"},
        {QString(item("DisponibilidadeFinanceira", "<Entidade>12347</Entidade>"))
             .replace(QLatin1String("<NatFinal>D"), QLatin1String("<NatFinal>d")),
         ", NatFinal: \"d\" não é uma natureza (D ou C)"},
        {QString(item("DisponibilidadeFinanceira", "<Entidade>12347</Entidade>"))
             .replace(QLatin1String("111110100"), QLatin1String("1111101001234567890")),
         ", ContaContabil: a conta 1111101001234567890 tem 19 caracteres, mais que os 18 de uma conta"},
        {QString(item("DisponibilidadeFinanceira", "<Entidade>12347</Entidade>"))
             .replace(QLatin1String("<SaldoFinal>1224.50"), QLatin1String("<SaldoFinal>9999.99")),
         ", SaldoFinal: o saldo final 9999.99 D não é o saldo inicial 1234.50 D mais os débitos 0.00 menos "
         "os créditos 10.00, que dão 1224.50 D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ui = test::ScriptedInteraction();
        // A valid item goes before the faulty one, so there is something to roll back: without it
        // the empty tables checked below could just mean that nothing had been stored yet.
        const QString good = item("OrgaoRecebedor", "<Entidade>12347</Entidade><Orgao>1</Orgao>");
        EXPECT_FALSE(load(instituteDoc(good + c.item).text()).committed);
        ASSERT_FALSE(ui.texts().isEmpty());
        const QString message = ui.texts().last();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Erro ao Gravar os Registros do XML!!!\rLinha ")) &&
                    message.contains(QString::fromUtf8(c.where)))
            << message.toStdString();
        EXPECT_EQ(dump(), QByteArray());
        EXPECT_EQ(test::rows(db, "SELECT COUNT(*) FROM DESCRITOR"), QStringList{"0"});
    }
}

// The previous exercise's final closing is carried into the current chart: the correlation names
// the account, and where it inverts the origin the natures flip and the movements change places.
TEST_F(CurrentAccountLoading, PreviousExerciseGoesThroughTheCorrelation) {
    // Maps 822110100 to 822110104 with the origin inverted. 111110100 gets no row, so it goes into
    // the current chart under its own number.
    RowBuilder(pcasp, "CORRELACAO")
        .set("UF", "SP")
        .set("ANO", "2016")
        .set("CONTAANTERIOR", "822110100")
        .set("CONTAATUAL", "822110104")
        .set("INVERTE_ORIGEM", "S")
        .insert();
    // Both target accounts need a place in the chart, since the closing balance below is 5.00 and
    // a balance other than zero is refused without one.
    for (const char* conta : {"822110104", "111110100"})
        RowBuilder(db, "CONPLA_TCE").set("BALCO", conta).set("TIPO", "A").insert();
    // The document says D for the opening, C for the closing, 10.00 credit and 0.00 debit. In the
    // first case the inversion turns this into C, D, 0.00 and 10.00; the second has no correlation
    // row and keeps it. With 2013 as the exercise the account is stored as the former one alone:
    // CONTACONTABIL stays null and nothing is inverted.
    const struct {
        const char* mexer;
        const char* conta;
        const char* expected; // CONTA_ANTERIOR, CONTACONTABIL, natures, credit, debit
    } cases[] = {
        {"2016", "822110100", "822110100|822110104|C|D|0.00|10.00"},
        {"2016", "111110100", "111110100|111110100|D|C|10.00|0.00"},
        {"2013", "822110100", "822110100|<null>|D|C|10.00|0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mexer + std::string(" ") + c.conta);
        test::exec(db, Sql("UPDATE CADCLI SET MEXER = ?", QString::fromLatin1(c.mexer)));
        const QString ano = QString::number(QString::fromLatin1(c.mexer).toInt() - 1);
        // The figures close across the sides: 5.00 D plus 0.00 minus 10.00 is -5.00, which is 5.00
        // C, so NatFinal differs from NatInicial.
        Doc doc = currentAccounts(
            QStringLiteral("<DisponibilidadeFinanceira_14><Entidade>12345</Entidade>"
                           "<FonteRecursos>01</FonteRecursos><ContaContabil>%1</ContaContabil>"
                           "<MovimentoContabil><SaldoInicial>5.00</SaldoInicial><NatInicial>D"
                           "</NatInicial><MovimentoCredito>10.00</MovimentoCredito>"
                           "<MovimentoDebito>0.00</MovimentoDebito><SaldoFinal>5.00</SaldoFinal>"
                           "<NatFinal>C</NatFinal></MovimentoContabil>"
                           "</DisponibilidadeFinanceira_14>\n")
                .arg(QLatin1String(c.conta)),
            QStringLiteral("14"));
        // A final closing carries the _14 suffix on the root, on the ContasCorrentes element and
        // on the item, besides the month 14. The replacement below catches the opening and the
        // closing tag alike because both end in the same text.
        doc.root = QStringLiteral("DetalheMovimentoMensal_14");
        doc.body.replace(QStringLiteral("ContasCorrentes>"), QStringLiteral("ContasCorrentes_14>"));
        doc.ano = ano;
        doc.entidade = QStringLiteral("12345");
        ASSERT_TRUE(load(doc.text(), QStringLiteral("1"), 14, ModoCarga::ExercicioAnterior).committed)
            << ui.texts().join('\n').toStdString();
        EXPECT_EQ(select("ADP_CCR_DISPONIBILIDADE", "CONTA_ANTERIOR, CONTACONTABIL, NATINICIAL, NATFINAL, "
                                                    "MOVIMENTOCREDITO, MOVIMENTODEBITO"),
                  QStringList{QString::fromLatin1(c.expected)});
        EXPECT_EQ(test::rows(db, "SELECT ENTIDADE_DURV, MES, EXERC, TIPO FROM DESCRITOR"),
                  QStringList{QStringLiteral("1|14|") + ano + QStringLiteral("|CORRENTE")});
        // The cases share one database and the comparisons above read whole tables, so each case
        // has to leave them empty for the next.
        test::exec(db, "DELETE FROM DESCRITOR");
        test::exec(db, "DELETE FROM ADP_CCR_DISPONIBILIDADE");
    }
}

// A closing balance of the previous exercise whose account has no place in this year's chart, as
// written or through the correlation, is refused at the load with its account and amount: January's
// continuity would otherwise lose it without a word. A zero balance needs no place.
TEST_F(CurrentAccountLoading, APreviousClosingBalanceWithoutPlaceInTheChartIsNamed) {
    // Here the correlation renames the account without inverting it, and its target 822110104 is
    // left out of the chart below, so the check has to fail on the correlated number and name
    // both.
    RowBuilder(pcasp, "CORRELACAO")
        .set("UF", "SP")
        .set("ANO", "2016")
        .set("CONTAANTERIOR", "822110100")
        .set("CONTAATUAL", "822110104")
        .set("INVERTE_ORIGEM", "N")
        .insert();
    RowBuilder(db, "CONPLA_TCE").set("BALCO", "111110100").set("TIPO", "A").insert();
    // The first account has neither a place in the chart nor a correlation, the second is
    // correlated to an account without a place, and the third repeats the first with nothing to
    // carry over. The messages show the amount in Brazilian format: 1150.75 appears as 1.150,75.
    const struct {
        const char* conta;
        const char* saldoFinal;
        const char* refusal; // null: loaded
    } cases[] = {
        {"111110199", "1150.75",
         "a conta 111110199 não está no plano de contas de 2016: o saldo final 1.150,75 D não teria lugar no "
         "exercício"},
        {"822110100", "3.00",
         "a conta 822110100 (correlacionada a 822110104) não está no plano de contas de 2016: o saldo final "
         "3,00 D não teria lugar no exercício"},
        {"111110199", "0.00", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conta + std::string(" ") + c.saldoFinal);
        ui = test::ScriptedInteraction();
        Doc doc = currentAccounts(
            QStringLiteral("<DisponibilidadeFinanceira_14><Entidade>12345</Entidade>"
                           "<FonteRecursos>01</FonteRecursos><ContaContabil>%1</ContaContabil>"
                           "<MovimentoContabil><SaldoInicial>%2</SaldoInicial><NatInicial>D"
                           "</NatInicial><MovimentoCredito>0.00</MovimentoCredito>"
                           "<MovimentoDebito>0.00</MovimentoDebito><SaldoFinal>%2</SaldoFinal>"
                           "<NatFinal>D</NatFinal></MovimentoContabil>"
                           "</DisponibilidadeFinanceira_14>\n")
                .arg(QLatin1String(c.conta), QLatin1String(c.saldoFinal)),
            QStringLiteral("14"));
        doc.root = QStringLiteral("DetalheMovimentoMensal_14");
        doc.body.replace(QStringLiteral("ContasCorrentes>"), QStringLiteral("ContasCorrentes_14>"));
        doc.ano = QStringLiteral("2015");
        doc.entidade = QStringLiteral("12345");
        const bool committed =
            load(doc.text(), QStringLiteral("1"), 14, ModoCarga::ExercicioAnterior).committed;
        ASSERT_FALSE(ui.texts().isEmpty());
        if (c.refusal) {
            EXPECT_FALSE(committed);
            // Named at the account's own element.
            EXPECT_TRUE(
                ui.texts().last().contains(QStringLiteral("ContaContabil: ") + QString::fromUtf8(c.refusal)))
                << ui.texts().last().toStdString();
            EXPECT_EQ(test::rows(db, "SELECT COUNT(*) FROM ADP_CCR_DISPONIBILIDADE"), QStringList{"0"});
        } else {
            EXPECT_TRUE(committed) << ui.texts().join('\n').toStdString();
        }
        test::exec(db, "DELETE FROM DESCRITOR");
        test::exec(db, "DELETE FROM ADP_CCR_DISPONIBILIDADE");
    }
}

// The monthly run without the previous exercise's final closing opens the loader in its
// previous-exercise mode; once the entity's closing of 2015 is loaded, the next run writes.
TEST_F(CurrentAccountLoading, MonthlyRunLoadsThePreviousClosingThenWrites) {
    generation::RunContext context;
    context.choices.month = 3;
    context.choices.entity = QStringLiteral("1");
    context.ano = QStringLiteral("2016");
    generation::RunLog log(ui);
    generation::MonthlyEnv env{context, log, db};
    int writes = 0;
    monthly::ContaCorrenteCalls calls;
    // Loads a complete closing of 2015 through the fixture while PREPARA_CONTA_CORRENTE is still
    // running, into the same database that run uses, so the next run finds it.
    calls.carregaXmlAnterior = [this] {
        Doc doc = currentAccounts(disponibilidade(12345, QStringLiteral("111110100"), QStringLiteral("_14")),
                                  QStringLiteral("14"));
        doc.root = QStringLiteral("DetalheMovimentoMensal_14");
        doc.body.replace(QStringLiteral("ContasCorrentes>"), QStringLiteral("ContasCorrentes_14>"));
        doc.ano = QStringLiteral("2015");
        doc.entidade = QStringLiteral("12345");
        EXPECT_TRUE(load(doc.text(), QStringLiteral("1"), 14, ModoCarga::ExercicioAnterior).committed);
    };
    // Counts its calls instead of generating the document, so the last check can tell that the
    // generator ran once over the two runs, in the one that reported Written.
    calls.contasCorrentes = [&writes](generation::MonthlyEnv&) {
        ++writes;
        return generation::StepResult::Written;
    };
    const QString warning = QStringLiteral("Existem XMLs (Conta-Corrente) da Entidade referente ao exercício "
                                           "anterior que não foram carregados!");
    EXPECT_EQ(monthly::PREPARA_CONTA_CORRENTE(env, calls), generation::StepResult::NotWritten);
    EXPECT_EQ(ui.texts().count(warning), 1);
    EXPECT_EQ(select("ADP_CCR_DISPONIBILIDADE", "ENTIDADE_DURV, MES, EXERC, CONTACONTABIL, CONTA_ANTERIOR"),
              QStringList{"1|14|2015|111110100|111110100"});
    // That run said the detail was not written; the next one starts with a clean log.
    EXPECT_EQ(log.errors().size(), 1);
    log.clear();
    EXPECT_EQ(monthly::PREPARA_CONTA_CORRENTE(env, calls), generation::StepResult::Written);
    EXPECT_EQ(ui.texts().count(warning), 1);
    EXPECT_EQ(writes, 1);
}

// A joint document carries every entity's items: only the chosen entity's are stored, by the
// entity or the budget body each item names; an item that names none is nobody's to load and
// refuses the file.
TEST_F(CurrentAccountLoading, JointDocumentKeepsTheChosenEntitysItems) {
    // A null `orgao` leaves the budget block empty, which makes an item that names no entity.
    // `acao` marks the row, so the checks can tell which item was kept.
    const auto dotacao = [](const char* orgao, const char* acao) {
        return item("DotacaoOrcamentaria",
                    QStringLiteral("<EntidadeOrcamentaria>%1</EntidadeOrcamentaria><Acao>%2</Acao>")
                        .arg(orgao ? QStringLiteral("<gen:Orgao>%1</gen:Orgao>").arg(QLatin1String(orgao))
                                   : QString(),
                             QLatin1String(acao)));
    };
    // Each kind has one item for 12347 and one for 12345. The header set below names 12345 while
    // load() chooses entity 3, so the rows kept (account 1, action B) can come only from the
    // entity each item names.
    Doc doc = instituteDoc(disponibilidade(12347, QStringLiteral("1")) +
                           disponibilidade(12345, QStringLiteral("2")) + dotacao("12345", "A") +
                           dotacao("12347", "B"));
    doc.tipoDocumento = QStringLiteral("BALANCETE-CONJUNTO-CONTA-CORRENTE");
    doc.entidade = QStringLiteral("12345");
    ASSERT_TRUE(load(doc.text()).committed) << ui.texts().join('\n').toStdString();
    EXPECT_EQ(select("ADP_CCR_DISPONIBILIDADE", "ENTIDADE_DURV, ENTIDADE_AUDESP, CONTACONTABIL"),
              QStringList{"3|12347|1"});
    EXPECT_EQ(select("ADP_CCR_DOTACAOORC", "ENTIDADE_DURV, ENTIDADE_AUDESP, ORGAO, ACAO"),
              QStringList{"3|12347|12347|B"});

    doc.body.replace(QStringLiteral("</ContasCorrentes>"),
                     dotacao(nullptr, "C") + QStringLiteral("</ContasCorrentes>"));
    EXPECT_FALSE(load(doc.text()).committed);
    EXPECT_TRUE(
        ui.texts().last().endsWith(QStringLiteral(", DotacaoOrcamentaria: o item não diz de que entidade é")))
        << ui.texts().last().toStdString();
    // The refused file changes nothing: row B of the first load is still there, and there is no
    // second copy of it.
    EXPECT_EQ(select("ADP_CCR_DOTACAOORC", "ENTIDADE_DURV, ENTIDADE_AUDESP, ORGAO, ACAO"),
              QStringList{"3|12347|12347|B"});
}

// A column the staging table lacks refuses the row instead of ending the walk with the file's
// transaction open.
TEST_F(CurrentAccountLoading, AColumnTheTableLacksRefusesTheRow) {
    // Gives every record kind of the file type a loader that sets a column unknown to the staging
    // table, so the refusal does not depend on which kind the document holds.
    RecordLoaders missing;
    for (const RecordKind& kind : fileType(TipoArquivo::ContasCorrentes).records)
        missing.add(kind.row, [](const xml::BoundElement&, const RecordContext&) {
            StagedRow row;
            row.set(QStringLiteral("COLUNA_QUE_FALTA"), QStringLiteral("x"));
            return row;
        });
    // run() takes the loaders through this pointer. `missing` is local to the test, and the
    // pointer goes back to the usual set before the next load.
    loaders = &missing;
    EXPECT_FALSE(load(instituteDoc(disponibilidade(12347, QStringLiteral("1"))).text()).committed);
    EXPECT_TRUE(ui.texts().last().startsWith(QStringLiteral("Erro ao Gravar os Registros do XML!!!\rLinha ")))
        << ui.texts().last().toStdString();
    // No unit of work may stay active on the attachment: the load that follows uses the same one
    // and would meet a transaction that nobody ends.
    EXPECT_EQ(UnitOfWork::active(db), nullptr);
    loaders = &recordLoaders();
    EXPECT_TRUE(load(instituteDoc(disponibilidade(12347, QStringLiteral("1"))).text()).committed);
    EXPECT_EQ(select("ADP_CCR_DISPONIBILIDADE", "CONTACONTABIL"), QStringList{"1"});
}

} // namespace
