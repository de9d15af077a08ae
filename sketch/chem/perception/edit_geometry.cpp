// Sprout directions and drawn bond end points.
#include "sketch/chem/perception/edit_geometry.h"

#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/geometry/label_part_list.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/clock_positions.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Works out where new bonds point and where drawn bonds end. ComputeSproutPoint derives the offset
// to a new neighbour from the bonds an atom already has; g_zigzag carries the turning side from
// one call to the next, so its answers depend on earlier calls. For drawing, UpdateBondEndsAtAtom
// lines bond ends up with neighbours that are almost level or upright, or clips them at the atom's
// label, and PropagateAlignment carries a moved line on through a run of atoms.
// UpdateBondDrawnEnds starts from the bounds of both end atoms and reports whether an end moved.
int32_t g_zigzag = 1;

// Coordinates that differ by up to 10, 10 included, count as aligned.
constexpr int32_t kSnap = 10;
constexpr int32_t kMaxPropagation = 100;

bool Live(Sketch* s, int32_t i) { return SkValidItem(s, i) && !(s->items[i].flags & kItemDeleted); }

SkPoint AtomPoint(Sketch* s, int32_t atom) {
  SkAtom* a = SkAtomItem(s, atom);
  return a ? SkPoint{a->xInt, a->yInt} : SkPoint{0, 0};
}

// Bonds that keep their own line: stereo bonds other than alternate up or
// down bonds.
bool Straightens(const SkBond* b) {
  // True for bonds that may be lined up. For a stereo bond without kBondAltStereo it is false, so
  // its end is not snapped and no walk passes over it.
  int32_t st = SkBondStereo(b);
  return st == 0 || ((b->typeWord & kBondAltStereo) && (st == 1 || st == 6));
}

bool Near(int32_t a, int32_t b) { return std::llabs(static_cast<int64_t>(a) - b) <= kSnap; }

// Gives a reference into the bond record, so writing to it moves the end. Any atom but atom1 gets
// the second end; the caller must pass one of the bond's own atoms.
SkPoint& DrawnEndAt(SkBond* b, int32_t atom) { return b->atom1 == atom ? b->drawnEnd1 : b->drawnEnd2; }

// The snap rule for a point moving towards the neighbour q over bond b: 1
// for an x-snap, 2 for a y-snap, 0 for none. A snapped coordinate takes the
// one the bond already has at q when that is close, so the line continues.
int SnapTowards(SkPoint* p, Sketch* s, int32_t bond, int32_t q) {
  SkPoint qp = AtomPoint(s, q);
  SkBond* b = SkBondItem(s, bond);
  SkPoint stored = DrawnEndAt(b, q);
  // With p.x = 1004, q at x = 1000 and a stored end at x = 997, p.x becomes 1000 and then 997. The
  // x test comes first, so a point close to q on both axes snaps in x and keeps its y.
  if (Near(p->x, qp.x)) {
    p->x = qp.x;
    if (Near(stored.x, p->x)) p->x = stored.x;
    return 1;
  }
  if (Near(p->y, qp.y)) {
    p->y = qp.y;
    if (Near(stored.y, p->y)) p->y = stored.y;
    return 2;
  }
  return 0;
}

void SetCoord(SkPoint* p, int axis, int32_t v, bool* changed) {
  // Axis 1 is x and anything else y, the same numbers that SnapTowards returns.
  int32_t& c = axis == 1 ? p->x : p->y;
  if (c != v) {
    c = v;
    *changed = true;
  }
}

