// The event callback of the drawing program's frame: menu commands, menu
// updates, the application-start event and the quit notification.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

int32_t DrawFrameEventProc(QELEvent* event);
