// Reaction preparation of the mapping library.
#include "reaction/rxmap32/prep_rx.h"

#include "reaction/rxmap32/aromatic_rings.h"
#include "reaction/rxmap32/element_values.h"
#include "reaction/rxmap32/rev_bond.h"
#include "reaction/rxmap32/ring_perception.h"
#include "reaction/rxmap32/trace.h"
#include "reaction/rxmap32/wrap_arithmetic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace rxmap {

namespace {

// Turns the caller's records into prepared work molecules for the mapping search. prepRx allocates
// both sides and loads them with validation, derives valences while explicit hydrogens are still
// bonded, then removes dead rows, perceives rings and links each row to its reverse. Atoms keep
// their input numbers throughout: a removed hydrogen merely gets type 0, and its rows are dropped
// later. Rows, in contrast, are moved and added, so anything that stores row numbers must be
// computed after the bond table has settled. The first nonzero code stops the preparation.
int32_t ldMol(RxSide& side, const RxMolRecord* mols, int32_t count) {
  traceStart(3, "ldMol");
  allocateSide(side, mols, count, &side == &eductSide());
  int32_t code = 0;
  for (int32_t k = 0; k < count && code == 0; ++k) {
    const RxMolRecord& in = mols[k];
    RxMolRecord& w = side.mols[k];
    int32_t n = std::max<int16_t>(in.natoms, 0);
    int32_t nb = std::max<int16_t>(in.nbonds, 0);
    w.natoms = static_cast<int16_t>(n);
    std::memcpy(w.molname, in.molname, sizeof w.molname);
    std::memcpy(w.moltext, in.moltext, sizeof w.moltext);
    w.molspare = in.molspare;
    w.ncomp = 0;
    for (int32_t a = 1; a <= n && code == 0; ++a) {
      int32_t z = in.attyp[a];
      // Element numbers end at 99 here, which is also the last row of the value and valence
      // tables.
      if (z >= 100) {
        code = 6;
        break;
      }
      w.attyp[a] = static_cast<int16_t>(z);
      w.bfirst[a] = in.bfirst[a];
      w.blast[a] = in.blast[a];
      w.nhydro[a] = in.nhydro[a];
      w.chrg[a] = in.chrg[a];
      w.radical[a] = 0;
      w.stereo[a] = w.stereo_rel[a] = 0;
      // The input mass is an offset from the nominal mass: hydrogen with offset 0 gets 1, with
      // offset 1 it gets 2. A sum of zero, as for element 0 without an offset, is refused with
      // code 10.
      w.mass[a] = wrap16(nominalMass(z) + in.mass[a]);
      if (w.mass[a] == 0) code = 10;
    }
    if (code != 0) break;
    w.nbonds = static_cast<int16_t>(nb);
    for (int32_t r = 1; r <= nb; ++r) {
      int32_t a = in.blist[0][r], b = in.blist[1][r], order = in.blist[2][r];
      // A row that names an atom outside the molecule is refused like a row
      // from an atom to itself: the table cannot be trusted.
      if (a == b || a < 1 || a > n || b < 1 || b > n) {
        code = 2121;
        break;
      }
      // Catches a repeated row only when it directly follows its twin.
      if (r > 1 && a == in.blist[0][r - 1] && b == in.blist[1][r - 1]) {
        code = 2122;
        break;
      }
      if (order <= 0) {
        code = 9;
        break;
      }
      // Orders 1 to 4 pass unchanged, and 7 and 8 are loaded as single bonds. Order 9 becomes 0,
      // which is distinct from a 0 in the input, already refused above.
      if (order == 7 || order == 8)
        order = 1;
      else if (order == 9)
        order = 0;
      else if (order == 5 || order == 6 || order >= 10) {
        code = 8;
        break;
      }
      // A start atom of 0 marks the row as dead: deriveValences passes over it and cleanBo removes
      // it.
      w.blist[0][r] = static_cast<int16_t>(order == 0 ? 0 : a);
      w.blist[1][r] = static_cast<int16_t>(b);
      w.blist[2][r] = static_cast<int16_t>(order);
      w.aro_bond[r] = in.aro_bond[r];
      w.bd_stereo[r] = in.bd_stereo[r];
      w.st_bond[r] = in.st_bond[r];
    }
  }
  if (code != 0) traceError("ldMol", code);
  traceEnd(3, "ldMol");
  return code;
}

// Valences and pi electrons from the rows as loaded; explicit hydrogens
// (mass 1, one row) are removed and counted on their neighbour.
void deriveValences(RxSide& side) {
  for (int k = 0; k < side.loaded; ++k) {
    RxMolRecord& m = side.mols[k];
    int n = m.natoms;
    std::vector<int16_t> inputH(m.nhydro, m.nhydro + n + 1);
    std::vector<int> rows(static_cast<size_t>(n) + 1, 0);
    for (int r = 1; r <= m.nbonds; ++r)
      if (m.blist[0][r] >= 1) ++rows[static_cast<size_t>(m.blist[0][r])];
    // Valences are completed for the whole molecule before hydrogens are removed, so a bond to an
    // explicit hydrogen is still counted. cleanBo later needs this full value to restore the
    // hydrogen count.
    for (int a = 1; a <= n; ++a) {
      int32_t val = inputH[static_cast<size_t>(a)], pi = 0;
      for (int r = 1; r <= m.nbonds; ++r) {
        if (m.blist[0][r] != a) continue;
        int order = m.blist[2][r];
        // A double bond, a single bond and one hydrogen give valence 4 and one pi electron. Order
        // 4 adds to neither sum.
        if (order >= 1 && order <= 3) {
          val += order;
          pi += order - 1;
        }
      }
      m.val[a] = static_cast<int16_t>(val);
      m.npiel[a] = static_cast<int16_t>(pi);
    }
    for (int a = 1; a <= n; ++a) {
      // The mass test keeps isotopes: a hydrogen loaded with offset 1 has mass 2 and stays an atom
      // of its own.
      if (m.attyp[a] != 1 || m.mass[a] != 1 || rows[static_cast<size_t>(a)] != 1) continue;
      for (int r = 1; r <= m.nbonds; ++r)
        if (m.blist[0][r] == a) {
          int b = m.blist[1][r];
          // Type 0 marks the atom as removed without renumbering the others; cleanBo then drops
          // the rows that touch it.
          m.attyp[a] = 0;
          if (b >= 1 && b <= n) ++m.nhydro[b];
          break;
        }
    }
  }
}

// Applies one permutation to the parallel row columns, where order[i] is the old row that moves to
// i. A column left out of the list would lose its match with the bonds.
struct RowOrder {
  RxMolRecord* m;
  void apply(const std::vector<int>& order) {
    int nb = m->nbonds;
    for (int16_t* col : {m->blist[0], m->blist[1], m->blist[2], m->aro_bond, m->bd_stereo,
                         m->st_bond}) {
      // Works from a copy, because the column is overwritten while its old entries are still
      // needed.
      std::vector<int16_t> copy(col, col + nb + 1);
      for (int i = 1; i <= nb; ++i) col[i] = copy[static_cast<size_t>(order[static_cast<size_t>(i)])];
    }
  }
};

void sortRows(RxMolRecord* m) {
  int nb = m->nbonds;
  std::vector<int> order(static_cast<size_t>(nb) + 1);
  std::iota(order.begin(), order.end(), 0);
  // Sorts by first atom, then by second, as long as atom numbers stay below 300: the row 2-5 has
  // key 605. The stable sort leaves equal rows in their former order.
  auto key = [m](int r) { return static_cast<int32_t>(m->blist[0][r]) * 300 + m->blist[1][r]; };
  std::stable_sort(order.begin() + 1, order.end(), [&](int x, int y) { return key(x) < key(y); });
  RowOrder{m}.apply(order);
}

void rangesOfRows(RxMolRecord* m) {
  // Needs sorted rows, since an atom's rows are described by first and last row alone. Both stay 0
  // for an atom without rows, so readers must test bfirst before looping.
  for (int a = 0; a <= m->natoms; ++a) m->bfirst[a] = m->blast[a] = 0;
  for (int r = 1; r <= m->nbonds; ++r) {
    int a = m->blist[0][r];
    if (a < 1 || a > m->natoms) continue;
    if (m->bfirst[a] == 0) m->bfirst[a] = static_cast<int16_t>(r);
    m->blast[a] = static_cast<int16_t>(r);
  }
}

bool hasRow(const RxMolRecord* m, int a, int b) {
  if (a < 1 || a > m->natoms || m->bfirst[a] <= 0) return false;
  for (int r = m->bfirst[a]; r <= m->blast[a]; ++r)
    if (m->blist[1][r] == b) return true;
  return false;
}

int32_t cleanBo(RxSide& side) {
  for (int k = 0; k < side.loaded; ++k) {
    traceStart(4, "cleanBo()");
    RxMolRecord& m = side.mols[k];
    RxWorkRecord& w = side.work[k];
    w.bondListChanged = 0;
    for (int r = 1; r <= m.nbonds; ++r) {
      int a = m.blist[0][r], b = m.blist[1][r];
      // The range of b is checked before it is used as an index. Rows to removed atoms become dead
      // in the same way as those of order 9.
      if (a > 0 && (m.attyp[a] < 1 || b < 1 || b > m.natoms || m.attyp[b] < 1)) m.blist[0][r] = 0;
    }
    // Compacts in place: kept cannot overtake r, so no row is overwritten before it has been read.
    int kept = 0;
    for (int r = 1; r <= m.nbonds; ++r) {
      if (m.blist[0][r] < 1) continue;
      ++kept;
      if (kept != r)
        for (int16_t* col : {m.blist[0], m.blist[1], m.blist[2], m.aro_bond, m.bd_stereo, m.st_bond})
          col[kept] = col[r];
    }
    if (kept != m.nbonds) w.bondListChanged = 1;
    m.nbonds = static_cast<int16_t>(kept);
    rebuildBondTable(&m, side.bondCap[k] + 1);
    // Dropping rows lowers the bond sum s, and the valence from deriveValences shows how many
    // hydrogens make up the difference: valence 4 with remaining orders of 3 gives one hydrogen.
    // The floor of 0 covers a sum that grew through added reverse rows.
    if (w.bondListChanged) {
      for (int a = 1; a <= m.natoms; ++a) {
        int32_t s = 0;
        if (m.bfirst[a] > 0)
          for (int r = m.bfirst[a]; r <= m.blast[a]; ++r)
            if (m.blist[2][r] >= 1 && m.blist[2][r] <= 3) s += m.blist[2][r];
        m.nhydro[a] = static_cast<int16_t>(std::max<int32_t>(m.val[a] - s, 0));
        m.val[a] = static_cast<int16_t>(s + m.nhydro[a]);
      }
    }
    traceEnd(4, "cleanBo()");
  }
  return 0;
}

void ringSetup(RxSide& side) {
  for (int k = 0; k < side.inUse; ++k) {
    // Ring perception comes first, as aroRing is then handed the same ring record.
    perceiveRings(&side.mols[k], &side.rings[k]);
    aroRing(&side.mols[k], &side.rings[k]);
  }
}

void dumpSide(const char* prefix, RxSide& side, bool first) {
  char title[32];
  // Traces slot 0 alone, even when the side holds several molecules.
  RxMolRecord& m = side.mols[0];
  auto vec = [&](const char* name, const int16_t* v, int n) {
    std::snprintf(title, sizeof title, "%s.%s", prefix, name);
    traceVector(v + 1, n, title, 0);
  };
  if (first) {
    vec("attyp", m.attyp, m.natoms);
    vec("Npiel", m.npiel, m.natoms);
    vec("val", m.val, m.natoms);
    return;
  }
  vec("mass", m.mass, m.natoms);
  vec("bfirst", m.bfirst, m.natoms);
  vec("blast", m.blast, m.natoms);
  const int16_t* rows[3] = {m.blist[0], m.blist[1], m.blist[2]};
  std::snprintf(title, sizeof title, "%s.blist", prefix);
  traceMatrix(rows, m.nbonds + 1, 3, title, 0);
  vec("revBond", side.work[0].revBond, m.nbonds);
}

}  // namespace

