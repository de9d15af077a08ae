// Double bonds whose neighbours carry the '/' and '\' marks of a line
// notation keep the configuration the marks give once the clean has laid
// the molecule out.
#pragma once

#include <cstdint>

// Mirrors one side of each marked double bond whose layout shows the other
// configuration; atoms marked fixed by the clean stay where they are. A
// double bond in a ring cannot be turned so and is left as laid out.
// Gives the number of double bonds turned.
int QvxKeepDoubleBondMarks(int16_t slot);

// The configuration the marks give to the double bond: 1 when the marked
// neighbours chosen at its two ends lie on the same side, 2 when on
// opposite sides, 0 when an end has no marked neighbour. *n1 and *n2 (when
// not null) get those neighbours of the bond's first and second atom.
int QvxMarkedConfiguration(int16_t slot, int bond, int* n1, int* n2);
