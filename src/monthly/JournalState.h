#pragma once

#include <QDate>
#include <QList>

#include <cstdint>
#include <optional>

namespace audesp {
class FbTransaction;
}

namespace audesp::generation {
struct RunContext;
}

namespace audesp::monthly {

// What a run's trial balance and current-account detail read of the journal: the entries of the
// entities whose journal they read (the run's entity or its group, in the joint package too) up to
// the period's end, and those without a date, the months below the journal locks included (a lock
// lowered, an earlier month changed and the lock raised again leave the lock as it was); and the
// earliest of their locks, which a run finds lowered when another workstation reopened months the
// documents read as closed. An entity without a lock bounds nothing.
struct JournalScope {
    QList<int> entities;
    std::optional<QDate> after; // the earliest lock; none: an entity has none
    QDate until;
};

// The entries of a scope as one transaction sees them, counted with the versions the engine gave
// them: an entry added, changed or removed in between changes the count, the sum of the versions
// or the newest one.
struct JournalState {
    std::int64_t entries = 0;
    std::int64_t versionSum = 0;
    std::int64_t newestVersion = 0;

    friend bool operator==(const JournalState&, const JournalState&) = default;
};

// The scope of a run of `context` over `entities` (entityGroup), the locks as `transaction` reads them.
JournalScope journalScope(FbTransaction& transaction, const generation::RunContext& context,
                          const QList<int>& entities);
// The scope's entries as `transaction` sees them: a run's moment, or the present.
JournalState readJournalState(FbTransaction& transaction, const JournalScope& scope);

} // namespace audesp::monthly
