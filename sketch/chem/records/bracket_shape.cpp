/*
 * Works out and draws single S-group brackets, each taken as a segment with a start and an end.
 * The hook depth is a percentage of the segment's length, the tips are set at that depth beside
 * the two ends, and the drawing routine takes the finished tips from its caller, so depth, tips
 * and drawing follow in that order. The label points read the stored bracket and its style
 * directly. No state is kept between calls.
 */
#include "sketch/chem/records/bracket_shape.h"

#include "core/geometry/plane_geometry.h"
#include "core/geometry/splines.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/object_drawing.h"

#include <cmath>
#include <cstdio>
#include <cstring>

double GetBracketHookDepth(Sketch* s, int32_t sgroup, SkPoint p1, SkPoint p2) {
  SkSgroup* g = SkSgroupItem(s, sgroup);
  int32_t width = g ? g->bracketWidth : 0;
  // Without a positive width the hooks are a tenth of the length: a bracket 360 units long gets
  // hooks 36 deep.
  if (width <= 0) width = 10;
  double dx = static_cast<double>(p2.x) - p1.x, dy = static_cast<double>(p2.y) - p1.y;
  return std::sqrt(dx * dx + dy * dy) * width / 100.0;
}

void BracketHookTips(SkPoint p1, SkPoint p2, int32_t d, SkPoint* t1, SkPoint* t2) {
  if (t1) *t1 = ToSkPoint(AcrossLine(ToDrawPoint(p1), d, ToDrawPoint(p2)));
  if (t2) *t2 = ToSkPoint(AcrossLine(ToDrawPoint(p2), -d, ToDrawPoint(p1)));
}

int32_t DirectionOctant(SkPoint a, SkPoint b) {
  int64_t dx = static_cast<int64_t>(b.x) - a.x, dy = static_cast<int64_t>(b.y) - a.y;
  if (dx < 0) return dy == 0 ? 1 : dy > 0 ? 2 : 8;
  if (dx > 0) return dy == 0 ? 5 : dy > 0 ? 4 : 6;
  return dy > 0 ? 3 : dy < 0 ? 7 : 0;
}

void DrawBracketShape(SkPoint p1, SkPoint p2, SkPoint h1, SkPoint h2, int32_t style) {
  if (style == 0) {
    DrawSegment(p1, p2);
    DrawSegment(p1, h1);
    DrawSegment(p2, h2);
  } else if (style == 1) {
    // Each coordinate on its own, as integers.
    auto at = [&](int32_t k) {
      // The k-th quarter point of p1-p2, moved a quarter of the way along the first hook. With p1
      // (0,0), p2 (0,400) and h1 (40,0), at(1) is (10,100) and at(3) is (10,300).
      return POINT{p1.x + k * (p2.x - p1.x) / 4 - (p1.x - h1.x) / 4, p1.y + k * (p2.y - p1.y) / 4 - (p1.y - h1.y) / 4};
    };
    POINT pts[5] = {ToDrawPoint(h1), at(1), POINT{p1.x + (p2.x - p1.x) / 2, p1.y + (p2.y - p1.y) / 2}, at(3),
                    ToDrawPoint(h2)};
    DrawSpline(pts, 5, 0);
  }
}

int GetBracketLabelEnds(Sketch* s, int32_t sgroup, int32_t i, SkPoint* a, SkPoint* b) {
  SkSgroup* g = SkSgroupItem(s, sgroup);
  if (!g || i < 0 || i >= SkGetSgroupBracketCount(s, sgroup)) return 0;
  SkRect r;
  SkGetSgroupBracket(s, sgroup, i, &r);
  SkPoint p1{r.left, r.top}, p2{r.right, r.bottom};
  SgroupProps props{};
  SkGetSgroupProps(s, sgroup, &props);
  if (props.bracketStyle != 1) {
    if (a) *a = p1;
    if (b) *b = p2;
    return 1;
  }
  double dx = static_cast<double>(p2.x) - p1.x, dy = static_cast<double>(p2.y) - p1.y;
  double len = std::sqrt(dx * dx + dy * dy);
  int32_t d = static_cast<int32_t>(static_cast<double>(g->bracketWidth) * std::trunc(len) / 100.0);
  auto shift = [&](SkPoint p) {
    // Coinciding ends give no direction to shift in, and the division below needs a non-zero
    // length.
    if (len == 0) return p;
    return SkPoint{static_cast<int32_t>(p.x + std::round(d * dy / len)),
                   static_cast<int32_t>(p.y + std::round(d * -dx / len))};
  };
  if (a) *a = shift(p1);
  if (b) *b = shift(p2);
  return 1;
}

void ScaleBracket(double f, const SkRect& r, SkRect* out) {
  if (!out) return;
  int32_t mx = r.left + (r.right - r.left) / 2, my = r.top + (r.bottom - r.top) / 2;
  // Truncating before halving keeps both halves equal, so an odd extent loses a unit: 0 to 101 at
  // f = 1 becomes 0 to 100 about the middle 50.
  int32_t dx = static_cast<int32_t>(std::trunc((static_cast<double>(r.right) - r.left) * f)) / 2;
  int32_t dy = static_cast<int32_t>(std::trunc((static_cast<double>(r.bottom) - r.top) * f)) / 2;
  *out = {mx - dx, my - dy, mx + dx, my + dy};
}

char* GetSgroupConnectivityLabel(Sketch* s, int32_t sgroup, int32_t configuration, char* dst, int32_t size) {
  if (!dst || size < 0) return dst;
  dst[0] = 0;
  char text[64] = "";
  if (GetDebugNumberingMode()) FormatItemDebugLabel(s, sgroup, text, static_cast<int32_t>(sizeof text) - 8);
  static const char* const kLabels[3] = {" ", "hh", "eu"};
  if (SgroupTypeListedFor(SkGetSgroupType(s, sgroup), 1) && configuration >= 0 && configuration <= 2)
    std::strncat(text, kLabels[configuration], sizeof text - std::strlen(text) - 1);
  // size leaves out the terminator, so dst must have room for size + 1 bytes.
  std::snprintf(dst, static_cast<size_t>(size) + 1, "%s", text);
  return dst;
}
