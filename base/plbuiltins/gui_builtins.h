// The database program's versions of the PL host's user-interface
// built-ins: the cursor, the window title and the buttons PL programs add
// to the four toolbars of a form window (one per mode). Every other number
// of the group goes to the PL host's own dispatcher.
#pragma once

#include "core/framework/window_table.h"
#include "pl/core/pl_types.h"

#include <cstdint>

// The group-4000 dispatcher of the database program.
void BaseGuiDispatcher(XILArgs* record, int localNumber);
// Installs it over the host's group and routes the host's menu and button
// bindings to the program's PL menu item table; after the host's groups.
void InstallBaseGuiBuiltins();

// The area of the buttons PL programs added to a window (empty: none).
RECT GetPLTooltipAreaForTest(QELWindowRecord* window);
void ResetBaseGuiBuiltinsForTest();