// Carries an aligned coordinate from the atom over the bond to the
// neighbour and on along a straight run of unlabelled atoms.
void PropagateAlignment(Sketch* s, int32_t atom, int32_t neighbour, int32_t value, int axis) {
  int32_t from = atom, far = neighbour;
  for (int step = 0; step < kMaxPropagation; ++step) {
    int32_t bond = SkGetBondBetweenAtoms(s, from, far);
    SkBond* b = SkBondItem(s, bond);
    if (!b || !Straightens(b) || !SkAtomItem(s, far)) return;
    // A label breaks the line, so only the end of the bond just crossed moves, and the walk stops
    // here.
    if (IsAtomLabelShown(s, far)) {
      bool changed = false;
      SetCoord(&DrawnEndAt(b, far), axis, value, &changed);
      if (changed) {
        MarkObjChanged(s, bond);
        CalcObjectBounds(s, far);
      }
      return;
    }
    bool any = false;
    SkAtom* fa = SkAtomItem(s, far);
    // Without a label the bonds at this atom meet in one point, so all their live ends take the
    // new coordinate, not just the one the walk came over.
    for (int32_t k = 0; k < fa->bondCount; ++k) {
      int32_t other = SkAtomBondList(SkAtomItem(s, far))[k];
      SkBond* ob = SkBondItem(s, other);
      if (!ob || !Live(s, other)) continue;
      bool changed = false;
      SetCoord(&DrawnEndAt(ob, far), axis, value, &changed);
      if (changed) {
        MarkObjChanged(s, other);
        any = true;
      }
    }
    // When nothing moved, the atom was already in line and the walk has no more to carry. This
    // also ends a walk that comes back to atoms it has set.
    if (!any) return;
    CalcObjectBounds(s, far);
    SkPoint fp = AtomPoint(s, far);
    int32_t next = -1;
    fa = SkAtomItem(s, far);
    for (int32_t k = 0; k < fa->bondCount && next < 0; ++k) {
      int32_t n = SkGetAtomNeighbor(s, far, k);
      if (n == from || !Live(s, n) || !SkAtomItem(s, n)) continue;
      SkPoint np = AtomPoint(s, n);
      // Picks the first neighbour that continues the line. On the y axis a neighbour close in x as
      // well is left out, because SnapTowards would treat that bond as an x-snap.
      if (axis == 1 ? Near(np.x, fp.x) : (Near(np.y, fp.y) && !Near(np.x, fp.x))) next = n;
    }
    if (next < 0) return;
    from = far;
    far = next;
  }
}

double SproutDegrees(double x) { return DegToRad(x); }

}  // namespace

void ResetSproutZigzagForTest() { g_zigzag = 1; }

SkPoint MidPointFloor(SkPoint a, SkPoint b) {
  // The shift rounds down for negative differences too, so both directions agree: from 0 to -5 and
  // from -5 to 0 the middle is -3. The difference is taken in 64 bits so that distant points
  // cannot overflow it.
  return {static_cast<int32_t>(a.x + ((static_cast<int64_t>(b.x) - a.x) >> 1)),
          static_cast<int32_t>(a.y + ((static_cast<int64_t>(b.y) - a.y) >> 1))};
}

void ClipSegmentAtRect(SkPoint* s, SkPoint e, const SkRect& r) {
  if (!s) return;
  // Halves the segment until its ends are at most 5 apart on both axes; a middle strictly inside
  // pulls s forward, any other pulls e back. From x = 0 to 100 with the right edge at 40, the
  // middles 50, 25, 37, 43, 40 leave s at 37, just inside the edge.
  while (std::llabs(static_cast<int64_t>(s->x) - e.x) > 5 || std::llabs(static_cast<int64_t>(s->y) - e.y) > 5) {
    SkPoint m = MidPointFloor(*s, e);
    if (m.x > r.left && m.x < r.right && m.y > r.top && m.y < r.bottom)
      *s = m;
    else
      e = m;
  }
}

