#pragma once

#include "currentaccounts/KindDescription.h"

#include <span>

namespace audesp::currentaccounts {

// The kinds described so far, in calling order.
std::span<const KindDescription* const> kinds();
// The kind of court number `number`, or null when it is not described yet.
const KindDescription* findKind(int number);

} // namespace audesp::currentaccounts
