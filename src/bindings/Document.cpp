/*
 * Builds the libxml2 tree of one document and ties it to its static description. The constructor
 * allocates an empty tree, bindRoot adds the root once, and declareNamespacesAndSchema then relies
 * on the description that bindRoot stored. The tree carries raw pointers back to the document
 * object and to the description's root row, so the description must outlive the document.
 */
#include "bindings/Document.h"

#include "bindings/CourtNamespace.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace audesp::xml {

namespace {

bool orderChecksFromEnvironment() {
    const char* value = std::getenv("AUDESP_XML_CHECK_ORDER");
    return value && std::strcmp(value, "1") == 0;
}

bool& orderChecksByDefault() {
    static bool on = orderChecksFromEnvironment();
    return on;
}

} // namespace

// Reaches documents constructed afterwards; an existing one keeps the flag it copied. A value set
// here replaces the one from the environment, which is read only at first use.
void TXMLDocument::setOrderChecksByDefault(bool on) {
    orderChecksByDefault() = on;
}

TXMLDocument::TXMLDocument() : m_doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"))) {
    if (!m_doc)
        throw std::bad_alloc();
    m_doc->_private = this;
    m_checksOrder = orderChecksByDefault();
}

TXMLDocument::~TXMLDocument() {
    xmlFreeDoc(m_doc);
}

xmlNode* TXMLDocument::rootElement() const {
    return xmlDocGetRootElement(m_doc);
}

xmlNode* TXMLDocument::bindRoot(const DocumentDecl& document, TypeOf rootType) {
    if (document.root.type != rootType)
        throw BindingError(QStringLiteral("Root \"%1\" is not of the requested class")
                               .arg(QString::fromUtf8(document.root.tag)));
    if (m_description)
        throw BindingError(QStringLiteral("The document is already bound"));
    const char* colon = std::strchr(document.root.tag, ':');
    // A root tagged "cb:X" is created as plain "X"; its prefix waits for the namespace
    // declaration.
    const char* local = colon ? colon + 1 : document.root.tag;
    xmlNode* root = xmlNewDocNode(m_doc, nullptr, reinterpret_cast<const xmlChar*>(local), nullptr);
    if (!root)
        throw std::bad_alloc();
    root->_private = const_cast<ElementDecl*>(&document.root);
    xmlDocSetRootElement(m_doc, root);
    m_description = &document;
    return root;
}

void TXMLDocument::declareNamespacesAndSchema(TXMLNode root, const QString& schemaBaseName) {
    QString defaultUri;
    for (const NamespaceDecl& ns : m_description->namespaces) {
        const QString uri = courtNamespace(QString::fromUtf8(ns.area));
        root.DeclareNamespace(QString::fromUtf8(ns.prefix), uri);
        // An empty prefix marks the default namespace. Its trailing blank goes because
        // schemaLocation separates its parts by blanks: the area "conciliacoes " must give
        // "conciliacoes ../", with one blank.
        if (*ns.prefix == '\0')
            defaultUri = uri.trimmed();
    }
    root.SetAttributeNS(QStringLiteral("xsi:schemaLocation"), QLatin1String(kXmlSchemaInstanceNamespace),
                        defaultUri + QStringLiteral(" ../") + QString::fromUtf8(m_description->schemaFolder) +
                            QLatin1Char('/') + schemaBaseName + QStringLiteral(".XSD"));
}

} // namespace audesp::xml