void LargestGapDirection(SkRealPoint* v, Sketch* s, int32_t atom) {
  if (!v) return;
  *v = {0, 0};
  SkAtom* a = SkAtomItem(s, atom);
  if (!a || a->bondCount < 2) return;
  SkRealPoint p = SkGetAtomXY(s, atom);
  std::vector<double> angles;
  for (int32_t k = 0; k < a->bondCount; ++k) {
    int32_t n = SkGetAtomNeighbor(s, atom, k);
    if (!SkAtomItem(s, n)) continue;
    // The neighbour comes first here, so each angle is half a turn away from the direction to that
    // neighbour. The half turn added to the bisector at the end makes up for it.
    angles.push_back(VectorAngleD(SkGetAtomXY(s, n), p));
  }
  if (angles.size() < 2) return;
  std::stable_sort(angles.begin(), angles.end());
  double best = -1, bisector = 0;
  for (size_t k = 1; k < angles.size(); ++k) {
    double gap = angles[k] - angles[k - 1];
    if (gap > best) {
      best = gap;
      bisector = (angles[k] + angles[k - 1]) / 2;
    }
  }
  // The gap across the end of the sorted list is not covered by the loop. For angles of 0 and 120
  // degrees it is 240, wins over 120, and the bisector becomes 60 + 180 = 240. On a tie the gap
  // found earlier stays.
  double wrap = angles.front() + kTwoPi - angles.back();
  if (wrap > best) bisector = (angles.front() + angles.back()) / 2 + kTwoPi / 2;
  *v = PolarOffsetD({0, 0}, bisector + kTwoPi / 2, GetStdBondLength());
}

void ComputeSproutPoint(Sketch* s, int32_t atom, SkRealPoint* v, int32_t alternation, int32_t order,
                        int32_t length) {
  // The result is an offset from the atom, not a position. Its length is that asked for only in
  // some branches, so a caller that needs an exact length has to scale it.
  if (!v) return;
  *v = {0, 0};
  SkAtom* a = SkAtomItem(s, atom);
  if (!a) return;
  int32_t n = a->bondCount;
  double d = length;
  SkRealPoint p = SkGetAtomXY(s, atom);
  if (n == 1 && order >= 0 && !IsLinearSproutCentre(a, order)) {
    // A non-zero alternation sets the side and leaves it for later calls. With zero the stored
    // side is used and then flipped, so successive calls turn by +120 and -120 degrees.
    if (alternation) g_zigzag = alternation;
    double theta = BondDirection(s, SkAtomBondList(a)[0], SkGetBondEnd(s, SkAtomBondList(a)[0], atom));
    *v = PolarOffsetD({0, 0}, theta + SproutDegrees(120) * g_zigzag, d);
    if (!alternation) g_zigzag = -g_zigzag;
    return;
  }
  // Any call that does not take the zigzag branch starts the alternation afresh.
  g_zigzag = 1;
  if (n == 0) {
    *v = PolarOffsetD({0, 0}, SproutDegrees(30), d);
  } else if (n == 1) {
    SkRealPoint q = SkGetAtomXY(s, SkGetAtomNeighbor(s, atom, 0));
    *v = {p.x - q.x, p.y - q.y};
  } else if (n == 2) {
    LargestGapDirection(v, s, atom);
  } else {
    SkRealPoint sum = {0, 0};
    // The result is the sum of the vectors from the neighbours to the atom, which points away from
    // the crowd. An atom at the origin with neighbours at (100, 0), (0, 100) and (-100, 0) gets
    // (0, -100).
    for (int32_t k = 0; k < n; ++k) {
      SkRealPoint q = SkGetAtomXY(s, SkGetAtomNeighbor(s, atom, k));
      sum.x += q.x;
      sum.y += q.y;
    }
    *v = {n * p.x - sum.x, n * p.y - sum.y};
    double va = VectorAngleD({0, 0}, *v);
    for (int32_t k = 0; k < n; ++k) {
      double na = VectorAngleD(p, SkGetAtomXY(s, SkGetAtomNeighbor(s, atom, k)));
      // A direction within 2 degrees of an existing bond would cover it, so it is zeroed and the
      // fallback below chooses another.
      if (std::fabs(va - na) < SproutDegrees(2)) *v = {0, 0};
    }
  }
  if (v->x > -50.9 && v->x < 50 && v->y > -50 && v->y < 50) {
    a = SkAtomItem(s, atom);
    if (n < 2) {
      *v = {d, 0};
      return;
    }
    double g = VectorAngleD(p, SkGetAtomXY(s, SkGetAtomNeighbor(s, atom, 0)));
    double h = VectorAngleD(p, SkGetAtomXY(s, SkGetAtomNeighbor(s, atom, 1)));
    // Aims between the first two neighbours, on the side where their angle is below 180 degrees.
    // Neighbours at 0 and 120 degrees give 60, and the 15 added for angles near 120 or 240 turn
    // that to 75.
    double mid = (g + h) / 2;
    double t = RadToDeg(std::fabs(g - h));
    if (t > 180) mid += SproutDegrees(180);
    if (std::fabs(t - 120) <= 2 || std::fabs(t - 240) <= 2) mid += SproutDegrees(15);
    *v = PolarOffsetD({0, 0}, mid, d);
  }
}

