// Kekulé patterns for aromatic systems: after fusing, the double bonds of
// a benzenoid system may be out of step (two meeting at a fused atom). The
// connected aromatic system around a bond gets single and double bonds
// that alternate, one double bond at each atom; when no pattern fits, the
// bonds keep their types. Ring perception (full mode) must be current.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Reassigns the aromatic system of the bond item and clears the caller's
// to-do mark (item flag 0x10) on every bond of that system.
void AssignAlternatingBonds(Sketch* sketch, int32_t bond);
// The type the atom's next aromatic bond should take: 1 when it already has
// an aromatic double bond, else 2. The atom is an item index.
int32_t NextAromaticBondType(Sketch* sketch, int32_t atom);
