// The mouse messages of the form editor's drag loops.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// The next mouse message of a drag, its point in the form's virtual
// units. While the button is held the loop waits for the next message
// (on a display, moves arrive while the drag runs); with the button up
// and no message left the drag ends: the point stays where the last
// message put it.
uint32_t NextDragMouse(POINT* point);
// The same without waiting: QELM_NOMOUSE while the button is held and no
// message has come (a drag that scrolls the view goes on meanwhile).
uint32_t PollDragMouse(POINT* point);
