#pragma once

#include "bindings/Node.h"
#include "bindings/Schema.h"

#include <QString>

#include <libxml/tree.h>

namespace audesp::xml {

// One court document being built: it owns the element tree, which lives exactly as long as this
// object. Not copyable or movable (the tree points back at it). Built on one thread.
class TXMLDocument {
public:
    TXMLDocument();
    ~TXMLDocument();
    TXMLDocument(const TXMLDocument&) = delete;
    TXMLDocument& operator=(const TXMLDocument&) = delete;

    // Creates the root element of `document` (in no namespace until the root's own prefix, or the
    // default namespace for a bare root, is declared on it) and returns it typed.
    template <class Root> Root GetDocBinding(const DocumentDecl& document) {
        return Root(bindRoot(document, &Root::typeDecl));
    }

    // The opening every generator makes: binds the root, declares the document's namespaces in
    // their order and sets xsi:schemaLocation to the default namespace, a blank and
    // "../" + schema folder + "/" + `schemaBaseName` + ".XSD".
    template <class Root> Root Create(const DocumentDecl& document, const QString& schemaBaseName) {
        Root root = GetDocBinding<Root>(document);
        declareNamespacesAndSchema(root, schemaBaseName);
        return root;
    }

    xmlDoc* handle() const { return m_doc; }
    // The description bound to the root; null before GetDocBinding.
    const DocumentDecl* description() const { return m_description; }
    // The root element; null before GetDocBinding.
    xmlNode* rootElement() const;

    // With the order check on, creating an element before a later sibling that exists already
    // (by its type's table) is an error. Tests turn it on; so does AUDESP_XML_CHECK_ORDER=1.
    bool checksOrder() const { return m_checksOrder; }
    void setChecksOrder(bool on) { m_checksOrder = on; }
    static void setOrderChecksByDefault(bool on);

private:
    xmlNode* bindRoot(const DocumentDecl& document, TypeOf rootType);
    void declareNamespacesAndSchema(TXMLNode root, const QString& schemaBaseName);

    xmlDoc* m_doc = nullptr;
    const DocumentDecl* m_description = nullptr;
    bool m_checksOrder = false;
};

} // namespace audesp::xml
