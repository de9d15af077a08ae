// The rotating drags of the rotate tool: in the plane about the rotation
// centre, or in 3D about the middle of the turning atoms while the
// window's 3D-rotate flag is on.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Turns the selection in 3D as the mouse moves: a drag turns about the axis
// across it by one degree per 16 units; Shift keeps the drag horizontal or
// vertical (turning about the y or the x axis), Ctrl turns in the drawing
// plane (about z). With a rotation increment the turn waits until the drag
// reaches it. The atoms keep their z. One undo step; 1 when it turned.
int Rotate3DSelectionDrag(Sketch* sketch, SkPoint press);
