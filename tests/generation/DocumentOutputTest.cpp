#include "generation/DocumentOutput.h"
#include "bindings/DocumentWriter.h"
#include "core/db/FbAttachment.h"
#include "core/settings/FileWrite.h"
#include "core/text/Decimal.h"
#include "core/text/SystemError.h"
#include "currentaccounts/Driver.h"
#include "generation/RunLog.h"
#include "monthly/ContasContabeis.h"
#include "monthly/MonthlyRun.h"
#include "monthly/PreparaDocumentos.h"

#include "support/DbRows.h"
#include "support/GenerationLog.h"
#include "support/KillPoints.h"
#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"
#include "support/SuiteFixture.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <tuple>
#include <unistd.h>

using namespace audesp;
using audesp::test::RowBuilder;

namespace {

const QString kCnpj = QStringLiteral("12345678000190");
const QString kColetor =
    QStringLiteral("Verifique se o coletor audesp esteja sendo executado! Feche-o e tente novamente!");

class NoComputation : public monthly::TrialBalanceComputation {
public:
    std::optional<QString> CALCULA_BALANCETE(int, int, const QString&) override {
        ADD_FAILURE() << "the month is stored";
        return std::nullopt;
    }
};

// A disk that refuses the document with `errnum`: no room left, or no permission for this user.
class FailingDisk : public xml::CourtDocumentWriter {
public:
    explicit FailingDisk(int errnum)
        : CourtDocumentWriter(QStringLiteral("1.0.0.0"), nullptr), m_errnum(errnum) {}
    void SALVA_XML(xml::TXMLDocument&, const QString& file, const QString&) const override {
        throw xml::DocumentWriteError(file, systemErrorText(m_errnum), m_errnum);
    }

private:
    int m_errnum;
};

// A user who presses Cancel once the run reaches the file-log row `section`.
class User : public test::ScriptedInteraction {
public:
    void keepResponsive() override {
        ScriptedInteraction::keepResponsive();
        if (log && !cancelAt.isEmpty() && log->current() >= 0 &&
            log->rows()[static_cast<std::size_t>(log->current())].description == cancelAt) {
            log->requestCancel();
            cancelAt.clear();
        }
    }
    generation::RunLog* log = nullptr;
    QString cancelAt;
};

// The month's two documents as the program wires them, each with the name it is written under,
// one of its older names and the file-log row where its rows are read.
struct Document {
    const char* name = "";
    generation::Item item;
    QString fileName;
    QString olderName;
    QString rowsSection;
};

const Document kDocuments[] = {
    {"trial balance", generation::Item::ContaContabil,
     QStringLiteral("BALANCETE-ISOLADO_2016_03_Março_CONTA-CONTABIL_A.XML"),
     QStringLiteral("BALANCETE-ISOLADO_2016_Março_CONTA-CONTABIL_A.XML"), QStringLiteral("ContaContabil")},
    {"current accounts", generation::Item::ContaCorrente,
     QStringLiteral("BALANCETE-ISOLADO_2016_03_Março_CONTAS-CORRENTES_A.XML"),
     QStringLiteral("BALANCETE-ISOLADO_2016_Março_CONTAS-CORRENTES_A.XML"),
     QStringLiteral("(1)DisponibilidadeFinanceira")},
};

// What stands in the way of the month's file, and what must come of it.
struct Case {
    const char* name = "";
    QByteArray existing{}; // the file of the month's name before the run
    bool fullDisk = false;
    bool refusedWrite = false; // the system refuses this user the write
    bool cancel = false;
    bool logRefused = false;
    std::optional<bool> replaceOther{}; // the answer to the question about another entity's file
    monthly::RunOutcome outcome{};
    bool written{}; // the new file is in place and the older name gone
    // The run records nothing: the file that stood at the name stands there again, the new one
    // beside it as unsent.
    bool putBack = false;
    QStringList errorLines{};
};

const QByteArray kChamberFile =
    "<?xml version=\"1.0\"?>\r\n<Documento xmlns:gen=\"http://www.tce.sp.gov.br/audesp/xml/generico\">"
    "<Descritor><gen:AnoExercicio>2016</gen:AnoExercicio><gen:Entidade>6</gen:Entidade></Descritor>"
    "</Documento>\r\n";

// The city hall (entity 1, court code 5) sends March: a balanced trial balance stored for the
// month and one cash entry of the journal. The output folder is named without a trailing
// separator, as a user types it.
class Output : public ::testing::Test {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(test::SuiteFixture::params(suite.yearDatabasePath()));
        RowBuilder(db, "CADCLI")
            .set("EMPRESA", 1)
            .set("MEXER", "2016")
            .set("CGC", "12.345.678/0001-90")
            .set("EST", "SP")
            .set("CONSIDERA_ANOANT", "N")
            .insert();
        RowBuilder(db, "TABEMPRESA")
            .set("EMPRESA", 1)
            .set("NOME", "PREFEITURA")
            .set("TIPO", 1)
            .set("CODAUDESP", 5)
            .set("GERA_AUDESP", "S")
            .set("TRAVA", FbValue(QDate(2016, 12, 31)))
            .insert();
        RowBuilder(db, "FONGRUPO").set("FONGRUPO", "01").set("NOME", "TESOURO").insert();
        for (const auto& [balco, dc, especific] :
             {std::tuple{"111110100", "D", "(1)"}, std::tuple{"211110100", "C", ""}})
            RowBuilder(db, "CONPLA_TCE")
                .set("BALCO", balco)
                .set("TIPO", "A")
                .set("D_C", dc)
                .set("ESPECIFIC", especific)
                .set("INVERTE_SALDO", "N")
                .insert();
        for (const auto& [balco, debit, credit] :
             {std::tuple{"111110100", 50000, 0}, std::tuple{"211110100", 0, 50000}})
            RowBuilder(db, "CONPLA_TCE_MES")
                .set("MES", 3)
                .set("UG", 1)
                .set("BALCO", balco)
                .set("ISF", "F")
                .set("SALDO_INICIAL", FbValue(Decimal::fromCents(0)))
                .set("DEBIT", FbValue(Decimal::fromCents(debit)))
                .set("CREDI", FbValue(Decimal::fromCents(credit)))
                .set("SALDO_FINAL", FbValue(Decimal::fromCents(debit - credit)))
                .insert();
        RowBuilder(db, "CONDIA_TCE")
            .set("CODIGO", 1)
            .set("SEQUENCIA", 1)
            .set("EMPRESA", 1)
            .set("UG", 1)
            .set("IE", 4)
            .set("DATAE", FbValue(QDate(2016, 3, 2)))
            .set("MES", 3)
            .set("BALCO", "111110100")
            .set("DEBIT", FbValue(Decimal::fromCents(50000)))
            .set("CREDI", FbValue(Decimal::fromCents(0)))
            .set("FONGRUPO", "01")
            .set("VINGRUPO", "110")
            .set("VINCODIGO", "000")
            .set("EVENTO", "100")
            .set("GRUPO", "1")
            .set("DISCRI", "HISTORICO")
            .insert();
        db.executeImmediate("CREATE EXCEPTION LOG_RECUSADO 'Log de geracao recusado'");
        db.executeImmediate("CREATE TRIGGER PCASP_LOG_RECUSA FOR PCASP_LOG INACTIVE BEFORE INSERT AS "
                            "BEGIN EXCEPTION LOG_RECUSADO; END");
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile ini(suite.programFolder() + QStringLiteral("AUDESP.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[" + kCnpj + "]\r\nDIR2016=" + folder() + "\r\nSIAFI_CODIGO=" +
                   QStringLiteral("SAO PAULO").leftJustified(29, QLatin1Char(' ')) + "7107\r\n")
                      .toUtf8());
    }

