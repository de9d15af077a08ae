// The top button bar of a transfer window: the first button and the
// buttons a transfer window does not offer hidden, the others closed up.
#pragma once

#include "sketch/view/sketch_window_data.h"

#include <cstdint>

constexpr int32_t kTransferModeControl = 27648;

// Lays out the current window's bar (the record is the current window's).
void CompactTopButtonBar(SketchWindowData* window);
