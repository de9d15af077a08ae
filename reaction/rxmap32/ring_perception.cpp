// Ring perception by breadth-first searches through pairs of neighbours of
// each branching ring atom. A found ring is walked back from both fronts to
// the centre atom; a walk through another neighbour of the centre means the
// ring is an envelope of smaller rings and is dropped.
#include "reaction/rxmap32/ring_perception.h"

#include "reaction/rxmap32/ring_grid.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace rxmap {

// Finds the small rings of one molecule and writes their sizes, fused systems, grades and atoms
// into the ring record. A run strips side chains, searches through neighbour pairs of branching
// atoms, then through atoms that no search has reached, and sorts and grades the rings before
// their atoms are listed. The per-atom state sits in one static grid shared by all calls: it only
// grows, growing moves its arrays, and each run resets the rows it uses, so the ring marks of the
// molecule before are lost.
RingGrid& ringGrid(int32_t natoms) {
  static RingGrid grid;
  int32_t want = std::max<int32_t>(natoms, 100);
  if (want > grid.capacity) {
    size_t old = grid.rows ? static_cast<size_t>(grid.capacity) + 2 : 0;
    size_t fresh = static_cast<size_t>(want) + 2;
    grid.rows = rxGrowArray<RingGridRow>(grid.rows, old, fresh);
    grid.queueAtom = rxGrowArray<int32_t>(grid.queueAtom, old, fresh);
    grid.lonePairs = rxGrowArray<int16_t>(grid.lonePairs, old, fresh);
    grid.capacity = want;
  }
  return grid;
}

namespace {

struct Perception {
  const RxMolRecord* mol;
  RxRingRecord* rec;
  RingGrid* grid;
  int32_t n;
  int32_t grade[kRingSlots];

  RingGridRow& row(int a) { return grid->rows[a]; }

  // The callback cannot end the loop, so a caller that has what it needs must ignore the calls
  // that follow.
  template <typename F>
  void forNeighbours(int a, F f) {
    int first = mol->bfirst[a], last = mol->blast[a];
    if (first <= 0 || last <= 0) return;
    for (int r = first; r <= last && r <= mol->nbonds; ++r) f(mol->blist[1][r]);
  }

  int rowCount(int a) {
    int first = mol->bfirst[a], last = mol->blast[a];
    return (first > 0 && last >= first) ? last - first + 1 : 0;
  }

  // Keeps a ring from being entered twice: it could be reached from several of its atoms, but once
  // b, c and d all carry its mark the triple is skipped.
  bool sharesRing(int b, int c, int d) {
    for (int r = 1; r <= rec->nRings; ++r)
      if (inRingMark(row(b), r) && inRingMark(row(c), r) && inRingMark(row(d), r)) return true;
    return false;
  }

  // Returns true when more than 20 rings were found.
  bool search(int b, int c, int d) {
    if (sharesRing(b, c, d)) return false;
    // Mark 0 is unvisited, 1 the front that starts at b, 3 the front that starts at d, and 2 the
    // centre c. A ring closes when an atom of one front meets an atom of the other.
    for (int a = 1; a <= n; ++a) row(a).mark = 0;
    row(b).mark = 1;
    row(c).mark = 2;
    row(d).mark = 3;
    // inRing is set on each atom a search reaches, even when no ring comes of it. phase2 relies on
    // this to skip such atoms; assignGrades later rebuilds the flag from the ring marks.
    row(b).inRing = row(c).inRing = row(d).inRing = 1;
    int32_t* queue = grid->queueAtom;
    int qlen = 0;
    queue[qlen++] = b;
    row(b).pred = c;
    row(b).order = 1;
    queue[qlen++] = d;
    row(d).pred = c;
    row(d).order = 2;
    row(c).order = 0;
    int order = 2;
    int levelStart = 0;
    int closeA = 0, closeX = 0;
    for (int level = 0; level < n && closeA == 0; ++level) {
      int levelEnd = qlen;
      for (int q = levelStart; q < levelEnd && closeA == 0; ++q) {
        int a = queue[q];
        forNeighbours(a, [&](int x) {
          if (closeA != 0 || x < 1 || x > n) return;
          RingGridRow& rx = row(x);
          // Stripped chain atoms have remaining 0 and are not entered. The centre is barred too,
          // or the two fronts would meet through c itself.
          if (rx.remaining < 2 || rx.mark == 2 || rx.mark == row(a).mark) return;
          if (rx.mark == 0) {
            rx.mark = row(a).mark;
            if (qlen <= n) queue[qlen++] = x;
            rx.pred = a;
            rx.order = ++order;
            rx.inRing = 1;
          } else {
            closeA = a;
            closeX = x;
          }
        });
      }
      if (closeA == 0 && qlen == levelEnd) return false;  // no ring through b-c-d
      levelStart = levelEnd;
    }
    if (closeA == 0) return false;
    // These marks may be overwritten only now that the fronts have met, because the search needs
    // them to tell the fronts apart.
    forNeighbours(c, [&](int x) {
      if (x != b && x != d && x >= 1 && x <= n) row(x).mark = -1;
    });
    int ring = ++rec->nRings;
    if (ring > kMaxRings) {
      --rec->nRings;
      return true;
    }
    rec->size[ring] = 0;
    bool ok = walkBack(closeA, ring) && walkBack(closeX, ring);
    if (ok) {
      // Both walks end at c and count it, so one is taken off. In a six-membered ring the walks
      // count 3 and 4 atoms, and 7 - 1 gives 6.
      --rec->size[ring];
    } else {
      // A rejected ring may have been walked part of the way, so its column is blanked for the
      // next ring that takes this slot.
      for (int a = 1; a <= n; ++a) row(a).ringMark[ring - 1] = ' ';
      rec->size[ring] = 0;
      --rec->nRings;
    }
    return false;
  }

