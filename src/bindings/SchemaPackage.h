#pragma once

#include "bindings/Schema.h"

#include <QString>
#include <QStringList>

#include <vector>

// The court's schema package as this program's validators look for it: one folder per schema area
// ("dadoscontabeis", "pecasplanejamento" ...) holding each document's schema under the name the
// program gives it for the exercise (AUDESP_CONTASCONTABEIS_2016_A.XSD). Here the schemas are the
// structural ones emitted from the document tables, so an installation without the court's own
// package still has something real to validate against.
namespace audesp::xml {

struct PackageSchema {
    QString baseName;             // file name without ".XSD"
    const DocumentDecl* document; // its folder is the document's schema folder
    QString periodSuffix;         // "_13" or "_14" for the closing periods' schemas
};

// The schemas of the exercise year `anoExercicio` that the program's documents name: the entries
// of NOMES_XSD that a document of this program uses (the initial planning ones from 2007 on), and
// the registers re-send document's, composed from the exercise year itself; where that name equals
// the monthly registers' (any year from 2014 on), the monthly layout holds it. Throws
// FbConversionError when the year is not a number.
std::vector<PackageSchema> schemaPackage(const QString& anoExercicio);

// Writes the package of `anoExercicio` under `folder` (created when missing), each schema with the
// files it imports beside it, replacing files of the same names. The paths written, relative to
// `folder`. Throws std::runtime_error when a folder or file cannot be written.
QStringList writeSchemaPackage(const QString& folder, const QString& anoExercicio);

} // namespace audesp::xml
