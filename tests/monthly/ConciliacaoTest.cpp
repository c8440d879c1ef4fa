#include "MonthlyFixture.h"

#include "bindings/ConciliacoesBancarias.h"
#include "bindings/DocumentWriter.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/Decimal.h"
#include "generation/MonthlyEnv.h"
#include "generation/WrittenDocuments.h"
#include "monthly/Conciliacao.h"
#include "monthly/ContaConciliacao.h"
#include "monthly/MonthlyDocuments.h"
#include "monthly/MonthlyRun.h"
#include "support/DbRows.h"
#include "support/Engines.h"
#include "support/PackageValidity.h"
#include "support/PrintQt.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QXmlStreamReader>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

using namespace audesp;
using namespace audesp::monthly;
using namespace audesp::monthly::test;

namespace {

Decimal amount(const char* text) {
    return *Decimal::parse(std::string_view(text));
}

// The text of every element called `name` of a document, in order.
QStringList texts(const QByteArray& written, const QString& name) {
    QStringList out;
    QXmlStreamReader reader(written);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == name)
            out << reader.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
    return out;
}

TEST(ConciliacaoRules, IdentificationFromTheXmlColumnsOrDerived) {
    const struct {
        const char *conta, *agencia, *contaXml, *dvContaXml, *agenciaXml, *dvAgenciaXml;
        const char *expAgencia, *expDvAgencia, *expConta, *expDvConta;
    } cases[] = {
        // The branch's digit after a hyphen is its digit, as the registers read it.
        {"123456", "1234-5", "", "", "", "", "01234", "5", "12345", "6"},
        {"12345-x", "06543", " ", "", "  ", "", "06543", "0", "12345", "X"},
        {"12345-x", "123456-7", " ", "", "  ", "", "12345", "7", "12345", "X"},
        {"123456", "1234-5", "99887", "3", "6543-2", "", "6543", "2", "99887", "3"},
        {"123456", "1234-5", "99887", " ", "4321", "", "4321", "", "99887", ""},
        {"123456", "1234-5", "99887", "3", "4321", "9", "4321", "9", "99887", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.conta) + " " + c.agencia + " " + c.contaXml);
        const DomicilioConciliacao d =
            domicilioConciliacao(c.conta, c.agencia, c.contaXml, c.dvContaXml, c.agenciaXml, c.dvAgenciaXml);
        EXPECT_EQ(d.agencia, c.expAgencia);
        EXPECT_EQ(d.dvAgencia, c.expDvAgencia);
        EXPECT_EQ(d.conta, c.expConta);
        EXPECT_EQ(d.dvConta, c.expDvConta);
    }
}

TEST(ConciliacaoRules, NegativeAmountsSwapTheKindAndADifferenceIsMoney) {
    const struct {
        int kind;
        const char* valor;
        int expKind;
        const char* expValor;
    } cases[] = {{1, "-10.00", 2, "10.00"}, {2, "-0.01", 1, "0.01"}, {3, "-5", 4, "5"},
                 {4, "-5", 3, "5"},         {3, "7.5", 3, "7.5"},    {1, "0", 1, "0"}};
    for (const auto& c : cases) {
        const AjusteConciliacao a = ajusteConciliacao(c.kind, amount(c.valor));
        EXPECT_EQ(a.tipoTag, c.expKind) << c.kind << " " << c.valor;
        EXPECT_EQ(a.valor, amount(c.expValor)) << c.kind << " " << c.valor;
    }
    EXPECT_EQ(differenceText(amount("20")), "20,00");
    EXPECT_EQ(differenceText(amount("-0.50")), "-0,50");
    EXPECT_EQ(differenceText(amount("1234.56")), "1.234,56");
    EXPECT_EQ(conciliacaoFileName(false, "2016", "03", "1"), "AUDESP_CONCILIACAO_2016_03_ENT_1.XML");
    EXPECT_EQ(conciliacaoFileName(true, "2016", "03", "1"),
              "AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1.XML");
}

