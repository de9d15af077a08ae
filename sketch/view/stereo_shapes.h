// The filled shapes of stereo bonds and the joins between them, shared by
// the stereo bond renderer's files.
#pragma once

#include "platform/platform.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Stereo shapes: a one-unit outline in the pen colour, filled with it.
void FillStereoPolygon(const POINT* points, int32_t count);
// The point d beyond `to` on the line from -> to.
POINT PointBeyond(POINT from, POINT to, int32_t d);
// Whether bond `other` is wide at `atom`: a bold bond starting there, or a
// wedge, wavy or hashed wedge ending there.
bool IsBondWideAtAtom(Sketch* sketch, int32_t other, int32_t atom);
// Whether bond `other` is a bold bond (a wedge drawn with the alternative
// stereo look).
bool IsBoldBondItem(Sketch* sketch, int32_t other);
// The atom of `other` that is not `atom`.
int32_t FarAtomOf(Sketch* sketch, int32_t other, int32_t atom);

// A filled wedge from S (narrow) to E (wide, half width h) whose wide end
// meets `neighbour`, itself wide at E.
void DrawJoinedWedge(Sketch* sketch, int32_t neighbour, POINT s, POINT e, int32_t h);
// A bold bond of width `width` from S to E; its ends are mitred and joined
// to the bonds at its atoms when the piece reaches them.
void DrawBoldBond(Sketch* sketch, int32_t bond, POINT s, POINT e, int32_t width, bool atStart, bool atEnd);
