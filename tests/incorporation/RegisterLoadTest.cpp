/*
 * Loads registers and trial balances into a year database created for the test and compares the
 * resulting rows, messages and files with expected text. Builders make the XML;
 * RegisterLoad::load() writes it to a file and runs IncorporationRun with the real record loaders
 * and a validation that accepts everything, then dump() and lines() read the tables back. Two
 * tests put XmlIntake in front instead: there carregaArquivo() comes before BtnOkClick(), because
 * the run asks the intake for the validation and the text. A scripted interaction holds the
 * answers to give and the messages shown.
 */
#include "incorporation/IncorporationRun.h"
#include "incorporation/RegisterLoaders.h"
#include "incorporation/XmlIntake.h"

#include "bindings/DocumentWriter.h"
#include "bindings/SchemaPackage.h"
#include "generation/RunLog.h"
#include "monthly/BalanceteComputation.h"
#include "monthly/ContasContabeis.h"
#include "monthly/MonthlyRun.h"
#include "monthly/PreparaDocumentos.h"

#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "support/DbRows.h"
#include "support/Encoded.h"
#include "support/FileConditions.h"
#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"
#include "support/SqlScript.h"
#include "support/SuiteFixture.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::incorporation;
using audesp::test::RowBuilder;

namespace {

// The namespaces are this address followed directly by their own last word, so the closing slash
// has to stay.
const QString kBase = QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/");

// Throws instead of using a fatal assertion, which needs a void function; the exception fails the
// test with the path in its text. The file is opened without text mode, so line ends arrive
// unchanged for byte comparisons.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// The line of `text` that `marker` first stands on.
int lineOf(const QByteArray& text, const char* marker) {
    return int(text.left(text.indexOf(marker)).count('\n')) + 1;
}

// `written` must equal the golden file `name` byte for byte.
void expectGolden(const QByteArray& written, const char* name) {
    // A void function, as ASSERT_TRUE requires; a failed assertion here leaves this function but
    // not the calling test.
    const QString path = QStringLiteral(AUDESP_INCORPORATION_GOLDEN_DIR "/") + QLatin1String(name);
    // With the variable set to 1 the golden file is rewritten first and the comparison still runs,
    // now against what was just written.
    if (qEnvironmentVariable("AUDESP_UPDATE_GOLDEN") == QLatin1String("1")) {
        // The stream lives in this block so that its destructor closes and flushes the file before
        // readFile() opens it again.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(written);
    }
    EXPECT_EQ(written, readFile(path))
        << "what was written differs from " << path.toStdString()
        << "; when the change is intended, rerun with AUDESP_UPDATE_GOLDEN=1 and review the diff";
}

// A registers document of the institute (court code 5) of 2014, one record per line.
QByteArray registers(const QString& records, const QString& entidade = QStringLiteral("5")) {
    return (QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<CadastrosContabeis xmlns=\"%1cadastroscontabeis\" xmlns:gen=\"%1generico\" "
                "xmlns:aux=\"%1auxiliar\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                "<Descritor><gen:AnoExercicio>2014</gen:AnoExercicio><gen:TipoDocumento>"
                "CADASTROS-CONTABEIS</gen:TipoDocumento><gen:Entidade>%2</gen:Entidade><gen:Municipio>"
                "0629</gen:Municipio><gen:DataCriacaoXML>2014-04-02</gen:DataCriacaoXML></Descritor>\n"
                "<ListaCadastros>\n%3</ListaCadastros>\n</CadastrosContabeis>\n")
                .arg(kBase, entidade, records))
        .toUtf8();
}

// A trial balance of March 2014, one account line per line of the text.
QByteArray trialBalance(const QString& lines, const QString& tipo = QStringLiteral("BALANCETE-ISOLADO")) {
    return (QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<BalanceteContabilGeral xmlns=\"%1dadoscontabeis\" xmlns:gen=\"%1generico\">\n"
                "<Descritor><gen:AnoExercicio>2014</gen:AnoExercicio><gen:TipoDocumento>%2"
                "</gen:TipoDocumento><gen:Entidade>5</gen:Entidade><gen:Municipio>0629</gen:Municipio>"
                "<gen:DataCriacaoXML>2014-04-02</gen:DataCriacaoXML><gen:MesExercicio>3"
                "</gen:MesExercicio></Descritor>\n%3</BalanceteContabilGeral>\n")
                .arg(kBase, tipo, lines))
        .toUtf8();
}

// The schema package of `year` laid out in `dir` and named by its AUDESP.INI: the intake's
// settings for that installation.
IntakeSettings installSchemas(const test::TempDir& dir, int year) {
    const QString ano = QString::number(year);
    // The schemas go into a subfolder of the temporary directory, so that directory must live as
    // long as the intake that uses the settings.
    xml::writeSchemaPackage(dir.file(QStringLiteral("xsd")), ano);
    // The INI file points to the folder just written; its path and the path written in it have to
    // change together.
    dir.write(QStringLiteral("AUDESP.INI"),
              "[PATH]\r\nXSDOFICIAL=" + dir.file(QStringLiteral("xsd")).toUtf8() + "\r\n");
    IntakeSettings settings;
    settings.iniFolder = dir.path();
    // The schema names are built for the same year as the package written above and as exercicio
    // below; a test therefore passes the year of its database and documents once.
    settings.nomesXsd = buildNomesXsd(ano, ano);
    settings.exercicio = year;
    return settings;
}

// The load run as the window wires it: the real intake validates the file and gives its text.
IncorporationServices throughIntake(FbAttachment& db, UserInteraction& ui, XmlIntake& intake) {
    // Both lambdas hold the intake by reference, so it must outlive the run. They use the same
    // object on purpose: the text that is loaded is then the one belonging to the file that was
    // validated.
    return IncorporationServices{
        .db = db,
        .ui = ui,
        .loaders = recordLoaders(),
        .validaXml = [&intake](const QString& path,
                               TipoArquivo tipo) { return intake.Valida_xml(path, tipo); },
        .texto = [&intake] { return intake.texto(); }};
}

// One account line that is consistent by default: opening, movements and closing are all 0.00, and
// the account and entity are ones the fixture sets up. A test changes just the fields its case is
// about, so a refusal can be traced to them.
struct Line {
    QString conta = QStringLiteral("111110100");
    QString entidade = QStringLiteral("5");
    QString saldoInicial = QStringLiteral("0.00");
    QString natInicial = QStringLiteral("D");
    QString credito = QStringLiteral("0.00");
    QString debito = QStringLiteral("0.00");
    QString saldoFinal = QStringLiteral("0.00");
    QString natFinal = QStringLiteral("D");

    QString xml() const {
        QString out = QStringLiteral("<MovimentoMensal><CodigoContabil><ContaContabil>%1</ContaContabil>"
                                     "<EntidadeCtb>%2</EntidadeCtb></CodigoContabil><MovimentoContabil>")
                          .arg(conta, entidade);
        // Pointers, not copies, pair each tag with its field; the order of this list is the order
        // of the elements in the document.
        const std::pair<const char*, const QString*> leaves[] = {
            {"SaldoInicial", &saldoInicial}, {"NatInicial", &natInicial}, {"MovimentoCredito", &credito},
            {"MovimentoDebito", &debito},    {"SaldoFinal", &saldoFinal}, {"NatFinal", &natFinal}};
        // Null and empty differ here: an empty value that is not null still writes its element,
        // with nothing inside.
        for (const auto& [tag, value] : leaves)
            if (!value->isNull()) // a null value leaves its element out
                out += QStringLiteral("<%1>%2</%1>").arg(QString::fromLatin1(tag), *value);
        // The closing line feed keeps one account per line of text, which lineOf() relies on when
        // lines are put together.
        return out + QStringLiteral("</MovimentoContabil></MovimentoMensal>\n");
    }
};

// googletest makes a new fixture object for each test, so every test starts from its own database
// with the rows SetUp() inserts, and no test depends on what another loaded.
class RegisterLoad : public ::testing::Test {
protected:
    void SetUp() override {
        // The database has to exist before the attachment can open it.
        suite.createYearDatabase();
        db.open(test::SuiteFixture::params(suite.yearDatabasePath()));
        RowBuilder(db, "CADCLI").set("EMPRESA", 1).set("MEXER", "2014").set("EST", "SP").insert();
        // The city hall has own code 1 and court code 100. Lines of entity 100 in a joint file are
        // therefore not the institute's.
        RowBuilder(db, "TABEMPRESA")
            .set("EMPRESA", 1)
            .set("NOME", "PREFEITURA")
            .set("TIPO", 1)
            .set("CODAUDESP", 100)
            .insert();
        // Own code 3 and court code 5 are different numbers so that a mix-up shows: a stored
        // register row must read 3 for ENTIDADE_DURV and 5 for ENTIDADE_AUDESP.
        RowBuilder(db, "TABEMPRESA")
            .set("EMPRESA", 3)
            .set("NOME", "INSTITUTO")
            .set("TIPO", 3)
            .set("CODAUDESP", 5)
            .insert();
        // A line the institute's March had before: a load replaces it, a refused one keeps it.
        RowBuilder(db, "CONPLA_TCE_MES").set("MES", 3).set("UG", 3).set("BALCO", "ANTES").insert();
        // The chart the loaded lines must be in.
        for (const char* conta : {"111110100", "1", "2", "3", "999", "123456789012345678"})
            RowBuilder(db, "CONPLA_TCE").set("BALCO", conta).set("TIPO", "A").insert();
    }

