// Bold bonds: a band of even width whose ends are mitred against the bonds
// at its atoms and joined without a notch to a bold bond there.
#include "sketch/view/stereo_shapes.h"

#include "core/geometry/plane_geometry.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/sketch.h"
#include "sketch/view/bond_items.h"
#include "sketch/view/drawing_points.h"

#include <cmath>

namespace {
int32_t RoundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }
bool Cross(POINT a, POINT b, POINT c, POINT d, POINT* x) { return SegmentsCrossAt(a, b, c, d, x); }

// The bond met on one side of one end.
struct EndNeighbour {
  int32_t bond = -1;
  POINT far{0, 0};
  bool wide = false;
  bool bold = false;
  int32_t width = 0;  // a bold neighbour's spacing
};

// Corners indexed [end][side]: end 0 at S, 1 at E; side 0 the + side of
// S->E, 1 the - side.
using Corners = POINT[2][2];

// The neighbour on `side` at end `z`: the bond crossing that long edge
// farthest from its other end, or else the first crossing it extended by
// `a` beyond the corner at z.
EndNeighbour FindSideNeighbour(Sketch* sketch, int32_t bond, int32_t atom, POINT z, const Corners& c, int end,
                               int side, int32_t a) {
  EndNeighbour best;
  SkAtom* at = AtomItemOf(sketch, atom);
  if (!at) return best;
  POINT here = c[end][side], there = c[1 - end][side];
  POINT extended = PointBeyond(there, here, a);
  int32_t bestDistance = -1, firstExtended = -1;
  for (int32_t k = 0; k < at->bondCount; ++k) {
    int32_t other = SkAtomBondList(at)[k];
    if (other == bond || !BondItemOf(sketch, other)) continue;
    POINT far = AtomDrawPoint(sketch, FarAtomOf(sketch, other, atom)), x;
    if (Cross(here, there, z, far, &x)) {
      int32_t d = PointDistance(x, there);
      if (d > bestDistance) bestDistance = d, best.bond = other;
    } else if (firstExtended < 0 && Cross(extended, there, z, far, &x)) {
      firstExtended = other;
    }
  }
  if (best.bond < 0) best.bond = firstExtended;
  if (best.bond >= 0) {
    best.far = AtomDrawPoint(sketch, FarAtomOf(sketch, best.bond, atom));
    best.wide = IsBondWideAtAtom(sketch, best.bond, atom);
    best.bold = IsBoldBondItem(sketch, best.bond);
    best.width = BondItemOf(sketch, best.bond)->spacing;
  }
  return best;
}
}  // namespace

void DrawBoldBond(Sketch* sketch, int32_t bond, POINT s, POINT e, int32_t width, bool atStart, bool atEnd) {
  int32_t r = width / 2;
  Corners orig;
  orig[0][0] = AcrossLine(s, r, e);   // P1
  orig[0][1] = AcrossLine(s, -r, e);  // P3
  orig[1][1] = AcrossLine(e, r, s);   // P4
  orig[1][0] = AcrossLine(e, -r, s);  // P6
  Corners out;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) out[i][j] = orig[i][j];
  SkBond* b = BondItemOf(sketch, bond);
  const POINT ends[2] = {s, e};
  const bool reaches[2] = {atStart, atEnd};
  const int32_t atoms[2] = {b->atom1, b->atom2};
  int32_t step = RoundHalfUp(PointDistanceReal(s, e) * 0.25);
  EndNeighbour found[2][2];
  for (int z = 0; z < 2; ++z) {
    SkAtom* at = AtomItemOf(sketch, atoms[z]);
    if (!reaches[z] || !at || at->bondCount < 2) continue;
    POINT atomPoint = AtomDrawPoint(sketch, atoms[z]);
    for (int side = 0; side < 2; ++side)
      found[z][side] = FindSideNeighbour(sketch, bond, atoms[z], atomPoint, orig, z, side, width);
    // A wide neighbour on one side only takes the end for itself.
    bool wide0 = found[z][0].bond >= 0 && found[z][0].wide, wide1 = found[z][1].bond >= 0 && found[z][1].wide;
    if (wide0 && !wide1) found[z][1] = EndNeighbour{};
    if (wide1 && !wide0) found[z][0] = EndNeighbour{};
  }
  // Mitres: the side's corner moves onto the neighbour's line; the other
  // corner follows the neighbour's line through the atom when nothing else
  // holds it.
  for (int z = 0; z < 2; ++z) {
    POINT atomPoint = AtomDrawPoint(sketch, atoms[z]);
    for (int side = 0; side < 2; ++side) {
      const EndNeighbour& nb = found[z][side];
      if (nb.bond < 0) continue;
      POINT here = orig[z][side], there = orig[1 - z][side];
      POINT opp = orig[z][1 - side], oppThere = orig[1 - z][1 - side];
      POINT beyondAtom = PointBeyond(nb.far, atomPoint, step);
      bool moveOther = found[z][1 - side].bond < 0 && !nb.wide;
      POINT x;
      if (Cross(here, there, atomPoint, nb.far, &x)) {
        out[z][side] = x;
        if (moveOther && Cross(PointBeyond(oppThere, opp, step), oppThere, beyondAtom, nb.far, &x)) out[z][1 - side] = x;
      } else if (Cross(PointBeyond(there, here, step), there, atomPoint, nb.far, &x)) {
        out[z][side] = x;
        if (moveOther && Cross(beyondAtom, nb.far, opp, oppThere, &x)) out[z][1 - side] = x;
      }
    }
  }
  // Joins to a bold neighbour on one side: the empty side's corner goes to
  // where the two bonds' outer edges meet.
  for (int z = 0; z < 2; ++z) {
    for (int side = 0; side < 2; ++side) {
      const EndNeighbour& nb = found[z][side];
      int empty = 1 - side;
      if (nb.bond < 0 || !nb.bold || found[z][empty].bond >= 0) continue;
      POINT atomPoint = AtomDrawPoint(sketch, atoms[z]);
      // The neighbour's edge lying towards the empty side of this bond.
      int32_t half = nb.width / 2;
      POINT emptyDir{orig[z][empty].x - ends[z].x, orig[z][empty].y - ends[z].y};
      POINT offA = AcrossLine(atomPoint, half, nb.far);
      POINT offDir{offA.x - atomPoint.x, offA.y - atomPoint.y};
      if (int64_t(offDir.x) * emptyDir.x + int64_t(offDir.y) * emptyDir.y < 0) half = -half;
      POINT edgeAtom = AcrossLine(atomPoint, half, nb.far), edgeFar = AcrossLine(nb.far, -half, atomPoint);
      POINT edgeEnd = PointBeyond(edgeFar, edgeAtom, nb.width);
      POINT own = orig[z][empty], ownThere = orig[1 - z][empty], x;
      if (Cross(edgeFar, edgeEnd, ownThere, PointBeyond(ownThere, own, width), &x)) out[z][empty] = x;
    }
  }
  POINT poly[6] = {out[0][0], s, out[0][1], out[1][1], e, out[1][0]};
  FillStereoPolygon(poly, 6);
}
