#pragma once

#include "core/FormatSettings.h"

#include <QString>

namespace audesp {

class FbAttachment;
class UserInteraction;

// What every lookup dialog is handed by its caller: the year database's connection, the user
// (messages, questions and the errors shown at the edge of a handler), the program's number and
// date settings and the exercise year (CADCLI.MEXER). The connection and the user must outlive
// the dialog.
struct LookupEnvironment {
    FbAttachment& db;
    UserInteraction& ui;
    FormatSettings settings{};
    QString exercicio{};
};

} // namespace audesp
