// Whether a step's best combination improves the mapping: the bonds the
// slot's pairs break and make, their change count, and the judgement.
#pragma once

#include <cstdint>
#include <vector>

namespace rxmap {

// Bonds that a correspondence changes: one row per bond, with a flag byte.
struct BondChanges {
  std::vector<int16_t> breakRows;  // educt rows
  std::vector<uint8_t> breakFlags;
  std::vector<int16_t> makeRows;   // product rows
  std::vector<uint8_t> makeFlags;
};

// Lists the educt bonds that the pairs of educt slot e break and the product
// bonds they make (a bond to an atom without a pair counts).
void bondChanges(int32_t eductSlot, int32_t n, const int16_t* educt, const int16_t* product,
                 BondChanges& out);

// The change count of the pairs: hydrogen and valence changes, and each
// changed bond at an atom not committed before.
int16_t stepCost(int32_t eductSlot, int32_t n, const int16_t* educt, const int16_t* product,
                 BondChanges& changes);

// 1 to accept the step, 0 to reject it. `changes` comes in as the remaining
// change total and leaves as the step's change count.
int32_t stepRes(int32_t mapped, int16_t& changes, int32_t committedMapped, int32_t committedChanges,
                int32_t step, int32_t eductSlot);

}  // namespace rxmap
