// Trees that grow by one member from each of several atoms of their newest
// sphere at once: the combination trees of each side, their level patterns
// and the combinations of members, kept when the other side offers the same
// descriptor, highest degree first.
#include "reaction/rxmap32/skeleton_data.h"

#include "reaction/rxmap32/skeleton_trace.h"
#include "reaction/rxmap32/trace.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace rxmap {

namespace {

// Finds combinations of newest-sphere members, one from each of several atoms of a tree, that both
// sides can offer. gtCmbTre collects the trees with at least two growing atoms and sorts their
// members into levels. combTre then goes from the highest common degree down to 2: gtLevCmb
// chooses the levels, gtAdjCmb chooses a member in each and forms descriptors, ISOCMB compares the
// sides, and stoTre stores what remains. All of this works on the GGSAtomData of each side, where
// ranges of indices link trees to patterns and patterns to member combinations.
constexpr int kBufferCombis = 40;

// The two halves take turns as source and target while gtAdjCmb extends combinations level by
// level. A string holds one digit per chosen level, the member's index within it, and val the
// running descriptor sum.
struct Buffers {
  char str[2][kBufferCombis][8];
  uint32_t val[2][kBufferCombis];
};

Buffers& buffers() {
  static Buffers b;
  return b;
}

int32_t treesOf(const GGSRoot& r) { return r.lastTree > 0 ? r.lastTree : 0; }

// Tree numbers run in the outer loop and roots in the inner one, so the first trees of all roots
// are entered before any second tree. When a table fills up, the later tree numbers are the ones
// left out.
void gtCmbTre(GGSAtomData& g) {
  TraceScope scope(15, "gtCmbTre()");
  g.CMBNUM = 0;
  g.LEVMAX = 0;
  int32_t i = 0;
  bool stop = false;
  for (int j = 0; !stop; ++j) {
    bool any = false;
    for (int r = 0; r < g.VLCNT && !stop; ++r) {
      const GGSRoot& root = g.roots[static_cast<size_t>(r)];
      if (j >= treesOf(root)) continue;
      any = true;
      const GGSTree& tr = root.trees[static_cast<size_t>(j)];
      // Retired trees grow no further.
      if (tr.TreLast <= 0) continue;
      // This slot is claimed only when CMBNUM is raised below; a tree with fewer than two growing
      // atoms leaves it to be reused by the next one.
      CombTree& ct = g.comb[g.CMBNUM];
      int levels = 0, lastPos = tr.TreFirst - 1, f = -1;
      bool isComb = false;
      for (int p = tr.TreFirst; p < tr.TreLast && !stop; ++p) {
        for (int m = tr.LVFSTP[static_cast<size_t>(p)]; m >= 0 && m < tr.LVLSTP[static_cast<size_t>(p)] && m < g.nivCount && !stop; ++m) {
          if (g.nivElem[m] < 0) continue;
          auto append = [&](int entry, int pos) {
            g.trePos[i][0] = static_cast<int16_t>(entry);
            g.trePos[i][1] = static_cast<int16_t>(pos);
            ++i;
            ct.LastPos = static_cast<int16_t>(i);
            if (i >= kTrePos) stop = true;
          };
          // At most seven levels are counted. Members of later positions are still appended, but
          // TreeLevCnt stays at 7, so no level pattern reaches them.
          if (p != lastPos && levels < 7) {
            lastPos = p;
            ++levels;
            if (levels == 1) {
              // The first growing position is only remembered. Its members are written once a
              // second position turns up, which keeps trees with a single growing atom out of
              // trePos.
              f = p;
            } else if (levels == 2) {
              isComb = true;
              ct.AtID = static_cast<int16_t>(r);
              ct.TreID = static_cast<int16_t>(j);
              ct.FrstPos = static_cast<int16_t>(i);
              ct.TreeLevCnt = 2;
              for (int m2 = tr.LVFSTP[static_cast<size_t>(f)]; m2 >= 0 && m2 < tr.LVLSTP[static_cast<size_t>(f)] && m2 < g.nivCount && !stop; ++m2)
                if (g.nivElem[m2] >= 0) append(m2, f);
            } else {
              ct.TreeLevCnt = static_cast<int16_t>(levels);
            }
          }
          if (isComb && !stop) append(m, p);
        }
      }
      if (!isComb) continue;
      g.LEVMAX = std::max<int32_t>(g.LEVMAX, ct.TreeLevCnt);
      ++g.CMBNUM;
      if (g.CMBNUM >= kCombTrees) stop = true;
      ct.FrstCmb = ct.LastCmb = 0;
    }
    if (!any) break;
  }
  if (traceOn(15)) tracePrintf(" LVMAXP - Maximale ConnectTree: %d ", g.LEVMAX);
  // Neighbouring entries with the same position form one level, and LevAt holds their offsets from
  // FrstPos. Positions 2, 2, 5 give level 0 the offsets 0 and 1 and level 1 the offset 2.
  for (int c = 0; c < g.CMBNUM; ++c) {
    CombTree& ct = g.comb[c];
    // Levels past an overflow stay empty.
    std::fill(std::begin(ct.levSize), std::end(ct.levSize), 0);
    int level = 0;
    ct.levSize[0] = 1;
    ct.LevAt[0][0] = 0;
    int n = ct.LastPos - ct.FrstPos;
    for (int o = 1; o < n; ++o) {
      int pos = g.trePos[ct.FrstPos + o][1], prev = g.trePos[ct.FrstPos + o - 1][1];
      if (pos != prev) {
        ++level;
        if (level > 7) break;
        ct.levSize[level] = 0;
      }
      // A ninth member ends the sorting for the whole tree. A pattern that chooses one of the
      // levels left empty yields no combinations.
      if (ct.levSize[level] >= 8) break;
      ct.LevAt[level][ct.levSize[level]++] = static_cast<int16_t>(o);
    }
  }
}

// n-subsets of L levels in lexicographic order as level patterns.
int32_t nxtLevCmb(GGSAtomData& g, int n, int L, int32_t& running) {
  // For n = 2 and L = 3 the patterns are "110", "101" and "011". With at most seven levels there
  // are no more than 35 subsets, so the limit of 40 cuts nothing for the trees built here.
  if (n < 1 || n > L || L > 8) return 0;
  int idx[8];
  for (int k = 0; k < n; ++k) idx[k] = k;
  for (int made = 0; made < 40; ++made) {
    if (running >= kLevelCombis) {
      running = kLevelCombis;
      return 1;
    }
    TreLevelCombi& rec = g.levComb[running++];
    std::memset(rec.pattern, 0, sizeof rec.pattern);
    for (int l = 0; l < L; ++l) rec.pattern[l] = '0';
    for (int k = 0; k < n; ++k) rec.pattern[idx[k]] = '1';
    // Finds the rightmost index that can still move up; the ones behind it are then packed
    // directly after it. When none can move, the last subset has been made.
    int k = n - 1;
    while (k >= 0 && idx[k] == L - n + k) --k;
    if (k < 0) break;
    ++idx[k];
    for (int q = k + 1; q < n; ++q) idx[q] = idx[q - 1] + 1;
  }
  if (running >= kLevelCombis) {
    running = kLevelCombis;
    return 1;
  }
  return 0;
}

// Trees already stored at a higher degree, or with fewer than d levels, get an empty range, so the
// later steps pass over them.
void gtLevCmb(GGSAtomData& g, int d) {
  TraceScope scope(15, "gtLevCmb()");
  int32_t running = 0;
  for (int c = 0; c < g.CMBNUM; ++c) {
    CombTree& ct = g.comb[c];
    ct.FrstCmb = static_cast<int16_t>(running);
    if (g.VLMRK[c] == 1 && ct.TreeLevCnt >= d) {
      if (nxtLevCmb(g, d, ct.TreeLevCnt, running) == 1) {
        // The tree that meets the limit takes no part, nor do the later ones.
        ct.LastCmb = ct.FrstCmb;
        // CMBNUM is not restored for the next degree, so the trees cut off here are missing from
        // the lower degrees as well.
        g.CMBNUM = c;
        return;
      }
    }
    ct.LastCmb = static_cast<int16_t>(running);
  }
}

// Builds every choice of one member per chosen level. Levels with two and three members start as
// "0", "1" and grow to "00", "01", "02", "10", "11", "12", each with the sum of its members'
// descriptors.
int32_t gtAdjCmb(GGSAtomData& g, int d) {
  Buffers& b = buffers();
  std::memset(b.val, 0, sizeof b.val);
  int32_t total = 0;
  for (int c = 0; c < g.CMBNUM; ++c) {
    CombTree& ct = g.comb[c];
    int32_t startC = total;
    bool dropTree = false;
    for (int r = ct.FrstCmb; r < ct.LastCmb; ++r) {
      TreLevelCombi& rec = g.levComb[r];
      rec.frstAdCmb = static_cast<int16_t>(total);
      int32_t startR = total;
      int chosen[7], nc = 0;
      for (int l = 0; l < 7 && rec.pattern[l] != 0; ++l)
        if (rec.pattern[l] == '1') chosen[nc++] = l;
      if (nc < 1) {
        rec.lastAdCmb = static_cast<int16_t>(total);
        continue;
      }
      int src = 0, cnt = 0;
      bool outside = false;
      int l1 = chosen[0];
      for (int e = 0; e < ct.levSize[l1]; ++e) {
        int tp = ct.FrstPos + ct.LevAt[l1][e];
        if (tp < 0 || tp >= kTrePos) {
          outside = true;
          break;
        }
        if (cnt >= kBufferCombis) break;
        std::memset(b.str[src][cnt], 0, 8);
        b.str[src][cnt][0] = static_cast<char>('0' + e);
        int niv = g.trePos[tp][0];
        b.val[src][cnt] = (niv >= 0 && niv < g.nivCount) ? g.nivDesc[g.nivSvInd[niv]] : 0u;
        ++cnt;
      }
      if (outside) {
        // Going back to startC also discards the combinations that earlier patterns of this tree
        // have added.
        total = startC;
        g.CMBNUM = c;
        dropTree = true;
        break;
      }
      bool overflow = false;
      for (int k = 1; k < nc && k < d && !overflow; ++k) {
        int lk = chosen[k], dst = 1 - src, n2 = 0;
        for (int a = 0; a < cnt && !overflow; ++a)
          for (int e = 0; e < ct.levSize[lk]; ++e) {
            int tp = ct.FrstPos + ct.LevAt[lk][e];
            if (tp < 0 || tp >= kTrePos) continue;
            // At most 39 combinations pass: levels of eight and four members fit with 32, while
            // eight and five would need 40 and overflow.
            if (n2 + 1 >= kBufferCombis) {
              overflow = true;
              break;
            }
            std::memcpy(b.str[dst][n2], b.str[src][a], 8);
            b.str[dst][n2][k] = static_cast<char>('0' + e);
            int niv = g.trePos[tp][0];
            uint32_t v = (niv >= 0 && niv < g.nivCount) ? g.nivDesc[g.nivSvInd[niv]] : 0u;
            b.val[dst][n2] = b.val[src][a] + v;
            ++n2;
          }
        src = dst;
        cnt = n2;
      }
      if (overflow) {
        // This pattern and the later ones of the tree drop out.
        total = startR;
        ct.LastCmb = static_cast<int16_t>(r);
        break;
      }
      if (total + cnt > kAdjCombis) {
        total = startC;
        g.CMBNUM = c;
        dropTree = true;
        break;
      }
      for (int k = 0; k < cnt; ++k) {
        std::memcpy(g.adjStr[total + k], b.str[src][k], 8);
        // The sum is divided by d + 1 in whole numbers, so at degree 2 descriptors 300 and 600
        // give 900 / 3 = 300. Both sides use the same d, which keeps their values comparable.
        g.cmbDescr[total + k] = b.val[src][k] / static_cast<uint32_t>(d + 1);
      }
      total += cnt;
      rec.lastAdCmb = static_cast<int16_t>(total);
    }
    if (dropTree) break;
  }
  g.adjCount = total;
  return total == 0 ? 1 : 0;
}

void stoTre(GGSAtomData& g) {
  for (int c = 0; c < g.CMBNUM; ++c) {
    const CombTree& ct = g.comb[c];
    for (int r = ct.FrstCmb; r < ct.LastCmb; ++r) {
      const TreLevelCombi& rec = g.levComb[r];
      for (int k = rec.frstAdCmb; k >= 0 && k < rec.lastAdCmb && k < g.adjCount; ++k) {
        uint32_t v = g.cmbDescr[g.cmbSvInd[k]];
        // A zero descriptor marks a combination that is not to be stored.
        if (v == 0) continue;
        // Clearing the mark keeps the tree out of all lower degrees, so it is stored only at the
        // highest degree that gave a match. Further combinations of the same degree are still
        // added.
        g.VLMRK[c] = 0;
        TreeStoreEntry& e = g.store[g.storeCount++];
        e.trecnt = c;
        std::memcpy(e.LevComb, rec.pattern, 8);
        std::memcpy(e.AdjComb, g.adjStr[k], 8);
        e.Descr = static_cast<int32_t>(v);
        if (g.storeCount >= kTreeStore) return;
      }
    }
  }
}

void traceDescriptors(const GGSAtomData& g, const char* title) {
  std::vector<int32_t> values(g.cmbDescr, g.cmbDescr + std::max<int32_t>(g.adjCount, 0));
  traceLongVector(values.data(), static_cast<int32_t>(values.size()), title, 0);
}

void combTre(int d) {
  TraceScope scope(15, "combTre()");
  GGSAtomData& E = ggsEduct();
  GGSAtomData& P = ggsProduct();
  for (GGSAtomData* g : {&E, &P}) {
    for (int c = 0; c < g->CMBNUM; ++c) g->VLMRK[c] = 1;
    g->storeCount = 0;
  }
  // The order inside the loop is fixed: patterns before combinations, both sides before ISOCMB,
  // and storing last, because the marks stoTre clears steer gtLevCmb at the next degree.
  for (; d >= 2; --d) {
    if (traceOn(15)) tracePrintf("\n----------- CMBTRE ----------- DEGREE:%d\n\n", d);
    gtLevCmb(E, d);
    gtLevCmb(P, d);
    if (traceOn(15)) {
      traceConnectTrees(E, "EDUCT", "---");
      traceConnectTrees(P, "PRODUCT", "---");
    }
    gtAdjCmb(E, d);
    gtAdjCmb(P, d);
    if (traceOn(15)) {
      traceDescriptors(E, "Edu CmbDescr");
      traceDescriptors(P, "Prod CmbDescr");
    }
    ISOCMB(E.adjCount, E.cmbDescr, E.cmbSvInd, P.adjCount, P.cmbDescr, P.cmbSvInd, 15);
    if (traceOn(15)) {
      traceVector(E.VLMRK, E.CMBNUM, "VLMRKE v", 0);
      traceVector(P.VLMRK, P.CMBNUM, "VLMRKP v", 0);
    }
    // stoTre writes an entry before it tests the limit, so it must not be entered with a full
    // store.
    if (E.storeCount < kTreeStore) stoTre(E);
    if (P.storeCount < kTreeStore) stoTre(P);
    if (traceOn(15)) {
      traceConnectTrees(E, "EDUCT", "+++++");
      traceConnectTrees(P, "PRODUCT", "+++++");
      if (traceLevel(15) > 1) {
        traceVector(E.VLMRK, E.CMBNUM, "VLMRKE n", 0);
        traceVector(P.VLMRK, P.CMBNUM, "VLMRKP n", 0);
      }
    }
  }
}

}  // namespace

std::vector<std::string> levelPatternsForTest(int n, int L) {
  GGSAtomData& g = ggsEduct();
  // Starting at 0 overwrites the level patterns held for the educt side.
  int32_t running = 0;
  nxtLevCmb(g, n, L, running);
  std::vector<std::string> out;
  for (int i = 0; i < running; ++i) out.emplace_back(g.levComb[i].pattern);
  return out;
}

int32_t conectTre() {
  TraceScope scope(15, "conectTre()");
  GGSAtomData& E = ggsEduct();
  GGSAtomData& P = ggsProduct();
  gtCmbTre(E);
  gtCmbTre(P);
  if (traceOn(15)) {
    traceConnectTrees(E, "EDUCT", "++-");
    traceConnectTrees(P, "PRODUCT", "++-");
  }
  // A degree above the smaller LEVMAX would have no trees on one side. If that value is below 2,
  // nothing is compared and both stores stay empty.
  combTre(std::min(E.LEVMAX, P.LEVMAX));
  return 0;
}

}  // namespace rxmap
