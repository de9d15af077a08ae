// Setting bond lengths in place: selected chain bonds are stretched to the
// length and everything beyond them moves along; a ring system with a
// selected bond is scaled about the atom through which it is entered;
// unselected ring systems and chains are carried along rigidly.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Applies the length (sketch units) to the selected bonds of every
// container item of the sketch's top level; a selected container counts
// as all of its bonds.
void SetSelectedBondLengths(Sketch* sketch, int32_t length);

// Moves the atom by (dx, dy) after giving its not-yet-visited neighbours
// their offsets from its old position (item flag 0x10 marks the atoms and
// ring bonds not yet visited). from is the atom come from, -1 none.
void StretchFromAtom(Sketch* sketch, int32_t atom, int32_t from, int32_t dx, int32_t dy, int32_t length);
// Mean integer length of the ring bonds of the ring system reached from
// the bond (clears their 0x10 marks); 0 when none was left to count.
double RingSystemMeanLength(Sketch* sketch, int32_t ringBond, int32_t ringAtom);
// Enters a ring system through a ring bond: carried by (dx, dy), and
// scaled about the from atom by length / meanLength when meanLength is not 0.
void MoveRingSystem(Sketch* sketch, int32_t ringBond, int32_t ringAtom, int32_t fromAtom, double meanLength,
                    int32_t dx, int32_t dy, int32_t length);
