/*
 * Checks the re-send of an entity's marked registers from staged rows to the XML file, the
 * messages and the log. A fixture fills the staging tables with rows that must go out and rows
 * that must not, and each test alters rows or settings, calls generate() and looks at the outcome,
 * the file's bytes, what the user was told and the log rows. Failing runs are compared with a
 * planted file to show that it survives. Two round trips first load a registers document with
 * IncorporationRun, mark what was loaded and then compare what comes back out. The database,
 * interaction and log are shared within a test, so the order of its steps matters.
 */
#include "incorporation/EntityResendDocument.h"
#include "incorporation/IncorporationRun.h"
#include "incorporation/RecordLoader.h"

#include "bindings/DocumentWriter.h"
#include "generation/RunLog.h"

#include "ResendFixture.h"

#include "support/CadastrosRegisters.h"
#include "support/PrintQt.h"

#include <QDir>
#include <QFile>

#include <initializer_list>
#include <utility>

using namespace audesp;
using namespace audesp::incorporation;
using namespace audesp::incorporation::testing;

namespace {

// Months are counted from zero here, while the REENVIO mark is a two-digit text counted from one:
// 4 selects the mark '05', 5 selects '06', and 12, the closing month after December, selects '13'.
constexpr int kMaio = 4, kJunho = 5, kEncerramento = 12;
// The name carries the entity's number, the year and the month's name, so a second run for the
// same entity and month writes to the same file. The tests that plant an old file rely on that.
const QString kMaioFile = QStringLiteral("CadastrosContabeis_A_Reenvio_entidade_durv_3_2016_Maio.XML");

using Columns = std::initializer_list<std::pair<const char*, const char*>>;

// The institute's registers loaded in April, one or two of each kind marked for May (a commitment
// with a contract year and no contract number), and rows that must stay out: the chamber's marked for May,
// the institute's marked for June or not at all.
class ResendDocument : public ResendDb {
public:
    // The creditors must be staged before their accounts, because account() looks up the
    // creditor's CODIGO by document number. The counts and the golden file depend on this set, so
    // a row added here changes both.
    void SetUp() override {
        ResendDb::SetUp();
        stage("ADP_CAD_APLICACAO",
              {{"FIXO", "110"}, {"VARIAVEL", "0000"}, {"FUNDEB", "N"}, {"NOME", "GERAL"}});
        // A second application code, with FUNDEB left unset, makes this section count two
        // registers, which shows up as "CodigoAplicacao=2" in the log.
        stage("ADP_CAD_APLICACAO", {{"FIXO", "264"}, {"VARIAVEL", "2005"}, {"NOME", "FUNDEB 60%"}});
        stage("ADP_CAD_BANCARIO", {{"CODIGOBANCO", "001"},
                                   {"CODIGOAGENCIA", "1234"},
                                   {"DVCODIGOAGENCIA", " "},
                                   {"NOMEAGENCIA", "CENTRO"},
                                   {"CONTACORRENTE", "5678"},
                                   {"DVCONTACORRENTE", "9"},
                                   {"TIPOCONTACORRENTE", "1"},
                                   {"NOMECONTACORRENTE", "MOVIMENTO"},
                                   {"CODFONTEREC", "04"},
                                   {"CODIGOAPLICACAO", "110.000"}});
        // A creditor with no UF at all still has to go out. It also has no bank account, so it
        // shows how a creditor looks without the account elements.
        stage("ADP_CAD_FORNECEDOR", {{"TIPO", "01"},
                                     {"NUMERO", "12345678000190"},
                                     {"NOME", "SEM UF"},
                                     {"LOGRADOURO", "RUA A, 1"},
                                     {"BAIRRO", "CENTRO"},
                                     {"CIDADE", "LISBOA"},
                                     {"CEP", "17800000"},
                                     {"FORNECIMENTO", "MATERIAL"}});
        // This creditor owns the two accounts stored further down; its document number is the key
        // by which they find it.
        stage("ADP_CAD_FORNECEDOR", {{"TIPO", "02"},
                                     {"NUMERO", "12345678909"},
                                     {"NOME", "PESSOA"},
                                     {"LOGRADOURO", "RUA B, 2"},
                                     {"BAIRRO", "VILA"},
                                     {"CIDADE", "ADAMANTINA"},
                                     {"UF", "SP"},
                                     {"CEP", "17800001"},
                                     {"FORNECIMENTO", "SERVICOS"}});
        stage("ADP_CAD_GENERICA", {{"TIPO", "05"}, {"NUMERO", "4711"}, {"NOME", "ENTIDADE EXTERIOR"}});
        stage("ADP_CAD_HISTORICO", {{"NUMERO", "123"},
                                    {"ANO", "2016"},
                                    {"UO", "20"},
                                    {"UE", "1"},
                                    {"ANOCONTRATO", "2016"},
                                    {"HISTORICO", "MATERIAL DE CONSUMO"}});
        // The amounts of the staged agreements and contracts come with one decimal (1500.5), with
        // none (2000) and with two (0.00, 250.00), and the golden file fixes how each is written.
        stage("ADP_CAD_CONVENIOINICIAL", {{"NUMEROCONVENIO", "12/2016"},
                                          {"ANOCONVENIO", "2016"},
                                          {"TIPOCONVENIO", "1"},
                                          {"ORGAOCONCEDENTE", "ESTADO"},
                                          {"FONTERECURSO", "02"},
                                          {"CODIGOAPLICACAO", "110.000"},
                                          {"TIPODOCUMENTO", "01"},
                                          {"NUMERODOCUMENTO", "46123456000190"},
                                          {"TIPOLEGISLACAO", "2"},
                                          {"NUMEROLEGISLACAO", "1234"},
                                          {"NUMEROPROCESSOORGAO", "55/2016"},
                                          {"DATAASSINATURA", "2016-05-02"},
                                          {"DATATERMINO", "2016-12-31"},
                                          {"OBJETO", "REPASSE"},
                                          {"VALOR", "1500.5"}});
        stage("ADP_CAD_CONTRATOINICIAL", {{"NUMEROCONTRATO", "007/2016"},
                                          {"ANOCONTRATO", "2016"},
                                          {"TIPOCONTRATACAO", "3"},
                                          {"TIPODOCUMENTO", "02"},
                                          {"NUMERODOCUMENTO", "12345678901"},
                                          {"NUMEROPROCESSOORGAO", "9/2016"},
                                          {"OBJETO", "OBRA"},
                                          {"DATAASSINATURA", "2016-05-03"},
                                          {"DATATERMINO", "2016-11-30"},
                                          {"VALOR", "2000"}});
        stage("ADP_CAD_ADCONVENIO", {{"NUMEROTERMO", "1"},
                                     {"ANOEMISSAO", "2016"},
                                     {"NUMEROCONVENIO", "12/2016"},
                                     {"ANOCONVENIO", "2016"},
                                     {"DESCRICAOALTERACAO", "PRAZO"},
                                     {"DATAASSINATURA", "2016-05-10"},
                                     {"VALOR", "0.00"}});
        // Amendments of contracts are staged under the same column names as those of agreements,
        // so NUMEROCONVENIO and ANOCONVENIO are set here too.
        stage("ADP_CAD_ADCONTRATO", {{"NUMEROTERMO", "2"},
                                     {"ANOEMISSAO", "2016"},
                                     {"NUMEROCONVENIO", "7"},
                                     {"ANOCONVENIO", "2016"},
                                     {"DESCRICAOALTERACAO", "VALOR"},
                                     {"DATAASSINATURA", "2016-05-11"},
                                     {"VALOR", "250.00"}});
        // Three creditors that each miss one condition: the first has the May mark but belongs to
        // entity 2, the second is the institute's but marked '06', the third has no mark. Their
        // names are distinctive so that a test can search the whole file for them.
        stage("ADP_CAD_FORNECEDOR", {{"TIPO", "01"}, {"NUMERO", "1"}, {"NOME", "DA CAMARA"}}, 2);
        stage("ADP_CAD_FORNECEDOR", {{"TIPO", "01"}, {"NUMERO", "2"}, {"NOME", "DE JUNHO"}}, 3, "06");
        stage("ADP_CAD_FORNECEDOR", {{"TIPO", "01"}, {"NUMERO", "3"}, {"NOME", "SEM MARCA"}}, 3, nullptr);
        // The person's bank accounts, stored out of their order; the chamber's creditor's stays out.
        account("12345678909", 2, {{"BANCO", "237"}, {"AGENCIA", "0100"}, {"CONTACORRENTE", "7788"}});
        // This is the account with ORDEM 1, inserted after ORDEM 2, so a document that followed
        // the order of insertion would put bank 237 before 001 and fail the order test.
        account("12345678909", 1,
                {{"BANCO", "001"},
                 {"AGENCIA", "1234"},
                 {"DVAGENCIA", "5"},
                 {"CONTACORRENTE", "0099"},
                 {"DVCONTACORRENTE", "X"}});
        account("1", 1, {{"BANCO", "999"}, {"AGENCIA", "9"}, {"CONTACORRENTE", "DA CAMARA"}});
    }

