// Plane geometry (distances, bearings, segment stretching, perpendiculars)
// and transforms of a whole slot. Bearings are radians in [0, 2 pi)
// measured from +y towards +x.
#pragma once

#include <cstdint>

struct QvxPoint {
  int32_t x, y;
};

constexpr double kQvxPi = 3.141592654;
constexpr double kQvxTwoPi = 6.283185308;
constexpr double kQvxHalfPi = 1.570796327;

// Point width: 1 = 32-bit points; bit 15 asks the current graphics
// context (through the hook the device layer installs).
int QvxSetPointMode(int16_t mode);
int QvxPointMode();
void QvxSetPointModeSource(int (*current_width)());

long double QvxDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
long double QvxPointDistance(const QvxPoint& p, const QvxPoint& q);
double QvxBearing(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
double QvxPointBearing(const QvxPoint& p, const QvxPoint& q);
void QvxStretchSegment(int how, QvxPoint* p, QvxPoint* q, int32_t extra);
void QvxPerpendicular(const QvxPoint& p, const QvxPoint& q, int32_t length, QvxPoint* out);
// P + d (sin b, cos b), each coordinate truncated.
QvxPoint QvxPointAt(const QvxPoint& p, double bearing, double distance);

// Box: x1, y1, x2, y2.
int QvxBoundingBox(int16_t slot, int32_t box[4]);
int QvxFlipVertical(int16_t slot);
int QvxFlipHorizontal(int16_t slot);
int QvxMoveToOrigin(int16_t slot);
int QvxCentreAtOrigin(int16_t slot);
int QvxRotate(int16_t slot, int degrees);
int32_t QvxMeanBondLength(int16_t slot);
int QvxScaleToBondLength(int16_t slot, int32_t bond_length);
int QvxRingCentre(int16_t slot, int ring, int width, QvxPoint* out);
int QvxPreferredRing(int16_t slot, int bond);
