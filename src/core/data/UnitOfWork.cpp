#include "core/data/UnitOfWork.h"

#include "core/db/FbAttachment.h"

#include <QStringList>

#include <algorithm>

namespace audesp {
namespace {

// The outermost units open on this thread, one per attachment at most.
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
    m_transaction = db.begin(wait);
    openUnits().push_back(this);
}

UnitOfWork::~UnitOfWork() {
    if (m_outer) {
        if (!m_finished)
            m_outer->m_doomed = true;
        return;
    }
    unregister(); // the transaction, if still active, rolls back as it goes
}

UnitOfWork* UnitOfWork::active(const FbAttachment& db) {
    for (UnitOfWork* unit : openUnits())
        if (&unit->m_db == &db)
            return unit;
    return nullptr;
}

void UnitOfWork::abandon(const FbAttachment& db) noexcept {
    if (UnitOfWork* unit = active(db)) {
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
    m_transaction.rollback();
}

void UnitOfWork::unregister() noexcept {
    auto& units = openUnits();
    units.erase(std::remove(units.begin(), units.end(), this), units.end());
}

} // namespace audesp
