// A mark stands on a bond as written from its first atom to its second:
// '/' (bit 1) puts the second atom above the first, '\' (bit 0) below it.
// The clean places a marked bond's far atom by a rule that looks only at
// the way the chain grows, which holds for a chain laid out in the order it
// was written but not when a ring is placed first, the chain grows against
// the written order, or a closure bond is stored from its closing atom; so
// the configuration is checked against the layout afterwards.
#include "converter/perception/double_bond_marks.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "converter/perception/clean.h"
#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/perception/layout_check.h"
#include "converter/perception/side_moves.h"
#include "converter/store/mol_store.h"

namespace {

using Pt = SidePt;

Pt At(int16_t slot, int atom) { return SideAtomPoint(slot, atom); }

// +1 when neighbour n lies above double-bond atom d by the bond's mark,
// -1 below, 0 when the bond carries no single mark.
int Up(const BondRec* b, int d) {
  int marks = b->db_marks & 3;
  if (marks != 1 && marks != 2) return 0;
  int up = marks == 2 ? 1 : -1;
  return b->atom1 == d ? up : -up;
}

// The first marked neighbour of d other than across the double bond.
int MarkedNeighbour(int16_t slot, int d, int across, int* up) {
  const int nb = QvxBondCount(slot);
  for (int i = 1; i <= nb; ++i) {
    if (i == across || !QvxBondIsValid(slot, i)) continue;
    const BondRec* b = QvxBond(slot, i);
    if (b->atom1 != d && b->atom2 != d) continue;
    int u = Up(b, d);
    if (!u) continue;
    *up = u;
    return b->atom1 == d ? b->atom2 : b->atom1;
  }
  return 0;
}

// The side of line a-b on which p lies: +1, -1, or 0 on the line.
int Side(Pt a, Pt b, Pt p) { return SideOfLine(a, b, p, 1e-6); }

struct Graph {
  std::vector<std::vector<int>> bonds_at;  // bond numbers per atom
};

Graph Build(int16_t slot) { return Graph{SideBondsByAtom(slot)}; }

std::vector<int> Reach(int16_t slot, const Graph& g, int from, int other, int cut) {
  return SideReach(slot, g.bonds_at, from, other, cut);
}

void Mirror(int16_t slot, const std::vector<int>& atoms, Pt a, Pt b) { SideMirror(slot, atoms, a, b); }

// Atoms closer than half a bond and crossing bonds between the atoms in
// `moved` and the rest: the only faults a mirror of `moved` can change.
int Faults(int16_t slot, const std::vector<char>& moved) {
  constexpr double kClose = 5000.0;  // half the clean's bond length
  const int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  int faults = 0;
  for (int i = 1; i <= na; ++i) {
    if (!moved[static_cast<size_t>(i)]) continue;
    Pt p = At(slot, i);
    for (int j = 1; j <= na; ++j) {
      if (moved[static_cast<size_t>(j)]) continue;
      Pt q = At(slot, j);
      faults += std::hypot(p.x - q.x, p.y - q.y) < kClose;
    }
  }
  auto in = [&](int atom) { return moved[static_cast<size_t>(atom)] != 0; };
  for (int i = 1; i <= nb; ++i) {
    if (!QvxBondIsValid(slot, i)) continue;
    const BondRec* b = QvxBond(slot, i);
    if (!in(b->atom1) || !in(b->atom2)) continue;
    for (int j = 1; j <= nb; ++j) {
      if (!QvxBondIsValid(slot, j)) continue;
      const BondRec* c = QvxBond(slot, j);
      if (in(c->atom1) || in(c->atom2)) continue;
      Pt p = At(slot, b->atom1), q = At(slot, b->atom2), r = At(slot, c->atom1), s = At(slot, c->atom2);
      faults += QvxSegmentsCross(p.x, p.y, q.x, q.y, r.x, r.y, s.x, s.y);
    }
  }
  return faults;
}

// The side's atoms as a flag per atom, the double-bond atom itself left
// out (it lies on the mirror line); empty when a fixed atom would move.
std::vector<char> Movable(int16_t slot, const std::vector<int>& side, int on_line) {
  std::vector<char> moved(static_cast<size_t>(QvxAtomCount(slot)) + 1, 0);
  for (int n : side) {
    if (n == on_line) continue;
    if (QvxAtom(slot, n)->mark == kMarkFixed) return {};
    moved[static_cast<size_t>(n)] = 1;
  }
  return moved;
}

std::vector<int> Members(const std::vector<char>& moved) {
  std::vector<int> out;
  for (size_t i = 0; i < moved.size(); ++i) {
    if (moved[i]) out.push_back(static_cast<int>(i));
  }
  return out;
}

// The faults the mirror of `moved` would leave; the atoms go back after.
int TrialFaults(int16_t slot, const std::vector<char>& moved, Pt a, Pt b) {
  std::vector<int> atoms = Members(moved);
  std::vector<std::pair<int32_t, int32_t>> kept;
  for (int n : atoms) kept.emplace_back(QvxAtom(slot, n)->x, QvxAtom(slot, n)->y);
  Mirror(slot, atoms, a, b);
  int faults = Faults(slot, moved);
  for (size_t k = 0; k < atoms.size(); ++k) {
    QvxAtom(slot, atoms[k])->x = kept[k].first;
    QvxAtom(slot, atoms[k])->y = kept[k].second;
  }
  return faults;
}

// The smallest ring through the bond, by its atom count; 0 for none.
int SmallestRing(int16_t slot, const BondRec* b) {
  int smallest = 0;
  for (uint8_t r : b->rings) {
    if (!r) continue;
    int k = QvxRingBondCount(slot, r);
    if (k > 0 && (!smallest || k < smallest)) smallest = k;
  }
  return smallest;
}

// A ring is drawn as a regular polygon, which shows each of its double
// bonds cis. From eight atoms on, a ring holds a trans double bond; it is
// drawn twisted: the two atoms of the bond stand on a line through the
// middle of their ring neighbours, n1 and n2, so that these lie on either
// side of it, with every bond keeping its length. Only a bond whose atoms
// carry nothing but the ring is redrawn so.
// A bond on a cycle that the ring perception did not list (it stops at 20
// atoms) lies in a ring larger than that.
bool TwistRingBond(int16_t slot, const BondRec* b, int n1, int n2) {
  const int d1 = b->atom1, d2 = b->atom2;
  int ring = SmallestRing(slot, b);
  if (ring != 0 && ring < 8) return false;
  if (QvxAtomBondCount(slot, d1) != 2 || QvxAtomBondCount(slot, d2) != 2) return false;
  if (QvxAtom(slot, d1)->mark == kMarkFixed || QvxAtom(slot, d2)->mark == kMarkFixed) return false;
  constexpr double kBond = 10000.0;
  Pt p1 = At(slot, n1), p2 = At(slot, n2);
  Pt m{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
  double h = std::hypot(p2.x - p1.x, p2.y - p1.y) / 2;
  if (h < 1.0) return false;
  Pt w{(p2.x - p1.x) / (2 * h), (p2.y - p1.y) / (2 * h)};
  // d1 = m + u*L/2 and n1 = m - w*h a bond apart fixes the angle of u
  // to w; the bond leans outward, away from the ring's other atoms.
  double c = (kBond * kBond - h * h - kBond * kBond / 4) / (h * kBond);
  if (c <= -0.97 || c >= 0.97) return false;
  double sn = std::sqrt(1 - c * c);
  Pt q1 = At(slot, d1), q2 = At(slot, d2);
  Pt old_mid{(q1.x + q2.x) / 2, (q1.y + q2.y) / 2};
  Pt perp{-w.y, w.x};
  if ((old_mid.x - m.x) * perp.x + (old_mid.y - m.y) * perp.y < 0) perp = Pt{w.y, -w.x};
  Pt u{c * w.x + sn * perp.x, c * w.y + sn * perp.y};
  AtomRec* a1 = QvxAtom(slot, d1);
  AtomRec* a2 = QvxAtom(slot, d2);
  a1->x = static_cast<int32_t>(std::lround(m.x + u.x * kBond / 2));
  a1->y = static_cast<int32_t>(std::lround(m.y + u.y * kBond / 2));
  a2->x = static_cast<int32_t>(std::lround(m.x - u.x * kBond / 2));
  a2->y = static_cast<int32_t>(std::lround(m.y - u.y * kBond / 2));
  return true;
}

// The graph without its longest bond that touches neither atom of the
// double bond `keep` and that no listed ring holds: cut there, a cycle
// through the double bond leaves each of its marked neighbours on the side
// of its own double-bond atom.
Graph WithoutLongestBond(int16_t slot, const Graph& g, int keep) {
  const BondRec* k = QvxBond(slot, keep);
  int longest = 0;
  double length = -1.0;
  for (int j = 1; j <= QvxBondCount(slot); ++j) {
    if (j == keep || !QvxBondIsValid(slot, j)) continue;
    const BondRec* b = QvxBond(slot, j);
    if (b->bond_ring & 1) continue;
    if (b->atom1 == k->atom1 || b->atom1 == k->atom2 || b->atom2 == k->atom1 || b->atom2 == k->atom2) continue;
    Pt p = At(slot, b->atom1), q = At(slot, b->atom2);
    double l = std::hypot(p.x - q.x, p.y - q.y);
    if (l > length) {
      length = l;
      longest = j;
    }
  }
  Graph out = g;
  if (!longest) return out;
  for (std::vector<int>& bonds : out.bonds_at) bonds.erase(std::remove(bonds.begin(), bonds.end(), longest), bonds.end());
  return out;
}

}  // namespace

int QvxMarkedConfiguration(int16_t slot, int bond, int* n1, int* n2) {
  if (!QvxBondIsValid(slot, bond)) return 0;
  const BondRec* b = QvxBond(slot, bond);
  if (b->bond_type != kBondDouble) return 0;
  int up1 = 0, up2 = 0;
  int a = MarkedNeighbour(slot, b->atom1, bond, &up1);
  int c = MarkedNeighbour(slot, b->atom2, bond, &up2);
  if (!a || !c) return 0;
  if (n1) *n1 = a;
  if (n2) *n2 = c;
  return up1 == up2 ? 1 : 2;
}

int QvxKeepDoubleBondMarks(int16_t slot) {
  if (!QvxHeader(slot)) return 0;
  const int nb = QvxBondCount(slot);
  Graph graph;
  bool built = false;
  int turned = 0;
  for (int i = 1; i <= nb; ++i) {
    int n1 = 0, n2 = 0;
    int wanted = QvxMarkedConfiguration(slot, i, &n1, &n2);
    if (!wanted) continue;
    const BondRec* b = QvxBond(slot, i);
    const int d1 = b->atom1, d2 = b->atom2;
    Pt a = At(slot, d1), c = At(slot, d2);
    int s1 = Side(a, c, At(slot, n1)), s2 = Side(a, c, At(slot, n2));
    if (!s1 || !s2 || (s1 == s2 ? 1 : 2) == wanted) continue;
    if (!built) {
      graph = Build(slot);
      built = true;
    }
    // Both sides meet again when the bond lies on a cycle: a ring bond,
    // whether or not the ring perception listed its ring.
    std::vector<int> side1 = (b->bond_ring & 1) ? std::vector<int>{} : Reach(slot, graph, d1, d2, i);
    const Graph* parts = &graph;
    Graph opened;
    if (side1.empty()) {
      if (wanted == 2 && s1 == s2 && TwistRingBond(slot, b, n1, n2)) {
        ++turned;
        continue;
      }
      // A ring the perception did not list (over 20 atoms) is laid out by
      // the clean as a chain that a stretched bond closes: with a second
      // bond of the ring cut, the double bond parts its atoms as in a
      // chain, and one side is mirrored (that cut bond stretches instead).
      if ((b->bond_ring & 1) || SmallestRing(slot, b) != 0) continue;
      opened = WithoutLongestBond(slot, graph, i);
      side1 = Reach(slot, opened, d1, d2, i);
      if (side1.empty()) continue;
      parts = &opened;
    }
    std::vector<int> side2 = Reach(slot, *parts, d2, d1, i);
    std::vector<char> m1 = Movable(slot, side1, d1), m2 = Movable(slot, side2, d2);
    if (m1.empty() && m2.empty()) continue;
    // Either side mirrored turns the bond; the one that lands on fewer
    // atoms and bonds wins, the smaller on a tie.
    std::vector<char>* pick = m1.empty() ? &m2 : m2.empty() ? &m1 : side1.size() <= side2.size() ? &m1 : &m2;
    if (!m1.empty() && !m2.empty()) {
      std::vector<char>* other = pick == &m1 ? &m2 : &m1;
      int f1 = TrialFaults(slot, *pick, a, c);
      int f2 = TrialFaults(slot, *other, a, c);
      if (f2 < f1) pick = other;
    }
    Mirror(slot, Members(*pick), a, c);
    ++turned;
  }
  return turned;
}
