// Mapping evaluator.
#include "reaction/rxmap32/mapping_evaluator.h"

#include "reaction/rxmap32/reaction_sides.h"
#include "reaction/rxmap32/rev_bond.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace rxmap {

namespace {

// Prices a set of atom pairs by comparing the hydrogens and bonds of paired atoms in both
// molecules. evlMap indexes the pairs by atom and resets the reverse-row arrays, then evaluate
// walks the pairs, adding costs and collecting changed atoms and bonds. A bond already counted
// from one end is marked in the reverse-row array, so the other end skips it. The changed-atom
// lists are shared statics that hold the last evaluation and are overwritten by the next.
ChangedAtoms g_eductAtoms, g_productAtoms;

void addAtom(ChangedAtoms& l, int a, int value, int limit) {
  // A full list keeps its length and the newest atom replaces the last entry.
  int slot = l.count < limit ? l.count++ : limit - 1;
  l.atom[slot] = static_cast<int16_t>(a);
  l.value[slot] = static_cast<int16_t>(value);
}

int bondCost(const RxMolRecord& m, int a, int b, int order) {
  // Between two carbons the orders 1, 2 and 3 cost 6, 9 and 12, and higher orders stay at 12.
  // Other bonds cost 4, 6 and 8, without a cap.
  if (m.attyp[a] == 6 && m.attyp[b] == 6) return 6 + 3 * (std::min(order, 3) - 1);
  return 4 + 2 * (order - 1);
}

// Rows whose bond survives with a lower order, with the size of the drop. They are held back
// because only the caller can decide whether they enter the changed-bond list.
struct Drops {
  std::vector<std::pair<int16_t, int16_t>> list;
};

struct Side {
  RxMolRecord& mol;
  int16_t* rev;
  std::vector<int>& index;       // pair position of each atom, -1 when unpaired
  const int16_t* partnerOfPair;  // the other side's atom of each pair
};

// Bonds of atom x (partner y) that the other molecule does not keep.
// 0, or 2 / 3 when the list overflowed.
int bndChg(int32_t& cd, ChangedBonds& list, Side& self, const Side& other, int x, int y, Drops& drops) {
  RxMolRecord& m = self.mol;
  const RxMolRecord& o = other.mol;
  int nb = m.nbonds;
  if (x < 1 || x > m.natoms || m.bfirst[x] <= 0) return 0;
  // Marks the row seen from the other end by raising its entry beyond nb. With nb = 8, counting
  // row 2 whose reverse is row 5 turns rev[5] from 2 into 10, and the test rev[r] > nb then skips
  // row 5.
  auto mark = [&](int r) {
    int back = self.rev[r];
    if (back >= 1 && back <= nb) self.rev[back] = static_cast<int16_t>(self.rev[back] + nb);
  };
  for (int r = m.bfirst[x]; r <= m.blast[x]; ++r) {
    int order = m.blist[2][r];
    if (order >= 10 || self.rev[r] > nb) continue;
    int t = m.blist[1][r];
    if (t < 1 || t > m.natoms) continue;
    int pos = self.index[static_cast<size_t>(t)];
    // Stays 0 when the neighbour is unpaired or the partners are not bonded, so both cases are
    // priced as a lost bond.
    int otherOrder = 0;
    if (pos >= 0 && y >= 1 && y <= o.natoms && o.bfirst[y] > 0) {
      int pt = self.partnerOfPair[pos];
      for (int q = o.bfirst[y]; q <= o.blast[y]; ++q)
        if (o.blist[1][q] == pt && o.blist[2][q] < 10) otherOrder = o.blist[2][q];
    }
    if (otherOrder == 0) {
      cd += bondCost(m, x, t, order);
      list.rows[list.count] = static_cast<int16_t>(r);
      list.flags[list.count] = 0;
      ++list.count;
      mark(r);
      // The 31st row has been written and priced by now; the count goes back to 30 and the search
      // stops.
      if (list.count > 30) {
        --list.count;
        return pos < 0 ? 3 : 2;
      }
    } else if (otherOrder < order) {
      drops.list.push_back({static_cast<int16_t>(r), static_cast<int16_t>(order - otherOrder)});
      mark(r);
    }
  }
  return 0;
}

int32_t evaluate(RxMolRecord& E, RxMolRecord& P, Side& se, Side& sp, const int16_t* educt,
                 const int16_t* product, int32_t n, ChangedBonds& productBonds, ChangedBonds& eductBonds);

}  // namespace

const ChangedAtoms& eductChangedAtoms() { return g_eductAtoms; }
const ChangedAtoms& productChangedAtoms() { return g_productAtoms; }

