// Aromatic ring perception: candidate walk, then the Kekule pattern test.
#include "reaction/rxmap32/aromatic_rings.h"

#include "reaction/rxmap32/element_values.h"
#include "reaction/rxmap32/ring_grid.h"

#include <algorithm>
#include <cstring>

namespace rxmap {

namespace {

// Decides which rings are aromatic from the multiple bonds their atoms carry inside the ring
// system. aroRing sets the candidate sizes, ringBnd turns bond orders into an excess per atom,
// aroWalk discards candidates with an atom lacking excess, and aroPat flags those whose walk shows
// six atoms with excess. The steps pass their results on through the molecule and ring records, so
// ringBnd has to fill mbexcess before a walk or pattern reads it, and aroFuse needs the walks and
// candidate sizes that aroPat leaves.
struct Aromaticity {
  RxMolRecord* mol;
  RxRingRecord* rec;
  RingGrid* grid;
  int n;
  int nArom;

  RingGridRow& row(int a) { return grid->rows[a]; }
  int8_t excess(int a) const { return static_cast<int8_t>(mol->mbexcess[a]); }

  // Pass 1 lets every ring mark its atoms, pass 2 only rings whose candidate size is still above
  // zero. A double bond that lies in a dropped ring alone therefore stops counting in pass 2.
  void ringBnd(int pass) {
    for (int a = 1; a <= n; ++a) {
      mol->mbexcess[a] = 0;
      row(a).ringBond = 0;
    }
    for (int a = 1; a <= n; ++a)
      for (int r = 1; r <= nArom; ++r)
        if (inRingMark(row(a), r) && (pass == 1 || rec->aroCandSize[r] > 0)) row(a).ringBond = 1;
    for (int r = 1; r <= mol->nbonds; ++r) {
      int a = mol->blist[0][r], b = mol->blist[1][r], order = mol->blist[2][r];
      if (a < 1 || a > n || b < 1 || b > n) continue;
      // Only the first atom of an entry is credited, with the order minus one: a double bond adds
      // 1, a triple bond 2. The second atom gets its share from an entry that lists the bond the
      // other way round.
      if (row(a).ringBond && row(b).ringBond && order >= 2)
        mol->mbexcess[a] = static_cast<unsigned char>(excess(a) + order - 1);
    }
  }

  int startAtom(int ring) {
    for (int a = 1; a <= n; ++a)
      if (inRingMark(row(a), ring)) return a;
    // With no marked atom the result is n, from which nextAtom finds no ring neighbour, so the
    // walk ends at once.
    return n;
  }

  // Next atom of the ring after `cur`, not going back to `prev`; 0 if none.
  int nextAtom(int ring, int cur, int prev) {
    if (cur < 1 || cur > n) return 0;
    int first = mol->bfirst[cur], last = mol->blast[cur];
    if (first <= 0) return 0;
    for (int r = first; r <= last && r <= mol->nbonds; ++r) {
      int u = mol->blist[1][r];
      if (u >= 1 && u <= n && u != prev && inRingMark(row(u), ring)) return u;
    }
    return 0;
  }

  void aroWalk() {
    ringBnd(1);
    for (int i = 1; i <= nArom; ++i) {
      int start = startAtom(i);
      int cur = start, prev = 0;
      bool allowanceUsed = false;
      // The step limit ends the walk even if it never comes back to the start atom.
      for (int step = 0; step <= n; ++step) {
        int u = nextAtom(i, cur, prev);
        if (u == 0) break;
        if (excess(cur) == 0) {
          // One atom without excess is tolerated in a five-membered ring if its lonePairs entry is
          // not zero; a second one drops the ring.
          if (grid->lonePairs[cur] != 0 && rec->size[i] == 5 && !allowanceUsed) {
            allowanceUsed = true;
          } else {
            rec->aroCandSize[i] = 0;
            break;
          }
        }
        prev = cur;
        cur = u;
        if (u == start) break;
      }
    }
    ringBnd(2);
  }

  void aroClr(int i) {
    rec->aroCandSize[i] = 0;
    rec->aroFlag[i] = 0;
    rec->hetero[i] = 0;
    std::memset(rec->walk[i], 0, sizeof rec->walk[i]);
  }

