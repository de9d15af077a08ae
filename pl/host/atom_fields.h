// Atom fields as PL programs see them: the substitution and ring-bond
// codes, and masses kept as a signed 8-bit difference from the element's
// nominal mass.
#pragma once

#include "sketch/chem/records/atom.h"

#include <cstdint>

namespace pl {

// The isotope field's mark of an isotope equal to the nominal mass.
inline constexpr int8_t kNominalIsotopeMark = -19;

// Stored codes: 0 not specified, -1 none, -2 as drawn, else the count; PL
// values: -3 not specified, 0 none, -2 as drawn, else the count.
int32_t CountFromStored(int32_t stored);
// False (and "not specified" stored) for a value outside -3, 0, -2 and
// low..high.
bool StoredFromCount(int32_t value, int32_t low, int32_t high, int32_t* stored);

// The nominal mass plus the isotope difference (the mark counts as 0).
int32_t AtomMass(const SkAtom* atom);
// The isotope field of a mass for an element: -1 gives none, the nominal
// mass the mark (markNominal) or none. False when the difference does not
// fit the field or would read as the mark.
bool IsotopeOfMass(int32_t element, int32_t mass, bool markNominal, int8_t* field);

}  // namespace pl
