// The event callback of every sketch window: set-up, painting, mouse and
// keys, activation, size, the close request and destruction.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

int32_t SketchWindowEventProc(QELEvent* event);
