// Query data a search command hands back to the form: the current box or
// table cell takes it over, as if the user had pasted it.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// The current object takes *data as its query data (data set 1) and is
// redrawn; *data becomes 0 when taken. 1 when taken.
int32_t PutCurObjQueryData(QELGlobalHandle form, int32_t shownSet, QELGlobalHandle* data);
