// The lines of bonds: straight segments with gaps under crossing bonds,
// double bonds with their second line on the chosen side and trimmed at
// junctions, triple, crossed double, wavy and dashed bonds.
#include "sketch/view/bond_rendering.h"

#include "sketch/view/bond_items.h"

#include "core/drawing/drawing_layer.h"
#include "core/geometry/plane_geometry.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_crossing.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/bond_units.h"
#include "sketch/view/object_drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// A crossing splits a segment into shorter pieces, each tested again; the
// depth bound keeps pathological drawings finite.
constexpr int kMaxSplitDepth = 64;
constexpr int32_t kCrossingGap = 50;

POINT Add(POINT a, POINT b) { return POINT{a.x + b.x, a.y + b.y}; }
POINT Sub(POINT a, POINT b) { return POINT{a.x - b.x, a.y - b.y}; }

void SegmentPieces(Sketch* sketch, int32_t bond, POINT p, POINT q, int depth) {
  SkBond* b = BondItemOf(sketch, bond);
  SkPoint x;
  if (depth < kMaxSplitDepth && (b->displayWord & kBondCrossed) &&
      FindBondCrossing(sketch, bond, SkPoint{p.x, p.y}, SkPoint{q.x, q.y}, &x)) {
    POINT c{x.x, x.y};
    if (PointDistance(c, p) > kCrossingGap) SegmentPieces(sketch, bond, p, AlongLine(c, kCrossingGap, p), depth + 1);
    if (PointDistance(c, q) > kCrossingGap) SegmentPieces(sketch, bond, AlongLine(c, kCrossingGap, q), q, depth + 1);
    return;
  }
  QELMoveTo(p.x, p.y);
  QELLineTo(q.x, q.y);
}

// A dashed or dash-dotted bond line drawn piece by piece, its pattern
// scaled to the line: a pen's own pattern is longer than a short inner
// line of an aromatic bond, which then reads as a plain double bond on the
// screen and on paper. The line starts and ends with a dash and holds at
// least three dashes (two dash-dot periods); longer lines get more of
// them, each about 60 units long.
void PatternedSegment(Sketch* sketch, int32_t bond, POINT p, POINT q, uint32_t style) {
  // Pattern parts (dash, gap, dot, gap) in relative lengths, and the
  // nominal length of one part in virtual units.
  static const int kDash[] = {3, 2};
  static const int kDashDot[] = {3, 2, 1, 2};
  const int* parts = style == PS_DASHDOT ? kDashDot : kDash;
  const int count = style == PS_DASHDOT ? 4 : 2;
  const int minPeriods = 2;
  const double nominalPart = 20.0;
  int period = 0;
  for (int i = 0; i < count; ++i) period += parts[i];
  double len = PointDistanceReal(p, q);
  if (len < 1) return;
  // n periods and a closing dash.
  int n = static_cast<int>(std::lround((len + parts[1] * nominalPart) / (period * nominalPart)));
  n = std::max(n, minPeriods);
  double unit = len / (n * period + parts[0]);
  QELPenStyle(PS_SOLID);
  double at = 0;
  for (int k = 0; k <= n * count; ++k) {
    double piece = parts[k % count] * unit;
    if (k % 2 == 0) {
      POINT a = AlongLine(p, static_cast<int32_t>(std::lround(at)), q);
      POINT e = k == n * count ? q : AlongLine(p, static_cast<int32_t>(std::lround(at + piece)), q);
      SegmentPieces(sketch, bond, a, e, 0);
    }
    at += piece;
  }
}

// A bond line in the style of its kind.
void StyledSegment(Sketch* sketch, int32_t bond, POINT p, POINT q, uint32_t style) {
  if (style == PS_SOLID) {
    QELPenStyle(PS_SOLID);
    SegmentPieces(sketch, bond, p, q, 0);
  } else {
    PatternedSegment(sketch, bond, p, q, style);
  }
}

// The bonds at an atom that stop the inner line of a multiple bond: all but
// triple and double-line bonds.
bool StopsInnerLine(const SkBond* other) {
  int32_t type = SkBondType(other);
  return type != 3 && !IsDoubleLineBondType(type);
}

