/*
 * Translates between the compact fields of an atom record and the numbers PL programs pass: query
 * counts in one pair of functions, isotope masses in the other.
 */
#include "pl/host/atom_fields.h"

#include "sketch/chem/perception/element_table.h"

namespace pl {

int32_t CountFromStored(int32_t stored) { return stored == 0 ? -3 : stored == -1 ? 0 : stored; }

bool StoredFromCount(int32_t value, int32_t low, int32_t high, int32_t* stored) {
  if (value == -3) {
    *stored = 0;
  } else if (value == 0) {
    *stored = -1;
  } else if (value == -2 || (value >= low && value <= high)) {
    *stored = value;
  } else {
    *stored = 0;
    return false;
  }
  return true;
}

int32_t AtomMass(const SkAtom* r) {
  return GetElementNominalMass(r->element) + (r->msdif == kNominalIsotopeMark ? 0 : r->msdif);
}

bool IsotopeOfMass(int32_t element, int32_t mass, bool markNominal, int8_t* field) {
  if (mass == -1) {
    *field = 0;
    return true;
  }
  // Subtracting in 64 bits keeps an extreme mass from overflowing.
  int64_t difference = int64_t{mass} - GetElementNominalMass(element);
  if (difference == 0) {
    *field = markNominal ? kNominalIsotopeMark : 0;
    return true;
  }
  // With nominal mass 12, mass 13 stores 1. A difference of -19 is refused because AtomMass would
  // read it as no difference.
  if (difference < INT8_MIN || difference > INT8_MAX || difference == kNominalIsotopeMark) return false;
  *field = static_cast<int8_t>(difference);
  return true;
}

}  // namespace pl
