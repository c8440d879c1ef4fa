#pragma once

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace audesp::xml {

// The entity (gen:Entidade of the Descritor) of a court document on disk, read as far as the
// header only, with nothing fetched from the network, no DTD loaded and no entity expanded. None
// when the file is missing, is not XML or has no such header.
std::optional<QString> descritorEntidade(const QString& file);

// Whether the root of a court document on disk has a child element of local name `localName`,
// read the same guarded way. False when the file is missing or is not XML.
bool holdsElement(const QString& file, const char* localName);

// For every element of local name `localName` of a court document on disk, in document order, the
// texts of the elements inside it that hold text, by their local names; read the same guarded
// way. None when the file cannot be read as XML (missing, unreadable or malformed).
using ElementTexts = std::map<QString, QString>;
std::optional<std::vector<ElementTexts>> elementsTexts(const QString& file, const char* localName);

} // namespace audesp::xml