// The monthly run with the reconciliations wired as the program wires them, on a year database
// whose stand-in procedures answer from CONCILIA_SIMULADA and CONCILIA_AUDESP_SIMULADA.
class Reconciliation : public MonthlyDb {
public:
    void SetUp() override {
        MonthlyDb::SetUp();
        // The chart's bank account, which carries the bank domicile detail in the journal.
        RowBuilder(db, "CONPLA_TCE")
            .set("BALCO", "111110200")
            .set("TIPO", "A")
            .set("D_C", "D")
            .set("ESPECIFIC", "(1)(2)")
            .insert();
        addConciliacaoDocument(steps, [this] {
            ConciliacaoServices s(writer);
            s.anoLayout = QStringLiteral("2016");
            s.today = QDate(2016, 4, 5);
            s.markingLockTimeout = markingLockTimeout;
            return s;
        });
    }
    // Every reconciliation the test left in the folder, kept copies included, conforms to the
    // schema package; a file a test put in the way is no document.
    void TearDown() override {
        for (const QString& name : filesStartingWith(QStringLiteral("AUDESP_CONCILIACAO_"))) {
            QFile file(QDir(outputFolder()).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray bytes = file.readAll();
            if (bytes != "older") {
                EXPECT_EQ(audesp::test::packageErrors(bytes), QStringList()) << name.toStdString();
            }
        }
        MonthlyDb::TearDown();
    }

    void account(const char* conta, const char* agencia = "1234-5", const char* banco = "001",
                 const char* balco = "111111", int empresa = 1) {
        RowBuilder(db, "DESCON")
            .set("CODIGO", ++m_codigo)
            .set("EMPRESA", empresa)
            .set("CONTA", conta)
            .set("AGENCIA", agencia)
            .set("BANCO", banco)
            .set("BALCO", balco)
            .insert();
    }
    void choose(const char* conta, const char* sit = "S", const char* mes = "03") {
        RowBuilder(db, "DESCON_CONCILIA").set("CONTA", conta).set("MES", mes).set("SIT", sit).insert();
    }
    // The suite's balances of the account at the end of March (or of `dtfim`): bank statement and
    // books; the journal holds the books' balance on the account's bank identification by then.
    void balances(const char* conta, const char* bank, const char* book, QDate dtfim = {2016, 3, 31}) {
        for (auto [grupo, saldo] : {std::pair{0, bank}, std::pair{5, book}})
            RowBuilder(db, "CONCILIA_SIMULADA")
                .set("CONTA", conta)
                .set("GRUPO", grupo)
                .set("SALDO", amount(saldo))
                .set("DTFIM", dtfim)
                .insert();
        const Decimal booked = *Decimal::parse(
            column(
                Sql("SELECT COALESCE(SUM(DEBIT - CREDI), 0) FROM CONDIA_TCE WHERE DISCRI = ? AND DATAE <= ?",
                    QString::fromLatin1(conta), dtfim))
                .value(0)
                .toStdString());
        post(conta, amount(book) - booked, dtfim);
    }
    // The suite's bank and book balances of the account at the end of March become `saldo`, and the
    // journal's with them.
    void rebalance(const char* conta, const char* saldo) {
        exec(Sql("UPDATE CONCILIA_SIMULADA SET SALDO = ? WHERE CONTA = ?", amount(saldo),
                 QString::fromLatin1(conta)));
        const Decimal booked = *Decimal::parse(
            column(
                Sql("SELECT COALESCE(SUM(DEBIT - CREDI), 0) FROM CONDIA_TCE WHERE DISCRI = ? AND DATAE <= ?",
                    QString::fromLatin1(conta), QDate(2016, 3, 31)))
                .value(0)
                .toStdString());
        post(conta, amount(saldo) - booked);
    }
    // A journal row of `value` (a credit when negative) on the bank identification of the suite's
    // account `conta`, dated `datae`; none for an account the suite does not have.
    void post(const char* conta, const Decimal& value, QDate datae = {2016, 3, 31}, int ug = 0) {
        const QStringList row = column(Sql(
            "SELECT EMPRESA || '|' || TRIM(COALESCE(BANCO, '')) || '|' || COALESCE(AGENCIA, '') || '|' || "
            "COALESCE(CONTA_XML, '') || '|' || COALESCE(DV_CONTA_XML, '') || '|' || "
            "COALESCE(AGENCIA_XML, '') || '|' || COALESCE(DVAGENCIA_XML, '') FROM DESCON WHERE CONTA = ?",
            QString::fromLatin1(conta)));
        if (row.isEmpty() || value.isZero())
            return;
        const QStringList d = row[0].split(u'|');
        const DomicilioConciliacao dom =
            domicilioConciliacao(QString::fromLatin1(conta), d[2], d[3], d[4], d[5], d[6]);
        RowBuilder(db, "CONDIA_TCE")
            .set("CODIGO", ++m_journal)
            .set("EMPRESA", d[0].toInt())
            .set("UG", ug ? ug : d[0].toInt())
            .set("IE", 4)
            .set("MES", datae.month())
            .set("DATAE", datae)
            .set("BALCO", "111110200")
            .set("DEBIT", value.isNegative() ? Decimal() : value)
            .set("CREDI", value.isNegative() ? value.abs() : Decimal())
            .set("DISCRI", conta)
            .set("BANCO", d[1])
            .set("AGENCIA", dom.agencia)
            .set("DVAGENCIA", dom.dvAgencia)
            .set("CONTA_XML", dom.conta)
            .set("DVCONTA_XML", dom.dvConta)
            .insert();
    }
    void item(const char* conta, int grupo, const char* credi, const char* debit, QDate dtlan = {2016, 3, 20},
              const char* nome = "TARIFA") {
        RowBuilder(db, "CONCILIA_AUDESP_SIMULADA")
            .set("CONTA", conta)
            .set("GRUPO", grupo)
            .set("DTLAN", dtlan)
            .set("CHEQN", "000123")
            .set("NOME", nome)
            .set("CREDI", amount(credi))
            .set("DEBIT", amount(debit))
            .set("DTFIM", QDate(2016, 3, 31))
            .insert();
    }

    // Another workstation's `statement`, committed on its own while the run stages its accounts: the
    // suite's procedure of reconciling items runs it when the run calls it.
    void whileStaging(Sql::Literal statement) {
        db.executeImmediate(
            "ALTER PROCEDURE CONCILIA_AUDESP (DT DATE) RETURNS (CONTA VARCHAR(20), GRUPO INTEGER, DTLAN "
            "DATE, "
            "NTRANSF INTEGER, CHEQN VARCHAR(10), NOME VARCHAR(60), NOMEGRUPO VARCHAR(60), ORDPG INTEGER, "
            "CREDI NUMERIC(15,2), DEBIT NUMERIC(15,2), DTFIM DATE) AS BEGIN IN AUTONOMOUS TRANSACTION DO " +
            Sql(statement) +
            "; FOR SELECT CONTA, GRUPO, DTLAN, NTRANSF, CHEQN, NOME, NOMEGRUPO, ORDPG, CREDI, DEBIT, DTFIM "
            "FROM CONCILIA_AUDESP_SIMULADA WHERE DTFIM = :DT INTO :CONTA, :GRUPO, :DTLAN, :NTRANSF, :CHEQN, "
            ":NOME, :NOMEGRUPO, :ORDPG, :CREDI, :DEBIT, :DTFIM DO SUSPEND; END");
    }

    // March sent with 123456, then its complement with 654321 chosen late; 777777 has its balances
    // and is not chosen. The complement's bytes.
    QByteArray sendMarchAndItsComplement() {
        account("123456");
        account("654321");
        account("777777");
        choose("123456");
        balances("123456", "100.00", "100.00");
        balances("654321", "50.00", "50.00");
        balances("777777", "7.00", "7.00");
        EXPECT_EQ(run(), RunOutcome::Recorded);
        choose("654321");
        EXPECT_EQ(run(), RunOutcome::Recorded);
        return written(true);
    }

    // What the user is told when the month's complement that went out is kept as `kept` and the new
    // one declares `accounts` ("a conta bancária 123456").
    static QString complementKeptAs(const QString& kept, const QString& accounts) {
        return "O complemento de conciliação bancária que estava na pasta de saída foi mantido como " + kept +
               "; o novo arquivo AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1.XML traz " + accounts + ".";
    }

    // A row an earlier run staged for the account: bank 001, branch 01234-0.
    void staged(const char* conta, const char* mes, const char* contaXml, const char* dvConta, int saldo) {
        exec(Sql("INSERT INTO ADP_CONCILIA (CONTA_DURV, EXERC, MES, BANCO, CONTA_XML, DV_CONTA_XML, "
                 "AGENCIA_XML, DV_AGENCIA_XML, SALDO_BANCO, SALDO_CONTABIL) "
                 "VALUES (?, '2016', ?, '001', ?, ?, '01234', '0', ?, ?)",
                 QString::fromLatin1(conta), QString::fromLatin1(mes), QString::fromLatin1(contaXml),
                 QString::fromLatin1(dvConta), std::int32_t(saldo), std::int32_t(saldo)));
    }
    // The month's document an earlier run left in the folder.
    void leaveOlderFile() {
        QFile older(path());
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older");
    }

    RunOutcome run(int month = 3) { return runWith(log, month); }
    RunOutcome runWith(generation::RunLog& runLog, int month = 3) {
        generation::MonthlyChoices choices;
        choices.package = generation::Package::Isolado;
        choices.month = month;
        choices.entity = QStringLiteral("1");
        choices.items[static_cast<int>(generation::Item::Conciliacao)] = true;
        MonthlyRun monthly(db, runLog, steps, kCnpj);
        return monthly.execute(choices);
    }

    QString path(bool complement = false) const {
        return QDir(outputFolder()).filePath(conciliacaoFileName(complement, "2016", "03", "1"));
    }
    QByteArray written(bool complement = false) const {
        QFile f(path(complement));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList states() {
        return column("SELECT CONTA || '/' || MES || '/' || SIT FROM DESCON_CONCILIA ORDER BY 1");
    }
    QStringList locks() {
        return column("SELECT CONTA || '=' || COALESCE(CAST(TRAVA_CONCILIA AS VARCHAR(10)), '-') FROM DESCON "
                      "ORDER BY CONTA");
    }
    QStringList records() { return column("SELECT TIPO FROM DESCRITOR WHERE TIPO = 'CONCILIA'"); }

    // The files of the output folder whose names begin with `prefix`.
    QStringList filesStartingWith(const QString& prefix) const {
        return QDir(outputFolder()).entryList({prefix + QLatin1Char('*')}, QDir::Files, QDir::Name);
    }

    MonthlyDocuments steps;
    xml::CourtDocumentWriter writer{QStringLiteral("8.21.16.42"), nullptr};
    int markingLockTimeout = 5;

private:
    int m_codigo = 0;
    int m_journal = 0;
};

TEST_F(Reconciliation, NoAccountChosenDeclaresNothingAndNothingIsStaged) {
    account("123456");
    choose("123456", "S", "02"); // another month's choice

    EXPECT_EQ(run(), RunOutcome::Recorded);
    const QByteArray file = written();
    EXPECT_EQ(texts(file, "DeclaracaoNegativa"), QStringList{"Nenhum dado a declarar"});
    EXPECT_TRUE(texts(file, "Conciliacao").isEmpty());
    EXPECT_EQ(texts(file, "gen:TipoDocumento"), QStringList{"Conciliações Bancárias Mensais"});
    EXPECT_EQ(audesp::test::packageErrors(file), QStringList());
    EXPECT_EQ(states(), QStringList{"123456/02/S"});
    EXPECT_TRUE(column("SELECT CONTA_DURV FROM ADP_CONCILIA").isEmpty());
    EXPECT_EQ(records(), QStringList{"CONCILIA"});
    EXPECT_EQ(ui.texts(), QStringList{"Arquivos gerados com sucesso!"});
    // The log's rows name the file written, as every document's do.
    ASSERT_FALSE(log.rows().empty());
    for (const generation::FileLogRow& row : log.rows())
        EXPECT_EQ(row.name, conciliacaoFileName(false, "2016", "03", "1")) << row.description.toStdString();
}

// No account chosen for March while the suite's reconciliation returns two of the entity's accounts
// for it (and one of another entity's, and one of a 3111 account, which take no part): the run asks
// before declaring nothing. No, the default, goes back to choose: nothing is written or recorded.
// Yes declares nothing.
TEST_F(Reconciliation, ANegativeDeclarationBesideAccountsOfTheMonthIsAskedFirst) {
    account("123456");
    account("654321");
    account("999999", "1234-5", "001", "311100");
    account("777777", "1234-5", "001", "111111", 2);
    for (const char* conta : {"123456", "654321", "999999", "777777"})
        balances(conta, "10.00", "10.00");
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        audesp::test::ScriptedInteraction user;
        generation::RunLog runLog(user);
        user.answer(yes);
        EXPECT_EQ(runWith(runLog), yes ? RunOutcome::Recorded : RunOutcome::Refused);
        ASSERT_EQ(user.questions().size(), 1u);
        EXPECT_FALSE(user.questions()[0].defaultYes);
        EXPECT_EQ(user.questions()[0].text,
                  "Nenhuma conta bancária foi escolhida para a conciliação bancária de Março de 2016, mas a "
                  "conciliação do módulo Contas traz as contas 123456 e 654321 no mês. Deseja enviar a "
                  "declaração negativa (\"Nenhum dado a declarar\")?\n\nResponda Não para voltar e escolher "
                  "as contas em \"Conciliação Bancária\".");
        EXPECT_EQ(texts(written(), "DeclaracaoNegativa"),
                  yes ? QStringList{"Nenhum dado a declarar"} : QStringList());
        EXPECT_EQ(records(), yes ? QStringList{"CONCILIA"} : QStringList());
    }
    // Once an account is chosen there is nothing to ask.
    choose("123456");
    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(texts(written(), "gen:ContaCorrente"), QStringList{"12345"});
}

// The document decides again in the present: without the user's yes it declares nothing only when
// the suite's reconciliation returns no account of the month nobody chose; else the accounts are
// named and nothing is written.
TEST_F(Reconciliation, ANegativeDeclarationNobodyConfirmedIsNotWritten) {
    account("123456");
    balances("123456", "10.00", "10.00");
    generation::RunContext context;
    context.ano = QStringLiteral("2016");
    context.choices.month = 3;
    context.choices.entity = QStringLiteral("1");
    context.diretorioXml = outputFolder();
    generation::MonthlyEnv env{context, log, db};
    ConciliacaoServices services(writer);
    services.anoLayout = QStringLiteral("2016");

    EXPECT_EQ(Conciliacao(env, services, QStringLiteral("31.03.2016")), generation::StepResult::NotWritten);
    EXPECT_EQ(
        log.errors(),
        QStringList{"ERRO: Nenhuma conta bancária foi escolhida para o mês, e a conciliação do módulo "
                    "Contas traz a conta 123456: a declaração negativa não foi gravada. Escolha as contas "
                    "em \"Conciliação Bancária\" e gere a conciliação novamente."});
    EXPECT_FALSE(QFile::exists(path()));
    log.clear();
    context.negativeDeclarationConfirmed = true;
    EXPECT_EQ(Conciliacao(env, services, QStringLiteral("31.03.2016")), generation::StepResult::Written);
    EXPECT_EQ(texts(written(), "DeclaracaoNegativa"), QStringList{"Nenhum dado a declarar"});
}

// An account chosen for the month that the suite's reconciliation no longer returns: the month's
// reconciliations cannot be whole, so no document is written (the earlier file stays), nothing is
// staged or marked, the account is told and the month is not recorded.
TEST_F(Reconciliation, AChosenAccountTheSuiteDoesNotReturnIsToldAndNothingIsWritten) {
    const auto line = [](const char* conta) {
        return "ERRO: MÓDULO CONTAS - CONTA CORRENTE - " + QString::fromLatin1(conta) +
               " ESCOLHIDA PARA O MÊS NÃO RETORNADA PELA CONCILIAÇÃO BANCÁRIA (CONCILIA)";
    };
    const struct {
        const char* name;
        bool returnsTheOther; // CONCILIA returns 123456
        QStringList lines;
    } cases[] = {
        {"the other account returned", true, {line("654321")}},
        {"no account returned", false, {line("123456"), line("654321")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"DESCON", "DESCON_CONCILIA", "CONCILIA_SIMULADA",
                                  "CONCILIA_AUDESP_SIMULADA", "ADP_CONCILIA", "ADP_CONCILIAMOV", "DESCRITOR"})
            exec("DELETE FROM " + Sql::identifier(QString::fromLatin1(table)));
        log.clear();
        leaveOlderFile();
        account("123456");
        account("654321");
        choose("123456");
        choose("654321");
        if (c.returnsTheOther)
            balances("123456", "100.00", "100.00");
        // A row and an item staged for 654321 by an earlier run of March, with the earlier file.
        staged("654321", "03", "65432", "1", 777);
        exec("INSERT INTO ADP_CONCILIAMOV (CODMOV, CONTA_DURV, EXERC, MES, TIPO_TAG, HISTORICO, DATA, VALOR) "
             "VALUES (0, '654321', '2016', '03', 1, 'ANTIGO', '2016-03-10', 5)");

        EXPECT_EQ(run(), RunOutcome::WithProblems);
        EXPECT_EQ(log.errors(), c.lines);
        EXPECT_EQ(written(), QByteArray("older"));
        EXPECT_EQ(states(), (QStringList{"123456/03/S", "654321/03/S"}));
        EXPECT_EQ(locks(), (QStringList{"123456=-", "654321=-"}));
        EXPECT_TRUE(records().isEmpty());
        EXPECT_EQ(column("SELECT CONTA_DURV || '/' || SALDO_BANCO FROM ADP_CONCILIA ORDER BY 1"),
                  QStringList{"654321/777.00"});
        EXPECT_EQ(column("SELECT CONTA_DURV FROM ADP_CONCILIAMOV"), QStringList{"654321"});
    }
}

// Sent accounts of the month make the complement, in its name and its type alike, whatever their
// chart account is now (a 3111 one no longer takes part, but it went out); an account only chosen
// makes neither.
// The month went out with its account; run again with nothing chosen since, it has nothing new to
// declare: no complement is written, empty or not, and the user is told; the month keeps its record.
TEST_F(Reconciliation, ARerunWithNothingNewWritesNoComplement) {
    account("777777", "1234-5", "001", "311101");
    choose("777777");
    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(texts(written(), "gen:TipoDocumento"), QStringList{"Conciliações Bancárias Mensais"});

    exec("UPDATE DESCON_CONCILIA SET SIT = 'E' WHERE CONTA = '777777'");
    const qsizetype told = ui.texts().size();
    EXPECT_EQ(run(), RunOutcome::NothingWritten);
    EXPECT_FALSE(QFile::exists(path(true)));
    EXPECT_EQ(log.errors(), QStringList());
    EXPECT_EQ(records(), QStringList{"CONCILIA"});
    EXPECT_EQ(ui.texts().mid(told),
              (QStringList{"Nenhuma conta bancária foi escolhida para o mês desde o envio da conciliação "
                           "bancária: nenhum complemento foi gravado.",
                           "Nenhum arquivo foi gerado!"}));
}

TEST_F(Reconciliation, AReconciledAccountIsWrittenMarkedSentAndLocked) {
    account("123456");
    account("654321");
    choose("123456");
    balances("123456", "100.00", "90.00");
    item("123456", 2, "0", "10.00");
    balances("654321", "1.00", "1.00"); // not chosen: stays out and unmarked

    EXPECT_EQ(run(), RunOutcome::Recorded);
    const QByteArray file = written();
    QFile golden(QStringLiteral(AUDESP_MONTHLY_GOLDEN_DIR "/conciliacao_marco.xml"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(file, golden.readAll())
        << "the document differs from tests/monthly/golden/conciliacao_marco.xml, "
           "a hand-checked file: check the difference before changing either";
    EXPECT_EQ(audesp::test::packageErrors(file), QStringList());
    EXPECT_EQ(states(), QStringList{"123456/03/E"});
    EXPECT_EQ(locks(), (QStringList{"123456=2016-03-31", "654321=-"}));
    EXPECT_EQ(records(), QStringList{"CONCILIA"});
    EXPECT_EQ(log.errors(), QStringList());
}

TEST_F(Reconciliation, ADifferenceIsLoggedTheFileWrittenAndNothingMarked) {
    account("123456");
    choose("123456");
    balances("123456", "100.00", "90.00");
    item("123456", 1, "10.00", "0");

    EXPECT_EQ(run(), RunOutcome::WithProblems);
    EXPECT_EQ(log.errors(),
              QStringList{"Erro: Existe uma diferença de 20,00 na Conciliação Bancária da Conta: 123456."});
    EXPECT_EQ(texts(written(), "ValoresCredContabNaoBanco"),
              QStringList{"DOC N.º 000123 - TARIFA 2016-03-20 10.00"});
    EXPECT_EQ(states(), QStringList{"123456/03/S"});
    EXPECT_EQ(locks(), QStringList{"123456=-"});
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(ui.texts(),
              QStringList{"Arquivos gerados, verifique os erros encontrados na aba \"Log Erros\"!"});
}

// The book balance the reconciliation declares is the journal's balance of that bank account at the
// month's end: the rows of the run's entities (of its court code when grouped) up to the month's
// last day, on chart accounts that carry the bank domicile, found by the bank, branch, account and
// account's check digit they carry (leading zeros and the branch's check digit aside; a row without
// the account's check digit is the number's). A book balance the journal does not hold names
// the account and the journal's figure; the file is written, nothing is marked or recorded.
TEST_F(Reconciliation, ABookBalanceTheJournalDoesNotHoldIsNamedAndNothingMarked) {
    // 10.00 of 123456 invested on 20/03 on chart account 111115000 under the same bank account: the
    // suite's books of 123456 go down to 90.00, the register carrying `chart` (blank: none).
    const auto invest = [this](const char* chart) {
        exec(Sql("UPDATE DESCON SET BALCO_TCE = ? WHERE CONTA = '123456'", QString::fromLatin1(chart)));
        post("123456", amount("-10.00"), {2016, 3, 20});
        post("123456", amount("10.00"), {2016, 3, 20});
        exec("UPDATE CONDIA_TCE SET BALCO = '111115000' WHERE DATAE = '2016-03-20' AND DEBIT > 0");
        exec("UPDATE CONCILIA_SIMULADA SET SALDO = 90 WHERE CONTA = '123456'");
    };
    const auto named = [](const char* book, const char* journal) {
        return QStringList{QStringLiteral("Erro: O saldo contábil de ") + QString::fromUtf8(book) +
                           QStringLiteral(" na Conciliação Bancária da Conta: 123456 difere do saldo de ") +
                           QString::fromUtf8(journal) +
                           QStringLiteral(" da conta bancária (BANCO: 001, AGÊNCIA: 01234, CONTA CORRENTE: "
                                          "12345-6) no Diário ao fim do mês.")};
    };
    const struct {
        const char* name;
        std::function<void()> variant;
        QStringList errors; // none: recorded
    } cases[] = {
        {"the journal holds the books", [] {}, {}},
        {"a fee the books took and the journal lacks",
         [this] { exec("UPDATE CONCILIA_SIMULADA SET SALDO = 87.50 WHERE GRUPO IN (0, 5)"); },
         named("87,50", "100,00")},
        {"a payment of the month the books lack",
         [this] {
             post("123456", amount("-12.50"), {2016, 3, 15});
         },
         named("100,00", "87,50")},
        {"a row after the month's end",
         [this] {
             post("123456", amount("-12.50"), {2016, 4, 1});
         },
         {}},
        {"a row of another entity",
         [this] {
             post("123456", amount("-12.50"), {2016, 3, 15}, 2);
         },
         {}},
        {"a row of another entity of the court code, grouped",
         [this] {
             exec("UPDATE CADCLI SET ADP_TIPOBALANC = 'G'");
             post("123456", amount("-12.50"), {2016, 3, 15}, 2);
         },
         named("100,00", "87,50")},
        {"a row on an account without the bank domicile",
         [this] {
             post("123456", amount("-12.50"), {2016, 3, 15});
             exec("UPDATE CONDIA_TCE SET BALCO = '111110100' WHERE DATAE = '2016-03-15'");
         },
         {}},
        {"the branch without its leading zero, the digits left out",
         [this] { exec("UPDATE CONDIA_TCE SET AGENCIA = '1234', DVAGENCIA = NULL, DVCONTA_XML = NULL"); },
         {}},
        // The register's branch is read as the registers read it: a digit after a hyphen is the
        // branch's digit, the branch the journal's.
        {"the register's branch typed with its digit",
         [this] {
             exec("UPDATE DESCON SET CONTA_XML = '12345', DV_CONTA_XML = '6', AGENCIA_XML = '1234-0', "
                  "DVAGENCIA_XML = NULL");
         },
         {}},
        {"the register's branch typed with a digit its digit column contradicts",
         [this] {
             exec("UPDATE DESCON SET CONTA_XML = '12345', DV_CONTA_XML = '6', AGENCIA_XML = '1234-0', "
                  "DVAGENCIA_XML = '7'");
         },
         {"ERRO: MÓDULO CONTAS - CONTA CORRENTE - 123456: a agência \"1234-0\" (AGENCIA_XML) traz o dígito "
          "0, "
          "e o dígito da agência (DVAGENCIA_XML) é 7"}},
        {"the register without the check digit the journal's rows carry",
         [this] { exec("UPDATE DESCON SET CONTA_XML = '12345', DV_CONTA_XML = NULL"); },
         {}},
        // What came closest is named: the same bank's accounts of the same number or branch.
        {"another account's number",
         [this] { exec("UPDATE CONDIA_TCE SET CONTA_XML = '12346'"); },
         {named("100,00", "0,00")[0] +
          " O Diário tem neste banco: agência 1234, conta corrente 12346-6, conta "
          "contábil 111110200: 100,00."}},
        {"another account's check digit",
         [this] { exec("UPDATE CONDIA_TCE SET DVCONTA_XML = '7'"); },
         {named("100,00", "0,00")[0] +
          " O Diário tem neste banco: agência 1234, conta corrente 12345-7, conta "
          "contábil 111110200: 100,00."}},
        // An automatic investment on a chart account of its own under the same bank account: the
        // books the register reconciles are those of the chart account it carries.
        {"an investment on its own chart account, the register naming its chart account",
         [invest] { invest("111110200"); },
         {}},
        {"an investment on its own chart account, the register naming none", [invest] { invest(""); },
         QStringList{named("90,00", "100,00")[0]}},
        // The register names the chart account the bank account was moved to after March: March's
        // books are those its journal carries it on then.
        {"the register naming a chart account the journal carries the account on only later",
         [this] { exec("UPDATE DESCON SET BALCO_TCE = '111110600' WHERE CONTA = '123456'"); },
         {}},
        {"the same with a fee the books took and the journal lacks",
         [this] {
             exec("UPDATE DESCON SET BALCO_TCE = '111110600' WHERE CONTA = '123456'");
             exec("UPDATE CONCILIA_SIMULADA SET SALDO = 87.50 WHERE GRUPO IN (0, 5)");
         },
         named("87,50", "100,00")},
    };
    addEntity(2, "CAMARA", 2, 5, "S");
    RowBuilder(db, "CONPLA_TCE")
        .set("BALCO", "111115000")
        .set("TIPO", "A")
        .set("ESPECIFIC", "(1)(2)")
        .insert();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"DESCON", "DESCON_CONCILIA", "CONCILIA_SIMULADA", "CONDIA_TCE",
                                  "ADP_CONCILIA", "ADP_CONCILIA_ENVIO", "ADP_XML_GRAVADO", "DESCRITOR"})
            exec("DELETE FROM " + Sql::identifier(QString::fromLatin1(table)));
        exec("UPDATE CADCLI SET ADP_TIPOBALANC = NULL");
        QFile::remove(path());
        log.clear();
        account("123456");
        choose("123456");
        balances("123456", "100.00", "100.00");
        c.variant();

        EXPECT_EQ(run(), c.errors.isEmpty() ? RunOutcome::Recorded : RunOutcome::WithProblems);
        EXPECT_EQ(log.errors(), c.errors);
        EXPECT_EQ(texts(written(), "SaldoContabil").size(), 1);
        EXPECT_EQ(states(), QStringList{c.errors.isEmpty() ? "123456/03/E" : "123456/03/S"});
        EXPECT_EQ(records(), c.errors.isEmpty() ? QStringList{"CONCILIA"} : QStringList());
    }
}