    // A bank account of the creditor staged with document number `numero`.
    void account(const char* numero, int ordem, Columns columns) {
        // The number must belong to one staged creditor, since the first row found is taken. With
        // no match value(0) is an empty string, toInt() makes it 0, and the account would be
        // stored for creditor 0.
        const QString fornecedor =
            rows(Sql("SELECT CODIGO FROM ADP_CAD_FORNECEDOR WHERE NUMERO = ?", QString::fromLatin1(numero)))
                .value(0);
        RowBuilder row(db, QStringLiteral("ADP_CAD_FORNECEDOR_CONTA"));
        row.set("FORNECEDOR", fornecedor.toInt()).set("ORDEM", ordem);
        for (const auto& [column, value] : columns)
            row.set(QString::fromLatin1(column), value);
        row.insert();
    }

    // Inserts one register as an April 2016 inclusion. The defaults make it the institute's and
    // marked for May, so a call names an entity or a mark just when the row is meant to differ.
    void stage(const char* table, Columns columns, int entidade = 3, const char* reenvio = "05") {
        RowBuilder row(db, QString::fromLatin1(table));
        row.set("ENTIDADE_DURV", entidade).set("MES", "04").set("EXERC", "2016").set("OPERACAO", "INCLUSAO");
        // A null mark leaves REENVIO out of the insert altogether, which is how a register nobody
        // marked is staged.
        if (reenvio)
            row.set("REENVIO", reenvio);
        for (const auto& [column, value] : columns)
            row.set(QString::fromLatin1(column), value);
        row.insert();
    }

    // The third argument is the entity as the user sees it, "3 INSTITUTO" for the default, and it
    // is this label that the expected messages repeat.
    ResendOutcome generate(int month, const QString& entidade = QStringLiteral("3")) {
        return document.generate(month, entidade, entidade + QStringLiteral(" INSTITUTO"));
    }

