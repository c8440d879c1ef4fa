/*
 * Turns a document's element tables into XML schemas, one per namespace, and validates documents
 * against them with libxml2. The Emitter's constructor walks the tables from the root, appending
 * elements and types to the body of their namespace's schema; files() then wraps the bodies, once
 * the walk has met every namespace. schemaErrors writes the result to a temporary folder and
 * passes the root's file to schemaFileErrors, which compiles it with its imports and validates the
 * parsed document. Compilation and validation report through the same callback into one string
 * list.
 */
#include "bindings/StructuralSchema.h"

#include "bindings/CourtNamespace.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

namespace audesp::xml {

namespace {

// Starts with a space so that it can follow another attribute directly: occurs(0, Unbounded) gives
// minOccurs="0" maxOccurs="unbounded".
QString occurs(int minOccurs, int maxOccurs) {
    return QStringLiteral(" minOccurs=\"%1\" maxOccurs=\"%2\"")
        .arg(minOccurs)
        .arg(maxOccurs == Unbounded ? QStringLiteral("unbounded") : QString::number(maxOccurs));
}

// "gen:TipoAcao" gives "gen"; a tag without a colon gives an empty string, which callers read as
// no prefix.
QString prefixOf(const char* tag) {
    const char* colon = std::strchr(tag, ':');
    return colon ? QString::fromUtf8(tag, colon - tag) : QString();
}

QString localOf(const char* tag) {
    const char* colon = std::strchr(tag, ':');
    return QString::fromUtf8(colon ? colon + 1 : tag);
}

// The court area of a namespace, upper-cased for a file name ("GENERICO"); a namespace outside
// the court's base is named by its position.
QString areaOf(const QString& uri, int position) {
    const QString base = URI_BASE_AUDESP();
    // The size test excludes a URI equal to the base, whose area would be empty; it is named by
    // position, so 2 gives "schema_2.XSD" under the default base name.
    if (uri.startsWith(base) && uri.size() > base.size())
        return uri.mid(base.size()).toUpper();
    return QString::number(position);
}

// Builds the schemas by walking the tables from the root, giving every element the namespace the
// tree engine gives it: its prefix's, or for a bare tag its holder's.
class Emitter {
public:
    Emitter(const DocumentDecl& document, const QString& periodSuffix) {
        for (const NamespaceDecl& ns : document.namespaces) {
            const QString uri = courtNamespace(QString::fromUtf8(ns.area)).trimmed();
            // The first declaration of a prefix wins; insert alone would let a later one replace
            // it.
            if (!m_prefixes.contains(QString::fromUtf8(ns.prefix)))
                m_prefixes.insert(QString::fromUtf8(ns.prefix), uri);
        }
        const QString suffix = periodSuffix.trimmed();
        m_suffix = suffix;
        // With "_14" rows carrying either mark get the suffix; with another non-empty suffix only
        // ClosingSuffix rows do. An empty suffix leaves m_marks at 0, so no row matches.
        if (!suffix.isEmpty())
            m_marks = ClosingSuffix | (suffix == QLatin1String("_14") ? FinalClosingSuffix : 0u);

        // A root tag without a colon looks up the empty prefix, so its namespace comes from the
        // entry declared with that prefix.
        const QString rootNs = m_prefixes.value(prefixOf(document.root.tag));
        schemaOf(rootNs); // the root's schema comes first
        globalElement(rootNs, document.root, rootNs);
    }

    QList<SchemaFile> files(const QString& baseName) const {
        // All names are worked out before any text, because a schema also imports files that come
        // later in the list.
        QStringList names;
        for (int i = 0; i < m_order.size(); ++i)
            names << (i == 0 ? baseName : baseName + QLatin1Char('_') + areaOf(m_order.at(i), i)) +
                         QStringLiteral(".XSD");
        QList<SchemaFile> out;
        for (int i = 0; i < m_order.size(); ++i) {
            const Schema& s = m_schemas.at(m_order.at(i));
            QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                          "<xs:schema xmlns:xs=\"%1\" targetNamespace=\"%2\"")
                               .arg(QLatin1String(kXmlSchemaNamespace), m_order.at(i));
            // The number in nK is the position in m_order, the same one qname wrote into the
            // bodies. Each schema declares them all, whichever its body uses.
            for (int j = 0; j < m_order.size(); ++j)
                text += QStringLiteral(" xmlns:n%1=\"%2\"").arg(j).arg(m_order.at(j));
            text += QStringLiteral(" elementFormDefault=\"qualified\">\n");
            for (int j = 0; j < m_order.size(); ++j)
                if (j != i)
                    text += QStringLiteral("  <xs:import namespace=\"%1\" schemaLocation=\"%2\"/>\n")
                                .arg(m_order.at(j), names.at(j));
            text += s.body + QStringLiteral("</xs:schema>\n");
            out.append({names.at(i), m_order.at(i), text.toUtf8()});
        }
        return out;
    }

private:
    // What has been gathered for one namespace. The maps keep a component from being declared
    // twice in it and hold pointers into the tables, which must outlive the Emitter.
    struct Schema {
        QString body;
        QHash<QString, const ElementDecl*> globals; // element local name -> the row that made it
        QHash<QString, const TypeDecl*> types;      // complex type name -> its table
        QHash<int, bool> decimals;                  // scales with a simple type
    };

