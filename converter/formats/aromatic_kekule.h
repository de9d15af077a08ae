// Kekule form of the aromatic bonds that a line notation gives without a
// pattern of single and double bonds.
#pragma once

#include <cstdint>

namespace fyfmt {

// Turns the aromatic bonds (type 8) between atoms marked aromatic (ring
// flag 0x10) into single and double bonds so that every aromatic atom that
// needs a double bond gets exactly one. A system for which no such pattern
// exists keeps its aromatic bonds. Atoms and bonds are used as read, before
// hydrogens are folded and connections built.
void KekulizeAromatic(int16_t slot);

}  // namespace fyfmt
