// Laying a merged template onto a drawing: the template's objects carry
// item flag 8 while they are placed, its attachment atom or bond item
// flag 0x20. Placing at a point, fusing or bonding at an atom, laying a
// template bond onto a drawn bond, and the marked-object moves these use.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// The first item of the type (0 any) that passes the flag filter in the
// whole tree, residue atoms skipped; -1 when none. Its sketch goes to *out.
int32_t FindFirstMarked(Sketch* sketch, int32_t kind, uint32_t filter, Sketch** out);

// Every atom of the template takes the display attributes of the hit
// bond's first atom and every bond those of the hit bond.
void CopyBondDisplayToTemplate(Sketch* templ, Sketch* hitSketch, int32_t hitBond);

// Moves the marked objects so that the reference point of the item (a
// bond's midpoint, an atom's position) lies on the point, then scales
// them about it to the standard bond length: with turn from their mean
// bond length, without from the item's atom's bond length. A template
// without a bond of non-zero length is not scaled.
void PlaceTemplate(Sketch* sketch, SkPoint point, int32_t item, Sketch* itemSketch, int turn);
// The marked objects' common bounding rectangle gets its top-left corner
// at the point.
void PlaceUnattached(Sketch* sketch, SkPoint point);

// Fuses the template atom into the hit atom, or with bond set joins them
// by a new single bond (through the residue attachment when it is not
// -1), the template turned to lie on the far side. 0 when the hit atom
// offers no free direction (nothing changed). *hitSketch and *hitAtom
// follow the atom when the sketches are joined.
int FuseAtAtom(Sketch* sketch, int32_t* hitAtom, Sketch** hitSketch, int32_t templateAtom, Sketch* templateSketch,
               int bond, int32_t residueAttachment, int labelShown);
// Lays the template bond onto the hit bond, the template's ring on the
// far side (swap asks for the other orientation). Mode 1 only moves (the
// bond-drag preview); mode 2 also joins the sketches; mode 3 also fuses
// the two template atoms into the hit bond's. 0 when a bond is not
// fusable or the join fails.
int FuseAtBond(Sketch* sketch, int32_t hitBond, Sketch* hitSketch, int32_t templateBond, Sketch* templateSketch,
               int32_t mode, int swap);

// The marked-object geometry the placing uses (item flag 8; a marked
// container moves with its contents).
void MoveMarkedBy(Sketch* sketch, double dx, double dy);
// Turns the marked objects about the centre so that the direction from
// points the way of to.
void RotateMarkedAbout(Sketch* sketch, SkRealPoint centre, SkRealPoint from, SkRealPoint to);
void ScaleMarkedAbout(Sketch* sketch, SkRealPoint centre, double factor);
// Mean length of the marked bonds; 0 when there is none.
double MarkedBondLength(Sketch* sketch);
// Sets or clears item flags on every item of the tree.
void SetFlagsDeep(Sketch* sketch, uint32_t bits);
void ClearFlagsDeep(Sketch* sketch, uint32_t bits);