TEST_F(Reconciliation, NegativeItemsAreStagedUnderTheOppositeKindWithTheDerivedIdentification) {
    account("123456");
    choose("123456");
    balances("123456", "100.00", "90.00");
    item("123456", 1, "0", "10.00"); // credits less debits: -10.00

    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(
        column("SELECT BANCO || '/' || AGENCIA_XML || '/' || DV_AGENCIA_XML || '/' || CONTA_XML || '/' || "
               "DV_CONTA_XML FROM ADP_CONCILIA"),
        QStringList{"001/01234/5/12345/6"});
    EXPECT_EQ(column("SELECT TIPO_TAG || '/' || VALOR FROM ADP_CONCILIAMOV"), QStringList{"2/10.00"});
    const QByteArray file = written();
    EXPECT_TRUE(texts(file, "ValoresCredContabNaoBanco").isEmpty());
    EXPECT_EQ(texts(file, "ValoresDebContabNaoBanco"),
              QStringList{"DOC N.º 000123 - TARIFA 2016-03-20 10.00"});
    EXPECT_EQ(states(), QStringList{"123456/03/E"});
}

TEST_F(Reconciliation, AccountsSharingAnIdentificationAreSummedAndMarkedTogether) {
    account("123456");
    account("12345-6"); // the same court identification
    choose("123456");
    choose("12345-6");
    balances("123456", "60.00", "50.00");
    balances("12345-6", "40.00", "40.00");
    item("123456", 2, "0", "10.00");

    EXPECT_EQ(run(), RunOutcome::Recorded);
    const QByteArray file = written();
    EXPECT_EQ(texts(file, "SaldoBanco"), QStringList{"100.00"});
    EXPECT_EQ(texts(file, "SaldoContabil"), QStringList{"90.00"});
    EXPECT_EQ(states(), (QStringList{"12345-6/03/E", "123456/03/E"}));
}

