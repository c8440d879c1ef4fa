/*
 * Works out the text forms of the chosen quadrimester and of the exercise's dates; a quadrimester
 * outside 1 to 3 gives an empty text, not an error.
 */
#include "planning/PlanningContext.h"

#include "core/text/Utils.h"

#include <algorithm>

namespace audesp::planning {

bool Choices::anyTicked() const {
    return std::any_of(items.begin(), items.end(), [](bool ticked) { return ticked; });
}

QString quadrimesterEndMonth(int quadrimester) {
    if (quadrimester < 1 || quadrimester > 3)
        return {};
    // Each quadrimester closes a block of four months: 2 gives 8, padded to "08".
    return QStringLiteral("%1").arg(quadrimester * 4, 2, 10, QLatin1Char('0'));
}

QString PlanningContext::quadrimesterNumber() const {
    if (choices.quadrimester < 1 || choices.quadrimester > 3)
        return {};
    return QStringLiteral("%1").arg(choices.quadrimester, 2, 10, QLatin1Char('0'));
}

QString PlanningContext::lastDayOf(const QString& mes) const {
    const int month = mes.toInt();
    const int year = ano.toInt();
    return QDate(year, month, ULTIMO_DIA_MES(month, year)).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace audesp::planning
