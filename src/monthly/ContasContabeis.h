#pragma once

#include "core/text/Decimal.h"
#include "generation/DocumentOutput.h"
#include "generation/RunContext.h"
#include "monthly/DocumentSteps.h"
#include "trialbalance/JournalSelection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace audesp {
class FbTransaction;
}

namespace audesp::generation {
struct JournalCodes;
struct MonthlyEnv;
} // namespace audesp::generation

namespace audesp::trialbalance {
struct PlannedMonth;
}

namespace audesp::xml {
class CourtDocumentWriter;
class TXMLDocument;
} // namespace audesp::xml

namespace audesp::monthly {
class ContasMantidas14;
class MonthlyDocuments;

// CALCULA_BALANCETE as the trial-balance document needs it: computes month `mes` of the trial
// balance of `entidade` (scope kind `tipo`, 0 = the entity or its group) into CONPLA_TCE_MES. A
// refusal is shown to the user by the computation itself and answered with its message; the
// document is then not written. Database errors throw.
class TrialBalanceComputation {
public:
    virtual ~TrialBalanceComputation() = default;
    virtual std::optional<QString> CALCULA_BALANCETE(int mes, int tipo, const QString& entidade) = 0;

    // Whether the stored month is what the journal gives now, computed without writing anything
    // and without a word to the user: Unknown when that cannot be told (the computation would
    // refuse, or this one cannot look; the default).
    enum class Stored { Unknown, Current, Outdated };
    virtual Stored compareStored(int mes, int tipo, const QString& entidade);
    // CALCULA_BALANCETE, writing what the last compareStored() of the same month computed when it
    // computed one (the same moment gives the same month); by default it computes.
    virtual std::optional<QString> writeCompared(int mes, int tipo, const QString& entidade);
    // The account codes of the journal the last call read, when it computed: the document's check of
    // the journal then needs no reading of its own.
    virtual std::optional<trialbalance::JournalCodes> journalCodes() const { return std::nullopt; }
    // A month planned earlier in the run's moment for entity `entidade`: the next computation or
    // comparison of that month (TIPO 0) takes it instead of reading the journal, once. Null: none.
    virtual void offerPlanned(std::shared_ptr<const trialbalance::PlannedMonth>,
                              const QString& /*entidade*/) {}
};

// What the program gives the document besides the run: the layout year (ANO_LAYOUT), the
// creation date written in the header, and the data module's GRAVA_LOG_PCASP for the generation-log
// row of the written document (none: no row).
struct ContasContabeisSettings {
    QString anoLayout;
    QDate today = QDate::currentDate();
    generation::GravaLogPcasp gravaLogPcasp;
};

// Whether the chart nature `dc` is one: "D" or "C".
bool naturezaValida(const QString& dc);

// NATUREZA_SALDO: "C" below zero, "D" above; a zero balance takes the chart nature `dc` when it is
// one (naturezaValida), else the class of the account (odd classes debit, even credit; "D" when
// the code starts with no digit).
QString NATUREZA_SALDO(const QString& dc, const QString& balco, const Decimal& saldo);

// The file name of the month's document: package, layout year, two-digit month and month text.
QString balanceteFileName(generation::Package package, const QString& anoLayout, int month);
// The names the month's document had in earlier versions, removed once the new file is written.
QStringList olderFileNames(generation::Package package, const QString& anoLayout, int month);
// The schema base name: XSD_CONTASCONTABEIS, or its _13 and _14 variants for the closing periods.
QString balanceteSchemaName(const QString& anoLayout, int month);

// One row of CONPLA_TCE_MES of the scope, with its entity's court code (none when the entity has
// none) and the chart nature of its account.
struct BalanceteRow {
    QString balco;
    int ug = 0;
    std::optional<int> codAudesp;
    Decimal saldoInicial;
    Decimal credi;
    Decimal debit;
    QString dc;
};

// One MovimentoMensal of the document.
struct BalanceteLine {
    QString conta;
    std::optional<int> entidadeCtb; // none: no entity of the line has a court code
    Decimal saldoInicial;
    Decimal credi;
    Decimal debit;
    QString dc;
    QStringList ugs; // the entities summed into the line
};

// The document's lines from the scope's rows (in account order): one per account and court code,
// its figures the sums of the rows (the indicators and entities) it stands for, as the court keys a
// line; with `totalLine` (joint package) also one per account with court code 0 and the sums of
// all rows. Ordered by account, then court code (lines without one last).
std::vector<BalanceteLine> balanceteLines(const std::vector<BalanceteRow>& rows, bool totalLine);

// ContasContabeis: the trial balance by accounting account of the run's month and package,
// written through the court writer into the run's output folder. Problems go to the run's logs;
// questions and boxes through the run's user interaction. A document stopped by a check, a No or a
// cancel writes no file and leaves an older file of the same name as it was.
class ContasContabeis {
public:
    ContasContabeis(generation::MonthlyEnv& env, TrialBalanceComputation& computation,
                    const xml::CourtDocumentWriter& writer, ContasContabeisSettings settings);

    generation::StepResult run();

    // The file written by the last run (empty when none was).
    const QString& writtenFile() const { return m_writtenFile; }

private:
    std::optional<QDate> periodStart();
    bool closingNeedsRedoing();
    bool ensureTrialBalance(const QDate& periodStart);
    bool askRecalculation();
    bool compute(bool compared = false);
    void refuse(const QString& message);
    bool monthHasRows();
    bool coverageAccepted(const QDate& periodStart);
    bool continueWithout(const QString& sentence);
    void totalsCheck();
    void journalCheck();
    generation::JournalCodes journalCodesOf(const trialbalance::MonthSelection& month, FbTransaction& tr);
    std::vector<BalanceteLine> readLines(const ContasMantidas14* kept);
    bool addLines(xml::TXMLDocument& document, const std::vector<BalanceteLine>& lines);
    void noLines();
    void fail(const QString& message);

    generation::MonthlyEnv& m_env;
    const generation::RunContext& m_context;
    TrialBalanceComputation& m_computation;
    const xml::CourtDocumentWriter& m_writer;
    ContasContabeisSettings m_settings;
    QString m_exercise;
    QString m_writtenFile;
    int m_linesRow = -1; // the file-log row "ContaContabil"
    bool m_errorMark = false;
    bool m_computed = false; // the month was computed (or compared) from the journal by this run
};

// Plugs the trial balance in as the run's ContaContabil step: PREPARA_CONTA_CONTABIL, then this
// document. `computation` and `writer` must outlive `steps`.
// `settings` is asked at each run, since the program's values are set after start-up.
void addContaContabilStep(MonthlyDocuments& steps, TrialBalanceComputation& computation,
                          const xml::CourtDocumentWriter& writer,
                          std::function<ContasContabeisSettings()> settings);

} // namespace audesp::monthly