// Trims the end `a` (at `atom`) of the line a-b, in virtual units, where
// the atom's other bonds cross it; the last crossing distance, 0 if none.
int32_t TrimEnd(Sketch* sketch, int32_t bond, int32_t atom, POINT* a, POINT b) {
  SkAtom* at = AtomItemOf(sketch, atom);
  if (!at || at->bondCount <= 1) return 0;
  int32_t t = 0;
  for (int32_t k = 0; k < at->bondCount; ++k) {
    int32_t other = SkAtomBondList(at)[k];
    if (other == bond || !SkValidItem(sketch, other) || sketch->items[other].type != kObjBond) continue;
    SkBond* ob = BondItemOf(sketch, other);
    if (!StopsInnerLine(ob)) continue;
    POINT x;
    if (SegmentsCrossAt(*a, b, AtomDrawPoint(sketch, ob->atom1), AtomDrawPoint(sketch, ob->atom2), &x)) {
      t = PointDistance(x, *a);
      *a = AlongLine(*a, t + t * 5 / 10, b);
    }
  }
  return t;
}

// Trims both ends of a line given in the units in use; the trim distances
// come back in the same units.
void TrimInnerLineEnds(Sketch* sketch, int32_t bond, POINT* a, POINT* b, int32_t* ta, int32_t* tb) {
  SkBond* bd = BondItemOf(sketch, bond);
  int32_t atom1 = bd->atom1, atom2 = bd->atom2;
  POINT va = BondFromUnits(*a), vb = BondFromUnits(*b);
  int32_t t1 = TrimEnd(sketch, bond, atom1, &va, vb);
  int32_t t2 = TrimEnd(sketch, bond, atom2, &vb, va);
  if (t1) *a = BondToUnits(va);
  if (t2) *b = BondToUnits(vb);
  if (ta) *ta = BondLengthToUnits(t1);
  if (tb) *tb = BondLengthToUnits(t2);
}

// A centred double bond meets the two single bonds of an unlabelled
// three-bond atom at a fork: each line is carried on to where it meets the
// first of them it crosses.
void FitEnd(Sketch* sketch, int32_t bond, int32_t atom, POINT* end, POINT other) {
  SkAtom* a = AtomItemOf(sketch, atom);
  if (!a || a->bondCount != 3 || IsAtomLabelShown(sketch, atom)) return;
  int32_t singles[3], n = 0;
  for (int32_t k = 0; k < 3; ++k) {
    int32_t o = SkAtomBondList(a)[k];
    if (o != bond && SkValidItem(sketch, o) && sketch->items[o].type == kObjBond &&
        BondStyleCode(BondItemOf(sketch, o)) == 1)
      singles[n++] = o;
  }
  if (n != 2) return;
  POINT far = AlongLine(*end, -720, other);
  int32_t pixel = BondDeviceUnits() ? std::max(QELXVirtual(1), 1) : 1;
  for (int32_t k = 0; k < 2; ++k) {
    SkBond* s = BondItemOf(sketch, singles[k]);
    POINT x;
    if (SegmentsCrossAt(other, far, POINT{s->drawnEnd1.x, s->drawnEnd1.y}, POINT{s->drawnEnd2.x, s->drawnEnd2.y},
                            &x)) {
      *end = AlongLine(x, pixel, other);
      return;
    }
  }
}

void FitCentredDoubleBondEnds(Sketch* sketch, int32_t bond, POINT* p, POINT* q) {
  SkBond* b = BondItemOf(sketch, bond);
  POINT op = *p, oq = *q;
  FitEnd(sketch, bond, b->atom1, p, oq);
  FitEnd(sketch, bond, b->atom2, q, op);
}

