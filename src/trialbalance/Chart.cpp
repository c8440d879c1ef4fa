/*
 * Builds and queries the in-memory chart of accounts. Codes lose their trailing blanks in `add`,
 * so later lookups compare plain text; `find` does not trim its argument, while `rollsUp` does.
 * `levelsComplete` looks each ancestor code up through `find`, so its answer holds only once the
 * whole chart is loaded.
 */
#include "Chart.h"

#include <algorithm>

namespace audesp::trialbalance {

QString comparedCode(const QString& code) {
    qsizetype end = code.size();
    while (end > 0 && code.at(end - 1) == QLatin1Char(' '))
        --end;
    return code.left(end);
}

bool isSynthetic(const QString& tipo) {
    return tipo.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

Sql syntheticAccount(const Sql& tipo) {
    // With a plain `=`, a NULL column would give NULL, and a negated test would then lose the row.
    return "UPPER(TRIM(" + tipo + ")) IS NOT DISTINCT FROM 'S'";
}

void Chart::add(ChartAccount account) {
    account.balco = comparedCode(account.balco);
    for (auto& code : account.levels)
        code = comparedCode(code);
    if (account.levels[0].isEmpty())
        ++m_withoutN1;
    // Copied out first because the same call moves `account` into the hash.
    const QString key = account.balco;
    m_accounts.insert(key, std::move(account));
}

const ChartAccount* Chart::find(const QString& balco) const {
    const auto it = m_accounts.constFind(balco);
    return it == m_accounts.cend() ? nullptr : &it.value();
}

bool Chart::levelsComplete(const QString& balco) const {
    const ChartAccount* account = find(balco);
    if (!account)
        return true;
    const auto& levels = account->levels;
    const auto own = std::find(levels.begin(), levels.end(), account->balco);
    auto last = levels.end();
    // Trailing empty levels are dropped only for an account that names itself nowhere: with levels
    // {A, B, "", "", "", ""} just A and B are looked up, while {A, "", C, "", "", ""} fails at the
    // gap.
    if (own == levels.end())
        while (last != levels.begin() && (last - 1)->isEmpty())
            --last;
    for (auto level = levels.begin(); level != (own == levels.end() ? last : own); ++level)
        if (level->isEmpty() || !find(*level))
            return false;
    if (own != levels.end())
        for (auto level = own; level != levels.end(); ++level)
            if (!level->isEmpty() && *level != account->balco)
                return false;
    return true;
}

bool Chart::rollsUp(const QString& balco) const {
    const ChartAccount* account = find(comparedCode(balco));
    return account && !account->synthetic && levelsComplete(account->balco);
}

} // namespace audesp::trialbalance