// More accounts than one bound list takes: every one is staged, written with its item and marked.
TEST_F(Reconciliation, AccountsBeyondOneListAreAllStagedWrittenAndMarked) {
    constexpr int kAccounts = 1'001;
    for (int n = 0; n < kAccounts; ++n) {
        const QByteArray conta = QByteArray::number(100'000 + n);
        account(conta.constData());
        choose(conta.constData());
        balances(conta.constData(), "60.00", "50.00");
        item(conta.constData(), 2, "0", "10.00");
    }

    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(log.errors(), QStringList());
    const QByteArray file = written();
    EXPECT_EQ(texts(file, "SaldoBanco").size(), kAccounts);
    EXPECT_EQ(texts(file, "ValoresDebContabNaoBanco").size(), kAccounts);
    EXPECT_EQ(column("SELECT COUNT(*) FROM ADP_CONCILIAMOV WHERE MES = '03'"), QStringList{"1001"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM DESCON_CONCILIA WHERE SIT = 'E'"), QStringList{"1001"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM DESCON WHERE TRAVA_CONCILIA = '2016-03-31'"), QStringList{"1001"});
}

TEST_F(Reconciliation, AnItemDatedAfterTheExerciseStaysAndKeepsEveryAccountUnmarked) {
    account("123456");
    account("12345-6");
    choose("123456");
    choose("12345-6");
    balances("123456", "100.00", "90.00");
    balances("12345-6", "0", "0");
    item("12345-6", 2, "0", "10.00", QDate(2017, 1, 3));

    EXPECT_EQ(run(), RunOutcome::WithProblems);
    EXPECT_EQ(log.errors(),
              QStringList{"Erro: A data de lançamento não pode ser superior ao exercício (Conta: "
                          "12345-6)"});
    EXPECT_EQ(texts(written(), "Data"), QStringList{"2017-01-03"});
    EXPECT_EQ(states(), (QStringList{"12345-6/03/S", "123456/03/S"}));
}

// Staged rows of other months or of accounts not chosen now neither repeat difference lines nor
// move locks.
TEST_F(Reconciliation, StagedRowsOfOtherMonthsAreLeftAlone) {
    account("123456");
    account("12345-6");
    choose("123456");
    choose("12345-6", "E", "02");
    balances("123456", "100.00", "95.00");
    staged("12345-6", "02", "12345", "6", 1);
    exec("UPDATE DESCON SET TRAVA_CONCILIA = '29.02.2016' WHERE CONTA = '12345-6'");

    EXPECT_EQ(run(), RunOutcome::WithProblems);
    EXPECT_EQ(log.errors(),
              QStringList{"Erro: Existe uma diferença de 5,00 na Conciliação Bancária da Conta: 123456."});
    EXPECT_EQ(locks(), (QStringList{"12345-6=2016-02-29", "123456=-"}));
}

TEST_F(Reconciliation, AFailedStagingKeepsTheOlderFileAndRecordsNothing) {
    account("123456");
    choose("123456");
    balances("123456", "100.00", "90.00");
    item("123456", 2, "0", "10.00");
    leaveOlderFile();
    db.executeImmediate("CREATE EXCEPTION MOV_RECUSADO 'movimento recusado'");
    db.executeImmediate("CREATE TRIGGER ADP_CONCILIAMOV_RECUSA FOR ADP_CONCILIAMOV ACTIVE BEFORE INSERT "
                        "POSITION 5 AS BEGIN EXCEPTION MOV_RECUSADO; END");

    EXPECT_NE(run(), RunOutcome::Recorded);
    ASSERT_FALSE(ui.texts().isEmpty());
    EXPECT_EQ(ui.texts().first(), "Erro ao Gerar o XML!!!!");
    ASSERT_EQ(log.errors().size(), 1) << log.errors().join('|').toStdString();
    EXPECT_TRUE(log.errors()[0].startsWith("ERRO: ")) << log.errors()[0].toStdString();
    EXPECT_TRUE(log.errors()[0].contains("movimento recusado")) << log.errors()[0].toStdString();
    EXPECT_EQ(written(), QByteArray("older"));
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(column("SELECT CONTA_DURV FROM ADP_CONCILIA").isEmpty());
}

TEST_F(Reconciliation, AnInvalidBankIsWrittenAs999AndLogged) {
    account("123456", "1234-5", "998");
    choose("123456");
    balances("123456", "90.00", "90.00");

    EXPECT_EQ(run(), RunOutcome::WithProblems);
    EXPECT_EQ(log.errors(), QStringList{"ERRO: MÓDULO CONTAS - CONTA CORRENTE - 123456 BANCO INVÁLIDO->998"});
    EXPECT_EQ(texts(written(), "gen:Banco"), QStringList{"999"});
    EXPECT_EQ(states(), QStringList{"123456/03/S"});
}

// A blank code is not sent as "001", a real bank's: it is refused as an unknown one is.
TEST_F(Reconciliation, ABlankBankIsNamedNotSentAs001) {
    account("123456", "1234-5", "");
    choose("123456");
    balances("123456", "90.00", "90.00");

    EXPECT_EQ(run(), RunOutcome::WithProblems);
    EXPECT_EQ(log.errors(), QStringList{"ERRO: MÓDULO CONTAS - CONTA CORRENTE - 123456 BANCO NÃO INFORMADO"});
    EXPECT_EQ(texts(written(), "gen:Banco"), QStringList{"999"});
}

// The register's branch and check digits as wide as DESCON keeps them are staged and written.
TEST_F(Reconciliation, TheRegistersWidestBranchAndDigitsAreStaged) {
    account("123456");
    exec("UPDATE DESCON SET CONTA_XML = '12345678901234567890', DV_CONTA_XML = '10', "
         "AGENCIA_XML = '1234567890', DVAGENCIA_XML = '11'");
    choose("123456");
    balances("123456", "90.00", "90.00");

    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(log.errors(), QStringList());
    const QByteArray file = written();
    EXPECT_EQ(texts(file, "gen:Agencia"), QStringList{"1234567890"});
    EXPECT_EQ(texts(file, "gen:DVAgencia"), QStringList{"11"});
    EXPECT_EQ(texts(file, "gen:ContaCorrente"), QStringList{"12345678901234567890"});
    EXPECT_EQ(texts(file, "gen:DVContaCorrente"), QStringList{"10"});
    EXPECT_EQ(states(), QStringList{"123456/03/E"});
}

// The document cannot be saved (its name in the output folder is taken by a folder): no account
// is marked sent or locked and the month is not recorded; once the way is clear, the month's
// reconciliation goes out whole, not as a complement.
TEST_F(Reconciliation, AReconciliationThatCannotBeSavedMarksNothing) {
    account("123456");
    choose("123456");
    balances("123456", "100.00", "100.00");
    ASSERT_TRUE(QDir().mkpath(path()));

    EXPECT_EQ(run(), RunOutcome::WithProblems);
    ASSERT_FALSE(log.errors().isEmpty());
    EXPECT_TRUE(log.errors()[0].startsWith("ERRO: Não foi possível gravar o arquivo "))
        << log.errors()[0].toStdString();
    EXPECT_EQ(states(), QStringList{"123456/03/S"});
    EXPECT_EQ(locks(), QStringList{"123456=-"});
    EXPECT_TRUE(records().isEmpty());

    ASSERT_TRUE(QDir().rmdir(path()));
    log.clear();
    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(log.errors(), QStringList());
    EXPECT_EQ(texts(written(), "SaldoBanco"), QStringList{"100.00"});
    EXPECT_FALSE(QFile::exists(path(true)));
    EXPECT_EQ(states(), QStringList{"123456/03/E"});
    EXPECT_EQ(locks(), QStringList{"123456=2016-03-31"});
    EXPECT_EQ(records(), QStringList{"CONCILIA"});
}

// An account whose chart account is a 3111 one never takes part, though chosen and staged by an
// earlier run: the document, the marks and the locks hold the other account alone.
TEST_F(Reconciliation, AChosenAccountOfAChart3111AccountStaysOutWithItsStagedRow) {
    account("123456");
    account("654321", "1234-5", "001", "311101");
    choose("123456");
    choose("654321");
    balances("123456", "100.00", "100.00");
    balances("654321", "50.00", "50.00");
    staged("654321", "03", "65432", "1", 777);

    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(log.errors(), QStringList());
    const QByteArray file = written();
    EXPECT_EQ(texts(file, "SaldoBanco"), QStringList{"100.00"});
    EXPECT_EQ(texts(file, "gen:ContaCorrente"), QStringList{"12345"});
    EXPECT_EQ(states(), (QStringList{"123456/03/E", "654321/03/S"}));
    EXPECT_EQ(locks(), (QStringList{"123456=2016-03-31", "654321=-"}));
}

// Two entities' accounts share one court-side identification and both are chosen; the other
// entity's own run left its staged row and items. Entity 1's run writes, marks and locks only its
// own account, and leaves the other's staged rows alone.
TEST_F(Reconciliation, AnIsolatedRunTakesOnlyItsOwnEntitysAccounts) {
    addEntity(2, "CAMARA", 2, 6, "S");
    account("123456");
    account("654321", "1234-5", "001", "111111", 2);
    exec("UPDATE DESCON SET CONTA_XML = '12345', DV_CONTA_XML = '6', AGENCIA_XML = '01234', "
         "DVAGENCIA_XML = '0'");
    choose("123456");
    choose("654321");
    balances("123456", "100.00", "100.00");
    staged("654321", "03", "12345", "6", 50);
    for (int kind : {1, 2})
        exec(Sql("INSERT INTO ADP_CONCILIAMOV (CODMOV, CONTA_DURV, EXERC, MES, TIPO_TAG, HISTORICO, DATA, "
                 "VALOR) VALUES (0, '654321', '2016', '03', ?, 'DA CAMARA', '2016-03-10', 10)",
                 kind));

    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(log.errors(), QStringList());
    const QByteArray file = written();
    EXPECT_EQ(texts(file, "SaldoBanco"), QStringList{"100.00"});
    EXPECT_TRUE(texts(file, "Historico").isEmpty());
    EXPECT_EQ(states(), (QStringList{"123456/03/E", "654321/03/S"}));
    EXPECT_EQ(locks(), (QStringList{"123456=2016-03-31", "654321=-"}));
    EXPECT_EQ(column("SELECT CONTA_DURV || '/' || SALDO_BANCO FROM ADP_CONCILIA ORDER BY 1"),
              (QStringList{"123456/100.00", "654321/50.00"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM ADP_CONCILIAMOV WHERE CONTA_DURV = '654321'"), QStringList{"2"});
}

// The chosen accounts cannot be read (the suite's reconciliation fails): no document, the earlier
// file stays, nothing is staged, marked or recorded.
TEST_F(Reconciliation, AFailedReadOfTheChosenAccountsWritesNoDocument) {
    account("123456");
    choose("123456");
    leaveOlderFile();
    db.executeImmediate("ALTER PROCEDURE CONCILIA (DT DATE) RETURNS (CONTA VARCHAR(20), GRUPO INTEGER, "
                        "SALDO NUMERIC(15,2), DTFIM DATE) AS DECLARE ZERO INTEGER = 0; BEGIN "
                        "GRUPO = 1 / ZERO; SUSPEND; END");

    EXPECT_EQ(run(), RunOutcome::WithProblems);
    ASSERT_EQ(log.errors().size(), 1) << log.errors().join('|').toStdString();
    EXPECT_TRUE(log.errors()[0].startsWith("ERRO: ")) << log.errors()[0].toStdString();
    EXPECT_TRUE(log.errors()[0].contains("divide by zero")) << log.errors()[0].toStdString();
    EXPECT_EQ(written(), QByteArray("older"));
    EXPECT_EQ(states(), QStringList{"123456/03/S"});
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(column("SELECT CONTA_DURV FROM ADP_CONCILIA").isEmpty());
}

// March went out with one account, its complement with another chosen late. Running March again
// with no new choice leaves the complement that holds the account: an empty one does not replace
// it, and the month's record stays.
TEST_F(Reconciliation, AnEmptyComplementDoesNotReplaceOneThatHoldsAccounts) {
    account("123456");
    account("654321");
    choose("123456");
    balances("123456", "100.00", "100.00");
    balances("654321", "50.00", "50.00");
    EXPECT_EQ(run(), RunOutcome::Recorded);
    choose("654321");
    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(texts(written(true), "SaldoBanco"), QStringList{"50.00"});

    EXPECT_EQ(run(), RunOutcome::NothingWritten);
    EXPECT_EQ(log.errors(), QStringList());
    const QByteArray complement = written(true);
    EXPECT_EQ(texts(complement, "SaldoBanco"), QStringList{"50.00"});
    EXPECT_TRUE(texts(complement, "DeclaracaoNegativa").isEmpty());
    EXPECT_EQ(texts(written(), "SaldoBanco"), QStringList{"100.00"});
    EXPECT_EQ(states(), (QStringList{"123456/03/E", "654321/03/E"}));
    EXPECT_EQ(records(), QStringList{"CONCILIA"});
    EXPECT_TRUE(ui.texts().contains(
        "Nenhuma conta bancária foi escolhida para o mês desde o último envio: o complemento de "
        "conciliação bancária já gravado, com as contas enviadas, foi mantido "
        "(AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1.XML)."))
        << ui.texts().join('|').toStdString();
}

// A user who presses Cancel while the accounts are staged and confirms: the staging is undone.
class CancellingUser : public ScriptedInteraction {
public:
    void keepResponsive() override {
        ScriptedInteraction::keepResponsive();
        if (++calls == cancelAt && log)
            log->requestCancel();
    }
    generation::RunLog* log = nullptr;
    int calls = 0;
    int cancelAt = 0;
};

TEST_F(Reconciliation, ACancelDuringStagingLeavesTheStagedRowsAsTheyWere) {
    account("123456");
    account("654321");
    choose("123456");
    choose("654321");
    balances("123456", "100.00", "100.00");
    balances("654321", "100.00", "100.00");
    exec("INSERT INTO ADP_CONCILIA (CONTA_DURV, EXERC, MES, BANCO, SALDO_BANCO, SALDO_CONTABIL) "
         "VALUES ('123456', '2016', '03', '001', 7, 7)");
    CancellingUser user;
    generation::RunLog cancelLog(user);
    user.log = &cancelLog;
    user.cancelAt = 3; // past the first account's row, before the second account
    user.answer(true); // "Cancelar?"
    generation::RunContext context;
    context.choices.month = 3;
    context.choices.entity = QStringLiteral("1");
    context.diretorioXml = outputFolder();
    generation::MonthlyEnv env{context, cancelLog, db};
    ConciliacaoServices services(writer);
    services.anoLayout = QStringLiteral("2016");

    EXPECT_EQ(Conciliacao(env, services, QStringLiteral("31.03.2016")), generation::StepResult::NotWritten);
    ASSERT_EQ(user.questions().size(), 1u);
    EXPECT_EQ(user.questions()[0].text, "Cancelar?");
    EXPECT_EQ(column("SELECT CONTA_DURV || '/' || SALDO_BANCO FROM ADP_CONCILIA"),
              QStringList{"123456/7.00"});
    EXPECT_FALSE(QFile::exists(path()));
    // Nothing of the staging is left open: the next run stages and writes.
    cancelLog.clearCancel();
    user.cancelAt = 0;
    EXPECT_EQ(Conciliacao(env, services, QStringLiteral("31.03.2016")), generation::StepResult::Written);
    EXPECT_EQ(cancelLog.errors(), QStringList());
    EXPECT_EQ(column("SELECT CONTA_DURV || '/' || SALDO_BANCO FROM ADP_CONCILIA ORDER BY 1"),
              (QStringList{"123456/100.00", "654321/100.00"}));
}

// While the run stages March's account 123456, another workstation chooses 654321 for March (the
// suite's procedure does it, committing on its own, when the run calls it); an earlier run left
// 654321's row of March under the same court-side identification. The document, the marks and the
// locks hold the accounts the run read at its start, and nothing of 654321.
TEST_F(Reconciliation, AnAccountChosenElsewhereWhileStagingStaysOutOfTheDocument) {
    account("123456");
    account("654321");
    exec("UPDATE DESCON SET CONTA_XML = '12345', DV_CONTA_XML = '6', AGENCIA_XML = '01234', "
         "DVAGENCIA_XML = '0'");
    choose("123456");
    balances("123456", "100.00", "100.00");
    balances("654321", "777.00", "777.00");
    staged("654321", "03", "12345", "6", 777);
    exec("INSERT INTO ADP_CONCILIAMOV (CODMOV, CONTA_DURV, EXERC, MES, TIPO_TAG, HISTORICO, DATA, VALOR) "
         "VALUES (0, '654321', '2016', '03', 1, 'ANTIGO', '2016-03-10', 5)");
    // 654321's balance stands in the suite alone: the identification's journal balance is 123456's.
    exec("DELETE FROM CONDIA_TCE WHERE DISCRI = '654321'");
    whileStaging("UPDATE OR INSERT INTO DESCON_CONCILIA (CONTA, MES, SIT) VALUES ('654321', '03', 'S') "
                 "MATCHING (CONTA, MES)");

    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(log.errors(), QStringList());
    const QByteArray file = written();
    EXPECT_EQ(texts(file, "SaldoBanco"), QStringList{"100.00"});
    EXPECT_EQ(texts(file, "SaldoContabil"), QStringList{"100.00"});
    EXPECT_TRUE(texts(file, "Historico").isEmpty());
    EXPECT_EQ(states(), (QStringList{"123456/03/E", "654321/03/S"}));
    EXPECT_EQ(locks(), (QStringList{"123456=2016-03-31", "654321=-"}));
    EXPECT_EQ(records(), QStringList{"CONCILIA"});
    EXPECT_EQ(column("SELECT CONTA_DURV || '/' || SALDO_BANCO FROM ADP_CONCILIA ORDER BY 1"),
              (QStringList{"123456/100.00", "654321/777.00"}));
    EXPECT_EQ(ui.texts(), QStringList{"Arquivos gerados com sucesso!"});
}

// While the run stages March's accounts, another workstation removes 654321's choice (the suite's
// procedure does it, committing on its own, when the run calls it). The account is in the document
// the run writes: it is marked sent with its lock, so that the document, its state and its lock
// agree and the account does not have to go out twice.
TEST_F(Reconciliation, AnAccountWhoseChoiceIsRemovedWhileStagingIsMarkedAsItsDocumentSays) {
    account("123456");
    account("654321");
    choose("123456");
    choose("654321");
    balances("123456", "100.00", "100.00");
    balances("654321", "50.00", "50.00");
    whileStaging("DELETE FROM DESCON_CONCILIA WHERE CONTA = '654321' AND MES = '03'");

    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(log.errors(), QStringList());
    EXPECT_EQ(texts(written(), "SaldoBanco"), (QStringList{"100.00", "50.00"}));
    EXPECT_EQ(states(), (QStringList{"123456/03/E", "654321/03/E"}));
    EXPECT_EQ(locks(), (QStringList{"123456=2016-03-31", "654321=2016-03-31"}));
    EXPECT_EQ(records(), QStringList{"CONCILIA"});
}

// A run killed once it had kept the complement sent beside and written the new one, before the new
// one took the name, left the copy and the new document under our temporary name. The next run
// recognises the copy by its bytes and makes no second, and the temporary, which no writer holds any
// longer, does not stay beside them to be taken for a document.
TEST_F(Reconciliation, ARunAfterOneKilledBeforeTheRenameMakesNoSecondCopy) {
    const QByteArray sent = sendMarchAndItsComplement();
    const QDir folder(outputFolder());
    const QString copy =
        QStringLiteral("AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1_SUBSTITUIDO_20160405_101010.XML");
    const QString temporary =
        QStringLiteral("AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1.XML.~audesp-k1ll3d.tmp");
    for (const QString& name : {copy, temporary}) {
        QFile left(folder.filePath(name));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        ASSERT_EQ(left.write(sent), sent.size());
    }
    choose("777777");
    const qsizetype told = ui.texts().size();

    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(log.errors(), QStringList());
    EXPECT_EQ(texts(written(true), "SaldoBanco"), QStringList{"7.00"});
    EXPECT_EQ(filesStartingWith("AUDESP_CONCILIACAO_COMPLEMENTO_"),
              (QStringList{"AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1.XML", copy}));
    EXPECT_EQ(ui.texts().mid(told), (QStringList{complementKeptAs(copy, "a conta bancária 777777"),
                                                 "Arquivos gerados com sucesso!"}));
}

// A user who presses Cancel while the reconciliation is being saved: the click waits in the queue
// until the run looks.
class CancellingOnSave : public ScriptedInteraction {
public:
    std::unique_ptr<WaitIndicator> showWait(const QString& message) override {
        if (message == QStringLiteral("Salvando Arquivo...") && log)
            log->requestCancel();
        return ScriptedInteraction::showWait(message);
    }
    generation::RunLog* log = nullptr;
};

// The document reached the disk before the cancel was seen: the run stops as a cancel and records
// nothing, so its accounts are neither marked sent nor locked (their marks go with the month's
// records), and the user is told the file was written and nothing marked.
TEST_F(Reconciliation, ACancelDuringTheSaveTellsTheReconciliationWasWrittenAndNothingMarked) {
    account("123456");
    choose("123456");
    balances("123456", "100.00", "100.00");
    CancellingOnSave user;
    generation::RunLog cancelLog(user);
    user.log = &cancelLog;

    EXPECT_EQ(runWith(cancelLog), RunOutcome::Cancelled);
    EXPECT_EQ(cancelLog.errors(), QStringList());
    EXPECT_EQ(texts(written(), "SaldoBanco"), QStringList{"100.00"});
    EXPECT_EQ(states(), QStringList{"123456/03/S"});
    EXPECT_EQ(locks(), QStringList{"123456=-"});
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(column("SELECT COUNT(*) FROM ADP_CONCILIA_ENVIO"), QStringList{"0"});
    EXPECT_EQ(
        user.texts(),
        (QStringList{"O arquivo AUDESP_CONCILIACAO_2016_03_ENT_1.XML da conciliação bancária foi gravado "
                     "antes de a operação ser cancelada; nenhuma conta foi marcada como enviada.",
                     "Operação cancelada pelo usuário!"}));
}

// March sent; the account chosen for April; March unlocked (April is only chosen); April sent;
// March sent again: the lock stays at April's end.
TEST_F(Reconciliation, ARunMovesTheReconciliationLockOnlyForward) {
    account("123456");
    choose("123456");
    balances("123456", "100.00", "100.00");
    balances("123456", "120.00", "120.00", QDate(2016, 4, 30));
    EXPECT_EQ(run(3), RunOutcome::Recorded);
    choose("123456", "S", "04");
    ContaConciliacao selection(db, ui, QStringLiteral("1"), QStringLiteral("03"));
    ASSERT_TRUE(selection.DESBLOQUEIA_CONTA(QStringLiteral("03"), QStringLiteral("123456")));
    EXPECT_EQ(locks(), QStringList{"123456=2016-02-29"});
    EXPECT_EQ(run(4), RunOutcome::Recorded);
    EXPECT_EQ(locks(), QStringList{"123456=2016-04-30"});

    EXPECT_EQ(run(3), RunOutcome::Recorded);
    EXPECT_EQ(log.errors(), QStringList());
    EXPECT_EQ(texts(written(), "SaldoBanco"), QStringList{"100.00"});
    EXPECT_EQ(states(), (QStringList{"123456/03/E", "123456/04/E"}));
    EXPECT_EQ(locks(), QStringList{"123456=2016-04-30"});
}

// March went out with 123456; its chart account then became a 3111 one, so that it no longer takes
// part. The month was sent all the same: running March again writes neither a month's document
// over the one sent nor an empty complement; an account chosen afterwards goes out in the
// complement, and the month's document stays as it went out, with no copy beside it.
TEST_F(Reconciliation, AMonthSentWithAnAccountNowOf3111GoesOnInComplements) {
    account("123456");
    choose("123456");
    balances("123456", "100.00", "100.00");
    EXPECT_EQ(run(), RunOutcome::Recorded);
    const QByteArray sent = written();
    EXPECT_EQ(texts(sent, "SaldoBanco"), QStringList{"100.00"});
    exec("UPDATE DESCON SET BALCO = '311101' WHERE CONTA = '123456'");

    EXPECT_EQ(run(), RunOutcome::NothingWritten);
    EXPECT_EQ(log.errors(), QStringList());
    EXPECT_EQ(written(), sent);
    EXPECT_FALSE(QFile::exists(path(true)));
    EXPECT_EQ(states(), QStringList{"123456/03/E"});
    EXPECT_EQ(locks(), QStringList{"123456=2016-03-31"});

    account("654321");
    choose("654321");
    balances("654321", "50.00", "50.00");
    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(log.errors(), QStringList());
    const QByteArray complement = written(true);
    EXPECT_EQ(texts(complement, "gen:TipoDocumento"), QStringList{"Complemento de Conciliações Bancárias"});
    EXPECT_EQ(texts(complement, "SaldoBanco"), QStringList{"50.00"});
    EXPECT_EQ(written(), sent);
    EXPECT_EQ(filesStartingWith("AUDESP_CONCILIACAO_2016_03_ENT_1_SUBSTITUIDO_"), QStringList());
    EXPECT_EQ(states(), (QStringList{"123456/03/E", "654321/03/E"}));
    EXPECT_EQ(records(), QStringList{"CONCILIA"});
}

// An account sent in March is unlocked ("Desbloquear") and sent again with other figures; then once
// more. Each file that went out stays: the first send's document, the month's or its complement,
// is kept whatever its account's mark became, and the next complement does not replace the one
// before it but keeps it beside, the user told where.
TEST_F(Reconciliation, AnUnlockedAccountSentAgainKeepsEachFileThatWentOut) {
    const struct {
        const char* name;
        bool otherAccount; // 654321 goes out with 123456 in the month's document and stays sent
    } cases[] = {{"alone in the month's document", false}, {"with another account", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"DESCON", "DESCON_CONCILIA", "CONCILIA_SIMULADA", "ADP_CONCILIA",
                                  "ADP_CONCILIAMOV", "ADP_CONCILIA_ENVIO", "DESCRITOR"})
            exec("DELETE FROM " + Sql::identifier(QString::fromLatin1(table)));
        for (const QString& name : filesStartingWith(QStringLiteral("AUDESP_CONCILIACAO_")))
            ASSERT_TRUE(QDir(outputFolder()).remove(name));
        account("123456");
        choose("123456");
        balances("123456", "100.00", "100.00");
        if (c.otherAccount) {
            account("654321");
            choose("654321");
            balances("654321", "50.00", "50.00");
        }
        EXPECT_EQ(run(), RunOutcome::Recorded);
        const QByteArray month = written();
        ContaConciliacao selection(db, ui, QStringLiteral("1"), QStringLiteral("03"));
        const auto sendAgain = [&](const char* saldo) {
            EXPECT_TRUE(selection.DESBLOQUEIA_CONTA(QStringLiteral("03"), QStringLiteral("123456")));
            rebalance("123456", saldo);
            log.clear();
            EXPECT_EQ(run(), RunOutcome::Recorded);
            EXPECT_EQ(log.errors(), QStringList());
        };

        sendAgain("120.00");
        EXPECT_EQ(written(), month);
        const QByteArray first = written(true);
        EXPECT_EQ(texts(first, "gen:TipoDocumento"), QStringList{"Complemento de Conciliações Bancárias"});
        EXPECT_EQ(texts(first, "SaldoBanco"), QStringList{"120.00"});

        const qsizetype told = ui.texts().size();
        sendAgain("130.00");
        EXPECT_EQ(written(), month);
        EXPECT_EQ(texts(written(true), "SaldoBanco"), QStringList{"130.00"});
        const QStringList kept =
            filesStartingWith("AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1_SUBSTITUIDO_");
        ASSERT_EQ(kept.size(), 1) << filesStartingWith("AUDESP").join('|').toStdString();
        QFile keptFile(QDir(outputFolder()).filePath(kept[0]));
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(keptFile.readAll(), first);
        EXPECT_EQ(filesStartingWith("AUDESP_CONCILIACAO_2016_03_ENT_1_SUBSTITUIDO_"), QStringList());
        EXPECT_EQ(ui.texts().mid(told), (QStringList{complementKeptAs(kept[0], "a conta bancária 123456"),
                                                     "Arquivos gerados com sucesso!"}));
        EXPECT_EQ(states(),
                  c.otherAccount ? (QStringList{"123456/03/E", "654321/03/E"}) : QStringList{"123456/03/E"});
    }
}

// March sent; 654321 sent in March's complement; 777777 chosen and March run again: the new
// complement holds 777777, and the earlier one, with 654321's reconciliation, stays beside it under
// a name that says it was replaced; the user is told where.
TEST_F(Reconciliation, ANewComplementKeepsTheSentOneBesideIt) {
    const QByteArray first = sendMarchAndItsComplement();
    EXPECT_EQ(texts(first, "SaldoBanco"), QStringList{"50.00"});
    choose("777777");
    const qsizetype told = ui.texts().size();

    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(log.errors(), QStringList());
    EXPECT_EQ(texts(written(true), "SaldoBanco"), QStringList{"7.00"});
    EXPECT_EQ(texts(written(), "SaldoBanco"), QStringList{"100.00"});
    const QStringList kept = filesStartingWith("AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1_SUBSTITUIDO_");
    ASSERT_EQ(kept.size(), 1) << filesStartingWith("AUDESP").join('|').toStdString();
    EXPECT_TRUE(kept[0].endsWith(".XML"));
    QFile keptFile(QDir(outputFolder()).filePath(kept[0]));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), first);
    EXPECT_EQ(states(), (QStringList{"123456/03/E", "654321/03/E", "777777/03/E"}));
    EXPECT_EQ(locks(), (QStringList{"123456=2016-03-31", "654321=2016-03-31", "777777=2016-03-31"}));
    EXPECT_EQ(records(), QStringList{"CONCILIA"});
    EXPECT_EQ(ui.texts().mid(told), (QStringList{complementKeptAs(kept[0], "a conta bancária 777777"),
                                                 "Arquivos gerados com sucesso!"}));

    // Once more with nothing new: the complement with 777777 stays, and so does the earlier one.
    EXPECT_EQ(run(), RunOutcome::NothingWritten);
    EXPECT_EQ(texts(written(true), "SaldoBanco"), QStringList{"7.00"});
    EXPECT_EQ(filesStartingWith("AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1_SUBSTITUIDO_"), kept);
}

// A year database the suite has not upgraded with the record of the documents sent: the run goes on
// as before it, the accounts' marks saying what went out, and a complement that holds a sent
// account is still kept beside the next.
TEST_F(Reconciliation, WithoutTheRecordOfDocumentsSentTheMarksSayWhatWentOut) {
    exec("DROP TABLE ADP_CONCILIA_ENVIO");
    const QByteArray first = sendMarchAndItsComplement();
    EXPECT_EQ(log.errors(), QStringList());
    EXPECT_EQ(texts(first, "SaldoBanco"), QStringList{"50.00"});
    choose("777777");

    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(log.errors(), QStringList());
    EXPECT_EQ(texts(written(true), "SaldoBanco"), QStringList{"7.00"});
    const QStringList kept = filesStartingWith("AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1_SUBSTITUIDO_");
    ASSERT_EQ(kept.size(), 1) << filesStartingWith("AUDESP").join('|').toStdString();
    QFile keptFile(QDir(outputFolder()).filePath(kept[0]));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), first);
    EXPECT_EQ(states(), (QStringList{"123456/03/E", "654321/03/E", "777777/03/E"}));
}

