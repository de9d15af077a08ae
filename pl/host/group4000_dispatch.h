// Group 4000 of the intrinsics: units, menus, dialogs and their controls,
// resources, the clipboard, the running trigger's values and status
// queries. PLGuiDispatcher serves the user-interface numbers 4004 to 4105;
// the group's dispatcher serves the rest and passes those on.
#pragma once

#include "pl/core/pl_types.h"

namespace pl {

void PLDispatchGroup4000(XILArgs* record, int localNumber);
void PLGuiDispatcher(XILArgs* record, int localNumber);

}  // namespace pl
