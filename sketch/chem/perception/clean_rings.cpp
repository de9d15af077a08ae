// Ring analysis before Clean Molecule places atoms: the small rings as they
// are drawn are found by walking faces of the drawing (always turning as
// sharply as possible to one side), registered in ring slots at their
// atoms, weighted into atom priorities, and the ring bonds the breadth-first
// placement must not follow are chosen, longest drawn bond first.
#include "sketch/chem/perception/clean_work.h"

#include "sketch/chem/perception/perceived_fields.h"

#include <cstdlib>

namespace {

size_t U(int32_t i) { return static_cast<size_t>(i); }

// A six-membered ring weighs most at 60. The weight falls to 30 for size 3, drops to 7 for size 7,
// is 8 for size 8 and above, and is 0 below size 3.
int32_t RingWeight(int32_t size) {
  static const int32_t kWeight[9] = {0, 0, 0, 30, 40, 50, 60, 7, 8};
  if (size < 0) return 0;
  return kWeight[size > 8 ? 8 : size];
}

// State shared by the walks and the cut search of one analysis. Numbers kept in visit and label
// stand for the walk or search that last reached an atom, so neither array is cleared between
// runs.
struct RingScratch {
  std::vector<uint8_t> walkedLowHigh, walkedHighLow, doneBond, usedBond;
  std::vector<int32_t> visit, path, stepSide, label, queue;
};

// Registers the ring on path positions 1 to g-2 at each of its atoms.
void RegisterLayoutRing(CleanWork& w, RingScratch& r, int32_t g) {
  // A closed path ends by repeating its first two atoms, so a hexagon has g = 8 and n = 6.
  // Positions 1 to g-2 hold each step of the ring once, and both neighbours in the path exist.
  int32_t n = g - 2;
  int32_t weight = RingWeight(n);
  for (int32_t i = 1; i <= g - 2; ++i) {
    int32_t a = r.path[U(i)];
    int32_t degree = w.ringDegree[U(a)];
    if (degree < 2) continue;
    // With ring degree 2 the count stays 0, so this is the atom's first slot each time and a later
    // ring replaces the earlier one unless that one weighs more.
    int32_t s = w.slotStart[U(a)] + w.slotCount[U(a)];
    if (degree >= 3) {
      // An atom owns only as many slots as it has ring bonds: a further
      // ring through it is not recorded there.
      if (w.slotCount[U(a)] >= degree) continue;
      ++w.slotCount[U(a)];
    } else if (RingWeight(w.slotSize[U(s)]) > weight) {
      continue;
    }
    int32_t before = r.path[U(i - 1)];
    w.slotPrev[U(s)] = before;
    w.slotNext[U(s)] = r.path[U(i + 1)];
    w.slotSize[U(s)] = n;
    w.priority[U(a)] += weight;
    int32_t b = w.BondBetween(before, a);
    // Bonds marked here are no longer candidates in ChooseCutBonds, though its searches may still
    // pass over them.
    if (b >= 0) r.doneBond[U(b)] = 1;
  }
}

// Follows one face from the directed bond from-to until that same directed bond comes round again.
// A dead end, a return to the start that leaves by another bond, or an overlong path ends the walk
// with nothing registered.
void FaceWalk(CleanWork& w, RingScratch& r, int32_t from, int32_t to, int32_t k) {
  r.path.assign({from, to});
  r.stepSide.assign(2, 0);
  int32_t m = 0;
  int32_t previous = from, current = to;
  for (;;) {
    int32_t side = 2;
    int32_t next = NextFaceAtom(w, current, previous, 1, &side);
    if (next < 0) return;
    // m counts atoms met again within this walk, since visit holds k only for atoms reached during
    // it.
    if (r.visit[U(next)] == k) ++m;
    r.visit[U(next)] = k;
    r.stepSide.back() = side;
    r.path.push_back(next);
    r.stepSide.push_back(0);
    int32_t b = w.BondBetween(current, next);
    // Marking the direction walked spares AnalyseCleanRings a second walk that would start on this
    // bond along the same face.
    if (b >= 0 && w.bondClosure[U(b)]) (current < next ? r.walkedLowHigh : r.walkedHighLow)[U(b)] = 1;
    if (current == r.path[0]) {
      int32_t g = static_cast<int32_t>(r.path.size());
      if (next == r.path[1]) {
        int32_t turns = 0;
        for (int32_t i = 1; i <= g - 2; ++i)
          if (r.stepSide[U(i)] == -1) ++turns;
        // Enough turns must go to the preferred side: a hexagon needs at least (8 - 1) / 2 = 3.
        // Walked round the outside, a lone regular hexagon gives none and is rejected. g < 16
        // limits rings to 13 atoms.
        if (turns >= (g - 1) / 2 && w.ringAtoms >= g - 3 && m < 3 && g < 16) RegisterLayoutRing(w, r, g);
      }
      return;
    }
    // The walk can fall into a loop that misses its starting atom; this limit ends it.
    if (static_cast<int32_t>(r.path.size()) > w.ringAtoms + 3) return;
    previous = current;
    current = next;
  }
}

// Breadth-first search over ring bonds: 1 when target is reached from
// start without the used bonds. Without a target (flood mode) it marks the
// ring bonds it passes as used and does not pass branch atoms.
int RingPathSearch(CleanWork& w, RingScratch& r, int32_t start, int32_t target, int32_t excluded,
                   int32_t label) {
  std::fill(r.queue.begin(), r.queue.end(), -1);
  int32_t head = 0, tail = 0;
  r.queue[U(tail++)] = start;
  r.label[U(start)] = label;
  // The bond under test is barred so that only another way round counts. It is released when the
  // search fails, but stays barred after a success, when the caller cuts it.
  if (excluded >= 0) r.usedBond[U(excluded)] = 1;
  bool flood = target < 0;
  while (head < tail) {
    int32_t q = r.queue[U(head++)];
    // A flood therefore covers just the run of degree-2 atoms around its start, up to the nearest
    // branch atoms.
    if (flood && w.ringDegree[U(q)] >= 3) continue;
    for (const CleanNeighbour& n : w.nb[U(q)]) {
      if (!w.bondRing[U(n.bond)] || r.label[U(n.atom)] == label) continue;
      if (flood) {
        r.usedBond[U(n.bond)] = 1;
      } else {
        if (r.usedBond[U(n.bond)]) continue;
        if (n.atom == target) return 1;
      }
      r.label[U(n.atom)] = label;
      if (tail < w.atomTotal) r.queue[U(tail++)] = n.atom;
    }
  }
  if (excluded >= 0) r.usedBond[U(excluded)] = 0;
  return 0;
}

// Longer side plus 35% of the shorter, used only to rank bonds: offsets 300 and 400 give 400 + 105
// = 505, against a true 500. The 64-bit differences cannot overflow.
int32_t DrawnLengthEstimate(const CleanWork& w, int32_t b) {
  SkPoint p = w.drawn[U(w.bondAtom1[U(b)])], q = w.drawn[U(w.bondAtom2[U(b)])];
  int64_t dx = std::llabs(static_cast<int64_t>(q.x) - p.x), dy = std::llabs(static_cast<int64_t>(q.y) - p.y);
  int64_t hi = dx > dy ? dx : dy, lo = dx > dy ? dy : dx;
  int64_t e = hi + lo * 35 / 100;
  return e > INT32_MAX ? INT32_MAX : static_cast<int32_t>(e);
}

// Each round takes the longest remaining candidate, the lowest bond number winning a tie, and
// marks it done, so the loop ends after at most one round per bond.
void ChooseCutBonds(CleanWork& w, RingScratch& r) {
  int32_t label = 1;
  bool first = true;
  for (;;) {
    int32_t best = -1, bestLength = -1;
    for (int32_t b = 0; b < w.bondTotal; ++b) {
      if (!w.bondRing[U(b)] || r.doneBond[U(b)] || r.usedBond[U(b)]) continue;
      int32_t e = DrawnLengthEstimate(w, b);
      if (e > bestLength) best = b, bestLength = e;
    }
    if (best < 0) return;
    int32_t a1 = w.bondAtom1[U(best)], a2 = w.bondAtom2[U(best)];
    // Nothing has been cut yet, so the first candidate is cut without searching for another way
    // round.
    if (first) {
      w.cutBond[U(best)] = 1;
      first = false;
    } else {
      w.cutBond[U(best)] = RingPathSearch(w, r, a1, a2, best, label++);
    }
    if (w.cutBond[U(best)]) {
      // Opening a ring at one bond of an unbranched run is enough; the flood takes the run's bonds
      // out of later choices and searches.
      int32_t flood = w.ringDegree[U(a1)] == 2 ? a1 : (w.ringDegree[U(a2)] == 2 ? a2 : -1);
      if (flood >= 0) RingPathSearch(w, r, flood, -1, -1, label++);
    }
    r.doneBond[U(best)] = 1;
  }
}

}  // namespace

