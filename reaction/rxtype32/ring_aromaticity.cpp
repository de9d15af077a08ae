// Ring search over simple paths of at most ten atoms from each ring atom.
// Each ring is met twice per start atom (once per direction); the counts are
// halved at the end. Odd rings may take a tentative charge so that
// cyclopropenyl, cyclopentadienyl and tropylium systems count as aromatic.
#include "reaction/rxtype32/ring_aromaticity.h"

#include "reaction/rxtype32/element_table.h"
#include "reaction/rxtype32/work_areas.h"

#include <algorithm>
#include <cstdlib>

namespace rxtype {

namespace {

// Slot 0 stays unused because atoms and rows count from 1.
constexpr int kAtomSlots = 301;
constexpr int kRowSlots = 601;
constexpr int kMaxPath = 10;

struct PerceptionAreas {
  // 0 once the atom is ruled out; walks neither start at such an atom nor pass through it.
  int16_t ringAtom[kAtomSlots];
  // 1 for an atom of an aromatic ring without a donor, 2 when only donor rings account for it; a 1
  // is not lowered to 2.
  int16_t aroAtom[kAtomSlots];
  int16_t aroBond[kRowSlots];
};

PerceptionAreas& areas() {
  static PerceptionAreas* a = new PerceptionAreas();
  return *a;
}

// The rows of an atom are contiguous, so rows 4 to 6 give degree 3; a first or last row of 0 means
// no bonds.
int degree(const RxMolRecord* m, int a) {
  return (m->bfirst[a] > 0 && m->blast[a] > 0) ? m->blast[a] - m->bfirst[a] + 1 : 0;
}

bool unsaturated(const RxMolRecord* m, int a) { return m->val[a] < normalValence(m->attyp[a]); }

bool aromaticCount(int e) { return e == 2 || e == 6 || e == 10 || e == 14 || e == 18; }

// Depth-first walk from one start atom. P holds the atoms of the path, R[k] the row leading out of
// P[k] (the last one closes the ring), N the row each atom has reached and V the atoms now on the
// path.
struct RingWalker {
  RxMolRecord* m;
  int32_t* ringBonds;  // null for the extension pass
  bool extend;
  int counts[kMaxPath + 1] = {};
  int16_t P[kMaxPath + 2] = {};
  int16_t R[kMaxPath + 2] = {};
  int16_t N[kAtomSlots] = {};
  int16_t V[kAtomSlots] = {};
  bool newMark = false;

  void evaluate(int s, int d) {
    PerceptionAreas& ar = areas();
    if (!extend) ++counts[d];
    bool candidate = true, donor = false;
    int e = 0;
    int rowsIn = std::max<int>(m->nbonds, 0);
    // aro_bond still holds the input marks during the walks, because new marks collect in areas()
    // until perceiveMolecule copies them back.
    auto aroInput = [&](int r) { return r >= 1 && r <= rowsIn && m->aro_bond[r] != 0; };
    if (unsaturated(m, s) && m->radical[s] != 0 && (extend || d == 5) && aroInput(R[1]) &&
        aroInput(R[d]) && (!extend || m->chrg[s] == 0))
      e = 1;
    int charged = 0, keptRadical = 0;
    // An uncharged odd ring gets a trial charge on its unsaturated, not yet aromatic atom of
    // lowest degree, the first one on a tie. With three double bonds in a seven-membered ring, the
    // +1 atom adds 0 and the count is 6; with two in a five-membered ring, the -1 atom adds 2,
    // again 6.
    if (!extend && (d == 3 || d == 7 || d == 5 || d == 9)) {
      bool anyCharge = false;
      for (int k = 1; k <= d; ++k)
        if (m->chrg[P[k]] != 0) anyCharge = true;
      if (!anyCharge) {
        int best = 0, bestDegree = 99;
        for (int k = 1; k <= d; ++k) {
          int a = P[k];
          int deg = degree(m, a);
          if (deg < bestDegree && ar.aroAtom[a] == 0 && unsaturated(m, a)) {
            best = a;
            bestDegree = deg;
          }
        }
        if (best != 0) {
          charged = best;
          keptRadical = m->radical[best];
          m->chrg[best] = static_cast<int16_t>((d == 3 || d == 7) ? 1 : -1);
          m->radical[best] = 0;
        }
      }
    }
    auto undo = [&]() {
      if (charged != 0) {
        m->chrg[charged] = 0;
        m->radical[charged] = static_cast<int16_t>(keptRadical);
        charged = 0;
      }
    };
    for (int k = 1; k <= d && candidate; ++k) {
      int a = P[k];
      if (m->attyp[a] > 18) {
        candidate = false;
        break;
      }
      int prevRow = k == 1 ? R[d] : R[k - 1];
      // Counts the multiple bonds among the two ring bonds at this atom. One gives one electron,
      // so benzene collects 6; two rule the ring out.
      int mult = (m->blist[2][R[k]] > 1 ? 1 : 0) + (m->blist[2][prevRow] > 1 ? 1 : 0);
      if (mult > 1) {
        candidate = false;
        break;
      }
      if (mult == 0) mult = m->radical[a];
      int lp = lonePairsOf(m->attyp[a]);
      // An atom with no multiple ring bond and no radical may give two electrons from lone pairs.
      // The trial charge is then withdrawn, as the donor takes its place.
      if (mult == 0 && lp != 0 && lp - 2 * (m->val[a] - normalValence(m->attyp[a])) > 1) {
        mult = 2;
        donor = true;
        undo();
      }
      if (mult == 0 && m->chrg[a] < 0 && unsaturated(m, a)) {
        mult = 2;
        donor = true;
        if (a != charged) undo();
      }
      // Covers fused rings whose double bonds lie in the neighbour. In naphthalene drawn with a
      // single fusion bond, one ring has two double bonds of its own and gains 1 from each fusion
      // atom: 4 + 2 = 6.
      if (extend && mult == 0 && ar.aroAtom[a] == 1) mult = 1;
      if (mult == 0 && !unsaturated(m, a)) {
        candidate = false;
        break;
      }
      e += mult;
    }
    if (!extend) {
      for (int k = 1; k <= d; ++k) {
        // Counts meetings, not distinct rings: an isolated six-membered ring is met from six start
        // atoms and leaves 6 in each row. Rings of seven or more only turn a 0 into 1.
        int32_t& count = ringBonds[R[k]];
        if (count == 0)
          count = 1;
        else if (d < 7)
          ++count;
      }
    }
    bool aromatic = candidate && (!donor || d == 5) &&
                    (aromaticCount(e) || (!extend && (e == 3 || e == 7) && e == d && m->radical[s] != 0));
    if (aromatic) {
      for (int k = 1; k <= d; ++k) {
        int a = P[k];
        if (!donor)
          ar.aroAtom[a] = 1;
        else if (ar.aroAtom[a] == 0)
          ar.aroAtom[a] = 2;
        if (ar.aroBond[R[k]] == 0) {
          ar.aroBond[R[k]] = 1;
          newMark = true;
        }
      }
    } else {
      // A failed ring gets its charge and radical back. In an aromatic ring, a trial charge still
      // in place stays in the record, where later walks see it.
      undo();
    }
  }

