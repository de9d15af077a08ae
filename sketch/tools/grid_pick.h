// Aligning a window's grid to what the user points at: the next press in
// the drawing, while the grid pick is the modal tool, drags a line or
// clicks a bond or an empty place.
#pragma once

#include "sketch/model/sketch_types.h"

// The press of the grid pick at the mouse position: a dragged line whose
// width or height exceeds 50 units aligns the grid to it; else a clicked
// bond aligns it to the bond's drawn ends; else the click moves the grid's
// origin there. Ends the pick.
void GridPickToolClick(Sketch* sketch);
// Options > Pick Grid: the next press in a sketch window picks the grid.
void StartGridPick();
