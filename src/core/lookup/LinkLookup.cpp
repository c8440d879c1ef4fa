/*
 * Loads the links with their group names and folds the ordered rows into a two-level tree in one
 * pass. PEGA() searches the dataset that CARREGA() fills, so it finds nothing until that has run.
 */
#include "core/lookup/LinkLookup.h"

#include "core/data/ClientDataSetFb.h"

namespace audesp {

LinkLookup::LinkLookup(FbAttachment& db) : m_db(db) {}

std::vector<LinkGroupNode> LinkLookup::CARREGA() {
    m_dataSet.close();
    // INDICE is added again on each call, so the earlier definition has to go first.
    m_dataSet.clearIndexDefs();
    openQuery(m_dataSet, m_db,
              "SELECT VINCODIGO.*,VINGRUPO.VINGRUPONOME FROM VINCODIGO LEFT JOIN VINGRUPO ON "
              "VINGRUPO.VINGRUPO=VINCODIGO.VINGRUPO ORDER BY VINCODIGO.VINGRUPO,VINCODIGO.VINCODIGO");
    m_dataSet.addIndex({QStringLiteral("INDICE"), {QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO")}});
    m_dataSet.setIndexName(QStringLiteral("INDICE"));
    std::vector<LinkGroupNode> tree;
    const QString three = QStringLiteral("   ");
    for (int i = 0; i < m_dataSet.recordCount(); ++i) {
        const Record r = m_dataSet.recordAt(i);
        const QString group = r.fieldByName(QStringLiteral("VINGRUPO")).asString();
        const QString link = r.fieldByName(QStringLiteral("VINCODIGO")).asString();
        const QString groupText = group + three + r.fieldByName(QStringLiteral("VINGRUPONOME")).asString();
        // Comparing with the last node is enough because the rows come ordered by group; out of
        // order, a group would get several nodes. A group without a VINGRUPO row still gets a
        // node, with no name after its code.
        if (tree.empty() || tree.back().node.text != groupText)
            tree.push_back({{groupText, group, {}}, {}});
        tree.back().links.push_back({group + QLatin1Char(' ') + link + three +
                                         r.fieldByName(QStringLiteral("VINCODIGONOME")).asString(),
                                     group, link});
    }
    return tree;
}

bool LinkLookup::PEGA(const QString& group, const QString& link) {
    if (group.isEmpty() || link.isEmpty() || !m_dataSet.active())
        return false;
    return m_dataSet.locate(QStringLiteral("VINGRUPO;VINCODIGO"), {group, link});
}

} // namespace audesp