    // Creates the schema on first request. The order of first requests fixes the numbering of
    // prefixes and files, so m_order may only grow at its end.
    Schema& schemaOf(const QString& ns) {
        if (!m_schemas.count(ns)) {
            m_order.append(ns);
            m_schemas.emplace(ns, Schema());
        }
        return m_schemas[ns];
    }

    QString qname(const QString& ns, const QString& local) {
        schemaOf(ns);
        return QStringLiteral("n%1:%2").arg(m_order.indexOf(ns)).arg(local);
    }

    // With the suffix "_14", a marked row tagged "aux:Total" is named "Total_14"; an unmarked one
    // stays "Total".
    QString elementName(const ElementDecl& row) const {
        return localOf(row.tag) + ((row.marks & m_marks) ? m_suffix : QString());
    }

    // The type of an element of `row` standing in namespace `ns`.
    QString typeOf(const ElementDecl& row, const QString& ns) {
        // The type describes a single occurrence; repetition of TextItems and Repeated rows is
        // expressed by occurs where the element is placed.
        switch (row.kind) {
        case ValueKind::Integer:
        case ValueKind::AttrInteger:
            return QStringLiteral("xs:int");
        case ValueKind::Text:
        case ValueKind::TextItems:
        case ValueKind::AttrText:
            return QStringLiteral("xs:string");
        case ValueKind::Date:
            return QStringLiteral("xs:date");
        case ValueKind::Decimal:
            return decimalType(row.scale, ns);
        case ValueKind::Complex:
        case ValueKind::Repeated:
            return complexType(row.type(), ns);
        }
        return QStringLiteral("xs:string");
    }

    // Scale 2 gives Decimal2, which takes 10.50 but not 10.5; scale -2 gives DecimalUpTo2, which
    // takes 10, 10.5 and 10.50; scale 0 takes whole digits only. The base is xs:string, so the
    // pattern applies to the text as written, surrounding spaces included.
    QString decimalType(int scale, const QString& ns) {
        const QString name =
            scale < 0 ? QStringLiteral("DecimalUpTo%1").arg(-scale) : QStringLiteral("Decimal%1").arg(scale);
        Schema& s = schemaOf(ns);
        if (!s.decimals.contains(scale)) {
            s.decimals.insert(scale, true);
            const QString pattern = scale < 0   ? QStringLiteral("-?[0-9]+(\\.[0-9]{1,%1})?").arg(-scale)
                                    : scale > 0 ? QStringLiteral("-?[0-9]+\\.[0-9]{%1}").arg(scale)
                                                : QStringLiteral("-?[0-9]+");
            s.body += QStringLiteral("  <xs:simpleType name=\"%1\"><xs:restriction base=\"xs:string\">"
                                     "<xs:pattern value=\"%2\"/></xs:restriction></xs:simpleType>\n")
                          .arg(name, pattern);
        }
        return qname(ns, name);
    }

