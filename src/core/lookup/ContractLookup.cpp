#include "core/lookup/ContractLookup.h"

#include "core/lookup/LookupSql.h"

namespace audesp {

ContractLookup::ContractLookup(FbAttachment& db, FormatSettings settings)
    : m_db(db), m_settings(std::move(settings)) {}

SqlCondition ContractLookup::statement(const ContractFilters& f) const {
    SqlCondition select{QStringLiteral("Select CODIGO, DTASSI, DTPUBL, OBJETO, VALCON from CONTRATOS "), {}};
    const auto append = [&select](const SqlCondition& condition) {
        select.sql += select.sql.contains(QStringLiteral("Where")) ? QStringLiteral("  and ")
                                                                   : QStringLiteral("Where ");
        select.sql += condition.sql;
        select.values += condition.values;
    };
    const QString codigo = f.codigo.trimmed();
    if (!codigo.isEmpty() && codigo != u"/")
        append({QStringLiteral("CODIGO =?"), {f.codigo}});
    if (!dateEditEmpty(f.dtAssi))
        append({QStringLiteral("DTASSI =?"), {dateOf(f.dtAssi, m_settings)}});
    if (!dateEditEmpty(f.dtPubl))
        append({QStringLiteral("DTPUBL =?"), {dateOf(f.dtPubl, m_settings)}});
    if (!f.objeto.trimmed().isEmpty()) {
        const bool contains = f.objeto.startsWith(QLatin1Char(';'));
        const QString text = contains ? f.objeto.mid(1) : f.objeto;
        append(likePattern(QStringLiteral("OBJETO"), (contains ? QStringLiteral("%") : QString()) +
                                                         escapeLike(text) + QLatin1Char('%')));
    }
    return select;
}

int ContractLookup::search(const ContractFilters& filters) {
    openLookup(m_db, m_dataSet, statement(filters));
    return m_dataSet.recordCount();
}

QString ContractLookup::countText(int count) {
    return QStringLiteral("Registros Encontrados: ") + QString::number(count);
}

} // namespace audesp
