/*
 * Turns a bound libxml tree into the bytes of a court file and puts them on disk. The marked
 * elements are renamed and the court namespace URIs trimmed inside the live tree, which is
 * serialised to memory and put back before the banner and the CR LF line ends are added to the
 * text. Since the tree itself changes for the length of a save, no other code may read or alter it
 * meanwhile. The target is replaced once the whole byte array exists, and the recent-files entry
 * comes after that.
 */
#include "bindings/DocumentWriter.h"

#include "bindings/CourtNamespace.h"
#include "bindings/Document.h"
#include "core/settings/FileWrite.h"
#include "core/text/DocumentBanner.h"

#include <libxml/xmlsave.h>

#include <memory>
#include <vector>

namespace audesp::xml {

namespace {

const xmlChar* xml(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// Gives the tree the names and namespace URIs of the file for the time of one save, and puts the
// originals back when it goes, also when the save fails.
class FileNames {
public:
    // With "_13" only ClosingSuffix rows match, with "_14" those of FinalClosingSuffix too. A
    // blank suffix leaves m_marks at 0, so no element is renamed, but court namespaces are still
    // trimmed.
    FileNames(xmlNode* root, const QString& periodSuffix) {
        const QString suffix = periodSuffix.trimmed();
        m_suffix = suffix.toUtf8();
        if (!suffix.isEmpty())
            m_marks = ClosingSuffix | (suffix == QLatin1String("_14") ? FinalClosingSuffix : 0u);
        m_courtBase = URI_BASE_AUDESP();
        visit(root);
    }
    ~FileNames() {
        for (auto it = m_names.rbegin(); it != m_names.rend(); ++it)
            xmlNodeSetName(it->first, xml(it->second.constData()));
        // The href is a heap string owned by the namespace, so the trimmed one is freed before the
        // original is copied back.
        for (auto& [ns, href] : m_hrefs) {
            xmlFree(const_cast<xmlChar*>(ns->href));
            ns->href = xmlStrdup(xml(href.constData()));
        }
    }
    FileNames(const FileNames&) = delete;
    FileNames& operator=(const FileNames&) = delete;

private:
    void visit(xmlNode* element) {
        for (xmlNs* ns = element->nsDef; ns; ns = ns->next)
            trimCourtNamespace(ns);
        // The row was attached by createChild; an element without one keeps its name.
        const auto* row = static_cast<const ElementDecl*>(element->_private);
        if (row && (row->marks & m_marks)) {
            // A copy is needed because xmlNodeSetName releases the old name. The name excludes the
            // prefix, so a marked gen:Total is saved as gen:Total_13.
            const QByteArray name(reinterpret_cast<const char*>(element->name));
            m_names.emplace_back(element, name);
            xmlNodeSetName(element, xml((name + m_suffix).constData()));
        }
        for (xmlNode* child = element->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE)
                visit(child);
    }

    // A court namespace declared with a trailing blank (to be told apart from the same URI under
    // another prefix) is written without it.
    void trimCourtNamespace(xmlNs* ns) {
        const QString href = QString::fromUtf8(reinterpret_cast<const char*>(ns->href));
        const QString trimmed = href.trimmed();
        if (trimmed == href || !trimmed.startsWith(m_courtBase))
            return;
        // Elements point to this xmlNs, so changing its href in place reaches all of them without
        // relinking.
        m_hrefs.emplace_back(ns, href.toUtf8());
        xmlFree(const_cast<xmlChar*>(ns->href));
        ns->href = xmlStrdup(xml(trimmed.toUtf8().constData()));
    }

    QByteArray m_suffix;
    unsigned m_marks = 0;
    QString m_courtBase;
    std::vector<std::pair<xmlNode*, QByteArray>> m_names;
    std::vector<std::pair<xmlNs*, QByteArray>> m_hrefs;
};

QByteArray saveIsoLatin1(xmlDoc* doc) {
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
    xmlSaveCtxt* save = buffer ? xmlSaveToBuffer(buffer.get(), "ISO-8859-1", XML_SAVE_FORMAT) : nullptr;
    if (!save)
        throw std::bad_alloc();
    const long saved = xmlSaveDoc(save, doc);
    // Closing flushes what is still pending into the buffer, so it must come before the buffer is
    // read, and before the throw so that the context is released.
    xmlSaveClose(save);
    if (saved < 0)
        throw std::runtime_error("The document could not be serialised");
    return QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                      xmlBufferLength(buffer.get()));
}

// The saved text with the banner after its first line and every line ended by CR LF.
QByteArray withBannerAndCrLf(const QByteArray& saved, const QString& version) {
    // Text ending in a line feed yields an empty last piece: "a\nb\n" gives "a", "b" and "".
    // Dropping it avoids a blank line at the end of the file.
    QList<QByteArray> lines = saved.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray out;
    out.reserve(saved.size() + saved.size() / 20 + 512);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += lines.at(i);
        out += "\r\n";
        // The banner must follow the XML declaration, which has to open the file. Text of a single
        // line gets no banner.
        if (i == 0 && lines.size() > 1)
            for (const QString& banner : documentBanner(version))
                out += banner.toLatin1() + "\r\n";
    }
    return out;
}

} // namespace

// Both arguments are filled in one step, so a "%2" inside the file name is not taken for a
// placeholder.
DocumentWriteError::DocumentWriteError(const QString& file, const QString& reason, int errnum)
    : std::runtime_error(
          QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(file, reason).toStdString()),
      m_file(file), m_reason(reason), m_errnum(errnum) {}

CourtDocumentWriter::CourtDocumentWriter(QString programVersion, RecentDocuments* recent)
    : m_programVersion(std::move(programVersion)), m_recent(recent) {}

QByteArray CourtDocumentWriter::documentBytes(TXMLDocument& document, const QString& periodSuffix) const {
    xmlNode* root = document.rootElement();
    if (!root)
        throw BindingError(QStringLiteral("The document has no root element"));
    QByteArray saved;
    {
        // The scope ends right after the save, so the destructor restores the tree before the text
        // is processed further.
        const FileNames names(root, periodSuffix);
        saved = saveIsoLatin1(document.handle());
    }
    return withBannerAndCrLf(saved, m_programVersion);
}

void CourtDocumentWriter::SALVA_XML(TXMLDocument& document, const QString& file,
                                    const QString& periodSuffix) const {
    // Built outside the try block: a failure here leaves the target untouched and reaches the
    // caller with its own exception type.
    const QByteArray bytes = documentBytes(document, periodSuffix);
    try {
        replaceFile(file, bytes);
    } catch (const FileWriteError& e) {
        throw DocumentWriteError(file, e.reason(), e.errnum());
    }
    if (m_recent)
        m_recent->XML_RECENTES(file);
}

} // namespace audesp::xml
