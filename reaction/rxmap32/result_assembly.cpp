// Result assembly: map numbers for the committed pairs, reaction-centre
// flags on atoms and bond rows, and their copy into the caller's slices.
#include "reaction/rxmap32/mapping_core.h"

#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/rev_bond.h"
#include "reaction/rxmap32/sphere_descriptors.h"
#include "reaction/rxmap32/trace.h"

#include <algorithm>
#include <vector>

namespace rxmap {

namespace {

// Turns the committed pairs of every educt slot into map numbers and reaction-centre flags.
// assembleResult clears the product flags once, then numbers and flags each slot in turn; all
// slots add to the one product. The Qel variant goes on to the oxygen rules and the symmetry
// spreading, which read the numbers and flags left by the earlier steps, so their order matters.
// Flags are built in the work copies and reach the caller at the very end, while map numbers are
// written to the caller's array directly. A row flag of 1 means broken or made, 2 and 3 a changed
// order.
constexpr int kRowFlags = 300;
// Passes of the symmetry spreading's region growth.
constexpr int kSpreadPasses = 300;

// Each slot owns 900 bytes: atom a at index a, row r at 300 + r.
uint8_t* workFlags(RxSide& side, int slot) { return side.flags + static_cast<size_t>(slot) * 900; }

bool validAtom(const RxMolRecord& m, int a) { return a >= 1 && a <= m.natoms; }

// Finds the directed row from a to b. Rows count from 1, so 0 can stand for no bond.
int rowBetween(const RxMolRecord& m, int a, int b) {
  if (!validAtom(m, a) || m.bfirst[a] <= 0) return 0;
  for (int r = m.bfirst[a]; r <= m.blast[a]; ++r)
    if (m.blist[1][r] == b) return r;
  return 0;
}

// Counts the atoms of the loaded educts before the slot's origin, so a copy gets the numbers of
// its original. With educts of 10 and 6 atoms, slot 1 has offset 10, while a copy of slot 0 has
// offset 0.
int32_t offsetOf(int32_t slot) {
  RxSide& ed = eductSide();
  int32_t origin = mappingState().origin[slot];
  int32_t o = 0;
  for (int32_t k = 0; k < origin && k < ed.loaded; ++k) o += ed.mols[k].natoms;
  return o;
}

// Flags of one educt slot's pairs against the product.
void chgFlag(int32_t slot, bool qel) {
  RxSide& ed = eductSide();
  RxSide& pr = productSide();
  RxMolRecord& E = ed.mols[slot];
  RxMolRecord& P = pr.mols[0];
  // The reverse rows are set anew from the present bond tables; sideBonds uses them to flag both
  // directions.
  setRevBond(&E, ed.work[slot].revBond);
  setRevBond(&P, pr.work[0].revBond);
  const int16_t* revE = ed.work[slot].revBond;
  const int16_t* revP = pr.work[0].revBond;
  uint8_t* fE = workFlags(ed, slot);
  uint8_t* fP = workFlags(pr, 0);
  const RxRingRecord& ringE = ed.rings[slot];
  const RxRingRecord& ringP = pr.rings[0];
  std::vector<int> pe(static_cast<size_t>(E.natoms) + 1, -1), pp(static_cast<size_t>(P.natoms) + 1, -1);
  // Clears just the educt's flags. The product's flags also hold what earlier slots found, so
  // clearing them here would lose it.
  for (int a = 0; a <= E.natoms; ++a) fE[a] = 0;
  for (int r = 0; r <= E.nbonds; ++r) fE[kRowFlags + r] = 0;
  const PairRecord& rec = mappingState().pairs[slot];
  // Partner atom on the other side, 0 for an unpaired atom.
  std::vector<int> pe2(pe.size(), 0), pp2(pp.size(), 0);
  for (int i = 0; i < rec.currentPairs; ++i) {
    int e = rec.educt[i], p = rec.product[i];
    if (!validAtom(E, e) || !validAtom(P, p)) continue;
    pe[static_cast<size_t>(e)] = i;
    pp[static_cast<size_t>(p)] = i;
    pe2[static_cast<size_t>(e)] = p;
    pp2[static_cast<size_t>(p)] = e;
  }
  bool tracing = traceOn(1);
  // A kept bond whose aromaticity or order differs: 2 on one row, 3 on the other.
  auto orderFlags = [&](uint8_t* fa, const RxRingRecord& ra, const RxMolRecord& ma, int r,
                        uint8_t* fb, const RxRingRecord& rb, const RxMolRecord& mb, int l) {
    int markA = ra.aroBond[r] != 0 ? 1 : 0, markB = rb.aroBond[l] != 0 ? 1 : 0;
    // The aromatic row gets 2 and the other 3. If both are aromatic their orders are not compared;
    // if neither is, the higher order gets 2: a double bond that becomes single has 2 on the educt
    // row and 3 on the product row.
    if (markA != markB) {
      fa[kRowFlags + r] = markA ? 2 : 3;
      fb[kRowFlags + l] = markA ? 3 : 2;
    } else if (markA == 0 && ma.blist[2][r] != mb.blist[2][l]) {
      bool aHigher = ma.blist[2][r] > mb.blist[2][l];
      fa[kRowFlags + r] = aHigher ? 2 : 3;
      fb[kRowFlags + l] = aHigher ? 3 : 2;
    }
  };
  // One side's rows at atom x (partner y on the other side).
  auto sideBonds = [&](RxMolRecord& m, uint8_t* fm, const int16_t* rev, const RxRingRecord& rm,
                       const std::vector<int>& partner, RxMolRecord& o, uint8_t* fo,
                       const RxRingRecord& ro, int x, int y, const char* text) {
    if (m.bfirst[x] <= 0) return;
    for (int r = m.bfirst[x]; r <= m.blast[x]; ++r) {
      if (m.blist[2][r] > 3) continue;
      int u = m.blist[1][r];
      if (!validAtom(m, u)) continue;
      int pu = partner[static_cast<size_t>(u)];
      // An unpaired neighbour gives 0 as well, so a bond to an atom without a partner counts as
      // changed.
      int l = pu > 0 ? rowBetween(o, y, pu) : 0;
      if (l == 0) {
        fm[kRowFlags + r] = 1;
        fm[x] = 1;
        fm[u] = 1;
        int back = rev[r];
        if (back >= 1 && back <= m.nbonds) {
          // The reverse row is still 0 only when the bond is met first, so it is traced once and
          // not again from its other end.
          if (tracing && fm[kRowFlags + back] == 0) {
            traceDashes(20);
            tracePrintf(text, m.blist[0][r], m.blist[1][r]);
          }
          fm[kRowFlags + back] = 1;
        }
      } else if (qel) {
        orderFlags(fm, rm, m, r, fo, ro, o, l);
      }
    }
  };
  for (int i = 0; i < rec.currentPairs; ++i) {
    int e = rec.educt[i], p = rec.product[i];
    if (!validAtom(E, e) || !validAtom(P, p)) continue;
    // Flags both atoms when one of these values differs, even if no bond at them changes.
    if (E.nhydro[e] != P.nhydro[p] || E.npiel[e] != P.npiel[p] || E.val[e] != P.val[p]) {
      fE[e] = 1;
      fP[p] = 1;
    }
    // The first call finds educt bonds without a product counterpart, the second the opposite. A
    // kept bond is met in both, with the same outcome.
    sideBonds(E, fE, revE, ringE, pe2, P, fP, ringP, e, p, "\n   Break Bond: %d  - %d\n");
    sideBonds(P, fP, revP, ringP, pp2, E, fE, ringE, p, e, "\n   Make Bond: %d  - %d\n");
  }
}

// Writes the map numbers of slot j's pairs.
void numberSlot(int32_t slot, int16_t* maps, bool qel) {
  MappingState& st = mappingState();
  PairRecord& rec = st.pairs[slot];
  int32_t origin = st.origin[slot];
  int32_t o = offsetOf(slot);
  const RxMolRecord& E = eductSide().mols[slot];
  const RxMolRecord& P = productSide().mols[0];
  // Slice 0 belongs to the product and the educts follow from 1. The origin is used instead of the
  // slot, so a copy writes into the slice of its original.
  int16_t* eductSlice = maps + static_cast<size_t>(origin + 1) * RX_MAP_SLICE;
  for (int i = 0; i < rec.currentPairs; ++i) {
    int e = rec.educt[i], p = rec.product[i];
    if (!validAtom(E, e) || !validAtom(P, p) || e >= RX_MAP_SLICE || p >= RX_MAP_SLICE) continue;
    // Both atoms of a pair get the educt's number: offset 10 and atom 3 give 13 on either side.
    eductSlice[e] = static_cast<int16_t>(o + e);
    maps[p] = static_cast<int16_t>(o + e);
    // Kept in the record because the oxygen rules read the numbers from there.
    if (qel) {
      rec.mapNumber[i] = static_cast<int16_t>(o + e);
      rec.mapProduct[i] = static_cast<int16_t>(p);
    }
  }
  if (qel) rec.count = rec.currentPairs;
}

void copyFlags(RxSide& side, int slot, const RxMolRecord& caller, unsigned char* out) {
  const RxMolRecord& w = side.mols[slot];
  const uint8_t* f = workFlags(side, slot);
  // At most 299, since index 300 is where the row flags begin.
  int n = std::clamp<int>(std::min(caller.natoms, w.natoms), 0, 299);
  for (int a = 1; a <= n; ++a) out[a] = f[a];
  int nb = std::clamp<int>(caller.nbonds, 0, RX_FLAG_SLICE - kRowFlags - 1);
  // With an unchanged bond list the row numbers agree and the flags can be copied straight across.
  if (side.work[slot].bondListChanged == 0) {
    int rows = std::min<int>(nb, w.nbonds);
    for (int k = 1; k <= rows; ++k) out[kRowFlags + k] = f[kRowFlags + k];
    return;
  }
  // Otherwise rows are matched by their two atoms. The search resumes at the last match, which
  // counts on both lists running in the same order. A caller row without a match keeps the byte it
  // had.
  int from = 1;
  for (int k = 1; k <= nb; ++k) {
    int a = caller.blist[0][k], b = caller.blist[1][k];
    int found = 0;
    for (int r = from; r <= w.nbonds; ++r) {
      int x = w.blist[0][r], y = w.blist[1][r];
      // Rows that touch an atom with type 0 are passed over.
      if (x > 0 && y > 0 && x <= w.natoms && y <= w.natoms && w.attyp[x] > 0 && w.attyp[y] > 0 &&
          x == a && y == b)
        found = r;
    }
    if (found) {
      out[kRowFlags + k] = f[kRowFlags + found];
      from = found;
    }
  }
}

void copyToCaller(const RxMolRecord* mols, unsigned char* flags) {
  RxSide& ed = eductSide();
  // Stops at loaded, so slots added as educt copies have no slice of their own here. The caller's
  // record 0 is the product, hence j + 1.
  for (int j = 0; j < ed.loaded; ++j)
    copyFlags(ed, j, mols[j + 1], flags + static_cast<size_t>(j + 1) * RX_FLAG_SLICE);
  copyFlags(productSide(), 0, mols[0], flags);
}

// Marks of the oxygen rules and the symmetry spreading.
struct Marks {
  // An atom is touched when it ends a row with flag 1.
  std::vector<std::vector<uint8_t>> touched;  // per educt slot
  std::vector<uint8_t> touchedP;
  std::vector<int> pairE, pairP;
};

// True when either direction carries the value. Without a bond the answer is false, even for value
// 0.
bool rowFlagged(const RxMolRecord& m, const uint8_t* f, int a, int b, uint8_t value) {
  int r = rowBetween(m, a, b), s = rowBetween(m, b, a);
  return (r && f[kRowFlags + r] == value) || (s && f[kRowFlags + s] == value);
}

void flagBoth(const RxMolRecord& m, uint8_t* f, int a, int b, uint8_t value) {
  int r = rowBetween(m, a, b), s = rowBetween(m, b, a);
  if (r) f[kRowFlags + r] = value;
  if (s) f[kRowFlags + s] = value;
}

// Works because the rows of an atom lie together.
int degree(const RxMolRecord& m, int a) { return m.bfirst[a] > 0 ? m.blast[a] - m.bfirst[a] + 1 : 0; }

// Looks for flag 1, so changes of order do not touch their atoms. It never clears a mark, so
// callers fill the vector with 0 first.
void touchFlaggedRows(const RxMolRecord& m, const uint8_t* f, std::vector<uint8_t>& touched) {
  for (int r = 1; r <= m.nbonds; ++r) {
    if (f[kRowFlags + r] != 1) continue;
    int a = m.blist[0][r], b = m.blist[1][r];
    if (validAtom(m, a)) touched[static_cast<size_t>(a)] = 1;
    if (validAtom(m, b)) touched[static_cast<size_t>(b)] = 1;
  }
}

// An ether or ester oxygen of the educt with exactly one broken C-O bond
// gets its other C-O bond flagged too and loses its map number.
void reactantOxygen(int32_t slot, int16_t* maps, Marks& mk) {
  MappingState& st = mappingState();
  RxSide& ed = eductSide();
  RxMolRecord& E = ed.mols[slot];
  RxMolRecord& P = productSide().mols[0];
  uint8_t* fE = workFlags(ed, slot);
  uint8_t* fP = workFlags(productSide(), 0);
  PairRecord& rec = st.pairs[slot];
  std::vector<uint8_t>& tE = mk.touched[static_cast<size_t>(slot)];
  std::fill(tE.begin(), tE.end(), 0);
  std::fill(mk.touchedP.begin(), mk.touchedP.end(), 0);
  std::vector<int> pairE(static_cast<size_t>(E.natoms) + 1, -1);
  std::vector<int> pairP(static_cast<size_t>(P.natoms) + 1, -1);
  std::vector<int> productAtomOf(static_cast<size_t>(E.natoms) + 1, 0);
  for (int i = 0; i < rec.count; ++i) {
    int32_t comp = 0;
    int e = mapAtom(rec.mapNumber[i], comp);
    // A number of 0 means that the oxygen rule has already taken it away.
    if (rec.mapNumber[i] > 0 && validAtom(E, e)) {
      pairE[static_cast<size_t>(e)] = i;
      productAtomOf[static_cast<size_t>(e)] = rec.mapProduct[i];
    }
  }
  int number = 0;
  std::vector<int> eductOfProduct(static_cast<size_t>(P.natoms) + 1, 0);
  std::vector<int> slotOfProduct(static_cast<size_t>(P.natoms) + 1, -1);
  // Product partners are collected over all slots, since the neighbours of a product atom may come
  // from different educts.
  for (int k = 0; k < ed.inUse; ++k) {
    const PairRecord& r = st.pairs[k];
    for (int i = 0; i < r.count; ++i) {
      int p = r.mapProduct[i];
      if (!validAtom(P, p)) continue;
      pairP[static_cast<size_t>(p)] = number++;
      slotOfProduct[static_cast<size_t>(p)] = k;
      eductOfProduct[static_cast<size_t>(p)] = r.educt[i];
    }
  }
  touchFlaggedRows(E, fE, tE);
  touchFlaggedRows(P, fP, mk.touchedP);
  for (int O = 1; O <= E.natoms; ++O) {
    // Asks for a paired, touched oxygen with exactly two rows.
    if (pairE[static_cast<size_t>(O)] < 0 || !tE[static_cast<size_t>(O)] || E.attyp[O] != 8 || degree(E, O) != 2)
      continue;
    // With two rows, the first and the last give both neighbours.
    int n1 = E.blist[1][E.bfirst[O]], n2 = E.blist[1][E.blast[O]];
    if (!validAtom(E, n1) || !validAtom(E, n2) || E.attyp[n1] != 6 || E.attyp[n2] != 6) continue;
    int PO = productAtomOf[static_cast<size_t>(O)];
    int k = 0;
    bool alone = false;
    for (int C : {n1, n2}) {
      // Counts the broken C-O bonds. For a carbon whose bond is not broken, the oxygen is left
      // alone if its product partner has a paired neighbour other than that carbon's partner.
      if (tE[static_cast<size_t>(C)] && rowFlagged(E, fE, O, C, 1)) {
        ++k;
      } else if (pairE[static_cast<size_t>(C)] >= 0 && PO > 0) {
        int partnerC = productAtomOf[static_cast<size_t>(C)];
        for (int r = P.bfirst[PO]; P.bfirst[PO] > 0 && r <= P.blast[PO]; ++r) {
          int w = P.blist[1][r];
          if (validAtom(P, w) && pairP[static_cast<size_t>(w)] >= 0 && w != partnerC) alone = true;
        }
      }
    }
    // With both bonds broken, or neither, there is no second bond to add.
    if (alone || k != 1) continue;
    for (int C : {n1, n2}) {
      if (tE[static_cast<size_t>(C)]) continue;
      flagBoth(E, fE, O, C, 1);
      tE[static_cast<size_t>(C)] = 1;
      int partnerC = productAtomOf[static_cast<size_t>(C)];
      if (pairE[static_cast<size_t>(C)] >= 0 && validAtom(P, PO) && validAtom(P, partnerC)) {
        // The product's counterpart gets the same flag, so the bond counts as broken on one side
        // and made on the other.
        flagBoth(P, fP, PO, partnerC, 1);
        mk.touchedP[static_cast<size_t>(PO)] = mk.touchedP[static_cast<size_t>(partnerC)] = 1;
      }
    }
    int i = pairE[static_cast<size_t>(O)];
    maps[static_cast<size_t>(st.origin[slot] + 1) * RX_MAP_SLICE + static_cast<size_t>(O)] = 0;
    if (validAtom(P, PO)) maps[PO] = 0;
    // The zeros take the pair out of later steps: the number fails the test above, and product
    // atom 0 is not a valid atom.
    rec.mapNumber[i] = 0;
    rec.mapProduct[i] = 0;
  }
}

// The same for an oxygen of the product with exactly one formed C-O bond.
void productOxygen(int16_t* maps, Marks& mk) {
  MappingState& st = mappingState();
  RxSide& ed = eductSide();
  RxMolRecord& P = productSide().mols[0];
  uint8_t* fP = workFlags(productSide(), 0);
  // Refreshed for slot 0 alone; the other slots keep the marks that reactantOxygen gave them.
  std::vector<uint8_t>& t0 = mk.touched[0];
  std::fill(t0.begin(), t0.end(), 0);
  std::fill(mk.touchedP.begin(), mk.touchedP.end(), 0);
  std::vector<int> pairP(static_cast<size_t>(P.natoms) + 1, -1);
  std::vector<int> mapOf(static_cast<size_t>(P.natoms) + 1, 0);
  std::vector<int16_t> numbers, products;
  // Collected into vectors first, because the merge below overwrites slot 0, which is itself one
  // of the sources.
  for (int k = 0; k < ed.inUse; ++k) {
    const PairRecord& r = st.pairs[k];
    for (int i = 0; i < r.count; ++i)
      if (validAtom(P, r.mapProduct[i])) {
        numbers.push_back(r.mapNumber[i]);
        products.push_back(r.mapProduct[i]);
      }
  }
  // From here on the record of slot 0 lists the numbered pairs of all slots. Its educt array and
  // currentPairs stay as they were, which the symmetry spreading relies on.
  PairRecord& merged = st.pairs[0];
  int n = std::min<int>(static_cast<int>(numbers.size()), kPairSlots);
  for (int i = 0; i < n; ++i) {
    merged.mapNumber[i] = numbers[static_cast<size_t>(i)];
    merged.mapProduct[i] = products[static_cast<size_t>(i)];
    pairP[static_cast<size_t>(products[static_cast<size_t>(i)])] = i;
    mapOf[static_cast<size_t>(products[static_cast<size_t>(i)])] = numbers[static_cast<size_t>(i)];
  }
  merged.count = static_cast<int16_t>(n);
  touchFlaggedRows(ed.mols[0], workFlags(ed, 0), t0);
  touchFlaggedRows(P, fP, mk.touchedP);
  for (int O = 1; O <= P.natoms; ++O) {
    if (pairP[static_cast<size_t>(O)] < 0 || !mk.touchedP[static_cast<size_t>(O)] || P.attyp[O] != 8 ||
        degree(P, O) != 2)
      continue;
    int n1 = P.blist[1][P.bfirst[O]], n2 = P.blist[1][P.blast[O]];
    if (!validAtom(P, n1) || !validAtom(P, n2) || P.attyp[n1] != 6 || P.attyp[n2] != 6) continue;
    int k = 0;
    bool alone = false;
    for (int C : {n1, n2}) {
      if (mk.touchedP[static_cast<size_t>(C)] && rowFlagged(P, fP, O, C, 1)) ++k;
      if (pairP[static_cast<size_t>(C)] < 0) continue;
      int32_t comp = 0;
      int EC = mapAtom(mapOf[static_cast<size_t>(C)], comp);
      if (comp < 0 || comp >= ed.inUse || !validAtom(ed.mols[comp], EC)) continue;
      const RxMolRecord& Ec = ed.mols[comp];
      // The carbon's educt partner must have a touched neighbour of the oxygen's type; otherwise
      // the oxygen is left alone.
      bool found = false;
      for (int r = Ec.bfirst[EC]; Ec.bfirst[EC] > 0 && r <= Ec.blast[EC]; ++r) {
        int w = Ec.blist[1][r];
        if (validAtom(Ec, w) && mk.touched[static_cast<size_t>(comp)][static_cast<size_t>(w)] &&
            Ec.attyp[w] == P.attyp[O])
          found = true;
      }
      if (!found) alone = true;
    }
    if (alone || k != 1) continue;
    int32_t compO = 0;
    int EO = mapAtom(mapOf[static_cast<size_t>(O)], compO);
    for (int C : {n1, n2}) {
      // Passes over the carbon whose bond is already flagged as made, so the work goes to the
      // other one. Both paths below end the loop after it.
      if (rowFlagged(P, fP, O, C, 1)) continue;
      // A kept bond with a changed order is turned into a made bond.
      if (rowFlagged(P, fP, O, C, 2) || rowFlagged(P, fP, O, C, 3)) {
        flagBoth(P, fP, O, C, 1);
        // The educt row between the two atoms follows when it carries a flag.
        int32_t compC = 0;
        int EC = pairP[static_cast<size_t>(C)] >= 0 ? mapAtom(mapOf[static_cast<size_t>(C)], compC) : 0;
        // Two atoms in different educt slots share no row, so there would be nothing to flag.
        if (compC == compO && compO >= 0 && compO < ed.inUse) {
          const RxMolRecord& Ec = ed.mols[compO];
          uint8_t* fc = workFlags(ed, compO);
          if (validAtom(Ec, EO) && validAtom(Ec, EC) && !rowFlagged(Ec, fc, EO, EC, 0))
            flagBoth(Ec, fc, EO, EC, 1);
        }
        break;
      }
      flagBoth(P, fP, O, C, 1);
      mk.touchedP[static_cast<size_t>(C)] = 1;
      if (pairP[static_cast<size_t>(C)] >= 0) {
        int32_t compC = 0;
        int EC = mapAtom(mapOf[static_cast<size_t>(C)], compC);
        if (compC == compO && compO >= 0 && compO < ed.inUse) {
          const RxMolRecord& Ec = ed.mols[compO];
          if (validAtom(Ec, EO) && validAtom(Ec, EC)) {
            // The educt's row gets the same flag, so both sides agree that this bond changes.
            flagBoth(Ec, workFlags(ed, compO), EO, EC, 1);
            mk.touched[static_cast<size_t>(compO)][static_cast<size_t>(EO)] = 1;
          }
        }
      }
      break;
    }
    if (compO >= 0 && compO < ed.loaded && validAtom(ed.mols[compO], EO))
      maps[static_cast<size_t>(st.origin[compO] + 1) * RX_MAP_SLICE + static_cast<size_t>(EO)] = 0;
    // The oxygen loses its number on the product side too, as it no longer counts as carried over.
    maps[O] = 0;
  }
}

// Bonds equivalent by symmetry to a centre bond, outside every centre
// region, get the centre bond's flag. 0, or 99 when the spreading reaches
// the end of its last allowed pass, settled or not. (A pass that changes
// nothing ends it; every changing pass labels an atom or merges two labels,
// so a molecule of n atoms settles within n passes.)
int32_t spreadSymmetry(int32_t slot, Marks& mk) {
  RxSide& ed = eductSide();
  RxMolRecord& E = ed.mols[slot];
  RxWorkRecord& W = ed.work[slot];
  uint8_t* f = workFlags(ed, slot);
  RxGroupTable& groups = groupTable(0);
  // Fills the group table that is read back below to give each atom its group.
  atmGrp(E.natoms, &W, &E, &groups);
  size_t n1 = static_cast<size_t>(E.natoms) + 1;
  std::vector<uint8_t> touched(n1, 0);
  std::vector<int> label(n1, 0), group(n1, -1), pairIdx(n1, -1);
  const PairRecord& rec = mappingState().pairs[slot];
  for (int i = 0; i < rec.currentPairs; ++i)
    if (validAtom(E, rec.educt[i])) pairIdx[static_cast<size_t>(rec.educt[i])] = i;
  for (int r = 1; r <= E.nbonds; ++r) {
    // Any flag counts here, unlike in touchFlaggedRows, so changes of order also start a region.
    if (f[kRowFlags + r] == 0) continue;
    int a = E.blist[0][r], b = E.blist[1][r];
    if (validAtom(E, a)) touched[static_cast<size_t>(a)] = 1;
    if (validAtom(E, b)) touched[static_cast<size_t>(b)] = 1;
  }
  int next = 0;
  // Each paired centre atom starts a region with its own label; 0 means outside every region.
  for (int a = 1; a <= E.natoms; ++a)
    if (pairIdx[static_cast<size_t>(a)] >= 0 && touched[static_cast<size_t>(a)]) label[static_cast<size_t>(a)] = ++next;
  int32_t code = 0;
  for (int pass = 1;; ++pass) {
    bool changed = false;
    for (int a = 1; a <= E.natoms; ++a) {
      if (label[static_cast<size_t>(a)] == 0 || E.bfirst[a] <= 0) continue;
      for (int r = E.bfirst[a]; r <= E.blast[a]; ++r) {
        int nb = E.blist[1][r];
        // Regions grow through paired atoms that are not at a centre bond, so they do not pass
        // directly from one centre atom to another.
        if (!validAtom(E, nb) || pairIdx[static_cast<size_t>(nb)] < 0 || touched[static_cast<size_t>(nb)]) continue;
        // Read again for each row, since a merge may just have changed the label of a.
        int la = label[static_cast<size_t>(a)], ln = label[static_cast<size_t>(nb)];
        if (ln == 0) {
          label[static_cast<size_t>(nb)] = la;
          changed = true;
        } else if (ln != la) {
          // Two regions that meet become one under the higher label: where 1 and 3 meet, every 1
          // turns into 3.
          int lo = std::min(la, ln), hi = std::max(la, ln);
          for (int& l : label)
            if (l == lo) l = hi;
          changed = true;
        }
      }
    }
    if (pass == kSpreadPasses) {
      code = 99;
      break;
    }
    if (!changed) break;
  }
  for (int g = 0; g < groups.groupCount; ++g)
    for (int i = 0; i < groups.groupSize[g]; ++i) {
      int idx = groups.groupStart[g] + i;
      if (idx < 0 || idx >= 300) continue;
      int a = groups.members[idx];
      if (validAtom(E, a)) group[static_cast<size_t>(a)] = g;
    }
  auto spread = [&](int j, int A, int B) {
    for (int k = 1; k <= E.nbonds; ++k) {
      int A2 = E.blist[0][k], B2 = E.blist[1][k];
      if (!validAtom(E, A2) || !validAtom(E, B2)) continue;
      // Candidates have their ends in the groups of A and B, in that order, and start outside
      // every region.
      if (group[static_cast<size_t>(A2)] != group[static_cast<size_t>(A)] || label[static_cast<size_t>(A2)] != 0 ||
          group[static_cast<size_t>(B2)] != group[static_cast<size_t>(B)])
        continue;
      if (touched[static_cast<size_t>(A2)] && touched[static_cast<size_t>(B2)]) continue;
      flagBoth(E, f, A2, B2, f[kRowFlags + j]);
      // Labelling the new ends puts them inside a region, so later calls do not start from A2
      // again.
      label[static_cast<size_t>(A2)] = label[static_cast<size_t>(A)];
      label[static_cast<size_t>(B2)] = label[static_cast<size_t>(B)];
      touched[static_cast<size_t>(A2)] = touched[static_cast<size_t>(B2)] = 1;
    }
  };
  for (int j = 1; j <= E.nbonds; ++j) {
    int A = E.blist[0][j], B = E.blist[1][j];
    if (!validAtom(E, A) || !validAtom(E, B) || group[static_cast<size_t>(A)] < 0 || group[static_cast<size_t>(B)] < 0)
      continue;
    // Called once for each direction, since the groups are compared in order and just the first
    // atom has to lie outside the regions.
    if (label[static_cast<size_t>(A)] != 0) spread(j, A, B);
    if (label[static_cast<size_t>(B)] != 0) spread(j, B, A);
  }
  (void)mk;
  return code;
}

void clearProductFlags() {
  const RxMolRecord& P = productSide().mols[0];
  uint8_t* f = workFlags(productSide(), 0);
  for (int a = 0; a <= P.natoms; ++a) f[a] = 0;
  for (int r = 0; r <= P.nbonds; ++r) f[kRowFlags + r] = 0;
}

}  // namespace

// Turns a running number back into slot and atom: with educts of 10 and 6 atoms, 13 gives
// component 1 and atom 3. The number 0 fits no slot and gives component 0 with -16, so callers
// test the atom before using it.
int32_t mapAtom(int32_t m, int32_t& component) {
  RxSide& ed = eductSide();
  int32_t total = 0;
  for (int32_t k = 0; k < ed.inUse; ++k) {
    int32_t next = total + ed.mols[k].natoms;
    if (m > total && m <= next) {
      component = k;
      return m - total;
    }
    total = next;
  }
  component = 0;
  return m - total;
}

int32_t assembleResult(CentreVariant variant, const RxMolRecord* mols, int16_t* maps,
                       unsigned char* flags, int32_t neduct) {
  (void)neduct;
  bool qel = variant == CentreVariant::Qel;
  RxSide& ed = eductSide();
  // Done once before the loop, as each slot adds its own changes to the product.
  clearProductFlags();
  for (int32_t j = 0; j < ed.inUse; ++j) {
    numberSlot(j, maps, qel);
    if (traceOn(1)) tracePrintf("\n --------- GGS Bond Change Info ----------\n");
    chgFlag(j, qel);
    if (traceOn(1)) {
      traceDashes(50);
      tracePrintf("\n \n");
    }
  }
  int32_t code = 0;
  if (qel) {
    Marks mk;
    for (int32_t j = 0; j < ed.inUse; ++j)
      mk.touched.emplace_back(static_cast<size_t>(ed.mols[j].natoms) + 1, 0);
    mk.touchedP.assign(static_cast<size_t>(productSide().mols[0].natoms) + 1, 0);
    // All slots must be through before productOxygen, which merges their pairs into the record of
    // slot 0 and would otherwise overwrite numbers still needed.
    for (int32_t j = 0; j < ed.inUse; ++j) reactantOxygen(j, maps, mk);
    productOxygen(maps, mk);
    // Comes last, so that flags added by the oxygen rules spread too. A 99 from one slot is kept,
    // but the remaining slots are still worked through.
    for (int32_t j = 0; j < ed.inUse; ++j)
      if (spreadSymmetry(j, mk) == 99) code = 99;
  }
  // Runs for any code, so the caller receives the flags even with 99.
  copyToCaller(mols, flags);
  return code;
}

}  // namespace rxmap
