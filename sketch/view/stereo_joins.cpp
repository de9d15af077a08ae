// Where a wedge's wide end meets a bond that is itself wide there (another
// wedge's wide end, a wavy or hashed wedge, or a bold bond): the wedge is
// cut along the neighbour's edges so that the two shapes meet without a
// notch or an overlap sticking out.
#include "sketch/view/stereo_shapes.h"

#include "core/drawing/drawing_layer.h"
#include "core/geometry/plane_geometry.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/view/bond_items.h"
#include "sketch/view/drawing_points.h"

#include <cmath>

namespace {
int32_t RoundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }
bool Cross(POINT a, POINT b, POINT c, POINT d, POINT* x) { return SegmentsCrossAt(a, b, c, d, x); }
}  // namespace

void FillStereoPolygon(const POINT* points, int32_t count) {
  QELPenState pen;
  QELGetPenState(&pen);
  COLORREF fill;
  QELGetFillColor(&fill);
  QELPenSize(1);
  QELFillAttribute(1, &pen.colour);
  QELPaintPolygon(points, count);
  QELFillAttribute(0, &fill);
  QELSetPen(&pen);
}

POINT PointBeyond(POINT from, POINT to, int32_t d) { return AlongLine(to, -d, from); }

bool IsBoldBondItem(Sketch* sketch, int32_t other) {
  SkBond* o = BondItemOf(sketch, other);
  return o && BondStyleCode(o) == 17 && (o->typeWord & kBondAltStereo) != 0;
}

bool IsBondWideAtAtom(Sketch* sketch, int32_t other, int32_t atom) {
  SkBond* o = BondItemOf(sketch, other);
  if (!o) return false;
  int32_t kind = BondStyleCode(o);
  bool alt = (o->typeWord & kBondAltStereo) != 0;
  if (kind == 17 && alt) return o->atom1 == atom;
  return (kind == 17 || kind == 65 || kind == 97) && !alt && o->atom2 == atom;
}

int32_t FarAtomOf(Sketch* sketch, int32_t other, int32_t atom) {
  SkBond* o = BondItemOf(sketch, other);
  if (!o) return -1;
  return o->atom1 == atom ? o->atom2 : o->atom1;
}

void DrawJoinedWedge(Sketch* sketch, int32_t neighbour, POINT s, POINT e, int32_t h) {
  SkBond* nb = BondItemOf(sketch, neighbour);
  int32_t atomE = nb->atom1;
  bool bold = IsBoldBondItem(sketch, neighbour);
  if (!bold) atomE = nb->atom2;
  POINT n = AtomDrawPoint(sketch, FarAtomOf(sketch, neighbour, atomE));
  int32_t rn = nb->spacing / 2;
  // The neighbour's corners at E on either side of E->N, and the wedge's.
  POINT k1 = AcrossLine(e, -rn, n), k2 = AcrossLine(e, rn, n);
  POINT w1 = AcrossLine(e, -h, s), w2 = AcrossLine(e, h, s);  // E + h n, E - h n for n of S->E
  int32_t q = RoundHalfUp(PointDistanceReal(e, s) * 0.25);
  int32_t qn = RoundHalfUp(PointDistanceReal(n, e) * 0.25);
  POINT w1x = PointBeyond(s, w1, q), w2x = PointBeyond(s, w2, q);
  POINT poly[4];
  int32_t count = 0;
  POINT v1, v3, v4;
  if (!bold) {
    // A wedge, wavy or hashed wedge whose wide end is at E: its edges run
    // from its corners K1, K2 to its narrow atom N.
    POINT k1x = PointBeyond(n, k1, qn);
    if (Cross(w1, s, k2, n, &v1)) {
      if (Cross(w2x, s, k1x, n, &v3)) {
        poly[0] = v1, poly[1] = s, poly[2] = v3, poly[3] = k1;
        count = 4;
      } else if (Cross(w1, w2, k1, k2, &v4)) {
        poly[0] = v1, poly[1] = s, poly[2] = k2, poly[3] = v4;
        count = 4;
      }
    }
  } else {
    // A bold bond starting at E: long edges K2-L1 and K1-L2.
    POINT l1 = AcrossLine(n, -rn, e), l2 = AcrossLine(n, rn, e);
    POINT k1x = PointBeyond(l2, k1, qn), k2x = PointBeyond(l1, k2, qn);
    if (Cross(w2x, s, k1x, l2, &v1)) {
      POINT v3b;
      if (Cross(w1, s, k2, l1, &v3)) {
        if (Cross(w1x, s, k1x, l2, &v3b))
          poly[0] = v1, poly[1] = s, poly[2] = v3b;
        else
          poly[0] = k1, poly[1] = s, poly[2] = v3;
        count = 3;
      } else if (Cross(w2x, s, k2, l1, &v4) || Cross(w2x, s, k1, l2, &v4)) {
        if (Cross(w1x, s, k2x, l1, &v3)) {
          poly[0] = v1, poly[1] = s, poly[2] = v3, poly[3] = v4;
          count = 4;
        } else if (Cross(w1, s, k2, PointBeyond(k2, k1, 2 * rn), &v3)) {
          poly[0] = v4, poly[1] = s, poly[2] = v3, poly[3] = e;
          count = 4;
        }
      }
    } else if (Cross(w1, w2, k1, k2, &v4) && Cross(w1, s, l1, k2, &v3) &&
               Cross(w2, s, k1, PointBeyond(k1, k2, 2 * rn), &v1)) {
      poly[0] = v1, poly[1] = s, poly[2] = v3, poly[3] = e;
      count = 4;
    }
  }
  if (count == 0) {
    poly[0] = w1, poly[1] = s, poly[2] = w2;
    count = 3;
  }
  FillStereoPolygon(poly, count);
}
