#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252 is the byte encoding of the suite's ini files, client-dataset files and
// NONE-charset databases.
namespace audesp {

// The five bytes that Windows-1252 leaves undefined decode to the C1 control of the same
// value, as Windows itself does, so no byte is ever lost.
QString fromCp1252(const QByteArray& bytes);

// Characters outside Windows-1252 become '?', as Windows' own conversion does.
QByteArray toCp1252(const QString& text);

// Whether every character of `text` has a Windows-1252 byte (the C1 controls count, as they
// stand for the undefined bytes), so that toCp1252 loses nothing.
bool fitsCp1252(const QString& text);

} // namespace audesp
