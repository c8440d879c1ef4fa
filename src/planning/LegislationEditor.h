#pragma once

#include "core/data/ClientDataSet.h"
#include "core/db/FbTransaction.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace audesp {
class FbAttachment;
class UserInteraction;
} // namespace audesp

namespace audesp::planning {

// TFrmCadLegis's work: the rows of LEGIS_AUDESP in cdslegis, ordered by year and number, edited
// one row at a time. A posted row and a deletion are written at once (the database's refusal is
// told then), in a transaction of the editor's own (never one another writer has open on the
// connection) that stays open until save() commits every change since the list was opened, or
// discard() (or the editor's end) drops them all: nothing is saved before the user confirms. The
// connection and the user outlive it. Database errors of the reading throw DbError.
class LegislationEditor {
public:
    LegislationEditor(FbAttachment& db, UserInteraction& ui);

    ClientDataSet& cdslegis() { return m_rows; }
    // The choices of the type column, stored as they read.
    static const QStringList& types();

    LegislationEditor(const LegislationEditor&) = delete;
    LegislationEditor& operator=(const LegislationEditor&) = delete;
    ~LegislationEditor();

    // Reads the list again (what is not saved stays pending).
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

    // Whether rows were written that save() has not yet committed.
    bool unsaved() const;
    // Commits what was written since the last save or discard: false, with "Erro ao Gravar!!!",
    // when the database refuses the commit (everything then stays pending).
    bool save();
    // Drops every change since the last save: the pending edit, the rows written and deleted; the
    // list is read again.
    void discard();

private:
    bool apply();

    FbAttachment& m_db;
    UserInteraction& m_ui;
    ClientDataSet m_rows{QStringLiteral("cdslegis")};
    std::optional<FbTransaction> m_unsaved;
};

} // namespace audesp::planning
