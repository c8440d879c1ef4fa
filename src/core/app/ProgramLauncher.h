#pragma once

#include "core/app/UserInteraction.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QProcess;

namespace audesp {

// Starts `program` detached from this one, with `arguments` handed over one by one (never
// through a shell, so no text of theirs is ever interpreted), in `workingFolder` (empty: the
// program's own folder). False when the program could not be started.
bool startProgram(const QString& program, const QStringList& arguments, const QString& workingFolder = {});

using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

// Starts `fileName` of the program folder with the argument "ok", or tells the user that it is
// not there. `windowClass` names the window of that program which the suite would bring to the
// front if it were already open; another program's windows cannot be found and raised portably
// here, so the program is always started.
void ABRE_PROGRAMA(
    const QString& fileName, const QString& windowClass, UserInteraction& ui,
    const ProgramStarter& start = [](const QString& program, const QStringList& arguments) {
        return startProgram(program, arguments);
    });

// Opens `url` in the desktop's web browser through `opener` (a program that takes the address as
// its argument). When no browser can be reached (the opener cannot start, or ends reporting a
// failure) the user is shown the address in a box instead, while `context` lives. The opener
// runs on; the returned process, deleted once it ends, is null when it could not start.
QProcess* ABRE_PAGINA(const QString& url, UserInteraction& ui, QObject* context,
                      const QString& opener = QStringLiteral("xdg-open"));

} // namespace audesp
