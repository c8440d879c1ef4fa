/*
 * Lists the contracts that match up to four optional filters. search() loads the result of
 * statement(), which binds code and dates as parameters and converts the dates while building, so
 * a bad date throws before the dataset is touched.
 */
#include "core/lookup/ContractLookup.h"

#include "core/data/ClientDataSetFb.h"
#include "core/lookup/LookupSql.h"
#include "core/text/Utils.h"

namespace audesp {

ContractLookup::ContractLookup(FbAttachment& db, FormatSettings settings)
    : m_db(db), m_settings(std::move(settings)) {}

Sql ContractLookup::statement(const ContractFilters& f) const {
    Sql select = "Select CODIGO, DTASSI, DTPUBL, OBJETO, VALCON from CONTRATOS ";
    bool where = false;
    // The flag tells whether a condition was already written, so whichever filter is filled first
    // opens the WHERE.
    const auto append = [&](const Sql& condition) {
        select += (where ? "  and " : "Where ") + condition;
        where = true;
    };
    const QString codigo = f.codigo.trimmed();
    if (!codigo.isEmpty() && codigo != u"/")
        append(Sql("CODIGO =?", f.codigo));
    if (!dateEditEmpty(f.dtAssi))
        append(Sql("DTASSI =?", dateOf(f.dtAssi, m_settings)));
    if (!dateEditEmpty(f.dtPubl))
        append(Sql("DTPUBL =?", dateOf(f.dtPubl, m_settings)));
    if (!f.objeto.trimmed().isEmpty()) {
        // Tested on the untrimmed text, so a blank before ";" makes it an ordinary character. A
        // lone ";" gives the pattern "%%", which matches any object that is not null.
        const bool contains = f.objeto.startsWith(QLatin1Char(';'));
        const QString text = contains ? f.objeto.mid(1) : f.objeto;
        // As the supplier and commitment searches: without regard to case or accents.
        append(likePattern(foldedColumn("OBJETO"), (contains ? QStringLiteral("%") : QString()) +
                                                       escapeLike(foldedForSearch(text)) + QLatin1Char('%')));
    }
    return select;
}

int ContractLookup::search(const ContractFilters& filters) {
    openQuery(m_dataSet, m_db, statement(filters));
    return m_dataSet.recordCount();
}

QString ContractLookup::countText(int count) {
    return QStringLiteral("Registros Encontrados: ") + QString::number(count);
}

} // namespace audesp