  bool walkBack(int a, int ring) {
    for (int step = 0; step <= n; ++step) {
      if (a < 1 || a > n) return false;
      RingGridRow& ra = row(a);
      if (ra.mark == -1) return false;
      ++rec->size[ring];
      ra.ringMark[ring - 1] = '*';
      if (ra.mark == 2) return true;
      a = ra.pred;
    }
    return false;
  }

  // Ring slots count from 1 but ringMark columns from 0. rec->atoms is not swapped, so listAtoms
  // has to run after the last swap.
  void swapRings(int i, int j) {
    std::swap(rec->size[i], rec->size[j]);
    std::swap(rec->system[i], rec->system[j]);
    std::swap(grade[i], grade[j]);
    for (int a = 1; a <= n; ++a) std::swap(row(a).ringMark[i - 1], row(a).ringMark[j - 1]);
  }

  // Two common atoms are needed, so rings that meet in a single spiro atom stay in separate
  // systems.
  bool fused(int i, int j) {
    int shared = 0;
    for (int a = 1; a <= n && shared < 2; ++a)
      if (inRingMark(row(a), i) && inRingMark(row(a), j)) ++shared;
    return shared >= 2;
  }

  void assignSystems() {
    int nr = rec->nRings;
    if (nr == 1) {
      rec->system[1] = 1;
      return;
    }
    int next = 0;
    for (int i = 1; i <= nr; ++i)
      for (int j = i + 1; j <= nr; ++j) {
        if (!fused(i, j)) continue;
        int16_t& si = rec->system[i];
        int16_t& sj = rec->system[j];
        if (si == 0 && sj == 0) {
          si = sj = static_cast<int16_t>(++next);
        } else if (si == 0) {
          si = sj;
        } else if (sj == 0) {
          sj = si;
        } else if (si != sj) {
          // lo and hi are copies because si and sj refer to entries the loop rewrites. Numbers
          // above hi move down by one so that no gap is left: merging systems 1 and 3 turns 3 into
          // 1 and 4 into 3.
          int16_t lo = std::min(si, sj), hi = std::max(si, sj);
          for (int k = 1; k <= nr; ++k) {
            if (rec->system[k] == hi)
              rec->system[k] = lo;
            else if (rec->system[k] > hi)
              --rec->system[k];
          }
          --next;
        }
      }
    for (int i = 1; i <= nr; ++i)
      if (rec->system[i] == 0) rec->system[i] = static_cast<int16_t>(++next);
  }

  void assignGrades() {
    int nr = rec->nRings;
    if (nr <= 1) {
      grade[1] = 2;
      return;
    }
    for (int a = 1; a <= n; ++a) {
      row(a).inRing = 0;
      for (int r = 1; r <= nr; ++r)
        if (inRingMark(row(a), r)) row(a).inRing = 1;
    }
    // Grade 2 goes to the first ring that holds both atoms of a bond. The rings are sorted by size
    // at this point, so that is a smallest one, and a larger ring earns the grade only through a
    // bond that no earlier ring covers.
    for (int r = 1; r <= mol->nbonds; ++r) {
      int a = mol->blist[0][r], b = mol->blist[1][r];
      if (a < 1 || a > n || b < 1 || b > n) continue;
      if (!row(a).inRing || !row(b).inRing) continue;
      for (int k = 1; k <= nr; ++k)
        if (inRingMark(row(a), k) && inRingMark(row(b), k)) {
          grade[k] = 2;
          break;
        }
    }
    // A ring still at grade 0 rises to 1 when it is no larger than the largest grade 2 ring of its
    // system. With grade 2 rings of 5 and 6 atoms, another ring of 6 gets grade 1 and one of 9
    // stays at 0.
    int largest[kRingSlots + 1] = {};
    for (int k = 1; k <= nr; ++k)
      if (grade[k] == 2 && rec->system[k] >= 0 && rec->system[k] <= kRingSlots)
        largest[rec->system[k]] = std::max<int>(largest[rec->system[k]], rec->size[k]);
    for (int k = 1; k <= nr; ++k)
      if (grade[k] == 0 && rec->system[k] >= 0 && rec->system[k] <= kRingSlots &&
          rec->size[k] <= largest[rec->system[k]])
        grade[k] = 1;
  }