  bool run(int s) {
    PerceptionAreas& ar = areas();
    int n = m->natoms;
    for (int a = 1; a <= n; ++a) V[a] = 0;
    P[1] = static_cast<int16_t>(s);
    N[s] = m->bfirst[s];
    V[s] = 1;
    int d = 1;
    while (d >= 1) {
      int cur = P[d];
      int row = N[cur];
      if (row >= 1 && row <= m->blast[cur]) {
        int t = m->blist[1][row];
        R[d] = static_cast<int16_t>(row);
        bool follow = t >= 1 && t <= n && ar.ringAtom[t] != 0 && (extend || m->blist[2][row] < 4);
        if (follow) {
          if (!V[t] && d + 1 <= kMaxPath) {
            P[d + 1] = static_cast<int16_t>(t);
            V[t] = 1;
            N[t] = m->bfirst[t];
            ++d;
            continue;
          }
          // Two atoms would only be the same bond walked back, so a ring needs at least three.
          if (t == s && d >= 3) evaluate(s, d);
        }
        ++N[cur];
        continue;
      }
      // This atom's rows are used up: step back and advance there.
      V[cur] = 0;
      --d;
      if (d >= 1) ++N[P[d]];
    }
    for (int k = 1; k <= kMaxPath; ++k) counts[k] /= 2;
    return newMark;
  }
};

}  // namespace

void perceiveMolecule(RxMolRecord* m, int32_t* ringBonds) {
  PerceptionAreas& ar = areas();
  int n = m->natoms, rows = m->nbonds;
  // Records beyond the fixed tables are left untouched, ringBonds included.
  if (n < 0 || n > kAtomSlots - 2 || rows < 0 || rows > kRowSlots - 2) return;
  for (int a = 1; a < kAtomSlots - 1; ++a) ar.aroAtom[a] = 0;
  for (int r = 1; r < kRowSlots - 1; ++r) {
    ar.aroBond[r] = 0;
    ringBonds[r] = 0;
  }
  for (int a = 1; a <= n; ++a) ar.ringAtom[a] = degree(m, a) > 1 ? 1 : 0;
  bool changed = true;
  // Strips chain ends until none are left, since removing one atom can expose the next. Chains
  // linking two rings survive this.
  while (changed) {
    changed = false;
    for (int a = 1; a <= n; ++a) {
      if (ar.ringAtom[a] != 1) continue;
      int neighbours = 0;
      if (m->bfirst[a] > 0)
        for (int r = m->bfirst[a]; r <= m->blast[a]; ++r) {
          int t = m->blist[1][r];
          if (t >= 1 && t <= n && ar.ringAtom[t] != 0) ++neighbours;
        }
      if (neighbours <= 1) {
        ar.ringAtom[a] = 0;
        changed = true;
      }
    }
  }
  bool newMark = false;
  for (int a = 1; a <= n; ++a) {
    if (ar.ringAtom[a] != 1) continue;
    RingWalker walker{m, ringBonds, false};
    if (walker.run(a)) newMark = true;
    bool small = false;
    for (int k = 3; k <= 8; ++k)
      if (walker.counts[k] != 0) small = true;
    // Drops atoms that lie on no ring of three to eight atoms, such as those linking two rings;
    // later walks then avoid them.
    if (!small) ar.ringAtom[a] = 0;
  }
  // A newly aromatic ring can complete its neighbour, so passes repeat until one adds no row.
  // Marks are never removed, so this ends.
  while (newMark) {
    newMark = false;
    for (int a = 1; a <= n; ++a) {
      if (ar.ringAtom[a] != 1) continue;
      RingWalker walker{m, nullptr, true};
      if (walker.run(a)) newMark = true;
    }
  }
  for (int r = 1; r <= rows; ++r) m->aro_bond[r] = ar.aroBond[r];
}

int32_t perceiveRings() {
  CurrentReaction& cur = current();
  int32_t comps = componentCount();
  for (int32_t c = 0; c < comps; ++c)
    perceiveMolecule(&cur.mols[c], cur.ringBonds + static_cast<size_t>(c) * kRingBondSlice);
  return 0;
}

}  // namespace rxtype
