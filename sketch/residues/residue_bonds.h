// Bonds at residue and leaving-group atoms: the atoms of an expanded
// residue belong to an S-group with a class, and bonds among them keep the
// lengths of the residue's template rather than the drawing's.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// 1 when both atoms of the bond (IsBondBetweenResidueAtoms) or either of
// them (IsBondAtResidueAtom) belong to S-groups with a class above 0.
int IsBondBetweenResidueAtoms(Sketch* sketch, int32_t bond);
int IsBondAtResidueAtom(Sketch* sketch, int32_t bond);