  void orderAndGroup() {
    int nr = rec->nRings;
    for (int pass = 0; pass < nr; ++pass)
      for (int i = 1; i < nr; ++i)
        if (rec->size[i] > rec->size[i + 1]) swapRings(i, i + 1);
    assignSystems();
    assignGrades();
    // The strict comparison keeps rings of equal grade in size order. Afterwards grade 2 rings
    // fill slots 1..nGrade2 and grades 2 and 1 together fill 1..nGrade12, so both counts work as
    // prefix lengths.
    for (int pass = 0; pass < nr; ++pass)
      for (int i = 1; i < nr; ++i)
        if (grade[i] < grade[i + 1]) swapRings(i, i + 1);
    for (int k = 1; k <= nr; ++k) {
      if (grade[k] == 2) ++rec->nGrade2;
      if (grade[k] == 1 || grade[k] == 2) ++rec->nGrade12;
    }
  }

  void listAtoms() {
    std::memset(rec->atoms, 0, sizeof rec->atoms);
    for (int r = 1; r <= rec->nRings; ++r) {
      int listed = 0, found = 0;
      for (int a = 1; a <= n; ++a)
        if (inRingMark(row(a), r)) {
          ++found;
          if (listed < kRingAtomList) rec->atoms[r][listed++] = static_cast<int16_t>(a);
        }
      // Size -2 flags a ring whose list cannot be used: it has more than kRingAtomList atoms, or
      // the number of marked atoms differs from the size counted by the walks.
      if (found > kRingAtomList || found != rec->size[r]) rec->size[r] = -2;
    }
  }

  void run() {
    rec->nGrade2 = rec->nGrade12 = rec->nRings = 0;
    for (int r = 0; r < kRingSlots; ++r) {
      rec->size[r] = 0;
      rec->system[r] = 0;
      grade[r] = 0;
    }
    for (int a = 0; a <= n; ++a) {
      std::memset(row(a).ringMark, ' ', kMaxRings);
      row(a).remaining = a == 0 ? 0 : rowCount(a);
      row(a).inRing = 0;
      row(a).mark = 0;
    }
    // Strips chains from their free ends. An atom with remaining 1 has one live neighbour, so just
    // one count is passed on; that may leave the neighbour with 1, hence the repetition. Atoms on
    // a path between two rings keep 2 and stay.
    bool changed = true;
    while (changed) {
      changed = false;
      for (int a = 1; a <= n; ++a) {
        if (row(a).remaining != 1) continue;
        row(a).remaining = 0;
        changed = true;
        bool done = false;
        forNeighbours(a, [&](int x) {
          if (!done && x >= 1 && x <= n && row(x).remaining > 0) {
            --row(x).remaining;
            done = true;
          }
        });
      }
    }
    bool anyRing = false;
    for (int a = 1; a <= n; ++a)
      if (row(a).remaining > 1) anyRing = true;
    if (anyRing && phase1() && phase2()) orderAndGroup();
    listAtoms();
  }

  // False when perception must stop (too many rings).
  bool phase1() {
    for (int c = 1; c <= n; ++c) {
      if (row(c).remaining < 3) continue;
      int first = mol->bfirst[c], last = mol->blast[c];
      if (first <= 0) continue;
      for (int rb = first; rb <= last; ++rb) {
        int b = mol->blist[1][rb];
        if (b < 1 || b > n || row(b).remaining < 2) continue;
        for (int rd = rb + 1; rd <= last; ++rd) {
          int d = mol->blist[1][rd];
          if (d < 1 || d > n || row(d).remaining < 2) continue;
          if (search(b, c, d)) {
            // With too many rings none is kept, and listAtoms then writes an empty list.
            for (int r = 1; r <= rec->nRings; ++r)
              for (int a = 1; a <= n; ++a) row(a).ringMark[r - 1] = ' ';
            rec->nRings = 0;
            return false;
          }
        }
      }
    }
    return true;
  }

  bool phase2() {
    for (int c = 1; c <= n; ++c) {
      // A ring without any branching atom offers phase1 no centre and is found here. One search
      // reaches all atoms of such a ring, so its other atoms are then skipped.
      if (row(c).remaining != 2 || row(c).inRing != 0) continue;
      int b = 0, d = 0;
      forNeighbours(c, [&](int x) {
        if (x < 1 || x > n || row(x).remaining < 2) return;
        if (b == 0)
          b = x;
        else if (d == 0)
          d = x;
      });
      if (b == 0 || d == 0) continue;
      if (search(b, c, d)) return false;
    }
    return true;
  }
};

}  // namespace

void perceiveRings(const RxMolRecord* mol, RxRingRecord* rings) {
  Perception p;
  p.mol = mol;
  p.rec = rings;
  p.n = std::max<int32_t>(mol->natoms, 0);
  p.grid = &ringGrid(p.n);
  p.run();
}

}  // namespace rxmap