void DrawDoubleBond(Sketch* sketch, int32_t bond, int32_t kind, POINT start, POINT end) {
  int32_t s = BondLengthToUnits(GetBondLineSpacing(sketch, bond));
  POINT us = BondToUnits(start), ue = BondToUnits(end);
  POINT off;
  PointPerpendicularToLine(us, s, ue, &off);
  POINT d = Sub(off, us);
  SkBond* b = BondItemOf(sketch, bond);
  int32_t position = static_cast<int32_t>((b->displayWord >> kBondShiftDblSide) & 3);
  if (position == 0) {
    position = AutoDoubleBondSide(sketch, bond) + 1;
    b = BondItemOf(sketch, bond);
    b->displayWord = (b->displayWord & ~3u) | (static_cast<uint32_t>(position) & 3);
  }
  if (position == 3) {
    POINT half{d.x / 2, d.y / 2};
    us = Sub(us, half);
    ue = Sub(ue, half);
  } else if (position == 2) {
    d = POINT{-d.x, -d.y};
  }
  POINT is = Add(us, d), ie = Add(ue, d);
  uint32_t mainStyle = kind == 5 ? PS_DASH : (kind == 7 ? PS_DASHDOT : PS_SOLID);
  POINT ms = BondFromUnits(us), me = BondFromUnits(ue);
  if (position == 3) FitCentredDoubleBondEnds(sketch, bond, &ms, &me);
  StyledSegment(sketch, bond, ms, me, mainStyle);
  int32_t ta = 0, tb = 0;
  TrimInnerLineEnds(sketch, bond, &is, &ie, &ta, &tb);
  if (position != 3) {
    b = BondItemOf(sketch, bond);
    int32_t m = 2 * s / 3;
    POINT oa = is, ob = ie;
    if (b->endTrim1 && ta < m) is = AlongLine(oa, m - ta, ob);
    if (b->endTrim2 && tb < m) ie = AlongLine(ob, m - tb, oa);
  }
  // The inner line of kinds 5 and 7 keeps the main line's style.
  uint32_t innerStyle = kind == 4 ? PS_DASH : (kind == 6 ? PS_DASHDOT : mainStyle);
  POINT vs = BondFromUnits(is), ve = BondFromUnits(ie);
  if (position == 3) FitCentredDoubleBondEnds(sketch, bond, &vs, &ve);
  StyledSegment(sketch, bond, vs, ve, innerStyle);
}

void DrawTripleBond(Sketch* sketch, int32_t bond, POINT start, POINT end, int32_t spacing) {
  DrawBondSegment(sketch, bond, start, end);
  int32_t s = BondLengthToUnits(spacing);
  POINT us = BondToUnits(start), ue = BondToUnits(end);
  POINT off;
  PointPerpendicularToLine(us, s, ue, &off);
  POINT d = Sub(off, us);
  for (int side = 0; side < 2; ++side) {
    POINT a = side ? Sub(us, d) : Add(us, d), c = side ? Sub(ue, d) : Add(ue, d);
    TrimInnerLineEnds(sketch, bond, &a, &c, nullptr, nullptr);
    DrawBondSegment(sketch, bond, BondFromUnits(a), BondFromUnits(c));
  }
}

void DrawCrossedDoubleBond(Sketch* sketch, int32_t bond, POINT start, POINT end, int32_t s) {
  POINT off;
  PointPerpendicularToLine(start, s, end, &off);
  POINT d = Sub(off, start);
  POINT h{d.x / 2, d.y / 2};
  DrawBondSegment(sketch, bond, Sub(start, h), Add(end, h));
  DrawBondSegment(sketch, bond, Add(start, h), Sub(end, h));
}

// The wave of a wavy bond between distances from and to along start->end:
// its amplitude grows from 0 at start to b/2 at end, alternating sides
// every c units.
void WavePiece(POINT start, POINT end, double from, double to, int32_t b, int32_t c) {
  double dx = end.x - start.x, dy = end.y - start.y;
  double len = std::sqrt(dx * dx + dy * dy);
  if (len < 1) return;
  double ux = dx / len, uy = dy / len, nx = uy, ny = -ux;
  auto at = [&](double k, double side) {
    double amp = side * (b / 2.0) * k / len;
    return POINT{static_cast<int32_t>(std::lround(start.x + ux * k + nx * amp)),
                 static_cast<int32_t>(std::lround(start.y + uy * k + ny * amp))};
  };
  // The wave is a polyline through vertices at multiples of c; a piece
  // starts and ends on that polyline.
  auto onWave = [&](double k) {
    int64_t i = static_cast<int64_t>(std::floor(k / c));
    double k0 = static_cast<double>(i) * c, k1 = k0 + c;
    if (k1 > len) k1 = len;
    POINT p0 = i == 0 ? start : at(k0, (i % 2) ? 1.0 : -1.0);
    POINT p1 = (k1 >= len) ? end : at(k1, ((i + 1) % 2) ? 1.0 : -1.0);
    double f = k1 > k0 ? (k - k0) / (k1 - k0) : 0.0;
    return POINT{static_cast<int32_t>(std::lround(p0.x + (p1.x - p0.x) * f)),
                 static_cast<int32_t>(std::lround(p0.y + (p1.y - p0.y) * f))};
  };
  std::vector<POINT> pts;
  pts.push_back(from <= 0 ? start : onWave(from));
  for (double k = (std::floor(from / c) + 1) * c; k < to && k < len; k += c) {
    int64_t i = static_cast<int64_t>(std::lround(k / c));
    pts.push_back(at(k, (i % 2) ? 1.0 : -1.0));
  }
  pts.push_back(to >= len ? end : onWave(to));
  QELPolyline(pts.data(), static_cast<int32_t>(pts.size()));
}

