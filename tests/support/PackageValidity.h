#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace audesp::test {

// The problems of a written document against the schema package the program lays out, in the
// schema its own location names, taken from the package of its exercise year (gen:AnoExercicio)
// or of the year its schema's name belongs to: a document that fails here fails the court's
// collector, whatever its own tables say. Empty when it conforms. Each year's package is written
// once per process into a throw-away folder.
QStringList packageErrors(const QByteArray& document);

// `document` as given, after a failure of the calling test when it does not conform; for the
// readers of the fixtures, so that every document a test reads back is checked. Bytes that are no
// XML (no file, a file a test left in the way) are passed on unchecked: the test says what it
// expects of them.
QByteArray validated(const QByteArray& document, const QString& name);

} // namespace audesp::test