int32_t evlMap(int32_t eductSlot, int32_t productSlot, const int16_t* educt, const int16_t* product,
               int32_t n, ChangedBonds& productBonds, ChangedBonds& eductBonds) {
  RxSide& ed = eductSide();
  RxSide& pr = productSide();
  RxMolRecord& E = ed.mols[eductSlot];
  RxMolRecord& P = pr.mols[productSlot];
  setRevBond(&E, ed.work[eductSlot].revBond);
  setRevBond(&P, pr.work[productSlot].revBond);
  // Position 0 is a valid pair, hence -1 for unpaired atoms. If an atom occurs in several pairs,
  // the last one stands.
  std::vector<int> ie(static_cast<size_t>(E.natoms) + 1, -1), ip(static_cast<size_t>(P.natoms) + 1, -1);
  for (int32_t i = 0; i < n; ++i) {
    if (educt[i] > 0 && educt[i] <= E.natoms) ie[static_cast<size_t>(educt[i])] = i;
    if (product[i] > 0 && product[i] <= P.natoms) ip[static_cast<size_t>(product[i])] = i;
  }
  productBonds.count = eductBonds.count = 0;
  g_eductAtoms.count = g_productAtoms.count = 0;
  Side se{E, ed.work[eductSlot].revBond, ie, product};
  Side sp{P, pr.work[productSlot].revBond, ip, educt};
  int32_t cd = evaluate(E, P, se, sp, educt, product, n, productBonds, eductBonds);
  // The counted marks live in the reverse-row arrays; leave them clean.
  setRevBond(&E, ed.work[eductSlot].revBond);
  setRevBond(&P, pr.work[productSlot].revBond);
  return cd;
}

namespace {

int32_t evaluate(RxMolRecord& E, RxMolRecord& P, Side& se, Side& sp, const int16_t* educt,
                 const int16_t* product, int32_t n, ChangedBonds& productBonds, ChangedBonds& eductBonds) {
  std::vector<int>& ie = se.index;
  std::vector<int>& ip = sp.index;
  int32_t cd = 0;
  for (int32_t i = 0; i < n; ++i) {
    int e = educt[i], p = product[i];
    if (e <= 0 || p <= 0 || e > E.natoms || p > P.natoms) continue;
    auto partners = [](const RxMolRecord& m, int a, const std::vector<int>& index, bool& allPaired) {
      std::vector<int> t;
      if (m.bfirst[a] > 0)
        for (int r = m.bfirst[a]; r <= m.blast[a]; ++r) {
          int u = m.blist[1][r];
          if (u < 1 || u > m.natoms || index[static_cast<size_t>(u)] < 0) allPaired = false;
          t.push_back(u);
        }
      return t;
    };
    // Positive when the educt atom loses hydrogens, negative when the product atom gains them.
    int dH = E.nhydro[e] - P.nhydro[p];
    bool paired = true;
    int64_t sumE = 0, sumP = 0;
    // Neighbours are compared through the sum of their squared educt numbers, which does not
    // depend on row order: educt neighbours 2 and 3 give 13, as do the product atoms paired with
    // them. Bond orders are not part of it.
    for (int t : partners(E, e, ie, paired)) sumE += static_cast<int64_t>(t) * t;
    for (int t : partners(P, p, ip, paired)) {
      // An unpaired neighbour has index -1, which must not be used to read educt.
      if (!paired) break;
      int64_t a = educt[ip[static_cast<size_t>(t)]];
      sumP += a * a;
    }
    bool same = paired && sumE == sumP;
    if (E.npiel[e] != P.npiel[p]) {
      // Together with the hydrogen entries below, a pair whose pi count differs gets both of its
      // atoms listed, whichever way the hydrogens moved.
      if (dH <= 0) addAtom(g_eductAtoms, e, 0, 30);
      if (dH >= 0) addAtom(g_productAtoms, p, 0, 30);
    }
    if (E.val[e] != P.val[p]) {
      addAtom(g_eductAtoms, e, 0, 31);
      addAtom(g_productAtoms, p, 0, 31);
    }
    if (same && dH == 0) continue;
    if (dH > 0) addAtom(g_eductAtoms, e, dH, 31);
    if (dH < 0) addAtom(g_productAtoms, p, -dH, 31);
    cd += 5 * std::abs(dH);
    auto dropsInto = [&](const Drops& drops, ChangedBonds& list, const RxMolRecord& m, const std::vector<int>& index,
                         const int16_t* partnerOfPair, const RxMolRecord& o, int limit) {
      // The caller has already checked that the pi count changes at the first atom; this requires
      // the same of the neighbour. A drop is thus listed only when both ends of the bond change.
      for (const auto& [r, d] : drops.list) {
        int t = m.blist[1][r];
        int pos = t >= 1 && t <= m.natoms ? index[static_cast<size_t>(t)] : -1;
        if (pos < 0) continue;
        int pt = partnerOfPair[pos];
        if (pt >= 1 && pt <= o.natoms && m.npiel[t] == o.npiel[pt]) continue;
        list.rows[list.count] = r;
        list.flags[list.count] = static_cast<uint8_t>(d);
        ++list.count;
        if (list.count > limit) return true;
      }
      return false;
    };
    Drops de;
    // A full list ends the evaluation early, so the cost returned then covers just the pairs
    // handled so far.
    if (bndChg(cd, eductBonds, se, sp, e, p, de) != 0) return cd;
    if (E.npiel[e] != P.npiel[p] && dropsInto(de, eductBonds, E, ie, product, P, 30)) {
      eductBonds.count = 30;
      return cd;
    }
    Drops dp;
    if (bndChg(cd, productBonds, sp, se, p, e, dp) != 0) return cd;
    if (E.npiel[e] != P.npiel[p] && dropsInto(dp, productBonds, P, ip, educt, E, 29)) {
      productBonds.count = std::min<int16_t>(productBonds.count, 30);
      return cd;
    }
  }
  return cd;
}

}  // namespace

}  // namespace rxmap