int LoadCleanWork(CleanWork& w, Sketch* s) {
  w = CleanWork();
  w.s = s;
  if (!s) return 0;
  std::vector<int32_t> atomOf(U(s->itemCount), -1);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (LiveAtom(s, i)) {
      atomOf[U(i)] = static_cast<int32_t>(w.atomItem.size());
      w.atomItem.push_back(i);
    } else if (LiveBond(s, i)) {
      w.bondItem.push_back(i);
    }
  }
  w.atomTotal = static_cast<int32_t>(w.atomItem.size());
  w.nb.resize(w.atomItem.size());
  for (int32_t a = 0; a < w.atomTotal; ++a) {
    SkAtom* at = SkRec<SkAtom>(s, w.atomItem[U(a)]);
    w.drawn.push_back({at->xInt, at->yInt});
    w.orderSum.push_back(at->orderSum);
  }
  // Bonds whose atoms are not live atoms of this level take no part.
  std::vector<int32_t> bondOf(U(s->itemCount), -1);
  std::vector<int32_t> kept;
  for (int32_t item : w.bondItem) {
    SkBond* b = SkRec<SkBond>(s, item);
    int32_t a1 = SkValidItem(s, b->atom1) ? atomOf[U(b->atom1)] : -1;
    int32_t a2 = SkValidItem(s, b->atom2) ? atomOf[U(b->atom2)] : -1;
    if (a1 < 0 || a2 < 0 || a1 == a2) continue;
    // Bonds are renumbered without gaps: if the second of three bond items is dropped, the third
    // becomes bond 1. bondItem is replaced below to match.
    bondOf[U(item)] = static_cast<int32_t>(kept.size());
    kept.push_back(item);
    w.bondAtom1.push_back(a1);
    w.bondAtom2.push_back(a2);
    w.bondRing.push_back(BondRingState(b) == 1 ? 1 : 0);
    w.bondClosure.push_back(b->ringClosure == 1 ? 1 : 0);
  }
  w.bondItem = kept;
  w.bondTotal = static_cast<int32_t>(kept.size());
  // Neighbours in the order of each atom's bond list.
  for (int32_t a = 0; a < w.atomTotal; ++a) {
    SkAtom* at = SkRec<SkAtom>(s, w.atomItem[U(a)]);
    const int32_t* list = SkAtomBondList(at);
    for (int32_t k = 0; k < AtomBondTotal(at); ++k) {
      int32_t bi = list[k];
      if (!SkValidItem(s, bi) || bondOf[U(bi)] < 0) continue;
      int32_t b = bondOf[U(bi)];
      int32_t other = w.bondAtom1[U(b)] == a ? w.bondAtom2[U(b)] : w.bondAtom1[U(b)];
      // A bond list entry counts only if the bond really ends at this atom, and the check below
      // admits it once even if listed twice.
      if (w.bondAtom1[U(b)] != a && w.bondAtom2[U(b)] != a) continue;
      bool seen = false;
      for (const CleanNeighbour& n : w.nb[U(a)]) seen = seen || n.bond == b;
      if (!seen) w.nb[U(a)].push_back({other, b});
    }
  }
  return (w.atomTotal > 0 || w.bondTotal > 0) ? 1 : 0;
}

