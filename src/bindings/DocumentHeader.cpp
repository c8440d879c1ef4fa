/*
 * Reads court documents from disk with libxml2's streaming reader, so no tree is built in memory.
 * Each of the three queries opens its own reader, walks forward once and stops when its answer is
 * settled. Levels are counted from the root at depth 0, with its children at 1, and names are
 * compared without their prefix. A syntax error beyond the point where a query stops goes
 * unnoticed.
 */
#include "bindings/DocumentHeader.h"

#include <QFile>

#include <libxml/xmlreader.h>

#include <memory>

namespace audesp::xml {

namespace {

bool isElement(xmlTextReaderPtr reader, int depth, const char* localName) {
    return xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT && xmlTextReaderDepth(reader) == depth &&
           xmlStrEqual(xmlTextReaderConstLocalName(reader), reinterpret_cast<const xmlChar*>(localName));
}

using Reader = std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)>;

// Nothing fetched from the network, no DTD loaded, no entity expanded.
Reader openGuarded(const QString& file) {
    const QByteArray path = QFile::encodeName(file);
    return Reader(xmlReaderForFile(path.constData(), nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                  &xmlFreeTextReader);
}

} // namespace

std::optional<QString> descritorEntidade(const QString& file) {
    const Reader reader = openGuarded(file);
    if (!reader)
        return std::nullopt;
    bool inDescritor = false;
    while (xmlTextReaderRead(reader.get()) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        const int depth = xmlTextReaderDepth(reader.get());
        if (!inDescritor) {
            // A self-closed Descritor leaves the flag off, so the next root child of another name
            // ends the search with none.
            if (isElement(reader.get(), 1, "Descritor"))
                inDescritor = !xmlTextReaderIsEmptyElement(reader.get());
            else if (type == XML_READER_TYPE_ELEMENT && depth == 1)
                return std::nullopt; // the header comes first or not at all
            continue;
        }
        if (type == XML_READER_TYPE_END_ELEMENT && depth == 1)
            return std::nullopt;
        // A self-closed Entidade is passed over, while one with separate tags and only blanks
        // inside yields an empty string, not none.
        if (!isElement(reader.get(), 2, "Entidade") || xmlTextReaderIsEmptyElement(reader.get()))
            continue;
        // Only the element's own text: an entity reference inside is not expanded.
        QString text;
        // The closing tag is at depth 2 again and ends the loop; the text inside is at 3 or more.
        while (xmlTextReaderRead(reader.get()) == 1 && xmlTextReaderDepth(reader.get()) > 2) {
            const int inner = xmlTextReaderNodeType(reader.get());
            if (inner == XML_READER_TYPE_TEXT || inner == XML_READER_TYPE_SIGNIFICANT_WHITESPACE)
                text +=
                    QString::fromUtf8(reinterpret_cast<const char*>(xmlTextReaderConstValue(reader.get())));
        }
        return text.trimmed();
    }
    return std::nullopt;
}

bool holdsElement(const QString& file, const char* localName) {
    const Reader reader = openGuarded(file);
    if (!reader)
        return false;
    int read = xmlTextReaderRead(reader.get());
    while (read == 1) {
        if (isElement(reader.get(), 1, localName))
            return true;
        // The root's children are looked at, not their insides.
        const bool child = xmlTextReaderNodeType(reader.get()) == XML_READER_TYPE_ELEMENT &&
                           xmlTextReaderDepth(reader.get()) == 1;
        // Next jumps over the child's whole subtree and already stands on the following node, so
        // its result feeds the loop; a further Read would lose that node.
        read = child ? xmlTextReaderNext(reader.get()) : xmlTextReaderRead(reader.get());
    }
    return false;
}

// Matches at any depth, but a same-named element nested inside a match counts as content, not as
// another entry. A name that occurs twice within one match keeps its last text.
std::optional<std::vector<ElementTexts>> elementsTexts(const QString& file, const char* localName) {
    const Reader reader = openGuarded(file);
    if (!reader)
        return std::nullopt;
    std::vector<ElementTexts> out;
    int depth = -1; // of the element being read; -1 outside one
    QString name;   // the local name of the innermost element inside it
    QString text;
    int read = xmlTextReaderRead(reader.get());
    for (; read == 1; read = xmlTextReaderRead(reader.get())) {
        const int type = xmlTextReaderNodeType(reader.get());
        const int at = xmlTextReaderDepth(reader.get());
        if (depth < 0) {
            if (type == XML_READER_TYPE_ELEMENT && xmlStrEqual(xmlTextReaderConstLocalName(reader.get()),
                                                               reinterpret_cast<const xmlChar*>(localName))) {
                out.emplace_back();
                if (!xmlTextReaderIsEmptyElement(reader.get()))
                    depth = at;
            }
            continue;
        }
        if (type == XML_READER_TYPE_END_ELEMENT && at == depth) {
            depth = -1;
        } else if (type == XML_READER_TYPE_ELEMENT) {
            name =
                QString::fromUtf8(reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader.get())));
            text.clear();
            if (xmlTextReaderIsEmptyElement(reader.get()))
                out.back()[name] = QString();
        } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
            text += QString::fromUtf8(reinterpret_cast<const char*>(xmlTextReaderConstValue(reader.get())));
        } else if (type == XML_READER_TYPE_END_ELEMENT && !name.isEmpty()) {
            // With B holding " x " inside A, the end of B stores "x" under B and clears the name,
            // so the end of A stores nothing.
            out.back()[name] = text.trimmed();
            name.clear();
        }
    }
    // A negative status means the parse failed midway: the entries gathered so far are dropped, so
    // the caller gets none instead of a partial list.
    if (read < 0)
        return std::nullopt;
    return out;
}

} // namespace audesp::xml
