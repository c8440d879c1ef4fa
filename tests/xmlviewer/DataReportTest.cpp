/*
 * Follows an XML document on its way to the data report. LE_NO_XML walks the text and gives one
 * QrbRow per record, optionally reporting progress, stopping on request and filtering rows as it
 * goes; orderRows sorts such rows by chosen fields. reportKindOf tells the kind of a document from
 * its marks, and buildDataReport gives the report, putting messages and questions to the user
 * through the interaction passed in. The ways to fail differ: a cancelled walk returns nothing,
 * malformed text throws xml::XmlRefused, and a document of an unexpected type yields a message and
 * no report.
 */
#include "xmlviewer/DataReport.h"

#include "core/report/ReportLayout.h"

#include "GoldenDocument.h"
#include "support/CountingEntityLoader.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::xmlviewer;
using audesp::report::QrbRow;
using audesp::test::golden;
using audesp::test::ScriptedInteraction;

namespace {

// The flag marks a trial balance, in which the account and entity carry over to the movement. No
// progress is passed, so nothing can cancel the walk; value() would throw if it still gave no
// rows.
std::vector<QrbRow> walk(const QByteArray& text, bool contasContabeis = false) {
    return LE_NO_XML(text, contasContabeis).value();
}

// A current-account item with the movement of `natInicial` 150.00 and `natFinal` 148.50.
QByteArray currentAccountItem(const char* natInicial, const char* natFinal) {
    // The natures are spliced in as raw text, so they must hold no markup characters.
    return QByteArray("<DetalheMovimentoMensal><ContasCorrentes>\n"
                      "<Item a=\"x\" b=\"y\"><Fonte>01</Fonte><ContaContabil>111</ContaContabil>"
                      "<MovimentoContabil><SaldoInicial>150.00</SaldoInicial><NatInicial>") +
           natInicial +
           "</NatInicial><MovimentoCredito>1.5</MovimentoCredito><MovimentoDebito>0</MovimentoDebito>"
           "<SaldoFinal>148.50</SaldoFinal><NatFinal>" +
           natFinal + "</NatFinal></MovimentoContabil></Item>\n</ContasCorrentes></DetalheMovimentoMensal>";
}

TEST(DataReportRows, BalancesAreDebitsUnlessTheirNatureIsCredit) {
    // Balances are signed, credit positive and debit negative. With D and C, 150.00 becomes -15000
    // cents and 148.50 becomes 14850. An empty or unknown nature counts as a debit, so the last
    // case is negative on both sides.
    const struct {
        const char* natInicial;
        const char* natFinal;
        qint64 saldoInicialCents;
        qint64 saldoAtualCents;
    } cases[] = {{"D", "C", -15000, 14850}, {"C", "D", 15000, -14850}, {"", "x", -15000, -14850}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.natInicial);
        const auto rows = walk(currentAccountItem(c.natInicial, c.natFinal));
        ASSERT_EQ(rows.size(), 1u);
        const QrbRow& row = rows[0];
        EXPECT_EQ(row.TAG, QStringLiteral("Item"));
        EXPECT_EQ(row.CONTA, QStringLiteral("111"));
        // The nature itself is kept as the document has it, even when empty; only the sign of the
        // balance interprets it.
        EXPECT_EQ(row.NATINICIAL, QLatin1String(c.natInicial));
        EXPECT_EQ(row.SALDOINICIAL, Money::fromCents(c.saldoInicialCents));
        EXPECT_EQ(row.SALDOATUAL, Money::fromCents(c.saldoAtualCents));
        // Credits and debits are taken as they stand.
        EXPECT_EQ(row.CREDI, Money::fromCents(150));
        EXPECT_EQ(row.DEBIT, Money::fromCents(0));
        // The item names neither month nor entity, and both fields then stay unset instead of
        // taking a zero that could pass for a real value.
        EXPECT_FALSE(row.MES);
        EXPECT_FALSE(row.ENTIDADE);
    }
}

