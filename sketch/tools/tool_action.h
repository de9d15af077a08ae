// The tool dispatch: every press in a sketch window's drawing area ends in
// DoToolAction, which commits open text editing, hands the press to the
// current tool's action and finishes a newly made item in one common tail.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// A press with the tool (mode: the window's effective tool) on the locked
// sketch of the current sketch window. 1, or the non-zero result of an
// arrow tool press that cycled arrowheads.
int DoToolAction(Sketch* sketch, int32_t tool, int32_t mode, int doubleClick, int shift, int alt, int ctrl);
