/*
 * Builds the list and search statements behind the program, action and indicator lookups. Each
 * definition keeps its query as separate pieces, which makeDef joins into the unfiltered list and
 * searchStatement joins again around a condition. The definitions are constants shared by all
 * callers, so a search builds a new statement and leaves them as they were.
 */
#include "planning/PlanningLookups.h"

#include "core/db/SqlFilters.h"
#include "core/text/Utils.h"

namespace audesp::planning {

namespace {

// The pieces are joined as plain text, so `select` must end in a space and hold no WHERE of its
// own: searchStatement puts "WHERE " straight after it.
PlanningSearchDef makeDef(const char* caption, const char* dataSet, std::vector<LookupColumn> columns,
                          const char* heading, const char* keyOption, Sql::Literal select,
                          Sql::Literal keyColumn, Sql::Literal descriptionColumn, Sql::Literal orderBy,
                          bool enterSearches) {
    ListLookupDef list{
        QString::fromUtf8(caption),
        QString::fromLatin1(dataSet),
        Sql(select) + Sql(orderBy),
        std::move(columns),
        {},
        QStringLiteral("&Confirmar"),
        QStringLiteral("Cancela&r"),
        false,
        true,
    };
    return {std::move(list),
            QString::fromUtf8(heading),
            QString::fromUtf8(keyOption),
            select,
            keyColumn,
            descriptionColumn,
            orderBy,
            enterSearches};
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
// DISTINCT keeps a program with several PPA_PROGRAMA rows to one line.
const PlanningSearchDef& programSearchDef() {
    static const PlanningSearchDef def = makeDef(
        "Programas", "CdsProg", {{QStringLiteral("PROGRAMA"), {}, {}}, {QStringLiteral("NOME"), {}, {}}},
        "Pesquisa de Programas", "Programa",
        "SELECT DISTINCT A.PROGRAMA, A.NOME FROM TABPROGRAMA A INNER JOIN PPA_PROGRAMA B ON B.PROGRAMA = "
        "A.PROGRAMA ",
        "A.PROGRAMA", "A.NOME", "ORDER BY A.PROGRAMA ", true);
    return def;
}

const PlanningSearchDef& actionSearchDef() {
    static const PlanningSearchDef def =
        makeDef("Ações", "CdsAcao", {{QStringLiteral("PROJATIV"), {}, {}}, {QStringLiteral("NOME"), {}, {}}},
                "Pesquisa de Ações", "Projativ",
                "SELECT DISTINCT A.PROJATIV, A.NOME FROM TABPROJATIV A INNER JOIN PPA_ACOES B ON B.PROJATIV "
                "= A.PROJATIV ",
                "A.PROJATIV", "A.NOME", "ORDER BY A.PROJATIV ", true);
    return def;
}

// The key searched is the program number, not CODMETA, so one key can list several indicators.
const PlanningSearchDef& indicatorSearchDef() {
    static const PlanningSearchDef def = makeDef(
        "Indicadores", "cdsmeta",
        {{QStringLiteral("PROGRAMA"), {}, {}},
         {QStringLiteral("CODAUDESP"), QStringLiteral("META"), {}},
         {QStringLiteral("DESCRICAO"), {}, {}},
         {QStringLiteral("UNIDADE"), {}, {}}},
        "Pesquisa de Indicadores", "Programa",
        "SELECT A.CODMETA, A.CODTCE AS CODAUDESP, B.PROGRAMA, A.DESCRICAO, A.UNIDADE FROM PPA_METAS A  "
        "INNER JOIN PPA_PROGRAMA B ON B.CODPROG = A.CODPROG ",
        "B.PROGRAMA", "A.DESCRICAO", "ORDER BY B.PROGRAMA ", false);
    return def;
}

Sql searchStatement(const PlanningSearchDef& def, SearchOption option, const QString& text) {
    const QString wanted = text.trimmed();
    // Without this, blank text would search for an empty key, or for the pattern "%%".
    if (wanted.isEmpty())
        return def.list.statement;
    // The description is folded on both sides, column and text, or they would not meet. The text
    // is escaped before the outer "%" signs are added, so only those two act as wildcards.
    const Sql condition =
        option == SearchOption::Key
            // Cast, so that a text longer than the key finds nothing instead of failing.
            ? Sql(def.keyColumn) + Sql(" = CAST(? AS VARCHAR(1000))", wanted)
            // Without regard to case or accents, as the supplier and commitment searches.
            : likePattern(foldedColumn(Sql(def.descriptionColumn)),
                          QLatin1Char('%') + escapeLike(foldedForSearch(wanted)) + QLatin1Char('%'));
    return Sql(def.select) + Sql("WHERE ") + condition + Sql(" ") + Sql(def.orderBy);
}

} // namespace audesp::planning