TEST(DataReportRows, FieldsAndValuesEachAfterABlankAttributesInBrackets) {
    const auto rows = walk(currentAccountItem("D", "D"));
    ASSERT_EQ(rows.size(), 1u);
    // The record itself: an empty value, then its two attributes after one blank; Fonte's value
    // and a lone blank for its missing attributes; the movement's elements set their own fields.
    EXPECT_TRUE(rows[0].CORRENTE.startsWith(QStringLiteral("   [a = \"x\"] [b = \"y\"] 01  ")))
        << rows[0].CORRENTE.toStdString();
    // The record has no name to show and leaves just its blank, which is why two blanks stand
    // before Fonte.
    EXPECT_EQ(rows[0].CAMPOS, QStringLiteral("  Fonte "));

    // At 250 characters the value is over the limit. It is shown as 199 characters and the
    // ellipsis, 200 in all, while the 197 characters used further down stay whole.
    QByteArray longValue(250, 'v');
    const auto cut = walk("<LOAInicial><Conteudo><Texto>" + longValue +
                          "</Texto><Outro>o</Outro></Conteudo>"
                          "<Tag>" +
                          QByteArray(90, 't') + "</Tag></LOAInicial>");
    // Conteudo is the record here. Tag lies beside it, directly under the root, and gives neither
    // a row of its own nor text in this one.
    ASSERT_EQ(cut.size(), 1u);
    // A value longer than a value shows is cut there, and marked so; the field after it is shown.
    EXPECT_EQ(cut[0].CORRENTE, QStringLiteral("   ") + QString(199, QLatin1Char('v')) + QChar(0x2026) +
                                   QStringLiteral("  o "));
    EXPECT_EQ(cut[0].CAMPOS, QStringLiteral("  Texto Outro"));
    // Values that fit are whole, however many follow; blanks alone are not a cut.
    const auto full = walk("<LOAInicial><Conteudo><Texto>" + QByteArray(197, 'w') +
                           "</Texto><Vazio></Vazio><Outro>o</Outro></Conteudo></LOAInicial>");
    ASSERT_EQ(full.size(), 1u);
    // The four blanks are the one after Texto's value, the two around the empty value of Vazio,
    // and the one before Outro's. An empty field thus keeps its place in the row.
    EXPECT_EQ(full[0].CORRENTE,
              QStringLiteral("   ") + QString(197, QLatin1Char('w')) + QStringLiteral("    o "));
    EXPECT_FALSE(full[0].CORRENTE.contains(QChar(0x2026))) << full[0].CORRENTE.toStdString();
}

// A register with a long object keeps every later field and its amount, in the reports' money
// format; a value that only looks like one in a field of no amount stays as it is.
TEST(DataReportRows, ALongRegisterRowKeepsItsLaterFieldsAndAmounts) {
    // The object is long but below the limit for one value. What is tested is that the length of
    // one field takes no room from those after it.
    const QByteArray object(133, 'O');
    const auto rows =
        walk("<CadastrosContabeis><ListaCadastros><Contrato><Objeto>" + object +
             "</Objeto><DataAssinatura>2016-03-10</DataAssinatura><ValorContratoInicial>12345.67"
             "</ValorContratoInicial><CodigoUnidade>10.00</CodigoUnidade><OperacaoCadastro>INCLUSAO"
             "</OperacaoCadastro></Contrato></ListaCadastros></CadastrosContabeis>");
    ASSERT_EQ(rows.size(), 1u);
    const QString& corrente = rows[0].CORRENTE;
    // The amount 12345.67 is rewritten as 12.345,67, while 10.00 in CodigoUnidade keeps its point:
    // the field decides about the format, not the look of the value.
    EXPECT_TRUE(
        corrente.contains(QString::fromLatin1(object) + QStringLiteral("  2016-03-10  12.345,67  10.00  "
                                                                       "INCLUSAO")))
        << corrente.toStdString();
    EXPECT_FALSE(corrente.contains(QChar(0x2026))) << corrente.toStdString();
    // The list of names has to reach the last field too, or the names would no longer account for
    // all the values shown.
    EXPECT_TRUE(rows[0].CAMPOS.endsWith(QStringLiteral("OperacaoCadastro"))) << rows[0].CAMPOS.toStdString();
}

