// The part of a structure hanging on one side of a bond, found through the
// atoms' bond lists, and moving it.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// The point the distance from `from` at the angle (radians, y up).
SkPoint PolarPoint(SkPoint from, double distance, double angle);
// Sets the bits on every atom and bond reached from the atom without
// crossing the bond (-1 crosses every bond); the number of atoms marked.
int32_t MarkPartBeyondBond(Sketch* sketch, int32_t atom, int32_t bond, uint32_t bits);
// Moves that part in three dimensions by the offset (residue atoms with
// their fragments).
void MovePartBeyondBond(Sketch* sketch, int32_t atom, int32_t bond, double dx, double dy, double dz);
