#pragma once

#include "core/app/ErrorTranslation.h"
#include "core/text/FormatSettings.h"

#include <QString>

#include <utility>

namespace audesp {

class FbAttachment;
class UserInteraction;

// What every lookup dialog is handed by its caller: the year database's connection, the user
// (messages, questions and the errors shown at the edge of a handler), the program's number and
// date settings, the exercise year (CADCLI.MEXER) and, once the program has one, its handler of
// errors (which also reopens a lost connection). The connection, the user and the handler must
// outlive the dialog.
struct LookupEnvironment {
    FbAttachment& db;
    UserInteraction& ui;
    FormatSettings settings{};
    QString exercicio{};
    TfrmAppException* errors = nullptr;
};

// Runs a dialog's handler: an error goes to the program's handler when there is one, otherwise it
// is shown translated to the user; nothing escapes. True when the work finished.
template <typename Work> bool guardedLookup(const LookupEnvironment& env, Work&& work) noexcept {
    if (env.errors)
        return guarded(*env.errors, std::forward<Work>(work));
    return guarded(env.ui, std::forward<Work>(work));
}

} // namespace audesp
