// Stereo bonds: filled wedges mitred against the bonds at their wide end,
// hashed wedges whose hashes are spaced in device pixels, and bold bonds.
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
#include "sketch/view/stereo_shapes.h"

#include <cmath>

namespace {
// At this depth a piece is drawn whole without looking for further crossings, which bounds the
// recursion.
constexpr int kMaxSplitDepth = 64;
constexpr int32_t kCrossingGap = 50;

int32_t RoundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

bool Cross(POINT a, POINT b, POINT c, POINT d, POINT* x) { return SegmentsCrossAt(a, b, c, d, x); }
POINT Beyond(POINT from, POINT to, int32_t d) { return PointBeyond(from, to, d); }

void DrawWedge(Sketch* sketch, int32_t bond, POINT s, POINT e, int32_t narrow, int32_t wide, bool atAtom) {
  int32_t w = narrow / 2, h = wide / 2;
  POINT a = AcrossLine(s, w, e), b = AcrossLine(s, -w, e);
  POINT c = AcrossLine(e, -h, s), d = AcrossLine(e, h, s);
  // AcrossLine() from E measures its normal against E->S, which is the
  // reverse of S->E: swap to keep D on the +n side of S->E.
  POINT tmp = c;
  c = d;
  d = tmp;
  int32_t atomE = BondItemOf(sketch, bond)->atom2;
  SkAtom* at = AtomItemOf(sketch, atomE);
  if (atAtom && at && at->bondCount > 1) {
    // Each long edge is prolonged by a quarter of the piece's length, so a neighbour passing just
    // outside a corner can still cut it, while the mitre stays limited: a length of 400 allows 100
    // more.
    int32_t r = RoundHalfUp(PointDistance(s, e) * 0.25);
    POINT d2 = Beyond(s, d, r), c2 = Beyond(s, c, r);
    int32_t n1 = -1, n2 = -1;
    int32_t joined = -1;
    for (int32_t k = 0; k < at->bondCount && !(n1 >= 0 && n2 >= 0); ++k) {
      int32_t other = SkAtomBondList(at)[k];
      if (other == bond || !SkValidItem(sketch, other) || sketch->items[other].type != kObjBond) continue;
      // A neighbour that is itself wide here ends the search and replaces the mitre with a joined
      // shape.
      if (IsBondWideAtAtom(sketch, other, atomE)) {
        joined = other;
        break;
      }
      POINT far = AtomDrawPoint(sketch, FarAtomOf(sketch, other, atomE));
      POINT x;
      if (n1 < 0 && (Cross(s, d, e, far, &x) || Cross(s, d2, e, far, &x)))
        n1 = other;
      else if (n2 < 0 && (Cross(s, c, e, far, &x) || Cross(s, c2, e, far, &x)))
        n2 = other;
    }
    if (joined >= 0) {
      DrawJoinedWedge(sketch, joined, s, e, h);
      return;
    }
    {
      auto farOf = [&](int32_t other) { return AtomDrawPoint(sketch, FarAtomOf(sketch, other, atomE)); };
      POINT nd = d, nc = c;
      if (n1 >= 0) {
        POINT f = farOf(n1), x;
        if (Cross(s, d, e, f, &x) || Cross(s, d2, e, f, &x)) nd = x;
        // With no bond cutting the C side, the found neighbour's line is carried past E to cut it
        // too, so the wide end follows one straight line.
        if (n2 < 0) {
          POINT ext = Beyond(f, e, r);
          if (Cross(c, s, f, ext, &x) || Cross(c2, s, f, ext, &x)) nc = x;
        }
      }
      if (n2 >= 0) {
        POINT f = farOf(n2), x;
        if (Cross(s, c, e, f, &x) || Cross(s, c2, e, f, &x)) nc = x;
        if (n1 < 0) {
          POINT ext = Beyond(f, e, r);
          if (Cross(d, s, f, ext, &x) || Cross(d2, s, f, ext, &x)) nd = x;
        }
      }
      d = nd;
      c = nc;
    }
  }
  // E stays in the outline because mitred corners need not lie in line with it.
  POINT poly[5] = {a, b, c, e, d};
  FillStereoPolygon(poly, 5);
}

// S and E are the whole bond, P and Q the piece in hand. Widths are taken from the whole bond, so
// the taper runs on across a gap: from 0 to 80 over 400, a cut at 100 is 20 wide.
void StereoPieces(Sketch* sketch, int32_t bond, int32_t kind, POINT s, POINT e, POINT p, POINT q, int32_t narrow,
                  int32_t wide, int depth) {
  SkBond* b = BondItemOf(sketch, bond);
  int32_t total = PointDistance(s, e);
  auto widthAt = [&](POINT x) {
    return total > 0 ? narrow + static_cast<int32_t>(int64_t(wide - narrow) * PointDistance(x, s) / total) : narrow;
  };
  SkPoint x;
  if (depth < kMaxSplitDepth && (b->displayWord & kBondCrossed) &&
      FindBondCrossing(sketch, bond, SkPoint{p.x, p.y}, SkPoint{q.x, q.y}, &x)) {
    POINT c{x.x, x.y};
    // A side no longer than the gap is dropped, so a crossing close to one end leaves only the
    // other piece.
    if (PointDistance(c, p) > kCrossingGap) {
      POINT m = AlongLine(c, kCrossingGap, p);
      StereoPieces(sketch, bond, kind, s, e, p, m, narrow, wide, depth + 1);
    }
    if (PointDistance(c, q) > kCrossingGap) {
      POINT m = AlongLine(c, kCrossingGap, q);
      StereoPieces(sketch, bond, kind, s, e, m, q, narrow, wide, depth + 1);
    }
    return;
  }
  int32_t wp = widthAt(p), wq = widthAt(q);
  // The bond's own ends are passed down unchanged, so exact equality tells them from cut ends,
  // which must not be joined to an atom's bonds.
  bool atAtom = q.x == e.x && q.y == e.y;
  bool atStart = p.x == s.x && p.y == s.y;
  if (kind == 97)
    DrawHashedWedge(p, q, wp, wq, b->hashSpacing);
  else if (b->typeWord & kBondAltStereo)
    DrawBoldBond(sketch, bond, p, q, wq, atStart, atAtom);
  else
    DrawWedge(sketch, bond, p, q, wp, wq, atAtom);
}
}  // namespace

