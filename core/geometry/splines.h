// Smoothed polygons and spline objects: the interpolating cubic spline
// through 3 to 50 points, open (first to last point) or closed, computed
// in integers from the spline factor table, turned into cubic Bezier
// segments and flattened into lines drawn with the current pen of the
// drawing layer. Other counts draw and measure nothing.
#pragma once

#include "platform/platform.h"

#include <cstdint>

void DrawSpline(const POINT* points, int32_t count, int closed);
// The rectangle of the whole curve DrawSpline draws (the flattened line
// ends); left as it was for a count outside 3 to 50.
void GetSplineBounds(RECT* rect, const POINT* points, int32_t count, int closed);
// Redraws the stretch of the curve around point index (at most three
// points either side), as while that point is dragged.
void DrawSplinePart(const POINT* points, int32_t count, int32_t index, int closed);
