#pragma once

#include "core/data/FieldValue.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The platform's client-dataset XML file: DATAPACKET with METADATA/FIELDS/FIELD and
// ROWDATA/ROW, in Windows-1252 bytes. Files written by the platform may carry no encoding
// declaration; they are read as Windows-1252 then.
namespace audesp {

struct DataSetPacket {
    std::vector<FieldDef> fields;
    std::vector<std::vector<FieldValue>> rows;
};

// Parses a dataset file's bytes; `source` names the file in messages. Rows of a saved change
// log are read as they stand after the change (deleted rows dropped). Throws DataSetFileError
// on malformed XML or a structure that is not a dataset.
DataSetPacket readDataSetXml(const QByteArray& bytes, const QString& source);

// The file's bytes: Windows-1252, declaration `<?xml version="1.0" standalone="yes"?>`, NULL
// values left out of their row.
QByteArray writeDataSetXml(const std::vector<FieldDef>& fields,
                           const std::vector<const std::vector<FieldValue>*>& rows);

} // namespace audesp