void rebuildBondTable(RxMolRecord* m, int32_t rowCapacity) {
  // Sorting and ranges must precede the search for reverse rows, because hasRow looks only within
  // an atom's range.
  sortRows(m);
  rangesOfRows(m);
  int original = m->nbonds;
  int added = original;
  for (int r = 1; r <= original; ++r) {
    int a = m->blist[0][r], b = m->blist[1][r];
    // The ranges are not updated while rows are appended, so this sees just the original rows. A
    // row 1-2 without its counterpart gains a row 2-1 with the same order and attributes.
    if (hasRow(m, b, a)) continue;
    // When the capacity is reached the reverse row is left out and the bond remains one-way.
    if (added >= rowCapacity) continue;
    ++added;
    m->blist[0][added] = static_cast<int16_t>(b);
    m->blist[1][added] = static_cast<int16_t>(a);
    m->blist[2][added] = m->blist[2][r];
    m->aro_bond[added] = m->aro_bond[r];
    m->bd_stereo[added] = m->bd_stereo[r];
    m->st_bond[added] = m->st_bond[r];
  }
  if (added != original) {
    m->nbonds = static_cast<int16_t>(added);
    // The appended rows stand at the end, outside their atoms' ranges, until the table is sorted
    // and the ranges are rebuilt.
    sortRows(m);
    rangesOfRows(m);
  }
}