// The program's own plans, initial and updated: a row for the header, the legislation, the
// summary, each program, each of its actions and each action's goals, in the document's order,
// each with its own values whole.
TEST(DataReportRows, PlansGiveARowPerProgramActionAndGoal) {
    for (const char* plan : {"planning/loa_inicial.xml", "planning/loa_atualizada.xml"}) {
        SCOPED_TRACE(plan);
        const auto rows = walk(golden(plan));
        QStringList tags;
        for (const QrbRow& row : rows) {
            tags << row.TAG;
            // The ellipsis marks a cut value, so its absence shows that the values of the row are
            // whole.
            EXPECT_FALSE(row.CORRENTE.contains(QChar(0x2026))) << row.TAG.toStdString();
        }
        // Six rows from the first continued program on: program, action and goals, then the same
        // three for the other program. Nested records come after the one that holds them.
        EXPECT_EQ(tags.mid(tags.indexOf(QStringLiteral("ProgramaContinuadoAnual")), 6),
                  QStringList({"ProgramaContinuadoAnual", "AcaoDoProgramaLOA", "MFCFAno",
                               "ProgramaNaoContinuado", "AcaoDoProgramaLOA", "MFCFAno"}));
        EXPECT_EQ(tags.value(0), QStringLiteral("Descritor"));
        if (tags.contains(QStringLiteral("QuadroAnexo18"))) {
            // Without a length, mid runs to the end of the list, so the summary and its two lines
            // must also be the last rows of the plan.
            EXPECT_EQ(tags.mid(tags.indexOf(QStringLiteral("QuadroAnexo18"))),
                      QStringList({"QuadroAnexo18", "DemonstrativoAltOrcam", "DemonstrativoAltOrcam"}));
        }
        const auto program = std::find_if(rows.begin(), rows.end(), [](const QrbRow& row) {
            return row.TAG == QStringLiteral("ProgramaNaoContinuado");
        });
        ASSERT_NE(program, rows.end());
        EXPECT_TRUE(program->CORRENTE.contains(QStringLiteral("0009"))) << program->CORRENTE.toStdString();
        // A program's row holds its own fields only. The code of the action inside it belongs to
        // the next row, and finding it here would mean that nested records leak into their parent.
        EXPECT_FALSE(program->CAMPOS.contains(QStringLiteral("CodigoAcao"))) << program->CAMPOS.toStdString();
        EXPECT_TRUE((program + 1)->CAMPOS.contains(QStringLiteral("CodigoAcao")));
        // By the order checked above, one row after the program is its action and two rows after
        // it are that action's goals, where the amount appears in the reports' money format.
        EXPECT_TRUE((program + 2)->CORRENTE.contains(QStringLiteral("500,00")))
            << (program + 2)->CAMPOS.toStdString() << (program + 2)->CORRENTE.toStdString();
    }
    const auto ppa = walk(golden("planning/ppa_inicial.xml"));
    QStringList tags;
    for (const QrbRow& row : ppa)
        tags << row.TAG;
    // The multi-year plan uses other element names for its actions and goals, and these have to be
    // recognised as records as well.
    EXPECT_TRUE(tags.contains(QStringLiteral("AcaoDoProgramaPPA"))) << tags.join(' ').toStdString();
    EXPECT_TRUE(tags.contains(QStringLiteral("MFCFAno4"))) << tags.join(' ').toStdString();
}

TEST(DataReportRows, RecordsOfEachDocumentKind) {
    {
        SCOPED_TRACE("current accounts of period 14: one row per item");
        const QByteArray document = golden("contascorrentes_14.xml");
        const auto rows = walk(document);
        // Each item holds one movement, so counting the opening tags in the raw text gives the
        // number of rows without relying on the walk. The check for more than one keeps the
        // comparison from passing on a nearly empty document.
        const qsizetype items = document.count("<MovimentoContabil>");
        ASSERT_GT(items, 1);
        EXPECT_EQ(qsizetype(rows.size()), items);
        EXPECT_EQ(rows[0].TAG, QStringLiteral("CredorFornecedor_14"));
        EXPECT_EQ(rows[0].ENTIDADE, 1);
        EXPECT_EQ(rows[0].CONTA, QStringLiteral("821110101"));
        EXPECT_TRUE(rows[0].CORRENTE.contains(QStringLiteral("[Tipo = \"04\"]")));
        // Names are shown with the prefix they have in the document, so a search for the bare name
        // in quotes would not match the whole field.
        EXPECT_TRUE(rows[0].CAMPOS.contains(QStringLiteral("gen:Numero")));
    }
    {
        SCOPED_TRACE("initial PPA: its Descritor is a record");
        const auto rows = walk(golden("planning/ppa_inicial.xml"));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0].TAG, QStringLiteral("Descritor"));
        EXPECT_TRUE(rows[0].CAMPOS.contains(QStringLiteral("gen:AnoExercicio")));
    }
    {
        SCOPED_TRACE("registers");
        const auto rows = walk(golden("monthly/cadastros_2014.xml"));
        ASSERT_FALSE(rows.empty());
        // Unlike in the plans, the Descritor of a register document is no record and must give no
        // row.
        for (const QrbRow& row : rows)
            EXPECT_NE(row.TAG, QStringLiteral("Descritor"));
    }
}

