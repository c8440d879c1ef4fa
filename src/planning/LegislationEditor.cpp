/*
 * Edits the rows of LEGIS_AUDESP through an in-memory dataset and a transaction that stays open
 * between calls. A row goes from the dataset's edit buffer through the checks into its change log,
 * and apply() writes that log to the database; deletions take the same path without the checks.
 * save() commits the transaction, while discard() and the destructor roll it back. The dataset and
 * the optional transaction are the shared state, so an edit must be posted before save() can
 * include it.
 */
#include "planning/LegislationEditor.h"

#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbTransaction.h"
#include "core/text/Cp1252.h"

#include <QRegularExpression>

namespace audesp::planning {

LegislationEditor::LegislationEditor(FbAttachment& db, UserInteraction& ui) : m_db(db), m_ui(ui) {
    // A refused row is undone in memory: the list shows what the database holds.
    m_rows.setReconcileHandler([](const UpdateError&) { return ReconcileAction::Cancel; });
}

LegislationEditor::~LegislationEditor() {
    // What was not confirmed is not kept.
    if (m_unsaved && m_unsaved->isActive())
        m_unsaved->rollback();
}

const QStringList& LegislationEditor::types() {
    static const QStringList choices{QStringLiteral("03 - LEI"), QStringLiteral("06 - DECRETO")};
    return choices;
}

void LegislationEditor::open() {
    m_rows.close();
    openQuery(m_rows, m_db, "select * from legis_audesp order by ano, numero");
    // The query's order covers only the rows it read; the index also puts rows added or changed
    // later in their place.
    m_rows.setIndexFieldNames(QStringLiteral("ANO;NUMERO"));
}

bool LegislationEditor::editing() const {
    return m_rows.state() == ClientDataSet::State::Edit || m_rows.state() == ClientDataSet::State::Insert;
}

QString LegislationEditor::failedCheck() {
    const auto blank = [this](const char* field) {
        return m_rows.fieldByName(QString::fromLatin1(field)).asString().trimmed().isEmpty();
    };
    const auto noDate = [this](const char* field) {
        return !m_rows.fieldByName(QString::fromLatin1(field)).asDate().isValid();
    };
    // What Windows-1252 lacks the database would store as "?".
    const auto unstorable = [this](const char* field) {
        // Each character goes to Windows-1252 and back: "é" returns unchanged, "→" does not and is
        // collected, once however often it occurs.
        QString lacking;
        for (const QChar c : m_rows.fieldByName(QString::fromLatin1(field)).asString())
            if (fromCp1252(toCp1252(QString(c))) != QString(c) && !lacking.contains(c))
                lacking += c;
        return lacking;
    };
    if (blank("TIPO"))
        return QStringLiteral("Tipo da Legislação deve ser informado!!!");
    if (blank("NUMERO"))
        return QStringLiteral("Número da Legislação deve ser informado!!!");
    if (const QString lacking = unstorable("NUMERO"); !lacking.isEmpty())
        return QStringLiteral("Número da Legislação tem caracteres que o banco de dados não guarda (%1): "
                              "corrija-o!!!")
            .arg(lacking);
    if (blank("ANO"))
        return QStringLiteral("Ano da Legislação deve ser informado!!!");
    // Four digits: a year typed with the letter O is none.
    static const QRegularExpression kYear(QStringLiteral("^[0-9]{4}$"));
    // Blanks around the year are tolerated because post() trims them before storing: " 2024 "
    // passes, "24" and "2O24" do not.
    if (!kYear.match(m_rows.fieldByName(QStringLiteral("ANO")).asString().trimmed()).hasMatch())
        return QStringLiteral("Ano da Legislação digitado inválido!!!");
    if (noDate("DTPUBL"))
        return QStringLiteral("Data de Publicação deve ser informada!!!");
    if (noDate("DTVIGE"))
        return QStringLiteral("Data de Vigência deve ser informada!!!");
    if (blank("DESCRICAO"))
        return QStringLiteral("Descrição deve ser informada!!!");
    if (const QString lacking = unstorable("DESCRICAO"); !lacking.isEmpty())
        return QStringLiteral("Descrição tem caracteres que o banco de dados não guarda (%1): corrija-a!!!")
            .arg(lacking);
    return {};
}

// With no row in edit it succeeds at once, so a caller may post before any other step without
// asking editing() first.
bool LegislationEditor::post() {
    if (!editing())
        return true;
    if (const QString message = failedCheck(); !message.isEmpty()) {
        m_ui.information(message);
        return false;
    }
    // The number and the year as the documents cite them, without the blanks typed around them.
    for (const char* field : {"NUMERO", "ANO"}) {
        // The trimming must come before the dataset's post, while the row still accepts values.
        const Field f = m_rows.fieldByName(QString::fromLatin1(field));
        if (f.asString() != f.asString().trimmed())
            f.setValue(f.asString().trimmed());
    }
    m_rows.post();
    return apply();
}

void LegislationEditor::cancelPending() {
    if (editing())
        m_rows.cancel();
}

bool LegislationEditor::deleteCurrent() {
    if (editing() && m_rows.state() == ClientDataSet::State::Insert) {
        // A row not yet posted only goes away.
        m_rows.cancel();
        return true;
    }
    // An edit in progress is dropped before the question, so answering No keeps the row but not
    // the edit.
    m_rows.cancel();
    if (m_rows.isEmpty() || !m_ui.confirm(QStringLiteral("Confirma a exclusão do registro?")))
        return false;
    m_rows.deleteRecord();
    return apply();
}

bool LegislationEditor::apply() {
    if (m_rows.changeCount() == 0)
        return true;
    // The first write begins the transaction and later ones join it, so one commit or rollback
    // covers them all.
    if (!m_unsaved || !m_unsaved->isActive())
        m_unsaved.emplace(m_db.begin());
    int failed = 0;
    {
        FbRowWriter writer(*m_unsaved, QStringLiteral("LEGIS_AUDESP"));
        // The -1 sets no limit on errors: the remaining changes are still tried after a refusal,
        // and the result counts the refused ones.
        failed = m_rows.applyUpdates(writer, -1);
    }
    if (failed == 0)
        return true;
    // The refused statement left nothing behind; the rows written before it stay pending.
    m_ui.error(QStringLiteral("Erro ao Gravar!!!"));
    return false;
}

// Goes by the open transaction, not by a count of rows.
bool LegislationEditor::unsaved() const {
    return m_unsaved && m_unsaved->isActive();
}

bool LegislationEditor::save() {
    if (!unsaved())
        return true;
    try {
        m_unsaved->commit();
    } catch (const DbError&) {
        m_ui.error(QStringLiteral("Erro ao Gravar!!!"));
        return false;
    }
    // Reached only after a successful commit; on failure the transaction is kept, so the user can
    // try again or discard.
    m_unsaved.reset();
    return true;
}

void LegislationEditor::discard() {
    cancelPending();
    if (unsaved())
        m_unsaved->rollback();
    m_unsaved.reset();
    // Reading again comes after the rollback, so the list loses the dropped changes; a list never
    // opened stays closed.
    if (m_rows.active())
        open();
}

} // namespace audesp::planning
