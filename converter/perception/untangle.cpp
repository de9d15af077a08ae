// Rings are laid as regular polygons and chains grow one atom at a time,
// each spot chosen clear of what is placed so far; two substituents of
// neighbouring rings (an ortho-substituted diaryl ether, a benzyl beside a
// crowded azole) can still meet once both are grown. A single acyclic bond
// lets either side swing without bending a ring, so the pass tries, for
// every such bond, the mirror of the smaller side about the bond and turns
// of it about the near atom, and keeps the move that leaves the fewest
// faults; a layout without faults is never touched. Trying every move is
// cubic in the atoms (every bond's side, every turn, against the whole
// molecule), so the pass has a fixed allowance of such comparisons and,
// once it is spent, keeps the best move found and stops: a large molecule
// is left less tidy rather than cleaned for seconds.
#include "converter/perception/untangle.h"

#include <cmath>
#include <utility>
#include <vector>

#include "converter/perception/clean.h"
#include "converter/perception/connections.h"
#include "converter/perception/layout_check.h"
#include "converter/perception/side_moves.h"
#include "converter/store/mol_store.h"

namespace {

// Each move tried costs a pass over the side's atoms and bonds against the
// whole molecule; beyond this size the pass would cost more than the clean.
constexpr int kMostAtoms = 250;
constexpr int kMostRounds = 8;
// Atom and bond comparisons the whole pass may make; a drug-sized molecule
// needs a few million.
constexpr long long kMostWork = 40000000;

using Pt = SidePt;

Pt At(int16_t slot, int atom) { return SideAtomPoint(slot, atom); }

// Overlaps weigh more than crossings: an atom on an atom hides one of them.
int Score(int16_t slot) {
  LayoutFaults f = QvxLayoutFaults(slot);
  return 4 * f.overlaps + f.crossings;
}

// The layout as the pass reads it: every atom's point and the atoms of
// every valid bond, taken once a round; the atoms of a side being tried are
// read again from the store (Sync) as they move and come back.
struct Frame {
  std::vector<Pt> pos;                     // by atom number
  std::vector<std::pair<int, int>> bonds;  // valid bonds in bond-number order
};

Frame TakeFrame(int16_t slot) {
  Frame f;
  const int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  f.pos.resize(static_cast<size_t>(na) + 1);
  for (int a = 1; a <= na; ++a) f.pos[static_cast<size_t>(a)] = At(slot, a);
  for (int i = 1; i <= nb; ++i) {
    if (!QvxBondIsValid(slot, i)) continue;
    const BondRec* b = QvxBond(slot, i);
    f.bonds.emplace_back(b->atom1, b->atom2);
  }
  return f;
}

void Sync(int16_t slot, Frame* f, const std::vector<int>& atoms) {
  for (int a : atoms) f->pos[static_cast<size_t>(a)] = At(slot, a);
}

// The faults a move of `in` can change: atoms of the side too close to
// atoms off it, and crossing bonds of which at least one touches the side
// and not both lie wholly in it (a rigid move keeps the side's own).
// Adds the comparisons made to *work.
int SideScore(const Frame& f, const std::vector<char>& in, const std::vector<int>& side, double limit,
              long long* work) {
  const size_t na = f.pos.size() - 1, nb = f.bonds.size();
  const double limit2 = limit * limit;
  int overlaps = 0, crossings = 0;
  *work += static_cast<long long>(side.size() * na + nb);
  for (int a : side) {
    const Pt p = f.pos[static_cast<size_t>(a)];
    for (size_t j = 1; j <= na; ++j) {
      if (in[j]) continue;
      const Pt q = f.pos[j];
      const double dx = p.x - q.x, dy = p.y - q.y;
      overlaps += dx * dx + dy * dy < limit2;
    }
  }
  auto touches = [&](const std::pair<int, int>& b) {
    return in[static_cast<size_t>(b.first)] || in[static_cast<size_t>(b.second)];
  };
  auto inside = [&](const std::pair<int, int>& b) {
    return in[static_cast<size_t>(b.first)] && in[static_cast<size_t>(b.second)];
  };
  for (size_t i = 0; i < nb; ++i) {
    const auto& b = f.bonds[i];
    if (!touches(b)) continue;
    *work += static_cast<long long>(nb);
    const Pt p = f.pos[static_cast<size_t>(b.first)], q = f.pos[static_cast<size_t>(b.second)];
    const bool b_inside = inside(b);
    for (size_t j = 0; j < nb; ++j) {
      if (j == i) continue;
      const auto& c = f.bonds[j];
      if (j < i && touches(c)) continue;  // counted from c
      if (b_inside && inside(c)) continue;
      if (b.first == c.first || b.first == c.second || b.second == c.first || b.second == c.second) continue;
      const Pt r = f.pos[static_cast<size_t>(c.first)], t = f.pos[static_cast<size_t>(c.second)];
      crossings += QvxSegmentsCross(p.x, p.y, q.x, q.y, r.x, r.y, t.x, t.y);
    }
  }
  return 4 * overlaps + crossings;
}

// Half the mean bond length, as the fault count takes it; moves keep every
// bond's length, so it holds for the whole pass.
double OverlapLimit(int16_t slot) {
  const int nb = QvxBondCount(slot);
  double total = 0;
  int counted = 0;
  for (int i = 1; i <= nb; ++i) {
    if (!QvxBondIsValid(slot, i)) continue;
    const BondRec* b = QvxBond(slot, i);
    Pt p = At(slot, b->atom1), q = At(slot, b->atom2);
    total += std::hypot(p.x - q.x, p.y - q.y);
    ++counted;
  }
  return counted ? 0.5 * total / counted : 5000.0;
}

// Within about 10 degrees of the bond's line a reader of the picture could
// no longer tell cis from trans: such a neighbour counts as on the line.
int Side(Pt a, Pt b, Pt p) { return SideOfLine(a, b, p, 0.17); }

struct Graph {
  std::vector<std::vector<int>> bonds_at;
};

int Other(int16_t slot, int bond, int atom) {
  const BondRec* b = QvxBond(slot, bond);
  return b->atom1 == atom ? b->atom2 : b->atom1;
}

std::vector<int> Reach(int16_t slot, const Graph& g, int from, int other, int cut) {
  return SideReach(slot, g.bonds_at, from, other, cut);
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
  if (m.degrees == 0) SideMirror(slot, side, a, b);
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
  Graph g{SideBondsByAtom(slot)};
  const std::vector<int> sides_before = DoubleBondSides(slot, g);
  const double limit = OverlapLimit(slot);
  std::vector<char> in(static_cast<size_t>(na) + 1, 0);
  static const double kTurns[] = {0, 30, -30, 60, -60, 90, -90, 120, -120, 180};
  int moves = 0;
  long long work = 0;
  for (int round = 0; round < kMostRounds && score && work < kMostWork; ++round) {
    Frame frame = TakeFrame(slot);
    Move best;
    int best_score = score;
    size_t best_size = 0;
    for (int i = 1; i <= nb && work < kMostWork; ++i) {
      if (!QvxBondIsValid(slot, i)) continue;
      const BondRec* b = QvxBond(slot, i);
      if (b->bond_type != kBondSingle || (b->bond_ring & 1)) continue;
      for (int e = 0; e < 2; ++e) {
        const int near = e ? b->atom2 : b->atom1, far = e ? b->atom1 : b->atom2;
        std::vector<int> side = Reach(slot, g, far, near, i);
        if (side.empty() || !MayMove(slot, g, side, near)) continue;
        for (int a : side) in[static_cast<size_t>(a)] = 1;
        const int side_before = SideScore(frame, in, side, limit, &work);
        // A side in no fault cannot lessen the faults by moving.
        if (!side_before) {
          for (int a : side) in[static_cast<size_t>(a)] = 0;
          continue;
        }
        const Kept kept = Keep(slot, side);
        for (double degrees : kTurns) {
          Move m{i, near, far, degrees};
          Apply(slot, side, m);
          Sync(slot, &frame, side);
          int s = score - side_before + SideScore(frame, in, side, limit, &work);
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
        Sync(slot, &frame, side);
        for (int a : side) in[static_cast<size_t>(a)] = 0;
      }
    }
    if (!best.bond) break;
    Apply(slot, Reach(slot, g, best.far, best.near, best.bond), best);
    score = Score(slot);
    ++moves;
  }
  return moves;
}
