#include "bindings/BalanceteContabil.h"
#include "bindings/CadastrosContabeis.h"
#include "bindings/ConciliacoesBancarias.h"
#include "bindings/ContasCorrentes.h"
#include "bindings/DocumentWriter.h"
#include "bindings/SchemaPackage.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "currentaccounts/Driver.h"
#include "generation/RunLog.h"
#include "incorporation/IncorporationRun.h"
#include "monthly/BalanceteComputation.h"
#include "monthly/Cadastros.h"
#include "monthly/CadastrosRules.h"
#include "monthly/Conciliacao.h"
#include "monthly/ContaConciliacao.h"
#include "monthly/ContasContabeis.h"
#include "monthly/MonthlyRun.h"
#include "monthly/PreparaDocumentos.h"
#include "monthly/StagingTables.h"
#include "xmlviewer/DataReport.h"
#include "xmlviewer/Validation.h"
#include "xmlviewer/XmlTreeModel.h"

#include "trialbalance/Messages.h"

#include "DemoYearFixture.h"
#include "support/PackageValidity.h"
#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"
#include "support/SqlScript.h"
#include "support/SuiteFixture.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace audesp;
using audesp::test::DemoYear;
using audesp::test::kCnpj;

namespace {

// A document of the monthly run: the periods it goes out in and its file. The year below
// runs every row for every period it names: a document the program learns to write joins here,
// and the demo data grows until it comes out clean.
struct DemoDocument {
    const char* name;
    generation::Item item;
    std::function<bool(int month)> sentIn;
    std::function<QString(int month)> file;
    // The months a run writes it anew; none: every month it is sent in.
    std::function<bool(int month)> writtenIn = {};
};

const DemoDocument kDocuments[] = {
    {"accounting registers", generation::Item::Cadastros, [](int month) { return month <= 13; },
     [](int month) {
         return monthly::cadastrosFileName(generation::Package::Isolado, QStringLiteral("2016"), month,
                                           false);
     }},
    {"trial balance by accounting account", generation::Item::ContaContabil, [](int) { return true; },
     [](int month) {
         return monthly::balanceteFileName(generation::Package::Isolado, QStringLiteral("2016"), month);
     }},
    {"current-account detail", generation::Item::ContaCorrente, [](int) { return true; },
     [](int month) {
         return currentaccounts::nomeArquivoContasCorrentes(QStringLiteral("BALANCETE-ISOLADO"),
                                                            QStringLiteral("2016"), month);
     }},
    {"bank reconciliations", generation::Item::Conciliacao, [](int month) { return month <= 12; },
     [](int month) {
         return monthly::conciliacaoFileName(false, QStringLiteral("2016"),
                                             QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')),
                                             QStringLiteral("1"));
     },
     // January's and February's went out with their accounts, and none was chosen since: there is
     // nothing to complement them with.
     [](int month) { return month > 2 && month <= 12; }},
};

// Tables whose rows of a month the demo may already hold, as an earlier run (or the accounting
// module) left them: a run of that month must write them again exactly.
QStringList storedTables() {
    QStringList tables{QStringLiteral("CONPLA_TCE_MES")};
    for (const char* table : monthly::kStagingTables)
        tables << QString::fromLatin1(table);
    return tables;
}

// The month the demo's city hall has registers marked for re-sending.
constexpr int kResendMonth = 4;

// The contracts, agreements and commitments a document names, each as "contrato 12/2016": the
// number and year under the elements whose path ends as `named` says ("ContratoInicial/Numero"
// names a contract wherever it stands; "NumeroContrato" one under any element).
QSet<QString> namedIn(const QByteArray& document, const std::vector<std::pair<QString, QString>>& named) {
    QSet<QString> out;
    QXmlStreamReader reader(document);
    QStringList path;
    QString kind;
    int depth = 0; // of the element that names, while inside it
    QString number;
    QString year;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            path << reader.name().toString();
            const QString joined = path.join(u'/');
            if (kind.isEmpty()) {
                for (const auto& [suffix, what] : named)
                    if (joined == suffix || joined.endsWith(u'/' + suffix)) {
                        kind = what;
                        depth = int(path.size());
                        number.clear();
                        year.clear();
                    }
            } else if (reader.name() == QLatin1String("Numero")) {
                number = reader.readElementText().trimmed();
                path.removeLast();
            } else if (reader.name() == QLatin1String("Ano")) {
                year = reader.readElementText().trimmed();
                path.removeLast();
            }
        } else if (reader.isEndElement()) {
            if (!kind.isEmpty() && int(path.size()) == depth) {
                out << kind + u' ' + number + u'/' + year;
                kind.clear();
            }
            path.removeLast();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return out;
}

// What a current-account detail names, and what the registers hold, of the same three kinds.
const std::vector<std::pair<QString, QString>> kDetailNames{
    {QStringLiteral("NumeroContrato"), QStringLiteral("contrato")},
    {QStringLiteral("NumeroConvenio"), QStringLiteral("convênio")},
    {QStringLiteral("NumeroEmpenho"), QStringLiteral("empenho")}};
const std::vector<std::pair<QString, QString>> kRegistersHold{
    {QStringLiteral("ContratoInicial/Numero"), QStringLiteral("contrato")},
    {QStringLiteral("ConvenioInicial/Numero"), QStringLiteral("convênio")},
    {QStringLiteral("HistoricoEmpenho/NumeroEmpenho"), QStringLiteral("empenho")}};

// January to December and the two closings of the city hall, in order: every document goes out
// clean and is recorded, and what the demo already held of a month is what the run writes.
TEST_F(DemoYear, EveryPeriodOfTheCityHallGoesOutClean) {
    for (int month = 1; month <= 14; ++month) {
        SCOPED_TRACE(generation::monthText(month).toStdString());
        generation::MonthlyChoices choices;
        choices.package = generation::Package::Isolado;
        choices.month = month;
        choices.entity = QStringLiteral("1");
        for (const DemoDocument& document : kDocuments)
            choices.items[static_cast<int>(document.item)] = document.sentIn(month);
        std::vector<std::pair<QString, QStringList>> stored;
        for (const QString& table : storedTables())
            if (QStringList rows = monthRows(table, month); !rows.isEmpty())
                stored.emplace_back(table, rows);
        // A month whose trial balance is stored: recomputed on request, it must not change.
        if (!monthRows(QStringLiteral("CONPLA_TCE_MES"), month).isEmpty())
            ui.answer(true);
        // April's registers offer the re-send document of the registers marked for it.
        if (month == kResendMonth)
            ui.answer(true);
        // From April on the bank accounts are chosen as the month before went out.
        if (month >= 4 && month <= 12) {
            monthly::ContaConciliacao selection(db, ui, QStringLiteral("1"),
                                                QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
            selection.abre_cds();
            selection.addAll();
        }

        monthly::MonthlyRun run(db, log, steps, kCnpj);
        EXPECT_EQ(run.execute(choices), monthly::RunOutcome::Recorded);
        EXPECT_EQ(log.errors(), QStringList());

        for (const DemoDocument& document : kDocuments) {
            if (!(document.writtenIn ? document.writtenIn(month) : document.sentIn(month)))
                continue;
            SCOPED_TRACE(document.name);
            QFile file(output + document.file(month));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const QByteArray bytes = file.readAll();
            EXPECT_EQ(test::packageErrors(bytes), QStringList());
            expectViewerOpensAndValidates(file.fileName());
        }
        for (const auto& [table, rows] : stored)
            EXPECT_EQ(monthRows(table, month), rows) << table.toStdString() << " of the demo";
        // The FUNDEB account holds 5,000.00 from March on; April and May have no movement on it,
        // and their details carry it all the same, as their trial balances and reconciliations do.
        if (month == 4 || month == 5) {
            QFile detail(output +
                         QStringLiteral("BALANCETE-ISOLADO_2016_%1_").arg(month, 2, 10, QLatin1Char('0')) +
                         generation::monthText(month) + QStringLiteral("_CONTAS-CORRENTES_A.XML"));
            ASSERT_TRUE(detail.open(QIODevice::ReadOnly)) << detail.fileName().toStdString();
            const QString text = QString::fromLatin1(detail.readAll());
            EXPECT_TRUE(text.contains(QStringLiteral("<ContaCorrente>5555</ContaCorrente>")))
                << "no item of the FUNDEB account";
        }
    }
    // The bank accounts chosen for March and every later month reconcile and go out sent.
    for (int month = 3; month <= 12; ++month) {
        const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(monthRows(QStringLiteral("DESCON_CONCILIA"), month),
                  (QStringList{"CONTA=12345-6|MES=" + mm + "|SIT=E", "CONTA=5555-0|MES=" + mm + "|SIT=E"}));
    }

    // March brings the FUNDEB code and its bank account into the books, and a new supplier; the
    // school reform's commitment with its contract, and the state's agreement with its amendment.
    const auto registersOf = [this](int month) {
        QFile file(output + monthly::cadastrosFileName(generation::Package::Isolado, QStringLiteral("2016"),
                                                       month, false));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray registers = registersOf(3);
    for (const char* tag :
         {"<CodigoAplicacao>", "<DomicilioBancario>", "<CredorFornecedorDevedor>", "<HistoricoEmpenho>",
          "<ConvenioInicial>", "<TermosAditivosConvenio>", "<ContratoInicial>"})
        EXPECT_TRUE(registers.contains(tag)) << tag;
    // The bank accounts go out with their court-side numbers (CONTATCE "S"), the branch in the
    // court's five digits as the current-account detail has it.
    for (const char* domicile :
         {"<CodigoAgencia>06543</CodigoAgencia>", "<ContaCorrente>12345</ContaCorrente>"})
        EXPECT_TRUE(registersOf(1).contains(domicile)) << domicile;
    for (const char* domicile :
         {"<CodigoAgencia>00456</CodigoAgencia>", "<ContaCorrente>5555</ContaCorrente>"})
        EXPECT_TRUE(registers.contains(domicile)) << domicile;
    QFile detail(output + currentaccounts::nomeArquivoContasCorrentes(QStringLiteral("BALANCETE-ISOLADO"),
                                                                      QStringLiteral("2016"), 3));
    ASSERT_TRUE(detail.open(QIODevice::ReadOnly));
    const QByteArray march = detail.readAll();
    EXPECT_TRUE(march.contains("<Agencia>06543</Agencia>"));
    EXPECT_TRUE(march.contains("<Agencia>00456</Agencia>"));
    EXPECT_FALSE(march.contains("<Agencia>6543</Agencia>"));

    // The city hall's registers marked for April go out again in the re-send document, clean.
    QFile resend(output + monthly::cadastrosFileName(generation::Package::Isolado, QStringLiteral("2016"),
                                                     kResendMonth, true));
    ASSERT_TRUE(resend.open(QIODevice::ReadOnly)) << resend.fileName().toStdString();
    const QByteArray resent = resend.readAll();
    EXPECT_EQ(test::packageErrors(resent), QStringList());
    for (const char* tag :
         {"<CredorFornecedorDevedor>", "<DomicilioBancario>", "<ContratoInicial>", "<ConvenioInicial>"})
        EXPECT_EQ(resent.count(tag), 1) << tag;
    // In XML mode the supplier of a generic kind of document is a generic inscription.
    EXPECT_TRUE(resent.contains("<InscricaoGenerica Tipo=\"05\">")) << resent.toStdString();
    EXPECT_TRUE(resent.contains("<Nome>INSTITUTO NACIONAL DO SEGURO SOCIAL</Nome>"));
    // Each register goes out with the operation the user marked, the contract's included.
    EXPECT_EQ(resent.count("<OperacaoCadastro>ALTERACAO</OperacaoCadastro>"), 4);
    EXPECT_EQ(resent.count("<OperacaoCadastro>INCLUSAO</OperacaoCadastro>"), 1);

    // The later amendments go out in their months.
    EXPECT_TRUE(registersOf(6).contains("<TermosAditivosContrato>"));
    EXPECT_TRUE(registersOf(7).contains("<TermosAditivosConvenio>"));
    EXPECT_TRUE(registersOf(8).contains("<TermosAditivosContrato>"));

    // Every contract, agreement and commitment the detail of a period names is one the court
    // already holds from the registers of that period or an earlier one: a contract is sent in each
    // month it moves, whatever its year. An agreement goes out in the first month a commitment or a
    // revenue uses it: one of an earlier year the year's register holds came with that year's
    // registers. A commitment goes out in its own month, so one of an earlier year came with that
    // year's registers, from that year's database.
    QSet<QString> held;
    {
        FbTransaction tr = db.begin();
        FbStatement st(tr, "SELECT NUMCONV, ANO FROM CADCONV WHERE EMPRESA = 1 AND ANO < '2016'");
        FbResultSet rs = st.open();
        while (rs.next())
            held << QStringLiteral("convênio ") + rs.asString(0).trimmed() + u'/' + rs.asString(1).trimmed();
    }
    QStringList unheld;
    for (int month = 1; month <= 14; ++month) {
        if (month <= 13) {
            held += namedIn(registersOf(month), kRegistersHold);
            QFile resendOf(output + monthly::cadastrosFileName(generation::Package::Isolado,
                                                               QStringLiteral("2016"), month, true));
            if (resendOf.open(QIODevice::ReadOnly))
                held += namedIn(resendOf.readAll(), kRegistersHold);
        }
        QFile named(output + currentaccounts::nomeArquivoContasCorrentes(QStringLiteral("BALANCETE-ISOLADO"),
                                                                         QStringLiteral("2016"), month));
        ASSERT_TRUE(named.open(QIODevice::ReadOnly)) << named.fileName().toStdString();
        for (const QString& name : namedIn(named.readAll(), kDetailNames))
            if (!held.contains(name) &&
                !(name.startsWith(QStringLiteral("empenho ")) && !name.endsWith(QStringLiteral("/2016"))))
                unheld << generation::monthText(month) + QStringLiteral(": ") + name;
    }
    EXPECT_EQ(unheld, QStringList());
}

// As a new user reconciles on the demo ("Conciliação Bancária"): April refuses an account whose
// March was not sent; March sent with one account, the other chosen afterwards goes out in March's
// complement; an account unlocked and sent again goes out in a new complement, each time with the
// one before kept beside it; each document with an empty error log.
TEST_F(DemoYear, ReconciliationsRefuseAnUnsentMonthAndCompleteASentOne) {
    const auto runReconciliations = [this](int month) {
        generation::MonthlyChoices choices;
        choices.package = generation::Package::Isolado;
        choices.month = month;
        choices.entity = QStringLiteral("1");
        choices.items[static_cast<int>(generation::Item::Conciliacao)] = true;
        monthly::MonthlyRun run(db, log, steps, kCnpj);
        EXPECT_EQ(run.execute(choices), monthly::RunOutcome::Recorded);
        EXPECT_EQ(log.errors(), QStringList());
    };
    const auto pick = [](monthly::ContaConciliacao& selection, ClientDataSet& list, const char* conta) {
        selection.abre_cds();
        return list.locate(QStringLiteral("CONTA"), {FieldValue(QString::fromLatin1(conta))});
    };

    monthly::ContaConciliacao april(db, ui, QStringLiteral("1"), QStringLiteral("04"));
    ASSERT_TRUE(pick(april, april.cdsConta(), "12345-6"));
    april.addSelected();
    EXPECT_EQ(ui.texts(),
              QStringList{QStringLiteral("Não foi enviada Conciliação da Conta 12345-6 no mês anterior!!!")});
    EXPECT_EQ(monthRows(QStringLiteral("DESCON_CONCILIA"), 4), QStringList());

    monthly::ContaConciliacao march(db, ui, QStringLiteral("1"), QStringLiteral("03"));
    ASSERT_TRUE(pick(march, march.cdsSit(), "5555-0"));
    march.removeSelected();
    runReconciliations(3);
    EXPECT_EQ(monthRows(QStringLiteral("DESCON_CONCILIA"), 3), QStringList{"CONTA=12345-6|MES=03|SIT=E"});
    ASSERT_TRUE(pick(march, march.cdsConta(), "5555-0")) << ui.texts().join(u'|').toStdString();
    march.addSelected();
    runReconciliations(3);
    EXPECT_EQ(monthRows(QStringLiteral("DESCON_CONCILIA"), 3),
              (QStringList{"CONTA=12345-6|MES=03|SIT=E", "CONTA=5555-0|MES=03|SIT=E"}));

    // The month's reconciliation file, valid against the court's schema.
    const auto reconciliation = [this](bool complement, const char* mm) {
        QFile file(output + monthly::conciliacaoFileName(complement, QStringLiteral("2016"),
                                                         QString::fromLatin1(mm), QStringLiteral("1")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(test::packageErrors(bytes), QStringList());
        return bytes;
    };
    const QByteArray bytes = reconciliation(true, "03");
    EXPECT_TRUE(bytes.contains("<gen:TipoDocumento>Complemento de Concilia"));
    EXPECT_EQ(bytes.count("<Conciliacao>"), 1);
    EXPECT_TRUE(bytes.contains("5555"));
    EXPECT_FALSE(bytes.contains("<gen:ContaCorrente>12345</gen:ContaCorrente>"));

    // Unlocked and sent again, 12345-6 goes out in a new complement; the one with 5555-0 stays
    // beside it, under a name that says it was replaced.
    ASSERT_TRUE(pick(march, march.cdsSit(), "12345-6"));
    march.unlockSelected();
    runReconciliations(3);
    EXPECT_EQ(monthRows(QStringLiteral("DESCON_CONCILIA"), 3),
              (QStringList{"CONTA=12345-6|MES=03|SIT=E", "CONTA=5555-0|MES=03|SIT=E"}));
    const QByteArray renewed = reconciliation(true, "03");
    EXPECT_TRUE(renewed.contains("<gen:ContaCorrente>12345</gen:ContaCorrente>"));
    EXPECT_FALSE(renewed.contains("5555"));
    const QStringList kept = QDir(output).entryList(
        {QStringLiteral("AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1_SUBSTITUIDO_*.XML")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile keptFile(output + kept[0]);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), bytes);

    // Unlocked and sent once more, it goes out in the same bytes the court already holds: the
    // file gives way without a copy, and nobody is told of one.
    ASSERT_TRUE(pick(march, march.cdsSit(), "12345-6"));
    march.unlockSelected();
    const qsizetype told = ui.texts().size();
    runReconciliations(3);
    EXPECT_EQ(monthRows(QStringLiteral("DESCON_CONCILIA"), 3),
              (QStringList{"CONTA=12345-6|MES=03|SIT=E", "CONTA=5555-0|MES=03|SIT=E"}));
    EXPECT_EQ(reconciliation(true, "03"), renewed);
    EXPECT_EQ(
        QDir(output).entryList(
            {QStringLiteral("AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1_SUBSTITUIDO_*.XML")}, QDir::Files),
        kept);
    EXPECT_EQ(ui.texts().mid(told), QStringList{QStringLiteral("Arquivos gerados com sucesso!")});

    // With March sent, April takes the accounts, and its reconciliation goes out clean.
    ASSERT_TRUE(pick(april, april.cdsConta(), "12345-6"));
    april.addSelected();
    EXPECT_EQ(monthRows(QStringLiteral("DESCON_CONCILIA"), 4), QStringList{"CONTA=12345-6|MES=04|SIT=S"});
    april.addAll();
    runReconciliations(4);
    EXPECT_EQ(monthRows(QStringLiteral("DESCON_CONCILIA"), 4),
              (QStringList{"CONTA=12345-6|MES=04|SIT=E", "CONTA=5555-0|MES=04|SIT=E"}));
    EXPECT_EQ(reconciliation(false, "04").count("<Conciliacao>"), 2);
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Arquivos gerados com sucesso!"));
}

// The chamber's March trial balance loaded from its file ("Carrega XML Entidades"), then the
// chamber's isolated March with "Deseja recalcular o balancete?" answered yes: the journal holds
// none of the chamber's entries, so its loaded rows stay with their record, the run says why and
// writes no trial balance; without the recalculation the loaded month goes out.
TEST_F(DemoYear, RecalculatingTheChambersLoadedMonthKeepsItsRows) {
    loadMarchOf("CAMARA_BALANCETE_MARCO_2016.xml", incorporation::TipoArquivo::ContasContabeis, "2");
    const auto chamberRows = [this] { return trialBalanceRows(2, 3); };
    const QStringList loaded = chamberRows();
    ASSERT_FALSE(loaded.isEmpty());
    const auto records = [this] { return trialBalanceRecords(2); };
    ASSERT_EQ(records(), QStringList{QStringLiteral("2/03/CONTABIL")});

    const generation::MonthlyChoices choices = marchTrialBalanceOf("2");
    const QString document =
        output + monthly::balanceteFileName(generation::Package::Isolado, QStringLiteral("2016"), 3);
    ui.answer(true); // "Deseja recalcular o balancete?"
    EXPECT_EQ(monthly::MonthlyRun(db, log, steps, kCnpj).execute(choices), monthly::RunOutcome::WithProblems);
    EXPECT_EQ(log.errors(), QStringList{QStringLiteral("ERRO: ") + trialbalance::loadedRowsMessage(2)});
    EXPECT_EQ(chamberRows(), loaded);
    EXPECT_EQ(records(), QStringList{QStringLiteral("2/03/CONTABIL")});
    EXPECT_FALSE(QFile::exists(document));

    ui.answer(false);
    EXPECT_EQ(monthly::MonthlyRun(db, log, steps, kCnpj).execute(choices), monthly::RunOutcome::Recorded);
    EXPECT_EQ(log.errors(), QStringList());
    EXPECT_EQ(chamberRows(), loaded);
    QFile written(document);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(test::packageErrors(bytes), QStringList());
    EXPECT_EQ(bytes.count("<MovimentoMensal>"), loaded.size());
}

// The chamber's loaded March again, now with one journal entry of the chamber in January: entries
// of its own make no recalculation take the place of the month its file gave. The run refuses it
// and says what to do, and the loaded rows, their record and the folder stay as they were.
TEST_F(DemoYear, TheChambersLoadedMonthIsNotRecalculatedFromItsJournalEntries) {
    loadMarchOf("CAMARA_BALANCETE_MARCO_2016.xml", incorporation::TipoArquivo::ContasContabeis, "2");
    {
        FbTransaction tr = db.begin();
        FbStatement entry(tr,
                          "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, "
                          "CREDI) VALUES ((SELECT MAX(CODIGO) + 1 FROM CONDIA_TCE), 2, 2, 4, 1, ?, ?, ?, ?)");
        entry.set(0, QDate(2016, 1, 15));
        for (const bool debit : {true, false}) {
            entry.set(1, debit ? "111110100" : "213110100");
            entry.set(2, Decimal::fromCents(debit ? 100 : 0));
            entry.set(3, Decimal::fromCents(debit ? 0 : 100));
            entry.execute();
        }
        tr.commit();
    }
    const QStringList loaded = trialBalanceRows(2, 3);
    ASSERT_EQ(loaded.size(), 3);
    ASSERT_EQ(trialBalanceRecords(2), QStringList{QStringLiteral("2/03/CONTABIL")});

    const QString document =
        output + monthly::balanceteFileName(generation::Package::Isolado, QStringLiteral("2016"), 3);
    ui.answer(true); // "Deseja recalcular o balancete?"
    EXPECT_EQ(monthly::MonthlyRun(db, log, steps, kCnpj).execute(marchTrialBalanceOf("2")),
              monthly::RunOutcome::WithProblems);
    EXPECT_EQ(log.errors(), QStringList{QStringLiteral("ERRO: ") + trialbalance::loadedRowsMessage(2)});
    EXPECT_TRUE(ui.texts().contains(trialbalance::loadedRowsMessage(2)));
    EXPECT_EQ(
        ui.texts().last(),
        QStringLiteral("Nenhum arquivo foi gerado, verifique os erros encontrados na aba \"Log Erros\"!"));
    EXPECT_EQ(trialBalanceRows(2, 3), loaded);
    EXPECT_EQ(trialBalanceRecords(2), QStringList{QStringLiteral("2/03/CONTABIL")});
    EXPECT_FALSE(QFile::exists(document));
}

// As a new user makes the joint current-account detail of March: the institute's file of the demo
// loaded with "Carrega XML Entidades" (valid against the collector's schema), the chamber's own
// March written, then the joint package, whose document carries the institute's items.
TEST_F(DemoYear, JointMarchCarriesTheLoadedInstitute) {
    const QByteArray institute = loadMarchOf("INSTITUTO_CONTACORRENTE_MARCO_2016.xml",
                                             incorporation::TipoArquivo::ContasCorrentes, "3");
    EXPECT_EQ(test::packageErrors(institute), QStringList());

    for (const auto& [entity, package] :
         {std::pair{"2", generation::Package::Isolado}, std::pair{"1", generation::Package::Conjunto}}) {
        SCOPED_TRACE(entity);
        generation::MonthlyChoices choices;
        choices.package = package;
        choices.month = 3;
        choices.entity = QString::fromLatin1(entity);
        choices.items[static_cast<int>(generation::Item::ContaCorrente)] = true;
        monthly::MonthlyRun run(db, log, steps, kCnpj);
        EXPECT_EQ(run.execute(choices), monthly::RunOutcome::Recorded);
        EXPECT_EQ(log.errors(), QStringList());
    }
    QFile joint(output + currentaccounts::nomeArquivoContasCorrentes(QStringLiteral("BALANCETE-CONJUNTO"),
                                                                     QStringLiteral("2016"), 3));
    ASSERT_TRUE(joint.open(QIODevice::ReadOnly)) << joint.fileName().toStdString();
    const QByteArray bytes = joint.readAll();
    EXPECT_EQ(test::packageErrors(bytes), QStringList());
    EXPECT_EQ(bytes.count("<Entidade>12347</Entidade>") + bytes.count("<gen:Orgao>12347</gen:Orgao>"), 34);
}

// The institute's March in the demo's entidades/ tells one story too. Of its earlier months the demo
// holds nothing, so what March's registers must hold is what goes out in the month it moves: every
// contract its detail names (a contract is sent in each month it moves) and every commitment the
// detail issues in March.
TEST(DemoEntities, TheInstitutesMarchRegistersHoldWhatItsDetailMovesInMarch) {
    const auto read = [](const char* name) {
        QFile file(test::scriptFolder() + QStringLiteral("demo/entidades/") + QString::fromLatin1(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    };
    const QSet<QString> held = namedIn(read("INSTITUTO_CADASTROS_MARCO_2016.xml"), kRegistersHold);
    const QSet<QString> moved =
        namedIn(read("INSTITUTO_CONTACORRENTE_MARCO_2016.xml"),
                {{QStringLiteral("NumeroContrato"), QStringLiteral("contrato")},
                 {QStringLiteral("EmissaoEmpenho/NumeroEmpenho"), QStringLiteral("empenho")}});
    ASSERT_FALSE(moved.isEmpty());
    QStringList unheld = (moved - held).values();
    unheld.sort();
    EXPECT_EQ(unheld, QStringList());
}

} // namespace
