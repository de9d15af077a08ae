/*
 * Geometry and graph helpers for moving one side of a bond. SideBondsByAtom builds the lists that
 * SideReach walks, and the atoms it returns can go to SideMirror, which rewrites their coordinates
 * in the store. SideOfLine works on plain points and touches no molecule.
 */
#include "converter/perception/side_moves.h"

#include <cmath>

#include "converter/perception/connections.h"
#include "converter/store/mol_store.h"

SidePt SideAtomPoint(int16_t slot, int atom) {
  const AtomRec* a = QvxAtom(slot, atom);
  return SidePt{static_cast<double>(a->x), static_cast<double>(a->y)};
}

int SideOfLine(SidePt a, SidePt b, SidePt p, double tolerance) {
  // Cross product, compared with the product of both lengths so the tolerance does not depend on
  // drawing scale. With a (0,0), b (10,0), p (0,5), turn is 50 and the result 1. Coinciding points
  // give 0.
  double turn = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  double scale = std::hypot(b.x - a.x, b.y - a.y) * std::hypot(p.x - a.x, p.y - a.y);
  if (std::fabs(turn) <= tolerance * scale) return 0;
  return turn > 0 ? 1 : -1;
}

std::vector<std::vector<int>> SideBondsByAtom(int16_t slot) {
  const int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  // Atom numbers start at 1, so entry 0 stays empty.
  std::vector<std::vector<int>> out(static_cast<size_t>(na) + 1);
  for (int i = 1; i <= nb; ++i) {
    if (!QvxBondIsValid(slot, i)) continue;
    const BondRec* b = QvxBond(slot, i);
    out[b->atom1].push_back(i);
    if (b->atom2 != b->atom1) out[b->atom2].push_back(i);
  }
  return out;
}

std::vector<int> SideReach(int16_t slot, const std::vector<std::vector<int>>& bonds_at, int from, int other,
                           int cut) {
  std::vector<char> seen(bonds_at.size(), 0);
  std::vector<int> out{from}, stack{from};
  seen[static_cast<size_t>(from)] = 1;
  while (!stack.empty()) {
    int a = stack.back();
    stack.pop_back();
    for (int bn : bonds_at[static_cast<size_t>(a)]) {
      if (bn == cut) continue;
      const BondRec* b = QvxBond(slot, bn);
      int n = b->atom1 == a ? b->atom2 : b->atom1;
      // Success always contains `from`, so an empty list can only mean a ring.
      if (n == other) return {};
      if (seen[static_cast<size_t>(n)]) continue;
      seen[static_cast<size_t>(n)] = 1;
      out.push_back(n);
      stack.push_back(n);
    }
  }
  return out;
}

void SideMirror(int16_t slot, const std::vector<int>& atoms, SidePt a, SidePt b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  for (int n : atoms) {
    AtomRec* r = QvxAtom(slot, n);
    double px = r->x - a.x, py = r->y - a.y;
    // Needs a and b distinct, since len2 divides. With a (0,0), b (10,0), point (3,4), t is 0.3
    // and the image (3,-4).
    double t = (px * dx + py * dy) / len2;
    r->x = static_cast<int32_t>(std::lround(a.x + 2 * t * dx - px));
    r->y = static_cast<int32_t>(std::lround(a.y + 2 * t * dy - py));
  }
}
