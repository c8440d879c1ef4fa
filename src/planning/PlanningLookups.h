#pragma once

#include "core/db/Sql.h"
#include "core/lookup/ListLookup.h"

#include <QString>

namespace audesp::planning {

// The search options of the planning lookups: the register's key (equal) or its description
// (contains).
enum class SearchOption { Key = 0, Description = 1 };

// A planning lookup (programs, actions, indicators): its list as a row of the list-lookup engine
// and the pieces its searches are built from.
struct PlanningSearchDef {
    ListLookupDef list;
    QString heading;   // "Pesquisa de Programas"
    QString keyOption; // the first option's caption
    Sql::Literal select;
    Sql::Literal keyColumn;
    Sql::Literal descriptionColumn;
    Sql::Literal orderBy;
    // Enter in the search text searches and moves to the grid (programs and actions).
    bool enterSearches;
};

const PlanningSearchDef& programSearchDef();   // TFrmPesqPrograma
const PlanningSearchDef& actionSearchDef();    // TFrmPesqProjativ
const PlanningSearchDef& indicatorSearchDef(); // TFrmPesMetas

// "&Localizar": the list narrowed by the text (trimmed), which travels bound; an empty text lists
// everything. The user's "%" and "_" match themselves.
Sql searchStatement(const PlanningSearchDef& def, SearchOption option, const QString& text);

} // namespace audesp::planning