// Another workstation holds the account's row while the marks are written: they wait a few
// seconds, then nothing is marked and the error log names the account; once it is free, the next
// run writes the month again and marks it.
TEST_F(Reconciliation, AnAccountHeldElsewhereIsToldAndNothingIsMarked) {
    account("123456");
    account("654321");
    choose("123456");
    choose("654321");
    balances("123456", "100.00", "100.00");
    balances("654321", "50.00", "50.00");
    markingLockTimeout = 1;
    FbAttachment other(audesp::test::SuiteFixture::params(suite.yearDatabasePath()));
    FbTransaction held = other.begin();
    audesp::test::exec(held, "UPDATE DESCON_CONCILIA SET SIT = SIT WHERE CONTA = '654321'");
    // Should the marks wait without limit, the other workstation gives up in the end, and the
    // checks below tell what the run did.
    std::mutex mutex;
    std::condition_variable ended;
    bool runEnded = false;
    std::thread workstation([&] {
        std::unique_lock lock(mutex);
        if (!ended.wait_for(lock, std::chrono::minutes(2), [&] { return runEnded; }))
            held.rollback();
    });

    const RunOutcome outcome = run();
    {
        const std::lock_guard lock(mutex);
        runEnded = true;
    }
    ended.notify_one();
    workstation.join();

    EXPECT_EQ(outcome, RunOutcome::WithProblems);
    EXPECT_EQ(
        log.errors(),
        (QStringList{"ERRO: As contas bancárias conciliadas no arquivo gravado não foram marcadas como "
                     "enviadas.",
                     "ERRO: A conta bancária 654321 está bloqueada por outra estação: nenhuma conta foi "
                     "marcada como enviada. Gere a conciliação do mês novamente."}));
    EXPECT_EQ(texts(written(), "SaldoBanco"), (QStringList{"100.00", "50.00"}));
    EXPECT_EQ(states(), (QStringList{"123456/03/S", "654321/03/S"}));
    EXPECT_EQ(locks(), (QStringList{"123456=-", "654321=-"}));
    EXPECT_TRUE(records().isEmpty());

    if (held.isActive())
        held.rollback();
    log.clear();
    EXPECT_EQ(run(), RunOutcome::Recorded);
    EXPECT_EQ(log.errors(), QStringList());
    EXPECT_FALSE(QFile::exists(path(true)));
    EXPECT_EQ(states(), (QStringList{"123456/03/E", "654321/03/E"}));
    EXPECT_EQ(locks(), (QStringList{"123456=2016-03-31", "654321=2016-03-31"}));
}

