// Prices a list of atom pairs between an educt work molecule and the
// product: hydrogens gained or lost and bonds broken or made, with the
// atoms and bonds that change.
#pragma once

#include <cstdint>

namespace rxmap {

// Changed bonds of one side: 30 entries, and room for the 31st that is
// written before the evaluation stops.
struct ChangedBonds {
  int16_t rows[31];
  uint8_t flags[31];  // 0 = broken or made, else the drop of the order
  int16_t count;
};

struct ChangedAtoms {
  int16_t atom[31];
  int16_t value[31];  // hydrogens lost (educt) or gained (product), or 0
  int16_t count;
};

// The cost CD of the pairs (a pair with an atom number of 0 or less is
// inactive); fills both changed-bond lists.
int32_t evlMap(int32_t eductSlot, int32_t productSlot, const int16_t* educt, const int16_t* product,
               int32_t n, ChangedBonds& productBonds, ChangedBonds& eductBonds);

// The changed-atom lists of the last evaluation.
const ChangedAtoms& eductChangedAtoms();
const ChangedAtoms& productChangedAtoms();

}  // namespace rxmap
