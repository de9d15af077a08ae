// Ring and aromaticity perception of the classification library: rings of
// up to ten atoms by path enumeration, aromatic rings by a Hueckel electron
// count (five-membered rings may take a donor atom), and the ring-bond
// counts per row.
#pragma once

#include "reaction/rxmap32/rxmap32.h"

#include <cstdint>

namespace rxtype {

// Perceives every component of the current reaction. Returns 0.
int32_t perceiveRings();

// Perceives one molecule record; ringBonds has room for rows 0..599.
void perceiveMolecule(RxMolRecord* mol, int32_t* ringBonds);

}  // namespace rxtype
