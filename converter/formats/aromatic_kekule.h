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
// The same for files that mark bonds, not atoms, as aromatic: the atoms of
// every aromatic bond are marked first.
void KekulizeAromaticBonds(int16_t slot);
// Aromatic bond types outside rings (a biaryl link read as aromatic) become
// plain single and double bonds; run after the rings are found.
void DemoteChainAromaticBonds(int16_t slot);

}  // namespace fyfmt