    QString folder() const { return suite.dataFolder() + QStringLiteral("xml"); }
    QString path(const QString& name) const { return QDir(folder()).filePath(name); }
    QByteArray bytes(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QString& name, const QByteArray& content) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    void exec(const Sql& sql) { test::exec(db, sql); }

    // One monthly run of March for `document`, through `writer`.
    monthly::RunOutcome run(const Document& document, const xml::CourtDocumentWriter& writer,
                            generation::RunLog& log) {
        monthly::MonthlyDocuments steps;
        monthly::addContaContabilStep(steps, computation, writer, [this] {
            return monthly::ContasContabeisSettings{.anoLayout = QStringLiteral("2016"),
                                                    .today = QDate(2016, 4, 5),
                                                    .gravaLogPcasp = generationLog.routine()};
        });
        monthly::addContaCorrenteStep(steps, {.carregaXmlAnterior = {},
                                              .contasCorrentes =
                                                  [&](generation::MonthlyEnv& env) {
                                                      currentaccounts::DriverServices services(writer);
                                                      services.gravaLogPcasp = generationLog.routine();
                                                      services.today = QDate(2016, 4, 5);
                                                      return currentaccounts::contasCorrentes(env, services);
                                                  },
                                              .afterwards = {},
                                              .prepareJournal = currentaccounts::prepareJournal});
        generation::MonthlyChoices choices;
        choices.package = generation::Package::Isolado;
        choices.month = 3;
        choices.entity = QStringLiteral("1");
        choices.items[static_cast<int>(document.item)] = true;
        return monthly::MonthlyRun(db, log, steps, kCnpj).execute(choices);
    }

