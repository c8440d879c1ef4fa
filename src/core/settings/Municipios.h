#pragma once

#include <QStringList>

namespace audesp {

// The state's municipalities as the settings list shows them: the name padded with blanks to 29
// characters, then the 4-digit SIAFI code (33 characters), in the order of the federal list.
QStringList listaMunicipiosSiafi();

} // namespace audesp
