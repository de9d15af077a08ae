// The clean's last pass over bonds that cross and atoms drawn on each
// other: a side of the molecule hanging from one acyclic single bond is
// mirrored about that bond or turned about its near atom, when that leaves
// fewer faults.
#pragma once

#include <cstdint>

// Moves whole sides only: atoms marked fixed by the clean, the atoms of
// wedged or hashed bonds and the configuration of every acyclic double
// bond stay as they are. Gives the number of moves made.
int QvxUntangle(int16_t slot);
