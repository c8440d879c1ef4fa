/*
 * Handles two kinds of journal lock: the single one on the client row, lifted around a repair, and
 * one per entity, moved forward after a monthly run. changeJournal calls TIRA_TRAVADIARIO before
 * its writes and hands the date it got to POE_TRAVADIARIO before committing; that date is the only
 * state between the two. For the entity locks, advancedEntityLock decides on dates alone,
 * advanceEntityLocks applies its answer to the rows, and TRAVA_DIARIO_ENTIDADE wraps this in its
 * own transaction and tells the user afterwards.
 */
#include "generation/JournalLocks.h"

#include "core/app/UserInteraction.h"
#include "core/data/UnitOfWork.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/db/Sql.h"
#include "core/text/Utils.h"

#include <utility>
#include <vector>

namespace audesp::generation {

QDate TIRA_TRAVADIARIO(FbTransaction& transaction) {
    // The moment's transaction would hold the client row until the run ends, and every present
    // write to it would wait for ever: the journal is repaired before a run's moment begins.
    if (transaction.inMoment())
        throw DbError(
            QStringLiteral("The journal is repaired before a document's moment begins, never in it"), {}, 0,
            QStringLiteral("UPDATE CADCLI SET TRAVADIARIO = NULL"));
    FbStatement read(transaction, "SELECT TRAVADIARIO FROM CADCLI");
    FbResultSet rs = read.open();
    // Stays invalid both for a missing row and for a NULL lock, the value POE_TRAVADIARIO takes as
    // nothing to write back.
    QDate saved;
    if (rs.next() && !rs.isNull(0))
        saved = rs.asDate(0);
    rs.close();
    if (saved.isValid())
        FbStatement(transaction, "UPDATE CADCLI SET TRAVADIARIO = NULL").execute();
    return saved;
}

void POE_TRAVADIARIO(FbTransaction& transaction, const QDate& saved) {
    if (!saved.isValid())
        return;
    FbStatement write(transaction, "UPDATE CADCLI SET TRAVADIARIO = ?");
    write.set(0, saved);
    write.execute();
}

std::optional<QDate> advancedEntityLock(const QDate& current, int month, int year) {
    // Period 14 leaves here, together with any number that is no month.
    if (month < 1 || month > 13)
        return std::nullopt;
    if (month == 13 && !current.isValid())
        return std::nullopt;
    const QDate target = month == 13 ? QDate(year, 12, 31) : QDate(year, month, ULTIMO_DIA_MES(month, year));
    // For March 2016 the target is 31/03/2016: a lock of 29/02/2016 moves to it, one of 30/04/2016
    // stays. An equal date passes, so the lock is written again unchanged.
    if (current.isValid() && current > target)
        return std::nullopt;
    return target;
}

std::optional<QDate> advanceEntityLocks(FbTransaction& tr, const QString& entity, int month, int year,
                                        bool pacoteConjunto) {
    // The rows are read to the end and the cursor closed before the first update, which writes to
    // the same table.
    std::vector<std::pair<QString, QDate>> locks;
    {
        FbStatement select(
            tr, pacoteConjunto
                    ? Sql("SELECT EMPRESA, TRAVADIARIO FROM TABEMPRESA WHERE (GERA_AUDESP = "
                          "'S' OR EMPRESA = (SELECT CADCLI.EMPRESA FROM CADCLI))")
                    : Sql("SELECT EMPRESA, TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = ?", entity));
        FbResultSet rs = select.open();
        while (rs.next())
            locks.emplace_back(rs.asString(0), rs.isNull(1) ? QDate() : rs.asDate(1));
    }
    // One date is enough for a joint package: the target depends on month and year only, so all
    // locks that move get the same one.
    std::optional<QDate> announced;
    FbStatement update(tr, "UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ?");
    for (const auto& [empresa, current] : locks) {
        const std::optional<QDate> next = advancedEntityLock(current, month, year);
        if (!next)
            continue;
        update.set(0, *next);
        update.set(1, empresa);
        update.execute();
        if (current.isValid() && *next != current)
            announced = *next;
    }
    // Runs even when no entity lock moved, as in period 14.
    FbStatement(tr, " UPDATE CADCLI SET TRAVA = NULL, TRAVADIARIO = NULL ").execute();
    return announced;
}

void holdEntityLocks(FbTransaction& tr, const QList<int>& entities, const QString& entity,
                     bool pacoteConjunto) {
    std::vector<FbValue> codes;
    for (const int code : entities)
        codes.emplace_back(std::int32_t(code));
    // Must select the same rows as advanceEntityLocks, or a lock would be moved without having
    // been held.
    const Sql moved = pacoteConjunto
                          ? Sql("(GERA_AUDESP = 'S' OR EMPRESA = (SELECT CADCLI.EMPRESA FROM CADCLI))")
                          : Sql("EMPRESA = ?", entity);
    FbStatement select(tr, "SELECT EMPRESA FROM TABEMPRESA WHERE " + moved +
                               (codes.empty() ? Sql() : " OR " + inValues("EMPRESA", codes)) + " WITH LOCK");
    // Each row is locked as it is fetched.
    FbResultSet rs = select.open();
    // The fetch is the work, so the body is empty; leaving the loop early would leave the
    // remaining rows unlocked.
    while (rs.next()) {
    }
}

void announceEntityLock(UserInteraction& ui, const QDate& lock) {
    ui.showMessage(
        MessageIcon::Warning, QStringLiteral("SEGURANÇA AUDESP"),
        QStringLiteral("Trava de segurança contra alterações no DIÁRIO-AUDESP foi alterada até \"") +
            lock.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\"!"));
}

void TRAVA_DIARIO_ENTIDADE(FbAttachment& db, UserInteraction& ui, const QString& entity, int month, int year,
                           bool pacoteConjunto) {
    UnitOfWork unit(presentWrite, db);
    const std::optional<QDate> announced =
        advanceEntityLocks(unit.transaction(), entity, month, year, pacoteConjunto);
    // The box waits for finish() to give true, so it names no date before the unit has ended.
    if (unit.finish() && announced)
        announceEntityLock(ui, *announced);
}

} // namespace audesp::generation
