// 12063: a host sketch drawn into a control of the active window, the box
// of the picture taken from a group of all the sketch's objects.
#pragma once

#include "pl/core/pl_types.h"

#include <cstdint>

namespace vokaaim {

// The box of everything in the sketch: all objects selected and grouped,
// the group's box, then ungrouped. False (the box left as it was) when
// nothing could be grouped.
bool GetSketchBounds(XILCallbackProc host, int32_t sketch, double* left, double* top, double* right,
                     double* bottom);

// False when the control is not in the active window or the host cannot
// write the sketch's picture; sketch 0 leaves the control filled and framed.
bool DrawSketchInDialogItem(XILCallbackProc host, int32_t control, int32_t sketch, bool fit, int32_t align);

}  // namespace vokaaim
