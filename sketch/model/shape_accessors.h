// The shaped points that some items keep in their record: the point array
// of polygons and splines, the corner curve of rounded and bracket
// rectangles, the end points of arcs, and the smoothed drawing of polygons
// and splines.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Stores the point array of a polygon, spline or smooth spline; the item
// owns it from then on. The array held before is not freed: callers that
// replace one free it themselves.
void SetObjPoints(Sketch* sketch, int32_t item, QELGlobalHandle points);

// Rounded rectangles: the full width and height of the corner ellipse;
// bracket rectangles: x is the depth of the hooks.
SkPoint GetObjCornerCurve(Sketch* sketch, int32_t item);
void SetObjCornerCurve(Sketch* sketch, int32_t item, SkPoint curve);

// End points of an elliptical arc, beside its ellipse box.
SkPoint GetArcStart(Sketch* sketch, int32_t item);
void SetArcStart(Sketch* sketch, int32_t item, SkPoint p);
SkPoint GetArcEnd(Sketch* sketch, int32_t item);
void SetArcEnd(Sketch* sketch, int32_t item, SkPoint p);

// Polygons and splines only can be drawn smoothed.
int CanObjBeSmoothed(Sketch* sketch, int32_t item);
int IsObjSmoothed(Sketch* sketch, int32_t item);
