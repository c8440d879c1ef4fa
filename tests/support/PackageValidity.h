#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace audesp::test {

// The problems of a written document against the schema package the program lays out for the
// document's own exercise year (gen:AnoExercicio), in the schema its own location names: a
// document that fails here fails the court's collector, whatever its own tables say. Empty when
// it conforms. The package of each year is written once per process into a throw-away folder.
QStringList packageErrors(const QByteArray& document);

// `document` as given, after a failure of the calling test when it does not conform; for the
// readers of the fixtures, so that every document a test reads back is checked. Bytes that are no
// XML (no file, a file a test left in the way) are passed on unchecked: the test says what it
// expects of them.
QByteArray validated(const QByteArray& document, const QString& name);

} // namespace audesp::test
