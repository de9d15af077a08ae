// Geometry of reaction scheme recognition: distances from a point to a
// component, the side on which a component lies as seen from a plus sign,
// and the overlap tests of the search regions.
#pragma once

#include "platform/platform.h"
#include "sketch/model/sketch.h"

#include <cstdint>

SkPoint RectCentre(const SkRect& r);
bool RectsOverlap(const SkRect& a, const SkRect& b);
// 0 inside; to the nearest edge within the rectangle's horizontal or
// vertical extent; else to the nearest corner.
int64_t PointRectDistance(SkPoint p, const SkRect& r);
// A rectangle against a convex quadrilateral: the bounding boxes overlap
// and a corner of either lies inside the other or two edges cross.
bool RectOverlapsQuad(const SkRect& r, const POINT quad[4]);
// The smallest distance from the point to a molecule group's bonds and
// unbonded atoms (nested groups included) whose items pass the filter;
// false when the group has no such content.
bool ComponentDistance(Sketch* sketch, int32_t group, SkPoint p, uint32_t filter, int64_t* out);
// Direction bits (1 right, 2 below, 4 left, 8 above) of the component
// rectangle K as seen from the plus sign's rectangle P's centre.
int32_t GetSideOfComponent(Sketch* sketch, int32_t plus, int32_t item, int32_t d, const SkRect& plusRect,
                           const SkRect& componentRect);
