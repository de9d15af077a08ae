// 2-D layout of a reaction for display: molecules normalised, bond lengths
// evened out, components placed in one row around the arrow and the whole
// picture fitted into a box of 10 by 4 units. No export calls it.
#pragma once

#include <cstdint>

namespace rxtype {

// Arranges components 0..a-1 of the current reaction and the products of
// its product list. 1 when a is below 1 (nothing done), else 0.
int32_t layoutReaction(int32_t a, float& arrowGap, float& arrowPosition);
int32_t layoutCurrent(int32_t a);
// The readers' coordinate flag; nothing sets it, so the copy never runs
// unless a caller sets it.
void setLayoutFlag(bool on);
int16_t layoutIfFlagged(int16_t a);

}  // namespace rxtype
