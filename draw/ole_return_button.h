// The first button of a sketch window's top bar: in a transfer window it
// sends the structure back; in the window of an embedded OLE 1 document it
// shows the container's icon, updates the container and returns to it.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

constexpr int32_t kTransferButtonTool = 1022;

// The container's icon on the window's first button (hidden when no
// window of the container is found).
void ShowReturnButton(QELWindowRecord* window);
// The first button pressed in the window.
void PressTransferButton(QELWindowRecord* window);
