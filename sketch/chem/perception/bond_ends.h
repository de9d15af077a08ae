// Where a bond's lines end at an atom: at the atom's position when its
// label is hidden, else where the bond leaves the label's pieces (the
// pieces of the atom measured last), and whether the inner line of a
// multiple bond is trimmed at that end.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// The drawn ends of every bond of the atom at this atom, and their
// junction bytes. Call right after the atom's label was measured.
void UpdateBondEndsAtAtom(Sketch* sketch, int32_t atom);
// Snaps a point of an unlabelled atom to the bond's other atom's x or y
// (within 10), then to the bond's drawn end; 1 x taken, 2 y taken, 0 none.
int AlignLabelAnchor(Sketch* sketch, int32_t atom, int32_t bond, SkPoint* point);
// Moves start to where the segment start-end leaves the rectangle, by
// halving until both coordinates agree within 5.
void ClipSegmentAtRect(SkPoint* start, SkPoint end, const SkRect& rect);