// Rows of the golden trial balance: each code record, then its movement with the code's account
// and entity; the entity carries over only in a trial balance.
TEST(DataReportRows, TrialBalanceCarriesAccountAndEntityToTheMovement) {
    const QByteArray document = golden("monthly/balancete.xml");
    const auto rows = walk(document, true);
    // Three accounts, each with a code row and a movement row, so the even indexes are codes and
    // the odd ones movements.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].TAG, QStringLiteral("CodigoContabil"));
    // Balances belong to the movement; on the code's row the field is unset, not zero.
    EXPECT_FALSE(rows[0].SALDOATUAL);
    EXPECT_EQ(rows[1].TAG, QStringLiteral("MovimentoContabil"));
    EXPECT_EQ(rows[1].CONTA, QStringLiteral("111110100"));
    // Entity 0 is a real value here and differs from the unset field that the walk without the
    // flag gives at the end of this test.
    EXPECT_EQ(rows[1].ENTIDADE, 0);
    EXPECT_EQ(rows[1].SALDOATUAL, Money::fromCents(2250));
    EXPECT_EQ(rows[3].ENTIDADE, 123);
    EXPECT_EQ(rows[5].CONTA, QStringLiteral("521110000"));
    EXPECT_EQ(rows[5].SALDOATUAL, Money::fromCents(-5000000));

    // The same document without the flag: the movement's row no longer receives what was read in
    // the code record before it.
    const auto alone = walk(document, false);
    EXPECT_EQ(alone[1].CONTA, QString());
    EXPECT_FALSE(alone[1].ENTIDADE);
}

// A filter lets rows go as they are read; what stays is the unfiltered walk less those rows, in the
// document's order, also when an outer record is let go after its inner ones were kept.
TEST(DataReportRows, AFilterKeepsTheRowsItAcceptsInTheDocumentsOrder) {
    // The third Rec has its inner item before its field A, so its own row is complete only after
    // the item's has been decided, although it stands before it in the document's order.
    const QByteArray document = "<Raiz><MovimentoMensal>"
                                "<Rec><A>1</A><ContasCorrentes><Item><B>2</B></Item><Item><B>3</B></Item>"
                                "</ContasCorrentes></Rec>"
                                "<Rec><A>4</A></Rec>"
                                "<Rec><ContasCorrentes><Item><B>5</B></Item></ContasCorrentes><A>6</A></Rec>"
                                "</MovimentoMensal></Raiz>";
    const auto all = walk(document);
    // Three Rec rows and three Item rows, each a row of its own.
    ASSERT_EQ(all.size(), 6u);
    const struct {
        const char* name;
        RowFilter keep;
    } cases[] = {
        {"outer records let go", [](const QrbRow& row) { return row.TAG != QStringLiteral("Rec"); }},
        {"inner records let go", [](const QrbRow& row) { return row.TAG != QStringLiteral("Item"); }},
        {"some items and one record",
         [](const QrbRow& row) {
             return row.CORRENTE.contains(QLatin1Char('2')) || row.CORRENTE.contains('5') ||
                    row.CORRENTE.contains('4');
         }},
        {"none kept", [](const QrbRow&) { return false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QrbRow> expected;
        // The expectation is made by filtering the finished walk, so the filter inside the walk is
        // measured against the plain result and not against a list written by hand.
        std::copy_if(all.begin(), all.end(), std::back_inserter(expected), c.keep);
        const auto kept = LE_NO_XML(document, false, nullptr, c.keep).value();
        // The loop below indexes both lists with one counter, which needs equal sizes; hence an
        // assertion that ends the test instead of an expectation.
        ASSERT_EQ(kept.size(), expected.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].TAG, expected[i].TAG) << i;
            EXPECT_EQ(kept[i].CORRENTE, expected[i].CORRENTE) << i;
        }
    }
}