    test::SuiteFixture suite{"2016"};
    FbAttachment db;
    test::GenerationLog generationLog{db, QStringLiteral("TESTE")};
    NoComputation computation;
    const xml::CourtDocumentWriter disk{QStringLiteral("1.0.0.0"), nullptr};
    const FailingDisk fullDisk{ENOSPC};
    const FailingDisk refusingDisk{EACCES};
};

TEST_F(Output, WhatStopsADocumentLeavesTheMonthsFilesAndRecordsAlone) {
    const QString cause = QStringLiteral("Não há espaço no dispositivo");
    const Case cases[] = {
        {.name = "clean", .existing = "anterior", .outcome = monthly::RunOutcome::Recorded, .written = true},
        {.name = "full disk",
         .existing = "anterior",
         .fullDisk = true,
         .outcome = monthly::RunOutcome::WithProblems,
         .written = false,
         .errorLines = {cause}},
        {.name = "write refused",
         .existing = "anterior",
         .refusedWrite = true,
         .outcome = monthly::RunOutcome::WithProblems,
         .written = false},
        {.name = "cancel",
         .existing = "anterior",
         .cancel = true,
         .outcome = monthly::RunOutcome::Cancelled,
         .written = false},
        {.name = "log row refused",
         .existing = "anterior",
         .logRefused = true,
         .outcome = monthly::RunOutcome::WithProblems,
         .written = true,
         .putBack = true},
        {.name = "another entity's file kept",
         .existing = kChamberFile,
         .replaceOther = false,
         .outcome = monthly::RunOutcome::WithProblems,
         .written = false},
        {.name = "another entity's file replaced",
         .existing = kChamberFile,
         .replaceOther = true,
         .outcome = monthly::RunOutcome::Recorded,
         .written = true},
    };
    for (const Document& document : kDocuments) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(document.name) + ", " + c.name);
            exec("DELETE FROM PCASP_LOG");
            exec("DELETE FROM DESCRITOR");
            exec(c.logRefused ? Sql("ALTER TRIGGER PCASP_LOG_RECUSA ACTIVE")
                              : Sql("ALTER TRIGGER PCASP_LOG_RECUSA INACTIVE"));
            put(document.fileName, c.existing);
            put(document.olderName, "mais antigo");

            User user;
            generation::RunLog log(user);
            user.log = &log;
            if (document.item == generation::Item::ContaContabil)
                user.answer(false); // keep the stored trial balance
            if (c.cancel) {
                user.cancelAt = document.rowsSection;
                if (document.item == generation::Item::ContaContabil)
                    user.answer(true); // "Cancelar?"
            }
            if (c.replaceOther)
                user.answer(*c.replaceOther);

            EXPECT_EQ(run(document,
                          c.fullDisk       ? fullDisk
                          : c.refusedWrite ? refusingDisk
                                           : disk,
                          log),
                      c.outcome)
                << log.errors().join('\n').toStdString();

            const QByteArray now = bytes(document.fileName);
            const QStringList unsent =
                QDir(folder()).entryList({document.fileName.chopped(4) + "_NAO_ENVIADO_*"}, QDir::Files);
            if (c.putBack) {
                EXPECT_EQ(now, c.existing);
                ASSERT_EQ(unsent.size(), 1);
                EXPECT_TRUE(bytes(unsent[0]).contains("<gen:Entidade>5</gen:Entidade>"));
                QFile::remove(path(unsent[0]));
            } else if (c.written) {
                EXPECT_TRUE(now.contains("<gen:Entidade>5</gen:Entidade>")) << now.constData();
            } else {
                EXPECT_EQ(now, c.existing);
            }
            EXPECT_EQ(unsent.size(), c.putBack ? 1 : 0);
            if (c.written) {
                // The older name goes; what stood there, unknown to the program, is kept beside.
                EXPECT_FALSE(QFile::exists(path(document.olderName)));
                const QStringList keptOlder =
                    QDir(folder()).entryList({document.olderName.chopped(4) + "_SUBSTITUIDO_*"}, QDir::Files);
                ASSERT_EQ(keptOlder.size(), 1);
                EXPECT_EQ(bytes(keptOlder[0]), "mais antigo");
                EXPECT_TRUE(user.texts().contains("O arquivo " + document.olderName + " foi mantido como " +
                                                  keptOlder[0] +
                                                  ": estava na pasta de saída com um nome antigo deste "
                                                  "documento, que não foi gravado por este programa ou foi "
                                                  "alterado depois de gravado."))
                    << user.texts().join('\n').toStdString();
                QFile::remove(path(keptOlder[0]));
            } else {
                EXPECT_EQ(bytes(document.olderName), "mais antigo");
            }
            const bool recorded = c.outcome == monthly::RunOutcome::Recorded;
            const QStringList records{recorded ? QStringLiteral("1") : QStringLiteral("0")};
            EXPECT_EQ(test::rows(db, "SELECT COUNT(*) FROM PCASP_LOG"), records);
            EXPECT_EQ(test::rows(db, "SELECT COUNT(*) FROM DESCRITOR"), records);
            for (const QString& line : c.errorLines)
                EXPECT_TRUE(log.errors().contains(line)) << log.errors().join('\n').toStdString();
            if (c.fullDisk) {
                // A full disk is told as such, without sending the user to the collector.
                EXPECT_EQ(user.texts().filter(kColetor), QStringList());
                EXPECT_TRUE(user.texts().contains("Não foi possível gravar o arquivo " +
                                                  path(document.fileName) + '\r' + cause))
                    << user.texts().join('\n').toStdString();
                EXPECT_TRUE(log.errors().contains("ERRO: Não foi possível gravar o arquivo " +
                                                  path(document.fileName)));
            }
            if (c.refusedWrite) {
                // A refused permission is no fault of the collector's: the folder and what to do.
                EXPECT_EQ(user.texts().filter(kColetor), QStringList())
                    << user.texts().join('\n').toStdString();
                EXPECT_TRUE(user.texts().contains("Não foi possível gravar o arquivo " +
                                                  path(document.fileName) + '\r' + systemErrorText(EACCES) +
                                                  ": este usuário não pode gravar na pasta de saída " +
                                                  QDir::toNativeSeparators(folder()) +
                                                  ". Peça ao administrador que dê a pasta a um grupo de que "
                                                  "os usuários que geram os arquivos "
                                                  "façam parte, com permissão de gravar (\"chgrp\" e \"chmod "
                                                  "g+ws\"), ou escolha outra pasta de "
                                                  "saída."))
                    << user.texts().join('\n').toStdString();
            }
            if (c.logRefused) {
                ASSERT_EQ(log.errors().size(), 2);
                EXPECT_TRUE(
                    log.errors()[0].startsWith("O registro do log de geração (PCASP_LOG) não foi gravado: "));
                EXPECT_TRUE(log.errors()[0].contains("Log de geracao recusado"))
                    << log.errors()[0].toStdString();
                EXPECT_TRUE(log.errors()[1].startsWith("O arquivo " + document.fileName +
                                                       " que estava na pasta de saída antes desta geração "
                                                       "voltou ao seu nome"))
                    << log.errors()[1].toStdString();
            }
            if (c.replaceOther) {
                const auto& question = user.questions().back();
                EXPECT_EQ(question.text, "O arquivo " + path(document.fileName) +
                                             " já existe e é da entidade 6.\rDeseja substituí-lo pelo "
                                             "arquivo da entidade 5?");
                EXPECT_FALSE(question.defaultYes);
            }
            if (c.replaceOther == false) {
                EXPECT_EQ(log.errors(),
                          QStringList{"O arquivo " + document.fileName +
                                      " da entidade 5 não foi gravado: o arquivo " + document.fileName +
                                      " da pasta de saída é da entidade 6 e não foi substituído."});
            }
        }
    }
}

