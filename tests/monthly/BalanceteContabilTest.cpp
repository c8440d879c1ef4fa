/*
 * Checks how the monthly trial balance becomes an XML document: whether the stored month is kept,
 * computed or computed again, what is written, and what the log and the message boxes say. Rows
 * are put in CONPLA_TCE_MES directly or computed from journal entries, the document step is run,
 * and the file in the output folder is read back. Some tests use a computation that only records
 * its calls, with onCall to act during one; others use the real BalanceteComputation. Replies are
 * taken in the order queued, so they must follow the order of the questions.
 */
#include "BalanceteFixture.h"

#include "bindings/BalanceteContabil.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "monthly/BalanceteComputation.h"
#include "support/PackageValidity.h"
#include "support/PrintQt.h"
#include "trialbalance/CalculaBalancete.h"
#include "trialbalance/Messages.h"

#include <QXmlStreamReader>

using namespace audesp;
using namespace audesp::monthly;
using namespace audesp::monthly::test;

namespace {

// The whole sentence is compared, so it holds for March and the isolated package only; \r
// separates the lines of the box.
const QString kRecalcular =
    QStringLiteral("Deseja recalcular o balancete?\rJá foi encontrado um arquivo contendo o "
                   "cálculo do BALANCETE-ISOLADO do mês de Março!\rDeseja recalcular antes "
                   "de gerar o arquivo XML ?");

// The text of every element called `name` of a written document, in order.
QStringList texts(const QByteArray& written, const QString& name) {
    QStringList out;
    QXmlStreamReader reader(written);
    // atEnd() is also true after a parse error, so a broken document ends the loop with the texts
    // found so far. Names are compared with their prefix, which is why callers ask for
    // "gen:TipoDocumento".
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == name)
            out << reader.readElementText();
    return out;
}

// "conta/entidade" per MovimentoMensal.
QStringList items(const QByteArray& written) {
    const QStringList contas = texts(written, QStringLiteral("ContaContabil"));
    const QStringList entidades = texts(written, QStringLiteral("EntidadeCtb"));
    QStringList out;
    for (qsizetype n = 0; n < contas.size(); ++n)
        out << contas[n] + QLatin1Char('/') + entidades.value(n);
    return out;
}

QString goldenPath(const QString& name) {
    return QStringLiteral(AUDESP_MONTHLY_GOLDEN_DIR "/") + name;
}

using Document = BalanceteDb;

