#pragma once

#include "bindings/BindingError.h"
#include "bindings/Schema.h"
#include "core/text/Decimal.h"

#include <QDate>
#include <QString>

#include <libxml/tree.h>

// The engine under every generated node class: a node is a light handle on one element of a
// TXMLDocument's tree and keeps no values of its own. Handles stay valid while their document
// lives; a document is filled on one thread.
//
// Elements are created when a complex child or a value is first set, after the children already
// there, and remember the table row that created them; that row (not the name) is how an element
// is found again, typed, checked for order and renamed by the writer. Reading a value never
// creates an element.
namespace audesp::xml {

class TXMLNode;
template <class T> class TXMLNodeCollection;
class TXMLTextItemList;

namespace detail {
// The row that created `element`; every element of a bound tree has one.
const ElementDecl& rowOf(const xmlNode* element);
// A new element for `row` under `parent`: appended, or before `before` when given.
xmlNode* createChild(xmlNode* parent, const ElementDecl& row, xmlNode* before = nullptr);
// The first child created for `row`, or null.
xmlNode* findChild(const xmlNode* parent, const ElementDecl& row);
// `row` of the parent's type, checked to be of `kind` (and of `type` when given).
const ElementDecl& memberRow(const xmlNode* parent, const char* tag, TypeOf type = nullptr);
void setElementText(xmlNode* element, const QString& value);
QString elementText(const xmlNode* element);
QString qualifiedName(const xmlNode* element);
} // namespace detail

class TXMLNode {
public:
    TXMLNode() = default;
    explicit TXMLNode(xmlNode* element) : m_element(element) {}

    bool isNull() const { return m_element == nullptr; }
    xmlNode* element() const { return m_element; }
    // The tag as written in the tree: "gen:CNPJ", "Descritor".
    QString tagName() const { return detail::qualifiedName(m_element); }
    // Whether an element of `tag` exists below this one; never creates it.
    bool HasChild(const char* tag) const;

    // Declares a namespace on this element. Does nothing when this element or an ancestor already
    // declares the same URI (compared without regard to case, blanks included), under any prefix.
    void DeclareNamespace(const QString& prefix, const QString& uri);
    // Sets a namespaced attribute ("xsi:schemaLocation"), declaring its prefix here when needed.
    void SetAttributeNS(const QString& qualifiedName, const QString& uri, const QString& value);

    // A new child of the described `tag` as the last child, typed as its row says; an item so
    // created belongs to the collection of its tag.
    template <class T> T AddChild(const char* tag) {
        return T(detail::createChild(m_element, detail::memberRow(m_element, tag, &T::typeDecl)));
    }

protected:
    QString readText(const char* tag) const;
    qint32 readInteger(const char* tag) const;
    Decimal readDecimal(const char* tag) const;
    void writeText(const char* tag, const QString& value);
    void writeInteger(const char* tag, qint32 value);
    void writeDecimal(const char* tag, const Decimal& value);
    void writeDate(const char* tag, const QDate& value);

    QString readAttribute(const char* name) const;
    qint32 readIntegerAttribute(const char* name) const;
    void writeAttribute(const char* name, const QString& value);

    template <class T> T complexChild(const char* tag) {
        return T(findOrCreate(detail::memberRow(m_element, tag, &T::typeDecl)));
    }
    template <class T> TXMLNodeCollection<T> collection(const char* tag) const {
        return TXMLNodeCollection<T>(m_element, detail::memberRow(m_element, tag, &T::typeDecl));
    }
    TXMLTextItemList textItems(const char* tag) const;

private:
    xmlNode* findOrCreate(const ElementDecl& row);
    xmlNode* m_element = nullptr;
};

// The items of one repeated child: direct children of the holding element created for that row,
// in document order. A collection has no element of its own.
class NodeCollection {
public:
    NodeCollection(xmlNode* holder, const ElementDecl& row) : m_holder(holder), m_row(&row) {}
    int Count() const;
    void Clear();
    void Delete(int index);

protected:
    xmlNode* appendItem() const;
    // At `position` among the holding element's child elements (appended past the end).
    xmlNode* insertItem(int position) const;
    // After the last child of this row or of an earlier row of the holder's sequence, so that it
    // stands before the children of every later row.
    xmlNode* placeItem() const;
    xmlNode* itemAt(int index) const;

    xmlNode* m_holder;
    const ElementDecl* m_row;
};

template <class T> class TXMLNodeCollection : public NodeCollection {
public:
    using NodeCollection::NodeCollection;
    // A new item after every child of the holding element.
    T Add() { return T(appendItem()); }
    T Insert(int position) { return T(insertItem(position)); }
    // A new item at its place in the holder's sequence: after the items of its own tag and of the
    // tags before it, before those of later tags, whatever order the items are added in.
    T AddInOrder() { return T(placeItem()); }
    // Item `index` from 0; out of range is an error.
    T Item(int index) const { return T(itemAt(index)); }
};

// A repeated text element (a list of codes): each item is an element holding one text.
class TXMLTextItemList : public NodeCollection {
public:
    using NodeCollection::NodeCollection;
    TXMLNode Add(const QString& text);
    TXMLNode Insert(int position, const QString& text);
    QString Item(int index) const;
};

} // namespace audesp::xml
