// Bracketed S-groups for the tests: made over atoms and found again by
// their number (making S-groups may move item indices).
#pragma once

#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <vector>

inline int32_t FindByNumber(Sketch* s, int32_t number) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkType(s, i) == kObjSgroup && GetSgroupNumber(s, i) == number) return i;
  return -1;
}

// A bracketed S-group of the type over the atoms; its number, -1.
inline int32_t Bracket(Sketch* s, const std::vector<int32_t>& atoms, int32_t type = 3) {
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
  for (int32_t a : atoms) s->items[a].flags |= kItemScratch10;
  int32_t g = MakeBracketSgroupFromMarked(s, -1, kItemScratch10, type);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
  return g < 0 ? -1 : GetSgroupNumber(s, g);
}

// How many temporary flag bits are free now.
inline int32_t FreeTempBitCount() {
  std::vector<uint32_t> held;
  for (uint32_t bit = AllocTempFlagBit(); bit; bit = AllocTempFlagBit()) held.push_back(bit);
  for (uint32_t bit : held) FreeTempFlagBit(bit);
  return static_cast<int32_t>(held.size());
}
