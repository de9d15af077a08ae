// Choice of the one block of one combination that a step maps.
#pragma once

#include <cstdint>

namespace rxmap {

// Picks the combination and appends its best block's free pairs to the
// educt slot's pair list. 0 on success, 1 empty table, 2 a combination
// value below 1, 4 a block without a free pair; `chosen` is -1 when none.
int32_t BestComb(int16_t& chosen, int32_t& value);

}  // namespace rxmap
