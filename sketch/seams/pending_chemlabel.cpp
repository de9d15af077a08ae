// Stand-ins until the view's geometry operations land.
#include "sketch/seams/pending_chemlabel.h"

#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/sketch.h"

#include <cmath>
#include <cstdio>
#include <cstring>

int PointSideOfLine(SkPoint q, SkPoint a, SkPoint b) {
  int64_t l = (static_cast<int64_t>(b.x) - a.x) * (static_cast<int64_t>(q.y) - a.y);
  int64_t r = (static_cast<int64_t>(b.y) - a.y) * (static_cast<int64_t>(q.x) - a.x);
  return l == r ? 0 : (l < r ? 1 : -1);
}

double VectorAngleD(SkRealPoint a, SkRealPoint b) {
  double t = std::atan2(a.y - b.y, b.x - a.x);
  if (t < 0) t += 6.283185308;
  return t;
}

SkRealPoint PolarOffsetD(SkRealPoint o, double angle, double d) {
  return {o.x + d * std::cos(angle), o.y - d * std::sin(angle)};
}

double DegToRad(double x) { return x * 6.283185308 / 360; }
double RadToDeg(double x) { return x * 360 / 6.283185308; }

void ScaleVectorToLength(SkRealPoint* v, double length) {
  if (!v) return;
  double d = std::hypot(v->x, v->y);
  if (d == 0) return;
  v->x = v->x * length / d;
  v->y = v->y * length / d;
}

int32_t DoubleLineOffset(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  if (!b) return 0;
  int32_t d = IsWedgeStyle(BondStyleCode(b)) ? b->spacing : static_cast<int32_t>(BondLength(s, bond) * b->spacing / 100);
  int32_t pen = b->hdr.penWidth * 2 / 3;
  return d > pen ? d : pen;
}

void FormatAtomLabelText(Sketch* s, int32_t atom, char* dst, int32_t size) {
  if (!dst || size <= 0) return;
  dst[0] = 0;
  SkAtom* a = SkAtomItem(s, atom);
  if (!a || SkGetAtomAlias(s, atom, dst, size)) return;
  char sym[16] = {0};
  const char* name = AtomicNumberToSymbol(a->element, sym);
  char mass[8] = "";
  if (a->msdif) std::snprintf(mass, sizeof mass, "%d", GetElementNominalMass(a->element) + (a->msdif == -19 ? 0 : a->msdif));
  char charge[8] = "";
  if (a->chg) std::snprintf(charge, sizeof charge, "%d%c", a->chg < 0 ? -a->chg : a->chg, a->chg < 0 ? '-' : '+');
  std::snprintf(dst, static_cast<size_t>(size), "%s%s%s", mass, name ? name : "", charge);
}

SkPoint VirtualToDevicePoint(SkPoint p) { return {p.x * 96 / 720, p.y * 96 / 720}; }

// SegmentIntersection: the stand-in of pending_chemsgroup.cpp serves both.

int IsRxnCenterHashMode() { return 0; }

void GetBondMarkRect(Sketch*, int32_t, SkPoint p, SkRect* out) {
  // A 12-point font's line height (about 120 units) times 0.8.
  constexpr int32_t kHalf = 48;
  if (out) *out = {p.x - kHalf, p.y - kHalf, p.x + kHalf, p.y + kHalf};
}
