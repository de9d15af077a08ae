// What browsing needs of the structure link with the drawing program
// until it is built.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// Sends the current object's structure to the drawing program; 1 when a
// link was made.
int32_t TransferCurObjToDraw(QELGlobalHandle form, int32_t set);
