// The shaped points of items that the editor shows as handles, read and
// set through one numbering (1-based), and the point arrays of polygons
// and splines.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

int ObjHasCtrlPoints(Sketch* sketch, int32_t item);
int32_t GetObjNumCtrlPoints(Sketch* sketch, int32_t item);
void GetObjCtrlPoint(Sketch* sketch, int32_t item, int32_t n, SkPoint* out);
void SetObjCtrlPoint(Sketch* sketch, int32_t item, int32_t n, SkPoint p);

QELGlobalHandle GetObjPoints(Sketch* sketch, int32_t item);
int32_t GetObjPointCount(Sketch* sketch, int32_t item);
SkPoint GetPolyPoint(Sketch* sketch, int32_t item, int32_t i);
void SetPolyPoint(Sketch* sketch, int32_t item, int32_t i, SkPoint p);
int32_t InsertPolyPointAfter(Sketch* sketch, int32_t item, int32_t i);
int InsertPolyPoint(Sketch* sketch, int32_t item, int32_t i, SkPoint p);
int DeletePolyPoint(Sketch* sketch, int32_t item, int32_t n);
// i is clamped to the last point.
int DeletePolyPointAt(Sketch* sketch, int32_t item, int32_t i);
// The bounding rectangle of the curve through the points (closed for
// polygons and smooth splines); with fewer than 3 or more than 50 points
// the rectangle of the points themselves. 0 for items without points.
int GetPolyBounds(Sketch* sketch, int32_t item, SkRect* out);
// Locks the item's point array and remembers it for UnlockObjPoints (one
// at a time); the first point, or null.
SkPoint* LockObjPoints(Sketch* sketch, int32_t item);
void UnlockObjPoints();
