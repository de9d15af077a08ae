// The repeat decision looks at the bonds that the cheapest solution breaks or
// makes inside aromatic rings. A solution that tears a benzene ring apart on
// one side while an equal ring survives on the other is searched again with
// those rings protected; the second search is kept only when it scores better.
#include "reaction/rxmap32/repeat_decision.h"

#include "reaction/rxmap32/mapping_evaluator.h"
#include "reaction/rxmap32/reaction_sides.h"
#include "reaction/rxmap32/ring_matching.h"
#include "reaction/rxmap32/sphere_descriptors.h"

#include <algorithm>
#include <cmath>

namespace rxmap {

namespace {

// Turns the changed bonds of one solution into marks on atoms, rows and rings, and from these
// picks the protection code of a second search. repRun takes the cheapest block, chgBnd writes the
// atom and row marks, ringBrk and bondTest collect rings in repList, and the checks after them
// read that list. The outcome is left in matchState of the shared ring records. The marks live in
// scratch arrays of the slot, so chgBnd has to run before any ring step. repRes stands apart and
// compares the scores of the two searches.
struct Part {
  RxMolRecord* mol;
  RxWorkRecord* w;
  RxRingRecord* rec;
  int32_t n;   // atoms 1..n
  int32_t nr;  // rings 1..nr
  bool educt;
};

// Holds pointers into the slot, so writes through a Part change the shared records. The counts are
// clamped once here, which lets the loops below run to n and nr without further checks.
Part partOf(RxSide& side, int32_t slot, bool educt) {
  Part p{&side.mols[slot], &side.work[slot], &side.rings[slot], 0, 0, educt};
  p.n = std::clamp<int32_t>(p.mol->natoms, 0, side.atomCap[slot]);
  p.nr = std::clamp<int32_t>(p.rec->nRings, 0, kMaxRings);
  return p;
}

// The atom list of a ring has 30 places; of a larger ring just the first 30 are seen.
int32_t ringAtomCount(const RxRingRecord& rec, int32_t k) {
  return std::clamp<int32_t>(rec.size[k], 0, kRingAtomList);
}

template <typename F>
void forRingAtoms(const Part& s, int32_t k, F f) {
  for (int32_t j = 0; j < ringAtomCount(*s.rec, k); ++j) {
    int32_t a = s.rec->atoms[k][j];
    if (a >= 1 && a <= s.n) f(a);
  }
}

// The rows of an atom lie together from bfirst to blast, and 0 in either means it has none. f
// receives the row and the neighbour; neighbours outside 1..n are skipped.
template <typename F>
void forRows(const Part& s, int32_t a, F f) {
  const RxMolRecord& m = *s.mol;
  int32_t first = m.bfirst[a], last = m.blast[a];
  if (first <= 0 || last <= 0) return;
  for (int32_t r = first; r <= last && r <= m.nbonds; ++r) {
    int32_t u = m.blist[1][r];
    if (u >= 1 && u <= s.n) f(r, u);
  }
}

// groupUsed serves as the row mark here: 0 unchanged, 1 changed, 2 changed inside an aromatic
// ring.
int16_t& bondMark(const Part& s, int32_t row) { return s.w->groupUsed[row]; }
// groupSlot serves as the ring flag. flagRing rewrites it just for the ring and its neighbours, so
// read it only for those atoms, right after flagging.
int16_t& ringFlag(const Part& s, int32_t a) { return s.w->groupSlot[a]; }

// Ring atoms get flag 1, their other neighbours 0.
void flagRing(const Part& s, int32_t k) {
  // Clearing comes first: ring atoms are neighbours of each other, so the reverse order would wipe
  // the ring's own flags.
  forRingAtoms(s, k, [&](int32_t a) { forRows(s, a, [&](int32_t, int32_t u) { ringFlag(s, u) = 0; }); });
  forRingAtoms(s, k, [&](int32_t a) { ringFlag(s, a) = 1; });
}

void listRing(RxRingRecord& rec, int32_t k, int32_t count) {
  if (rec.repCount < 0) rec.repCount = 0;
  // A full list drops the ring silently; a caller that needs to know compares repCount before and
  // after.
  if (rec.repCount >= 20) return;
  rec.repList[rec.repCount] = static_cast<int16_t>(k);
  rec.repBytes[rec.repCount] = static_cast<uint8_t>(std::min(count, 255));
  ++rec.repCount;
}

// Marks (bond mark 1, or 2 inside an aromatic ring) the rows broken or made
// whose second atom is not yet committed.
int32_t chgBnd(const Part& s, const int16_t* atoms, int32_t n, const ChangedBonds& list) {
  // word8 becomes 1 for atoms of the block and 0 for the rest; repRun later raises some to 2.
  for (int32_t a = 1; a <= s.n; ++a) s.w->word8[a] = 0;
  for (int32_t i = 0; i < n; ++i)
    if (atoms[i] >= 1 && atoms[i] <= s.n) s.w->word8[atoms[i]] = 1;
  for (int32_t r = 0; r <= s.mol->nbonds; ++r) bondMark(s, r) = 0;
  int32_t count = 0;
  for (int32_t i = 0; i < std::min<int32_t>(list.count, 30); ++i) {
    if (list.flags[i] != 0) continue;
    int32_t r = list.rows[i];
    if (r < 1 || r > s.mol->nbonds) continue;
    int32_t u = s.mol->blist[1][r];
    // A committed second atom belongs to an earlier pairing, so its bond does not count against
    // this block.
    if (u >= 1 && u <= s.n && s.w->atomMark[u] > 0) continue;
    bondMark(s, r) = 1;
    ++count;
  }
  const RxRingRecord& rec = *s.rec;
  for (int32_t r = 1; r <= s.mol->nbonds; ++r) {
    if (bondMark(s, r) != 1 || !rec.aroAtom || !rec.aroBond) continue;
    int32_t a = s.mol->blist[0][r], u = s.mol->blist[1][r];
    if (a < 1 || a > s.n || u < 1 || u > s.n) continue;
    // Raising the mark to 2 needs an aromatic row and a ring value above 1 on both atoms. The
    // returned count stays the same.
    if (rec.aroAtom[a] > 1 && rec.aroAtom[u] > 1 && rec.aroBond[r] != 0) bondMark(s, r) = 2;
  }
  return count;
}

// Lists the aromatic rings with a changed ring bond.
void ringBrk(const Part& s) {
  s.rec->repCount = 0;
  for (int32_t k = 1; k <= s.nr; ++k) {
    if (s.rec->aroClass[k] == 0) continue;
    flagRing(s, k);
    int32_t count = 0;
    forRingAtoms(s, k, [&](int32_t a) {
      // Rows are directed, so a bond whose two rows are both marked adds 2 to the count.
      forRows(s, a, [&](int32_t r, int32_t u) { count += ringFlag(s, u) == 1 && bondMark(s, r) == 2; });
    });
    if (count >= 1) listRing(*s.rec, k, count);
  }
}

// Lists ring R once more for every changed bond between two of its atoms.
void bondTest(const Part& s, int32_t k) {
  flagRing(s, k);
  bool listed = false;
  forRingAtoms(s, k, [&](int32_t a) {
    forRows(s, a, [&](int32_t r, int32_t u) {
      // Tests for mark 1, so the aromatic changes that ringBrk counts, with mark 2, are passed
      // over.
      if (bondMark(s, r) != 1 || ringFlag(s, u) != 1) return;
      if (!listed) {
        int16_t before = s.rec->repCount;
        listRing(*s.rec, k, 1);
        // With a full list this stays false, so the branch below cannot raise the count of another
        // ring's entry.
        listed = s.rec->repCount > before;
      } else if (s.rec->repBytes[s.rec->repCount - 1] < 255) {
        // Further changed rows raise the count of the ring's one entry, up to 255, instead of
        // adding entries.
        ++s.rec->repBytes[s.rec->repCount - 1];
      }
    });
  });
}

// Sets 2 at the first listed ring that needs protection and stops; a ring that does not need it
// sets 1. With no valid entry, code keeps its value.
void ringChk(int32_t& code, const Part& s) {
  for (int32_t i = 0; i < s.rec->repCount && i < 20; ++i) {
    int32_t k = s.rec->repList[i];
    if (k < 1 || k > s.nr) continue;
    int32_t m = ringAtomCount(*s.rec, k), l = 0, km = 0;
    forRingAtoms(s, k, [&](int32_t a) {
      l += s.w->word8[a] > 0;
      km += s.w->word8[a] > 1;
    });
    int32_t changed = s.rec->repBytes[i];
    bool protect;
    if (l != m) {
      // Here l of m ring atoms lie in the block. With six atoms, l = 5 or l = 1 protects at once;
      // l = 3 needs two changed rows on the educt or three on the product.
      protect = l >= m - 1 || l < 2 || changed >= (s.educt ? 2 : 3);
    } else {
      bool brokenRow = false;
      forRingAtoms(s, k, [&](int32_t a) {
        forRows(s, a, [&](int32_t r, int32_t) { brokenRow = brokenRow || bondMark(s, r) == 1; });
      });
      // The division is an integer one: six atoms with km = 3 give 2 and do not protect, km = 4
      // gives 1 and does. Testing km > 2 first also keeps the divisor from being zero. brokenRow
      // covers bonds leaving the ring as well.
      protect = changed > 1 || brokenRow || (km > 2 && l / km < 2);
    }
    code = protect ? 2 : 1;
    if (protect) return;
  }
}

bool hasAtomOutside(const Part& s, int32_t k) {
  bool out = false;
  forRingAtoms(s, k, [&](int32_t a) { out = out || s.w->word8[a] == 0; });
  return out;
}

// An intact benzene ring of the other side with the descriptor of one of the
// listed rings asks for protection.
bool intactPartner(const Part& listed, const Part& other) {
  for (int32_t i = 0; i < listed.rec->repCount && i < 20; ++i) {
    int32_t r = listed.rec->repList[i];
    if (r < 1 || r > listed.nr) continue;
    // Descriptors are compared for exact equality here, while ringSamePass allows 1e-8. The
    // partner must also have an atom outside the block, so a ring wholly used by this solution
    // does not count.
    for (int32_t k = 1; k <= other.nr; ++k)
      if (other.rec->aroClass[k] == 3 && other.rec->atomDesc[k] == listed.rec->atomDesc[r] &&
          hasAtomOutside(other, k))
        return true;
  }
  return false;
}

// The same, with a ring of any educt slot that holds an uncommitted atom.
bool intactInAnyEduct(const Part& listed) {
  RxSide& ed = eductSide();
  for (int32_t i = 0; i < listed.rec->repCount && i < 20; ++i) {
    int32_t r = listed.rec->repList[i];
    if (r < 1 || r > listed.nr) continue;
    for (int32_t e = 0; e < ed.inUse; ++e) {
      Part o = partOf(ed, e, true);
      for (int32_t k = 1; k <= o.nr; ++k) {
        if (o.rec->aroClass[k] != 3 || o.rec->atomDesc[k] != listed.rec->atomDesc[r]) continue;
        bool free = false;
        // Uses atomMark rather than word8, because word8 describes the current block and was set
        // just for the educt slot being examined.
        forRingAtoms(o, k, [&](int32_t a) { free = free || o.w->atomMark[a] <= 0; });
        if (free) return true;
      }
    }
  }
  return false;
}

void markListed(const Part& s, int16_t state) {
  for (int32_t i = 0; i < s.rec->repCount && i < 20; ++i) {
    int32_t k = s.rec->repList[i];
    if (k >= 1 && k <= s.nr) s.rec->matchState[k] = state;
  }
}

// Bond tests on the rings of `other` that equal the listed ring `r` of
// `listed`; true when `other` lists a ring afterwards.
void testEqualRings(const Part& listedSide, int32_t r, const Part& other) {
  for (int32_t k = 1; k <= other.nr; ++k)
    if (other.rec->atomDesc[k] == listedSide.rec->atomDesc[r] && other.rec->matchState[k] == 0)
      bondTest(other, k);
}

// Looks for an unmatched ring of `from` that equals a matched ring of `to`, then gives state 105
// to all rings of both sides with that descriptor.
bool ringSamePass(const Part& from, const Part& to, const Part& R, const Part& P) {
  bool marked = false;
  for (int32_t i = 1; i <= from.nr; ++i) {
    if (from.rec->matchState[i] >= 1) continue;
    for (int32_t j = 1; j <= to.nr; ++j) {
      double d = to.rec->atomDesc[j];
      if (!ringMatched(to.rec->matchState[j]) || std::fabs(d - from.rec->atomDesc[i]) > 1e-8) continue;
      for (const Part* s : {&R, &P})
        for (int32_t k = 1; k <= s->nr; ++k)
          if (std::fabs(s->rec->atomDesc[k] - d) <= 1e-8) {
            s->rec->matchState[k] = 105;
            marked = true;
          }
    }
  }
  return marked;
}

void ringSame(int32_t& code, const Part& R, const Part& P) {
  // Both passes run into variables first; joined directly by ||, a success of the first would skip
  // the second.
  bool a = ringSamePass(R, P, R, P);
  bool b = ringSamePass(P, R, R, P);
  if (a || b) code = 0;
}

// A changed ring of a group: its atoms partly in the block, or all in it
// with a changed bond inside.
bool groupHit(const Part& s, int32_t k) {
  bondTest(s, k);
  if (s.rec->repCount <= 0) return false;
  int32_t m = 0, marked = 0;
  forRingAtoms(s, k, [&](int32_t a) {
    ++m;
    marked += s.w->word8[a] != 0;
  });
  bool all = marked == m;
  return (all && s.rec->repBytes[s.rec->repCount - 1] > 0) || (marked > 0 && !all);
}

void systemStage(int32_t& code, Part& R, Part& P) {
  bool anyFree = false;
  for (Part* s : {&R, &P}) {
    for (int32_t k = 1; k <= s->nr; ++k) {
      int16_t st = s->rec->matchState[k];
      bool pick = (st < 1 || st == 21) && s->rec->size[k] >= 4 && s->rec->aroClass[k] == 0;
      // Rings that are not picked get 0, so nothing stale from an earlier use of the array
      // remains.
      s->w->descriptor[k] = pick ? descriptorOf(s->rec->atomDesc[k]) : 0;
      anyFree = anyFree || st < 1;
    }
  }
  // When every ring already has a state of 1 or more there is nothing left to mark.
  if (!anyFree) return;
  R.rec->repCount = P.rec->repCount = 0;
  grpPair(R.w, P.w, R.mol, P.mol, &groupTable(0), &groupTable(1), 1, R.nr + 1, 1, P.nr + 1);
  const RxPairTable* tables[2] = {&pairTable(0), &pairTable(1)};
  Part* parts[2] = {&R, &P};
  for (int32_t i = 0; i < tables[0]->pairCount && i < 300; ++i) {
    bool hit = false;
    for (int side = 0; side < 2; ++side) {
      const RxPairTable& t = *tables[side];
      const Part& s = *parts[side];
      for (int32_t m = 0; m < t.memberCount[i]; ++m) {
        int32_t pos = t.memberStart[i] + m;
        if (pos < 0 || pos >= 300) break;
        int32_t k = t.members[pos];
        if (k < 1 || k > s.nr || s.rec->matchState[k] >= 1) continue;
        if (groupHit(s, k)) {
          hit = true;
          break;
        }
      }
    }
    if (!hit) continue;
    // One hit on either side marks the whole group on both sides, except rings that already have a
    // state.
    for (int side = 0; side < 2; ++side) {
      const RxPairTable& t = *tables[side];
      const Part& s = *parts[side];
      for (int32_t m = 0; m < t.memberCount[i]; ++m) {
        int32_t pos = t.memberStart[i] + m;
        if (pos < 0 || pos >= 300) break;
        int32_t k = t.members[pos];
        if (k >= 1 && k <= s.nr && s.rec->matchState[k] < 1) s.rec->matchState[k] = 102;
      }
    }
    code = code == 2 ? 5 : code == 3 ? 6 : 4;
  }
}

}  // namespace

int32_t repRun(int32_t eductSlot, int32_t& code, const RxSolutionTable& table) {
  // Set before the checks, so each early return means that no second run is wanted.
  code = 1;
  RxSide& ed = eductSide();
  RxSide& pr = productSide();
  if (table.count <= 0 || eductSlot < 0 || eductSlot >= ed.inUse || pr.inUse < 1) return 0;
  int32_t best = 0, low = std::min<int32_t>(table.cost[0], 10000);
  for (int32_t s = 1; s < std::min<int32_t>(table.count, kMaxSolutions); ++s)
    if (table.cost[s] < low) {
      low = table.cost[s];
      best = s;
    }
  // end holds running totals: with ends 4 and 9, solution 1 covers entries 4 to 8, which is 5
  // pairs.
  int32_t from = best == 0 ? 0 : table.end[best - 1];
  int32_t to = table.end[best];
  from = std::clamp<int32_t>(from, 0, kSolutionPairs);
  to = std::clamp<int32_t>(to, from, kSolutionPairs);
  int32_t n = to - from;
  const int16_t* educt = table.educt + from;
  const int16_t* product = table.product + from;

  Part R = partOf(ed, eductSlot, true);
  Part P = partOf(pr, 0, false);
  ChangedBonds productBonds{}, eductBonds{};
  evlMap(eductSlot, 0, educt, product, n, productBonds, eductBonds);
  int32_t C = chgBnd(R, educt, n, eductBonds);
  int32_t D = chgBnd(P, product, n, productBonds);
  for (int32_t i = 0; i < n; ++i) {
    int32_t e = educt[i], p = product[i];
    if (e < 1 || e > R.n || p < 1 || p > P.n) continue;
    // Has to follow chgBnd, which resets word8. The 2 marks paired atoms whose hydrogen counts
    // differ, and ringChk counts them as km.
    if (R.mol->nhydro[e] != P.mol->nhydro[p]) R.w->word8[e] = P.w->word8[p] = 2;
  }
  // The product is 0 when one side has no change, hence C and D on their own; the 1 keeps n / E
  // defined. C = 2 and D = 3 give 6, C = 3 and D = 0 give 3.
  int32_t E = std::max({1, C * D, C, D});
  // Many pairs for few changes: n = 15 with E = 4 is small, and so is n = 10 with E = 2, as 10 / 2
  // = 5. n = 9 with E = 2 gives 4 and is not.
  bool small = (n > 12 && E < 5) || (n / E > 4 && E < 3);

  ringBrk(R);
  ringBrk(P);
  // Taken now, because the bond tests below add entries to the lists.
  int32_t rE = R.rec->repCount, rP = P.rec->repCount;
  if (rE > 0 && rP > 0) {
    code = 2;
  } else if (rE > 0) {
    ringChk(code, R);
    if (code < 2 && intactPartner(R, P)) code = 2;
  } else if (rP > 0) {
    ringChk(code, P);
    if (code < 2 && (intactPartner(P, R) || intactInAnyEduct(P))) code = 2;
  }
  if (code == 2) {
    markListed(R, 101);
    markListed(P, 101);
    if (rE == 0 && rP > 1) {
      for (int32_t i = 1; i < rP && i < 20; ++i) {
        int32_t r = P.rec->repList[i];
        if (r >= 1 && r <= P.nr) testEqualRings(P, r, R);
      }
      // This list was empty when the branch began, so an entry must come from the bond tests.
      if (R.rec->repCount > 0) {
        code = 3;
        markListed(R, 101);
      }
    } else if (rP == 0 && rE > 0) {
      for (int32_t i = 0; i < rE && i < 20; ++i) {
        int32_t r = R.rec->repList[i];
        if (r >= 1 && r <= R.nr) testEqualRings(R, r, P);
      }
      if (P.rec->repCount > 0) {
        code = 3;
        markListed(P, 101);
      }
    }
  } else {
    markListed(R, 103);
    markListed(P, 103);
  }
  // Equal descriptors can lower the code to 0 only while no aromatic ring asks for protection.
  if (code < 2) ringSame(code, R, P);
  if (!small && code > 0) systemStage(code, R, P);
  return code != 1 ? 1 : 0;
}

int32_t repRes(int32_t code, int32_t a, int32_t b, int32_t c, int32_t d) {
  if (code == 0 && c > a) return 1;
  // The score is pairs to the power x, divided by the cost if that is above 0. With code 2, 10
  // pairs at cost 4 score about 3.96 and 9 pairs at cost 3 about 4.66, so the second run wins. A
  // tie keeps the first.
  double x = code != 0 ? 1.2 : 1.4;
  double f1 = std::pow(static_cast<double>(a), x);
  if (b > 0) f1 /= b;
  double f2 = std::pow(static_cast<double>(c), x);
  if (d > 0) f2 /= d;
  return f2 > f1 ? 1 : 0;
}

}  // namespace rxmap