TEST(DataReportRows, OrderIsByTextKeysKeepingTheDocumentsOrderOnTies) {
    const auto row = [](const char* tag, const char* corrente) {
        QrbRow r;
        r.TAG = QString::fromLatin1(tag);
        r.CORRENTE = QString::fromLatin1(corrente);
        return r;
    };
    std::vector<QrbRow> rows{row("B", "2"), row("A", "1"), row("", "9"),
                             row("B", "1"), row("A", "1"), row("B", "2")};
    // The fifth row ties with the second and the last with the first. CONTA is no sort key here
    // and serves only to tell the tied rows apart afterwards.
    rows[4].CONTA = QStringLiteral("second");
    rows[5].CONTA = QStringLiteral("last");
    orderRows(rows, {&QrbRow::TAG, &QrbRow::CORRENTE});
    QStringList order;
    for (const QrbRow& r : rows)
        order << r.TAG + r.CORRENTE + r.CONTA;
    // The empty tag comes first, then A, then B, with CORRENTE deciding within a tag. In both ties
    // the row that came first in the input is still first, so the sort must be a stable one.
    EXPECT_EQ(order, QStringList({"9", "A1", "A1second", "B1", "B2", "B2last"}));
}

// Fixture for reports built from a file. The interaction lives for the whole test, so its
// messages, waits and questions add up over several builds, and later blocks count on what earlier
// ones left there.
class DataReportChoice : public ::testing::Test {
protected:
    // The report of the document as the viewer opens it.
    std::optional<report::Report> build(const QString& name, const QByteArray& text) {
        dir.write(name, text);
        WorkProgress progress;
        const auto index = XmlIndex::open(dir.file(name), progress);
        EXPECT_TRUE(index);
        // Nothing is also the regular answer for a refused or cancelled report; the expectation
        // above makes a failure to open the file visible as an error of its own.
        if (!index)
            return std::nullopt;
        return buildDataReport(dir.file(name), index->text(), documentMarks(*index), ui);
    }
    // Reads one column as plain text. Rows hold their values by position, so the field has to be
    // one the report has: its index is used unchecked.
    static QStringList column(const report::Report& report, const char* field) {
        const qsizetype at = report.data.fields.indexOf(QLatin1String(field));
        QStringList values;
        for (const auto& row : report.data.rows)
            values << report::displayText(row[size_t(at)], {});
        return values;
    }

    test::TempDir dir;
    ScriptedInteraction ui;
};

