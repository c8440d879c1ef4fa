#pragma once

#include "annual/AnnualContext.h"
#include "generation/RunObserver.h"

#include <QDate>
#include <QString>

#include <optional>

namespace audesp {
class FbAttachment;
}

namespace audesp::annual {

class AnnualLog;
class BalanceSheets;

// How a run ended.
enum class RunOutcome {
    Refused,      // a pre-check failed: its message alone was shown, nothing written
    NoItem,       // no document ticked
    NotFinalised, // the journal has no closing of 31 December: its message alone
    Cancelled,    // "Operação Cancelada!!!"
    WithErrors,   // "Existem Arquivos Gerados com Erro!!!"
    Generated,    // "Arquivos gerados com sucesso!"
};

// The annual run (btngerarClick) apart from its window: the checks in their order, the
// balance-sheets document, the summary and the cancel. Messages and questions go through the log's
// user interaction. Window thread; one run at a time. An error the generator does not handle ends
// the run: the observer's end runs, then it propagates.
class AnnualRun {
public:
    // `iniSection` is the client's section of AUDESP.INI (its CNPJ); `anoLayout` the layout year;
    // `today` dates the document.
    AnnualRun(FbAttachment& db, AnnualLog& log, BalanceSheets& balancos, QString iniSection, int anoLayout,
              generation::RunObserver* observer = nullptr, QDate today = QDate::currentDate());

    RunOutcome execute(const AnnualChoices& choices);

    // The context of the last run, as far as its checks got.
    const AnnualContext& context() const { return m_context; }
    // Whether the last run saved its document ("&Imprimir Balanços" prints its log then).
    bool saved() const { return m_saved; }

private:
    std::optional<RunOutcome> preChecks(const AnnualChoices& choices);
    RunOutcome refuse(const QString& text, RunOutcome outcome = RunOutcome::Refused);

    FbAttachment& m_db;
    AnnualLog& m_log;
    BalanceSheets& m_balancos;
    QString m_iniSection;
    int m_anoLayout;
    generation::RunObserver* m_observer = nullptr;
    QDate m_today;
    AnnualContext m_context;
    bool m_saved = false;
};

} // namespace audesp::annual