void AddExplicitHydrogens(Sketch* s, int32_t atom, int32_t count) {
  if (!SkAtomItem(s, atom) || count < 1) return;
  double standard = GetStdBondLength();
  for (int32_t k = 0; k < count; ++k) {
    SkRealPoint v;
    // Asked again for each hydrogen, because the bond added in the previous round changes the
    // atom's bond count and with it the free direction.
    ComputeSproutPoint(s, atom, &v, 0, BondTypeOrder(1), static_cast<int32_t>(standard));
    ScaleVectorToLength(&v, standard);
    SkRealPoint p = SkGetAtomXY(s, atom);
    int32_t h = AddAtomObjXY(s, {p.x + v.x, p.y + v.y});
    if (h < 0) continue;
    SkAtomItem(s, h)->element = kElemHydrogen;
    AddBondObj(s, 1, atom, h);
  }
}

void AtomCentroid(double out[3], Sketch* s, uint32_t filter) {
  out[0] = out[1] = out[2] = 0;
  int32_t count = 0;
  struct Walk {
    static void Run(Sketch* level, uint32_t f, double* acc, int32_t* n) {
      for (int32_t i = 0; level && i < level->itemCount; ++i) {
        // The filter applies to atoms alone; child sketches are entered whether or not the item
        // that holds them passes. Sums and count run across all levels, so each atom weighs the
        // same however deep it lies.
        if (SkPassesFilter(level->items[i].flags, f) && Live(level, i) && SkAtomItem(level, i)) {
          double p[3];
          SkGetAtomXYZ(level, i, p);
          for (int k = 0; k < 3; ++k) acc[k] += p[k];
          ++*n;
        }
        if (Sketch* c = GetObjChildSketch(level, i)) Run(c, f, acc, n);
      }
    }
  };
  Walk::Run(s, filter, out, &count);
  // With no matching atom the result stays at the origin, and the division by zero is avoided.
  if (count)
    for (int k = 0; k < 3; ++k) out[k] /= count;
}

