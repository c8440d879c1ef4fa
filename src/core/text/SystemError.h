#pragma once

#include <QString>

namespace audesp {

// The cause of a failed file operation as the user reads it, from the operating system's error
// number: the causes a document or settings file meets when it is written ("Não há espaço no
// dispositivo", "Permissão negada", ...) in Portuguese whatever the machine's language, any other
// in the system's own words with its number.
QString systemErrorText(int errnum);

} // namespace audesp
