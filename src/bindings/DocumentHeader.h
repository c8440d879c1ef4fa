#pragma once

#include <QString>

#include <optional>

namespace audesp::xml {

// The entity (gen:Entidade of the Descritor) of a court document on disk, read as far as the
// header only, with nothing fetched from the network, no DTD loaded and no entity expanded. None
// when the file is missing, is not XML or has no such header.
std::optional<QString> descritorEntidade(const QString& file);

// Whether the root of a court document on disk has a child element of local name `localName`,
// read the same guarded way. False when the file is missing or is not XML.
bool holdsElement(const QString& file, const char* localName);

} // namespace audesp::xml
