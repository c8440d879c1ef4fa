/*
 * Decides which entities are computed together and under which one the result is stored. Court
 * codes are compared as integers through `courtCodeValue`, for the entity, the main entity and
 * then each listed one. When any group condition fails, the scope falls back to the entity alone.
 */
#include "Scope.h"

#include <algorithm>

namespace audesp::trialbalance {

std::optional<int> courtCodeValue(const QString& codaudesp) {
    const QString text = codaudesp.trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // Compared as numbers, "007" and "7" are the same code.
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

namespace {
std::optional<int> courtCodeOf(int empresa, const std::vector<EntityCode>& entities) {
    const auto it = std::find_if(entities.begin(), entities.end(),
                                 [empresa](const EntityCode& e) { return e.empresa == empresa; });
    // The 0 equals the value of an empty code, so an unlisted entity can group with entities that
    // have none.
    return it == entities.end() ? 0 : courtCodeValue(it->codaudesp);
}
} // namespace

Scope decideScope(const ClientSettings& client, int tipo, int entity,
                  const std::vector<EntityCode>& entities) {
    const bool groupable = client.est.trimmed() == QLatin1String("SP") && tipo == 0 &&
                           client.adpTipoBalanc.trimmed() == QLatin1String("G");
    if (groupable) {
        const std::optional<int> code = courtCodeOf(entity, entities);
        // `code` is tested first because two empty optionals compare equal: without it, two
        // entities with unreadable codes would form a group.
        if (code && code == courtCodeOf(client.empresa, entities)) {
            Scope scope{true, client.empresa, {}};
            for (const EntityCode& e : entities)
                if (courtCodeValue(e.codaudesp) == code)
                    scope.members.push_back(e.empresa);
            // Both are in the group by definition, also when missing from the entity list.
            for (const int own : {entity, client.empresa})
                if (std::find(scope.members.begin(), scope.members.end(), own) == scope.members.end())
                    scope.members.push_back(own);
            return scope;
        }
    }
    return Scope{false, entity, {entity}};
}

} // namespace audesp::trialbalance
