// Geometric questions about bonds (length, direction, the length new bonds
// at an atom should get, midpoint, the automatic side of a double bond's
// second line) and the small edits a bond tool makes on an existing bond:
// cycling or flipping the second line, retyping, reversal.
#pragma once

#include "sketch/chem/records/bond.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// The bond record of an item; null for a bad index or an item that is no
// bond.
SkBond* SkBondItem(Sketch* sketch, int32_t item);

// Length from the exact positions of the two atoms; BondLengthInt from
// their integer points.
double BondLength(Sketch* sketch, int32_t bond);
int32_t BondLengthInt(Sketch* sketch, int32_t bond);
// Angle (radians, counter-clockwise, y up) of the bond leaving the atom at
// the end: 1 from atom1 to atom2, any other value from atom2 to atom1.
double BondDirection(Sketch* sketch, int32_t bond, int32_t end);

// The length new bonds at the atom should get: the standard length unless
// the atom's bonds (those between two residue atoms left out) agree on a
// length 10 or more units away from it; irregular = 1 when they disagree.
double GetAtomBondLength(Sketch* sketch, int32_t atom, int* irregular);
// Mean length of the filtered bonds of the tree; bonds at residue atoms or
// with S-group end links are left out unless no other bond counts; the
// standard length when none does.
double GetAverageBondLength(Sketch* sketch, uint32_t filter);
int32_t GetAverageBondLengthInt(Sketch* sketch, uint32_t filter);
// A bond's midpoint: of its atoms' integer points while its bounds are to
// be recomputed, else of its drawn end points. Other items: the middle of
// their bounds. 0 for a bad item.
int GetItemMidPoint(Sketch* sketch, int32_t item, SkPoint* out);

// The distance of a bond's second line: a wedge's spacing, else the
// spacing in percent of the bond's length; at least two thirds of the pen
// width.
int32_t DoubleLineOffset(Sketch* sketch, int32_t bond);
// Recomputes the bond's bounds: its atoms' points grown by 40 units, or by
// the second line's offset or the mark square when they are larger.
void CalcBondBounds(Sketch* sketch, int32_t bond);
// The first bond of the whole tree (other than this one; with crossedOnly
// only bonds flagged crossed) whose drawn segment crosses the segment
// end1-end2 strictly inside both; 1 and the crossing point when found.
int FindBondCrossing(Sketch* sketch, int32_t bond, SkPoint* out, SkPoint end1, SkPoint end2, int crossedOnly);
// 1 when the bond's drawn segment crosses a bond flagged crossed.
int FindCrossedBondCrossing(Sketch* sketch, int32_t bond);

// 0, 1 or 2 (centred): the automatic side of the second line; the side code
// is this value plus 1.
int32_t AutoDoubleBondSide(Sketch* sketch, int32_t bond);
// The side of the point against the line atom1 -> atom2: 0 on it, 1 or -1.
int BondSideOfPoint(Sketch* sketch, int32_t bond, SkPoint point);
// Marks changed every double-line bond of the atom on the automatic side
// whose cached side is out of date.
void RefreshNeighbourDoubleBonds(Sketch* sketch, int32_t atom);
// Walk callback: RefreshNeighbourDoubleBonds on both atoms of a bond.
int RefreshBondNeighbours(Sketch* sketch, int32_t item);
// Line spacing back to the drawing settings'; 1 when that changed it.
int ResetBondSpacing(Sketch* sketch, int32_t bond);
// Second line of a double-line bond to its next side (automatic, 1, 2,
// centred, 1 ...); any other bond is reversed.
void CycleDoubleBondSide(SkBond* bond);
// Sides 1 and 2 exchanged (automatic taken from the cache; centred stays);
// any other bond is reversed.
void FlipDoubleBondSide(SkBond* bond);
