// Flipping objects horizontally or vertically about a centre, and
// reflecting the marked chemistry in a line. Every kind keeps its meaning
// under the mirror: wedges change sides, arcs keep their direction,
// brackets keep facing their members and texts are moved, not mirrored.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Mirrors one item about the centre (x for a horizontal flip, y for a
// vertical one); excluded items stay.
void FlipObjAbout(Sketch* sketch, int32_t item, SkPoint centre, int vertical);
// About the centre of the item's own bounding box.
void FlipObject(Sketch* sketch, int32_t item, int vertical);
// Every selected item of the tree about the centre of their geometry.
void FlipSelection(Sketch* sketch, int vertical);
// Reflects the atoms flagged 1 or 8 in the line a-b; bonds between two
// such atoms swap their wedges.
void FlipSelectionAboutLine(Sketch* sketch, SkPoint a, SkPoint b);
// Up and down wedges trade places; the double-bond side code 1 and 2 too.
void SwapBondStereo(Sketch* sketch, int32_t bond);