// The sign decides first: -12.5 gives C and 0.01 gives D, each against the chart's nature. At zero
// an exact "D" or "C" of the chart holds. Without one the first digit of the account decides: 1
// and 5 give D; 2, 6 and 8 give C; an empty account gives D.
TEST(NaturezaSaldo, SignThenChartNatureThenAccountClass) {
    const struct {
        const char* dc;
        const char* balco;
        const char* saldo;
        const char* letter;
    } cases[] = {
        {"D", "211110100", "-12.5", "C"},
        {"C", "111110100", "0.01", "D"},
        {"C", "111110100", "0", "C"},
        {"", "111110100", "0", "D"},
        {"", "211110100", "0", "C"},
        {"", "521110000", "0", "D"},
        {"", "622110000", "0", "C"},
        {"", "821110000", "0", "C"},
        {"", "", "0", "D"},
        // A nature the chart spells otherwise is none.
        {"c", "111110100", "0", "D"},
        {"X", "211110100", "0", "C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NATUREZA_SALDO(c.dc, c.balco, amount(c.saldo)), c.letter)
            << c.dc << " " << c.balco << " " << c.saldo;
}

TEST_F(Document, SingleEntityMonthMatchesTheHandWrittenDocument) {
    addBalancedMonth(3, 1);
    addBalancedMonth(3, 2); // another entity's rows stay out
    // A row of February for the same entity, which must stay out of March's document just as the
    // other entity's rows do.
    addRow(2, 1, "111110200", "F", "5", "0", "0", "5");
    // Files under the two earlier naming schemes are created here so that their removal can be
    // checked at the end.
    const QStringList older = olderFileNames(generation::Package::Isolado, "2016", 3);
    EXPECT_EQ(older, (QStringList{"BALANCETE-ISOLADO_CONTASCONTABEIS_2016_A_Março.XML",
                                  "BALANCETE-ISOLADO_2016_Março_CONTA-CONTABIL_A.XML"}));
    for (const QString& name : older) {
        QFile file(QDir(outputFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ui.answer(false); // keep the stored trial balance

    EXPECT_EQ(writeDocument(), generation::StepResult::Written);

    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_EQ(ui.questions()[0].title, "Recalcular Balancete?");
    EXPECT_EQ(ui.questions()[0].text, kRecalcular);
    EXPECT_FALSE(ui.questions()[0].defaultYes);
    // Answering no keeps the stored rows, so nothing is computed.
    EXPECT_TRUE(computation.calls.empty());
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_TRUE(log.errors().isEmpty());
    EXPECT_EQ(ui.waits(), QStringList{"Salvando Arquivo..."});

    const QString path = filePath(3);
    EXPECT_EQ(writtenFile, path);
    EXPECT_TRUE(path.endsWith("/BALANCETE-ISOLADO_2016_03_Março_CONTA-CONTABIL_A.XML"));
    const QByteArray written = fileBytes(path);
    QFile expected(goldenPath("balancete_isolado_marco.xml"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // Compared byte for byte, so encoding, line ends and spacing count as much as the values.
    EXPECT_EQ(written, expected.readAll()) << "the document differs from tests/monthly/golden/"
                                              "balancete_isolado_marco.xml, a hand-written file: check the "
                                              "difference before changing either";
    EXPECT_EQ(audesp::test::packageErrors(written), QStringList());

    ASSERT_EQ(log.rows().size(), 2u);
    EXPECT_EQ(log.rows()[0].description, "Descritor");
    EXPECT_EQ(log.rows()[0].image, generation::LogImage::Generated);
    EXPECT_EQ(log.rows()[1].description, "ContaContabil");
    EXPECT_EQ(log.rows()[1].image, generation::LogImage::Generated);
    // The month is recorded with two digits, and only once the document has been written.
    EXPECT_EQ(pcaspLog, QStringList{"03 XML_CONTABIL"});
    // The older names are cleared after a successful run; the cancelled run further down must
    // leave them alone.
    for (const QString& name : older)
        EXPECT_FALSE(QFile::exists(QDir(outputFolder()).filePath(name))) << name.toStdString();
}

TEST_F(Document, MissingMonthIsComputedWithoutAskingAndARecomputationOnRequest) {
    // The recording computation stores nothing by itself; this callback adds the month's rows as a
    // computation would, and the document then finds them.
    computation.onCall = [this] { addBalancedMonth(3, 1); };
    EXPECT_EQ(writeDocument(), generation::StepResult::Written);
    EXPECT_TRUE(ui.questions().empty());
    ASSERT_EQ(computation.calls.size(), 1u);
    EXPECT_EQ(computation.calls[0].mes, 3);
    EXPECT_EQ(computation.calls[0].tipo, 0);
    EXPECT_EQ(computation.calls[0].entidade, "1");
    EXPECT_EQ(items(fileBytes(filePath(3))).size(), 3); // 111110100's two indicators in one line

    // The rows are stored by now, so the second run asks first. With no callback the recomputation
    // changes nothing, and the document is written from the same rows.
    computation.onCall = nullptr;
    ui.answer(true);
    EXPECT_EQ(writeDocument(), generation::StepResult::Written);
    EXPECT_EQ(computation.calls.size(), 2u);
}

// The month computed leaves no account (no entry, nothing loaded): no trial balance is written in
// place of the one in the folder, and the log says why.
TEST_F(Document, AMonthWithoutAnyAccountWritesNoDocument) {
    {
        // The inner scope closes the file, which flushes it to disk before the run.
        QFile older(filePath(3));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    EXPECT_EQ(writeDocument(), generation::StepResult::NotWritten);
    EXPECT_EQ(computation.calls.size(), 1u);
    EXPECT_EQ(log.errors(),
              QStringList{"ERRO: O balancete do mês de Março não possui nenhuma conta! O arquivo "
                          "XML das Contas Contábeis não foi gerado."});
    EXPECT_EQ(log.rows().back().image, generation::LogImage::Incorrect);
    // The check for an empty month comes before the folder is touched, so the earlier file keeps
    // its content.
    EXPECT_EQ(fileBytes(filePath(3)), QByteArray("older"));
    EXPECT_TRUE(pcaspLog.isEmpty());
}

TEST_F(Document, MonthComputedFromTheJournalOrRefusedWithTheComputationsMessage) {
    // A debit of 50 and a credit of 50 balance the month, so no message about the totals is
    // expected.
    addJournal(1, 1, "111110100", 10, "10.03.2016", "50", "0");
    addJournal(2, 1, "211110100", 10, "10.03.2016", "0", "50");
    BalanceteComputation real(db, ui);
    generation::MonthlyEnv env{context, log, db};
    EXPECT_EQ(ContasContabeis(env, real, writer, settings()).run(), generation::StepResult::Written);
    EXPECT_TRUE(ui.messages().empty());
    const QByteArray written = fileBytes(filePath(3));
    EXPECT_TRUE(items(written).contains("111110100/5")) << written.toStdString();
    // The journal's 50 is written with two decimals.
    EXPECT_TRUE(texts(written, "MovimentoDebito").contains("50.00"));

    // A refused computation leaves no month to write: its box, its line, no file and no log row.
    exec("DELETE FROM CONPLA_TCE_MES");
    // The first run's file has to go, or its presence would hide whether the refused run wrote
    // one.
    ASSERT_TRUE(QFile::remove(filePath(3)));
    pcaspLog.clear();
    // This account makes the computation stop with the message that the chart is not up to date.
    addAccount("999999999", "A", "D", {});
    EXPECT_EQ(ContasContabeis(env, real, writer, settings()).run(), generation::StepResult::NotWritten);
    EXPECT_EQ(ui.texts(), QStringList{trialbalance::chartNotUpdatedMessage()});
    EXPECT_EQ(log.errors(), QStringList{"ERRO: " + trialbalance::chartNotUpdatedMessage()});
    EXPECT_FALSE(QFile::exists(filePath(3)));
    EXPECT_TRUE(pcaspLog.isEmpty());
}

// A month planned earlier in the run's moment (the detail's, first in period 14) is what the next
// computation of that month and entity writes, once; any other month or entity is computed from
// the journal.
TEST_F(Document, AMonthPlannedEarlierIsWrittenOnlyForItsMonthAndEntityAndOnce) {
    addJournal(1, 1, "111110100", 10, "10.03.2016", "50", "0");
    addJournal(2, 1, "211110100", 10, "10.03.2016", "0", "50");
    std::shared_ptr<const trialbalance::PlannedMonth> plan;
    {
        // The plan is worked out in a read transaction of its own and outlives it; it holds the 50
        // entered so far.
        FbTransaction read = db.beginRead();
        plan = std::make_shared<const trialbalance::PlannedMonth>(trialbalance::planMonth(read, 3, 0, "1"));
        read.commit();
    }
    // Saved after the plan: only a computation from the journal sees it.
    addJournal(3, 1, "111110100", 10, "11.03.2016", "7", "0");
    // The later pair adds 7, so March's debit tells the source apart: 50 comes from the plan and
    // 57 from the journal.
    addJournal(4, 1, "211110100", 10, "11.03.2016", "0", "7");
    // Each call opens a new transaction, so that it sees what the computation before it has
    // committed.
    const auto storedDebit = [this](int mes) {
        FbTransaction tr = db.beginRead();
        FbStatement st(
            tr, Sql("SELECT SUM(DEBIT) FROM CONPLA_TCE_MES WHERE MES = ? AND BALCO = '111110100'", mes));
        FbResultSet rs = st.open();
        const Decimal debit = rs.next() ? rs.asDecimal(0) : Decimal();
        rs.close();
        tr.commit();
        return debit;
    };
    BalanceteComputation real(db, ui);
    // One round: the entity the plan is offered for, the month then asked for entity 1, and the
    // debit expected for March.
    struct Ask {
        const char* offeredFor;
        int mes;
        const char* movement; // March's debit stored after the computation
    };
    // First the entity differs, so March is computed from the journal as 57. Then the month
    // differs, so April is computed and March stays at 57. Last both match and the plan's 50 is
    // stored. The matching round comes last because it is the one that changes March.
    for (const Ask& ask : {Ask{"2", 3, "57"}, Ask{"1", 4, "57"}, Ask{"1", 3, "50"}}) {
        SCOPED_TRACE(std::string("offered for ") + ask.offeredFor + ", month " + std::to_string(ask.mes));
        real.offerPlanned(plan, QString::fromLatin1(ask.offeredFor));
        EXPECT_EQ(real.CALCULA_BALANCETE(ask.mes, 0, QStringLiteral("1")), std::nullopt);
        EXPECT_EQ(storedDebit(3), amount(ask.movement));
    }
    // Taken once: asked again, the month is the journal's.
    EXPECT_EQ(real.CALCULA_BALANCETE(3, 0, QStringLiteral("1")), std::nullopt);
    EXPECT_EQ(storedDebit(3), amount("57"));

    // Offered to a document that stops before it computes: not left for a later computation.
    context.plannedTrialBalance = plan;
    // The cancel is already pending and is confirmed by the next answer, so the document stops
    // before it computes.
    log.requestCancel();
    ui.answer(true); // "Cancelar?"
    generation::MonthlyEnv env{context, log, db};
    EXPECT_EQ(ContasContabeis(env, real, writer, settings()).run(), generation::StepResult::NotWritten);
    // Computes directly with the same object: 57 shows that the stopped document withdrew the plan
    // it had offered.
    EXPECT_EQ(real.CALCULA_BALANCETE(3, 0, QStringLiteral("1")), std::nullopt);
    EXPECT_EQ(storedDebit(3), amount("57"));
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(Document, RowRefusedByTheDatabaseIsToldAndNoDocumentIsWritten) {
    addJournal(1, 1, "111110100", 10, "10.03.2016", "50", "0");
    addJournal(2, 1, "211110100", 10, "10.03.2016", "0", "50");
    // The constraint lets the database refuse the credit account's row while the computation is
    // storing the month. Its name then appears in the error, which ties the message to this cause.
    db.executeImmediate("ALTER TABLE CONPLA_TCE_MES ADD CONSTRAINT CK_REFUSED CHECK "
                        "(BALCO <> '211110100')");
    BalanceteComputation real(db, ui);
    generation::MonthlyEnv env{context, log, db};
    EXPECT_EQ(ContasContabeis(env, real, writer, settings()).run(), generation::StepResult::NotWritten);
    const QStringList shown = ui.texts();
    // Asserted before the first entry is read; only that one, the database's error in its frame,
    // is examined below.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Atenção: O seguinte erro ocorreu: \n\n")))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("\n\nOperação Cancelada !!!"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("CK_REFUSED"))) << shown[0].toStdString();
    ASSERT_EQ(log.errors().size(), 1);
    EXPECT_TRUE(log.errors()[0].startsWith(QStringLiteral("ERRO: ")));
    EXPECT_FALSE(QFile::exists(filePath(3)));
}

TEST_F(Document, ClosingPeriodsRenameTheRootAndUseTheirSchemas) {
    // The closing periods need a finalisation entry in the journal; without it the step stops
    // before writing, as a later test shows. Its amounts are zero, so it does not disturb the
    // balanced rows.
    addJournal(1, 1, "111110100", 34, "31.12.2016", "0", "0");
    const struct {
        int month;
        const char* root;
        const char* schema;
        const char* tipo;
        const char* file;
    } cases[] = {
        {13, "BalanceteContabilGeral_13", "AUDESP_CONTASCONTABEIS_13_2016_A",
         "BALANCETE-ISOLADO-ENCERRAMENTO-13-CONTA-CONTABIL",
         "BALANCETE-ISOLADO_2016_13_13º Encerramento Parcial_CONTA-CONTABIL_A.XML"},
        {14, "BalanceteContabilGeral_14", "AUDESP_CONTASCONTABEIS_14_2016_A",
         "BALANCETE-ISOLADO-ENCERRAMENTO-14-CONTA-CONTABIL",
         "BALANCETE-ISOLADO_2016_14_14º Encerramento Final_CONTA-CONTABIL_A.XML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        context.choices.month = c.month;
        addBalancedMonth(c.month, 1);
        // The month has just been stored, so the step asks whether to recompute it; the answer
        // keeps the rows.
        ui.answer(false);
        ASSERT_EQ(writeDocument(), generation::StepResult::Written);
        EXPECT_EQ(QFileInfo(writtenFile).fileName(), QString::fromUtf8(c.file));
        const QByteArray written = fileBytes(writtenFile);
        QXmlStreamReader reader(written);
        // Moves from the start of the document to its root element, whose name carries the period.
        reader.readNextStartElement();
        EXPECT_EQ(reader.name().toString(), c.root);
        // schemaLocation pairs a namespace with a location, so only the end, the schema's file
        // name, is compared.
        EXPECT_TRUE(
            reader.attributes().value("xsi:schemaLocation").endsWith(QString::fromLatin1(c.schema) + ".XSD"));
        EXPECT_EQ(texts(written, "gen:TipoDocumento"), QStringList{c.tipo});
        EXPECT_EQ(texts(written, "gen:MesExercicio"), QStringList{QString::number(c.month)});
        EXPECT_EQ(audesp::test::packageErrors(written), QStringList());
    }
}

TEST_F(Document, JointPackageWithoutAnyRowsAsksWhetherToGoOnWithoutTheEntities) {
    context.choices.package = generation::Package::Conjunto;
    ui.answer(false); // do not go on
    EXPECT_EQ(writeDocument(), generation::StepResult::NotWritten);
    // The month is missing, so it is computed for the main entity without asking; the question
    // that follows is about the other entities only.
    ASSERT_EQ(computation.calls.size(), 1u);
    EXPECT_EQ(computation.calls[0].entidade, "1");
    const QString sentence =
        QStringLiteral("Não foi encontrado os Lançamentos das Entidades no Balancete, é "
                       "necessário efetuar a importação do arquivo XML das Contas Contábeis "
                       "referente ao Mês de Março");
    EXPECT_EQ(log.errors(), QStringList{sentence + "."});
    ASSERT_EQ(ui.questions().size(), 1u);
    // The log ends the sentence with a full stop, while the box ends it with exclamation marks and
    // adds the question.
    EXPECT_EQ(ui.questions()[0].text, sentence + "!!!\rDeseja continuar mesmo assim?");
    EXPECT_FALSE(ui.questions()[0].defaultYes);
    EXPECT_FALSE(QFile::exists(filePath(3, generation::Package::Conjunto)));
}

TEST_F(Document, ClosingPeriodsNeedAClosingThatTheCourtStillAccepts) {
    context.choices.month = 13;
    // With an empty journal the period is refused outright: no question is asked, and box and log
    // carry the same sentence.
    EXPECT_EQ(writeDocument(), generation::StepResult::NotWritten);
    const QString noClosing = QStringLiteral("Não foi encontrado nenhum lançamento de finalização! Portanto "
                                             "não será possível calcular o balancete!");
    EXPECT_EQ(ui.texts(), QStringList{noClosing});
    EXPECT_EQ(log.errors(), QStringList{"ERRO: " + noClosing});

    // Without this the lines counted below would include the first refusal.
    log.clear();
    // The entry looks like the one the closing test uses but passes one more argument, and with it
    // the period is refused.
    addJournal(1, 1, "111110100", 34, "31.12.2016", "0", "0", "4.0.0.2");
    EXPECT_EQ(writeDocument(), generation::StepResult::NotWritten);
    ASSERT_EQ(log.errors().size(), 6);
    // The notice is framed by two lines of 74 dashes, the first and the last of its six.
    EXPECT_EQ(log.errors()[0], QString(74, '-'));
    EXPECT_EQ(
        log.errors()[1],
        QStringLiteral("ATENÇÃO: DEVIDO ALGUNS AJUSTES FEITOS PELO TCE-SP NOS BALANCETES DE FINALIZAÇÃO "));
    EXPECT_EQ(log.errors()[5], QString(74, '-'));
    EXPECT_FALSE(QFile::exists(filePath(13)));
    // Both refusals come before the computation, so it is never called in this test.
    EXPECT_TRUE(computation.calls.empty());
}

// Shown, and a line of the error log, so that a month whose debits differ from its credits is not
// recorded as sent.
TEST_F(Document, UnbalancedTotalsAreShownToldAndTheDocumentIsStillWritten) {
    addBalancedMonth(3, 1);
    // Adds 10 to one side of an otherwise balanced month, enough to make the totals differ.
    addRow(3, 1, "111110200", "F", "0", "10", "0", "10"); // a debit without its credit
    ui.answer(false);
    // The result is distinct from Written, so that a caller can tell a document with problems from
    // a good one.
    EXPECT_EQ(writeDocument(), generation::StepResult::WrittenWithProblems);
    EXPECT_EQ(log.errors(), QStringList{"ERRO: O total do movimento de crédito não confere com o total de "
                                        "movimento de débito! Entre no diário audesp, anexos, e confira o "
                                        "balancete!"});
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, "BALANCETE COM ERROS!!!");
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
    EXPECT_EQ(ui.messages()[0].text,
              "O total do movimento de crédito não confere com o total de movimento de "
              "débito! Entre no diário audesp, anexos, e confira o balancete!");
    EXPECT_TRUE(QFile::exists(filePath(3)));
    EXPECT_EQ(log.rows().back().image, generation::LogImage::Incorrect);
}

// A cancel confirmed between rows used to leave a partial file for the collector.
TEST_F(Document, CancelDuringTheRowsWritesNothingAndKeepsTheOlderFile) {
    addBalancedMonth(3, 1);
    // The list mixes the full path of the current file with bare older names; QDir::filePath
    // returns an absolute path as it is, so one loop serves both.
    const QStringList older = QStringList{filePath(3)}
                              << olderFileNames(generation::Package::Isolado, "2016", 3);
    for (const QString& name : older) {
        QFile file(QDir(outputFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("anterior");
    }
    // Cancel pressed while the month is recomputed, confirmed at the first row.
    ui.answer(true); // recompute
    ui.answer(true); // "Cancelar?"
    // The request is raised inside the recomputation, after the first answer is used; the second
    // answer is taken when the rows begin.
    computation.onCall = [this] { log.requestCancel(); };
    EXPECT_EQ(writeDocument(), generation::StepResult::NotWritten);
    // A cancelled run may neither replace the current file nor remove those under the older names.
    for (const QString& name : older)
        EXPECT_EQ(fileBytes(QDir(outputFolder()).filePath(name)), "anterior") << name.toStdString();
    EXPECT_TRUE(writtenFile.isEmpty());
    EXPECT_TRUE(pcaspLog.isEmpty());
}

} // namespace
