// Formal charges for formats that carry none (only partial charges) or
// only some (atom types): taken from the bonds where they leave no doubt.
#pragma once

#include <cstdint>
#include <vector>

namespace fyfmt {

// Before hydrogens are removed, on an all-atom molecule: an uncharged N
// with four bond orders and an uncharged O with three become +1; then an
// uncharged O or S with one single bond to such a +1 atom and no
// hydrogen of its own becomes -1 (a nitro group, an N-oxide; not the OH of
// nitric acid). Returns the number of atoms charged.
int ChargesFromBonds(int16_t slot);

// Atoms whose formal charge the file may have lost: in a molecule that
// lists every hydrogen (it has hydrogen atoms and each carbon has four bond
// orders), an uncharged N with fewer than three bond orders or an
// uncharged O with fewer than two is an anion or a radical, which the
// bonds cannot tell apart. Elsewhere hydrogens are implied and nothing is
// in doubt. Run after ChargesFromBonds, before hydrogens are removed.
std::vector<int> UnsureCharges(int16_t slot);

// ChargesFromBonds, then a line for the conversion log naming the atoms of
// UnsureCharges (by their numbers in the file), which are read uncharged.
void SettleCharges(int16_t slot);

}  // namespace fyfmt
