/*
 * Presents the element index as a two-column tree whose rows come into being in batches. A view
 * first asks hasChildren, then canFetchMore and fetchMore; index, parent and rowCount know just
 * the rows made so far. The element number travels in each model index and is the key to both
 * maps, so no node objects exist.
 */
#include "xmlviewer/XmlTreeModel.h"

namespace audesp::xmlviewer {

XmlTreeModel::XmlTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

// Element numbers mean nothing in another file, so the rows made for the old one are dropped
// inside the same reset.
void XmlTreeModel::setIndex(const XmlIndex* index) {
    beginResetModel();
    m_index = index;
    m_rows.clear();
    m_rowOf.clear();
    m_rowsMade = 0;
    endResetModel();
}

// Element -1 stands for the invisible root above the top level, whose first child is element 0.
qint32 XmlTreeModel::firstChild(qint32 element) const {
    if (element < 0)
        return m_index && !m_index->elements().empty() ? 0 : -1;
    return m_index->hasChildren(element) ? element + 1 : -1;
}

// An unordered_map keeps references to its values valid when it grows, so fetchMore can hold the
// result while it works.
XmlTreeModel::Rows& XmlTreeModel::rowsOf(qint32 element) {
    auto [at, made] = m_rows.try_emplace(element);
    if (made)
        at->second.next = firstChild(element);
    return at->second;
}

// Looks up without creating, so asking for a count makes no rows.
const XmlTreeModel::Rows* XmlTreeModel::madeRowsOf(qint32 element) const {
    const auto at = m_rows.find(element);
    return at == m_rows.end() ? nullptr : &at->second;
}

QModelIndex XmlTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Rows* rows = madeRowsOf(parent.isValid() ? elementOf(parent) : -1);
    if (!rows || row < 0 || size_t(row) >= rows->children.size() || column < 0 || column > 1)
        return {};
    // The number is stored plus one, so the zero of an invalid index reads back as -1, the top
    // level.
    return createIndex(row, column, quintptr(rows->children[size_t(row)]) + 1);
}

QModelIndex XmlTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || !m_index)
        return {};
    const qint32 parent = m_index->elements()[size_t(elementOf(child))].parent;
    if (parent < 0)
        return {};
    // A child's row exists only after its parent's was made, so the lookup finds it. Parents are
    // given in column 0, where the children hang.
    return createIndex(m_rowOf.at(parent), 0, quintptr(parent) + 1);
}

int XmlTreeModel::rowCount(const QModelIndex& parent) const {
    if (!m_index || parent.column() > 0)
        return 0;
    const Rows* rows = madeRowsOf(parent.isValid() ? elementOf(parent) : -1);
    return rows ? int(rows->children.size()) : 0;
}

int XmlTreeModel::columnCount(const QModelIndex&) const {
    return 2;
}

QVariant XmlTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_index || role != Qt::DisplayRole)
        return {};
    const qint32 element = elementOf(index);
    return index.column() == 0 ? m_index->name(element) : m_index->value(element);
}

QVariant XmlTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("Elemento") : QStringLiteral("Valor");
}

// Answers from the file, not from the rows made, so a node can be expanded before its children
// have rows.
bool XmlTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!m_index || parent.column() > 0)
        return false;
    return firstChild(parent.isValid() ? elementOf(parent) : -1) >= 0;
}

bool XmlTreeModel::canFetchMore(const QModelIndex& parent) const {
    if (!m_index || parent.column() > 0)
        return false;
    const qint32 element = parent.isValid() ? elementOf(parent) : -1;
    const Rows* rows = madeRowsOf(element);
    // A node not asked for yet has no entry, so the index answers for it.
    return rows ? rows->next >= 0 : firstChild(element) >= 0;
}

void XmlTreeModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    Rows& rows = rowsOf(parent.isValid() ? elementOf(parent) : -1);
    std::vector<qint32> batch;
    // Gathered before the insertion is announced, because beginInsertRows needs the last row
    // number. canFetchMore has made sure of at least one child, so back() is valid. A node with
    // 1200 children gets 500, 500 and 200 rows, after which `next` is -1.
    for (qint32 child = rows.next; child >= 0 && batch.size() < size_t(kBatch);
         child = m_index->elements()[size_t(child)].nextSibling)
        batch.push_back(child);
    const qint32 last = batch.back();
    const int first = int(rows.children.size());
    beginInsertRows(parent, first, first + int(batch.size()) - 1);
    for (size_t i = 0; i < batch.size(); ++i) {
        rows.children.push_back(batch[i]);
        m_rowOf[batch[i]] = first + int(i);
    }
    rows.next = m_index->elements()[size_t(last)].nextSibling;
    m_rowsMade += qint64(batch.size());
    endInsertRows();
}

} // namespace audesp::xmlviewer