    // A file that cannot be opened gives an empty array, so the tests can use isEmpty() to say
    // that nothing was written. An empty file would look the same.
    QByteArray fileBytes(const QString& name) const {
        QFile f(QDir(outputFolder()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Plants the bytes "old" under a document's name, so that a later comparison tells whether the
    // run touched the file. The ASSERT leaves just this helper when it fails; the calling test
    // goes on.
    void writeOld(const QString& name) const {
        QFile f(QDir(outputFolder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }

    // Members are initialised in the order they are declared, and the document takes the log and
    // the writer, so both must stay above it. The fixed date keeps the written document the same
    // from run to run.
    const xml::CourtDocumentWriter writer{QStringLiteral("8.21.16.42"), nullptr};
    generation::RunLog log{ui};
    EntityResendDocument document{db, log, writer, QDate(2016, 6, 3)};
};

// Turns registers into text so that a failed comparison prints the differing register in readable
// form.
QStringList shown(const std::vector<audesp::test::Register>& list) {
    QStringList out;
    for (const audesp::test::Register& r : list)
        out << r.show();
    return out;
}

// Compares byte for byte, line ends included. With the update variable set, the file is first
// overwritten with the new bytes and the comparison then passes, so an update run proves nothing
// about the content. The inner scope closes the file before it is opened again for reading.
void expectGolden(const QByteArray& written, const QString& name) {
    const QString path = QStringLiteral(AUDESP_RESEND_GOLDEN_DIR "/") + name;
    if (qEnvironmentVariable("AUDESP_UPDATE_GOLDEN") == QLatin1String("1")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(written);
    }
    QFile expected(path);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(written, expected.readAll()) << "the document differs from " << path.toStdString()
                                           << "; when the change is intended, rerun with "
                                              "AUDESP_UPDATE_GOLDEN=1 and review the diff";
}

TEST_F(ResendDocument, TheMarkedRegistersOfTheEntityAndMonthMatchTheGoldenFile) {
    ASSERT_EQ(generate(kMaio), ResendOutcome::Generated) << ui.texts().join('|').toStdString();
    // If the document were written under another name this would be empty, and the comparison with
    // the golden file would fail.
    const QByteArray written = fileBytes(kMaioFile);
    expectGolden(written, kMaioFile);
    // The schema the document names, as the package lays it out: the registers document's.
    EXPECT_TRUE(written.contains("../cadcontabeis/AUDESP_CADASTROSCONTABEIS_2016_A.XSD"));
    EXPECT_EQ(audesp::test::packageErrors(written), QStringList());
    EXPECT_FALSE(written.contains("NomeBanco"));
    for (const char* absent : {"DA CAMARA", "DE JUNHO", "SEM MARCA"})
        EXPECT_FALSE(written.contains(absent)) << absent;
    // The whole list is compared, so an extra warning in a successful run fails the test as well
    // as a missing message.
    EXPECT_EQ(ui.texts(), QStringList({"Arquivo Gerado com Sucesso!!!",
                                       QStringLiteral("O ARQUIVO DEVERÁ SER ENVIADO PELO USUÁRIO AUDESP DA "
                                                      "ENTIDADE 3 INSTITUTO!!!")}));
    EXPECT_EQ(ui.waits(), QStringList{"Salvando Arquivo..."});

    // Each log row becomes "section=count", which checks names, numbers and order in one
    // comparison. The header counts as a section of its own, "Descritor=1", ahead of the nine
    // kinds of register.
    QStringList logged;
    for (const generation::FileLogRow& row : log.rows()) {
        logged << row.description + QLatin1Char('=') + row.records;
        EXPECT_EQ(row.name, kMaioFile);
        EXPECT_EQ(row.image, generation::LogImage::Generated) << row.description.toStdString();
    }
    EXPECT_EQ(logged, QStringList({"Descritor=1", "CodigoAplicacao=2", "DomicilioBancario=1",
                                   "CredorFornecedorDevedor=2", "InscricaoGenerica=1", "HistoricoEmpenho=1",
                                   "ConvenioInicial=1", "TermosAditivosConvenio=1", "ContratoInicial=1",
                                   "TermosAditivosContrato=1"}));
}

// A file holding the header alone would tell the court the entity re-sent its registers: with none
// of the entity's marked for the month (another entity's do not count) nothing is written, a file
// of an earlier run stays, and the user hears why.
TEST_F(ResendDocument, AMonthWithoutMarksWritesNothingAndSaysSo) {
    // Takes away the institute's one June mark and then moves the chamber's creditor to June. The
    // month is left with a marked register, but of entity 2, so a check that ignored the entity
    // would find something to send.
    exec("DELETE FROM ADP_CAD_FORNECEDOR WHERE REENVIO = '06'");
    exec("UPDATE ADP_CAD_FORNECEDOR SET REENVIO = '06' WHERE ENTIDADE_DURV = 2");
    const QString junho = QStringLiteral("CadastrosContabeis_A_Reenvio_entidade_durv_3_2016_Junho.XML");
    writeOld(junho);
    EXPECT_EQ(generate(kJunho), ResendOutcome::NothingMarked);
    // The run must stop before it opens the output file, since opening it for writing would
    // already have emptied it.
    EXPECT_EQ(fileBytes(junho), QByteArray("old"));
    EXPECT_EQ(ui.texts(), QStringList{"Nenhum cadastro da entidade 3 INSTITUTO está marcado para reenvio em "
                                      "Junho: não há o que reenviar e nenhum arquivo foi gerado."});
}

TEST_F(ResendDocument, TheClosingMonthTakesItsMarksAndItsNameWithTheTrailingBlank) {
    // Moves the one generic register to the closing month and leaves the others at '05'. So
    // "ENTIDADE EXTERIOR" has to appear, and the creditor "SEM UF", still marked for May, must
    // not.
    exec("UPDATE ADP_CAD_GENERICA SET REENVIO = '13'");
    ASSERT_EQ(generate(kEncerramento), ResendOutcome::Generated);
    // The month's name ends in a blank, which stays in front of the extension. Trimming it would
    // give another file name, and fileBytes() would find nothing.
    const QByteArray written =
        fileBytes(QStringLiteral("CadastrosContabeis_A_Reenvio_entidade_durv_3_2016_13º Encerramento .XML"));
    EXPECT_TRUE(written.contains("ENTIDADE EXTERIOR"));
    EXPECT_FALSE(written.contains("SEM UF"));
    EXPECT_EQ(audesp::test::packageErrors(written), QStringList());
}

// Each case breaks one precondition and expects its own outcome and exact message, the trailing
// blank of the first one included. An entity of just a blank counts as none given. The case
// without a SIAFI code rewrites the settings and nothing puts them back, so it has to stay last.
TEST_F(ResendDocument, WhatStopsARunIsToldAndWritesNothing) {
    struct Case {
        const char* name;
        std::function<void(ResendDocument&)> arrange;
        int month;
        const char* entidade;
        ResendOutcome outcome;
        const char* message;
    } cases[] = {
        {"no month", {}, -1, "3", ResendOutcome::NoMonth, "Informe o Mês de Referência!!! "},
        {"no entity", {}, kMaio, " ", ResendOutcome::NoEntity, "Informe a Entidade a ser Gerada!!!"},
        {"no SIAFI code", [](ResendDocument& t) { t.writeIni({}); }, kMaio, "3",
         ResendOutcome::NoMunicipality,
         "O código SIAFI não foi definido! Entre nas configurações iniciais e informe o código SIAFI do "
         "município!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty std::function is false here; calling it would throw, so the cases with nothing
        // to arrange skip the call.
        if (c.arrange)
            c.arrange(*this);
        // The interaction keeps the messages of earlier cases. The count taken before the run
        // shows that this case added exactly one, and back() is then that one.
        const std::size_t before = ui.messages().size();
        EXPECT_EQ(generate(c.month, QString::fromLatin1(c.entidade)), c.outcome);
        ASSERT_EQ(ui.messages().size(), before + 1);
        EXPECT_EQ(ui.messages().back().text, QString::fromUtf8(c.message));
    }
    // Looks for XML files of whatever name, because a run without a month or an entity has no
    // expected file name to check.
    EXPECT_TRUE(QDir(outputFolder()).entryList({QStringLiteral("*.XML")}, QDir::Files).isEmpty());
}

// A number the court wants as a whole number that is none: the section and register are named,
// the section's row is marked and the earlier file stays as it was. (A register's own number is
// text to the court: it goes out as the entity wrote it.)
TEST_F(ResendDocument, ANumberThatIsNoWholeNumberKeepsTheOldFile) {
    // The values fail in different ways: "S/N" has no digits, "2A" starts like a number, the empty
    // text has nothing to read, and 9999999999 is all digits but above 2147483647, the largest
    // signed 32-bit number.
    struct Case {
        const char* table;
        const char* column;
        const char* value;
        const char* section;
    } cases[] = {
        {"ADP_CAD_CONVENIOINICIAL", "TIPOLEGISLACAO", "S/N", "ConvenioInicial"},
        {"ADP_CAD_CONTRATOINICIAL", "TIPOCONTRATACAO", "9999999999", "ContratoInicial"},
        {"ADP_CAD_HISTORICO", "UO", "2A", "HistoricoEmpenho"},
        {"ADP_CAD_APLICACAO", "FIXO", "", "CodigoAplicacao"},
    };
    writeOld(kMaioFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const Sql table = Sql::identifier(QString::fromLatin1(c.table));
        // One register per table is enough. Its CODIGO is kept because the error message has to
        // name that very register.
        const QString codigo = rows(Sql("SELECT MAX(CODIGO) FROM ") + table).value(0);
        // The good value is kept and put back at the end of the pass. Otherwise the next case
        // would still meet this fault and could report the wrong section.
        const QString saved = rows(Sql("SELECT ") + Sql::identifier(QString::fromLatin1(c.column)) +
                                   Sql(" FROM ") + table + Sql(" WHERE CODIGO = ?", codigo.toInt()))
                                  .value(0);
        exec(Sql("UPDATE ") + table + Sql(" SET ") + Sql::identifier(QString::fromLatin1(c.column)) +
             Sql(" = ? WHERE CODIGO = ?", QString::fromLatin1(c.value), codigo.toInt()));

        EXPECT_EQ(generate(kMaio), ResendOutcome::Failed);
        const QString message = ui.messages().back().text;
        // The value is searched for inside its quotes and the code between blanks, so that
        // register 1 is not taken as found in a message about register 12.
        EXPECT_TRUE(message.contains(QLatin1Char('"') + QString::fromLatin1(c.value) + QLatin1Char('"')) &&
                    message.contains(QString::fromLatin1(c.section)) &&
                    message.contains(QStringLiteral(" registro ") + codigo + QLatin1Char(' ')))
            << message.toStdString();
        // The last log row belongs to the section that failed, so the run must not log further
        // sections after the fault.
        EXPECT_EQ(log.rows().back().description, QString::fromLatin1(c.section));
        EXPECT_EQ(log.rows().back().image, generation::LogImage::Incorrect);
        EXPECT_EQ(fileBytes(kMaioFile), QByteArray("old"));
        // rows() shows a NULL as the text "<null>". Writing that back would store the word itself,
        // so a null string is bound instead.
        exec(Sql("UPDATE ") + table + Sql(" SET ") + Sql::identifier(QString::fromLatin1(c.column)) +
             Sql(" = ? WHERE CODIGO = ?", saved == u"<null>" ? QString() : saved, codigo.toInt()));
    }
}

// A register the layout cannot take as it is (a value it requires left blank, an identification it
// has no place for, an amount that is none) is named with its section; the earlier file stays.
TEST_F(ResendDocument, ARegisterTheLayoutCannotTakeKeepsTheOldFile) {
    // `why` holds the middle of the message, between the section's name and the closing sentence.
    // Together they are compared with the full text, so a change of wording in the document has to
    // be made here too.
    struct Case {
        const char* table;
        const char* column;
        const char* value; // null for none
        const char* section;
        const char* why;
    } cases[] = {
        {"ADP_CAD_FORNECEDOR", "CEP", " ", "CredorFornecedorDevedor",
         " não tem gen:CEP, que o leiaute exige."},
        {"ADP_CAD_FORNECEDOR", "FORNECIMENTO", nullptr, "CredorFornecedorDevedor",
         " não tem Fornecimento, que o leiaute exige."},
        {"ADP_CAD_FORNECEDOR", "TIPO", "04", "CredorFornecedorDevedor",
         " está identificado pelo tipo 04 em Identificacao, que só aceita CNPJ (01), CPF (02) ou "
         "identificação especial (03)."},
        {"ADP_CAD_BANCARIO", "CODIGOAPLICACAO", nullptr, "DomicilioBancario",
         " não tem CodigoAplicacao, que o leiaute exige."},
        {"ADP_CAD_CONVENIOINICIAL", "VALOR", nullptr, "ConvenioInicial",
         " não tem ValorConvenioInicial, que o leiaute exige."},
        {"ADP_CAD_ADCONTRATO", "VALOR", "1,5X", "TermosAditivosContrato",
         " está com \"1,5X\" em ValorTermoAditivoContrato, que não é um valor."},
    };
    writeOld(kMaioFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const Sql table = Sql::identifier(QString::fromLatin1(c.table));
        const Sql column = Sql::identifier(QString::fromLatin1(c.column));
        // The creditors' table also holds rows that never go out in May. The condition picks one
        // that does, because a fault in the chamber's creditor or in an unmarked one would leave
        // the run successful.
        const QString codigo =
            rows(Sql("SELECT MIN(CODIGO) FROM ") + table + Sql(" WHERE REENVIO = '05' AND ENTIDADE_DURV = 3"))
                .value(0);
        const QString saved =
            rows(Sql("SELECT ") + column + Sql(" FROM ") + table + Sql(" WHERE CODIGO = ?", codigo.toInt()))
                .value(0);
        // A missing value and a blank one are different cases: a null pointer binds a null string,
        // while " " is stored as text. Both have to be refused where the layout requires a value.
        exec(Sql("UPDATE ") + table + Sql(" SET ") + column +
             Sql(" = ? WHERE CODIGO = ?", c.value ? QString::fromUtf8(c.value) : QString(), codigo.toInt()));

        EXPECT_EQ(generate(kMaio), ResendOutcome::Failed);
        EXPECT_EQ(ui.messages().back().text, QStringLiteral("O registro ") + codigo + QStringLiteral(" de ") +
                                                 QString::fromLatin1(c.section) + QString::fromUtf8(c.why) +
                                                 QStringLiteral(" O arquivo não foi gerado."));
        EXPECT_EQ(log.rows().back().description, QString::fromLatin1(c.section));
        EXPECT_EQ(log.rows().back().image, generation::LogImage::Incorrect);
        // The success message must not have been shown by this or an earlier case, as the texts
        // pile up over the loop.
        EXPECT_FALSE(ui.texts().contains(QStringLiteral("Arquivo Gerado com Sucesso!!!")));
        EXPECT_EQ(fileBytes(kMaioFile), QByteArray("old"));
        exec(Sql("UPDATE ") + table + Sql(" SET ") + column +
             Sql(" = ? WHERE CODIGO = ?", saved == u"<null>" ? QString() : saved, codigo.toInt()));
    }
    // With every value restored the same registers go out, which shows that each failure came from
    // its own change and not from something left behind.
    EXPECT_EQ(generate(kMaio), ResendOutcome::Generated);
}

// A creditor's bank accounts go out with it in their order; one the layout cannot take (its bank
// blank) is named with the creditor and the earlier file stays; a database that never had their
// table re-sends its creditors as they were loaded, without accounts.
TEST_F(ResendDocument, ACreditorsBankAccountsGoOutWithItInTheirOrder) {
    // The first run is the good one and supplies the creditors to compare. The faulty account and
    // the dropped table come afterwards because neither is undone.
    ASSERT_EQ(generate(kMaio), ResendOutcome::Generated) << ui.texts().join('|').toStdString();
    QStringList credores;
    for (const audesp::test::Register& r : audesp::test::registers(fileBytes(kMaioFile)))
        if (r.tag == u"CredorFornecedorDevedor")
            credores << r.show();
    ASSERT_EQ(credores.size(), 2);
    // The creditor without accounts comes first and must show no bank element at all, so accounts
    // are not attached to the wrong creditor.
    EXPECT_FALSE(credores[0].contains(QStringLiteral("Banco="))) << credores[0].toStdString();
    // Bank 001 has ORDEM 1 and comes before 237, although it was stored later. The second account
    // has no check digits, and their elements are left out rather than written empty. Both
    // accounts stand between Fornecimento and OperacaoCadastro.
    EXPECT_TRUE(credores[1].contains(QStringLiteral(
        "Fornecimento=SERVICOS Banco=001 Agencia=1234 DVAgencia=5 ContaCorrente=0099 "
        "DVContaCorrente=X Banco=237 Agencia=0100 ContaCorrente=7788 OperacaoCadastro=INCLUSAO")))
        << credores[1].toStdString();

    writeOld(kMaioFile);
    // Blanks the bank of the second account while the first stays good, so the check has to look
    // beyond a creditor's first account.
    exec("UPDATE ADP_CAD_FORNECEDOR_CONTA SET BANCO = ' ' WHERE ORDEM = 2");
    const QString codigo =
        rows("SELECT CODIGO FROM ADP_CAD_FORNECEDOR WHERE NUMERO = '12345678909'").value(0);
    EXPECT_EQ(generate(kMaio), ResendOutcome::Failed);
    EXPECT_EQ(ui.messages().back().text,
              QStringLiteral("O registro ") + codigo +
                  QStringLiteral(" de CredorFornecedorDevedor não tem ContaCorrente/Banco, que o leiaute "
                                 "exige. O arquivo não foi gerado."));
    EXPECT_EQ(log.rows().back().image, generation::LogImage::Incorrect);
    EXPECT_EQ(fileBytes(kMaioFile), QByteArray("old"));

    exec("DROP TABLE ADP_CAD_FORNECEDOR_CONTA");
    ASSERT_EQ(generate(kMaio), ResendOutcome::Generated) << ui.texts().join('|').toStdString();
    // The run must succeed without the table, and the absence of the Banco element shows that it
    // did not reuse accounts read earlier.
    EXPECT_FALSE(fileBytes(kMaioFile).contains("<Banco>"));
}

// What the loader keeps of a registers document of the court's layout is what the re-send writes
// back: the monthly writer's own document, one register of each kind, loaded for the institute and
// marked whole, goes out valid with its amounts.
TEST_F(ResendDocument, LoadedRegistersGoBackOutValidWithTheirAmounts) {
    QFile source(QStringLiteral(AUDESP_BINDINGS_GOLDEN_DIR "/monthly/cadastros_2014.xml"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray text = source.readAll();
    // The source document is for another entity and year. Both are rewritten to the institute's
    // court code 12347 and to 2016, the year this fixture works in.
    text.replace("<gen:Entidade>5</gen:Entidade>", "<gen:Entidade>12347</gen:Entidade>")
        .replace("<gen:AnoExercicio>2014<", "<gen:AnoExercicio>2016<");
    const QString path = QDir(outputFolder()).filePath(QStringLiteral("instituto_MARCO.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    exec("UPDATE TABEMPRESA SET TIPO = EMPRESA");
    // The answer has to be waiting before BtnOkClick(), because the scripted interaction replies
    // from what was queued.
    ui.answer(true);
    // The schema check is replaced by one that accepts everything, so the test is about loading
    // and writing back. `texto` holds a reference to the local text, which must outlive the run.
    IncorporationRun load(IncorporationServices{.db = db,
                                                .ui = ui,
                                                .loaders = recordLoaders(),
                                                .validaXml = [](const QString&, TipoArquivo) { return true; },
                                                .texto = [&text] { return text; }},
                          ModoCarga::Normal);
    // The month is again counted from zero: 2 is March, which the loaded rows carry as MES '03'.
    // The test goes on only if the load was committed.
    ASSERT_TRUE(load.BtnOkClick({Operacao::Inclusao, 0, 2, QStringLiteral("3"), path}).committed)
        << ui.texts().join('|').toStdString();
    // Marks the loaded registers by their month. The fixture's April rows keep their own '05'
    // marks and go out in the same document, so the checks below look for the loaded amounts and
    // not for counts.
    for (const char* table : {"ADP_CAD_APLICACAO", "ADP_CAD_BANCARIO", "ADP_CAD_FORNECEDOR",
                              "ADP_CAD_GENERICA", "ADP_CAD_HISTORICO", "ADP_CAD_CONVENIOINICIAL",
                              "ADP_CAD_CONTRATOINICIAL", "ADP_CAD_ADCONVENIO", "ADP_CAD_ADCONTRATO"})
        exec(Sql("UPDATE ") + Sql::identifier(QString::fromLatin1(table)) +
             Sql(" SET REENVIO = '05' WHERE MES = '03'"));

    ASSERT_EQ(generate(kMaio), ResendOutcome::Generated) << ui.texts().join('|').toStdString();
    const QByteArray written = fileBytes(kMaioFile);
    EXPECT_EQ(audesp::test::packageErrors(written), QStringList());
    // The four amounts cover a large one, a negative one and one with cents, each with two
    // decimals and no thousands separator.
    for (const char* amount : {"<ValorConvenioInicial>1000000.00</ValorConvenioInicial>",
                               "<ValorTermoAditivoConvenio>-500.00</ValorTermoAditivoConvenio>",
                               "<ValorContratoInicial>12345.67</ValorContratoInicial>",
                               "<ValorTermoAditivoContrato>500.00</ValorTermoAditivoContrato>"})
        EXPECT_TRUE(written.contains(amount)) << amount;
}

// The round trip: the demo institute's March registers file loaded, every register marked, and the
// re-send gives back every register as it was loaded, element by element: numbers as the entity
// wrote them (leading zeros, a year after a slash), a contract's bidding or why it had none, its
// guarantee, a commitment's process number, a creditor's telephone. Loading the month again says
// that the marks of its registers go with them.
TEST_F(ResendDocument, TheInstitutesLoadedRegistersGoBackOutAsLoaded) {
    QFile source(QStringLiteral(AUDESP_DEMO_ENTITIES_DIR "/INSTITUTO_CADASTROS_MARCO_2016.xml"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray demo = source.readAll();
    // Each variant is a list of replacements applied to a fresh copy of the demo file, so the
    // edits of one do not reach the next. The first has none and keeps the file's bytes as they
    // are.
    const struct {
        const char* variant;
        std::vector<std::pair<QByteArray, QByteArray>> edits;
    } files[] = {
        {"as the demo has it", {}},
        {"numbers as the entity writes them",
         {{"<gen:Numero>12</gen:Numero>", "<gen:Numero>0012</gen:Numero>"},
          {"<gen:Numero>3</gen:Numero>", "<gen:Numero>03/2016</gen:Numero>"},
          {"<gen:Numero>7</gen:Numero>", "<gen:Numero>0007</gen:Numero>"}}},
        {"every optional element",
         {{"</Endereco>", "</Endereco><Telefone><DDD>18</DDD><Numero>35221234</Numero></Telefone>"},
          {"<Objeto>LIMPEZA DA SEDE</Objeto>",
           "<Objeto>LIMPEZA DA SEDE</Objeto><ValorGarantia>617.28</ValorGarantia>"},
          {"</NumeroContrato>\n      <Historico>",
           "</NumeroContrato><NumeroProcessoNoOrgao>44/2016</NumeroProcessoNoOrgao><Historico>"}}},
        {"a contract without bidding",
         {{"<DespesaComLicitacao>\n        <aux:CodigoComLicitacao>7</aux:CodigoComLicitacao>\n        "
           "<aux:NumeroLicitacao>3/2016</aux:NumeroLicitacao>\n      </DespesaComLicitacao>",
           "<DespesaSemLicitacao>5</DespesaSemLicitacao>"}}},
    };
    exec("UPDATE TABEMPRESA SET TIPO = EMPRESA");
    for (const auto& f : files) {
        SCOPED_TRACE(f.variant);
        QByteArray text = demo;
        if (!f.edits.empty())
            text.replace("\r\n", "\n"); // the edits' line breaks
        for (const auto& [from, to] : f.edits) {
            // A replacement that matches nothing would leave the text unchanged and the variant
            // would pass without testing its point. The assertion stops the test if the demo file
            // no longer holds the expected fragment.
            ASSERT_TRUE(text.contains(from)) << from.toStdString();
            text.replace(from, to);
        }
        const QString path =
            QDir(outputFolder()).filePath(QStringLiteral("INSTITUTO_CADASTROS_MARCO_2016.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        ui.answer(true); // load the month (again)
        IncorporationRun load(
            IncorporationServices{.db = db,
                                  .ui = ui,
                                  .loaders = recordLoaders(),
                                  .validaXml = [](const QString&, TipoArquivo) { return true; },
                                  .texto = [&text] { return text; }},
            ModoCarga::Normal);
        ASSERT_TRUE(load.BtnOkClick({Operacao::Inclusao, 0, 2, QStringLiteral("3"), path}).committed)
            << ui.texts().join('|').toStdString();
        // The month loaded again loses the marks of the run before, and the question said so.
        if (&f != &files[0]) {
            EXPECT_TRUE(ui.questions().back().text.contains(
                QStringLiteral("As marcas de reenvio de 12 desses cadastros também serão excluídas.")))
                << ui.questions().back().text.toStdString();
        }
        for (const char* table : {"ADP_CAD_APLICACAO", "ADP_CAD_BANCARIO", "ADP_CAD_FORNECEDOR",
                                  "ADP_CAD_GENERICA", "ADP_CAD_HISTORICO", "ADP_CAD_CONVENIOINICIAL",
                                  "ADP_CAD_CONTRATOINICIAL", "ADP_CAD_ADCONVENIO", "ADP_CAD_ADCONTRATO"}) {
            // The fixture's April registers are not the file's.
            exec(Sql("DELETE FROM ") + Sql::identifier(QString::fromLatin1(table)) +
                 Sql(" WHERE MES <> '03'"));
            // No condition is needed, since the delete above left just the March rows. It must
            // follow that delete, or the fixture's registers would be marked and counted too.
            exec(Sql("UPDATE ") + Sql::identifier(QString::fromLatin1(table)) + Sql(" SET REENVIO = '05'"));
        }

        ASSERT_EQ(generate(kMaio), ResendOutcome::Generated) << ui.texts().join('|').toStdString();
        const QByteArray written = fileBytes(kMaioFile);
        EXPECT_EQ(audesp::test::packageErrors(written), QStringList());
        // The comparison is with the edited text and not with the demo file, so the leading zeros,
        // the telephone or the missing bidding of the variant must survive the trip. Order counts
        // as well as content.
        EXPECT_EQ(shown(audesp::test::registers(written)), shown(audesp::test::registers(text)));
    }
}

// The registers go out under the court code they were loaded with, the code the court knows them
// by, whatever became of the entity since; with no code to send, or two, nothing is written and
// the user is told why.
TEST_F(ResendDocument, TheRegistersGoOutUnderTheCodeTheyWereLoadedWith) {
    const char* const tables[] = {"ADP_CAD_APLICACAO",       "ADP_CAD_BANCARIO",   "ADP_CAD_FORNECEDOR",
                                  "ADP_CAD_GENERICA",        "ADP_CAD_HISTORICO",  "ADP_CAD_CONVENIOINICIAL",
                                  "ADP_CAD_CONTRATOINICIAL", "ADP_CAD_ADCONVENIO", "ADP_CAD_ADCONTRATO"};
    // Sets the stored court code on all of entity 3's registers in the nine tables; a null pointer
    // clears it. Other entities' rows are left alone.
    const auto loadedWith = [&](const char* code) {
        for (const char* table : tables)
            exec(Sql("UPDATE ") + Sql::identifier(QString::fromLatin1(table)) +
                 (code ? Sql(" SET ENTIDADE_AUDESP = ? WHERE ENTIDADE_DURV = 3", QString::fromLatin1(code))
                       : Sql(" SET ENTIDADE_AUDESP = NULL WHERE ENTIDADE_DURV = 3")));
    };
    const auto written = [&] { return fileBytes(kMaioFile); };

    loadedWith("12347");
    // The entity's record now says 22347 while its registers say 12347, so the two sources
    // disagree and the file shows which one wins.
    exec("UPDATE TABEMPRESA SET CODAUDESP = 22347 WHERE EMPRESA = 3");
    ASSERT_EQ(generate(kMaio), ResendOutcome::Generated) << ui.texts().join('|').toStdString();
    EXPECT_TRUE(written().contains("<gen:Entidade>12347</gen:Entidade>"))
        << written().left(800).toStdString();

    // With the entity's record gone the registers' own code is the one source left, and it has to
    // be enough.
    exec("DELETE FROM TABEMPRESA WHERE EMPRESA = 3");
    ASSERT_EQ(generate(kMaio), ResendOutcome::Generated) << ui.texts().join('|').toStdString();
    EXPECT_TRUE(written().contains("<gen:Entidade>12347</gen:Entidade>"));

    // The runs above left a good file under this name. It is removed so that an empty result below
    // really means that nothing was written.
    QFile::remove(QDir(outputFolder()).filePath(kMaioFile));
    loadedWith(nullptr);
    // Remembers how many texts there were, so that mid(told) compares just those of the next run.
    qsizetype told = ui.texts().size();
    EXPECT_EQ(generate(kMaio), ResendOutcome::NoCourtCode);
    EXPECT_EQ(ui.texts().mid(told),
              QStringList{QStringLiteral(
                  "A entidade 3 INSTITUTO não tem código Audesp no cadastro de entidades, nem o "
                  "guardaram os cadastros carregados: nenhum arquivo foi gerado. Informe o código "
                  "Audesp da entidade nas configurações iniciais e gere de novo.")});
    EXPECT_TRUE(written().isEmpty());

    loadedWith("12347");
    // One table out of nine gets another code, which makes the registers disagree among
    // themselves. The run must compare all of them and not trust the first code it meets. The
    // message lists both, 12347 and 99999.
    exec("UPDATE ADP_CAD_HISTORICO SET ENTIDADE_AUDESP = 99999 WHERE ENTIDADE_DURV = 3");
    told = ui.texts().size();
    EXPECT_EQ(generate(kMaio), ResendOutcome::NoCourtCode);
    ASSERT_EQ(ui.texts().size(), told + 1);
    EXPECT_TRUE(ui.texts().last().contains(QStringLiteral("códigos Audesp diferentes (12347, 99999)")))
        << ui.texts().last().toStdString();
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(ResendDocument, AFailedWriteTellsTheCollectorHintAndTheError) {
    // Points the output folder at a subfolder "missing/" that is not created here, so opening the
    // file for writing fails. The SIAFI code is kept, because without it the run would stop
    // earlier and for another reason.
    QFile ini(suite.programFolder() + "AUDESP.INI");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[" + kCnpj + "]\r\nDIR2016=" + outputFolder() +
               "missing/\r\nSIAFI_CODIGO=ADAMANTINA                   6101\r\n")
                  .toUtf8());
    ini.close();
    EXPECT_EQ(generate(kMaio), ResendOutcome::Failed);
    // At least two messages are expected: the hint about the collector comes first, and the error
    // follows it.
    ASSERT_GE(ui.messages().size(), 2u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(
        QStringLiteral("Verifique se o coletor audesp esteja sendo executado! Feche-o e tente novamente!")));
    EXPECT_EQ(log.rows().back().image, generation::LogImage::Incorrect);
    EXPECT_FALSE(ui.texts().contains(QStringLiteral("Arquivo Gerado com Sucesso!!!")));
}

TEST_F(ResendDocument, OnlyEntitiesThatDoNotSendTheirOwnAreAccepted) {
    entity(4, "FUNDACAO", "N", 0);
    // Clears the flag for entities 1 and 4 alike, yet just 4 is accepted below. An unset flag is
    // therefore not enough by itself to let an entity in.
    exec("UPDATE TABEMPRESA SET GERA_AUDESP = NULL WHERE EMPRESA IN (1, 4)");
    // An accepted number gives the entity's name and a refused one gives nullopt. The text "3'"
    // must be refused as well: the quote is part of the value and must neither match entity 3 nor
    // break the query.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"3", QStringLiteral("INSTITUTO")},
        {"4", QStringLiteral("FUNDACAO")},
        {"1", std::nullopt},
        {"2", std::nullopt},
        {"9", std::nullopt},
        {"3'", std::nullopt},
    };
    for (const auto& [empresa, name] : cases) {
        SCOPED_TRACE(empresa);
        EXPECT_EQ(document.entityName(QString::fromLatin1(empresa)), name);
    }
    // The lookup offers the same two entities that entityName() accepts, ordered by name: FUNDACAO
    // comes before INSTITUTO although its number is higher.
    EXPECT_EQ(rows(resendEntityLookup()), QStringList({"4|FUNDACAO", "3|INSTITUTO"}));
}

} // namespace
