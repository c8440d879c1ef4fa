#pragma once

#include "currentaccounts/KindDescription.h"

#include <memory>
#include <span>
#include <vector>

namespace audesp {
class ClientDataSet;
} // namespace audesp

namespace audesp::currentaccounts {

struct GeneratorEnv;

// The journal read once for the current-account kinds of a document. The kinds fall into
// families, those that share accounts with one another; one statement per family fetches the
// entries of the family's accounts with the detail columns its kinds group by, and each entry is
// summed into the key of each kind its account belongs to. No entry is fetched twice, and none
// carries the columns of kinds that do not read it. Each kind then takes the rows its own sums
// statement (steps::sumsSelect) would have returned: the same columns, values and order. Only
// the sums per key are held, never the entries.
//
// A family is read when its first kind asks for its rows, after that kind's own preparation, and
// read again for the kinds still to come when the run has changed the journal since. A kind with
// joins of its own, or any kind after a family's statement failed, is not held: it reads its own
// sums.
class JournalPass {
public:
    explicit JournalPass(std::vector<const KindDescription*> kinds);
    ~JournalPass();
    JournalPass(const JournalPass&) = delete;
    JournalPass& operator=(const JournalPass&) = delete;

    // Fills `rows` with the kind's sums; false when the pass does not hold the kind.
    bool take(const KindDescription& kind, GeneratorEnv& env, ClientDataSet& rows);

    // Whether the pass can hold a kind: one that joins no table of its own.
    static bool holds(const KindDescription& kind);

private:
    struct Held;
    // Reads the sums of the first of `kinds` and of the rest of its family into m_held; throws
    // DbError.
    void read(std::vector<const KindDescription*> kinds, GeneratorEnv& env);

    std::vector<const KindDescription*> m_kinds; // those not yet taken
    std::unique_ptr<Held> m_held;                // the sums read and not yet taken
    bool m_failed = false;
};

} // namespace audesp::currentaccounts
