// Element counts of the atoms of a sketch: per element number, hydrogens
// (drawn and implicit) under 1, each atom counted as many times as the
// collapsed multiple groups around it repeat it, residue atoms replaced by
// the atoms of their contracted fragment. Codes of 256 and above (query
// atoms, star, lists, R#, lone pair) are never counted.
#pragma once

#include "sketch/model/sketch_types.h"

#include <array>
#include <cstdint>

using ElementCounts = std::array<int32_t, 256>;

// How many times the atom stands for itself: the product of the repeat
// counts of the unexpanded multiple groups around it, through the S-group
// parents and the S-groups owning the child sketches it lies in.
int32_t GetAtomMultiplier(Sketch* sketch, int32_t atom);
// The mass an isotope adds to the element's average mass: 0 for msdif 0,
// else (nominal - average) + msdif, -19 counting as 0.
double GetIsotopeMassShift(int32_t element, int32_t msdif);
// The implicit hydrogens counted for an atom (never negative).
int32_t FormulaImplicitHydrogens(Sketch* sketch, int32_t atom);

// One level of a normalised sketch (atoms first), the atoms passing the
// filter; nothing when the sketch holds query features. Isotope shifts
// are added to *shift (when given) with the atom's multiplier.
void CountLevelElements(Sketch* sketch, ElementCounts* counts, uint32_t filter, double* shift = nullptr);
// The whole tree with the filter, each atom k = its multiplier times the
// one passed; isotope shifts add to *shift. 1 when an atom was counted.
int CountTreeElements(Sketch* sketch, ElementCounts* counts, double* shift, uint32_t filter, int32_t multiplier);
// The same with integer isotope shifts for the exact mass.
int CountTreeElementsNominal(Sketch* sketch, ElementCounts* counts, int32_t* shift, uint32_t filter,
                             int32_t multiplier);
