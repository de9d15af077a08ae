// Hydrogens that atoms hold as counts (folded into their atom on reading,
// or given by a SMILES bracket), for the 3-D writers whose readers take a
// file holding some hydrogen atoms for one holding all of them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace fyfmt {

// True when some atom of the slot is a hydrogen (or deuterium, tritium).
bool HasHydrogenAtom(int16_t slot);

// Points, in Angstrom, for n hydrogens around `atom`, a bond length (1 A)
// away, spread over the side away from its neighbours.
std::vector<std::array<double, 3>> HydrogenPoints(int16_t slot, int atom, int n);

// When the slot holds some hydrogen atom, turns the counted hydrogens of
// every atom into atoms bonded to it, placed by HydrogenPoints, and clears
// the counts; a molecule without hydrogen atoms is left as it is. Without
// room for them the slot stays as it is and the answer is false.
bool CountedHydrogensAsAtoms(int16_t slot);

}  // namespace fyfmt