TEST_F(DataReportChoice, LayoutByTheSchemaReference) {
    // Kept as a variable because the monthly case below rewrites the reference inside this same
    // document.
    QByteArray ppa = golden("planning/ppa_inicial.xml");
    {
        SCOPED_TRACE("updated PPA");
        EXPECT_FALSE(build(QStringLiteral("ppa.xml"), golden("planning/ppa_atualizado.xml")));
        EXPECT_EQ(
            ui.texts().value(0),
            QStringLiteral("O arquivo %1 não é do tipo esperado!").arg(dir.file(QStringLiteral("ppa.xml"))));
    }
    {
        SCOPED_TRACE("monthly PPA");
        // Changing the reference in the text is enough to get another layout. The file name still
        // begins with AUDESP_PPA_INICIAL, which must not decide.
        ppa.replace("AUDESP_PPA_INICIAL_", "AUDESP_PPA_MES_");
        const auto report = build(QStringLiteral("AUDESP_PPA_INICIAL_PPA_MES_04.xml"), ppa);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->definition.title, QStringLiteral("PLANEJAMENTO PPA ATUAL"));
        EXPECT_EQ(ui.waits().value(0), QStringLiteral("Montando relatório..."));
    }
    {
        SCOPED_TRACE("current accounts: grouped as the user chooses, or nothing");
        const QByteArray document = golden("contascorrentes_14.xml");
        // Answers are set before the build, because the question is asked and answered within it.
        // The number is the position in the button list, so 2 is the cancel button.
        ui.press(2);
        EXPECT_FALSE(build(QStringLiteral("cc.xml"), document));
        // One question so far means that neither of the plans above asked for a grouping.
        ASSERT_EQ(ui.choicesAsked().size(), 1u);
        const auto& asked = ui.choicesAsked()[0];
        EXPECT_EQ(asked.title, QStringLiteral("AUDESP"));
        EXPECT_EQ(asked.icon, MessageIcon::Information);
        EXPECT_EQ(asked.buttons, QStringList({"&CONTA", "&TAG", "&Cancelar"}));
        // Only the first line of the question is compared; what follows the carriage return is
        // left open.
        EXPECT_EQ(asked.text.split(QLatin1Char('\r')).value(0), QStringLiteral("Agrupar relatório por..."));
        // The single wait is that of the monthly plan above, so cancelling the question ended the
        // build before the wait message.
        EXPECT_EQ(ui.waits().size(), 1); // the walk did not run

        ui.press(0);
        auto report = build(QStringLiteral("cc.xml"), document);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->definition.groups.front().field, QStringLiteral("CONTA"));
        QStringList contas = column(*report, "CONTA");
        // Grouping works on neighbouring rows, so the rows must arrive sorted by the field they
        // are grouped by, whichever the user picked.
        EXPECT_TRUE(std::is_sorted(contas.begin(), contas.end()));

        ui.press(1);
        report = build(QStringLiteral("cc.xml"), document);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->definition.groups.front().field, QStringLiteral("TAG"));
        const QStringList tags = column(*report, "TAG");
        EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
    }
    {
        SCOPED_TRACE("trial balance: the accounts with a final balance or with movement");
        QByteArray document = golden("monthly/balancete.xml");
        // Sets the first account's final balance to zero but leaves its credit in place, to
        // separate the two conditions for being listed.
        document.replace("<SaldoFinal>22.50</SaldoFinal>", "<SaldoFinal>0.00</SaldoFinal>");
        auto report = build(QStringLiteral("bal.xml"), document);
        ASSERT_TRUE(report);
        // The first ends at zero after a credit of 10.00: listed.
        EXPECT_EQ(column(*report, "CONTA"), QStringList({"111110100", "111110100", "521110000"}));
        EXPECT_EQ(column(*report, "ENTIDADE"), QStringList({"0", "123", "123"}));
        // Three rows although the walk of this document gives six: the code records are not
        // listed. Shown without a format, the amounts keep the decimal point, and debit balances
        // are negative.
        EXPECT_EQ(column(*report, "SALDOATUAL"), QStringList({"0.00", "2.50", "-50000.00"}));
        // With nothing left out there is no note at all, not one that counts zero.
        EXPECT_EQ(report->definition.notes, QStringList());
        // Without that credit it had neither balance nor movement: left out, and the report says so.
        document.replace("<MovimentoCredito>10.00</MovimentoCredito>",
                         "<MovimentoCredito>0.00</MovimentoCredito>");
        report = build(QStringLiteral("bal.xml"), document);
        ASSERT_TRUE(report);
        EXPECT_EQ(column(*report, "SALDOATUAL"), QStringList({"2.50", "-50000.00"}));
        // Three movements less the two listed gives the 1 in the note, which is worded in the
        // singular.
        EXPECT_EQ(report->definition.notes,
                  QStringList{QStringLiteral("Não listada: 1 linha do balancete sem saldo e sem movimento "
                                             "(saldo final, débitos e créditos zerados).")});
    }
}

