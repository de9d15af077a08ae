// Element tables of the mapping library: nominal masses, the prime-based
// element values, usual valences and lone-pair electrons.
#pragma once

#include <cstdint>

namespace rxmap {

// Nominal mass number of element z (0..109); 0 outside.
int16_t nominalMass(int32_t z);
// Element value table: column c (0..5) of row z (0..99); 0 outside.
double elementValue(int32_t z, int c);
inline double lowValue(int32_t z) { return elementValue(z, 0); }
inline double highValue(int32_t z) { return elementValue(z, 5); }
// Usual number of bonds of element z (0..99); -1 for 0 and outside.
int16_t usualValence(int32_t z);
// Lone-pair electrons of element z.
int16_t lonePairElectrons(int32_t z);

}  // namespace rxmap
