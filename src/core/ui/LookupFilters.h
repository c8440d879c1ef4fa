#pragma once

#include "core/db/SqlFilters.h"
#include "core/lookup/LookupEnvironment.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QListWidget;
class QToolButton;
class QWidget;

// What the searches with entity and resource-link filters (bank accounts, commitments) share.
namespace audesp {

// The "..." button beside a filter, which opens its lookup.
QToolButton* lookupButton(QWidget* parent, const QString& toolTip, std::function<void()> open);

// The entity lookup for the filter `edit`: the chosen entity's code goes into it.
void chooseEntity(const LookupEnvironment& env, QWidget* parent, QLineEdit* edit);
// The user left the entity filter: a code that `exists` does not know opens the entity lookup.
void leaveEntityFilter(const LookupEnvironment& env, QWidget* parent, QLineEdit* edit,
                       const std::function<bool(const QString&)>& exists);

struct ChosenLink {
    QString group;     // VINGRUPO
    QString code;      // VINCODIGO
    QString groupName; // VINGRUPONOME
    QString codeName;  // VINCODIGONOME
};
// The link lookup: the link chosen; nothing after a cancel.
std::optional<ChosenLink> chooseLink(const LookupEnvironment& env, QWidget* parent);

// A list of kinds to tick, every one unticked; and its ticks, in order, as a search takes them.
void fillCheckList(QListWidget* list, const std::vector<QString>& texts);
std::vector<CheckItem> checkItems(const QListWidget* list);

} // namespace audesp