// Candidates are ranked by the angle swept from the bond back to p, first through side -1, then
// side 1. With p negative there is no such bond, and the first neighbour not drawn on top of c
// wins.
int32_t NextFaceAtom(const CleanWork& w, int32_t c, int32_t p, int ringOnly, int32_t* sideOut) {
  int32_t best = -1, bestSide = 2;
  int64_t bestM = 0;
  SkPoint pc = w.drawn[U(c)];
  SkPoint pp = p >= 0 ? w.drawn[U(p)] : pc;
  int64_t bx = static_cast<int64_t>(pp.x) - pc.x, by = static_cast<int64_t>(pp.y) - pc.y;
  // At a ring atom of degree 2 only one ring neighbour besides p remains, so the angle measure is
  // not needed.
  bool needM = w.ringDegree[U(c)] > 2 || !ringOnly;
  for (const CleanNeighbour& n : w.nb[U(c)]) {
    if (n.atom == p) continue;
    if (ringOnly && !w.bondRing[U(n.bond)]) continue;
    SkPoint pt = w.drawn[U(n.atom)];
    if (pt.x == pc.x && pt.y == pc.y) continue;
    int64_t vx = static_cast<int64_t>(pt.x) - pc.x, vy = static_cast<int64_t>(pt.y) - pc.y;
    // The sign of the cross product gives the side; a neighbour exactly in line with the bond
    // counts as -1.
    int32_t side = (static_cast<__int128>(bx) * vy > static_cast<__int128>(by) * vx) ? 1 : -1;
    int64_t m = 0;
    if (needM) {
      __int128 d = static_cast<__int128>(bx) * vx + static_cast<__int128>(by) * vy;
      __int128 v2 = static_cast<__int128>(vx) * vx + static_cast<__int128>(vy) * vy;
      // d² / |v|² is |b|²·cos²; exact while d² fits, else in long double
      // (only for points near the ends of the 32-bit range).
      __int128 ad = d < 0 ? -d : d;
      long double q = ad < (static_cast<__int128>(1) << 62)
                          ? static_cast<long double>(ad * ad / v2)
                          : static_cast<long double>(ad) * static_cast<long double>(ad) / static_cast<long double>(v2);
      if (q > 9.0e18L) q = 9.0e18L;
      m = static_cast<int64_t>(d >= 1 ? q : -q);
    }
    // m is largest for a neighbour pointing back towards p. With p at (10, 0) from c, neighbours
    // at (0, -5) and (5, -5) are both on side -1 with m 0 and 50, so the second, sharper turn
    // wins. On side 1 the smallest m comes first.
    bool take = best < 0 || side < bestSide ||
                (side == bestSide && ((side == 1 && m < bestM) || (side == -1 && m > bestM)));
    if (take) best = n.atom, bestSide = side, bestM = m;
  }
  if (sideOut) *sideOut = bestSide;
  return best;
}

