/*
 * Picks the pair of index columns that matches an LDO year and trims stored amounts to their
 * shortest decimal text.
 */
#include "planning/LoaIndicators.h"

#include "core/text/Decimal.h"

namespace audesp::planning::loa {

const char* const kLdoOutsidePlan =
    "ERRO: O ano de início da LDO não está entre os quatro anos do PPA! Entre no "
    "Módulo PPA/LDO e verifique as leis do PPA e da LDO.";

std::optional<IndexColumns> planIndexColumns(std::optional<int> ldoPlanYear) {
    static constexpr IndexColumns kByYear[] = {
        {"INDICER", "ANO1"}, {"ANO1", "ANO2"}, {"ANO2", "ANO3"}, {"ANO3", "ANO4"}};
    if (!ldoPlanYear || *ldoPlanYear < 1 || *ldoPlanYear > 4)
        return std::nullopt;
    return kByYear[*ldoPlanYear - 1];
}

QString shortestText(const FieldValue& value) {
    if (isNull(value))
        return QStringLiteral("0");
    QString text = toDecimal(value).toString();
    // Only text with a point is trimmed, so "100" keeps its zeros while "12.50" becomes "12.5" and
    // "3.00" becomes "3".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative such as "-0.00" has by now shrunk to "-0".
    return text == u"-0" || text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace audesp::planning::loa
