// Clean Molecule: redraws a structure tidily while keeping the character of
// the drawing. Every bond gets the standard length, registered rings become
// regular polygons, chains zig-zag, branches spread evenly, and every other
// angle is the drawn one snapped to a fixed set. Only atom positions
// change; the structure keeps the centre of its bounds.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Lays out every mol group of the tree that is selected or inside a
// selected container and not locked; marks each one laid out changed.
// Answers the number of groups laid out.
int32_t CleanMolecule(Sketch* sketch);
// Lays out one sketch level (the PL intrinsic's entry); LayoutMolecule's
// answer.
int CleanMolLayoutSketch(Sketch* sketch);
// 1 when atom positions were written; 0 for a level with neither atoms nor
// bonds, or when the work arrays cannot be had (nothing moves then).
// fixedAtom is always -1 here.
int LayoutMolecule(Sketch* sketch, int32_t fixedAtom);

// b + 43a²/(100b) with a, b the smaller and larger of |dx|, |dy|; 0 for
// (0, 0). Answers are clamped to the int32 range.
int32_t ApproxDistance(int64_t dx, int64_t dy);
