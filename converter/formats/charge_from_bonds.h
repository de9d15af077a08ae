// Formal charges for formats that carry none (only partial charges):
// taken from the bonds where they leave no doubt.
#pragma once

#include <cstdint>

namespace fyfmt {

// Before hydrogens are removed, on an all-atom molecule: an uncharged N
// with four bond orders and an uncharged O with three become +1; then an
// uncharged O or S with one single bond to such a +1 atom becomes -1 (a
// nitro group, an N-oxide). Returns the number of atoms charged.
int ChargesFromBonds(int16_t slot);

}  // namespace fyfmt
