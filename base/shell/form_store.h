// Forms kept in the database as stored objects of type -3.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// Packs the form and stores it under the name (keep: the object stays
// when the database closes). The form's modified flags are cleared only
// once the object is stored. 1 stored, 0 failed; nothing is done (and 1
// answered) for an unnamed unmodified form.
int32_t StoreFormByName(const char* name, QELGlobalHandle form, int32_t* number, int32_t keep);
// The stored form of that name in the current database, 0 when absent or
// unreadable.
QELGlobalHandle LoadFormByName(const char* name);
