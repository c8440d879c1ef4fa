#pragma once

#include "bindings/Schema.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Structural XML schemas emitted from a document's tables: element order, namespaces, value kinds
// and repetition, nothing of the court's lengths and patterns. The tests of every generator
// validate the files they write against them, so a document that drifts from its tables fails;
// the schema package (SchemaPackage.h) lays them out where the court's own schemas would stand.
namespace audesp::xml {

struct SchemaFile {
    QString fileName;        // "<base>.XSD" for the root's namespace, "<base>_<AREA>.XSD" for the others
    QString targetNamespace; // the namespace it declares
    QByteArray text;
};

// One schema per namespace the document's elements use; the first holds the root. The others are
// named after their court area and imported by file name, so they must stand beside the first.
// With a period suffix the marked elements are named as the writer names them. Throws
// std::logic_error when the tables give one element of a namespace two different contents.
QList<SchemaFile> structuralSchemas(const DocumentDecl& document, const QString& periodSuffix = {},
                                    const QString& baseName = QStringLiteral("schema"));

// The problems found validating `documentBytes` (a file as the writer wrote it) against the
// document's structural schemas; empty when it conforms.
QStringList schemaErrors(const QByteArray& documentBytes, const DocumentDecl& document,
                         const QString& periodSuffix = {});

// The problems found validating `documentBytes` against the schema file `schemaPath`, whose
// imports are read from its folder and never from the network; empty when it conforms. The
// document is parsed without network access, DTD loading or entity expansion.
QStringList schemaFileErrors(const QByteArray& documentBytes, const QString& schemaPath);

} // namespace audesp::xml
