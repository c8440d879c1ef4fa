/*
 * Runs the ContaContabil step, alone and inside a whole MonthlyRun, against the fixture's database
 * and checks the result, the logged lines, the questions, the DESCRITOR rows and the XML read
 * back. Prepara registers the step with the fixture's computation and calls it directly;
 * GroupedRun takes that set-up through a whole run, and ClosingRun does so with a real
 * BalanceteComputation. Answers are queued and rows inserted before the step runs. The step alone
 * leaves the DESCRITOR rows as they are; the run writes them.
 */
#include "BalanceteFixture.h"

#include "monthly/BalanceteComputation.h"
#include "monthly/MonthlyRun.h"
#include "monthly/PreparaDocumentos.h"

#include "support/PrintQt.h"

#include <QXmlStreamReader>

using namespace audesp;
using namespace audesp::monthly;
using namespace audesp::monthly::test;

namespace {

// "conta/entidade/saldo inicial/crédito" per MovimentoMensal of a written document.
QStringList items(const QByteArray& written) {
    QStringList out;
    QXmlStreamReader reader(written);
    QStringList item;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.name().toString();
            // readElementText reads on to the element's own end tag, so the branch below meets the
            // end of MovimentoMensal with its fields collected. The fields stand in document
            // order, and an absent element just shortens the line.
            if (name == u"ContaContabil" || name == u"EntidadeCtb" || name == u"SaldoInicial" ||
                name == u"MovimentoCredito")
                item << reader.readElementText();
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"MovimentoMensal") {
            out << item.join(QLatin1Char('/'));
            item.clear();
        }
    }
    return out;
}

// The run's ContaContabil step as the program plugs it in.
class Prepara : public BalanceteDb {
public:
    void SetUp() override {
        BalanceteDb::SetUp();
        addContaContabilStep(steps, computation, writer, [this] { return settings(); });
        context.choices.package = generation::Package::Conjunto;
        addEntity(2, "CAMARA", 2, 6, "S");
    }
    generation::StepResult step() {
        generation::MonthlyEnv env{context, log, db};
        return steps.run(MonthlyStep::ContaContabil, env);
    }
    void addRecord(const char* entity, const char* mes = "03", const char* tipo = "CONTABIL") {
        exec(Sql("INSERT INTO DESCRITOR (ENTIDADE_DURV, MES, EXERC, TIPO) VALUES (?, ?, '2016', ?)",
                 QString::fromLatin1(entity), QString::fromLatin1(mes), QString::fromLatin1(tipo)));
    }
    MonthlyDocuments steps;
};

// A record counts when entity, month and type all match: the chamber fails on the month, FUNDO on
// the type. Entity 1 has no record either but is not named. The last argument of addEntity decides
// the wording: "S" gives "não foi gerado", the empty text "não foi carregado".
TEST_F(Prepara, JointPackageNeedsTheOtherEntitiesDocuments) {
    addBalancedMonth(3, 1);
    addEntity(3, "FUNDO", 3, 7, "");
    addEntity(4, "EXTINTA", 3, 8, "S");
    exec("UPDATE TABEMPRESA SET DATA_EXT = '30.03.2016' WHERE EMPRESA = 4"); // gone before the month's end
    addRecord("2", "02");                                                    // February's is not March's
    addRecord("3", "03", "CORRENTE");

    EXPECT_EQ(step(), generation::StepResult::NotWritten);
    EXPECT_EQ(log.errors(),
              (QStringList{
                  "XML Conta-Contábil Isolado da Entidade 2-CAMARA não foi gerado para o Mês de Referência",
                  "XML Conta-Contábil Isolado da Entidade 3-FUNDO não foi carregado para o Mês de "
                  "Referência"}));
    EXPECT_FALSE(QFile::exists(filePath(3, generation::Package::Conjunto)));
    EXPECT_TRUE(computation.calls.empty());
    EXPECT_TRUE(ui.questions().empty());
}

