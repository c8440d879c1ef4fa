#pragma once

#include "core/db/FbTransaction.h"

#include <QList>
#include <QString>

#include <optional>

namespace audesp {
class FbAttachment;
}

namespace audesp::generation {

struct RunContext;

// Who works on a month, as the workstation that holds it says of itself.
struct MonthHolder {
    QString user;    // the suite's user name; may be empty
    QString station; // the machine's name
    QString task;    // what is done to the month, a participle: "gerado", "carregado", "alterado"

    // This machine, as `user`, doing `task`.
    static MonthHolder here(const QString& user, const QString& task);
};

// One workstation at a time works on an entity's month: a monthly run from its first read to its
// records and marks, the loading of another entity's document of the month, a change to the
// month's choice of reconciled accounts. The hold is the entities' rows of the month in
// ADP_GERACAO, written in a transaction kept open for the object's life and rolled back when it
// goes; it never waits: a month another workstation holds is refused at once, and refusal() says
// so in Portuguese, naming who holds it as far as the engine lets this attachment see (its
// monitoring tables show the holder's attachments to the same login or to SYSDBA). On a year
// database without ADP_GERACAO nothing is held and everything is allowed, as before the table.
// Window thread; database errors other than a held row propagate.
class MonthHold {
public:
    // Holds month `month` (1 to 14) of exercise `exercise` for each of `entities`.
    MonthHold(FbAttachment& db, QList<int> entities, const QString& exercise, int month,
              const MonthHolder& me);
    ~MonthHold();
    MonthHold(const MonthHold&) = delete;
    MonthHold& operator=(const MonthHold&) = delete;

    // Whether this workstation may work on the month: it holds it, or the database keeps no holds.
    bool held() const { return m_held; }
    // Why not: "O mês de Março de 2016 da entidade 1 está sendo gerado em outra estação (…)…".
    const QString& refusal() const { return m_refusal; }
    // Says to other workstations, while the hold lasts, that this run wrote a file of digest
    // `digest` (writerInProgress); nothing on a database that keeps no holds.
    void announceWritten(const QString& digest);

private:
    void refuse(int entity, const QString& exercise, int month);

    FbAttachment& m_db;
    FbTransaction m_transaction;
    bool m_held = true;
    QString m_refusal;
};

// Who wrote a file of digest `digest` in a run that has not ended, on another attachment, as far
// as the engine lets `db` see (MonthHold::announceWritten); none when no such run is seen.
std::optional<MonthHolder> writerInProgress(FbAttachment& db, const QString& digest);
// "usuário ANA, estação PC-01", or empty when neither is known.
QString holderText(const MonthHolder& holder);

// The entities a monthly run writes the month of: its entity or, grouped by court code, every
// entity sharing its code; for the joint package every entity of the installation.
QList<int> runEntities(FbAttachment& db, const RunContext& context);
// The entities whose journal a monthly run reads: its entity or, grouped by court code, every
// entity sharing its code, the joint package's too (the other entities' figures are their staged
// or loaded rows).
QList<int> entityGroup(FbAttachment& db, const RunContext& context);

} // namespace audesp::generation