void AnalyseCleanRings(CleanWork& w) {
  size_t na = U(w.atomTotal), nbonds = U(w.bondTotal);
  w.ringDegree.assign(na, 0);
  w.slotStart.assign(na, 0);
  w.slotCount.assign(na, 0);
  w.priority.assign(na, 0);
  w.crowded.assign(na, 0);
  w.cutBond.assign(nbonds, 0);
  for (int32_t b = 0; b < w.bondTotal; ++b)
    if (w.bondRing[U(b)]) ++w.ringDegree[U(w.bondAtom1[U(b)])], ++w.ringDegree[U(w.bondAtom2[U(b)])];
  int32_t slots = 0;
  w.ringAtoms = 0;
  for (int32_t a = 0; a < w.atomTotal; ++a) {
    if (w.ringDegree[U(a)] <= 1) continue;
    // Slots lie in one shared array, as many per atom as its ring degree: degrees 2, 3 and 2 start
    // at 0, 2 and 5.
    w.slotStart[U(a)] = slots;
    slots += w.ringDegree[U(a)];
    ++w.ringAtoms;
  }
  w.slotPrev.assign(U(slots), 0);
  w.slotNext.assign(U(slots), 0);
  w.slotSize.assign(U(slots), 0);

  RingScratch r;
  r.walkedLowHigh.assign(nbonds, 0);
  r.walkedHighLow.assign(nbonds, 0);
  r.doneBond.assign(nbonds, 0);
  r.usedBond.assign(nbonds, 0);
  r.visit.assign(na, 0);
  r.label.assign(na, 0);
  r.queue.assign(na, -1);
  int32_t k = 0;
  // Each closure bond is tried in both directions, since a different face lies on either side of
  // it. Marks left by earlier walks skip faces already followed.
  for (int pass = 1; pass <= 2; ++pass) {
    for (int32_t b = 0; b < w.bondTotal; ++b) {
      if (!w.bondClosure[U(b)]) continue;
      ++k;
      int32_t lo = w.bondAtom1[U(b)] < w.bondAtom2[U(b)] ? w.bondAtom1[U(b)] : w.bondAtom2[U(b)];
      int32_t hi = w.bondAtom1[U(b)] < w.bondAtom2[U(b)] ? w.bondAtom2[U(b)] : w.bondAtom1[U(b)];
      std::vector<uint8_t>& walked = pass == 1 ? r.walkedLowHigh : r.walkedHighLow;
      if (walked[U(b)]) continue;
      walked[U(b)] = 1;
      if (pass == 1)
        FaceWalk(w, r, lo, hi, k);
      else
        FaceWalk(w, r, hi, lo, k);
    }
  }

  // Crowded centres: the interior angles of the rings at an atom add up to
  // more than a full turn.
  for (int32_t a = 0; a < w.atomTotal; ++a) {
    if (w.ringDegree[U(a)] <= 3) continue;
    int32_t c = 0, sum = 0;
    for (int32_t s = w.slotStart[U(a)]; s < w.slotStart[U(a)] + w.ringDegree[U(a)]; ++s) {
      if (w.slotSize[U(s)] == 0) continue;
      ++c;
      // Four pentagons give 4 * 108 = 432 and are crowded; four squares give exactly 360 and are
      // not. Empty slots are skipped above, which also avoids dividing by zero.
      sum += 180 - 360 / w.slotSize[U(s)];
    }
    if (sum <= 360) continue;
    w.crowded[U(a)] = 1;
    // A negative size marks the atom's slots as crowded and holds the number of rings recorded
    // there, replacing the real sizes.
    for (int32_t s = w.slotStart[U(a)]; s < w.slotStart[U(a)] + w.ringDegree[U(a)]; ++s) w.slotSize[U(s)] = -c;
  }
  // This must follow the walks, because registered rings have to be marked done before candidates
  // are chosen.
  ChooseCutBonds(w, r);
}