// A decimal comma is how the reports print amounts, but not how a document may write them: 10,00
// is refused as no number instead of being read as 10 or as 1000.
TEST_F(DataReportChoice, AnAmountThatIsNotANumberPrintsNothing) {
    QByteArray document = golden("monthly/balancete.xml");
    document.replace("<MovimentoCredito>10.00</MovimentoCredito>",
                     "<MovimentoCredito>10,00</MovimentoCredito>");
    // The line is worked out from the text, as the line breaks before the value plus one, so the
    // expectation follows the golden document if lines are added to it.
    const int line = int(document.left(document.indexOf("10,00")).count('\n')) + 1;
    EXPECT_FALSE(build(QStringLiteral("bal.xml"), document));
    // Comparing the whole list also shows that exactly one message appeared.
    EXPECT_EQ(ui.texts(),
              QStringList{
                  QStringLiteral("O valor \"10,00\" do elemento MovimentoCredito (LINHA:%1) não é um número!")
                      .arg(line)});
}

TEST(DataReportWalk, CancelledWalkGivesNothing) {
    QByteArray big = "<BalanceteContabilGeral><MovimentoMensal>\n";
    const QByteArray item = "<CodigoContabil><ContaContabil>111</ContaContabil></CodigoContabil>\n";
    // About 3 MiB of short records. The walk has to be long enough for a cancel request to be
    // noticed well before the end.
    while (big.size() < (3 << 20))
        big += item;
    big += "</MovimentoMensal></BalanceteContabilGeral>\n";
    WorkProgress progress;
    // The request is already there when the walk starts. It is still noticed only along the way,
    // which is why some progress has been made but less than the total.
    progress.cancelRequested = true;
    EXPECT_FALSE(LE_NO_XML(big, true, &progress));
    EXPECT_GT(progress.done, 0);
    EXPECT_LT(progress.done, progress.total);

    // A fresh progress object is needed, since the first one still carries the cancel request.
    WorkProgress whole;
    const auto rows = LE_NO_XML(big, true, &whole);
    ASSERT_TRUE(rows);
    EXPECT_EQ(qsizetype(rows->size()), big.count("<CodigoContabil>"));
    EXPECT_EQ(whole.done, whole.total);
}

TEST(DataReportWalk, MalformedOrDoctypeDocumentIsRefusedWithItsLine) {
    test::TempDir dir;
    dir.write(QStringLiteral("secret.txt"), "segredo");
    // Declared ahead of the loop so that it is in place for both documents. It counts attempts to
    // load external entities, of which the second document would cause one if its entity were
    // resolved.
    const test::CountingEntityLoader loader;
    const struct {
        QByteArray document;
        int line;
    } cases[] = {
        {"<LOAInicial>\n<a>\n<b></a>\n</LOAInicial>", 3},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE LOAInicial [<!ENTITY s SYSTEM \"" +
             dir.file(QStringLiteral("secret.txt")).toUtf8() +
             "\">]>\n<LOAInicial><a><b>&s;</b></a></LOAInicial>",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            LE_NO_XML(c.document, false);
            // Reached only when the walk returned normally. A refusal is an exception, in contrast
            // to a cancelled walk, which returns nothing.
            ADD_FAILURE() << "no refusal";
        } catch (const xml::XmlRefused& e) {
            EXPECT_EQ(e.problem().line, c.line);
        }
    }
    // The refusal came before the entity's file was asked for, so its content could not reach a
    // row.
    EXPECT_EQ(loader.requests(), 0);
}

} // namespace