    QString complexType(const TypeDecl& type, const QString& ns) {
        QString name = QString::fromUtf8(type.name);
        // Two tables may share a type name within a namespace. The second becomes name2, the next
        // name3; the loop stops at a free name or at the one this same table already has.
        for (int n = 2; schemaOf(ns).types.contains(name) && schemaOf(ns).types.value(name) != &type; ++n)
            name = QString::fromUtf8(type.name) + QString::number(n);
        if (schemaOf(ns).types.contains(name))
            return qname(ns, name);
        // Registered before its rows are walked, so a type that holds itself finds its name here
        // instead of recursing forever.
        schemaOf(ns).types.insert(name, &type);

        std::vector<const ElementDecl*> rows;
        collectRows(type, rows);
        QString particles;
        QString attributes;
        for (const ElementDecl* row : rows) {
            // Attributes are collected apart because XML Schema wants them after the group of
            // elements. They have no occurrence counts, so minOccurs only decides between required
            // and optional.
            if (row->isAttribute()) {
                attributes +=
                    QStringLiteral("    <xs:attribute name=\"%1\" type=\"%2\" use=\"%3\"/>\n")
                        .arg(QString::fromUtf8(row->tag), typeOf(*row, ns),
                             row->minOccurs > 0 ? QStringLiteral("required") : QStringLiteral("optional"));
                continue;
            }
            const QString prefix = prefixOf(row->tag);
            const QString elementNs = prefix.isEmpty() ? ns : m_prefixes.value(prefix);
            // A schema can declare elements only in its own target namespace, so an element of
            // another one is referenced as a global there. The counts stay on the reference, since
            // a global declaration cannot carry them.
            if (elementNs == ns)
                particles +=
                    QStringLiteral("      <xs:element name=\"%1\" type=\"%2\"%3/>\n")
                        .arg(elementName(*row), typeOf(*row, ns), occurs(row->minOccurs, row->maxOccurs));
            else
                particles += QStringLiteral("      <xs:element ref=\"%1\"%2/>\n")
                                 .arg(globalElement(elementNs, *row, elementNs),
                                      occurs(row->minOccurs, row->maxOccurs));
        }
        const QString group = type.compositor == Compositor::Sequence ? QStringLiteral("xs:sequence")
                                                                      : QStringLiteral("xs:choice");
        // Repeating the choice from zero upwards lets the rows come in any order and number. Other
        // compositors use the group once.
        const QString groupOccurs =
            type.compositor == Compositor::AnyOrder ? occurs(0, Unbounded) : QString();
        // Appended only now, after the rows: types met during the walk have already written their
        // own declarations to the body, and this one must not be cut in two by them.
        schemaOf(ns).body +=
            QStringLiteral("  <xs:complexType name=\"%1\">\n    <%2%3>\n%4    </%2>\n%5  </xs:complexType>\n")
                .arg(name, group, groupOccurs, particles, attributes);
        return qname(ns, name);
    }

    // Inherited rows come before the type's own, at every level of derivation. The schema receives
    // one flat list and no xs:extension.
    static void collectRows(const TypeDecl& type, std::vector<const ElementDecl*>& rows) {
        if (type.base)
            collectRows(type.base(), rows);
        for (const ElementDecl& row : type.rows)
            rows.push_back(&row);
    }

    // A global element of namespace `ns` (for references across namespaces, and the root). Rows of
    // several types may reach the same global element when their contents are alike.
    QString globalElement(const QString& ns, const ElementDecl& row, const QString& context) {
        const QString name = elementName(row);
        // One namespace can hold a single global element per name. If "aux:Numero" is Text in two
        // types they share it; Text in one and Integer in the other throws.
        if (const ElementDecl* first = schemaOf(ns).globals.value(name)) {
            if (!sameShape(*first, row))
                throw std::logic_error(QStringLiteral("{%1}%2 has two different contents in one document")
                                           .arg(ns, name)
                                           .toStdString());
            return qname(ns, name);
        }
        // Registered before its type is built, so content that leads back to this element gets a
        // reference to it.
        schemaOf(ns).globals.insert(name, &row);
        const QString type = typeOf(row, context);
        schemaOf(ns).body += QStringLiteral("  <xs:element name=\"%1\" type=\"%2\"/>\n").arg(name, type);
        return qname(ns, name);
    }

    // Occurrence counts are not compared here, because they belong to the place of use; sameType
    // compares them for the rows inside.
    static bool sameShape(const ElementDecl& a, const ElementDecl& b) {
        if (a.kind != b.kind || a.scale != b.scale || a.marks != b.marks)
            return false;
        return !a.hasType() || sameType(a.type(), b.type());
    }

    // Compares the flattened rows in order, prefixes included, but not the type names, so
    // separately declared tables with equal rows count as alike.
    static bool sameType(const TypeDecl& a, const TypeDecl& b) {
        if (&a == &b)
            return true;
        std::vector<const ElementDecl*> rowsA;
        std::vector<const ElementDecl*> rowsB;
        collectRows(a, rowsA);
        collectRows(b, rowsB);
        if (a.compositor != b.compositor || rowsA.size() != rowsB.size())
            return false;
        for (std::size_t i = 0; i < rowsA.size(); ++i)
            if (std::strcmp(rowsA[i]->tag, rowsB[i]->tag) != 0 ||
                rowsA[i]->minOccurs != rowsB[i]->minOccurs || rowsA[i]->maxOccurs != rowsB[i]->maxOccurs ||
                !sameShape(*rowsA[i], *rowsB[i]))
                return false;
        return true;
    }

