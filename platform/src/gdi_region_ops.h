// Set operations on regions kept as lists of rectangles. Results are in
// canonical form: non-overlapping rectangles in bands of equal top and
// bottom, sorted by top then left, touching rectangles of a band merged
// and equal neighbouring bands joined, so equal areas give equal lists.
#pragma once

#include "platform/win_types.h"

#include <vector>

namespace voka {

// op is RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY (a).
std::vector<RECT> RegionCombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b,
                                     int op);
// The canonical form of any list of rectangles (empty ones dropped).
std::vector<RECT> RegionNormalize(const std::vector<RECT>& rects);
RECT RegionBoxOf(const std::vector<RECT>& rects);
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RegionTypeOf(const std::vector<RECT>& rects);
bool RegionHasPoint(const std::vector<RECT>& rects, int x, int y);

}  // namespace voka
