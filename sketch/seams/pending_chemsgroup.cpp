// Stand-ins until the geometry operations, the molecule font table, bond
// rendering and the selection marks land.
#include "sketch/seams/pending_chemsgroup.h"

#include "sketch/seams/sketch_file_seam.h"

#include <cmath>
#include <cstdlib>

namespace {
int32_t g_marks = 0;
}  // namespace

int32_t AddSmallDefaultFont() {
  SkFontSpec f;
  GetDefaultFontSpec(&f);
  f.size = f.size * 3 / 4;
  int32_t n = AddFontToTable(f);
  return n < 0 ? 0 : n;
}

int SegmentIntersection(SkPoint a1, SkPoint a2, SkPoint b1, SkPoint b2, SkPoint* out) {
  int64_t dax = a2.x - int64_t{a1.x}, day = a2.y - int64_t{a1.y};
  int64_t dbx = b2.x - int64_t{b1.x}, dby = b2.y - int64_t{b1.y};
  int64_t wx = b1.x - int64_t{a1.x}, wy = b1.y - int64_t{a1.y};
  int64_t den = dax * dby - day * dbx;
  if (den == 0) return 0;
  // Each parameter in thousandths; numerator and denominator are halved
  // together until the numerator times 1000 stays in 32 bits.
  auto perMille = [](int64_t num, int64_t d, int64_t* l) {
    while (std::llabs(num) > 2147483) {
      num /= 2;
      d /= 2;
    }
    if (d == 0) return false;
    *l = num * 1000 / d;
    return true;
  };
  int64_t lb = 0, la = 0;
  if (!perMille(wx * day - wy * dax, den, &lb) || !perMille(wx * dby - wy * dbx, den, &la)) return 0;
  if (lb <= 0 || lb >= 1000 || la <= 0 || la >= 1000) return 0;
  if (out) {
    out->x = static_cast<int32_t>(b1.x + dbx * lb / 1000);
    out->y = static_cast<int32_t>(b1.y + dby * lb / 1000);
  }
  return 1;
}

double VectorAngle(SkPoint a, SkPoint b) {
  double t = std::atan2(static_cast<double>(a.y) - b.y, static_cast<double>(b.x) - a.x);
  return t < 0 ? t + 6.283185308 : t;
}

int IsBondCenterMarked(Sketch*, int32_t) { return 0; }

void DrawRectSelectionMark(const SkRect&) { ++g_marks; }
int32_t StubRectSelectionMarks() { return g_marks; }
