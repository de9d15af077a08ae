// Rings are laid as regular polygons and chains grow one atom at a time,
// each spot chosen clear of what is placed so far; two substituents of
// neighbouring rings (an ortho-substituted diaryl ether, a benzyl beside a
// crowded azole) can still meet once both are grown. A single acyclic bond
// lets either side swing without bending a ring, so the pass tries, for
// every such bond, the mirror of the smaller side about the bond and turns
// of it about the near atom, and keeps the move that leaves the fewest
// faults; a layout without faults is never touched.
#include "converter/perception/untangle.h"

#include <cmath>
#include <utility>
#include <vector>

#include "converter/perception/clean.h"
#include "converter/perception/connections.h"
#include "converter/perception/layout_check.h"
#include "converter/store/mol_store.h"

namespace {

// The whole-molecule count is quadratic in the bonds and is taken for every
// move tried; beyond this size the pass would cost more than the clean.
constexpr int kMostAtoms = 250;
constexpr int kMostRounds = 8;

struct Pt {
  double x, y;
};

Pt At(int16_t slot, int atom) {
  const AtomRec* a = QvxAtom(slot, atom);
  return Pt{static_cast<double>(a->x), static_cast<double>(a->y)};
}

// Overlaps weigh more than crossings: an atom on an atom hides one of them.
int Score(int16_t slot) {
  LayoutFaults f = QvxLayoutFaults(slot);
  return 4 * f.overlaps + f.crossings;
}

// The side of line a-b that p lies on; 0 within about 10 degrees of the
// line, where a reader of the picture could no longer tell cis from trans.
int Side(Pt a, Pt b, Pt p) {
  double turn = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  double scale = std::hypot(b.x - a.x, b.y - a.y) * std::hypot(p.x - a.x, p.y - a.y);
  if (std::fabs(turn) <= 0.17 * scale) return 0;
  return turn > 0 ? 1 : -1;
}

struct Graph {
  std::vector<std::vector<int>> bonds_at;
};

int Other(int16_t slot, int bond, int atom) {
  const BondRec* b = QvxBond(slot, bond);
  return b->atom1 == atom ? b->atom2 : b->atom1;
}

// The atoms reached from `from` without bond `cut`; empty when the walk
// comes round to `other`.
std::vector<int> Reach(int16_t slot, const Graph& g, int from, int other, int cut) {
  std::vector<char> seen(g.bonds_at.size(), 0);
  std::vector<int> out{from}, stack{from};
  seen[static_cast<size_t>(from)] = 1;
  while (!stack.empty()) {
    int a = stack.back();
    stack.pop_back();
    for (int bn : g.bonds_at[static_cast<size_t>(a)]) {
      if (bn == cut) continue;
      int n = Other(slot, bn, a);
      if (n == other) return {};
      if (seen[static_cast<size_t>(n)]) continue;
      seen[static_cast<size_t>(n)] = 1;
      out.push_back(n);
      stack.push_back(n);
    }
  }
  return out;
}

// The side of each first neighbour of every acyclic double bond: a move
// that changes one of them would turn a cis bond trans or back.
std::vector<int> DoubleBondSides(int16_t slot, const Graph& g) {
  std::vector<int> out;
  const int nb = QvxBondCount(slot);
  for (int i = 1; i <= nb; ++i) {
    if (!QvxBondIsValid(slot, i)) continue;
    const BondRec* b = QvxBond(slot, i);
    if (b->bond_type != kBondDouble || (b->bond_ring & 1)) continue;
    int s[2] = {0, 0};
    const int ends[2] = {b->atom1, b->atom2};
    for (int e = 0; e < 2; ++e) {
      for (int bn : g.bonds_at[static_cast<size_t>(ends[e])]) {
        if (bn == i) continue;
        s[e] = Side(At(slot, b->atom1), At(slot, b->atom2), At(slot, Other(slot, bn, ends[e])));
        break;
      }
    }
    out.push_back(s[0] * s[1]);
  }
  return out;
}

void Mirror(int16_t slot, const std::vector<int>& atoms, Pt a, Pt b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  for (int n : atoms) {
    AtomRec* r = QvxAtom(slot, n);
    double px = r->x - a.x, py = r->y - a.y;
    double t = (px * dx + py * dy) / len2;
    r->x = static_cast<int32_t>(std::lround(a.x + 2 * t * dx - px));
    r->y = static_cast<int32_t>(std::lround(a.y + 2 * t * dy - py));
  }
}

void Turn(int16_t slot, const std::vector<int>& atoms, Pt c, double degrees) {
  double r = degrees * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
  for (int n : atoms) {
    AtomRec* a = QvxAtom(slot, n);
    double px = a->x - c.x, py = a->y - c.y;
    a->x = static_cast<int32_t>(std::lround(c.x + px * cs - py * sn));
    a->y = static_cast<int32_t>(std::lround(c.y + px * sn + py * cs));
  }
}

struct Move {
  int bond = 0;
  int near = 0;           // the atom that stays
  int far = 0;            // first atom of the side that moves
  double degrees = 0;     // 0: mirror about the bond
};

using Kept = std::vector<std::pair<int32_t, int32_t>>;

Kept Keep(int16_t slot, const std::vector<int>& atoms) {
  Kept k;
  for (int n : atoms) k.emplace_back(QvxAtom(slot, n)->x, QvxAtom(slot, n)->y);
  return k;
}

void Restore(int16_t slot, const std::vector<int>& atoms, const Kept& k) {
  for (size_t i = 0; i < atoms.size(); ++i) {
    QvxAtom(slot, atoms[i])->x = k[i].first;
    QvxAtom(slot, atoms[i])->y = k[i].second;
  }
}

void Apply(int16_t slot, const std::vector<int>& side, const Move& m) {
  Pt a = At(slot, m.near), b = At(slot, m.far);
  if (m.degrees == 0) Mirror(slot, side, a, b);
  else Turn(slot, side, a, m.degrees);
}

// A side may move when none of its atoms is fixed and no wedged or hashed
// bond touches it or the atom it turns about.
bool MayMove(int16_t slot, const Graph& g, const std::vector<int>& side, int near) {
  for (int n : side) {
    if (QvxAtom(slot, n)->mark == kMarkFixed) return false;
  }
  auto stereo_at = [&](int atom) {
    for (int bn : g.bonds_at[static_cast<size_t>(atom)]) {
      if (QvxBond(slot, bn)->bond_stereo) return true;
    }
    return false;
  };
  if (stereo_at(near)) return false;
  for (int n : side) {
    if (stereo_at(n)) return false;
  }
  return true;
}

}  // namespace

