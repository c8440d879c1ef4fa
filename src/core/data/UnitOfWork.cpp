#include "core/data/UnitOfWork.h"

#include "core/db/FbAttachment.h"
#include "core/db/Sql.h"

#include <QStringList>

#include <algorithm>

namespace audesp {
namespace {

// The outermost units open on this thread, in the order they were opened: a unit of the present
// opened inside one that stages comes after it, and the units opened inside it join it.
std::vector<UnitOfWork*>& openUnits() {
    thread_local std::vector<UnitOfWork*> units;
    return units;
}

} // namespace

QString RefusedRow::keyText() const {
    QStringList parts;
    for (const auto& [column, value] : key)
        parts << column + QLatin1Char('=') + toText(value);
    return parts.join(QStringLiteral("; "));
}

UnitOfWork::UnitOfWork(FbAttachment& db, LockWait wait) : m_db(db), m_outer(active(db)) {
    if (m_outer)
        return;
    if (Moment* moment = db.moment()) {
        m_savepoint = moment->openSavepoint(wait);
        m_transaction = moment->view();
    } else {
        m_transaction = db.beginPresent(wait);
    }
    openUnits().push_back(this);
}

UnitOfWork::UnitOfWork(PresentWrite, FbAttachment& db, LockWait wait) : m_db(db) {
    UnitOfWork* open = active(db);
    if (open && !open->staged()) {
        m_outer = open;
        return;
    }
    m_transaction = db.beginPresent(wait);
    openUnits().push_back(this);
}

UnitOfWork::~UnitOfWork() {
    if (m_outer) {
        if (!m_finished)
            m_outer->m_doomed = true;
        return;
    }
    unregister(); // the transaction, if still active, rolls back as it goes
    if (!m_savepoint.isEmpty() && !m_finished) {
        try {
            endSavepoint(false);
        } catch (const DbError&) {
            // The moment's transaction is gone with its connection: nothing of the unit stays.
        }
    }
}

UnitOfWork* UnitOfWork::active(const FbAttachment& db) {
    const auto& units = openUnits();
    for (auto unit = units.rbegin(); unit != units.rend(); ++unit)
        if (&(*unit)->m_db == &db)
            return *unit;
    return nullptr;
}

void UnitOfWork::abandon(const FbAttachment& db) noexcept {
    while (UnitOfWork* unit = active(db)) {
        unit->m_doomed = true;
        unit->m_transaction = FbTransaction();
        unit->unregister();
    }
}

bool UnitOfWork::failed() const {
    const UnitOfWork& whole = owner();
    return whole.m_doomed || !whole.m_refused.empty();
}

bool UnitOfWork::finish() {
    m_finished = true;
    if (m_outer)
        return !failed();
    unregister();
    if (!m_savepoint.isEmpty())
        return endSavepoint(!failed() && m_transaction.isActive());
    if (failed() || !m_transaction.isActive()) {
        m_transaction.rollback();
        return false;
    }
    try {
        m_transaction.commit();
    } catch (const DbError&) {
        m_transaction = FbTransaction(); // rolls back what the failed commit left
        throw;
    }
    return true;
}

void UnitOfWork::rollback() {
    m_finished = true;
    if (m_outer) {
        m_outer->m_doomed = true;
        return;
    }
    m_doomed = true;
    unregister();
    if (!m_savepoint.isEmpty())
        endSavepoint(false);
    else
        m_transaction.rollback();
}

bool UnitOfWork::endSavepoint(bool keep) {
    if (!m_transaction.isActive())
        return false; // abandoned with its connection
    const Sql name = Sql::identifier(m_savepoint);
    // Let go of the view whatever the statements below meet; the moment's transaction goes on.
    FbTransaction view = std::move(m_transaction);
    if (!keep)
        m_db.executeImmediate(view, "ROLLBACK TO SAVEPOINT " + name);
    m_db.executeImmediate(view, "RELEASE SAVEPOINT " + name + " ONLY");
    return keep;
}

void UnitOfWork::unregister() noexcept {
    auto& units = openUnits();
    units.erase(std::remove(units.begin(), units.end(), this), units.end());
}

} // namespace audesp