    // Confirms the load of `text` as the institute's March file of type `tipo`.
    CargaResult load(const QByteArray& text, TipoArquivo tipo) {
        // The same file name is used for each load and its content replaced, so a test can call
        // load() as often as it needs.
        const QString path = dir.file(QStringLiteral("instituto_MARCO.xml"));
        dir.write(QStringLiteral("instituto_MARCO.xml"), text);
        // A new interaction for each load: ui->texts() then holds the messages of the latest load
        // alone, which lets a test demand exactly one.
        ui = std::make_unique<test::ScriptedInteraction>();
        // The answer to the confirmation must be queued before the run asks for it.
        ui->answer(true);
        // The schema validation is replaced by one that accepts everything, so values a schema
        // might stop reach the record loaders, whose own checks are under test. The lambda
        // returning the text refers to the parameter, which is enough because the run ends within
        // this call.
        IncorporationRun run(
            IncorporationServices{.db = db,
                                  .ui = *ui,
                                  .loaders = recordLoaders(),
                                  .validaXml = [](const QString&, TipoArquivo) { return true; },
                                  .texto = [&text] { return text; }},
            ModoCarga::Normal);
        // The 2 is the month counted from zero, hence March, which the tables show as 03 or 3. The
        // "3" after it is the institute's own code, not the month.
        return run.BtnOkClick({Operacao::Inclusao, int(tipo), 2, QStringLiteral("3"), path});
    }

    // The rows of `table`, each its key stamps and then `columns`.
    QStringList dump(const char* table, const QStringList& columns) {
        // The generated key differs between loads, so the query reports just whether it is
        // positive, as 1 or 0. The other four values are the stamps of own entity, court entity,
        // month and year.
        Sql select("SELECT IIF(CODIGO > 0, 1, 0), ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC");
        // With an empty list the rows consist of their stamps alone, which is enough to see
        // whether rows were added or removed.
        for (const QString& column : columns)
            select += Sql(", ") + Sql::identifier(column);
        // No filter by month or entity: rows a load should have replaced would appear in the
        // result. Ordering by key makes the output repeatable.
        return test::rows(db, select + Sql(" FROM ") + Sql::identifier(QString::fromLatin1(table)) +
                                  Sql(" ORDER BY CODIGO"));
    }

    // Takes the names from the loader's own table map, so a column added there enters the golden
    // dump without a change here. A table name not in the map gives an empty list.
    QStringList columnsOf(const char* table) {
        for (const RegisterTable& t : registerTables())
            if (QLatin1String(t.table.text()) == QLatin1String(table)) {
                QStringList out;
                for (const RegisterColumn& c : t.columns)
                    out << QString::fromLatin1(c.name);
                return out;
            }
        return {};
    }

