/*
 * Creates, finds, reads and changes elements of a libxml tree under the control of schema tables.
 * Each access by tag first resolves the tag to a row of the parent's type and fails with
 * BindingError when it is not described; the row's address, kept in the element's _private, then
 * identifies the children. New elements pass through one function that settles the namespace,
 * checks the order and links the node, and values pass through a filter that drops characters XML
 * cannot hold. Prefixes must therefore be declared on the parent or above it before elements using
 * them are created.
 */
#include "bindings/Node.h"

#include "bindings/Document.h"

#include <cstdlib>
#include <cstring>

namespace audesp::xml {

namespace {

const xmlChar* xml(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// Null stays a null QString while "" becomes an empty one; the readers rely on this to tell absent
// from empty.
QString fromXml(const xmlChar* text) {
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// The prefix and the local name of a tag as written.
struct SplitTag {
    QByteArray prefix;
    QByteArray local;
};

// "gen:CNPJ" gives "gen" and "CNPJ"; "Descritor" gives an empty prefix and "Descritor".
SplitTag splitTag(const char* tag) {
    const char* colon = std::strchr(tag, ':');
    if (!colon)
        return {QByteArray(), QByteArray(tag)};
    return {QByteArray(tag, static_cast<int>(colon - tag)), QByteArray(colon + 1)};
}

// XML 1.0 allows tab, line feed, carriage return and the ranges below; anything else (control
// characters, unpaired surrogates, U+FFFE/U+FFFF) cannot be written and is dropped.
bool allowedInXml(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Filters UTF-16 units before encoding, so "A", U+0001, "B" is stored as "AB".
QByteArray xmlSafeUtf8(const QString& value) {
    QString clean;
    clean.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A complete pair encodes U+10000 to U+10FFFF, all of it allowed, so both halves are
        // copied without a further check. A lone half fails both branches and is dropped.
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            clean.append(c);
            clean.append(value.at(++i));
        } else if (!c.isSurrogate() && allowedInXml(c.unicode())) {
            clean.append(c);
        }
    }
    return clean.toUtf8();
}

// The document's _private is cast without a check, so it may hold nothing but its TXMLDocument.
const TXMLDocument* owner(const xmlNode* element) {
    return element && element->doc ? static_cast<const TXMLDocument*>(element->doc->_private) : nullptr;
}

QString describe(const xmlNode* parent, const char* tag) {
    return QStringLiteral("\"%1\" in \"%2\"").arg(QString::fromUtf8(tag), detail::qualifiedName(parent));
}

// The node type is tested first because only an element's _private is known to hold a row.
const ElementDecl* rowOrNull(const xmlNode* node) {
    return node && node->type == XML_ELEMENT_NODE ? static_cast<const ElementDecl*>(node->_private) : nullptr;
}

// Returns `node` itself when it is already an element, so a caller that wants to advance passes
// node->next.
xmlNode* nextElement(xmlNode* node) {
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

xmlNode* previousElement(xmlNode* node) {
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->prev;
    return node;
}

// With the document's order check on, the new element of `row` must not follow a sibling that its
// parent's table puts later, nor precede one it puts earlier. Children only ever enter through
// here, so looking at the two neighbours is enough.
void checkOrder(const xmlNode* parent, const ElementDecl& row, xmlNode* before) {
    const TXMLDocument* document = owner(parent);
    if (!document || !document->checksOrder())
        return;
    const TypeDecl& type = detail::rowOf(parent).type();
    if (type.compositor != Compositor::Sequence)
        return;
    const int position = type.positionOf(&row);
    // When appending, the neighbour to compare is the parent's last element and there is none
    // after it.
    xmlNode* previous = previousElement(before ? before->prev : parent->last);
    xmlNode* next = before ? nextElement(before) : nullptr;
    const ElementDecl* previousRow = rowOrNull(previous);
    const ElementDecl* nextRow = rowOrNull(next);
    // The comparisons are strict, so items of the same row may stand side by side. With the new
    // row at position 2, a previous sibling at 4 or a next one at 1 is reported.
    const ElementDecl* misplaced = previousRow && type.positionOf(previousRow) > position ? previousRow
                                   : nextRow && type.positionOf(nextRow) < position       ? nextRow
                                                                                          : nullptr;
    if (misplaced)
        throw BindingError(QStringLiteral("Element %1 created out of its table's order, next to \"%2\"")
                               .arg(describe(parent, row.tag), QString::fromUtf8(misplaced->tag)));
}

} // namespace

namespace detail {

const ElementDecl& rowOf(const xmlNode* element) {
    const ElementDecl* row = rowOrNull(element);
    if (!row)
        throw BindingError(
            QStringLiteral("Element \"%1\" is not part of a described document").arg(qualifiedName(element)));
    return *row;
}

// A null element gives an empty name, which lets the error messages be built for any node.
QString qualifiedName(const xmlNode* element) {
    if (!element)
        return QString();
    const QString local = fromXml(element->name);
    if (element->ns && element->ns->prefix)
        return fromXml(element->ns->prefix) + QLatin1Char(':') + local;
    return local;
}

// Resolves a tag, or an attribute name, to its row before the tree is touched. The null test comes
// first because the later messages and lookups need a parent. `type` is compared by address, so a
// caller asking for T must find exactly the T::typeDecl that the table names.
const ElementDecl& memberRow(const xmlNode* parent, const char* tag, TypeOf type) {
    if (!parent)
        throw BindingError(QStringLiteral("\"%1\" reached through a null node").arg(QString::fromUtf8(tag)));
    const ElementDecl& parentRow = rowOf(parent);
    const ElementDecl* row = parentRow.hasType() ? parentRow.type().find(tag) : nullptr;
    if (!row)
        throw BindingError(QStringLiteral("Element %1 is not described").arg(describe(parent, tag)));
    if (type && row->type != type)
        throw BindingError(
            QStringLiteral("Element %1 is not of the requested class").arg(describe(parent, tag)));
    return *row;
}

// Compares row addresses rather than names, so rows must stay at one address for as long as the
// tree lives. With repeated items it returns the first.
xmlNode* findChild(const xmlNode* parent, const ElementDecl& row) {
    for (xmlNode* child = parent->children; child; child = child->next)
        if (rowOrNull(child) == &row)
            return child;
    return nullptr;
}

// Everything that can be refused is refused before the node is allocated, so a BindingError leaves
// neither a leak nor a changed tree. `before`, when given, must be a child of `parent`.
xmlNode* createChild(xmlNode* parent, const ElementDecl& row, xmlNode* before) {
    const SplitTag tag = splitTag(row.tag);
    xmlNs* ns = parent->ns; // a bare tag takes the prefix and namespace of its holder
    if (!tag.prefix.isEmpty()) {
        // Looks on the parent and then up through its ancestors for the prefix.
        ns = xmlSearchNs(parent->doc, parent, xml(tag.prefix.constData()));
        if (!ns)
            throw BindingError(QStringLiteral("Element %1 uses the undeclared prefix \"%2\"")
                                   .arg(describe(parent, row.tag), QString::fromUtf8(tag.prefix)));
    }
    checkOrder(parent, row, before);
    xmlNode* child = xmlNewDocNode(parent->doc, ns, xml(tag.local.constData()), nullptr);
    if (!child)
        throw std::bad_alloc();
    // Without the row, findChild would not see this element again and the writer could not rename
    // it.
    child->_private = const_cast<ElementDecl*>(&row);
    if (before)
        xmlAddPrevSibling(before, child);
    else
        xmlAddChild(parent, child);
    return child;
}

void setElementText(xmlNode* element, const QString& value) {
    // This scan runs before anything is removed, so a refused write leaves the content whole.
    for (xmlNode* child = element->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            throw BindingError(QStringLiteral("Element \"%1\" holds elements and cannot take a value")
                                   .arg(qualifiedName(element)));
    // xmlFreeNode does not detach a node, so each child is unlinked first; otherwise the parent
    // would keep a pointer to freed memory.
    while (xmlNode* child = element->children) {
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
    const QByteArray utf8 = xmlSafeUtf8(value);
    // An empty value, or one with every character dropped, leaves the element present but without
    // content.
    if (utf8.isEmpty())
        return;
    // A text node's content is stored as given and escaped when the tree is saved.
    xmlNode* text = xmlNewDocTextLen(element->doc, xml(utf8.constData()), static_cast<int>(utf8.size()));
    if (!text)
        throw std::bad_alloc();
    xmlAddChild(element, text);
}

// libxml returns an allocated copy that must be released here. The result is never a null string,
// which leaves null to mean a missing child in readText.
QString elementText(const xmlNode* element) {
    xmlChar* content = xmlNodeGetContent(element);
    const QString text = fromXml(content);
    xmlFree(content);
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace detail

using namespace detail;

// A tag the table does not describe throws instead of returning false.
bool TXMLNode::HasChild(const char* tag) const {
    return findChild(m_element, memberRow(m_element, tag));
}

// Reusing the first match makes a second write replace the value. A new element goes last, so with
// the order check on, values must be set in table order.
xmlNode* TXMLNode::findOrCreate(const ElementDecl& row) {
    if (xmlNode* existing = findChild(m_element, row))
        return existing;
    return createChild(m_element, row);
}

// Null when the child is absent, "" when it is there but empty.
QString TXMLNode::readText(const char* tag) const {
    const xmlNode* child = findChild(m_element, memberRow(m_element, tag));
    return child ? elementText(child) : QString();
}

// An absent or empty element, text such as "12a" and a value beyond 32 bits such as 2147483648 all
// end in the same error.
qint32 TXMLNode::readInteger(const char* tag) const {
    bool ok = false;
    const qint32 value = readText(tag).toInt(&ok);
    if (!ok)
        throw BindingError(
            QStringLiteral("Element %1 does not hold an integer").arg(describe(m_element, tag)));
    return value;
}

Decimal TXMLNode::readDecimal(const char* tag) const {
    const std::optional<Decimal> value = Decimal::parse(readText(tag));
    if (!value)
        throw BindingError(
            QStringLiteral("Element %1 does not hold a decimal").arg(describe(m_element, tag)));
    return *value;
}

void TXMLNode::writeText(const char* tag, const QString& value) {
    setElementText(findOrCreate(memberRow(m_element, tag)), value);
}

void TXMLNode::writeInteger(const char* tag, qint32 value) {
    writeText(tag, QString::number(value));
}

// The row's scale sets the number of places and its sign is ignored here: 2 and -2 both ask
// toString for two.
void TXMLNode::writeDecimal(const char* tag, const Decimal& value) {
    const ElementDecl& row = memberRow(m_element, tag);
    setElementText(findOrCreate(row), value.toString(std::abs(row.scale)));
}

// 5 March 2014 is written as 2014-03-05. An invalid date formats as an empty string and so leaves
// an empty element.
void TXMLNode::writeDate(const char* tag, const QDate& value) {
    writeText(tag, value.toString(QStringLiteral("yyyy-MM-dd")));
}

QString TXMLNode::readAttribute(const char* name) const {
    // Called for its check alone: an undescribed attribute name throws.
    memberRow(m_element, name);
    // Matches only an attribute without a namespace and returns a copy that has to be freed. An
    // absent attribute reads as a null QString.
    xmlChar* value = xmlGetNoNsProp(m_element, xml(name));
    const QString text = fromXml(value);
    xmlFree(value);
    return text;
}

qint32 TXMLNode::readIntegerAttribute(const char* name) const {
    bool ok = false;
    const qint32 value = readAttribute(name).toInt(&ok);
    if (!ok)
        throw BindingError(
            QStringLiteral("Attribute %1 does not hold an integer").arg(describe(m_element, name)));
    return value;
}

void TXMLNode::writeAttribute(const char* name, const QString& value) {
    // Attributes have rows in the same table as the child elements, so an unknown name is refused
    // before the tree changes.
    memberRow(m_element, name);
    // xmlSetProp stores the value as given; it is escaped when the tree is saved.
    xmlSetProp(m_element, xml(name), xml(xmlSafeUtf8(value).constData()));
}

// No type is passed, so the row is checked only for being described.
TXMLTextItemList TXMLNode::textItems(const char* tag) const {
    return TXMLTextItemList(m_element, memberRow(m_element, tag));
}

// The walk stops at the document node above the root. A URI that differs by a trailing blank
// counts as different, which allows a second prefix for the same court URI; the writer trims the
// blank when saving.
void TXMLNode::DeclareNamespace(const QString& prefix, const QString& uri) {
    for (const xmlNode* node = m_element; node && node->type == XML_ELEMENT_NODE; node = node->parent)
        for (const xmlNs* ns = node->nsDef; ns; ns = ns->next)
            if (fromXml(ns->href).compare(uri, Qt::CaseInsensitive) == 0)
                return;
    const QByteArray prefixUtf8 = prefix.toUtf8();
    // libxml marks the default namespace with a null prefix, hence the conversion from an empty
    // string. It returns null when this element already declares the prefix.
    xmlNs* ns = xmlNewNs(m_element, xml(uri.toUtf8().constData()),
                         prefix.isEmpty() ? nullptr : xml(prefixUtf8.constData()));
    if (!ns)
        throw BindingError(
            QStringLiteral("Prefix \"%1\" is declared twice on \"%2\"").arg(prefix, tagName()));
    // The root waits in no namespace until its own prefix (or, bare, the default) is declared.
    if (!m_element->ns && splitTag(rowOf(m_element).tag).prefix == prefixUtf8)
        xmlSetNs(m_element, ns);
}

void TXMLNode::SetAttributeNS(const QString& qualifiedName, const QString& uri, const QString& value) {
    const QByteArray name = qualifiedName.toUtf8();
    const SplitTag tag = splitTag(name.constData());
    const QByteArray uriUtf8 = uri.toUtf8();
    // A namespace already in scope is reused with the prefix it was declared under, so the
    // attribute may appear with another prefix than `qualifiedName` asks for.
    xmlNs* ns = xmlSearchNsByHref(m_element->doc, m_element, xml(uriUtf8.constData()));
    if (!ns)
        ns = xmlNewNs(m_element, xml(uriUtf8.constData()), xml(tag.prefix.constData()));
    if (!ns)
        throw BindingError(QStringLiteral("Cannot declare \"%1\" on \"%2\"").arg(qualifiedName, tagName()));
    xmlSetNsProp(m_element, ns, xml(tag.local.constData()), xml(xmlSafeUtf8(value).constData()));
}

// Walks the holder's children on every call, so a loop that tests Count() each time repeats the
// walk.
int NodeCollection::Count() const {
    int count = 0;
    for (const xmlNode* child = m_holder->children; child; child = child->next)
        count += rowOrNull(child) == m_row ? 1 : 0;
    return count;
}

// Searches again from the start each round, since the freed item can no longer lead to the next.
// Each item goes with its whole subtree, so handles to it or to anything inside it must not be
// used afterwards.
void NodeCollection::Clear() {
    while (xmlNode* item = findChild(m_holder, *m_row)) {
        xmlUnlinkNode(item);
        xmlFreeNode(item);
    }
}

void NodeCollection::Delete(int index) {
    // Throws on a bad index before anything is unlinked.
    xmlNode* item = itemAt(index);
    xmlUnlinkNode(item);
    xmlFreeNode(item);
}

xmlNode* NodeCollection::appendItem() const {
    return createChild(m_holder, *m_row);
}

// `position` counts all child elements of the holder, not just this collection's items. With
// children A, B, B, inserting a B at 1 puts it before the first B, and at 0 before A. Zero or less
// means the front; past the end, `before` becomes null and the item is appended.
xmlNode* NodeCollection::insertItem(int position) const {
    xmlNode* before = nextElement(m_holder->children);
    for (int i = 0; before && i < position; ++i)
        before = nextElement(before->next);
    return createChild(m_holder, *m_row, before);
}

// Stops at the first child whose row comes later in the sequence. With rows A, B, C and children
// A, C, a new B goes before C; with A, B, C it goes between B and C, as equal positions are passed
// over. Types that are not sequences simply append.
xmlNode* NodeCollection::placeItem() const {
    const TypeDecl& type = rowOf(m_holder).type();
    if (type.compositor != Compositor::Sequence)
        return appendItem();
    const int position = type.positionOf(m_row);
    for (xmlNode* child = nextElement(m_holder->children); child; child = nextElement(child->next)) {
        const ElementDecl* row = rowOrNull(child);
        if (row && type.positionOf(row) > position)
            return createChild(m_holder, *m_row, child);
    }
    return appendItem();
}

xmlNode* NodeCollection::itemAt(int index) const {
    int seen = 0;
    // `seen` advances only on children of this row, because the row test comes first in the
    // condition. A negative index matches none of them and falls through to the error.
    for (xmlNode* child = m_holder->children; child; child = child->next)
        if (rowOrNull(child) == m_row && seen++ == index)
            return child;
    throw BindingError(QStringLiteral("Item %1 of \"%2\" does not exist (%3 items)")
                           .arg(index)
                           .arg(QString::fromUtf8(m_row->tag))
                           .arg(Count()));
}

// Empty text still adds an item, so it counts in Count() and reads back as "".
TXMLNode TXMLTextItemList::Add(const QString& text) {
    xmlNode* item = appendItem();
    setElementText(item, text);
    return TXMLNode(item);
}

TXMLNode TXMLTextItemList::Insert(int position, const QString& text) {
    // The position follows insertItem's rule and so includes elements of other tags.
    xmlNode* item = insertItem(position);
    setElementText(item, text);
    return TXMLNode(item);
}

QString TXMLTextItemList::Item(int index) const {
    return elementText(itemAt(index));
}

} // namespace audesp::xml