int32_t prepRx(RxMolRecord* mols, RxReactionRecord* rxn) {
  traceStart(2, "prepRx()");
  int32_t code = 0;
  int32_t neduct = rxn->neduct;
  RxSide& ed = eductSide();
  RxSide& pr = productSide();
  // Record 0 is the product and records 1 to neduct are the educts. Separate codes tell which side
  // could not be allocated.
  if (allocateSide(ed, mols + 1, neduct, true) != 0)
    code = 111;
  else if (allocateSide(pr, mols, 1, false) != 0)
    code = 222;
  if (code == 0) code = ldMol(ed, mols + 1, neduct);
  if (code == 0) code = ldMol(pr, mols, 1);
  if (code == 0) {
    deriveValences(ed);
    deriveValences(pr);
    // Traced before cleaning, while the types and valences still describe the molecule as loaded.
    if (g_traceSwitch && traceLevel(2) > 1) {
      dumpSide("rct", ed, true);
      dumpSide("pr", pr, true);
    }
    cleanBo(ed);
    cleanBo(pr);
    ringSetup(ed);
    ringSetup(pr);
    // Comes last because the reverse links are row numbers, and cleanBo may still move or add
    // rows.
    for (int k = 0; k < ed.inUse && code == 0; ++k)
      if (setRevBond(&ed.mols[k], ed.work[k].revBond) != 0) code = 11;
    if (code == 0 && setRevBond(&pr.mols[0], pr.work[0].revBond) != 0) code = 11;
    if (code == 0 && g_traceSwitch && traceLevel(2) > 1) {
      dumpSide("rct", ed, false);
      dumpSide("pr", pr, false);
    }
  }
  if (code != 0) traceError("prepRx()", code);
  traceEnd(2, "prepRx()");
  return code;
}

}  // namespace rxmap
