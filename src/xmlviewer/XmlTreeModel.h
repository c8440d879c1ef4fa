#pragma once

#include "xmlviewer/XmlIndex.h"

#include <QAbstractItemModel>

#include <unordered_map>
#include <vector>

namespace audesp::xmlviewer {

// The element tree of an indexed file for a tree view: a node's rows are made only when the view
// asks for them (expanding the node), a batch at a time; names and values are read from the file
// as rows are drawn.
class XmlTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int kBatch = 500;

    explicit XmlTreeModel(QObject* parent = nullptr);

    // The file to show; null shows nothing. The index must outlive the model or the next call.
    void setIndex(const XmlIndex* index);
    // How many rows have been made, for the memory a large file takes.
    qint64 rowsMade() const { return m_rowsMade; }
    // The element a row shows.
    static qint32 elementOf(const QModelIndex& index) { return qint32(index.internalId()) - 1; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct Rows {
        std::vector<qint32> children;
        qint32 next = -1; // the next child not made yet
    };
    Rows& rowsOf(qint32 element);
    const Rows* madeRowsOf(qint32 element) const;
    qint32 firstChild(qint32 element) const;

    const XmlIndex* m_index = nullptr;
    // Keyed by element, -1 for the top level.
    std::unordered_map<qint32, Rows> m_rows;
    std::unordered_map<qint32, int> m_rowOf;
    qint64 m_rowsMade = 0;
};

} // namespace audesp::xmlviewer