    // Reads the whole table, whatever the entity and month. That is why the earlier line ANTES
    // shows up after a refused load, is gone after a successful one, and a line stored for another
    // entity would be noticed.
    QStringList lines() {
        return test::rows(db, "SELECT UG, MES, BALCO, SALDO_INICIAL, CREDI, DEBIT, SALDO_FINAL, ISF FROM "
                              "CONPLA_TCE_MES ORDER BY BALCO");
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // attachment goes before the suite that created its database.
    test::SuiteFixture suite{QStringLiteral("2014")};
    FbAttachment db;
    test::TempDir dir;
    // Null until the first load, since load() creates it; a test that does not use load() has to
    // set it itself.
    std::unique_ptr<test::ScriptedInteraction> ui;
};

// The monthly registers writer's own document, one register of each kind, fills the nine tables
// with what each register says.
TEST_F(RegisterLoad, EveryKindOfThe2014LayoutFillsItsTable) {
    // The input is a golden file of the writing side, so writer and loader are checked against
    // each other: a change of the written layout that the loader cannot read fails here.
    QByteArray text = readFile(QStringLiteral(AUDESP_BINDINGS_GOLDEN_DIR "/monthly/cadastros_2014.xml"));
    // Fatal, because without a committed load the comparison below would only show empty tables;
    // the messages of the run are printed as the cause.
    ASSERT_TRUE(load(text, TipoArquivo::CadastrosContabeis).committed)
        << ui->texts().join('\n').toStdString();

    QString written;
    for (const RegisterTable& t : registerTables()) {
        // Every table gets a heading with its column names, even when no row follows, so a
        // register that reached no table is visible in the golden file.
        written += QString::fromLatin1(t.table.text()) +
                   QStringLiteral(" (CODIGO>0|ENTIDADE_DURV|ENTIDADE_AUDESP|MES|EXERC|") +
                   columnsOf(t.table.text()).join(QLatin1Char('|')) + QStringLiteral(")\n");
        // Rows are indented by two spaces to set them apart from the headings.
        for (const QString& row : dump(t.table.text(), columnsOf(t.table.text())))
            written += QStringLiteral("  ") + row + QLatin1Char('\n');
    }
    expectGolden(written.toUtf8(), "cadastros_2014_carregados.txt");
}

// Each case loads a single record and reads back the columns that matter for it. A load replaces
// the institute's March, so the cases can share one database and still find exactly one row each.
TEST_F(RegisterLoad, LeavesReachTheirColumnsAsTheMapsSay) {
    // 255 characters here and 45 more in the case make the description of 300; a value shortened
    // at 255 would lose exactly the Bs.
    const QString cut255 = QString(255, QLatin1Char('A'));
    // The FUNDEB flag follows from which fixed-code element occurs: CodigoAplicacaoFixo gives N,
    // CodigoAplicacaoFixoFUNDEB gives S, and a variable code alone sets nothing. When both fixed
    // codes occur, the later one decides the code and the flag: 110 and then 264 end as 264 with
    // S.
    const struct {
        const char* name;
        // The same leaf name can mean different things by its place. In the CPF creditor, Numero
        // under Identificacao is the document's number, while Numero under Telefone must not
        // overwrite it; the extra xsi:type and xmlns attributes must not disturb the reading of
        // Tipo.
        QString record;
        const char* table;
        // Just the columns the case is about; the rest of the row is left to the golden dump of
        // the test above.
        QStringList columns;
        // The row without its stamps, values joined by bars and a database null shown as <null>.
        // In the older agreement, CNPJ 191 is followed by the inscription X-9: NUMERODOCUMENTO
        // ends as X-9, TIPODOCUMENTO keeps the CNPJ's 01 and TIPO takes the inscription's 06.
        QString expected;
    } cases[] = {
        {"plain codes give FUNDEB N",
         "<CodigoAplicacao><CodigoAplicacaoFixo>110</CodigoAplicacaoFixo><CodigoAplicacaoVariavel>0"
         "</CodigoAplicacaoVariavel><NomeCodigoAplicacao>GERAL</NomeCodigoAplicacao><OperacaoCadastro>I"
         "</OperacaoCadastro></CodigoAplicacao>",
         "ADP_CAD_APLICACAO",
         {"FIXO", "VARIAVEL", "FUNDEB", "NOME", "OPERACAO"},
         "110|0|N|GERAL|I"},
        {"FUNDEB codes give S",
         "<CodigoAplicacao><CodigoAplicacaoFixoFUNDEB>264</CodigoAplicacaoFixoFUNDEB>"
         "<CodigoAplicacaoVariavelFUNDEB>2005</CodigoAplicacaoVariavelFUNDEB><NomeCodigoAplicacao>F"
         "</NomeCodigoAplicacao><OperacaoCadastro>I</OperacaoCadastro></CodigoAplicacao>",
         "ADP_CAD_APLICACAO",
         {"FIXO", "VARIAVEL", "FUNDEB"},
         "264|2005|S"},
        {"a variable code alone leaves FUNDEB empty",
         "<CodigoAplicacao><CodigoAplicacaoVariavel>7</CodigoAplicacaoVariavel><NomeCodigoAplicacao>V"
         "</NomeCodigoAplicacao><OperacaoCadastro>I</OperacaoCadastro></CodigoAplicacao>",
         "ADP_CAD_APLICACAO",
         {"FIXO", "VARIAVEL", "FUNDEB"},
         "<null>|7|<null>"},
        {"a value met twice keeps the later one",
         "<CodigoAplicacao><CodigoAplicacaoFixo>110</CodigoAplicacaoFixo><CodigoAplicacaoFixoFUNDEB>264"
         "</CodigoAplicacaoFixoFUNDEB><NomeCodigoAplicacao>A</NomeCodigoAplicacao><NomeCodigoAplicacao>B"
         "</NomeCodigoAplicacao><OperacaoCadastro>I</OperacaoCadastro></CodigoAplicacao>",
         "ADP_CAD_APLICACAO",
         {"FIXO", "FUNDEB", "NOME"},
         "264|S|B"},
        {"a CPF creditor: its number and kind, not its telephone's number",
         "<CredorFornecedorDevedor><Identificacao><gen:CPF Tipo=\"02\" xsi:type=\"x\" xmlns:q=\"urn:q\">"
         "<gen:Numero>12345678909</gen:Numero></gen:CPF></Identificacao><Nome>JOAO</Nome><Endereco>"
         "<gen:Logradouro>RUA B</gen:Logradouro><gen:Bairro>C</gen:Bairro><gen:Cidade>D</gen:Cidade>"
         "<gen:CEP>1</gen:CEP></Endereco><Telefone><gen:DDD>11</gen:DDD><gen:Numero>55550000</gen:Numero>"
         "</Telefone><Telefone><DDD>11</DDD><Numero>44440000</Numero></Telefone><Fornecimento>X"
         "</Fornecimento><OperacaoCadastro>I</OperacaoCadastro></CredorFornecedorDevedor>",
         "ADP_CAD_FORNECEDOR",
         {"TIPO", "NUMERO", "NOME", "LOGRADOURO", "UF", "CEP"},
         "02|12345678909|JOAO|RUA B|<null>|1"},
        {"a creditor by a generic inscription without prefix keeps its number",
         "<CredorFornecedorDevedor><OperacaoCadastro>I</OperacaoCadastro><Identificacao>"
         "<InscricaoGenerica Tipo=\"04\"><gen:Numero>998877</gen:Numero></InscricaoGenerica></Identificacao>"
         "<Nome>FUNDACAO</Nome></CredorFornecedorDevedor>",
         "ADP_CAD_FORNECEDOR",
         {"TIPO", "NUMERO", "NOME"},
         "04|998877|FUNDACAO"},
        {"a commitment history with both numbers",
         "<HistoricoEmpenho><NumeroEmpenho><gen:Numero>000123</gen:Numero><gen:Ano>2014</gen:Ano>"
         "</NumeroEmpenho><UnidadeOrcamentaria>20</UnidadeOrcamentaria><UnidadeExecutora>1"
         "</UnidadeExecutora><NumeroContrato><gen:Numero>0012</gen:Numero><gen:Ano>2013</gen:Ano>"
         "</NumeroContrato><Historico>MATERIAL</Historico><OperacaoCadastro>I</OperacaoCadastro>"
         "</HistoricoEmpenho>",
         "ADP_CAD_HISTORICO",
         {"NUMERO", "ANO", "NUMEROCONTRATO", "ANOCONTRATO", "UO", "UE", "HISTORICO"},
         "000123|2014|0012|2013|20|1|MATERIAL"},
        {"an agreement's own, favoured and legislation numbers; its application code as written",
         "<ConvenioInicial><Numero><gen:Numero>77</gen:Numero><gen:Ano>2013</gen:Ano></Numero><TipoConvenio>9"
         "</TipoConvenio><OrgaoConcedente>ESTADO</OrgaoConcedente><FonteRecursos>02</FonteRecursos>"
         "<CodigoAplicacao>110.001</CodigoAplicacao><IdentificacaoFavorecido><gen:CNPJ Tipo=\"01\">"
         "<gen:Numero>00000000000191</gen:Numero></gen:CNPJ></IdentificacaoFavorecido><Legislacao Tipo=\"3\">"
         "<aux:Numero>123/2015</aux:Numero></Legislacao><NumeroProcessoNoOrgao>5/2013"
         "</NumeroProcessoNoOrgao><DataAssinatura>2013-12-01</DataAssinatura><DataTermino>2014-12-01"
         "</DataTermino><Objeto>REFORMA</Objeto><ValorConvenioInicial>1.00</ValorConvenioInicial>"
         "<OperacaoCadastro>I</OperacaoCadastro></ConvenioInicial>",
         "ADP_CAD_CONVENIOINICIAL",
         {"NUMEROCONVENIO", "ANOCONVENIO", "NUMERODOCUMENTO", "TIPODOCUMENTO", "NUMEROLEGISLACAO",
          "TIPOLEGISLACAO", "CODIGOAPLICACAO", "DATATERMINO", "TIPO"},
         "77|2013|00000000000191|01|123/2015|3|110.001|2014-12-01|<null>"},
        {"an older-layout agreement with a generic inscription fills TIPO",
         "<ConvenioInicial><OperacaoCadastro>I</OperacaoCadastro><Numero><gen:Numero>77</gen:Numero>"
         "<gen:Ano>2013</gen:Ano></Numero><TipoConvenio>9</TipoConvenio><OrgaoConcedente>E</OrgaoConcedente>"
         "<FonteRecursos>02</FonteRecursos><CodigoAplicacao>1</CodigoAplicacao><IdentificacaoFavorecido>"
         "<gen:CNPJ Tipo=\"01\"><gen:Numero>191</gen:Numero></gen:CNPJ></IdentificacaoFavorecido>"
         "<InscricaoGenerica Tipo=\"06\"><gen:Numero>X-9</gen:Numero></InscricaoGenerica>"
         "<Legislacao Tipo=\"3\"><aux:Numero>1</aux:Numero></Legislacao></ConvenioInicial>",
         "ADP_CAD_CONVENIOINICIAL",
         {"TIPO", "TIPODOCUMENTO", "NUMERODOCUMENTO", "NUMEROCONVENIO"},
         "06|01|X-9|77"},
        {"a contract amendment keeps the contract in the agreement's columns",
         "<TermosAditivosContrato><NumeroTermo>2</NumeroTermo><AnoEmissao>2014</AnoEmissao><NumeroContrato>"
         "<gen:Numero>0007</gen:Numero><gen:Ano>2014</gen:Ano></NumeroContrato><DescricaoAlteracao>VALOR"
         "</DescricaoAlteracao><DataAssinatura>2014-03-20</DataAssinatura><OperacaoCadastro>I"
         "</OperacaoCadastro></TermosAditivosContrato>",
         "ADP_CAD_ADCONTRATO",
         {"NUMEROTERMO", "ANOEMISSAO", "NUMEROCONVENIO", "ANOCONVENIO", "DESCRICAOALTERACAO"},
         "2|2014|0007|2014|VALOR"},
        // Kept whole, as long as an object: nothing of it is lost without a word.
        {"a description of 300 characters is kept whole",
         "<TermosAditivosConvenio><NumeroTermo>1</NumeroTermo><AnoEmissao>2014</AnoEmissao><NumeroConvenio>"
         "<gen:Numero>77</gen:Numero><gen:Ano>2013</gen:Ano></NumeroConvenio><DescricaoAlteracao>" +
             cut255 + QString(45, QLatin1Char('B')) +
             "</DescricaoAlteracao><DataAssinatura>2014-03-05</DataAssinatura><OperacaoCadastro>I"
             "</OperacaoCadastro></TermosAditivosConvenio>",
         "ADP_CAD_ADCONVENIO",
         {"NUMEROCONVENIO", "DESCRICAOALTERACAO"},
         "77|" + cut255 + QString(45, QLatin1Char('B'))},
        {"a bank domicile's application code as written",
         "<DomicilioBancario><CodigoBanco>001</CodigoBanco><NomeBanco>BB</NomeBanco><CodigoAgencia>0123"
         "</CodigoAgencia><NomeAgencia>C</NomeAgencia><ContaCorrente>9</ContaCorrente><TipoContaCorrente>1"
         "</TipoContaCorrente><NomeContaCorrente>M</NomeContaCorrente><CodigoFonteRecursos>01"
         "</CodigoFonteRecursos><CodigoAplicacao>110.001</CodigoAplicacao><OperacaoCadastro>I"
         "</OperacaoCadastro></DomicilioBancario>",
         "ADP_CAD_BANCARIO",
         {"CODIGOBANCO", "CODIGOAGENCIA", "DVCODIGOAGENCIA", "CODIGOAPLICACAO", "CODFONTEREC"},
         "001|0123|<null>|110.001|01"},
    };
    for (const auto& c : cases) {
        // Adds the case's name to a failure, since all cases share the same assertion lines.
        SCOPED_TRACE(c.name);
        // Fatal for the whole test: after a refused load the table could still hold the previous
        // case's row, and the comparison would mislead.
        ASSERT_TRUE(load(registers(c.record + QLatin1Char('\n')), TipoArquivo::CadastrosContabeis).committed)
            << ui->texts().join('\n').toStdString();
        // The prefix reads: key positive, own entity 3, court entity 5, month 03, year 2014.
        // Comparing with a list of one element also proves that the previous case's row was
        // replaced.
        EXPECT_EQ(dump(c.table, c.columns), QStringList{"1|3|5|03|2014|" + c.expected});
    }
}

// The entity re-send document of the bindings' test (older layout) loads back; its creditor,
// identified by a generic inscription without prefix, keeps its number.
TEST_F(RegisterLoad, TheOlderLayoutLoadsToo) {
    QByteArray text = readFile(QStringLiteral(AUDESP_BINDINGS_GOLDEN_DIR "/monthly/cadastros_reenvio.xml"));
    // The document is written for 2013 and entity 0, while the fixture knows 2014 and court code
    // 5. The searched text includes the element's start tag, so other values of 2013, such as the
    // commitment's year expected below, are left alone.
    text.replace("<gen:AnoExercicio>2013<", "<gen:AnoExercicio>2014<")
        .replace("<gen:Entidade>0<", "<gen:Entidade>5<");
    ASSERT_TRUE(load(text, TipoArquivo::CadastrosContabeis).committed)
        << ui->texts().join('\n').toStdString();
    // The number comes from the generic inscription and its kind, 04, from the attribute; the
    // accented name checks the text conversion on the way into the database and back.
    EXPECT_EQ(dump("ADP_CAD_FORNECEDOR", {"TIPO", "NUMERO", "NOME", "CIDADE"}),
              QStringList{"1|3|5|03|2014|04|998877|FUNDAÇÃO EXTERIOR|LISBOA"});
    // Two application codes in one document, one of each sort, come back in the order of their
    // keys: the plain one with N and the FUNDEB one with S.
    EXPECT_EQ(dump("ADP_CAD_APLICACAO", {"FIXO", "VARIAVEL", "FUNDEB"}),
              (QStringList{"1|3|5|03|2014|110|0|N", "1|3|5|03|2014|264|2005|S"}));
    // This layout gives the commitment history one contract value, 02013. It is expected in
    // ANOCONTRATO, with NUMEROCONTRATO left null.
    EXPECT_EQ(dump("ADP_CAD_HISTORICO", {"NUMERO", "ANO", "NUMEROCONTRATO", "ANOCONTRATO"}),
              QStringList{"1|3|5|03|2014|000123|2013|<null>|02013"});
    // For the contract itself the single value 72013 is expected in the number column, and the
    // amendment below refers to it by the same text in NUMEROCONVENIO.
    EXPECT_EQ(dump("ADP_CAD_CONTRATOINICIAL", {"TIPODOCUMENTO", "NUMERODOCUMENTO", "NUMEROCONTRATO"}),
              QStringList{"1|3|5|03|2014|03|321|72013"});
    EXPECT_EQ(dump("ADP_CAD_ADCONTRATO", {"NUMEROCONVENIO", "DESCRICAOALTERACAO"}),
              QStringList{"1|3|5|03|2014|72013|VALOR"});
}

// A creditor's bank accounts, as many as its register lists (the older layout's with the generic
// prefix too), are kept in their order with the creditor's row; loading the month again replaces
// them, deleting it takes them along. A database without their table loads a file without
// accounts as before and refuses one with them, naming the table.
TEST_F(RegisterLoad, ACreditorsBankAccountsAreKeptInTheirOrderAndGoWithTheMonth) {
    // Builds a creditor that differs in number and accounts alone. The account elements stand
    // between Fornecimento and OperacaoCadastro, and an empty text gives a creditor without
    // accounts.
    const auto credor = [](const char* numero, const QString& contas) {
        return QStringLiteral(
                   "<CredorFornecedorDevedor><Identificacao><gen:CNPJ Tipo=\"01\"><gen:Numero>%1"
                   "</gen:Numero></gen:CNPJ></Identificacao><Nome>PAPELARIA</Nome><Endereco>"
                   "<gen:Logradouro>RUA A 1</gen:Logradouro><gen:Bairro>CENTRO</gen:Bairro>"
                   "<gen:Cidade>LINS</gen:Cidade><gen:CEP>16400-000</gen:CEP></Endereco>"
                   "<Fornecimento>PAPEL</Fornecimento>%2<OperacaoCadastro>INCLUSAO</OperacaoCadastro>"
                   "</CredorFornecedorDevedor>\n")
            .arg(QLatin1String(numero), contas);
    };
    // The first account has both check digits and the second has neither, so the second must be
    // stored with nulls there and must not inherit 7 and X from the first.
    const QString contas =
        QStringLiteral("<ContaCorrente><Banco>001</Banco><Agencia>0456</Agencia><DVAgencia>7</DVAgencia>"
                       "<ContaCorrente>0098765</ContaCorrente><DVContaCorrente>X</DVContaCorrente>"
                       "</ContaCorrente><ContaCorrente><Banco>104</Banco><Agencia>2210</Agencia>"
                       "<ContaCorrente>3001-2</ContaCorrente></ContaCorrente>");
    // The older form of an account, with prefixed leaves; it has a check digit for the account but
    // none for the agency.
    const QString antiga = QStringLiteral(
        "<ContaCorrente><gen:Banco>341</gen:Banco><gen:Agencia>0001</gen:Agencia><gen:ContaCorrente>55"
        "</gen:ContaCorrente><gen:DVContaCorrente>1</gen:DVContaCorrente></ContaCorrente>");
    // Creditor 11 has two accounts, 22 none and 33 one, three in all. The one without accounts in
    // the middle shows that accounts are tied to their own creditor and not to a neighbour.
    const QByteArray text = registers(credor("11", contas) + credor("22", QString()) + credor("33", antiga));
    // The join shows an account only if its creditor's row exists. Accounts left behind by a
    // deleted creditor would not appear, which is why the table is also counted directly below.
    const auto accounts = [this] {
        return test::rows(db, "SELECT F.NUMERO, C.ORDEM, C.BANCO, C.AGENCIA, C.DVAGENCIA, C.CONTACORRENTE, "
                              "C.DVCONTACORRENTE FROM ADP_CAD_FORNECEDOR_CONTA C JOIN ADP_CAD_FORNECEDOR F "
                              "ON F.CODIGO = C.FORNECEDOR ORDER BY F.NUMERO, C.ORDEM");
    };
    // ORDEM starts again at 1 for each creditor: 1 and 2 for number 11, then 1 for number 33.
    const QStringList expected{"11|1|001|0456|7|0098765|X", "11|2|104|2210|<null>|3001-2|<null>",
                               "33|1|341|0001|<null>|55|1"};
    // The second pass loads the same file over the first. If replacing the month left the old
    // accounts in place, the count would be 6 and not 3.
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        ASSERT_TRUE(load(text, TipoArquivo::CadastrosContabeis).committed)
            << ui->texts().join('\n').toStdString();
        EXPECT_EQ(accounts(), expected);
        EXPECT_EQ(test::rows(db, "SELECT COUNT(*) FROM ADP_CAD_FORNECEDOR_CONTA"), QStringList{"3"});
    }
    // Another month of the institute keeps its accounts when March goes.
    test::exec(db, "UPDATE ADP_CAD_FORNECEDOR SET MES = '02' WHERE NUMERO = '33'");
    {
        // The deletion runs in the transaction it is given and needs the commit below before the
        // next query can count on it.
        FbTransaction tr = db.begin();
        APAGA_TABELA(tr, {TipoArquivo::CadastrosContabeis, QStringLiteral("3"), 3, 2014});
        tr.commit();
    }
    // Creditors 11 and 22 went with March, and the accounts of 11 with them. Creditor 33, moved to
    // month 02 above, keeps its row and its account.
    EXPECT_EQ(accounts(), QStringList{"33|1|341|0001|<null>|55|1"});

