#pragma once

#include "bindings/Schema.h"

#include <QString>

#include <libxml/tree.h>

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// Documents written by other programs, read back through the tables that describe them, so that
// every element name stays written once. A parsed element finds its row among its holder's type's
// rows by namespace URI and by local name without regard to case (with the period suffixes the
// row's marks allow); a prefixed tag is in the namespace the document declares for its prefix, a
// bare tag in its holder's, as the writer writes them. An element without a row is no part of the
// document as described and is passed over with its subtree.
namespace audesp::xml {

class ReverseBinder {
public:
    explicit ReverseBinder(const DocumentDecl& document);

    const DocumentDecl& document() const { return *m_document; }
    const TypeDecl& rootType() const { return m_document->root.type(); }

    // Whether an element named `localName` in `namespaceUri` is the document's root.
    bool isRoot(const QString& localName, const QString& namespaceUri) const;
    // The row of `type` (bases included) that a child named `localName` in `namespaceUri` of an
    // element in `holderUri` was written for; null when there is none.
    const ElementDecl* rowOf(const TypeDecl& type, const QString& holderUri, const QString& localName,
                             const QString& namespaceUri) const;

private:
    // A row's tag split once: its local name and the namespace it is in (empty: its holder's).
    struct RowName {
        QString local;
        QString uri;
        bool holders = false;
    };
    const RowName& nameOf(const ElementDecl& row) const;
    QString uriOfPrefix(const QString& prefix) const;

    const DocumentDecl* m_document;
    std::vector<std::pair<QString, QString>> m_uris; // prefix, namespace as compared
    // Filled as rows are met; a binder is used by one thread at a time.
    mutable std::unordered_map<const ElementDecl*, RowName> m_names;
};

// The namespace URI of a parsed element, empty when it has none.
QString namespaceOf(const xmlNode* element);

// A parsed element bound to its row's type: what a record loader reads, by row handles only.
class BoundElement {
public:
    BoundElement() = default;
    // `type` is null for a leaf.
    BoundElement(const ReverseBinder& binder, const xmlNode* element, const TypeDecl* type)
        : m_binder(&binder), m_element(element), m_type(type) {}

    bool isNull() const { return m_element == nullptr; }
    const xmlNode* element() const { return m_element; }
    const TypeDecl* type() const { return m_type; }
    // The local name as written ("EmissaoEmpenho_14").
    QString name() const;
    // The line of the document the element starts on.
    int line() const;
    // The element's own text (its text and CDATA children).
    QString text() const;

    // The first child written for `row`; a null element when there is none.
    BoundElement child(const ElementDecl& row) const;
    // Every child written for `row`, in document order.
    std::vector<BoundElement> children(const ElementDecl& row) const;
    // The text of the first child written for `row`; nullopt when there is none.
    std::optional<QString> text(const ElementDecl& row) const;
    // Every child element with its row, in document order; children without a row are left out.
    std::vector<std::pair<const ElementDecl*, BoundElement>> members() const;

private:
    const ReverseBinder* m_binder = nullptr;
    const xmlNode* m_element = nullptr;
    const TypeDecl* m_type = nullptr;
};

} // namespace audesp::xml
