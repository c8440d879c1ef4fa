#pragma once

#include <QString>
#include <QStringList>

// The comment banner that the court document writer puts after the XML declaration of every
// document the system writes. Its first comment line carries the maker word, which is how the
// loader of other entities' documents tells the system's own files apart: the file's fourth line.
namespace audesp {

inline constexpr char kMakerWord[] = "QUARVELO";

// The seven banner lines (the first and the last empty) for the program version `version`.
QStringList documentBanner(const QString& version);

// The zero-based line of a written document that carries the maker word (the file's fourth).
inline constexpr int kMakerLineIndex = 3;

// Whether `lines` (a document's text lines) has the maker word on its fourth line.
bool hasMakerBanner(const QStringList& lines);

} // namespace audesp