int QvxUntangle(int16_t slot) {
  if (!QvxHeader(slot)) return 0;
  const int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  if (na > kMostAtoms) return 0;
  int score = Score(slot);
  if (!score) return 0;
  Graph g;
  g.bonds_at.resize(static_cast<size_t>(na) + 1);
  for (int i = 1; i <= nb; ++i) {
    if (!QvxBondIsValid(slot, i)) continue;
    const BondRec* b = QvxBond(slot, i);
    g.bonds_at[b->atom1].push_back(i);
    if (b->atom2 != b->atom1) g.bonds_at[b->atom2].push_back(i);
  }
  const std::vector<int> sides_before = DoubleBondSides(slot, g);
  static const double kTurns[] = {0, 30, -30, 60, -60, 90, -90, 120, -120, 180};
  int moves = 0;
  for (int round = 0; round < kMostRounds && score; ++round) {
    Move best;
    int best_score = score;
    size_t best_size = 0;
    for (int i = 1; i <= nb; ++i) {
      if (!QvxBondIsValid(slot, i)) continue;
      const BondRec* b = QvxBond(slot, i);
      if (b->bond_type != kBondSingle || (b->bond_ring & 1)) continue;
      for (int e = 0; e < 2; ++e) {
        const int near = e ? b->atom2 : b->atom1, far = e ? b->atom1 : b->atom2;
        std::vector<int> side = Reach(slot, g, far, near, i);
        if (side.empty() || !MayMove(slot, g, side, near)) continue;
        const Kept kept = Keep(slot, side);
        for (double degrees : kTurns) {
          Move m{i, near, far, degrees};
          Apply(slot, side, m);
          int s = Score(slot);
          // The smaller side wins a tie: less of the picture changes.
          if (s < best_score || (s == best_score && best.bond && s < score && side.size() < best_size)) {
            if (DoubleBondSides(slot, g) == sides_before) {
              best = m;
              best_score = s;
              best_size = side.size();
            }
          }
          Restore(slot, side, kept);
        }
      }
    }
    if (!best.bond) break;
    Apply(slot, Reach(slot, g, best.far, best.near, best.bond), best);
    score = best_score;
    ++moves;
  }
  return moves;
}
