#pragma once

#include "core/data/ClientDataSet.h"

#include <QString>

#include <vector>

namespace audesp {

class FbAttachment;

// One node of the resource-link tree: its text and the codes it stands for (a group node has an
// empty link code).
struct LinkNode {
    QString text;
    QString group;
    QString link;
};

// A group with the links under it, in the dataset's order.
struct LinkGroupNode {
    LinkNode node;
    std::vector<LinkNode> links;
};

// The data of the resource-link lookup (TFrmPesquisaVinculo): every application code with its
// group's name, ordered by group and code. Codes are three characters, so the tree texts line up.
// The connection must outlive it. Errors throw DbError.
class LinkLookup {
public:
    explicit LinkLookup(FbAttachment& db);

    ClientDataSet& cdsLocVinculo() { return m_dataSet; }

    // CARREGA: reads the links again and returns the tree to show: one group node per change of
    // group text ("VINGRUPO   VINGRUPONOME"), each link as "VINGRUPO VINCODIGO   VINCODIGONOME".
    std::vector<LinkGroupNode> CARREGA();
    // PEGA: positions the dataset on the link; false (the record unchanged) when either code is
    // empty or there is no such link.
    bool PEGA(const QString& group, const QString& link);

private:
    FbAttachment& m_db;
    ClientDataSet m_dataSet{QStringLiteral("cdsLocVinculo")};
};

} // namespace audesp