TEST_F(Prepara, JointPackageWithEveryRecordHoldsEveryEntitysLines) {
    addRecord("2");
    addRecord("1"); // the old record stays until the run records the new document
    addBalancedMonth(3, 1);
    // The amounts are opening balance, debit, credit and closing balance: 10 + 5 - 0 = 15 here,
    // -10 + 0 - 5 = -15 below. The document gives the second opening balance without its sign, as
    // 10.00.
    addRow(3, 2, "111110100", "F", "10", "5", "0", "15");
    // Code 0 adds up both entities: 1000.50 + 10 = 1010.50 for the opening balance and 250.25 + 5
    // = 255.25 for this account's credit. The chamber has no row for 100000000, so that account
    // gets no line under code 6.
    addRow(3, 2, "211110100", "P", "-10", "0", "5", "-15");
    ui.answer(false);

    EXPECT_EQ(step(), generation::StepResult::Written);
    EXPECT_TRUE(log.errors().isEmpty());
    EXPECT_EQ(column("SELECT ENTIDADE_DURV FROM DESCRITOR ORDER BY 1"), (QStringList{"1", "2"}));
    // Per account the all-entities line (court code 0) first, then each entity's, one line each
    // whatever the indicators of its rows.
    EXPECT_EQ(
        items(fileBytes(filePath(3, generation::Package::Conjunto))),
        (QStringList{"100000000/0/1000.50/100.00", "100000000/5/1000.50/100.00", "111110100/0/1010.50/100.00",
                     "111110100/5/1000.50/100.00", "111110100/6/10.00/0.00", "211110100/0/1010.50/255.25",
                     "211110100/5/1000.50/250.25", "211110100/6/10.00/5.00"}));
}

TEST_F(Prepara, JointPackageAsksForEntitiesWithoutTheirRowsOfTheMonth) {
    addRecord("2");
    addBalancedMonth(3, 1);
    // This row is what makes the chamber's missing rows a matter for a question: in the next test
    // the chamber has no rows either, and no such sentence is logged.
    exec("INSERT INTO DESORC (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (1, 2, '01', '01', '01')");
    ui.answer(false); // no recomputation
    ui.answer(true);  // go on without the chamber's rows
    // Consent lets the document be written, but the sentence is logged all the same, so the result
    // is not a plain Written.
    EXPECT_EQ(step(), generation::StepResult::WrittenWithProblems);
    const QString sentence =
        "Não foi encontrado os Lançamentos da Entidade 2-CAMARA no Balancete, é necessário "
        "efetuar a importação do arquivo XML das Contas Contábeis referente ao Mês de Março";
    EXPECT_EQ(log.errors(), (QStringList{sentence + ".", ""}));
    ASSERT_EQ(ui.questions().size(), 2u);
    EXPECT_EQ(ui.questions()[1].text, sentence + "!!!\rDeseja continuar mesmo assim?");
    EXPECT_TRUE(QFile::exists(filePath(3, generation::Package::Conjunto)));
    EXPECT_EQ(log.rows().back().image, generation::LogImage::Incorrect);
}

// A line whose entity has no court code used to stop on a box per row and leave the log clean; a
// joint package then wrote it under code 0, beside the all-entities lines. Its lines are named and
// no joint document stands without them; an isolated document logs each line.
TEST_F(Prepara, LineWithoutCourtCodeIsLoggedSoTheDocumentIsNotRecordedAsClean) {
    addRecord("2");
    addEntity(7, "CONSORCIO", 3, 0, "N");
    addRecord("7");
    addBalancedMonth(3, 1);
    // The amounts are all zero, yet the lines must still be reported: leaving them out would
    // change no total and so go unseen.
    addRow(3, 7, "111110100", "F", "0", "0", "0", "0");
    addRow(3, 7, "211110100", "P", "0", "0", "0", "0");
    ui.answer(false);

    EXPECT_EQ(step(), generation::StepResult::NotWritten);
    EXPECT_TRUE(ui.messages().empty());
    QStringList errors = log.errors();
    errors.sort();
    EXPECT_EQ(
        errors,
        (QStringList{"ERRO: Linha carregada do balancete da entidade 7 (código Audesp em branco, código da "
                     "entidade em "
                     "branco, conta 111110100, saldo inicial "
                     "0,00, débito 0,00, crédito 0,00) não está no documento: entidade sem código Audesp.",
                     "ERRO: Linha carregada do balancete da entidade 7 (código Audesp em branco, código da "
                     "entidade em "
                     "branco, conta 211110100, saldo inicial "
                     "0,00, débito 0,00, crédito 0,00) não está no documento: entidade sem código Audesp."}));
    EXPECT_FALSE(QFile::exists(filePath(3, generation::Package::Conjunto)));
    EXPECT_EQ(log.rows().back().image, generation::LogImage::Incorrect);

    // Without this the lines logged above would stop the isolated document, as the next test
    // shows.
    log.clear();
    context.choices.package = generation::Package::Isolado;
    context.choices.entity = QStringLiteral("7");
    ui.answer(false);
    EXPECT_EQ(step(), generation::StepResult::WrittenWithProblems);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(log.errors(),
              (QStringList{"CONTA CONTÁBIL 111110100: CÓDIGO AUDESP NÃO ENCONTRADO PARA A ENTIDADE 7",
                           "CONTA CONTÁBIL 211110100: CÓDIGO AUDESP NÃO ENCONTRADO PARA A ENTIDADE 7"}));
    EXPECT_EQ(log.rows().back().image, generation::LogImage::Incorrect);
}

