// Display units, fixed-point lengths and coordinate conversions.
#include "sketch/view/display_units.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/chem/records/atom.h"

#include <cmath>

namespace {

// Virtual units per display unit, and the largest magnitude a conversion
// accepts before it clamps; 0 for codes that are not display units.
double Factor(int32_t units) {
  switch (units) {
    case kUnitsPoints: return 10.0;
    // Comes to 283.464 virtual units per centimetre.
    case kUnitsCentimetres: return 720.0 * 0.3937;
    case kUnitsInches: return 720.0;
    default: return 0.0;
  }
}
// The limits lie at or just below 16000 virtual units: 1600 points give exactly that, 56 cm about
// 15874 and 22 inches 15840.
double Largest(int32_t units) {
  switch (units) {
    case kUnitsPoints: return 1600.0;
    case kUnitsCentimetres: return 56.0;
    default: return 22.0;
  }
}

// Works without the sign, which the callers put back. Past the limit the result jumps to 16000
// instead of scaling on: 23 inches give 16000, not 16560.
double Magnitude(double value, int32_t units) {
  double m = std::fabs(value);
  double f = Factor(units);
  if (f == 0.0) return m;
  return m > Largest(units) ? kLargestVirtualLength : m * f;
}

int32_t Saturate(double v) {
  // Only NaN differs from itself. Converting NaN or an out-of-range double to an integer is
  // undefined in C++, so these tests must precede the cast.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}
int32_t Saturate64(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

bool HundredthsInRange(int32_t v) { return v >= -6500 && v <= 6500; }

}  // namespace

double UnitsToVirtual(double value, int32_t units) {
  double m = Magnitude(value, units);
  if (Factor(units) == 0.0) return m;
  return value < 0 ? -m : m;
}

int32_t UnitsToVirtualRounded(double value, int32_t units) {
  // Rounding the magnitude before the sign returns sends halves away from zero: -0.25 points are
  // 2.5 units, which become 3 and then -3.
  double m = std::floor(Magnitude(value, units) + 0.5);
  if (Factor(units) != 0.0 && value < 0) m = -m;
  return Saturate(m);
}

double VirtualToUnits(double length, int32_t units) {
  double f = Factor(units);
  return f == 0.0 ? length : length / f;
}

double VirtualIntToUnits(int32_t length, int32_t units) { return VirtualToUnits(length, units); }

double FixedToUnits(int32_t fixed, int32_t units) {
  double f = Factor(units);
  // The fixed value counts virtual units, so 720 * 65536 gives 1 inch. A code without a factor
  // gives 0 here, whereas VirtualToUnits returns the length unchanged.
  return f == 0.0 ? 0.0 : fixed / 65536.0 / f;
}

// For the three display units the clamp at 16000 keeps the product at 1048576000 or less, within
// 32 bits.
int32_t UnitsToFixed(double value, int32_t units) { return DoubleToFixed(UnitsToVirtual(value, units)); }

int CheckUnitsLimit(double value, int32_t units, int32_t* limit) {
  int32_t l;
  switch (units) {
    case kUnitsPoints: l = 16000; break;
    case kUnitsCentimetres: l = 56; break;
    case kUnitsInches: l = 22; break;
    default: return 0;
  }
  if (limit) *limit = l;
  // The limit itself is still accepted: 22 inches give 0, 22.1 give 1.
  return std::fabs(value) > l ? 1 : 0;
}

int32_t IntToFixed(int32_t whole, int32_t fraction) {
  // The 64-bit product lets Saturate64 see the true value: 40000 * 65536 is 2621440000, which
  // becomes INT32_MAX instead of overflowing.
  return Saturate64(static_cast<int64_t>(whole) * kFixedOne + fraction);
}
// Division cuts toward zero, where a right shift would normally go down: -98304, which is -1.5,
// gives -1.
int32_t FixedToInt(int32_t fixed) { return fixed / kFixedOne; }
double FixedToDouble(int32_t fixed) { return fixed / 65536.0; }
int32_t DoubleToFixed(double value) { return Saturate(value * 65536.0); }

void SplitFixed3D(const double value[3], int32_t whole[3], uint32_t fraction[3]) {
  for (int k = 0; k < 3; ++k) SplitFixed(value[k], &whole[k], &fraction[k]);
}
void JoinFixed3D(const int32_t whole[3], const uint32_t fraction[3], double value[3]) {
  for (int k = 0; k < 3; ++k) value[k] = JoinFixed(whole[k], fraction[k]);
}

void SketchToModelCoords(double out[3], const double v[3]) {
  out[0] = v[0] / 240.0 - 6.0;
  // 4 - y / 240 rather than -(y / 240 - 4): the origin must not print as -0.
  out[1] = 4.0 - v[1] / 240.0;
  out[2] = v[2] / 240.0;
}
// Undoes SketchToModelCoords: (1, 1, 0) gives (1680, 720, 0).
void ModelToSketchCoords(double out[3], const double m[3]) {
  out[0] = (m[0] + 6.0) * 240.0;
  out[1] = (4.0 - m[1]) * 240.0;
  out[2] = m[2] * 240.0;
}
double ModelToSketchLength(double length) { return length * kVirtualPerModelUnit; }

SkPoint SketchToMolfileHundredths(SkPoint p) {
  // Multiplying before dividing keeps the hundredths, and 64 bits hold the product: x 1680 gives
  // 700 - 600 = 100. A hundredth is 2.4 sketch units, so the trip back is not exact: 1441 gives 0
  // and returns as 1440.
  return {Saturate64(static_cast<int64_t>(p.x) * 100 / 240 - 600),
          Saturate64(400 - static_cast<int64_t>(p.y) * 100 / 240)};
}
void SegmentToMolfileHundredths(SkPoint points[2]) {
  for (int k = 0; k < 2; ++k) points[k] = SketchToMolfileHundredths(points[k]);
}
SkPoint MolfileHundredthsToSketch(SkPoint p) {
  // Each axis is tested by itself, so one bad coordinate does not discard the other. The test also
  // keeps the product far inside 32 bits.
  return {HundredthsInRange(p.x) ? (p.x + 600) * 240 / 100 : kModelOriginX,
          HundredthsInRange(p.y) ? (400 - p.y) * 240 / 100 : kModelOriginY};
}
void SegmentFromMolfileHundredths(SkPoint points[2]) {
  for (int k = 0; k < 2; ++k) points[k] = MolfileHundredthsToSketch(points[k]);
}

int IsOutsideModelRange(double x, double y, double z) {
  // Written as a negated range so that NaN, which fails both comparisons, counts as outside.
  auto out = [](double v) { return !(v >= -65.0 && v <= 65.0); };
  return out(x + 6.0) || out(4.0 - y) || out(z) ? 1 : 0;
}

void ComputeModelScale(double ex, double ey, double ez, double scale[3]) {
  double m = ex;
  if (ey > m) m = ey;
  if (ez > m) m = ez;
  // One factor serves all three axes, which keeps the proportions: a largest extent of 116 gives
  // 0.5.
  double s = m > 65.0 || m < -65.0 ? 58.0 / m : 1.0;
  scale[0] = scale[1] = scale[2] = s;
}

// Going to device pixels and back leaves a length that the current mapping can show, so the result
// depends on the drawing target in use.
int32_t SnapLengthToDeviceY(int32_t length) { return QELYVirtual(QELYLocal(length)); }
void SnapPointToDevice(SkPoint* p) {
  if (!p) return;
  p->x = QELXVirtual(QELXLocal(p->x));
  p->y = QELYVirtual(QELYLocal(p->y));
}
int32_t VirtualXToDevice(int32_t x) {
  // The conversion takes a whole point; the other coordinate is only a filler, and its result is
  // dropped.
  POINT p{x, 0};
  QELVirtualToLocalPoint(&p);
  return p.x;
}
int32_t VirtualYToDevice(int32_t y) {
  POINT p{0, y};
  QELVirtualToLocalPoint(&p);
  return p.y;
}
int32_t DeviceXToVirtual(int32_t x) {
  POINT p{x, 0};
  QELLocalToVirtualPoint(&p);
  return p.x;
}
int32_t DeviceYToVirtual(int32_t y) {
  POINT p{0, y};
  QELLocalToVirtualPoint(&p);
  return p.y;
}