// ---- What the folder holds at the month's names, and the month's record ----

// A file at the month's name gives way without a copy only when this program wrote it and never
// recorded it as sent; any other is kept beside the new document under its name with
// "_SUBSTITUIDO_", and the user is told: the complement a user saved again (its line ends, a
// newline, a figure), a document sent before the record of sent documents existed, a negative
// declaration that went out. Each case ends with the new document at the name.
TEST_F(Reconciliation, AFileAtTheMonthsNameIsKeptUnlessThisProgramWroteItAndNeverSentIt) {
    const auto resend = [this](const char* saldo) {
        ContaConciliacao selection(db, ui, QStringLiteral("1"), QStringLiteral("03"));
        EXPECT_TRUE(selection.DESBLOQUEIA_CONTA(QStringLiteral("03"), QStringLiteral("123456")));
        rebalance("123456", saldo);
    };
    // The complement that went out, saved again by the user with `edit`, then the account sent again.
    const auto complementSavedAgain = [this, resend](std::function<QByteArray(QByteArray)> edit) {
        return [this, resend, edit] {
            choose("123456");
            balances("123456", "100.00", "100.00");
            EXPECT_EQ(run(), RunOutcome::Recorded);
            resend("120.00");
            EXPECT_EQ(run(), RunOutcome::Recorded);
            QFile file(path(true));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray saved = edit(file.readAll());
            file.close();
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(saved);
            file.close();
            resend("130.00");
        };
    };
    const struct {
        const char* name;
        std::function<void()> arrange; // leaves the file at the name and the month ready to run
        bool complement;               // the name is the complement's
        const char* saldo;             // the new document's bank balance
        bool kept;
    } cases[] = {
        {"a complement saved again with LF line ends",
         complementSavedAgain([](QByteArray b) { return b.replace("\r\n", "\n"); }), true, "130.00", true},
        {"a complement saved again with a trailing newline",
         complementSavedAgain([](QByteArray b) { return b + "\n"; }), true, "130.00", true},
        {"a complement with an edited figure",
         complementSavedAgain([](QByteArray b) { return b.replace("120.00", "121.00"); }), true, "130.00",
         true},
        {"a document sent before the record of sent documents",
         [this, resend] {
             choose("123456");
             balances("123456", "100.00", "100.00");
             EXPECT_EQ(run(), RunOutcome::Recorded);
             exec("DELETE FROM ADP_CONCILIA_ENVIO");
             exec("DELETE FROM ADP_XML_GRAVADO");
             resend("120.00");
         },
         false, "120.00", true},
        {"a negative declaration that went out",
         [this] {
             balances("123456", "100.00", "100.00");
             ui.answer(true); // nothing to declare, though the suite returns 123456
             EXPECT_EQ(run(), RunOutcome::Recorded);
             choose("123456");
         },
         false, "100.00", true},
        {"this program's document that did not go out",
         [this] {
             choose("123456");
             balances("123456", "100.00", "90.00");
             EXPECT_EQ(run(), RunOutcome::WithProblems);
             rebalance("123456", "100");
         },
         false, "100.00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"DESCON", "DESCON_CONCILIA", "CONCILIA_SIMULADA", "ADP_CONCILIA",
                                  "ADP_CONCILIAMOV", "ADP_CONCILIA_ENVIO", "ADP_XML_GRAVADO", "DESCRITOR"})
            exec("DELETE FROM " + Sql::identifier(QString::fromLatin1(table)));
        for (const QString& name : filesStartingWith(QStringLiteral("AUDESP_CONCILIACAO_")))
            ASSERT_TRUE(QDir(outputFolder()).remove(name));
        account("123456");
        c.arrange();
        QFile standing(path(c.complement));
        ASSERT_TRUE(standing.open(QIODevice::ReadOnly));
        const QByteArray before = standing.readAll();
        standing.close();
        const qsizetype told = ui.texts().size();
        log.clear();

        EXPECT_EQ(run(), RunOutcome::Recorded) << log.errors().join('|').toStdString();
        const QString name = conciliacaoFileName(c.complement, "2016", "03", "1");
        const QStringList kept = filesStartingWith(QFileInfo(name).completeBaseName() + "_SUBSTITUIDO_");
        EXPECT_EQ(texts(written(c.complement), "SaldoBanco").value(0), c.saldo);
        if (!c.kept) {
            EXPECT_EQ(kept, QStringList());
            EXPECT_EQ(ui.texts().mid(told), QStringList{"Arquivos gerados com sucesso!"});
            continue;
        }
        ASSERT_EQ(kept.size(), 1) << filesStartingWith("AUDESP").join('|').toStdString();
        QFile keptFile(QDir(outputFolder()).filePath(kept[0]));
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(keptFile.readAll(), before);
        EXPECT_EQ(
            ui.texts().mid(told),
            (QStringList{(c.complement ? "O complemento de conciliação bancária que estava na pasta de saída "
                                         "foi mantido como "
                                       : "A conciliação bancária que estava na pasta de saída foi mantida "
                                         "como ") +
                             kept[0] + "; o novo arquivo " + name + " traz a conta bancária 123456.",
                         "Arquivos gerados com sucesso!"}));
    }
}

