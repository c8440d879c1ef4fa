#pragma once

#include <QString>

#include <optional>

namespace audesp::xml {

// The entity (gen:Entidade of the Descritor) of a court document on disk, read as far as the
// header only, with nothing fetched from the network, no DTD loaded and no entity expanded. None
// when the file is missing, is not XML or has no such header.
std::optional<QString> descritorEntidade(const QString& file);

} // namespace audesp::xml
