/*
 * Compiles schema files and checks documents against them in a streaming read. Validation and the
 * namespace lookup both go through compiled(), which answers from a cache or calls compile().
 * During a compilation libxml2's process-wide entity loader is replaced by one that opens only
 * files under the schema's folder, and g_compiling tells that loader which compilation it serves.
 * The validator's own mutex is taken first and compileMutex() second; keep that order.
 */
#include "core/xml/SchemaValidator.h"

#include <libxml/parserInternals.h>
#include <libxml/schemasInternals.h>
#include <libxml/xmlIO.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace audesp::xml {
namespace {

// libxml2 has one entity loader for the whole process: compilations take turns, and the loader
// of each knows the folder its schema may read from.
std::mutex& compileMutex() {
    static std::mutex mutex;
    return mutex;
}

struct CompileState {
    QString folder; // canonical, ending with '/'
    QStringList refused;
    QStringList errors;
};
CompileState* g_compiling = nullptr; // guarded by compileMutex()

// The local path an entity URL names; empty for anything but a local file.
QString localPath(const char* url) {
    const QString text = QString::fromUtf8(url);
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(text).toLocalFile();
    // A name such as "http:..." yields an empty path, which schemaFolderLoader() refuses.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (scheme.match(text).hasMatch())
        return {};
    return QFileInfo(text).absoluteFilePath();
}

xmlParserInputPtr schemaFolderLoader(const char* url, const char* /*id*/, xmlParserCtxtPtr ctxt) {
    CompileState* state = g_compiling;
    // The canonical path resolves links and "..", so neither can lead out of the folder unnoticed;
    // it is empty for a file that does not exist.
    const QString canonical = url ? QFileInfo(localPath(url)).canonicalFilePath() : QString();
    if (!state || canonical.isEmpty() || !canonical.startsWith(state->folder)) {
        if (state)
            state->refused.append(QString::fromUtf8(url ? url : ""));
        return nullptr;
    }
    return xmlNewInputFromFile(ctxt, canonical.toUtf8().constData());
}

class ScopedSchemaLoader {
public:
    explicit ScopedSchemaLoader(CompileState& state)
        : m_lock(compileMutex()), m_previous(xmlGetExternalEntityLoader()) {
        g_compiling = &state;
        xmlSetExternalEntityLoader(schemaFolderLoader);
    }
    // The previous loader returns while the lock is still held, because members are destroyed only
    // after this body has run.
    ~ScopedSchemaLoader() {
        xmlSetExternalEntityLoader(m_previous);
        g_compiling = nullptr;
    }
    ScopedSchemaLoader(const ScopedSchemaLoader&) = delete;
    ScopedSchemaLoader& operator=(const ScopedSchemaLoader&) = delete;

private:
    // Declared before m_previous, so the lock is held before the current loader is read.
    std::lock_guard<std::mutex> m_lock;
    xmlExternalEntityLoader m_previous;
};

void collectCompileError(void* data, XmlErrorArg error) {
    if (error->level < XML_ERR_ERROR)
        return;
    static_cast<CompileState*>(data)->errors.append(QString::fromUtf8(error->message).trimmed());
}

std::shared_ptr<xmlSchema> compile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        throw SchemaCompileError(path, QStringLiteral("o arquivo não existe"));
    // Must outlive the loader and the parser, which both keep pointers to it; locals are destroyed
    // in reverse order.
    CompileState state;
    // The closing slash keeps a sibling out: "/a/xsd/" does not begin "/a/xsd2/x.xsd".
    state.folder = info.canonicalPath() + QLatin1Char('/');
    ScopedSchemaLoader loader(state);
    const QuietXmlErrors quiet;
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        xmlSchemaNewParserCtxt(info.canonicalFilePath().toUtf8().constData()), &xmlSchemaFreeParserCtxt);
    if (!parser)
        throw std::bad_alloc();
    xmlSchemaSetParserStructuredErrors(parser.get(), collectCompileError, &state);
    std::shared_ptr<xmlSchema> schema(xmlSchemaParse(parser.get()), [](xmlSchema* s) { xmlSchemaFree(s); });
    if (!schema.get()) {
        QStringList why = state.errors;
        for (const QString& url : state.refused)
            why.append(QStringLiteral("arquivo fora da pasta do esquema não lido: %1").arg(url));
        if (why.isEmpty())
            why.append(QStringLiteral("esquema inválido"));
        throw SchemaCompileError(path, why.join(QLatin1Char('\n')));
    }
    return schema;
}

} // namespace

SchemaCompileError::SchemaCompileError(const QString& schema, const QString& reason)
    : std::runtime_error(QStringLiteral("%1: %2").arg(schema, reason).toStdString()), m_schema(schema),
      m_reason(reason) {}

SchemaValidator::SchemaValidator() {
    xmlInitParser();
}

SchemaValidator::~SchemaValidator() = default;

std::shared_ptr<xmlSchema> SchemaValidator::compiled(const QString& xsdPath) {
    const QFileInfo info(xsdPath);
    const QString key = info.absoluteFilePath();
    // Held through the compilation too, so threads asking for the same file compile it once.
    std::lock_guard lock(m_mutex);
    auto found = m_cache.find(key);
    if (found != m_cache.end() && found->second.modified == info.lastModified() &&
        found->second.size == info.size())
        return found->second.schema;
    // The date and size are taken before compiling, so a file changed meanwhile no longer matches
    // at the next call. When compile() throws, the cache stays as it was and the next call tries
    // again.
    Entry entry{info.lastModified(), info.size(), compile(xsdPath)};
    m_cache[key] = entry;
    return entry.schema;
}

ValidationResult SchemaValidator::validate(const QString& xsdPath, const QByteArray& text,
                                           const std::function<bool(qint64, qint64)>& progress) {
    // This copy keeps the schema alive for the whole read, since the options hold a bare pointer
    // and another thread may replace the cache entry.
    const std::shared_ptr<xmlSchema> schema = compiled(xsdPath);
    StreamOptions options;
    options.schema = schema.get();
    options.progress = progress;
    const StreamResult read = readXmlStream(text, options);
    return {read.problem, read.cancelled};
}

QString SchemaValidator::targetNamespace(const QString& xsdPath) {
    const std::shared_ptr<xmlSchema> schema = compiled(xsdPath);
    return schema->targetNamespace ? QString::fromUtf8(reinterpret_cast<const char*>(schema->targetNamespace))
                                   : QString();
}

QString invalidFileMessage(const XmlProblem& problem) {
    QString text = QStringLiteral("Arquivo inválido! \rLINHA:") + QString::number(problem.line) +
                   QStringLiteral("\rCARACTER NA POSIÇÃO:") + QString::number(problem.column) +
                   QStringLiteral("\rCAUSA DO ERRO:") + problem.reason;
    // The detail and the line's text are added only when present, so no empty label is shown.
    if (!problem.detail.isEmpty())
        text += QStringLiteral("\rDETALHE:") + problem.detail;
    if (!problem.lineText.isEmpty())
        text += QLatin1Char('\r') + problem.lineText;
    return text;
}

} // namespace audesp::xml