// March went out, and then its complement with 654321. The user deletes the complement from the
// folder and runs March again with nothing new chosen: no negative declaration takes the name of
// the complement that went out, the month keeps its record, and the user is told.
TEST_F(Reconciliation, ADeletedComplementThatWentOutGivesItsNameToNoEmptyOne) {
    sendMarchAndItsComplement();
    ASSERT_TRUE(QFile::remove(path(true)));
    const qsizetype told = ui.texts().size();
    log.clear();

    EXPECT_EQ(run(), RunOutcome::NothingWritten);
    EXPECT_FALSE(QFile::exists(path(true)));
    EXPECT_EQ(records(), QStringList{"CONCILIA"});
    EXPECT_EQ(log.errors(), QStringList());
    EXPECT_EQ(
        ui.texts().mid(told),
        (QStringList{"Nenhuma conta bancária nova foi escolhida para o mês, e o arquivo "
                     "AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1.XML, que foi enviado, não está mais na "
                     "pasta de saída: nenhum arquivo tomou o seu nome.",
                     "Nenhum arquivo foi gerado!"}));
}

// A run killed after its complement's accounts were marked sent and before the month's records left
// the month without its record. Run again with nothing new, it finds the complement sent and in
// place: the month's record is restored, and the file stays as it went.
TEST_F(Reconciliation, ARunThatFindsTheMonthSentAndWrittenRestoresItsRecord) {
    const QByteArray complement = sendMarchAndItsComplement();
    exec("DELETE FROM DESCRITOR");
    log.clear();

    EXPECT_EQ(run(), RunOutcome::NothingWritten);
    EXPECT_EQ(records(), QStringList{"CONCILIA"});
    EXPECT_EQ(written(true), complement);
    EXPECT_EQ(filesStartingWith("AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1_SUBSTITUIDO_"), QStringList());
}

