/*
 * Claims a month by leaving uncommitted writes of its rows open in one transaction, so that
 * another workstation writing the same rows fails at once. The same transaction carries context
 * variables that say who works there, on what, and which entities it has taken. A workstation that
 * is refused first rolls back its own transaction, then looks up those variables in the engine's
 * monitoring tables to word the refusal. Digests of written files are published and looked up the
 * same way. The last part works out which entities a run concerns.
 */
#include "generation/MonthHold.h"

#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "generation/Queries.h"
#include "generation/RunContext.h"

#include <QSysInfo>

#include <algorithm>

namespace audesp::generation {

namespace {

// The engine's code for a key another transaction inserted and has not committed yet.
constexpr std::intptr_t kUniqueKeyViolation = 335544665;

// The context variable by which the holder of an entity's month is found among the attachments.
QString holdName(int entity, const QString& exercise, int month) {
    // The month is padded to two digits: entity 1, exercise 2016, month 3 gives
    // AUDESP_MES_1_2016_03. The constructor sets this name and refuse() searches for it, so both
    // must build it here.
    return QStringLiteral("AUDESP_MES_%1_%2_%3")
        .arg(entity)
        .arg(exercise)
        .arg(month, 2, 10, QLatin1Char('0'));
}

// "Março de 2016", "13º Encerramento Parcial de 2016".
QString periodText(const QString& exercise, int month) {
    // Months 13 and 14 are closing periods, not calendar months, so they are introduced as "O
    // período".
    return (month <= 12 ? QStringLiteral("O mês de ") : QStringLiteral("O período ")) + monthText(month) +
           QStringLiteral(" de ") + exercise;
}

} // namespace

MonthHolder MonthHolder::here(const QString& user, const QString& task) {
    return {user.trimmed(), QSysInfo::machineHostName(), task};
}

MonthHold::MonthHold(FbAttachment& db, QList<int> entities, const QString& exercise, int month,
                     const MonthHolder& me)
    : m_db(db) {
    // Without the table the transaction is never begun and m_held keeps its initial true. The
    // destructor and announceWritten() recognise this case by the inactive transaction.
    if (!query::tableExists(db, QStringLiteral("ADP_GERACAO")))
        return;
    // Two runs with entities in common take them in the same ascending order, so the one that gets
    // the lowest common entity first cannot be stopped by the other. Unsorted, one could take 1
    // and the other 2, and both would be refused. Sorting also brings duplicates together for
    // std::unique.
    std::sort(entities.begin(), entities.end());
    entities.erase(std::unique(entities.begin(), entities.end()), entities.end());
    const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    // A row someone else is writing must raise an error immediately, because the catch below turns
    // that error into the refusal. A waiting transaction would stand still until the other run
    // ended.
    m_transaction = db.beginPresent(LockWait::none());
    // Who holds the month, for the others' monitoring tables: variables of this transaction.
    FbStatement tell(m_transaction, "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', CAST(? AS VARCHAR(80)), "
                                    "CAST(? AS VARCHAR(255))) FROM RDB$DATABASE");
    const auto setVariable = [&](const QString& name, const QString& value) {
        tell.set(0, name);
        tell.set(1, value);
        FbResultSet set = tell.open(); // the value is set as the row is fetched
        set.next();
        set.close();
    };
    // The holder's details are set before any row is written, so a workstation that runs into a
    // row can already read whose it is.
    setVariable(QStringLiteral("AUDESP_USUARIO"), me.user);
    setVariable(QStringLiteral("AUDESP_ESTACAO"), me.station);
    setVariable(QStringLiteral("AUDESP_TAREFA"), me.task);
    // The rows carry nothing but their key; what counts is that the write stays uncommitted. The
    // update half covers a row that is already committed, the insert half a month that has none.
    FbStatement hold(m_transaction,
                     "UPDATE OR INSERT INTO ADP_GERACAO (EMPRESA, EXERC, MES) VALUES (?, ?, ?) "
                     "MATCHING (EMPRESA, EXERC, MES)");
    for (const int entity : entities) {
        try {
            hold.set(0, std::int32_t(entity));
            hold.set(1, exercise);
            hold.set(2, mm);
            hold.execute();
        } catch (const DbError& e) {
            // Two errors mean that another transaction has the row: a lock conflict on an existing
            // row, or a key clash with an insert not yet committed. Anything else is a real
            // database failure and goes to the caller.
            if (!e.lockConflict() && !e.hasCode(kUniqueKeyViolation))
                throw;
            // One refused entity gives up the whole hold: for entities 1, 2 and 5, a conflict at 5
            // releases 1 and 2 as well. The rollback comes before refuse(), which reads in a
            // transaction of its own.
            m_transaction.rollback();
            m_held = false;
            refuse(entity, exercise, month);
            return;
        }
        // Set once the row is written, so the variable's presence means that this transaction
        // holds that entity. The value itself is not read.
        setVariable(holdName(entity, exercise, month), QStringLiteral("1"));
    }
}

MonthHold::~MonthHold() {
    // Inactive when the database has no ADP_GERACAO or when the month was refused and already
    // rolled back.
    if (!m_transaction.isActive())
        return;
    try {
        m_transaction.rollback();
    } catch (const DbError&) {
        // A connection gone took the hold with it.
    }
}

namespace {

// The holder of the transaction on another attachment that set context variable `variable`.
std::optional<MonthHolder> holderBy(FbAttachment& db, const QString& variable) {
    std::optional<MonthHolder> holder;
    try {
        // The monitoring tables keep one snapshot for the life of a transaction, so a new one is
        // begun for each search to see the holders of this moment.
        FbTransaction tr = db.beginPresentRead();
        // The inner query finds the transaction that set the variable; the outer one returns all
        // the variables of that transaction, which is how the user, station and task come along.
        // This attachment's own transactions are excluded, so a run does not find itself.
        FbStatement st(tr, "SELECT V.MON$VARIABLE_NAME, V.MON$VARIABLE_VALUE FROM MON$CONTEXT_VARIABLES V "
                           "WHERE V.MON$TRANSACTION_ID IN (SELECT H.MON$TRANSACTION_ID FROM "
                           "MON$CONTEXT_VARIABLES H INNER JOIN MON$TRANSACTIONS T ON T.MON$TRANSACTION_ID = "
                           "H.MON$TRANSACTION_ID WHERE H.MON$VARIABLE_NAME = ? AND T.MON$ATTACHMENT_ID <> "
                           "CURRENT_CONNECTION)");
        st.set(0, variable);
        FbResultSet rs = st.open();
        while (rs.next()) {
            // Any row proves that there is a holder, even if none of its three details is
            // recognised. An empty optional therefore means that no holder was seen, not that a
            // holder gave no name.
            if (!holder)
                holder.emplace();
            const QString name = rs.asString(0).trimmed();
            const QString value = rs.asString(1).trimmed();
            if (name == QLatin1String("AUDESP_USUARIO"))
                holder->user = value;
            else if (name == QLatin1String("AUDESP_ESTACAO"))
                holder->station = value;
            else if (name == QLatin1String("AUDESP_TAREFA"))
                holder->task = value;
        }
        rs.close();
        tr.commit();
    } catch (const DbError&) {
        // The engine does not show this login the other attachments: who holds it is not known.
    }
    return holder;
}

QString writtenName(const QString& digest) {
    // The prefix has 11 characters, so with at most 64 of the digest the name stays within the 80
    // to which the statements cast it.
    return QStringLiteral("AUDESP_XML_") + digest.left(64);
}

} // namespace

QString holderText(const MonthHolder& holder) {
    QStringList who;
    if (!holder.user.isEmpty())
        who << QStringLiteral("usuário ") + holder.user;
    if (!holder.station.isEmpty())
        who << QStringLiteral("estação ") + holder.station;
    return who.join(QStringLiteral(", "));
}

std::optional<MonthHolder> writerInProgress(FbAttachment& db, const QString& digest) {
    return holderBy(db, writtenName(digest));
}

void MonthHold::announceWritten(const QString& digest) {
    if (!m_transaction.isActive())
        return;
    // A variable per digest, so a run that writes several files announces them side by side. They
    // vanish with the transaction that the destructor rolls back.
    FbStatement tell(m_transaction, "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', CAST(? AS VARCHAR(80)), "
                                    "'1') FROM RDB$DATABASE");
    tell.set(0, writtenName(digest));
    FbResultSet set = tell.open(); // the value is set as the row is fetched
    set.next();
    set.close();
}

void MonthHold::refuse(int entity, const QString& exercise, int month) {
    // When the holder cannot be seen, the empty one leaves the sentence whole: the task falls back
    // to "gerado" and the parentheses are dropped.
    const MonthHolder holder = holderBy(m_db, holdName(entity, exercise, month)).value_or(MonthHolder());
    const QString who = holderText(holder);
    m_refusal = periodText(exercise, month) + QStringLiteral(" da entidade ") + QString::number(entity) +
                QStringLiteral(" está sendo ") +
                (holder.task.isEmpty() ? QStringLiteral("gerado") : holder.task) +
                QStringLiteral(" em outra estação") +
                (who.isEmpty() ? QString() : QStringLiteral(" (") + who + u')') +
                QStringLiteral(". Aguarde o fim desse trabalho e tente novamente.");
}

namespace {

QList<int> entitiesOf(FbAttachment& db, const RunContext& context, bool every) {
    const int entity = context.entity().trimmed().toInt();
    if (!every && !context.geraCodigoAudesp)
        return {entity};
    // The run's own entity is put in first, so the result contains it even if the query returns no
    // row. The query normally returns it again, hence the removal of duplicates at the end.
    QList<int> entities{entity};
    FbTransaction tr = db.beginPresentRead();
    FbStatement st(tr, every ? Sql("SELECT EMPRESA FROM TABEMPRESA")
                             : Sql("SELECT EMPRESA FROM TABEMPRESA WHERE CODAUDESP = ?",
                                   query::textOrNull(context.codAudesp)));
    FbResultSet rs = st.open();
    while (rs.next())
        entities << rs.asInt(0);
    rs.close();
    tr.commit();
    std::sort(entities.begin(), entities.end());
    entities.erase(std::unique(entities.begin(), entities.end()), entities.end());
    return entities;
}

} // namespace

QList<int> runEntities(FbAttachment& db, const RunContext& context) {
    return entitiesOf(db, context, context.pacoteConjunto());
}

QList<int> entityGroup(FbAttachment& db, const RunContext& context) {
    return entitiesOf(db, context, false);
}

} // namespace audesp::generation