void UpdateBondEndsAtAtom(Sketch* s, int32_t atom) {
  SkAtom* a = SkAtomItem(s, atom);
  if (!a || !Live(s, atom)) return;
  bool labelled = IsAtomLabelShown(s, atom) != 0;
  SkPoint here = {a->xInt, a->yInt};
  SkPoint aligned = here;
  if (!labelled) {
    bool haveX = false, haveY = false;
    int32_t X = here.x, Y = here.y;
    for (int32_t k = 0; k < SkAtomItem(s, atom)->bondCount; ++k) {
      int32_t bond = SkAtomBondList(SkAtomItem(s, atom))[k];
      int32_t q = SkGetBondOtherAtom(s, bond, atom);
      SkBond* b = SkBondItem(s, bond);
      // Only neighbours with a lower item index are followed, so of two joined atoms just one
      // adapts to the other.
      if (!b || q < 0 || q >= atom || !Live(s, bond) || !Live(s, q) || !Straightens(b)) continue;
      SkPoint p = here;
      int snap = SnapTowards(&p, s, bond, q);
      if (snap == 1) {
        if (!haveX) {
          haveX = true;
          X = p.x;
        } else if (p.x != X) {
          // The first x-snap fixes the line for this atom. A later neighbour that would pull x
          // elsewhere is moved onto that line instead; the y branch below works the same way.
          PropagateAlignment(s, atom, q, X, 1);
        }
      } else if (snap == 2) {
        if (!haveY) {
          haveY = true;
          Y = p.y;
        } else if (p.y != Y) {
          PropagateAlignment(s, atom, q, Y, 2);
        }
      }
    }
    aligned = {X, Y};
  }
  std::vector<SkRect> pieces;
  if (labelled) {
    SkRect r;
    // The pieces are asked for without naming an atom, so the label laid out last must be this
    // one's when the method is called. They are copied before the bonds are worked on.
    for (int32_t k = 0; k < GetLabelPieceCount(); ++k)
      if (GetLabelPiece(&r, k)) pieces.push_back(r);
  }
  a = SkAtomItem(s, atom);
  int32_t margin = a->marginWidth;
  int32_t bondCount = a->bondCount;
  for (int32_t k = 0; k < bondCount; ++k) {
    int32_t bond = SkAtomBondList(SkAtomItem(s, atom))[k];
    SkBond* b = SkBondItem(s, bond);
    int32_t q = SkGetBondOtherAtom(s, bond, atom);
    if (!b || !Live(s, bond) || q < 0) continue;
    SkPoint end;
    uint8_t trim = 0;
    if (labelled) {
      end = here;
      SkPoint qp = AtomPoint(s, q);
      if (Straightens(b)) {
        // The higher index takes over the end the bond already has at q, while the lower one uses
        // only q's own position. Two labelled atoms thus do not chase each other's ends.
        if (atom > q) {
          SnapTowards(&end, s, bond, q);
        } else if (Near(end.x, qp.x)) {
          end.x = qp.x;
        } else if (Near(end.y, qp.y)) {
          end.y = qp.y;
        }
      }
      for (const SkRect& r : pieces) {
        // Clipping at each piece in turn starts from where the last one left the end, so the end
        // only moves on towards q.
        SkRect grown = {r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
        ClipSegmentAtRect(&end, qp, grown);
      }
    } else {
      end = aligned;
      // Asked only where bonds meet at an unlabelled atom; at a label, or at an atom with a single
      // bond, the trim goes back to 0.
      if (bondCount > 1 && SkBondType(b) != 1) trim = DoubleLineOffset(s, bond) != 0 ? 1 : 0;
    }
    b = SkBondItem(s, bond);
    SkPoint& stored = DrawnEndAt(b, atom);
    uint8_t& storedTrim = b->atom1 == atom ? b->endTrim1 : b->endTrim2;
    if (stored.x != end.x || stored.y != end.y) stored = end;
    if (storedTrim != trim) storedTrim = trim;
  }
}

int UpdateBondDrawnEnds(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  if (!b || !Live(s, bond)) return 0;
  // Ends and atoms are copied before the bounds run, because that work writes new ends into this
  // same record.
  const SkPoint e1 = b->drawnEnd1, e2 = b->drawnEnd2;
  const int32_t a1 = b->atom1, a2 = b->atom2;
  // An atom's bounds lay out its label and then clip its bonds at it.
  for (int32_t atom : {a1, a2})
    if (SkAtomItem(s, atom) && Live(s, atom)) CalcObjectBounds(s, atom);
  b = SkBondItem(s, bond);
  if (!b) return 0;
  return b->drawnEnd1.x != e1.x || b->drawnEnd1.y != e1.y || b->drawnEnd2.x != e2.x || b->drawnEnd2.y != e2.y;
}
