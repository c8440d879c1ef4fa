/*
 * Finds, for each element of a parsed libxml2 tree, the table row that describes it. The binder
 * first resolves the document's declared prefixes to comparable URIs; rowOf() then tests a child's
 * name and namespace against the rows of its holder's type. BoundElement::members() runs that
 * lookup over the child elements, and child(), children() and text(row) filter its result by row
 * address, so callers must pass the row object of the tables and not a copy. Bound elements keep
 * plain pointers, so the binder, the tree and the tables must outlive them.
 */
#include "bindings/ReverseBinder.h"

#include "bindings/CourtNamespace.h"
#include "core/xml/SafeXml.h"

namespace audesp::xml {
namespace {

QString fromXml(const xmlChar* text) {
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// Namespaces as compared: the court declares some with a trailing blank, which the writer drops,
// and hosts are not case-sensitive.
QString comparable(const QString& uri) {
    return uri.trimmed().toCaseFolded();
}

struct SplitTag {
    QString prefix;
    QString local;
};

// "gen:Numero" splits into "gen" and "Numero"; "Historico" has no colon and gets an empty prefix.
SplitTag split(const char* tag) {
    const QString text = QString::fromUtf8(tag);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {QString(), text};
    return {text.left(colon), text.mid(colon + 1)};
}

// Whether `localName` is `base` itself or `base` with a period suffix that `marks` allow.
bool nameMatches(const QString& localName, const QString& base, unsigned marks) {
    if (localName.compare(base, Qt::CaseInsensitive) == 0)
        return true;
    if (!localName.startsWith(base, Qt::CaseInsensitive))
        return false;
    // With base "EmissaoEmpenho" (14 characters) the name "EmissaoEmpenho_14" leaves "_14". The
    // view points into `localName`, so nothing is copied.
    const QStringView suffix = QStringView(localName).mid(base.size());
    // Tested before ClosingSuffix, so a row carrying both marks accepts "_14" only.
    if (marks & FinalClosingSuffix)
        return suffix == u"_14";
    if (marks & ClosingSuffix)
        return suffix == u"_13" || suffix == u"_14";
    return false;
}

} // namespace

QString namespaceOf(const xmlNode* element) {
    return element && element->ns ? fromXml(element->ns->href) : QString();
}

ReverseBinder::ReverseBinder(const DocumentDecl& document) : m_document(&document) {
    for (const NamespaceDecl& ns : document.namespaces)
        m_uris.emplace_back(QString::fromUtf8(ns.prefix),
                            comparable(courtNamespace(QString::fromUtf8(ns.area))));
}

QString ReverseBinder::uriOfPrefix(const QString& prefix) const {
    for (const auto& [declared, uri] : m_uris)
        if (declared == prefix)
            return uri;
    // comparable() trims white space, so its result can never be a newline. An empty string would
    // not do here: it is what an element without a namespace compares as.
    return QStringLiteral("\n"); // an undeclared prefix matches no parsed namespace
}

// A bare root tag looks up the empty prefix, the declared default namespace; it has no holder to
// take one from, as a bare row does.
bool ReverseBinder::isRoot(const QString& localName, const QString& namespaceUri) const {
    const SplitTag tag = split(m_document->root.tag);
    return nameMatches(localName, tag.local, m_document->root.marks) &&
           comparable(namespaceUri) == uriOfPrefix(tag.prefix);
}

// Cached by the row's address, so rows must not move while the binder lives. The returned
// reference survives later insertions, because an unordered_map does not relocate its elements
// when it grows.
const ReverseBinder::RowName& ReverseBinder::nameOf(const ElementDecl& row) const {
    auto found = m_names.find(&row);
    if (found == m_names.end()) {
        const SplitTag tag = split(row.tag);
        found =
            m_names
                .emplace(&row, RowName{tag.local, tag.prefix.isEmpty() ? QString() : uriOfPrefix(tag.prefix),
                                       tag.prefix.isEmpty()})
                .first;
    }
    return found->second;
}

// The type's own rows are tried before those of its bases, so on a shared name and namespace the
// derived type's row wins. A name match alone does not end the search: a later row may have the
// same local name in another namespace.
const ElementDecl* ReverseBinder::rowOf(const TypeDecl& type, const QString& holderUri,
                                        const QString& localName, const QString& namespaceUri) const {
    // Documents are read element by element: the namespaces are made comparable once per lookup.
    std::optional<QString> uri;
    std::optional<QString> holder;
    for (const TypeDecl* t = &type; t; t = t->base ? &t->base() : nullptr)
        for (const ElementDecl& row : t->rows) {
            // Attributes share the row list with elements, but a child element must never bind to
            // one.
            if (row.isAttribute())
                continue;
            const RowName& name = nameOf(row);
            if (!nameMatches(localName, name.local, row.marks))
                continue;
            if (!uri)
                uri = comparable(namespaceUri);
            if (name.holders && !holder)
                holder = comparable(holderUri);
            if (*uri == (name.holders ? *holder : name.uri))
                return &row;
        }
    return nullptr;
}

QString BoundElement::name() const {
    return m_element ? fromXml(m_element->name) : QString();
}

int BoundElement::line() const {
    return m_element ? xml::elementLine(m_element) : 0;
}

// Text inside nested elements is not included. Adjacent pieces are joined unchanged, white space
// too: "12" followed by a CDATA section "3" gives "123".
QString BoundElement::text() const {
    QString out;
    if (!m_element)
        return out;
    for (const xmlNode* n = m_element->children; n; n = n->next)
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE)
            out += fromXml(n->content);
    return out;
}

std::vector<std::pair<const ElementDecl*, BoundElement>> BoundElement::members() const {
    std::vector<std::pair<const ElementDecl*, BoundElement>> out;
    if (!m_element || !m_type)
        return out;
    const QString holderUri = namespaceOf(m_element);
    for (const xmlNode* n = m_element->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        // The holder's namespace goes along because a bare tag is compared with it and not with a
        // declared prefix.
        const ElementDecl* row = m_binder->rowOf(*m_type, holderUri, fromXml(n->name), namespaceOf(n));
        if (row)
            out.emplace_back(row, BoundElement(*m_binder, n, row->hasType() ? &row->type() : nullptr));
    }
    return out;
}

std::vector<BoundElement> BoundElement::children(const ElementDecl& row) const {
    std::vector<BoundElement> out;
    for (const auto& [r, element] : members())
        if (r == &row)
            out.push_back(element);
    return out;
}

// Each call binds all the children again, so a loader that reads many rows of one element does
// less work with a single pass over members().
BoundElement BoundElement::child(const ElementDecl& row) const {
    for (const auto& [r, element] : members())
        if (r == &row)
            return element;
    return {};
}

// An element that is present but empty gives an empty string, which keeps it distinct from a
// missing one.
std::optional<QString> BoundElement::text(const ElementDecl& row) const {
    const BoundElement leaf = child(row);
    if (leaf.isNull())
        return std::nullopt;
    return leaf.text();
}

} // namespace audesp::xml
