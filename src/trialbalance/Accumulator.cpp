#include "Accumulator.h"

#include <QHash>

#include <algorithm>

namespace audesp::trialbalance {

PhaseSums& PhaseSums::operator+=(const PhaseSums& other) {
    openingDebit += other.openingDebit;
    openingCredit += other.openingCredit;
    debit += other.debit;
    credit += other.credit;
    return *this;
}

QString rowIndicator(const ChartAccount* rowAccount, const QString& entryIsf,
                     const ChartAccount* entryAccount) {
    static const QString Blank = QStringLiteral("-");
    if (rowAccount && rowAccount->synthetic)
        return Blank;
    // An empty text is as empty as a null: both fall back to the account's default.
    QString isf = entryIsf.trimmed();
    if (isf.isEmpty() && entryAccount)
        isf = entryAccount->defaultIndicator.trimmed();
    return isf.isEmpty() ? Blank : isf;
}

namespace {

// A code that gets rows: an account with entries or one of their ancestors, with its sums per row
// indicator. Few indicators occur, so a short list beats a map.
struct Node {
    QString code;
    bool synthetic = false;
    std::vector<std::pair<QString, PhaseSums>> byIndicator;

    void add(const QString& indicator, const PhaseSums& sums) {
        for (auto& [isf, total] : byIndicator)
            if (isf == indicator) {
                total += sums;
                return;
            }
        byIndicator.emplace_back(indicator, sums);
    }
};

// The codes an account's sums roll up to: the account itself, then each distinct ancestor. None
// for an account whose levels are not complete: its ancestors would sum less than itself.
struct Lineage {
    const ChartAccount* account = nullptr;
    std::vector<int> nodes;
};

} // namespace

// Resolves every code against the chart once, however many groups share it.
class Accumulator::Rollup {
public:
    explicit Rollup(const Chart& chart) : m_chart(chart) {}

    void add(const QString& balco, const QString& isf, const PhaseSums& sums) {
        static const QString Blank = QStringLiteral("-");
        const Lineage& line = lineage(balco);
        // The indicator every analytic row of these sums takes; synthetic rows take "-".
        const QString indicator = rowIndicator(nullptr, isf, line.account);
        for (const int n : line.nodes) {
            Node& node = m_nodes[static_cast<size_t>(n)];
            node.add(node.synthetic ? Blank : indicator, sums);
        }
    }

    const std::vector<Node>& nodes() const { return m_nodes; }

private:
    const Lineage& lineage(const QString& balco) {
        const auto found = m_lineages.constFind(balco);
        if (found != m_lineages.cend())
            return *found;
        Lineage line{m_chart.find(balco), {}};
        if (line.account && !m_chart.levelsComplete(balco))
            return *m_lineages.insert(balco, std::move(line));
        line.nodes.push_back(node(balco));
        if (line.account) {
            for (const QString& code : line.account->levels) {
                if (code.isEmpty())
                    continue;
                const int n = node(code);
                if (std::find(line.nodes.begin(), line.nodes.end(), n) == line.nodes.end())
                    line.nodes.push_back(n);
            }
        }
        return *m_lineages.insert(balco, std::move(line));
    }

    int node(const QString& code) {
        const auto found = m_nodeOf.constFind(code);
        if (found != m_nodeOf.cend())
            return *found;
        const ChartAccount* account = m_chart.find(code);
        m_nodes.push_back(Node{code, account && account->synthetic, {}});
        const int n = static_cast<int>(m_nodes.size()) - 1;
        m_nodeOf.insert(code, n);
        return n;
    }

    const Chart& m_chart;
    std::vector<Node> m_nodes;
    QHash<QString, int> m_nodeOf;
    QHash<QString, Lineage> m_lineages;
};

Accumulator::Accumulator(const Chart& chart) : m_rollup(std::make_unique<Rollup>(chart)) {}

Accumulator::~Accumulator() = default;

void Accumulator::add(const JournalSums& group) {
    // The chart is matched as the engine matches it, as the documents join it: a code padded on
    // the left is a code of its own, which the documents' checks name.
    const QString balco = comparedCode(group.balco);
    if (!balco.isEmpty())
        m_rollup->add(balco, group.isf, group.sums);
}

void Accumulator::add(const JournalEntry& entry, const PeriodBounds& bounds) {
    const bool opening = bounds.inOpening(entry.datae, entry.ie);
    const bool movement = bounds.inMovement(entry.datae, entry.ie);
    if (!opening && !movement)
        return;
    PhaseSums sums;
    if (opening) {
        sums.openingDebit = entry.debit;
        sums.openingCredit = entry.credit;
    }
    if (movement) {
        sums.debit = entry.debit;
        sums.credit = entry.credit;
    }
    add(JournalSums{entry.balco, entry.isf, sums});
}

std::vector<TrialBalanceRow> Accumulator::rows(int mes, int ug) const {
    const std::vector<Node>& nodes = m_rollup->nodes();
    std::vector<const Node*> order;
    order.reserve(nodes.size());
    std::size_t count = 0;
    for (const Node& node : nodes) {
        order.push_back(&node);
        count += node.byIndicator.size();
    }
    std::sort(order.begin(), order.end(), [](const Node* a, const Node* b) { return a->code < b->code; });
    std::vector<TrialBalanceRow> result;
    result.reserve(count);
    std::vector<const std::pair<QString, PhaseSums>*> byIndicator;
    for (const Node* node : order) {
        byIndicator.clear();
        for (const auto& entry : node->byIndicator)
            byIndicator.push_back(&entry);
        std::sort(byIndicator.begin(), byIndicator.end(),
                  [](const auto* a, const auto* b) { return a->first < b->first; });
        for (const auto* entry : byIndicator) {
            const PhaseSums& s = entry->second;
            const Money opening = s.openingDebit - s.openingCredit;
            result.push_back({mes, ug, node->code, entry->first, opening, s.debit, s.credit,
                              opening + s.debit - s.credit});
        }
    }
    return result;
}

} // namespace audesp::trialbalance