// A document of another program may lack the schema location, which is only a hint: the kinds the
// loader takes are told by their root in the court's namespace of the kind, or in none.
TEST(DataReportKind, ByTheRootWhenTheSchemaReferenceTellsNone) {
    // The kinds fall into two namespaces: trial balances and current accounts share the first,
    // registers have the second. Within the first, the root's name has to tell the two apart.
    const QString contabeis = QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/dadoscontabeis");
    const QString cadastros = QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/cadastroscontabeis");
    // No kind means that the data report does not take the document. Root names may carry a period
    // suffix: _13 and _14 are accepted below, _15 is not.
    const struct {
        const char* reference;
        const char* root;
        QString rootNamespace;
        std::optional<ReportKind> kind;
    } cases[] = {
        {"", "BalanceteContabilGeral", contabeis, ReportKind::ContasContabeis},
        {"", "BalanceteContabilGeral_14", contabeis, ReportKind::ContasContabeis},
        {"", "DetalheMovimentoMensal", contabeis, ReportKind::ContasCorrentes},
        {"", "DetalheMovimentoMensal_13", {}, ReportKind::ContasCorrentes},
        {"", "CadastrosContabeis", cadastros, ReportKind::Cadastros},
        {"", "CadastrosContabeis", {}, ReportKind::Cadastros},
        // The root in another kind's namespace, or in a foreign one, tells nothing.
        {"", "CadastrosContabeis", contabeis, std::nullopt},
        {"", "BalanceteContabilGeral", QStringLiteral("urn:other"), std::nullopt},
        {"", "BalanceteContabilGeral_15", contabeis, std::nullopt},
        {"", "Conciliacoes", QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/conciliacoes"),
         std::nullopt},
        // The reference tells first, whatever the root.
        {"../x/AUDESP_CADASTROSCONTABEIS_2016_A.XSD", "BalanceteContabilGeral", contabeis,
         ReportKind::Cadastros},
        {"../x/AUDESP_PPA_ATUALIZADO_2016_A.XSD", "PPAAtualizado", {}, std::nullopt},
        // One naming another of the court's schemas is of that kind; one naming none is told by
        // its root.
        {"../x/AUDESP_BALANCOS_2016_A.XSD", "BalanceteContabilGeral", contabeis, std::nullopt},
        {"balancete.xsd", "BalanceteContabilGeral", contabeis, ReportKind::ContasContabeis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        // The marks are built by position: schema reference, root name, namespace of the root. No
        // document is read here, so the decision is tested on these three alone.
        EXPECT_EQ(reportKindOf(DocumentMarks{QString::fromLatin1(c.reference), QString::fromLatin1(c.root),
                                             c.rootNamespace}),
                  c.kind);
    }
}

// Every document the demo's loader folder holds, the chamber's (written without a schema location)
// as the institute's, opens in "Visualizar dados" with the report of its kind.
TEST(DataReportKind, EveryDemoEntityDocumentHasItsReport) {
    const QDir folder(QStringLiteral(AUDESP_DEMO_ENTITIES_DIR));
    // Sorted by name, so the files are gone through in the same order on each run.
    const QStringList files = folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    // An empty folder would let the loop below pass without having tested a single document.
    ASSERT_FALSE(files.isEmpty());
    // Here the kind is taken from the file's name, whereas reportKindOf works from the content.
    // The two are independent, so a match between them means something.
    const struct {
        const char* inName;
        ReportKind kind;
        const char* title;
    } expected[] = {
        {"_BALANCETE_", ReportKind::ContasContabeis, "CONTAS CONTÁBEIS"},
        {"_CONTACORRENTE_", ReportKind::ContasCorrentes, "CONTAS CORRENTES"},
        {"_CADASTROS_", ReportKind::Cadastros, "CADASTROS CONTÁBEIS"},
    };
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const auto row = std::find_if(std::begin(expected), std::end(expected), [&name](const auto& e) {
            return name.contains(QLatin1String(e.inName));
        });
        // A file whose name fits none of the entries stops the test, so a demo document of a new
        // kind needs an entry in the table. The assertion also guards the use of row below.
        ASSERT_NE(row, std::end(expected)) << "a demo document of no known kind";
        WorkProgress progress;
        const auto index = XmlIndex::open(folder.filePath(name), progress);
        ASSERT_TRUE(index);
        ASSERT_FALSE(index->problem());
        EXPECT_EQ(reportKindOf(documentMarks(*index)), row->kind);
        // A new interaction for each file, so that no answer or message of one document reaches
        // the next.
        ScriptedInteraction ui;
        // Only current accounts ask how to group, so only they need an answer prepared.
        if (row->kind == ReportKind::ContasCorrentes)
            ui.press(0); // by account
        const auto report = buildDataReport(folder.filePath(name), index->text(), documentMarks(*index), ui);
        ASSERT_TRUE(report) << ui.texts().join(QLatin1Char('|')).toStdString();
        // The titles contain accented letters, which fromLatin1 would garble; the source text is
        // UTF-8.
        EXPECT_EQ(report->definition.title, QString::fromUtf8(row->title));
        EXPECT_FALSE(report->data.rows.empty());
    }
}
