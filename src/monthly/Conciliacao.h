#pragma once

#include "core/text/Decimal.h"
#include "generation/StepResult.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace audesp {
class FbAttachment;
class UserInteraction;
} // namespace audesp

namespace audesp::generation {
struct MonthlyEnv;
struct RunContext;
} // namespace audesp::generation

namespace audesp::xml {
class CourtDocumentWriter;
} // namespace audesp::xml

namespace audesp::monthly {
class MonthlyDocuments;

// What the program gives the reconciliations besides the run: the court writer, the layout year
// of the schema name and the creation date written in the header.
struct ConciliacaoServices {
    explicit ConciliacaoServices(const xml::CourtDocumentWriter& w) : writer(w) {}

    const xml::CourtDocumentWriter& writer;
    QString anoLayout;
    QDate today = QDate::currentDate();
    // Seconds the marks wait for an account's row that another workstation holds.
    int markingLockTimeout = 5;
};

// The court's identification of a bank account, as staged.
struct DomicilioConciliacao {
    QString agencia;
    QString dvAgencia; // may be empty
    QString conta;
    QString dvConta; // may be empty
    QString problem; // why the register's branch cannot be read, naming the field; empty: none
};

// The identification of a suite bank account from its DESCON columns: the *_XML columns where
// they are filled, else derived from the account code (digits but the last, then the last
// character) and the branch (its digits padded to five, then the digit after a hyphen or "0"); a
// branch is read as generation::courtBranch reads it for every document.
DomicilioConciliacao domicilioConciliacao(const QString& conta, const QString& agencia,
                                          const QString& contaXml, const QString& dvContaXml,
                                          const QString& agenciaXml, const QString& dvAgenciaXml);

// A staged adjustment: a negative amount goes in as its absolute value under the opposite kind
// (1 <-> 2, 3 <-> 4).
struct AjusteConciliacao {
    int tipoTag = 0;
    Decimal valor;
};
AjusteConciliacao ajusteConciliacao(int tipoTag, const Decimal& valor);

// "AUDESP_CONCILIACAO_2016_03_ENT_1.XML", or with "COMPLEMENTO_" after "CONCILIACAO_".
QString conciliacaoFileName(bool complemento, const QString& ano, const QString& mm, const QString& entity);

// A reconciliation's difference as money, as the user reads amounts: "20,00", "1.234,56".
QString differenceText(const Decimal& value);

// Conciliacao: the bank reconciliations of the run's month (1 to 12) for the run's accounts: those
// chosen for the month, of the entity (or its group), never a 3111 account, as read when the run
// starts; that one set decides what is staged, written, marked and locked, whatever is chosen
// elsewhere meanwhile. Stages each account's identification, balances and adjusting items in one
// unit of work and writes, from what it staged, one Conciliacao per identification (or the
// negative declaration); whether the month went out (the document a complement) is decided in the
// present, and again before the file goes: a month another workstation sent meanwhile is not
// written. Once the file is on disk and free of problems, the accounts are marked sent with their
// lock at the month's end (a later lock stays), waiting `markingLockTimeout` seconds at most for a
// row another workstation holds (then nothing is marked, and the held accounts are named in the
// error log). When the accounts cannot be read, or a chosen one is not returned by the suite's
// reconciliation, nothing is written, staged or marked and the file in the folder stays. No run
// takes from the folder a reconciliation that went out: with nothing new to declare, no negative
// declaration takes the name of a document that went out (the month's record is kept or restored
// through the run's standing kinds), and a new document keeps such a file, or any file this
// program did not write as it stands, beside it under its name with "_SUBSTITUIDO_" and the
// moment (DocumentOutput); the user is told either way. A cancel seen only once the file and its
// marks stand is told with what the run left. Problems in the data are lines of the error log
// (WrittenWithProblems, nothing marked), among them a book balance other than the journal's balance
// of that bank account (its rows on the chart accounts that carry the bank domicile, by the bank
// identification) at the month's end. A failed staging, a cancel or a failed save write no file
// and give NotWritten; every unit of work is ended on every path.
generation::StepResult Conciliacao(generation::MonthlyEnv& env, const ConciliacaoServices& services,
                                   const QString& dtfim);

// The bank accounts the suite's reconciliation returns for the run's month, of the entity (or its
// group) and taking part in the reconciliations, when no account of theirs is chosen or sent for
// the month: those a negative declaration would leave out. Empty otherwise. Read in the present.
QStringList accountsANegativeDeclarationLeavesOut(FbAttachment& db, const generation::RunContext& context);

// Before a run whose reconciliation would declare nothing while the suite's reconciliation returns
// accounts of the month: the question, default No (back to choose the accounts in "Conciliação
// Bancária"). False on No; a yes is kept in the context, for the document that declares nothing.
bool confirmNegativeDeclaration(FbAttachment& db, UserInteraction& ui, generation::RunContext& context);

// Plugs the reconciliations in as the run's Conciliacao step (PREPARA_CONCILIACAO, then the
// document). `services` is asked at each run, since the program's values are set after start-up;
// its writer must outlive `steps`.
void addConciliacaoDocument(MonthlyDocuments& steps, std::function<ConciliacaoServices()> services);

} // namespace audesp::monthly