TEST_F(Prepara, LinesAlreadyLoggedKeepTheDocumentFromBeingWrittenSaveInTheFinalClosingOf2014) {
    context.choices.package = generation::Package::Isolado;
    log.addError("CONTA 111 SEM DETALHAMENTO");
    addRecord("1");
    EXPECT_EQ(step(), generation::StepResult::NotWritten);
    EXPECT_EQ(column("SELECT COUNT(*) FROM DESCRITOR"), QStringList{"1"});

    // The earlier line is still in the log: month 14 of 2014 is written in spite of it.
    context.ano = "2014";
    context.choices.month = 14;
    exec("UPDATE CADCLI SET MEXER = '2014'");
    addJournal(1, 1, "111110100", 34, "31.12.2014", "0", "0");
    addBalancedMonth(14, 1);
    exec("INSERT INTO DESCRITOR (ENTIDADE_DURV, MES, EXERC, TIPO) VALUES ('1', '14', '2014', 'CONTABIL')");
    ui.answer(false);
    EXPECT_EQ(step(), generation::StepResult::Written);
    EXPECT_TRUE(QFile::exists(
        QDir(outputFolder()).filePath(balanceteFileName(generation::Package::Isolado, "2016", 14))));
    // Written, not yet recorded: the closing's record stays until the run records it again.
    EXPECT_EQ(column("SELECT MES || '/' || EXERC FROM DESCRITOR ORDER BY EXERC DESC"),
              (QStringList{"03/2016", "14/2014"}));
}

// The whole run with the trial balance of three entities balanced together under one court code.
class GroupedRun : public Prepara {
public:
    // Entities 3 and 4 get court code 5, the one entity 1 has, so with ADP_TIPOBALANC 'G' the
    // three form one group; the chamber keeps 6 and stays outside. Its 99 would show at once:
    // 1000.50 + 10 = 1010.50 is expected for 111110100, not 1109.50.
    void SetUp() override {
        Prepara::SetUp();
        exec("UPDATE CADCLI SET ADP_TIPOBALANC = 'G'");
        addEntity(3, "FUNDO", 3, 5, "N");
        addEntity(4, "AUTARQUIA", 3, 5, "S");
        addBalancedMonth(3, 1);
        addRow(3, 3, "111110100", "F", "10", "5", "0", "15");
        addRow(3, 3, "211110100", "P", "-10", "0", "5", "-15");
        addRow(3, 2, "111110100", "F", "99", "0", "0", "99"); // another code: not in the group's document
        ui.answer(false);
    }
    // The choices are made here for the run, so the joint package that Prepara::SetUp put into
    // context is not the one asked for. Entity 1 stands for its whole group.
    RunOutcome execute() {
        generation::MonthlyChoices choices;
        choices.package = generation::Package::Isolado;
        choices.month = 3;
        choices.entity = "1";
        choices.items[static_cast<int>(generation::Item::ContaContabil)] = true;
        MonthlyRun run(db, log, steps, kCnpj);
        return run.execute(choices);
    }
    QStringList records() {
        return column("SELECT ENTIDADE_DURV || '/' || TIPO FROM DESCRITOR ORDER BY ENTIDADE_DURV");
    }
};

// Entity 4 has no rows in the month but shares the code, so it is recorded too; entity 2 is not.
// Each account has one line under code 5 with the group's sum, such as 250.25 + 5 = 255.25 for the
// credit of 211110100.
TEST_F(GroupedRun, RecordsTheDocumentForEveryEntityOfTheCode) {
    EXPECT_EQ(execute(), RunOutcome::Recorded);
    EXPECT_EQ(records(), (QStringList{"1/CONTABIL", "3/CONTABIL", "4/CONTABIL"}));
    EXPECT_EQ(items(fileBytes(filePath(3))),
              (QStringList{"100000000/5/1000.50/100.00", "111110100/5/1010.50/100.00",
                           "211110100/5/1010.50/255.25"}));
}

