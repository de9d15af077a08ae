// What the sketch file reader needs of structure perception after a read:
// ring marks of the bonds and the implicit hydrogens of the atoms. The
// perception code replaces structure_perception_seam.cpp; until then it
// holds the ring/chain marks and the valence rule the reader relies on.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Marks every bond of the level as ring (1) or chain (2) bond in bits
// 20-21 of its type word and clears its ring-closure mark. Mode 0 also
// marks the atoms of three-membered rings (atom flag 0x10) and sets the
// aromatic mark (bits 22-23: 1 aromatic, 2 not) of the bonds of six-rings
// drawn with alternating double bonds; mode 1 instead marks the bonds
// that close a ring of the breadth-first spanning forest. Answers 1.
int PerceiveRings(Sketch* sketch, int mode);
// The valence of an atom by the electron-count rule of the main-group
// elements (an explicit valence code wins; 0 for metals, R# and kinds
// without an element).
int32_t ComputeAtomValence(Sketch* sketch, int32_t atom);
// Recomputes the atom's implicit hydrogens; an atom whose bonds exceed its
// valence sets the valence-exceeded flag of the root sketch. Residue atoms
// and other items are left alone. Answers 1.
int UpdateAtomHydrogens(Sketch* sketch, int32_t item);
