#pragma once

#include "generation/IntakeCheck.h"
#include "incorporation/RecordLoader.h"

namespace audesp::incorporation {

// The walk of "Carrega XML Entidades" over a document this program wrote, with `loaders`, staging
// nothing: the refusals another entity's document of the kind would meet, as
// generation::IntakeCheck says. The document is taken as its own header describes it (exercise,
// month, entity); a header the walk refuses is one refusal. `loaders` outlives the check.
generation::IntakeCheck writtenDocumentCheck(const RecordLoaders& loaders);

} // namespace audesp::incorporation