    QMap<QString, QString> m_prefixes; // prefix -> namespace URI as written in the file
    QString m_suffix;
    unsigned m_marks = 0;
    QStringList m_order;
    std::map<QString, Schema> m_schemas; // node-stable: references survive insertions
};

#if LIBXML_VERSION >= 21200
using XmlErrorArg = const xmlError*;
#else
using XmlErrorArg = xmlErrorPtr;
#endif

// The void pointer must be the QStringList given when the callback was registered. Messages are
// trimmed because libxml2 ends them with a line break.
void collectError(void* errors, XmlErrorArg error) {
    static_cast<QStringList*>(errors)->append(
        QStringLiteral("line %1: %2").arg(error->line).arg(QString::fromUtf8(error->message).trimmed()));
}

// libxml2's loader of external resources is one for the whole process: it is replaced only while
// a schema compiles (schema imports are local files; nothing is ever fetched) and then given back,
// so that the loader of whoever else parses XML in this process stays theirs. One thread.
class SchemaCompilationLoader {
public:
    // The current loader is read before the body replaces it, so the destructor has the right one
    // to give back.
    SchemaCompilationLoader() : m_saved(xmlGetExternalEntityLoader()) {
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    }
    ~SchemaCompilationLoader() { xmlSetExternalEntityLoader(m_saved); }
    // A copy would restore the loader a second time, possibly over one installed since.
    SchemaCompilationLoader(const SchemaCompilationLoader&) = delete;
    SchemaCompilationLoader& operator=(const SchemaCompilationLoader&) = delete;

private:
    xmlExternalEntityLoader m_saved;
};

using SchemaPtr = std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)>;

SchemaPtr compileSchema(const QString& schemaPath, QStringList& errors) {
    const QByteArray path = QFile::encodeName(schemaPath);
    // Must stay in scope until xmlSchemaParse returns, because the imports are opened during that
    // call.
    const SchemaCompilationLoader loader;
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        xmlSchemaNewParserCtxt(path.constData()), &xmlSchemaFreeParserCtxt);
    xmlSchemaSetParserStructuredErrors(parser.get(), collectError, &errors);
    return SchemaPtr(xmlSchemaParse(parser.get()), &xmlSchemaFree);
}

} // namespace

QList<SchemaFile> structuralSchemas(const DocumentDecl& document, const QString& periodSuffix,
                                    const QString& baseName) {
    return Emitter(document, periodSuffix).files(baseName);
}

QStringList schemaErrors(const QByteArray& documentBytes, const DocumentDecl& document,
                         const QString& periodSuffix) {
    // The folder is deleted when this object goes out of scope, which is after the validation in
    // the return statement has read the files.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("cannot create a folder for the schemas");
    const QList<SchemaFile> schemas = structuralSchemas(document, periodSuffix);
    for (const SchemaFile& schema : schemas) {
        // Closed at the end of each pass, so the contents are flushed to disk before the schema is
        // compiled.
        QFile out(QDir(folder.path()).filePath(schema.fileName));
        if (!out.open(QIODevice::WriteOnly) || out.write(schema.text) != schema.text.size())
            throw std::runtime_error("cannot write the schemas");
    }
    // The first file is the root's; its imports are bare file names, resolved beside it in the
    // same folder.
    return schemaFileErrors(documentBytes, QDir(folder.path()).filePath(schemas.first().fileName));
}

QStringList schemaFileErrors(const QByteArray& documentBytes, const QString& schemaPath) {
    QStringList errors;
    const SchemaPtr schema = compileSchema(schemaPath, errors);
    if (!schema) {
        // Put ahead of the compiler's own messages, so the list opens with the summary and
        // continues with the causes.
        errors.prepend(QStringLiteral("the schema %1 does not compile").arg(schemaPath));
        return errors;
    }
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(documentBytes.constData(), static_cast<int>(documentBytes.size()), "document.xml",
                      nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        &xmlFreeDoc);
    if (!doc)
        return {QStringLiteral("the document is not well-formed XML")};
    // The context refers to the schema without owning it. Being declared later, it is released
    // first.
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validation(
        xmlSchemaNewValidCtxt(schema.get()), &xmlSchemaFreeValidCtxt);
    xmlSchemaSetValidStructuredErrors(validation.get(), collectError, &errors);
    // Validation can also fail by an internal error that reports no message; the added line keeps
    // such a failure from looking like a conforming document.
    if (xmlSchemaValidateDoc(validation.get(), doc.get()) != 0 && errors.isEmpty())
        errors.append(QStringLiteral("the document does not conform"));
    return errors;
}

} // namespace audesp::xml
