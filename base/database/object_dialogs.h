// Naming and choosing stored objects of the open database: the Object Name
// dialog (a name of at most 12 characters, a description of at most 40,
// Permanent and Read-Only) and the selection of an object of a type.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// Non-zero when confirmed; name (13 bytes) and description (41 bytes) get
// what was typed, *lock the Read-Only box, *flag the Permanent box.
int32_t ObjectNameDialog(QELWindowRecord* window, int32_t type, char* name, char* description,
                         int32_t withLock, int32_t* lock, int32_t* flag, int32_t reserved);
