#include "CadastrosFixture.h"

#include "generation/RunLog.h"
#include "monthly/MonthlyDocuments.h"
#include "monthly/MonthlyRun.h"
#include "support/PackageValidity.h"
#include "support/PrintQt.h"
#include "support/SqlScript.h"

#include <memory>
#include <set>

using namespace audesp;
using namespace audesp::monthly;
using namespace audesp::monthly::test;

namespace {

const QString kDemoCnpj = QStringLiteral("46123456000190");

// The demo year as the demo installation loads it (the city hall with its court-side bank numbers
// and its registers marked for April, the chamber, the institute), with the registers document's
// two steps.
class DemoRegisters : public ::testing::Test {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(audesp::test::SuiteFixture::params(suite.yearDatabasePath()));
        audesp::test::loadDemoYear(db);
        ASSERT_TRUE(QDir().mkpath(output()));
        QFile ini(suite.programFolder() + QStringLiteral("AUDESP.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[" + kDemoCnpj + "]\r\nDIR2016=" + output() +
                   "\r\nSIAFI_CODIGO=ADAMANTINA                   6101\r\n")
                      .toUtf8());
        ini.close();
        addCadastrosSteps(steps, writer, [] {
            return CadastrosSettings{QStringLiteral("2016"), QDate(2016, 5, 6)};
        });
        // Yes to every question: the re-send document offered, a month written again.
        ui.onQuestion([this](const audesp::test::ScriptedInteraction::Question&) { ui.answer(true); });
    }

    QString output() const { return suite.dataFolder() + QStringLiteral("xml/"); }

    void exec(const Sql& sql) { audesp::test::exec(db, sql); }

    // The registers run of `entity` and `month`, with its re-send document when one is offered.
    RunOutcome run(int entity, int month) {
        log = std::make_unique<generation::RunLog>(ui);
        generation::MonthlyChoices choices;
        choices.package = generation::Package::Isolado;
        choices.month = month;
        choices.entity = QString::number(entity);
        choices.items[static_cast<int>(generation::Item::Cadastros)] = true;
        const RunOutcome outcome = MonthlyRun(db, *log, steps, kDemoCnpj).execute(choices);
        exec("DELETE FROM DESCRITOR WHERE TIPO = 'CADASTRO'"); // the next run writes its month again
        return outcome;
    }

