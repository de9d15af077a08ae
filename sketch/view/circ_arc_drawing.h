// Drawing a circular arc: whether it shows as a straight segment, the
// parameters of the counter-clockwise elliptical-arc primitive that draw
// its own side, and the arc with its heads.
#pragma once

#include "platform/platform.h"
#include "sketch/model/obj_records.h"

#include <cstdint>

// Point 1 and 2 are the ends, point 3 the middle point, `corner` the
// centre and `plusFlag` the straight flag of a circular arc record.
int IsArcStraight(const SkGraphicRec* arc);
// The side to which the arc bulges (-1 or 1).
int32_t CircArcTurn(const SkGraphicRec* arc);
void CircArcToArcParams(const SkGraphicRec* arc, RECT* rect, POINT* start, POINT* end);
void DrawCircArcHeads(const SkGraphicRec* arc, int32_t headLength, int32_t headWidth);
