// The chain tool's geometry: axis snapping, the flip detector, the axis
// step and the zig-zag's atom positions.
#include "sketch/tools/chain_tool.h"

#include "sketch/tools/bond_tool_click.h"
#include "sketch/view/geometry_ops.h"

#include <cmath>

namespace {

constexpr double kZigZag = 30.0 * M_PI / 180.0;
constexpr double kPreferredWindow = 5.0 * M_PI / 180.0;
const double kCos30 = std::cos(kZigZag);
const double kTan60 = std::tan(2 * kZigZag);

double Distance(SkPoint a, SkPoint b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// The point at the length from p in the direction (radians, y up),
// truncated to whole units.
SkPoint Along(SkPoint p, double angle, double length) {
  return {p.x + static_cast<int32_t>(length * std::cos(angle)), p.y - static_cast<int32_t>(length * std::sin(angle))};
}

}  // namespace

double SnapChainAxis(SkPoint start, SkPoint* mouse, double stepDegrees, double preferred) {
  double a = VectorAngle(start, *mouse);
  double axis = std::fabs(a - preferred) > kPreferredWindow ? SnapAngle(a, stepDegrees) : preferred;
  int32_t d = static_cast<int32_t>(Distance(start, *mouse));
  *mouse = Along(start, axis, d);
  return axis;
}

int DetectChainFlip(SkPoint start, SkPoint mouse, ChainFlipState* st) {
  if (st->side == 0) {
    st->side = 2;
    st->pivot = mouse;
    return 0;
  }
  SkPoint foot{};
  ProjectPointOnLine(mouse, start, st->pivot, &foot);
  double c = Distance(st->pivot, foot);
  double d = Distance(mouse, foot);
  int s = PointSideOfLine(mouse, start, st->pivot);
  if (st->side == 2) {
    if (d <= kChainFlipDistance) return 0;
    st->side = s;
    st->pivot = mouse;
    return 0;
  }
  if (s != st->side && c * kTan60 <= d) {
    if (d <= kChainFlipDistance) return 0;
    st->pivot = mouse;
    st->side = s;
    return 1;
  }
  st->pivot = mouse;
  return 0;
}

void ComputeChainAxis(SkPoint start, SkPoint* mouse, ChainState* st) {
  double b = Distance(start, *mouse);
  double c = VectorAngle(start, *mouse);
  if (st->stretch) {
    if (st->bondCount <= 0) st->bondCount = 1;
    st->bondLength = b / (st->bondCount * kCos30);
  } else if (b < kCos30 * st->bondLength) {
    *mouse = Along(start, c, kCos30 * st->bondLength);
  }
  st->axisAngle = c;
  st->axisStep = kCos30 * st->bondLength;
}

void ChainPoints(SkPoint start, const ChainState& st, double axis, SkPoint* out) {
  out[0] = start;
  int side = st.side;
  for (int32_t i = 0; i < st.bondCount; ++i) {
    out[i + 1] = Along(out[i], axis + side * kZigZag, st.bondLength);
    side = -side;
  }
}

int32_t ChainBondCount(SkPoint start, SkPoint mouse, const ChainState& st) {
  if (st.stretch) return st.bondCount;
  // A step under one unit would never reach the mouse: such a state is
  // not built (DoChainTool starts from a bond length of one unit or more).
  if (!(st.axisStep >= 0.5)) return 1;
  double reach = Distance(start, mouse) + st.axisStep / 2;
  int32_t n = 0;
  while (reach >= st.axisStep * (n + 1)) ++n;
  return n < 1 ? 1 : n;
}
