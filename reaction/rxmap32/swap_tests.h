// When every block of the best combination overlaps every block of the
// second best, these tests decide which of the two keeps the shared product
// atoms: first by the cost on the shared atoms alone, then by the balance of
// both whole blocks with and without the shared pairs.
#pragma once

#include "reaction/rxmap32/mapping_tables.h"

#include <cstdint>
#include <vector>

namespace rxmap {

struct SwapPairs {
  int32_t eductSlot = 0;
  std::vector<int16_t> educt, product;
};

// Decision 1 (A keeps the shared atoms) or 2 (B); `contained` is 1 when B
// wins and its smaller block lies within A's. 0, or 2 when the blocks share
// no product atom.
int32_t SWPTAB1(const SwapPairs& A, const SwapPairs& B, int& decision, int& contained);

// Whole-block balance: decision 1 or 2. Returns 0.
int32_t SWPTAB0(const SwapPairs& A, const SwapPairs& B, int& decision);

}  // namespace rxmap