    // The registers of the month's document or of its re-send, as the last run wrote them.
    std::vector<Register> document(int month, bool reenvio) {
        QFile file(QDir(output()).filePath(
            cadastrosFileName(generation::Package::Isolado, QStringLiteral("2016"), month, reenvio)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        file.close();
        file.remove(); // the next run's is not mistaken for this one's
        return registers(audesp::test::validated(bytes, file.fileName()));
    }

    QStringList errors() const { return log ? log->errors() : QStringList(); }

    audesp::test::SuiteFixture suite{"2016"};
    FbAttachment db;
    audesp::test::ScriptedInteraction ui;
    std::unique_ptr<generation::RunLog> log;
    const xml::CourtDocumentWriter writer{QStringLiteral("8.21.16.42"), nullptr};
    MonthlyDocuments steps;
};

// A register as both documents must send it: everything but the operation, which the month
// document sends as an inclusion and the re-send as the user marked it.
QString withoutOperation(const Register& r) {
    Register copy = r;
    std::erase_if(copy.values, [](const auto& value) { return value.first == u"OperacaoCadastro"; });
    return copy.show();
}

// The class of the faults found in re-sent registers: the re-send read its register in another way
// than the month document. Every register of the demo's month documents (the city hall's and the
// chamber's, January to August, every register type among them) is marked for its month as an
// alteration, and the re-send of the month carries it element by element as the month document
// did, under the operation marked. The FUNDEB account goes without its court-side numbers, which
// the month document replaces by the account's own; the social security institute, a generic
// inscription, is named in May.
TEST_F(DemoRegisters, TheResendOfARegisterIsTheMonthDocumentsRegister) {
    exec("UPDATE DESCON SET CONTA_XML = NULL, AGENCIA_XML = NULL, DV_CONTA_XML = NULL, DVAGENCIA_XML = NULL "
         "WHERE CONTA = '5555-0'");
    // The social security institute, a generic inscription, named by a journal entry of May.
    exec("INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI, CODIF) VALUES "
         "(990001, 1, 1, 4, 5, '2016-05-10', '111110200', 0, 0, 8)");
    // Every row of every register table marked for the month each run is of.
    const std::vector<const char*> tables{
        "VINCODIGO",          "DESCON", "DESFOR", "DESPES", "CADCONV", "CONTRATOS", "CADCONVADITAMENTO",
        "CONTRATOSADITAMENTO"};
    std::set<QString> tagsCompared;
    for (int entity : {1, 2}) {
        for (int month = 1; month <= 8; ++month) {
            SCOPED_TRACE(QStringLiteral("entidade %1, mês %2").arg(entity).arg(month).toStdString());
            for (const char* table : tables)
                exec(Sql("UPDATE ") + Sql::identifier(QString::fromLatin1(table)) +
                     Sql(" SET REENVIO = NULL, TIPOREENVIO = NULL"));
            run(entity, month);
            const std::vector<Register> sent = document(month, false);
            document(month, true);
            if (sent.empty())
                continue;
            for (const char* table : tables)
                exec(Sql("UPDATE ") + Sql::identifier(QString::fromLatin1(table)) +
                     Sql(" SET REENVIO = ?, TIPOREENVIO = 'ALTERACAO'", QString::number(month)));
            run(entity, month);
            const QStringList resendErrors = errors();
            document(month, false);
            std::multiset<QString> resent;
            for (const Register& r : document(month, true)) {
                EXPECT_EQ(r.value("OperacaoCadastro"), QStringLiteral("ALTERACAO")) << r.show().toStdString();
                resent.insert(withoutOperation(r));
            }
            for (const Register& r : sent) {
                EXPECT_EQ(resent.count(withoutOperation(r)), 1u)
                    << "sent in the month: " << r.show().toStdString() << "\nre-send errors:\n"
                    << resendErrors.join('\n').toStdString();
                tagsCompared.insert(r.tag);
            }
        }
    }
    EXPECT_EQ(tagsCompared,
              (std::set<QString>{"CodigoAplicacao", "DomicilioBancario", "CredorFornecedorDevedor",
                                 "InscricaoGenerica", "HistoricoEmpenho", "ConvenioInicial",
                                 "TermosAditivosConvenio", "ContratoInicial", "TermosAditivosContrato"}));
}

// The demo's April marks as they stand: the city hall's re-send carries the school reform's
// contract as the alteration the user marked, and the chamber's re-send carries none of the city
// hall's registers (its "MOVIMENTO GERAL" account was marked, not one of the chamber's).
TEST_F(DemoRegisters, AprilsMarksGoOutUnderTheirEntityWithTheirOperation) {
    run(1, 4);
    QStringList cityHall;
    for (const Register& r : document(4, true))
        cityHall << r.tag + "/" + r.value("OperacaoCadastro");
    EXPECT_TRUE(cityHall.contains("ContratoInicial/ALTERACAO")) << cityHall.join('\n').toStdString();
    EXPECT_TRUE(cityHall.contains("DomicilioBancario/ALTERACAO")) << cityHall.join('\n').toStdString();

    run(2, 4);
    for (const Register& r : document(4, true))
        EXPECT_NE(r.tag, QStringLiteral("DomicilioBancario")) << r.show().toStdString();
}

// A register the re-send cannot send as marked is named and the run is not a success: a mark
// without its operation (from before the marks kept one), a commitment of a kind the document
// never sends, a contract whose contractor is no registered supplier.
TEST_F(DemoRegisters, AMarkTheResendCannotSendIsNamed) {
    const struct {
        Sql mark;
        const char* tag;
        const char* line;
    } cases[] = {
        {"UPDATE DESFOR SET TIPOREENVIO = NULL WHERE CODIF = 1", "CredorFornecedorDevedor",
         "ERRO: MÓDULO CONTAS- FORNECEDOR 1 NÃO REENVIADO: MARCADO PARA REENVIO SEM O TIPO DE REENVIO "
         "(INFORME INCLUSÃO OU ALTERAÇÃO NO REENVIO DE CADASTROS)!!!"},
        {"UPDATE CONTRATOS SET TIPOREENVIO = '' WHERE CODIGO = '0002/16'", "ContratoInicial",
         "ERRO: MÓDULO CONTAS- CONTRATO N.º 0002/16 NÃO REENVIADO: MARCADO PARA REENVIO SEM O TIPO DE "
         "REENVIO (INFORME INCLUSÃO OU ALTERAÇÃO NO REENVIO DE CADASTROS)!!!"},
        {"UPDATE DESPES SET REENVIO = '4', TIPOREENVIO = 'INCLUSAO', TPEM = 'RD' WHERE PKEMP = 6",
         "HistoricoEmpenho", "Empenho 6 (tipo RD"},
        {"UPDATE CONTRATOS SET CODIF = 999 WHERE CODIGO = '0002/16'", "ContratoInicial",
         "ERRO: MÓDULO CONTAS- CONTRATO N.º 0002/16 NÃO ENVIADO: CONTRATADO 999 NÃO ENCONTRADO NA TABELA DE "
         "CADASTRO DE FORNECEDORES!!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        exec(c.mark);
        EXPECT_EQ(run(1, 4), RunOutcome::WithProblems);
        const QStringList told = errors().filter(QString::fromUtf8(c.line));
        EXPECT_EQ(told.size(), 1) << errors().join('\n').toStdString();
        document(4, false);
        for (const Register& r : document(4, true))
            EXPECT_NE(r.tag, QString::fromLatin1(c.tag)) << r.show().toStdString();
    }
}

} // namespace