void DrawStereoBond(Sketch* sketch, int32_t bond, int32_t kind, POINT start, POINT end, int32_t narrow,
                    int32_t wide) {
  StereoPieces(sketch, bond, kind, start, end, start, end, narrow, wide, 0);
}

void DrawHashedWedge(POINT s, POINT e, int32_t narrow, int32_t wide, int32_t spacing) {
  POINT a = AcrossLine(s, narrow / 2, e), b = AcrossLine(s, -(narrow / 2), e);
  // Seen from E the sides are reversed, so A pairs with D and B with C.
  POINT c = AcrossLine(e, wide / 2, s), d = AcrossLine(e, -(wide / 2), s);
  a = BondToUnits(a);
  b = BondToUnits(b);
  c = BondToUnits(c);
  d = BondToUnits(d);
  int32_t f = PointDistance(a, d);
  int32_t length = PointDistance(s, e);
  // Scales the spacing into the units of the converted points: 30 with an edge of 80 for a length
  // of 400 gives 6. A step of 0 would never advance the loop, so nothing is drawn then.
  int32_t step = length < 1 ? 0 : static_cast<int32_t>(int64_t(spacing) * f / length);
  if (step < 1) return;
  bool device = BondDeviceUnits();
  // Integer division gives 0 when the wide end runs more across than down, so a dot is widened
  // along x.
  bool flat = (d.x - c.x) != 0 ? (d.y - c.y) / (d.x - c.x) == 0 : false;
  // Starts half a step in: step 6 on an edge of 80 puts 13 hashes at 3, 9 and so on to 75.
  for (int32_t t = step / 2; t <= f; t += step) {
    POINT p = AlongLine(a, t, d), q = AlongLine(b, t, c);
    if (device && p.x == q.x && p.y == q.y) {
      // A hash that collapsed to a point still shows as a dot.
      if (flat)
        ++q.x;
      else
        ++q.y;
    }
    p = BondFromUnits(p);
    q = BondFromUnits(q);
    QELMoveTo(p.x, p.y);
    QELLineTo(q.x, q.y);
  }
}