// Each monthly document at its name: one that went out (recorded as sent) is kept beside the next
// one to take the name, under its name with "_SUBSTITUIDO_", and the user is told; one this program
// wrote and never recorded as sent gives way without a copy. On a year database without the record
// of written documents, the name is taken as before.
TEST_F(Output, ADocumentThatWentOutIsKeptBesideTheNextAndOneNeverSentGivesWay) {
    for (const Document& document : kDocuments) {
        SCOPED_TRACE(document.name);
        QDir(folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder()));
        exec("DELETE FROM DESCRITOR");
        exec("ALTER TRIGGER PCASP_LOG_RECUSA INACTIVE");
        const QString stem = QString(document.fileName).chopped(4) + "_SUBSTITUIDO_";
        const auto copies = [&] { return QDir(folder()).entryList({stem + '*'}, QDir::Files); };
        // Each run writes other figures, so that no two documents are alike.
        int cents = 50000;
        const auto runOnce = [&](monthly::RunOutcome expected) {
            cents += 100;
            exec(Sql("UPDATE CONDIA_TCE SET DEBIT = ? WHERE CODIGO = 1", Decimal::fromCents(cents)));
            exec(Sql("UPDATE CONPLA_TCE_MES SET DEBIT = ?, SALDO_FINAL = ? WHERE BALCO = '111110100'",
                     Decimal::fromCents(cents), Decimal::fromCents(cents)));
            exec(Sql("UPDATE CONPLA_TCE_MES SET CREDI = ?, SALDO_FINAL = ? WHERE BALCO = '211110100'",
                     Decimal::fromCents(cents), Decimal::fromCents(-cents)));
            User user;
            generation::RunLog log(user);
            if (document.item == generation::Item::ContaContabil)
                user.answer(false); // keep the stored trial balance
            EXPECT_EQ(run(document, disk, log), expected) << log.errors().join('\n').toStdString();
            return user.texts();
        };

        const auto unsent = [&] {
            return QDir(folder()).entryList({QString(document.fileName).chopped(4) + "_NAO_ENVIADO_*"},
                                            QDir::Files);
        };
        // Written, and not recorded (its log row refused), over no file: it stands, and then gives
        // way without a copy.
        exec("ALTER TRIGGER PCASP_LOG_RECUSA ACTIVE");
        runOnce(monthly::RunOutcome::WithProblems);
        exec("ALTER TRIGGER PCASP_LOG_RECUSA INACTIVE");
        EXPECT_TRUE(bytes(document.fileName).contains("<gen:Entidade>5</gen:Entidade>"));
        runOnce(monthly::RunOutcome::Recorded);
        const QByteArray sent = bytes(document.fileName);
        EXPECT_EQ(copies(), QStringList());
        EXPECT_EQ(unsent(), QStringList());

        // Sent, then the month's document once more: it went out, so it is kept.
        exec("DELETE FROM DESCRITOR");
        const QStringList told = runOnce(monthly::RunOutcome::Recorded);
        ASSERT_EQ(copies().size(), 1);
        EXPECT_EQ(bytes(copies()[0]), sent);
        EXPECT_TRUE(told.contains("O arquivo " + document.fileName +
                                  " que estava na pasta de saída, já enviado, foi mantido como " +
                                  copies()[0] + "; o novo arquivo tomou o seu lugar."))
            << told.join('\n').toStdString();

        // Written over the one that went out, and not recorded: the one that went out stands at its
        // name again, the new one beside it as unsent; the next run keeps the sent one beside.
        const QByteArray sentAgain = bytes(document.fileName);
        exec("DELETE FROM DESCRITOR");
        exec("ALTER TRIGGER PCASP_LOG_RECUSA ACTIVE");
        runOnce(monthly::RunOutcome::WithProblems);
        exec("ALTER TRIGGER PCASP_LOG_RECUSA INACTIVE");
        EXPECT_EQ(copies().size(), 1);
        EXPECT_EQ(bytes(document.fileName), sentAgain);
        ASSERT_EQ(unsent().size(), 1);
        EXPECT_NE(bytes(unsent()[0]), sentAgain);
        runOnce(monthly::RunOutcome::Recorded);
        ASSERT_EQ(copies().size(), 2);
        EXPECT_TRUE(bytes(copies()[0]) == sentAgain || bytes(copies()[1]) == sentAgain);

        // Without the record of written documents, the name is taken as it always was.
        exec("DELETE FROM DESCRITOR");
        db.executeImmediate("DROP TABLE ADP_XML_GRAVADO");
        runOnce(monthly::RunOutcome::Recorded);
        EXPECT_EQ(copies().size(), 2);
        db.executeImmediate(
            "CREATE TABLE ADP_XML_GRAVADO (ARQUIVO VARCHAR(120) NOT NULL, RESUMO CHAR(64) NOT NULL, "
            "ENVIADO CHAR(1) DEFAULT 'N' NOT NULL, DATA_GRAVACAO TIMESTAMP DEFAULT "
            "CURRENT_TIMESTAMP, CONSTRAINT PK_ADP_XML_GRAVADO PRIMARY KEY (ARQUIVO, RESUMO))");
    }
}

