#pragma once

#include "bindings/Schema.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Structural XML schemas emitted from a document's tables: element order, namespaces, value kinds
// and repetition, nothing of the court's lengths and patterns. Generator tests validate the files
// they write against them, so a document that drifts from its tables fails.
namespace audesp::xml::test {

struct SchemaFile {
    QString fileName;        // "schema0.xsd" ...
    QString targetNamespace; // the namespace it declares
    QByteArray text;
};

// One schema per namespace the document's elements use; the first holds the root. With a period
// suffix the marked elements are named as the writer names them.
QList<SchemaFile> structuralSchemas(const DocumentDecl& document, const QString& periodSuffix = {});

// The problems found validating `documentBytes` (a file as the writer wrote it) against the
// document's structural schemas; empty when it conforms. Parsing is done without network access,
// DTD loading or entity expansion.
QStringList schemaErrors(const QByteArray& documentBytes, const DocumentDecl& document,
                         const QString& periodSuffix = {});

} // namespace audesp::xml::test