  void aroPat() {
    for (int i = 0; i < kRingSlots; ++i) {
      rec->hetero[i] = 0;
      std::memset(rec->walk[i], 0, sizeof rec->walk[i]);
    }
    for (int i = 1; i <= nArom; ++i) {
      if (rec->aroCandSize[i] != 5 && rec->aroCandSize[i] != 6) {
        aroClr(i);
        continue;
      }
      // Unvisited places stay blank. A walk that closes after five atoms gives "11111 ", which
      // fails the comparison with six ones, so that ring is cleared.
      char pattern[8] = "       ";
      int start = startAtom(i);
      int cur = start, prev = 0;
      for (int m = 1; m <= 6; ++m) {
        pattern[m - 1] = excess(cur) != 0 ? '1' : '0';
        rec->walk[i][m - 1] = static_cast<uint8_t>(cur & 0xff);
        int u = nextAtom(i, cur, prev);
        if (u == 0 || u == start) break;
        prev = cur;
        cur = u;
      }
      if (std::memcmp(pattern, "111111", 6) == 0)
        rec->aroFlag[i] = 1;
      else
        aroClr(i);
    }
  }
};

}  // namespace

int32_t aroFuse(const RxMolRecord* mol, RxRingRecord* rec, int ringMode, int32_t sum) {
  if (ringMode == 99) return sum;
  int n = std::max<int>(mol->natoms, 0);
  RingGrid& grid = ringGrid(n);
  int nArom = std::min<int>(rec->nGrade12, kMaxRings);
  bool anyFused = false;
  for (int a = 1; a <= n; ++a) {
    int rings = 0;
    for (int i = 1; i <= nArom; ++i)
      if (rec->aroCandSize[i] > 0 && inRingMark(grid.rows[a], i)) ++rings;
    // An atom counts as fused when at least two remaining candidate rings contain it.
    grid.rows[a].fused = rings >= 2 ? 1 : 0;
    anyFused = anyFused || rings >= 2;
  }
  if (!anyFused) return sum;
  static const struct {
    const char* code;
    int32_t increment;
  } kCodes[] = {{"521", 510}, {"52", 510}, {"53", 700},  {"54", 860},  {"62", 550},
                {"63", 1050}, {"641", 700}, {"64", 1200}, {"65", 1200}, {"66", 950}};
  for (int i = 1; i <= nArom; ++i) {
    if (rec->walk[i][0] == 0) continue;
    int flagged = 0;
    for (int m = 0; m < 6; ++m) {
      int a = rec->walk[i][m];
      if (a >= 1 && a <= n && grid.rows[a].fused) ++flagged;
    }
    // Codes carry two characters here; the three-character codes of the
    // table never match.
    char code[4] = {static_cast<char>('0' + std::clamp<int>(rec->aroCandSize[i], 0, 9)),
                    static_cast<char>('0' + flagged), 0, 0};
    for (const auto& c : kCodes)
      if (std::strcmp(code, c.code) == 0) {
        // In naphthalene each six-membered ring has two shared atoms, so both give code "62" and
        // the sum grows by 2 * 550 = 1100.
        sum += c.increment;
        break;
      }
  }
  return sum;
}

int32_t aroRing(RxMolRecord* mol, RxRingRecord* rec, int modeFlag, int32_t* outFlag, int ringMode) {
  Aromaticity ar;
  ar.mol = mol;
  ar.rec = rec;
  ar.n = std::max<int>(mol->natoms, 0);
  ar.grid = &ringGrid(ar.n);
  ar.nArom = std::min<int>(rec->nGrade12, kMaxRings);
  for (int a = 1; a <= ar.n; ++a) {
    int z = mol->attyp[a];
    ar.grid->lonePairs[a] =
        static_cast<int16_t>((usualValence(z) - mol->val[a]) * 2 + lonePairElectrons(z));
  }
  // The pattern test alone relies on the candidate sizes and mbexcess of an earlier run, and
  // leaves aroAtom and aroBond as they were.
  if (ringMode == 99) {
    ar.aroPat();
    if (outFlag) *outFlag = 0;
    return 0;
  }
  {
    for (int i = 0; i < kRingSlots; ++i) {
      // The old flag is read here before it is cleared below; aroPat sets it again only if the
      // ring passes.
      bool keep = i >= 1 && i <= ar.nArom && (modeFlag != 1 || rec->aroFlag[i] != 0);
      rec->aroCandSize[i] = keep ? rec->size[i] : 0;
      rec->aroFlag[i] = 0;
    }
    if (modeFlag == 1)
      ar.ringBnd(2);
    else
      ar.aroWalk();
    ar.aroPat();
  }
  int32_t sum = aroFuse(mol, rec, ringMode, 0);
  if (outFlag) *outFlag = sum;
  for (int a = 1; a <= ar.n; ++a) rec->aroAtom[a] = 0;
  for (int r = 1; r <= mol->nbonds; ++r) rec->aroBond[r] = 0;
  for (int i = 1; i <= ar.nArom; ++i) {
    if (!rec->aroFlag[i]) continue;
    for (int a = 1; a <= ar.n; ++a) {
      if (!inRingMark(ar.row(a), i)) continue;
      rec->aroAtom[a] = 1;
      int first = mol->bfirst[a], last = mol->blast[a];
      if (first <= 0) continue;
      for (int r = first; r <= last && r <= mol->nbonds; ++r) {
        int u = mol->blist[1][r];
        // A bond is marked only when both its atoms lie in the same aromatic ring, so a bond
        // linking two separate rings stays 0.
        if (u >= 1 && u <= ar.n && inRingMark(ar.row(u), i)) rec->aroBond[r] = 1;
      }
    }
  }
  return 0;
}

}  // namespace rxmap