    // From here on the database stands for one that lacks the accounts table.
    test::exec(db, "DROP TABLE ADP_CAD_FORNECEDOR_CONTA");
    // A file without accounts must not need the table. Its creditor 22 also becomes the March
    // content against which the refusal below is checked.
    ASSERT_TRUE(load(registers(credor("22", QString())), TipoArquivo::CadastrosContabeis).committed)
        << ui->texts().join('\n').toStdString();
    // The same text that loaded twice above is now refused, because two of its creditors have
    // accounts to store.
    EXPECT_FALSE(load(text, TipoArquivo::CadastrosContabeis).committed);
    // Fatal, so that first() below is not called on an empty list.
    ASSERT_EQ(ui->texts().size(), 1);
    EXPECT_TRUE(ui->texts().first().contains(QStringLiteral("ADP_CAD_FORNECEDOR_CONTA")))
        << ui->texts().first().toStdString();
    // Creditor 22 from the load before is still there and 11 is not: the refused file neither
    // deleted the month nor left a part of itself. The filter leaves out creditor 33, which sits
    // in month 02.
    EXPECT_EQ(test::rows(db, "SELECT NUMERO FROM ADP_CAD_FORNECEDOR WHERE MES = '03'"), QStringList{"22"});
}

// Each register column the loader fills is a column of its table, as wide as the loader assumes.
TEST_F(RegisterLoad, TablesHoldTheColumnsTheLoaderFills) {
    FbTransaction tr = db.begin();
    // A copy, so that the tables for repeated groups, such as a creditor's accounts, can be
    // appended and checked by the same loop.
    std::vector<RegisterTable> tables(registerTables().begin(), registerTables().end());
    tables.insert(tables.end(), repeatedRegisterTables().begin(), repeatedRegisterTables().end());
    // Guards against a check that passes without looking: an empty list of repeated tables would
    // simply add nothing to the loop.
    ASSERT_FALSE(repeatedRegisterTables().empty());
    for (const RegisterTable& t : tables) {
        // Names the mapped columns in map order. A column the table lacks makes Firebird reject
        // the statement, and a present one comes back at the same index as in the map.
        Sql select("SELECT ");
        for (std::size_t i = 0; i < t.columns.size(); ++i) {
            if (i > 0)
                select += Sql(", ");
            select += Sql::identifier(QString::fromLatin1(t.columns[i].name));
        }
        FbStatement st(tr, select + Sql(" FROM ") + Sql(t.table));
        // Opened for its column descriptions alone; no row is fetched, so the tables may be empty.
        FbResultSet rs = st.open();
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(rs.columns().size(), t.columns.size());
        for (std::size_t i = 0; i < t.columns.size(); ++i) {
            // Puts table and column into the failure text, as the loop runs over many of both.
            SCOPED_TRACE(std::string(t.table.text()) + "." + t.columns[i].name);
            EXPECT_EQ(rs.columns()[i].type, FbType::Text);
            // Equal, not merely wide enough. The loader refuses a text by its own width, as with
            // 4001 characters for a description of 4000, so a narrower column would fail in the
            // engine and a wider one would be refused without need.
            EXPECT_EQ(rs.columns()[i].length, t.columns[i].width);
        }
        // The cursor is closed before its statement goes out of scope and before the commit that
        // ends the transaction.
        rs.close();
    }
    tr.commit();
}

