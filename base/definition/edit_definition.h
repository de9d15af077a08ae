// Edit Database Definition: dialog 4506 for a local database (fields
// added, edited, deleted and undone in the working tree, then saved as one
// batch), dialog 4601 for a remote one (calculated fields only).
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// 1 when the definition was changed and saved, else 0.
int32_t EditDatabaseDefinition(QELWindowRecord* window);
