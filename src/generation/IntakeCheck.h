#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>

namespace audesp {
class FbAttachment;
class UserInteraction;
} // namespace audesp

namespace audesp::generation {

// The checks the loader makes of another entity's document of a kind (a repeated account or item,
// a signed amount, a closing balance that does not follow from its line's figures, a code's form),
// made of a document this program wrote: one decision for what the court may receive, whoever
// sends it. The refusals, each "Linha N, Elemento: why" as the loader says it; none when the
// document passes or is of no kind the loader takes. Reads only.
using IntakeCheck =
    std::function<QStringList(FbAttachment& db, UserInteraction& ui, const QByteArray& document)>;

} // namespace audesp::generation