// Loads small trial balances and reads the stored figures: debit balances positive, credit
// balances negative, four decimal places. The cases share one database, and each load replaces the
// line of the case before.
TEST_F(RegisterLoad, TrialBalanceLinesAreStoredAsWritten) {
    // Lines stored one at a time: taken as synthetic accounts, a file of one line need not balance.
    test::exec(db, "UPDATE CONPLA_TCE SET TIPO = 'S'");
    // Applies a change to a consistent default line and returns its XML, so a case shows nothing
    // but what differs.
    const auto line = [](auto change) {
        Line l;
        change(l);
        return l.xml();
    };
    const struct {
        const char* name;
        QString lines;
        QString tipo;
        // The content of the whole table after the load, not just the rows of the case; it also
        // confirms that the earlier line ANTES is gone.
        QStringList expected;
    } cases[] = {
        {"opening kept, movements exact",
         line([](Line& l) {
             // The figures must agree or the line is refused: 1500.25 opening plus 0.01 debit
             // minus 10.50 credit is 1489.76. The one-cent debit would show any rounding.
             l.saldoInicial = "1500.25";
             l.credito = "10.50";
             l.debito = "0.01";
             l.saldoFinal = "1489.76";
         }),
         "BALANCETE-ISOLADO",
         {"3|3|111110100|1500.2500|10.5000|0.0100|1489.7600|<null>"}},
        {"a credit balance is negative, a debit one positive",
         line([](Line& l) {
             // The opening balance changes side: 100.00 C counts as -100.00, and adding the debit
             // of 200.00 gives 100.00, a D balance.
             l.saldoInicial = "100.00";
             l.natInicial = "C";
             l.debito = "200.00";
             l.saldoFinal = "100.00";
             l.natFinal = "D";
         }),
         "BALANCETE-ISOLADO",
         {"3|3|111110100|-100.0000|0.0000|200.0000|100.0000|<null>"}},
        {"a signed zero is zero",
         line([](Line& l) {
             // A minus sign on zero is accepted, unlike one on -250000.00 in the refusal test, and
             // the stored value must carry no sign.
             l.saldoInicial = "-0.00";
             l.natInicial = "C";
             l.credito = "-0.00";
         }),
         "BALANCETE-ISOLADO",
         {"3|3|111110100|0.0000|0.0000|0.0000|0.0000|<null>"}},
        {"zero with C stays zero",
         line([](Line& l) {
             // C makes a balance negative, but for zero this must change nothing, neither in the
             // opening nor in the closing.
             l.natInicial = "C";
             l.natFinal = "C";
         }),
         "BALANCETE-ISOLADO",
         {"3|3|111110100|0.0000|0.0000|0.0000|0.0000|<null>"}},
        {"an account of 18 characters is whole",
         line([](Line& l) { l.conta = "123456789012345678"; }),
         "BALANCETE-ISOLADO",
         {"3|3|123456789012345678|0.0000|0.0000|0.0000|0.0000|<null>"}},
        {"a joint file writes the institute's lines only",
         line([](Line& l) {
             // Lines of entity 100 stand before and after the institute's own, so a loader that
             // stopped at the first foreign line or took the header's entity for all of them would
             // fail.
             l.conta = "1";
             l.entidade = "100";
         }) + line([](Line& l) {
             l.conta = "2";
             // Opening and closing are both 3.00 D, since the line has no movements; a figure
             // other than zero tells it from its neighbours.
             l.saldoInicial = "3.00";
             l.saldoFinal = "3.00";
         }) + line([](Line& l) {
             l.conta = "3";
             l.entidade = "100";
         }),
         "BALANCETE-CONJUNTO",
         {"3|3|2|3.0000|0.0000|0.0000|3.0000|<null>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fatal, as a refused load would leave the previous case's line to be compared.
        ASSERT_TRUE(load(trialBalance(c.lines, c.tipo), TipoArquivo::ContasContabeis).committed)
            << ui->texts().join('\n').toStdString();
        EXPECT_EQ(lines(), c.expected);
    }
}

// A value that cannot be stored as written refuses the file: nothing changes and the message says
// where the value is.
TEST_F(RegisterLoad, AValueThatDoesNotFitRefusesTheWholeFile) {
    // The valid neighbour of most faulty lines. Placed before or after them, it shows that a
    // correct line is not stored when another one is refused.
    const QString good = Line{}.xml();
    // Account 999 gives this line a text of its own to be found by; the null closing nature leaves
    // the NatFinal element out altogether.
    Line noNature{.conta = QStringLiteral("999")};
    noNature.natFinal = QString();
    // Lines enough that libxml2's nodes could no longer hold their numbers.
    const QString farDown =
        QStringLiteral("<!--") + QString(70000, QLatin1Char('\n')) + QStringLiteral("-->\n");
    // A line written one element a line, as most programs write it; the comment marks its account's line.
    QString repeatedSpread = Line{.saldoInicial = "7.00", .saldoFinal = "7.00"}.xml();
    // Every boundary between two tags becomes a line end, so the account stands on a later line
    // than its record's start tag. The comment is set right before the account's tag, and lineOf()
    // then finds the account's line, which the message must give.
    repeatedSpread.replace(QStringLiteral("><"), QStringLiteral(">\n<"))
        .replace(QStringLiteral("<ContaContabil>"), QStringLiteral("<!--repetida--><ContaContabil>"));
    const struct {
        const char* name;
        QByteArray text;
        TipoArquivo tipo;
        const char* marker;  // where the refused value stands
        // The element's name as written in the document, with its prefix if it has one: gen:UF,
        // but plain Agencia.
        const char* element; // what the message names
        // Left out where place and element are enough; it then adds no condition.
        QString why = {};    // and why, where it matters
    } cases[] = {
        {"an entity code that is no number", trialBalance(good + Line{.entidade = "5A"}.xml()),
         TipoArquivo::ContasContabeis, "5A<", "EntidadeCtb"},
        {"an amount that is no number", trialBalance(Line{.debito = "1,00"}.xml() + good),
         TipoArquivo::ContasContabeis, "1,00", "MovimentoDebito", QStringLiteral("\"1,00\" não é um valor")},
        {"an amount with more digits than the column holds",
         trialBalance(good + Line{.saldoFinal = "99999999999999999.99"}.xml()), TipoArquivo::ContasContabeis,
         "99999999999999999.99", "SaldoFinal",
         QStringLiteral("\"99999999999999999.99\" tem mais de 14 dígitos na parte inteira")},
        {"an amount with more places than the column keeps",
         trialBalance(good + Line{.conta = "2", .credito = "0.12345"}.xml()), TipoArquivo::ContasContabeis,
         "0.12345", "MovimentoCredito", QStringLiteral("\"0.12345\" tem mais de 4 casas decimais")},
        {"a line without its closing nature is not merged into the next",
         trialBalance(good + noNature.xml() + Line{.conta = QStringLiteral("2")}.xml()),
         TipoArquivo::ContasContabeis, "999<", "MovimentoMensal"},
        {"a signed amount", trialBalance(good + Line{.conta = "2", .saldoInicial = "-250000.00"}.xml()),
         TipoArquivo::ContasContabeis, "-250000.00", "SaldoInicial"},
        {"a nature other than D or C", trialBalance(Line{.conta = "2", .natFinal = "X"}.xml() + good),
         TipoArquivo::ContasContabeis, "X<", "NatFinal"},
        {"a repeated account", trialBalance(good + Line{.saldoInicial = "7.00", .saldoFinal = "7.00"}.xml()),
         TipoArquivo::ContasContabeis, "7.00", "ContaContabil"},
        // Cut to the column, the account would be another one (or one account of two).
        {"an account longer than its column is refused, never cut",
         trialBalance(good + Line{.conta = "1234567890123456789"}.xml() +
                      Line{.conta = "1234567890123456780"}.xml()),
         TipoArquivo::ContasContabeis, "1234567890123456789", "ContaContabil",
         QStringLiteral("a conta 1234567890123456789 tem 19 caracteres, mais que os 18 de uma conta")},
        // The documents read a line through the chart: one it lacks would leave them, totals and all.
        {"an account the chart lacks", trialBalance(good + Line{.conta = "0213110100"}.xml()),
         TipoArquivo::ContasContabeis, "0213110100", "ContaContabil",
         QStringLiteral("a conta 0213110100 não está no plano de contas")},
        // The documents write the closing balance from the other figures: another would go out.
        {"a closing balance that does not follow from the line",
         trialBalance(good + Line{.conta = "2",
                                  .saldoInicial = "1000.50",
                                  .natInicial = "C",
                                  .credito = "250.25",
                                  .debito = "100.00",
                                  .saldoFinal = "9999.99",
                                  .natFinal = "C"}
                                 .xml()),
         TipoArquivo::ContasContabeis, "9999.99", "SaldoFinal",
         QStringLiteral(
             "o saldo final 9999.99 C não é o saldo inicial 1000.50 C mais os débitos 100.00 menos "
             "os créditos 250.25, que dão 1150.75 C")},
        {"past line 65,535, a repeated account written one element a line",
         trialBalance(farDown + good + repeatedSpread), TipoArquivo::ContasContabeis, "repetida",
         "ContaContabil"},
        {"past line 65,535, a register text longer than its column",
         registers(farDown +
                   "<CredorFornecedorDevedor><Identificacao><gen:CNPJ Tipo=\"01\"><gen:Numero>1</gen:Numero>"
                   "</gen:CNPJ></Identificacao><Nome>N</Nome><Endereco>\n<gen:UF>SPX</gen:UF>\n</Endereco>"
                   "<OperacaoCadastro>I</OperacaoCadastro></CredorFornecedorDevedor>\n"),
         TipoArquivo::CadastrosContabeis, "SPX", "gen:UF"},
        {"a creditor's bank account longer than its column",
         registers(
             "<CredorFornecedorDevedor><Identificacao><gen:CNPJ Tipo=\"01\"><gen:Numero>1</gen:Numero>"
             "</gen:CNPJ></Identificacao><Nome>N</Nome><Fornecimento>F</Fornecimento><ContaCorrente>"
             "<Banco>1</Banco>\n<Agencia>123456789012345678901</Agencia><ContaCorrente>2</ContaCorrente>"
             "</ContaCorrente><OperacaoCadastro>I</OperacaoCadastro></CredorFornecedorDevedor>\n"),
         TipoArquivo::CadastrosContabeis, "123456789012345678901", "Agencia",
         QStringLiteral("maior que os 20 de AGENCIA")},
        {"an amendment's description longer than its column",
         registers("<TermosAditivosContrato><NumeroTermo>2</NumeroTermo><AnoEmissao>2014</AnoEmissao>"
                   "<NumeroContrato><gen:Numero>0007</gen:Numero><gen:Ano>2014</gen:Ano></NumeroContrato>\n"
                   "<DescricaoAlteracao>" +
                   QString(4001, QLatin1Char('D')) +
                   "</DescricaoAlteracao><DataAssinatura>2014-03-20</DataAssinatura><OperacaoCadastro>I"
                   "</OperacaoCadastro></TermosAditivosContrato>\n"),
         TipoArquivo::CadastrosContabeis, "DDDD", "DescricaoAlteracao",
         QStringLiteral("maior que os 4000 de DESCRICAOALTERACAO")},
        {"a register text longer than its column",
         registers("<CodigoAplicacao><CodigoAplicacaoFixo>110</CodigoAplicacaoFixo><NomeCodigoAplicacao>A"
                   "</NomeCodigoAplicacao><OperacaoCadastro>I</OperacaoCadastro></CodigoAplicacao>\n"
                   "<CredorFornecedorDevedor><Identificacao><gen:CNPJ Tipo=\"01\"><gen:Numero>1</gen:Numero>"
                   "</gen:CNPJ></Identificacao><Nome>N</Nome><Endereco><gen:UF>SPX</gen:UF></Endereco>"
                   "<OperacaoCadastro>I</OperacaoCadastro></CredorFornecedorDevedor>\n"),
         TipoArquivo::CadastrosContabeis, "SPX", "gen:UF"},
    };
    // The register table is compared by its stamps alone, which shows added or removed rows. The
    // trial-balance part includes the line ANTES, which a load would have replaced.
    const QStringList before = lines() + dump("ADP_CAD_APLICACAO", {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(load(c.text, c.tipo).committed);
        // One refusal gives one message, even for a file with two faulty lines such as the pair of
        // accounts that are too long; the first one met is reported. Fatal because first()
        // follows.
        ASSERT_EQ(ui->texts().size(), 1);
        const QString message = ui->texts().first();
        // The message has a fixed beginning, the line and the element, separated by a carriage
        // return and not a line feed. The number is filled in first, then the name.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Erro ao Gravar os Registros do XML!!!\rLinha %1, %2:")
                                           .arg(lineOf(c.text, c.marker))
                                           .arg(QLatin1String(c.element))) &&
                    message.contains(c.why))
            << message.toStdString();
        // Compared after every case, so a case that changed something is named by its own trace;
        // the expected state stays the one from before the first case.
        EXPECT_EQ(lines() + dump("ADP_CAD_APLICACAO", {}), before);
    }
}

// The database's disk fills up during a load: the file is refused with the cause in Portuguese and
// the engine's words after it, and nothing of it stays.
TEST_F(RegisterLoad, AFullDiskRefusesTheFileAndSaysSo) {
    // 20,000 records with names of 60 characters are far more than the free space in the database
    // file should take, so the load has to make the file grow.
    QString records;
    for (int i = 0; i < 20000; ++i)
        records += QStringLiteral("<CodigoAplicacao><CodigoAplicacaoFixo>%1</CodigoAplicacaoFixo>"
                                  "<NomeCodigoAplicacao>%2</NomeCodigoAplicacao><OperacaoCadastro>I"
                                  "</OperacaoCadastro></CodigoAplicacao>\n")
                       .arg(i)
                       .arg(QString(60, QLatin1Char('N')));
    const QByteArray text = registers(records);
    // Taken before the limit is set, when the database still works normally.
    const QStringList before = lines() + dump("ADP_CAD_APLICACAO", {});
    // Declared outside the block so that it survives it: the limit must end with the block, before
    // the results are checked and the database is read again.
    CargaResult result;
    {
        // The database file may not grow: as on a full disk, the engine's writes past its end fail.
        const test::FileSizeLimit full(QFileInfo(suite.yearDatabasePath()).size());
        result = load(text, TipoArquivo::CadastrosContabeis);
    }
    EXPECT_FALSE(result.committed);
    // All messages are joined, since the check is about the cause and the engine's words being
    // shown, not about how many messages there are.
    const QString shown = ui->texts().join('|');
    EXPECT_TRUE(
        shown.contains(QStringLiteral("Não foi possível gravar no banco de dados: o disco está cheio ou o "
                                      "arquivo do banco não pode ser gravado.\rDETALHE:I/O error")))
        << shown.toStdString();
    // Read after the limit is lifted, on the same attachment: the failed write must leave it
    // usable as well as the data unchanged.
    EXPECT_EQ(lines() + dump("ADP_CAD_APLICACAO", {}), before);
}

// Hostile files through the window's two steps, the choice of the file and "&Confirmar", with the
// real intake: text Windows-1252 holds loads whatever its encoding; a character it lacks, however
// written, refuses the file at its choice with its line and column, told once; a malformed file is
// refused at the confirmation with its cause in Portuguese. After every refusal the tables and the
// user's file are as they were.
TEST_F(RegisterLoad, HostileFilesAreRefusedOnceOrLoadAsWritten) {
    const IntakeSettings settings = installSchemas(dir, 2014);
    // Shared by all cases, while the intake and the run are made anew for each.
    xml::SchemaValidator validator;

    // The registers document with `nome` as an application code's name, declared in `charset`.
    const auto document = [](const QString& nome, const char* charset = "UTF-8") {
        const QString record =
            QStringLiteral(
                "<CodigoAplicacao><CodigoAplicacaoFixo>110</CodigoAplicacaoFixo><NomeCodigoAplicacao>"
                "%1</NomeCodigoAplicacao><OperacaoCadastro>I</OperacaoCadastro></CodigoAplicacao>\n")
                .arg(nome);
        // Returns text, not bytes: the declaration names the charset, but the caller does the
        // encoding. That makes it possible to declare one charset and write in another.
        return QString::fromUtf8(registers(record))
            .replace(QStringLiteral("encoding=\"UTF-8\""),
                     QStringLiteral("encoding=\"%1\"").arg(QLatin1String(charset)));
    };
    // The ordinary case, where the declared charset is the one the bytes are written in. Cases
    // with a false declaration encode the document themselves.
    const auto in = [&document](const QString& nome, const char* charset) {
        return test::encoded(document(nome, charset), charset);
    };
    // Byte-order marks are put before the encoded text by hand: EF BB BF for UTF-8 and FF FE for
    // little-endian UTF-16.
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray utf16Mark = "\xFF\xFE";
    // Where the name's first character stands: the records' line, after its opening tags.
    const int column = 85;
    // The same cause is expected for a character written directly, as a numeric reference or in
    // another charset.
    const QString outside = QStringLiteral("caractere fora do conjunto Windows-1252");
    // What the confirmation says when the chosen file is not valid, whether the fault was found at
    // the choice or at the confirmation.
    const QString cancelled = QStringLiteral("Operação Cancelada!!!\rArquivo com Erros, verifique!!!");
    QByteArray cut = registers({});
    // The closing quote in the searched text picks the root's namespace value, and cutting there
    // leaves an attribute without its end.
    cut.truncate(cut.indexOf("cadastroscontabeis\"")); // inside the root's first attribute
    QByteArray cutInName = registers({});
    // Eight characters keep "<ListaCa", so the input ends within the tag's name and not between
    // two tags.
    cutInName.truncate(cutInName.indexOf("<ListaCadastros>") + 8); // a start tag's half name
    QByteArray open = registers({});
    // Everything but the root's end tag remains; the message for it names the element and tells
    // where it was opened.
    open.truncate(open.indexOf("</CadastrosContabeis>"));
    // The declaration pushed past any fixed look at the start of the file.
    const auto farDeclared = [](QByteArray text) {
        // 300 spaces inside the declaration put the encoding name beyond the first 256 bytes. The
        // text is taken by value because replace() changes it in place.
        return text.replace("<?xml version=\"1.0\"", "<?xml version=\"1.0\"" + QByteArray(300, ' '));
    };
    // 11 MB is more than the ten million characters libxml2 allows an attribute by default, so the
    // parser gives up on size although the text is well-formed.
    QByteArray hugeAttribute = document(QStringLiteral("A")).toUtf8();
    hugeAttribute.replace("<ListaCadastros>",
                          "<ListaCadastros x=\"" + QByteArray(11 * 1024 * 1024, 'y') + "\">");

    const struct {
        const char* name;
        QByteArray file;
        // Also chooses the branch below: the refused cases give {} here.
        QString stored;       // the name as stored; null: refused
        // A part of the first message. Where a position is known in advance it includes line and
        // column; for parser errors it holds the Portuguese cause and the start of the parser's
        // own detail.
        QString refusal = {}; // what the one message of the refusal holds
        // True where carregaArquivo() itself refuses the file, as it does for characters outside
        // Windows-1252. Malformed files pass the choice and fail at the confirmation. For U+009D
        // after "José " the reported column is 85 + 5 = 90.
        bool atChoice = false;
    } cases[] = {
        {"UTF-8 with a byte-order mark", bom + document(QStringLiteral("São João")).toUtf8(),
         QStringLiteral("São João")},
        {"UTF-16 with its mark", utf16Mark + in(QStringLiteral("Ação € nº"), "UTF-16LE"),
         QStringLiteral("Ação € nº")},
        {"declared ISO-8859-2, text Windows-1252 holds", in(QStringLiteral("Žižek é"), "ISO-8859-2"),
         QStringLiteral("Žižek é")},
        {"UTF-8 outside Windows-1252",
         document(QStringLiteral("中中")).toUtf8(),
         {},
         QStringLiteral("LINHA:5\rCARACTER NA POSIÇÃO:%1\rCAUSA DO ERRO:%2").arg(column).arg(outside),
         true},
        {"numeric references outside",
         document(QStringLiteral("&#x4E2D;&#20013;")).toUtf8(),
         {},
         QStringLiteral("LINHA:5\rCARACTER NA POSIÇÃO:%1\rCAUSA DO ERRO:%2").arg(column).arg(outside),
         true},
        {"references to a name outside",
         document(QStringLiteral("&#x141;&#xF3;d&#x17A;")).toUtf8(),
         {},
         QStringLiteral("LINHA:5\rCARACTER NA POSIÇÃO:%1\rCAUSA DO ERRO:%2").arg(column).arg(outside),
         true},
        {"declared ISO-8859-2",
         in(QStringLiteral("Łódź"), "ISO-8859-2"),
         {},
         QStringLiteral("LINHA:5\rCARACTER NA POSIÇÃO:%1\rCAUSA DO ERRO:%2").arg(column).arg(outside),
         true},
        {"declared ISO-8859-5",
         in(QStringLiteral("Москва"), "ISO-8859-5"),
         {},
         QStringLiteral("LINHA:5\rCARACTER NA POSIÇÃO:%1\rCAUSA DO ERRO:%2").arg(column).arg(outside),
         true},
        {"UTF-16 with its mark, outside",
         utf16Mark + in(QStringLiteral("中文"), "UTF-16LE"),
         {},
         QStringLiteral("LINHA:5\rCARACTER NA POSIÇÃO:%1\rCAUSA DO ERRO:%2").arg(column).arg(outside),
         true},
        // The mark decides: an editor saving as "UTF-8 with BOM" keeps the old declaration.
        {"UTF-8 with a byte-order mark, declared ISO-8859-1",
         bom + document(QStringLiteral("São João"), "ISO-8859-1").toUtf8(), QStringLiteral("São João")},
        {"a declaration longer than 256 bytes naming UTF-16 over UTF-8",
         farDeclared(document(QStringLiteral("São João"), "UTF-16").toUtf8()), QStringLiteral("São João")},
        {"a declaration longer than 256 bytes naming ISO-8859-5",
         farDeclared(in(QStringLiteral("Москва"), "ISO-8859-5")),
         {},
         QStringLiteral("LINHA:5\rCARACTER NA POSIÇÃO:%1\rCAUSA DO ERRO:%2").arg(column).arg(outside),
         true},
        {"a byte Windows-1252 lacks, declared ISO-8859-1",
         in(QStringLiteral("José \u009D"), "ISO-8859-1"),
         {},
         QStringLiteral("LINHA:5\rCARACTER NA POSIÇÃO:%1\rCAUSA DO ERRO:%2").arg(column + 5).arg(outside),
         true},
        {"lines ended by CR alone, outside Windows-1252",
         document(QStringLiteral("中中")).toUtf8().replace('\n', '\r'),
         {},
         QStringLiteral("LINHA:5\rCARACTER NA POSIÇÃO:%1\rCAUSA DO ERRO:%2").arg(column).arg(outside),
         true},
        {"declared UTF-8, written in Windows-1252",
         test::encoded(document(QStringLiteral("São")), "WINDOWS-1252"),
         {},
         QStringLiteral("CAUSA DO ERRO:texto que não está em UTF-8\rDETALHE:Input is not proper UTF-8")},
        {"declared US-ASCII, a byte outside it",
         test::encoded(document(QStringLiteral("São"), "US-ASCII"), "WINDOWS-1252"),
         {},
         QStringLiteral("CAUSA DO ERRO:texto que não está em US-ASCII\r")},
        {"a NUL byte",
         document(QStringLiteral("A") + QChar(0) + QStringLiteral("B")).toUtf8(),
         {},
         QStringLiteral("CAUSA DO ERRO:caractere que o XML não admite\rDETALHE:Char 0x0")},
        {"a reference to NUL",
         document(QStringLiteral("A&#0;B")).toUtf8(),
         {},
         QStringLiteral("CAUSA DO ERRO:caractere que o XML não admite\rDETALHE:xmlParseCharRef")},
        {"an attribute of 11 MB",
         hugeAttribute,
         {},
         QStringLiteral("CAUSA DO ERRO:o arquivo passa dos limites do leitor de XML\rDETALHE:")},
        {"an empty file",
         QByteArray(""),
         {},
         QStringLiteral("LINHA:1\rCARACTER NA POSIÇÃO:1\rCAUSA DO ERRO:arquivo vazio")},
        {"a text file",
         QByteArray("Relatório de cadastros\r\nmarço de 2014\r\n"),
         {},
         QStringLiteral("LINHA:1\rCARACTER NA POSIÇÃO:1\rCAUSA DO ERRO:o arquivo não é um documento XML")},
        {"a file cut short", cut, {}, QStringLiteral("CAUSA DO ERRO:fim inesperado do arquivo")},
        {"a file cut inside a start tag's name",
         cutInName,
         {},
         QStringLiteral("CAUSA DO ERRO:fim inesperado do arquivo")},
        {"the root left open",
         open,
         {},
         QStringLiteral("CAUSA DO ERRO:o elemento CadastrosContabeis, aberto na linha")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, because the cases that load change the table for those after
        // them. The name column is included so that a changed text is noticed, not just a changed
        // number of rows.
        const QStringList before = lines() + dump("ADP_CAD_APLICACAO", {QStringLiteral("NOME")});
        const QString path = dir.file(QStringLiteral("instituto_MARCO.xml"));
        dir.write(QStringLiteral("instituto_MARCO.xml"), c.file);
        // Replaced before the intake and the run are built, as both are given the new object; they
        // end with this pass of the loop, before the next replacement.
        ui = std::make_unique<test::ScriptedInteraction>();
        // A new intake for each case, so that no text or verdict from the previous file can
        // influence this one.
        XmlIntake intake(*ui, validator, settings);
        IncorporationRun run(throughIntake(db, *ui, intake), ModoCarga::Normal);
        // The first step, choosing the file. It has to come first, since the confirmation gets its
        // text from the intake.
        EXPECT_EQ(intake.carregaArquivo(path), !c.atChoice);
        if (c.stored.isNull()) {
            // Confirmed even when the choice was refused, as a user could do. No answer is queued,
            // because no question may be asked.
            const CargaResult result = run.BtnOkClick(
                {Operacao::Inclusao, int(TipoArquivo::CadastrosContabeis), 2, QStringLiteral("3"), path});
            EXPECT_FALSE(result.committed);
            const QStringList texts = ui->texts();
            // Two messages in all: the reason and the cancellation. A reason given at the choice
            // and repeated at the confirmation would make three.
            EXPECT_EQ(texts.size(), 2) << texts.join('|').toStdString();
            // value(0) gives an empty text when there is no message, so the check fails without
            // reading past the list's end.
            EXPECT_TRUE(texts.value(0).startsWith(QStringLiteral("Arquivo inválido! \r")) &&
                        texts.value(0).contains(c.refusal))
                << texts.value(0).toStdString();
            EXPECT_EQ(texts.value(1), cancelled);
            // The refusal must come before the run asks whether to load.
            EXPECT_TRUE(ui->questions().empty());
            EXPECT_EQ(lines() + dump("ADP_CAD_APLICACAO", {QStringLiteral("NOME")}), before);
        } else {
            // Queued after the choice and before the confirmation, which is where the question is
            // asked.
            ui->answer(true);
            EXPECT_TRUE(run.BtnOkClick({Operacao::Inclusao, int(TipoArquivo::CadastrosContabeis), 2,
                                        QStringLiteral("3"), path})
                            .committed)
                << ui->texts().join('|').toStdString();
            // One row with the name as Unicode text, whatever the charset of the file; a previous
            // case's row must have been replaced.
            EXPECT_EQ(dump("ADP_CAD_APLICACAO", {QStringLiteral("NOME")}),
                      QStringList{"1|3|5|03|2014|" + c.stored});
        }
        // The user's file must keep its bytes in both branches: text may be converted for loading,
        // but not written back.
        EXPECT_EQ(dir.read(QStringLiteral("instituto_MARCO.xml")), c.file);
    }
}

// What a new user does in the demo: the pension institute's March registers and trial balance, as
// the demo installation offers them, pass the schema package's validation and load; the panel
// then shows March loaded for both, and the trial balance's lines are the institute's.
TEST(DemoInstitute, MarchRegistersAndTrialBalanceLoad) {
    // Uses the suite's default year, since this test is outside the fixture that works with 2014;
    // files and settings below are of 2016.
    test::SuiteFixture suite;
    suite.createYearDatabase();
    FbAttachment db;
    db.open(test::SuiteFixture::params(suite.yearDatabasePath()));
    // Brings in the demo data the files refer to, so it has to run before the first load.
    test::loadDemoYear(db);
    test::TempDir dir;
    test::ScriptedInteraction ui;
    xml::SchemaValidator validator;
    XmlIntake intake(ui, validator, installSchemas(dir, 2016));
    // One intake and one run serve all three files in turn, like a window that stays open between
    // loads.
    IncorporationRun run(throughIntake(db, ui, intake), ModoCarga::Normal);

    const struct {
        const char* file;
        TipoArquivo tipo;
        // The entity's own code as text, handed to the confirmation and again to the status query.
        const char* entidade;
    } files[] = {{"INSTITUTO_CADASTROS_MARCO_2016.xml", TipoArquivo::CadastrosContabeis, "3"},
                 {"INSTITUTO_BALANCETE_MARCO_2016.xml", TipoArquivo::ContasContabeis, "3"},
                 {"CAMARA_BALANCETE_MARCO_2016.xml", TipoArquivo::ContasContabeis, "2"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const QString name = QString::fromLatin1(f.file);
        // Works on a copy in the temporary directory, so the demo's own files stay as they are.
        dir.write(name, readFile(QStringLiteral(AUDESP_DEMO_ENTITIES_DIR "/") + name));
        // Fatal, since confirming a file that was not accepted would tell nothing about its load.
        ASSERT_TRUE(intake.carregaArquivo(dir.file(name)));
        ui.answer(true);
        EXPECT_TRUE(run.BtnOkClick({Operacao::Inclusao, int(f.tipo), 2, QString::fromLatin1(f.entidade),
                                    dir.file(name)})
                        .committed)
            << ui.texts().join('\n').toStdString();
        // Index 2 is March, months being counted from zero as in the confirmation's argument.
        const std::array<bool, 14> loaded = run.StatusXML(f.tipo, QString::fromLatin1(f.entidade));
        EXPECT_TRUE(loaded[2]);
    }
    // The interaction is shared by the three loads, so this list proves three successes and no
    // other message in between.
    EXPECT_EQ(ui.texts(), QStringList(3, QStringLiteral("Registros do XML Gravados com Sucesso!!!")));
    EXPECT_EQ(
        test::rows(db, "SELECT COUNT(*) FROM ADP_CAD_FORNECEDOR WHERE ENTIDADE_DURV = 3 AND MES = '03'"),
        QStringList{"1"});
    // The agreements and the contracts the institute's current-account detail names have their
    // register rows.
    EXPECT_EQ(
        test::rows(db,
                   "SELECT NUMEROCONVENIO, ANOCONVENIO FROM ADP_CAD_CONVENIOINICIAL WHERE ENTIDADE_DURV = 3 "
                   "AND MES = '03' ORDER BY ANOCONVENIO, NUMEROCONVENIO"),
        (QStringList{"7|2015", "3|2016"}));
    EXPECT_EQ(
        test::rows(db,
                   "SELECT NUMEROCONTRATO, ANOCONTRATO FROM ADP_CAD_CONTRATOINICIAL WHERE ENTIDADE_DURV = 3 "
                   "AND MES = '03' ORDER BY NUMEROCONTRATO"),
        (QStringList{"12|2016", "7|2016"}));
    // Debit balances come back positive and credit ones negative: account 111110200 grows by
    // 27499.50 and account 237110100 goes from 243000.00 to 250000.00 on the credit side.
    EXPECT_EQ(test::rows(
                  db, "SELECT BALCO, SALDO_INICIAL, SALDO_FINAL FROM CONPLA_TCE_MES WHERE UG = 3 AND MES = 3 "
                      "AND BALCO IN ('111110200', '237110100') ORDER BY BALCO"),
              (QStringList{"111110200|250000.0000|277499.5000", "237110100|-243000.0000|-250000.0000"}));

    // The joint package of March then takes the institute's lines as they were loaded.
    const QString output = suite.dataFolder() + QStringLiteral("xml/");
    // The folder must exist before the monthly run writes into it; mkpath() also succeeds when it
    // is already there.
    ASSERT_TRUE(QDir().mkpath(output));
    // A second AUDESP.INI, in the program folder, for the monthly run; the one written by
    // installSchemas() serves the intake.
    QFile ini(suite.programFolder() + QStringLiteral("AUDESP.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The section carries the same number that is given to MonthlyRun below, and DIR2016 names the
    // folder from which the result is read at the end. A change to one needs the other.
    ini.write(
        ("[46123456000190]\r\nDIR2016=" + output + "\r\nSIAFI_CODIGO=ADAMANTINA                   6101\r\n")
            .toUtf8());
    // Closed here so that the settings are on disk before the run reads them.
    ini.close();
    // An interaction of its own, so the answer queued for the monthly run does not mix with those
    // of the loads.
    test::ScriptedInteraction user;
    generation::RunLog log(user);
    monthly::BalanceteComputation computation(db, user);
    const xml::CourtDocumentWriter writer(QStringLiteral("8.21.16.42"), nullptr);
    monthly::MonthlyDocuments steps;
    // Year and date are fixed values and not today's, so the document compared with the golden
    // file comes out the same on any day.
    monthly::addContaContabilStep(steps, computation, writer, [] {
        return monthly::ContasContabeisSettings{QStringLiteral("2016"), QDate(2016, 4, 7), {}};
    });
    // The joint package is asked for by the city hall, own code 1, for month 3, here counted from
    // one. Only the trial-balance item is chosen, the one for which a step was registered above.
    generation::MonthlyChoices choices;
    choices.package = generation::Package::Conjunto;
    choices.month = 3;
    choices.entity = QStringLiteral("1");
    choices.items[static_cast<int>(generation::Item::ContaContabil)] = true;
    user.answer(false); // the month's trial balance as it is: the city hall's and the loaded lines
    monthly::MonthlyRun monthlyRun(db, log, steps, QStringLiteral("46123456000190"));
    // Checked together with the error log below, so a run that finished but logged errors does not
    // pass.
    EXPECT_EQ(monthlyRun.execute(choices), monthly::RunOutcome::Recorded);
    EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join('\n').toStdString();
    // Compares the whole document byte for byte, which covers the loaded lines of the other
    // entities together with the city hall's own.
    expectGolden(readFile(output + monthly::balanceteFileName(generation::Package::Conjunto,
                                                              QStringLiteral("2016"), 3)),
                 "balancete_conjunto_marco_demo.xml");
}

} // namespace