// Once the run has staged March's account, another workstation stages other figures for it: the
// document declares what the run staged, not what the staging table holds by the time it is
// written.
TEST_F(Reconciliation, TheDocumentDeclaresWhatItsRunStaged) {
    account("123456");
    choose("123456");
    balances("123456", "100.00", "80.00");
    item("123456", 2, "0", "10.00");
    item("123456", 2, "0", "10.00", {2016, 3, 20}, "TARIFA");
    FbAttachment other(audesp::test::SuiteFixture::params(suite.yearDatabasePath()));
    bool changed = false;
    db.setBeforeOpen([&] {
        if (changed || audesp::test::rows(other, "SELECT COUNT(*) FROM ADP_CONCILIA").value(0) != "1")
            return;
        changed = true;
        audesp::test::exec(other, "UPDATE ADP_CONCILIA SET SALDO_BANCO = 999, SALDO_CONTABIL = 999");
        audesp::test::exec(other, "UPDATE ADP_CONCILIAMOV SET VALOR = 1");
    });
    EXPECT_EQ(run(), RunOutcome::Recorded) << log.errors().join('|').toStdString();
    db.setBeforeOpen({});
    ASSERT_TRUE(changed);
    EXPECT_EQ(texts(written(), "SaldoBanco"), QStringList{"100.00"});
    EXPECT_EQ(texts(written(), "ValoresDebContabNaoBanco"),
              QStringList{"DOC N.º 000123 - TARIFA 2016-03-20 20.00"});
}

// ---- Two workstations on one month's reconciliations, through the embedded engine and a server ----

class ReconciliationWorkstations : public Reconciliation,
                                   public ::testing::WithParamInterface<audesp::test::Engine> {
public:
    void SetUp() override {
        if (!audesp::test::engineAvailable(GetParam()))
            GTEST_SKIP() << "no Firebird server for the tests (scripts/test.sh starts one)";
        Reconciliation::SetUp();
        if (GetParam() == audesp::test::Engine::Server) {
            db.close();
            db.open(*SuiteFixture::servedParams(suite.yearDatabasePath()));
        }
        otherDb.open(db.params());
        addConciliacaoDocument(otherSteps, [this] {
            ConciliacaoServices s(writer);
            s.anoLayout = QStringLiteral("2016");
            s.today = QDate(2016, 4, 5);
            return s;
        });
    }

    // The other workstation's run of March's reconciliations.
    RunOutcome runElsewhere() {
        generation::MonthlyChoices choices;
        choices.package = generation::Package::Isolado;
        choices.month = 3;
        choices.entity = QStringLiteral("1");
        choices.items[static_cast<int>(generation::Item::Conciliacao)] = true;
        MonthlyRun monthly(otherDb, otherLog, otherSteps, kCnpj);
        return monthly.execute(choices);
    }

    // The other workstation's user, who presses Cancel once the run has staged 123456.
    class CancelOnceStaged : public ScriptedInteraction {
    public:
        explicit CancelOnceStaged(FbAttachment& look) : m_look(look) {}
        void keepResponsive() override {
            ScriptedInteraction::keepResponsive();
            if (!log || log->cancelRequested() || pressed ||
                audesp::test::rows(m_look, "SELECT COUNT(*) FROM ADP_CONCILIA WHERE CONTA_DURV = '123456'")
                        .value(0) != "1")
                return;
            pressed = true;
            log->requestCancel();
        }
        generation::RunLog* log = nullptr;
        bool pressed = false;

    private:
        FbAttachment& m_look;
    };

    FbAttachment otherDb;
    CancelOnceStaged otherUi{db};
    generation::RunLog otherLog{otherUi};
    MonthlyDocuments otherSteps;
};

INSTANTIATE_TEST_SUITE_P(Engines, ReconciliationWorkstations,
                         ::testing::Values(audesp::test::Engine::Embedded, audesp::test::Engine::Server),
                         audesp::test::engineName);

// 123456 is chosen for March. Workstation B presses Gerar, then Cancelar; its "Cancelar?" question
// comes once it has looked at the folder, chosen the month's document or its complement and staged
// 123456. While it is open, workstation A chooses 654321 and sends March: A is told at once, in one
// box, that March is being generated elsewhere, and writes, marks and records nothing. B, answered
// No, sends what it staged: its file is whole, holds 123456 alone, and is the one recorded as sent.
// A sends 654321 afterwards in the month's complement, B's file kept beside a complement it took
// the name of.
TEST_P(ReconciliationWorkstations, ASecondWorkstationIsKeptOutOfAMonthBeingSent) {
    for (const bool complement : {false, true}) {
        SCOPED_TRACE(complement ? "the complement" : "the month's document");
        for (const char* table : {"DESCON", "DESCON_CONCILIA", "CONCILIA_SIMULADA", "ADP_CONCILIA",
                                  "ADP_CONCILIAMOV", "ADP_CONCILIA_ENVIO", "ADP_XML_GRAVADO", "DESCRITOR"})
            exec("DELETE FROM " + Sql::identifier(QString::fromLatin1(table)));
        for (const QString& name : filesStartingWith(QStringLiteral("AUDESP_CONCILIACAO_")))
            ASSERT_TRUE(QDir(outputFolder()).remove(name));
        account("123456");
        account("654321");
        balances("123456", "100.00", "100.00");
        balances("654321", "50.00", "50.00");
        if (complement) {
            account("777777");
            choose("777777");
            balances("777777", "7.00", "7.00");
            ASSERT_EQ(run(), RunOutcome::Recorded);
        }
        choose("123456");
        log.clear();
        const qsizetype told = ui.texts().size();
        otherUi.log = &otherLog;
        otherUi.pressed = false;
        std::optional<RunOutcome> first;
        otherUi.onQuestion([&](const ScriptedInteraction::Question& question) {
            if (question.text != "Cancelar?")
                return;
            choose("654321");
            first = run();
        });
        otherUi.answer(false); // "Cancelar?": go on

        EXPECT_EQ(runElsewhere(), RunOutcome::Recorded) << otherLog.errors().join('|').toStdString();
        ASSERT_TRUE(first);
        EXPECT_EQ(*first, RunOutcome::Held);
        EXPECT_EQ(
            ui.texts().mid(told),
            QStringList{"O mês de Março de 2016 da entidade 1 está sendo gerado em outra estação (estação " +
                        QSysInfo::machineHostName() + "). Aguarde o fim desse trabalho e tente novamente."});
        EXPECT_EQ(log.errors(), QStringList());
        const QByteArray sent = written(complement);
        EXPECT_EQ(texts(sent, "SaldoBanco"), QStringList{"100.00"});
        EXPECT_EQ(filesStartingWith("AUDESP_CONCILIACAO_"),
                  complement ? (QStringList{"AUDESP_CONCILIACAO_2016_03_ENT_1.XML",
                                            "AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1.XML"})
                             : QStringList{"AUDESP_CONCILIACAO_2016_03_ENT_1.XML"});
        EXPECT_EQ(states(), complement ? (QStringList{"123456/03/E", "654321/03/S", "777777/03/E"})
                                       : (QStringList{"123456/03/E", "654321/03/S"}));
        EXPECT_TRUE(column("SELECT TRIM(ARQUIVO) || '/' || RESUMO FROM ADP_CONCILIA_ENVIO")
                        .contains(conciliacaoFileName(complement, "2016", "03", "1") + '/' +
                                  generation::WrittenDocuments::digestOf(sent)));
        EXPECT_EQ(records(), QStringList{"CONCILIA"});

        log.clear();
        EXPECT_EQ(run(), RunOutcome::Recorded) << log.errors().join('|').toStdString();
        EXPECT_EQ(texts(written(true), "SaldoBanco"), QStringList{"50.00"});
        EXPECT_EQ(states(), complement ? (QStringList{"123456/03/E", "654321/03/E", "777777/03/E"})
                                       : (QStringList{"123456/03/E", "654321/03/E"}));
        if (complement) {
            const QStringList kept =
                filesStartingWith("AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1_SUBSTITUIDO_");
            ASSERT_EQ(kept.size(), 1);
            QFile keptFile(QDir(outputFolder()).filePath(kept[0]));
            ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
            EXPECT_EQ(keptFile.readAll(), sent);
        } else {
            EXPECT_EQ(written(), sent);
        }
        otherUi.onQuestion({});
    }
}

} // namespace
