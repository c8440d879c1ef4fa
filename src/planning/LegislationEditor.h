#pragma once

#include "core/data/ClientDataSet.h"

#include <QString>
#include <QStringList>

namespace audesp {
class FbAttachment;
class UserInteraction;
} // namespace audesp

namespace audesp::planning {

// TFrmCadLegis's work: the rows of LEGIS_AUDESP in cdslegis, ordered by year and number, edited
// one row at a time. A posted row and a deletion are written at once, in a transaction of the
// editor's own (never one another writer has open on the connection), so closing the window
// loses nothing. The connection and the user outlive it. Database errors of the reading throw
// DbError.
class LegislationEditor {
public:
    LegislationEditor(FbAttachment& db, UserInteraction& ui);

    ClientDataSet& cdslegis() { return m_rows; }
    // The choices of the type column, stored as they read.
    static const QStringList& types();

    // Reads the list again.
    void open();
    // Whether a row is being edited or inserted.
    bool editing() const;

    // The message of the first check the row being edited fails, in their order; empty when it
    // may be posted.
    QString failedCheck();
    // Posts the row being edited and writes it: a failed check is shown and the row stays in edit
    // (false); a row the database refuses rolls back, is undone in the list and the user is told
    // "Erro ao Gravar!!!" (false). True when nothing was pending or the row was written.
    bool post();
    // Drops the row being edited or inserted: the list and the table stay as they were.
    void cancelPending();
    // Deletes the current row after "Confirma a exclusão do registro?" (default No) and writes it
    // at once. True when the row was deleted.
    bool deleteCurrent();

private:
    bool apply();

    FbAttachment& m_db;
    UserInteraction& m_ui;
    ClientDataSet m_rows{QStringLiteral("cdslegis")};
};

} // namespace audesp::planning
