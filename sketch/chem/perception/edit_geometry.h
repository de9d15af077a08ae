// Where new atoms go and where drawn bonds end: the sprout direction of a
// new bond (zigzag along chains, straight on through linear centres, into
// the largest gap), explicit hydrogens from a count, the centroid of atoms,
// and the drawn end points of the bonds at an atom (axis snapping, clipping
// at labels, trim flags).
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// The direction in which a new bond of the order (-1 for none) should leave
// the atom, as a vector; callers scale it or take its angle. Alternation 0
// turns successive chain-end sprouts left and right in turn; non-zero fixes
// the turn's sign.
void ComputeSproutPoint(Sketch* sketch, int32_t atom, SkRealPoint* vector, int32_t alternation, int32_t order,
                        int32_t length);
// For an atom with at least two bonds: the bisector of the largest angular
// gap between them, of the standard bond length; a zero vector otherwise.
void LargestGapDirection(SkRealPoint* vector, Sketch* sketch, int32_t atom);
// Adds count hydrogen atoms bonded to the atom by single bonds.
void AddExplicitHydrogens(Sketch* sketch, int32_t atom, int32_t count);
// Mean of the exact positions (x, y, z) of the filtered atoms of the tree;
// zero when there is none.
void AtomCentroid(double out[3], Sketch* sketch, uint32_t filter);
// Recomputes the drawn end points and trim flags of the atom's bonds at
// this atom. Labelled atoms clip their bonds at the rectangles of the
// label laid out last.
void UpdateBondEndsAtAtom(Sketch* sketch, int32_t atom);
// Recomputes the drawn end points of the bond at both its atoms, each
// label laid out first; non-zero when the stored end points changed.
int UpdateBondDrawnEnds(Sketch* sketch, int32_t bond);
// Moves start towards end until it lies within 5 units of the rectangle's
// edge.
void ClipSegmentAtRect(SkPoint* start, SkPoint end, const SkRect& rect);
SkPoint MidPointFloor(SkPoint a, SkPoint b);
// Resets the chain-end zigzag to its first turn.
void ResetSproutZigzagForTest();
