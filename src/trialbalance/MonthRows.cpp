/*
 * Plans the writes that bring a month's stored rows to the computed ones, without touching the
 * database. Stored rows are grouped by key, each computed row takes its group out of the hash, and
 * the groups still there at the end become deletions.
 */
#include "MonthRows.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace audesp::trialbalance {

namespace {

QString withoutTrailingBlanks(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    return text.left(n);
}

// A null indicator stays null rather than becoming an empty text, so the two remain different
// keys.
RowKey keyOf(int ug, const QString& balco, const std::optional<QString>& isf) {
    return {ug, withoutTrailingBlanks(balco),
            isf ? std::optional(withoutTrailingBlanks(*isf)) : std::nullopt};
}

// Whether the stored row already holds the computed one, to the character and the cent.
bool holds(const StoredRow& s, const TrialBalanceRow& r) {
    // Texts are compared untrimmed, unlike in the key: a stored "111 " finds the computed "111" by
    // key but still counts as different and is updated.
    return s.ug == r.ug && s.balco == r.balco && s.isf == r.isf && s.saldoInicial == r.saldoInicial &&
           s.debit == r.debit && s.credi == r.credi && s.saldoFinal == r.saldoFinal;
}

} // namespace

MonthWrites planMonthWrites(const std::vector<StoredRow>& stored,
                            const std::vector<TrialBalanceRow>& computed) {
    if (stored.empty())
        return {{}, {}, computed};
    QHash<RowKey, std::vector<const StoredRow*>> byKey;
    byKey.reserve(static_cast<qsizetype>(stored.size()));
    for (const StoredRow& s : stored)
        byKey[keyOf(s.ug, s.balco, s.isf)].push_back(&s);
    MonthWrites writes;
    for (const TrialBalanceRow& r : computed) {
        const RowKey key = keyOf(r.ug, r.balco, r.isf);
        const auto found = byKey.find(key);
        if (found == byKey.end()) {
            writes.insertions.push_back(r);
            continue;
        }
        if (found->size() == 1) {
            if (!holds(*found->front(), r))
                writes.updates.push_back(r);
        } else {
            // An update would change every copy; one row of the key must remain.
            writes.deletions.push_back(key);
            writes.insertions.push_back(r);
        }
        // What stays in the hash has no computed row and is deleted below. A second computed row
        // of the same key would no longer find its group and would be planned as an insertion,
        // hence the need for one row per key.
        byKey.erase(found);
    }
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        writes.deletions.push_back(it.key());
    // Hash order can change from run to run; sorting gives the same plan for the same input. A
    // null indicator sorts before any text.
    std::sort(writes.deletions.begin(), writes.deletions.end(), [](const RowKey& a, const RowKey& b) {
        return std::tie(a.ug, a.balco, a.isf) < std::tie(b.ug, b.balco, b.isf);
    });
    return writes;
}

} // namespace audesp::trialbalance