void WavyPieces(Sketch* sketch, int32_t bond, POINT start, POINT end, POINT p, POINT q, int32_t b, int32_t c,
                int depth) {
  SkBond* bd = BondItemOf(sketch, bond);
  SkPoint x;
  if (depth < kMaxSplitDepth && (bd->displayWord & kBondCrossed) &&
      FindBondCrossing(sketch, bond, SkPoint{p.x, p.y}, SkPoint{q.x, q.y}, &x)) {
    POINT cpt{x.x, x.y};
    if (PointDistance(cpt, p) > kCrossingGap)
      WavyPieces(sketch, bond, start, end, p, AlongLine(cpt, kCrossingGap, p), b, c, depth + 1);
    if (PointDistance(cpt, q) > kCrossingGap)
      WavyPieces(sketch, bond, start, end, AlongLine(cpt, kCrossingGap, q), q, b, c, depth + 1);
    return;
  }
  WavePiece(start, end, PointDistanceReal(start, p), PointDistanceReal(start, q), b, c);
}
}  // namespace

void DrawBondSegment(Sketch* sketch, int32_t bond, POINT p, POINT q) { SegmentPieces(sketch, bond, p, q, 0); }

void DrawWavyBond(Sketch* sketch, int32_t bond, POINT start, POINT end) {
  int32_t b = std::max(GetBondLineSpacing(sketch, bond), 60);
  int32_t c = std::max(static_cast<int32_t>(std::floor(b * 0.25 + 0.5)), 18);
  // Under a crossing bond only the pieces of the one wave are drawn, so the
  // gap shows and nothing is drawn twice.
  WavyPieces(sketch, bond, start, end, start, end, b, c, 0);
}

void DrawDashedBond(Sketch* sketch, int32_t bond, POINT start, POINT end) {
  SkBond* b = BondItemOf(sketch, bond);
  int32_t dash = std::max(b->hashSpacing / 2, 20), gap = std::max(b->hashSpacing, 0);
  int32_t len = PointDistance(start, end);
  for (int32_t pos = 0; pos < len; pos += dash + gap) {
    int32_t stop = std::min(pos + dash, len);
    POINT a = AlongLine(start, pos, end), e = AlongLine(start, stop, end);
    QELMoveTo(a.x, a.y);
    QELLineTo(e.x, e.y);
  }
}

void DrawBondLines(Sketch* sketch, int32_t bond, int32_t kind, POINT start, POINT end) {
  SkBond* b = BondItemOf(sketch, bond);
  bool alt = (b->typeWord & kBondAltStereo) != 0;
  if (IsDoubleLineBondType(kind)) {
    DrawDoubleBond(sketch, bond, kind, start, end);
  } else if (kind == 3) {
    DrawTripleBond(sketch, bond, start, end, GetBondLineSpacing(sketch, bond));
  } else if (kind == 8) {
    StyledSegment(sketch, bond, start, end, PS_DASHDOT);
  } else if (kind == 1) {
    DrawBondSegment(sketch, bond, start, end);
  } else if (kind == 17 || kind == 97) {
    if (alt && kind == 17) {
      int32_t w = GetBoldBondWidth(sketch, bond);
      DrawStereoBond(sketch, bond, kind, start, end, w, w);
    } else if (alt) {
      DrawDashedBond(sketch, bond, start, end);
    } else {
      DrawStereoBond(sketch, bond, kind, start, end, b->hdr.penWidth, GetWedgeWideWidth(sketch, bond));
    }
  } else if (kind == 50) {
    DrawCrossedDoubleBond(sketch, bond, start, end, GetBondLineSpacing(sketch, bond));
  } else if (kind == 65) {
    DrawWavyBond(sketch, bond, start, end);
  }
}
