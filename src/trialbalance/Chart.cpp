#include "Chart.h"

namespace audesp::trialbalance {

void Chart::add(ChartAccount account) {
    for (auto& code : account.levels)
        code = code.trimmed();
    if (account.levels[0].isEmpty())
        ++m_withoutN1;
    const QString key = account.balco;
    m_accounts.insert(key, std::move(account));
}

const ChartAccount* Chart::find(const QString& balco) const {
    const auto it = m_accounts.constFind(balco);
    return it == m_accounts.cend() ? nullptr : &it.value();
}

} // namespace audesp::trialbalance
