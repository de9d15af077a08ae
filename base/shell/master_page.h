// The page coordinates of the master (frame) window: the printer's page in
// 1/720 inch mapped onto the screen at its resolution.
#pragma once

#include "core/framework/window_table.h"

// Does nothing for a window other than the master window; null means it.
void SetMasterPageCoordinates(QELWindowRecord* window);
