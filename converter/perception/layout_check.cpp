/*
 * Scores a 2-D layout by counting crowded atom pairs and crossing bonds. The mean length of the
 * valid bonds sets the distance limit, so the overlap test scales with the drawing. Both counts
 * compare every pair, so the time grows with the square of the atoms and bonds.
 */
#include "converter/perception/layout_check.h"

#include <cmath>

#include "converter/perception/connections.h"
#include "converter/store/mol_store.h"

namespace {
struct P {
  double x, y;
};

P At(int16_t slot, int atom) {
  AtomRec* a = QvxAtom(slot, atom);
  return P{static_cast<double>(a->x), static_cast<double>(a->y)};
}

// Twice the signed area of a, b, c: the sign tells on which side of line a-b the point c lies.
// Doubles avoid integer overflow in the products.
double Turn(P a, P b, P c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

bool Cross(P a, P b, P c, P d) { return QvxSegmentsCross(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y); }
}  // namespace

bool QvxSegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  P a{ax, ay}, b{bx, by}, c{cx, cy}, d{dx, dy};
  double d1 = Turn(c, d, a), d2 = Turn(c, d, b), d3 = Turn(a, b, c), d4 = Turn(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

LayoutFaults QvxLayoutFaults(int16_t slot) {
  LayoutFaults f;
  if (!QvxHeader(slot)) return f;
  const int na = QvxAtomCount(slot);
  const int nb = QvxBondCount(slot);
  double total = 0;
  int counted = 0;
  for (int i = 1; i <= nb; ++i) {
    if (!QvxBondIsValid(slot, i)) continue;
    BondRec* b = QvxBond(slot, i);
    P p = At(slot, b->atom1), q = At(slot, b->atom2);
    total += std::hypot(p.x - q.x, p.y - q.y);
    ++counted;
  }
  // Bonds of 800 and 1200 give a limit of 500; without valid bonds a fixed one is used.
  const double limit = counted ? 0.5 * total / counted : 5000.0;
  for (int i = 1; i <= na; ++i) {
    P p = At(slot, i);
    for (int j = i + 1; j <= na; ++j) {
      P q = At(slot, j);
      f.overlaps += std::hypot(p.x - q.x, p.y - q.y) < limit;
    }
  }
  for (int i = 1; i <= nb; ++i) {
    if (!QvxBondIsValid(slot, i)) continue;
    BondRec* b = QvxBond(slot, i);
    for (int j = i + 1; j <= nb; ++j) {
      if (!QvxBondIsValid(slot, j)) continue;
      BondRec* c = QvxBond(slot, j);
      // Bonds that share an atom meet there by design.
      if (b->atom1 == c->atom1 || b->atom1 == c->atom2 || b->atom2 == c->atom1 || b->atom2 == c->atom2) continue;
      f.crossings += Cross(At(slot, b->atom1), At(slot, b->atom2), At(slot, c->atom1), At(slot, c->atom2));
    }
  }
  return f;
}
