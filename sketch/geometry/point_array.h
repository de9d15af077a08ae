// The point array of polygons and splines: a movable block holding a
// 32-bit point count followed by the points.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Bytes of a point array of n points.
int32_t PointArraySize(int32_t n);
// A new point array of n points, all (0, 0); 0 on failure.
QELGlobalHandle NewPointArray(int32_t n);
// A new point array holding the n points; 0 on failure.
QELGlobalHandle NewPointArrayOf(const SkPoint* points, int32_t n);
// Locks the array; the first point, the count through count. Null for 0.
SkPoint* LockObjPoints(QELGlobalHandle points, int32_t* count);
