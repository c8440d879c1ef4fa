/*
 * Prepares what the trial balance tests need: a small chart of accounts, a run context, a fake of
 * the computation and one call that runs the document. A test adds month, journal or staging rows,
 * may set the fake's onCall and refusal, and then calls writeDocument. That call hands the shared
 * context, log, db, computation and writer to the document, so changes a test wants it to see must
 * be made before. Afterwards the test reads the recorded calls, pcaspLog, writtenFile and the
 * bytes of the file.
 */
#pragma once

#include "MonthlyFixture.h"

#include "bindings/DocumentWriter.h"
#include "core/text/Decimal.h"
#include "generation/RunServices.h"
#include "monthly/ContasContabeis.h"
#include "monthly/StagingTables.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>
#include <vector>

namespace audesp::monthly::test {

// The computation the document calls: records its calls and runs what the test gives it.
class FakeComputation : public TrialBalanceComputation {
public:
    struct Call {
        int mes;
        int tipo;
        QString entidade;
    };
    // The call is recorded before onCall runs, so the hook finds its own call at the back of
    // calls. The refusal is read after the hook, which can therefore still choose the answer.
    std::optional<QString> CALCULA_BALANCETE(int mes, int tipo, const QString& entidade) override {
        calls.push_back({mes, tipo, entidade});
        if (onCall)
            onCall();
        return refusal;
    }
    std::vector<Call> calls;
    std::function<void()> onCall;
    std::optional<QString> refusal; // what the computation answers
};

// The text must be one that Decimal::parse accepts, because its result is dereferenced without a
// check.
inline Decimal amount(const char* text) {
    return *Decimal::parse(std::string_view(text));
}

// The year database of MonthlyDb with a small chart, the staging tables of the current-account
// detail and a run context for entity 1 (court code 5) ready for the document.
class BalanceteDb : public MonthlyDb {
public:
    void SetUp() override {
        MonthlyDb::SetUp();
        addAccount("100000000", "S", "D", {"100000000"});
        addAccount("110000000", "S", "D", {"100000000", "110000000"});
        addAccount("111110100", "A", "D", {"100000000", "110000000", "111110100"});
        addAccount("111110200", "A", "D", {"100000000", "110000000", "111110200"});
        addAccount("211110100", "A", "C", {"200000000", "211110100"});
        addAccount("200000000", "S", "C", {"200000000"});
        addAccount("821110000", "A", "", {"800000000", "821110000"});
        context.choices.package = generation::Package::Isolado;
        context.choices.month = 3;
        context.choices.entity = QStringLiteral("1");
        context.ano = QStringLiteral("2016");
        context.diretorioXml = outputFolder();
        context.codigoMunicipio = QStringLiteral("7107");
        context.codigoEntidadeAudesp = QStringLiteral("5");
    }

    void addAccount(const char* balco, const char* tipo, const char* dc,
                    std::initializer_list<const char*> levels) {
        RowBuilder row(db, "CONPLA_TCE");
        row.set("BALCO", balco).set("TIPO", tipo).set("TITCO", balco);
        // An empty dc, as for 821110000, leaves D_C out of the insert instead of storing an empty
        // string.
        if (*dc)
            row.set("D_C", dc);
        // Levels run from the top account down to the account itself: 111110100 gets N1 =
        // 100000000, N2 = 110000000 and N3 = 111110100.
        int level = 1;
        for (const char* code : levels)
            row.set(QStringLiteral("N%1").arg(level++), code);
        row.insert();
    }

    // One CONPLA_TCE_MES row; amounts as text, balances debits minus credits.
    void addRow(int mes, int ug, const char* balco, const char* isf, const char* saldoInicial,
                const char* debit, const char* credi, const char* saldoFinal) {
        RowBuilder(db, "CONPLA_TCE_MES")
            .set("MES", mes)
            .set("UG", ug)
            .set("BALCO", balco)
            .set("ISF", isf)
            .set("SALDO_INICIAL", amount(saldoInicial))
            .set("DEBIT", amount(debit))
            .set("CREDI", amount(credi))
            .set("SALDO_FINAL", amount(saldoFinal))
            .insert();
    }

    // A balanced month of an entity: cash received from a supplier's account.
    void addBalancedMonth(int mes, int ug) {
        // On the two accounts with movement the closing balance is opening plus debits minus
        // credits: 1000.50 + 250.25 - 100 = 1150.75 for the cash and -1000.50 + 100 - 250.25 =
        // -1150.75 for the supplier, so they cancel out.
        addRow(mes, ug, "100000000", "-", "1000.5", "250.25", "100", "0");
        addRow(mes, ug, "111110100", "F", "1000.5", "250.25", "100", "1150.75");
        addRow(mes, ug, "111110100", "P", "0", "0", "0", "0");
        addRow(mes, ug, "211110100", "P", "-1000.5", "100", "250.25", "-1150.75");
    }

    void addJournal(int codigo, int ug, const char* balco, int ie, const char* date, const char* debit,
                    const char* credi, const char* evento = "") {
        RowBuilder(db, "CONDIA_TCE")
            .set("CODIGO", codigo)
            .set("EMPRESA", ug)
            .set("UG", ug)
            .set("BALCO", balco)
            .set("IE", ie)
            .set("DATAE", QDate::fromString(QString::fromLatin1(date), QStringLiteral("dd.MM.yyyy")))
            .set("DEBIT", amount(debit))
            .set("CREDI", amount(credi))
            .set("EVENTO", evento)
            .insert();
    }

    void stage(const char* table, const char* conta, int mes, const char* entidade,
               const char* saldoFinal = "0") {
        // The table name is joined into the SQL text because a placeholder can stand only for a
        // value. EXERC is fixed at 2016, the year of the context.
        exec("INSERT INTO " + Sql::identifier(QLatin1String(table)) +
             Sql(" (CONTACONTABIL, MES, EXERC, ENTIDADE_DURV, SALDOFINAL) VALUES (?, ?, '2016', ?, ?)",
                 QString::fromLatin1(conta), mes, QString::fromLatin1(entidade),
                 *Decimal::parse(std::string_view(saldoFinal))));
    }

    // The document of the context's month, as the run's ContaContabil step would write it.
    generation::StepResult writeDocument() {
        generation::MonthlyEnv env{context, log, db};
        // Each call builds a new document, while the recorded calls and pcaspLog go on growing
        // across the calls of one test.
        ContasContabeis document(env, computation, writer, settings());
        const generation::StepResult result = document.run();
        writtenFile = document.writtenFile();
        return result;
    }

    ContasContabeisSettings settings() {
        ContasContabeisSettings s;
        s.anoLayout = QStringLiteral("2016");
        s.today = QDate(2016, 4, 5);
        // The callback holds this fixture's pointer, so the settings must not outlive it. An entry
        // reads as ref, a space and tipo.
        s.gravaLogPcasp = [this](const QString& ref, const QString& tipo) -> std::optional<QString> {
            pcaspLog << ref + ' ' + tipo;
            return std::nullopt;
        };
        return s;
    }

    QString filePath(int month, generation::Package package = generation::Package::Isolado) const {
        return QDir(outputFolder()).filePath(balanceteFileName(package, QStringLiteral("2016"), month));
    }

    // A file that cannot be opened gives an empty array, the same as an empty file.
    QByteArray fileBytes(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    generation::RunContext context;
    FakeComputation computation;
    xml::CourtDocumentWriter writer{QStringLiteral("8.21.16.42"), nullptr};
    QString writtenFile;
    QStringList pcaspLog; // the generation-log rows asked for
};

} // namespace audesp::monthly::test
