// Group 1000 of the intrinsics: the drawing program's sketch windows as PL
// programs open, fill, refresh and close them by window id; and the copy
// of a window's sketch that PL gets.
#pragma once

#include "pl/core/pl_types.h"
#include "sketch/model/sketch_types.h"

namespace pl {

// A duplicate of the sketch that shares none of the source's perception
// or inspector state; locked, or null.
Sketch* MakePLCopyOfSketch(Sketch* sketch);

// Windows the drawing program keeps open at most.
inline constexpr int kMaxSketchWindows = 6;

void PLDispatchGroup1000(XILArgs* record, int localNumber);

}  // namespace pl