TEST_F(GroupedRun, FailedRecordLeavesNoRecordAtAll) {
    db.executeImmediate("CREATE EXCEPTION DESCRITOR_RECUSADO 'recusado'");
    // Refuses the insert for entity 4 alone. Those for 1 and 3 are not refused, so an empty
    // DESCRITOR afterwards shows that the group's records stand or fall together.
    db.executeImmediate("CREATE TRIGGER DESCRITOR_FALHA FOR DESCRITOR ACTIVE BEFORE INSERT POSITION 0 AS "
                        "BEGIN IF (NEW.ENTIDADE_DURV = '4') THEN EXCEPTION DESCRITOR_RECUSADO; END");
    EXPECT_EQ(execute(), RunOutcome::RecordingFailed);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, "Erro ao Gravar a Tabela Descritor!");
    EXPECT_EQ(ui.messages().back().title, "Erro");
    EXPECT_EQ(ui.messages().back().icon, MessageIcon::Error);
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(QFile::exists(filePath(3))); // the document stays
}

// The whole run of a closing period for the city hall, computed from its journal, while only the
// chamber has closed its books.
class ClosingRun : public BalanceteDb {
public:
    void SetUp() override {
        BalanceteDb::SetUp();
        addContaContabilStep(steps, real, writer, [this] { return settings(); });
        addEntity(2, "CAMARA", 2, 6, "S");
        addJournal(1, 1, "111110100", 1, "01.01.2016", "50", "0");
        addJournal(2, 1, "211110100", 1, "01.01.2016", "0", "50");
        // The one type-34 entry belongs to entity 2. Entity 1 has 50 against 50 but no closing
        // entry, which is the case under test.
        addJournal(3, 2, "111110100", 34, "31.12.2016", "0", "0");
        // A lock date earlier than the closing, compared after the run to show that a refused
        // period leaves it where it was.
        exec("UPDATE TABEMPRESA SET TRAVADIARIO = '2016-11-30' WHERE EMPRESA = 1");
        // The periods the closing ones follow went out.
        for (int period = 1; period <= 13; ++period)
            exec(Sql("INSERT INTO DESCRITOR (ENTIDADE_DURV, MES, EXERC, TIPO) VALUES ('1', ?, '2016', "
                     "'CONTABIL')",
                     QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0'))));
    }
    RunOutcome execute(int month) {
        generation::MonthlyChoices choices;
        choices.package = generation::Package::Isolado;
        choices.month = month;
        choices.entity = "1";
        choices.items[static_cast<int>(generation::Item::ContaContabil)] = true;
        MonthlyRun run(db, log, steps, kCnpj);
        return run.execute(choices);
    }
    // Declared before steps and so destroyed after it: the step registered in steps was given this
    // object.
    BalanceteComputation real{db, ui};
    MonthlyDocuments steps;
};

TEST_F(ClosingRun, AnotherEntitysClosingOpensNoClosingPeriodOfThisOne) {
    const QString noClosing = QStringLiteral(
        "Não foi encontrado nenhum lançamento de finalização! Portanto não será possível calcular o "
        "balancete!");
    // Both periods run on the same database and the log is not cleared in between. The second pass
    // expects a single line as well, so the run has to start with an empty log.
    for (const int month : {13, 14}) {
        SCOPED_TRACE(month);
        EXPECT_EQ(execute(month), RunOutcome::WithProblems);
        EXPECT_EQ(log.errors(), QStringList{"ERRO: " + noClosing});
        ASSERT_GE(ui.texts().size(), 2);
        EXPECT_EQ(ui.texts()[ui.texts().size() - 2], noClosing);
        EXPECT_FALSE(QFile::exists(filePath(month)));
        // Period 13 already has a record from SetUp; the count staying at 13 shows that a refused
        // run neither drops it nor adds one for 14.
        EXPECT_EQ(column("SELECT COUNT(*) FROM DESCRITOR"), QStringList{"13"}); // the periods sent alone
        EXPECT_EQ(column("SELECT COUNT(*) FROM CONPLA_TCE_MES"), QStringList{"0"});
        EXPECT_EQ(entityLock(1), "2016-11-30");
        EXPECT_TRUE(pcaspLog.isEmpty());
    }
}

} // namespace
