// The bond-order sum of an atom (12093), on which the valence of 12094
// stands: single kinds count 1, double 2, triple 3, other kinds nothing.
#pragma once

#include <functional>

namespace vokaaim {

// The order a bond type counts with. Type 50 (2 + 16 x 3, a double bond
// with a stereo mark) counts 2, as the valence rule reads it.
int BondOrderOfType(long type);

// The sum over the atom's bonds: count is the host's number of bonds,
// bondType(index) the type of the bond at index (from count down to 1).
long GetAtomBondOrderSum(long count, const std::function<long(long index)>& bondType);

}  // namespace vokaaim
