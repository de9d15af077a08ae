// Query preparation. Hydrogen atoms with one bond take no search position:
// they become a demand on their neighbour's hydrogen count. A failed
// allocation leaves the query unprepared rather than half prepared.
#include "sketch/chem/perception/match_query.h"

#include "sketch/chem/perception/match_perception.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/chem/perception/stereo_perception.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_hydrogens.h"

#include <algorithm>
#include <new>

namespace {

// Bond items follow the atoms, so the number is the item index minus the atom count. With 5 atoms
// and 4 bonds, item 7 gives 2, while items 4 and 9 fall outside the range and give -1.
int32_t BondNumber(Sketch* s, int32_t bondItem) {
  int32_t n = bondItem - s->atomCount;
  return (n >= 0 && n < s->bondCount) ? n : -1;
}

bool IsHydrogenList(const SkAtom* a) { return a->element == kElemList && a->bondCount == 1 && AtomListHydrogens(a) > 0; }

int32_t CheckBits(const SkAtom* a, int32_t hydrogens) {
  int32_t c = 0;
  // The H0 flag sets the general hydrogen bit as well, because a hydrogen count of 0 would not set
  // it by the next test.
  if (a->flags & kAtomH0) c |= kCheckH0 | kCheckHydrogens;
  if (hydrogens > 0) c |= kCheckHydrogens;
  if (a->chg != 0) c |= kCheckCharge;
  // Every isotope counts, 7 as well: nothing stored relies on 7 being
  // ignored, and ignoring it would match a labelled atom to a plain one.
  if (a->msdif != 0) c |= kCheckIsotope;
  if (IsHydrogenList(a)) c |= kCheckImplicitH;
  if (a->rad != 0) c |= kCheckRadical;
  return c;
}

int32_t Sign(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// 3 x 3 determinant in 64 bits: coordinate differences of far-apart atoms
// overflow a 32-bit product.
int64_t Determinant(const int64_t r[3][3]) {
  return r[0][0] * r[1][1] * r[2][2] + r[1][0] * r[2][1] * r[0][2] + r[2][0] * r[0][1] * r[1][2] -
         r[2][0] * r[1][1] * r[0][2] - r[1][0] * r[0][1] * r[2][2] - r[0][0] * r[2][1] * r[1][2];
}

// The wedge height of the bond from the centre to a neighbour.
int32_t WedgeHeightTo(Sketch* s, int32_t centre, int32_t neighbour) {
  return WedgeHeight(s, centre, SkGetBondBetweenAtoms(s, centre, neighbour));
}

}  // namespace

int IsStereoElement(int32_t e) { return e == 6 || e == 7 || e == 8 || e == 14 || e == 15 || e == 16; }

// Answers 0 for an unprepared query too. Preparation sizes a parity array when it meets the first
// nonzero parity, so an empty array means there is none.
int QueryHasStereo(Sketch* s) {
  MatchData* md = GetMatchData(s);
  return md && (!md->tetraParity.empty() || !md->doubleBondParity.empty()) ? 1 : 0;
}

// Deleting through the MatchData type runs the destructors of its arrays. Resetting the pointer
// makes a second call do nothing.
void FreeMatchData(Sketch* s) {
  if (!s || !s->matchData) return;
  delete static_cast<MatchData*>(s->matchData);
  s->matchData = nullptr;
}

void FreePerceptionData(Sketch* s) {
  if (!s) return;
  if (s->perceptionData) qelGlobalFree(s->perceptionData);
  s->perceptionData = 0;
  FreeMatchClasses(s);
  FreeMatchData(s);
}

// Neighbours are taken in the order of the query's bond list even when positions come from the
// target, so the drawn and the mapped parity refer to the same sequence and can be compared. The
// result is the sign of a determinant of neighbour positions, with wedge heights as the third
// coordinate.
int32_t StereoCentreParity(Sketch* q, Sketch* t, const int32_t* map, int32_t c) {
  const SkAtom* centre = LiveAtom(q, c);
  if (!centre) return 0;
  bool mapped = t && map;
  Sketch* geo = mapped ? t : q;
  int32_t gc = mapped ? map[c] : c;
  const SkAtom* gCentre = LiveAtom(geo, gc);
  if (!gCentre) return 0;
  struct Row {
    int32_t atom, z;
  };
  std::vector<Row> heavy;
  bool skippedH = false;
  int32_t hWedge = 0;
  const int32_t* list = SkAtomBondList(centre);
  for (int32_t k = 0; k < AtomBondTotal(centre); ++k) {
    const SkBond* b = LiveBond(q, list[k]);
    if (!b) continue;
    int32_t nb = BondOtherAtom(b, c);
    const SkAtom* na = LiveAtom(q, nb);
    if (!na) return 0;
    if (na->element == kElemHydrogen) {
      // A drawn hydrogen is accepted once, and just at a centre with four bonds. Otherwise fewer
      // than three heavy neighbours would remain.
      if (centre->bondCount < 4 || skippedH) return 0;
      skippedH = true;
      if (!mapped) hWedge = WedgeHeightTo(q, c, nb);
      continue;
    }
    int32_t g = nb;
    if (mapped) {
      g = map[nb];
      if (g < 0) return 0;
    }
    // The bond is checked in the sketch that supplies the geometry: with a map, it is the target's
    // bond that must exist and be of type 1.
    const SkBond* gb = LiveBond(geo, SkGetBondBetweenAtoms(geo, gc, g));
    if (!gb || SkBondType(gb) != 1) return 0;
    heavy.push_back({g, WedgeHeightTo(geo, gc, g)});
  }
  if (heavy.size() < 3 || heavy.size() > 4) return 0;
  // With a map and three heavy neighbours, the hydrogen's wedge comes from the target's drawing,
  // whether or not the query draws that hydrogen.
  if (mapped && heavy.size() == 3) {
    const int32_t* tl = SkAtomBondList(gCentre);
    for (int32_t k = 0; k < AtomBondTotal(gCentre); ++k) {
      const SkBond* b = LiveBond(geo, tl[k]);
      if (!b) continue;
      int32_t o = BondOtherAtom(b, gc);
      const SkAtom* oa = LiveAtom(geo, o);
      if (oa && oa->element == kElemHydrogen) {
        hWedge = WedgeHeightTo(geo, gc, o);
        break;
      }
    }
  }
  // If every height is 0 the third column vanishes and the determinant is 0, so a flat drawing has
  // no parity.
  bool wedge = hWedge != 0;
  for (const Row& r : heavy)
    if (r.z != 0) wedge = true;
  if (!wedge) return 0;
  // Rows are differences from the first neighbour. Four neighbours fill all three rows; three fill
  // two and leave the last for the centre.
  const SkAtom* p0 = LiveAtom(geo, heavy[0].atom);
  int64_t rows[3][3];
  for (size_t k = 1; k < heavy.size(); ++k) {
    const SkAtom* p = LiveAtom(geo, heavy[k].atom);
    rows[k - 1][0] = static_cast<int64_t>(p->xInt) - p0->xInt;
    rows[k - 1][1] = static_cast<int64_t>(p->yInt) - p0->yInt;
    rows[k - 1][2] = static_cast<int64_t>(heavy[k].z) - heavy[0].z;
  }
  // The centre stands in for the fourth neighbour, at half the hydrogen's wedge height. Example:
  // neighbours (0,10), (-10,-10) and (10,-10) with heights 0, 0 and 2 around a centre at (0,0), no
  // hydrogen wedge, give -200 and so -1; listing the last two the other way round gives +1.
  if (heavy.size() == 3) {
    rows[2][0] = static_cast<int64_t>(gCentre->xInt) - p0->xInt;
    rows[2][1] = static_cast<int64_t>(gCentre->yInt) - p0->yInt;
    rows[2][2] = static_cast<int64_t>(hWedge / 2) - heavy[0].z;
  }
  return Sign(Determinant(rows));
}

// Takes the sign of the area of a triangle ending in b, which tells on which side of the bond the
// substituents lie. Collinear points, no usable substituent or an unmapped atom give 0.
int32_t DoubleBondSideSign(Sketch* q, Sketch* t, const int32_t* map, int32_t a, int32_t b) {
  const SkAtom* aa = LiveAtom(q, a);
  if (!aa) return 0;
  bool mapped = t && map;
  Sketch* geo = mapped ? t : q;
  auto point = [&](int32_t atom, int64_t* x, int64_t* y) -> bool {
    int32_t g = mapped ? map[atom] : atom;
    // Negative map entries, such as the kMapFree and kMapImplicitH marks, name no atom and make
    // the whole side undefined.
    const SkAtom* p = mapped ? (g >= 0 ? LiveAtom(geo, g) : nullptr) : LiveAtom(q, atom);
    if (!p) return false;
    *x = p->xInt;
    *y = p->yInt;
    return true;
  };
  std::vector<int32_t> subs;
  const int32_t* list = SkAtomBondList(aa);
  for (int32_t k = 0; k < AtomBondTotal(aa) && subs.size() < 2; ++k) {
    const SkBond* bd = LiveBond(q, list[k]);
    if (!bd || SkBondType(bd) != 1) continue;
    int32_t o = BondOtherAtom(bd, a);
    const SkAtom* oa = LiveAtom(q, o);
    if (o == b || !oa || oa->element == kElemHydrogen) continue;
    subs.push_back(o);
  }
  if (subs.empty()) return 0;
  // With a single substituent, a itself supplies the second corner of the triangle.
  if (subs.size() == 1) subs.push_back(a);
  subs.push_back(b);
  int64_t rows[3][3];
  for (int k = 0; k < 3; ++k) {
    if (!point(subs[static_cast<size_t>(k)], &rows[k][0], &rows[k][1])) return 0;
    rows[k][2] = 1;
  }
  return Sign(Determinant(rows));
}

void PrepareMatchQuery(Sketch* s, int exact) {
  if (!s || s->atomCount <= 0) return;
  FreeMatchData(s);
  int32_t nA = s->atomCount, nB = s->bondCount;
  // A dead atom item ends preparation here, with the old data already gone. The loops below rely
  // on this check when they read atom records without a null test.
  for (int32_t i = 0; i < nA; ++i)
    if (!LiveAtom(s, i)) return;
  // One size serves arrays indexed by atom, position or bond; the order array gets an extra slot
  // for its closing -1.
  size_t n = static_cast<size_t>(std::max(nA, nB) + 1);
  auto* md = new (std::nothrow) MatchData;
  if (!md) return;
  try {
    md->atomCount = nA;
    md->bondCount = nB;
    md->exact = exact ? 1 : 0;
    md->order.assign(n + 1, -1);
    for (auto* v : {&md->parentAtom, &md->parentBond, &md->checks, &md->closureStart, &md->hydrogens, &md->bondRing,
                    &md->heavyDegree, &md->heavyBondOrderSum, &md->hydrogenAtom})
      v->assign(n, 0);
    // Slot 0 is a filler, so a closureStart of 0 can mean that the position has no closures.
    md->closures.assign(1, 0);
    std::vector<char> hydrogenList(static_cast<size_t>(nA), 0);
    for (int32_t j = 0; j < nA; ++j) {
      const SkAtom* a = SkRec<SkAtom>(s, j);
      int32_t hn = SkCountHydrogenNeighbors(s, j);
      size_t ji = static_cast<size_t>(j);
      md->hydrogenAtom[ji] = a->element == kElemHydrogen && a->bondCount == 1;
      // Added, not assigned: a hydrogen list at a lower index may already have subtracted its
      // hydrogens from this atom's entry.
      md->heavyDegree[ji] += a->bondCount - hn;
      md->heavyBondOrderSum[ji] += a->orderSum - hn;
      md->hydrogens[ji] = exact ? SkGetAtomTotalHydrogens(s, j) : hn;
      if (IsHydrogenList(a)) {
        hydrogenList[ji] = 1;
        int32_t h = AtomListHydrogens(a);
        int32_t nb = SkGetAtomNeighbor(s, j, 0);
        if (nb >= 0 && nb < nA) {
          md->heavyDegree[static_cast<size_t>(nb)] -= h;
          md->heavyBondOrderSum[static_cast<size_t>(nb)] -= h;
        }
      }
    }
    for (int32_t k = 0; k < nB; ++k) {
      const SkBond* b = LiveBond(s, nA + k);
      if (!b) continue;
      // Outside exact mode ring state 2 is stored as 0, leaving just the bond's own topology
      // query.
      int32_t ring = BondRingState(b);
      md->bondRing[static_cast<size_t>(k)] =
          exact ? ring | BondQueryTopology(b) : (ring == 2 ? 0 : ring) | BondQueryTopology(b);
    }
    // Breadth-first order with the ring closures seen from the later atom.
    std::vector<char> reached(static_cast<size_t>(nA), 0), usedClosure(static_cast<size_t>(nB), 0);
    int32_t pos = 0;
    // Gives an atom the next position and records its bonds to atoms already placed, other than
    // the parent bond. A closure record is a count followed by atom and bond pairs. In a
    // three-ring with bonds 0-1, 1-2 and 2-0 entered at atom 0, atom 2 comes last with parent 0;
    // its bond 1 to atom 1 makes closures 0, 1, 1, 1 with closureStart 1.
    auto give = [&](int32_t atom, int32_t parent, int32_t bondNo) {
      size_t p = static_cast<size_t>(pos);
      md->order[p] = atom;
      md->parentAtom[p] = parent;
      md->parentBond[p] = bondNo;
      md->checks[p] = CheckBits(SkRec<SkAtom>(s, atom), md->hydrogens[static_cast<size_t>(atom)]);
      const SkAtom* a = SkRec<SkAtom>(s, atom);
      const int32_t* list = SkAtomBondList(a);
      int32_t countAt = 0;
      for (int32_t k = 0; k < AtomBondTotal(a); ++k) {
        const SkBond* b = LiveBond(s, list[k]);
        int32_t no = BondNumber(s, list[k]);
        if (!b || no < 0 || no == bondNo || usedClosure[static_cast<size_t>(no)]) continue;
        int32_t o = BondOtherAtom(b, atom);
        if (o < 0 || o >= nA || !reached[static_cast<size_t>(o)]) continue;
        if (countAt == 0) {
          countAt = static_cast<int32_t>(md->closures.size());
          md->closures.push_back(0);
          md->closureStart[p] = countAt;
        }
        ++md->closures[static_cast<size_t>(countAt)];
        md->closures.push_back(o);
        md->closures.push_back(no);
        usedClosure[static_cast<size_t>(no)] = 1;
      }
      reached[static_cast<size_t>(atom)] = 1;
      ++pos;
    };
    // Leading hydrogen lists and then leading one-bond hydrogens are passed over as the root. If
    // that runs off the end, atom 0 is used, even when it is such a hydrogen.
    int32_t start = 0;
    while (start < nA && hydrogenList[static_cast<size_t>(start)]) ++start;
    while (start < nA && md->hydrogenAtom[static_cast<size_t>(start)]) ++start;
    if (start >= nA) start = 0;
    // Each round covers one connected fragment, whose root has parent -1. The order array doubles
    // as the queue: head follows pos until no placed atom is left to expand.
    for (int32_t next = start; next >= 0;) {
      int32_t head = pos;
      give(next, -1, -1);
      while (head < pos) {
        int32_t a = md->order[static_cast<size_t>(head++)];
        const SkAtom* at = SkRec<SkAtom>(s, a);
        const int32_t* list = SkAtomBondList(at);
        for (int32_t k = 0; k < AtomBondTotal(at); ++k) {
          const SkBond* b = LiveBond(s, list[k]);
          if (!b) continue;
          int32_t o = BondOtherAtom(b, a);
          if (o < 0 || o >= nA || reached[static_cast<size_t>(o)] || md->hydrogenAtom[static_cast<size_t>(o)]) continue;
          give(o, a, BondNumber(s, list[k]));
        }
      }
      next = -1;
      for (int32_t j = 0; j < nA && next < 0; ++j)
        if (!reached[static_cast<size_t>(j)] && !md->hydrogenAtom[static_cast<size_t>(j)]) next = j;
    }
    // One-bond hydrogens may have been left out, so the end mark can come before index nA.
    md->order[static_cast<size_t>(pos)] = -1;
    // Stereo parities of the query's own drawing.
    for (int32_t j = 0; j < nA; ++j) {
      const SkAtom* a = SkRec<SkAtom>(s, j);
      if ((a->bondCount != 3 && a->bondCount != 4) || !IsStereoElement(a->element)) continue;
      int32_t p = StereoCentreParity(s, nullptr, nullptr, j);
      if (p == 0) continue;
      if (md->tetraParity.empty()) md->tetraParity.assign(n, 0);
      md->tetraParity[static_cast<size_t>(j)] = p;
    }
    for (int32_t k = 0; k < nB; ++k) {
      const SkBond* b = LiveBond(s, nA + k);
      if (!b || SkBondType(b) != 2 || SkBondStereo(b) == 3 || BondAromState(b) == 1) continue;
      const SkAtom* a1 = LiveAtom(s, b->atom1);
      const SkAtom* a2 = LiveAtom(s, b->atom2);
      if (!a1 || !a2) continue;
      // A flag on the bond is enough; flags on atoms count when both ends carry one.
      bool care = (b->typeWord & kBondStereoCare) || ((a1->flags & kAtomStereoCare) && (a2->flags & kAtomStereoCare));
      if (!care || !IsStereoElement(a1->element) || !IsStereoElement(a2->element)) continue;
      if (a1->bondCount <= 1 || a2->bondCount <= 1) continue;
      int32_t d = DoubleBondSideSign(s, nullptr, nullptr, b->atom1, b->atom2);
      int32_t e = DoubleBondSideSign(s, nullptr, nullptr, b->atom2, b->atom1);
      if (d == 0 || e == 0) continue;
      if (md->doubleBondParity.empty()) md->doubleBondParity.assign(static_cast<size_t>(nB), 0);
      // The product relates the two ends. With a at (0,0), b at (10,0) and single substituents at
      // (-5,5) and (15,5), the signs are +1 and -1, giving -1 for the same side; moving the second
      // to (15,-5) gives +1.
      md->doubleBondParity[static_cast<size_t>(k)] = d * e;
    }
  } catch (const std::bad_alloc&) {
    delete md;
    return;
  }
  // Attached last, so the sketch holds no match data if an allocation above fails.
  s->matchData = md;
}