// Another writer of this program keeps the output folder beyond the wait (a save stuck on a network
// share): the document is not written, the log says why, the month's file stays as it was and
// nothing is recorded.
TEST_F(Output, AFolderAnotherWriterKeepsBeyondTheWaitIsToldAndLeftAsItWas) {
    put(kDocuments[0].fileName, "anterior");
    const int held = ::open(QFile::encodeName(folder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    User user;
    generation::RunLog log(user);
    user.answer(false); // keep the stored trial balance
    EXPECT_EQ(run(kDocuments[0], disk, log), monthly::RunOutcome::WithProblems);
    ::close(held);
    EXPECT_EQ(log.errors(), QStringList{"ERRO: O arquivo " + kDocuments[0].fileName +
                                        " não foi gravado: outra estação está gravando na pasta de saída " +
                                        folder() + " e não a liberou a tempo; gere o arquivo novamente."});
    EXPECT_EQ(bytes(kDocuments[0].fileName), "anterior");
    EXPECT_EQ(test::rows(db, "SELECT COUNT(*) FROM DESCRITOR"), QStringList{"0"});
}

// A document that went out is kept beside its name while a new one takes it, by a run killed at any
// of its file calls and then run again (a second later, so that a new copy would have another
// name): the new document stands under the name, the one that went out beside it once, whole, and
// nothing else is left in the folder, no second copy and no temporary of ours.
TEST(KeptReplacement, AReplacementKilledAtAnyPointAndRunAgainLeavesOneCopy) {
    if (!test::killPointsSupported())
        GTEST_SKIP() << "this machine's system calls cannot be stopped by a test";
    const test::TempDir folder;
    const QString name = QStringLiteral("AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1.XML");
    const QString target = folder.file(name);
    const QByteArray sent = QByteArray("<?xml version=\"1.0\"?>\r\n<sent/>\r\n").repeated(200);
    const QByteArray fresh = QByteArray("<?xml version=\"1.0\"?>\r\n<fresh/>\r\n").repeated(300);
    const QDateTime moment(QDate(2016, 4, 5), QTime(10, 10, 10));
    const auto replace = [&](const QDateTime& at) {
        return [&, at] {
            if (folder.read(name) == sent)
                generation::keepReplaced(target, at);
            replaceFile(target, fresh);
        };
    };
    const auto reset = [&] {
        for (const QString& file : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(folder.file(file)));
        folder.write(name, sent);
    };
    reset();
    const std::vector<test::FileCall> calls = test::fileCalls(replace(moment));
    ASSERT_FALSE(calls.empty());
    for (std::size_t call = 0; call < calls.size(); ++call) {
        SCOPED_TRACE(testing::Message() << "killed before file call " << call << " of " << calls.size());
        reset();
        ASSERT_TRUE(test::runKilled(replace(moment), {call, std::nullopt}));
        replace(moment.addSecs(1))();
        QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        EXPECT_EQ(folder.read(name), fresh);
        left.removeOne(name);
        ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
        EXPECT_TRUE(
            left[0].startsWith(QStringLiteral("AUDESP_CONCILIACAO_COMPLEMENTO_2016_03_ENT_1_SUBSTITUIDO_2016"
                                              "0405_10101")))
            << left[0].toStdString();
        EXPECT_EQ(folder.read(left[0]), sent);
    }
}

} // namespace
