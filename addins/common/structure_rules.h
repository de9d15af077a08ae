// The add-ins' own chemistry rules over host calls: the bond-order sum of an
// atom, the valence the atom's element, charge, radical and bonds call for,
// and range texts such as "5-10". Every chemical fact comes from the host
// through the callback given; nothing is kept between calls.
#pragma once

#include "pl/core/pl_types.h"

#include <cstddef>
#include <cstdint>

// Single, aromatic and query orders count 1, double bonds (also the
// stereo-marked code 50) 2, triple bonds 3.
int32_t BondOrderSum(XILCallbackProc host, int32_t atom);
// The atom's explicit valence when it has one, else the add-ins' rule; 0
// for R atoms, metals and noble gases.
int32_t AtomValence(XILCallbackProc host, int32_t atom);

// Range texts read at most this many characters per number.
inline constexpr size_t kRangeNumberLimit = 255;
// Always 1; low and high of "5-10", "-3 - -1", "2.5" (high = low).
int32_t ParseRange(const char* text, double* low, double* high);
