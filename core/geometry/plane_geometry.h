// Integer plane geometry for hit testing, selection and construction:
// distances, points along and across lines, side and crossing tests,
// point in polygon, rectangles against polygons, ovals, and segments
// against rectangles. Coordinates are signed 32-bit in the caller's units;
// rectangles are program rectangles (inclusive right column and bottom
// row). Sums of squares are taken in 64 bits, so distances stay right for
// any coordinates; where the old 32-bit sums did not overflow the results
// are the same.
#pragma once

#include "platform/platform.h"

#include <cstdint>

int32_t XYDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t PointDistance(POINT a, POINT b);
double PointDistanceReal(POINT a, POINT b);
int32_t QELIntAbs(int32_t n);
void PointAlongLine(POINT p1, int32_t distance, POINT p2, POINT* out);
void PointPerpendicularToLine(POINT p, int32_t distance, POINT q, POINT* out);
int SegmentSides(POINT a, POINT b, POINT c, POINT d);
int SegmentsCross(POINT p, POINT q, POINT a, POINT b);
int PointInPolygon(POINT point, const POINT* vertices, int32_t count);
int XYInPolygon(int32_t x, int32_t y, const POINT* vertices, int32_t count);
int RectTouchesPolygon(const RECT* rect, const POINT* vertices, int32_t count);
int RectInPolygon(const RECT* rect, const POINT* vertices, int32_t count);
int QELXYInRect(int32_t x, int32_t y, const RECT* rect);
int QELRectInRect(const RECT* inner, const RECT* outer);
int QELRectsOverlap(const RECT* a, const RECT* b);
int QELInceptLine(const RECT* rect, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t OvalFocalExcess(POINT point, const RECT* rect);
int PointInOval(POINT point, const RECT* rect);
void OvalPointToward(const RECT* rect, POINT point, POINT* out);
