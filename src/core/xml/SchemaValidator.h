#pragma once

#include "core/xml/SafeXml.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

// Validation of documents against the court's XSD schemas, shared by the loader of other
// entities' documents and the XML viewer; each chooses its schema file by its own table.
namespace audesp::xml {

// A schema file that does not compile (missing, malformed, or needing a file it may not read).
class SchemaCompileError : public std::runtime_error {
public:
    SchemaCompileError(const QString& schema, const QString& reason);
    const QString& schema() const { return m_schema; }
    const QString& reason() const { return m_reason; }

private:
    QString m_schema;
    QString m_reason;
};

struct ValidationResult {
    std::optional<XmlProblem> problem; // the first one
    bool cancelled = false;
    bool valid() const { return !problem && !cancelled; }
};

// Compiled schemas are kept per file and refreshed when the file changes. A schema compiles
// reading only local files under its own folder (its xs:include and xs:import), whatever it
// names. One validator may serve several threads at once.
class SchemaValidator {
public:
    SchemaValidator();
    ~SchemaValidator();
    SchemaValidator(const SchemaValidator&) = delete;
    SchemaValidator& operator=(const SchemaValidator&) = delete;

    // Validates `text` (as intakeText() gives it) against the schema file `xsdPath`, streaming;
    // a schema reference inside the document is never followed. `progress` as in StreamOptions.
    // Throws SchemaCompileError.
    ValidationResult validate(const QString& xsdPath, const QByteArray& text,
                              const std::function<bool(qint64, qint64)>& progress = {});

    // The namespace the schema declares its elements in; empty for none. Throws
    // SchemaCompileError.
    QString targetNamespace(const QString& xsdPath);

    // Compiles the schema ahead of the first validation. Throws SchemaCompileError.
    void prepare(const QString& xsdPath) { compiled(xsdPath); }

private:
    struct Entry {
        QDateTime modified;
        qint64 size = 0;
        std::shared_ptr<xmlSchema> schema;
    };
    std::shared_ptr<xmlSchema> compiled(const QString& xsdPath);

    std::mutex m_mutex;
    std::map<QString, Entry> m_cache;
};

// The message of a refused document: "Arquivo inválido! " and the line, the position and the
// cause, the parser's own words as a detail, the line's text last; "\r" breaks lines, as in every
// message of the system.
QString invalidFileMessage(const XmlProblem& problem);

} // namespace audesp::xml
