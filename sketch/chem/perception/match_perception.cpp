// Match perception. Hydrogen atoms with one bond (and hydrogen-bearing
// atom lists with one bond) are not counted: they only lower their
// neighbour's heavy degree. Every counted atom gets a list of feature
// codes; at most one code per rule, so the list is sized by the number of
// rules. The pair passes that feed the screening keys walk paths of up to
// four bonds and are the costly part; they are bounded by the search time
// limit.
#include "sketch/chem/perception/match_perception.h"

#include "core/memory/global_handle.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/chem/perception/search_clock.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_hydrogens.h"
#include "sketch/file/item_ordering.h"
#include "sketch/seams/pl_seam.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

// One code-producing rule each; no rule adds more than one code.
constexpr int32_t kMaxFeatureCodes = 29;
constexpr int32_t kStepsPerClockCheck = 256;
constexpr int32_t kPerceptionHookCode = 22;

// A pair of feature codes with the smaller first. SetPair sorts its codes the same way, so a cell
// listed the other way round would never be found set.
struct Cell {
  uint8_t p, q;
};

// Listed cells of the pair table whose relation bits become key bits
// 64 onwards, group by group.
constexpr Cell kSameAtom[] = {{1, 3},   {1, 22},  {2, 14},  {2, 15},  {2, 18},  {2, 21},  {2, 22},  {2, 23},
                              {2, 25},  {2, 30},  {3, 13},  {3, 14},  {3, 15},  {3, 18},  {3, 21},  {3, 22},
                              {3, 24},  {3, 25},  {3, 30},  {3, 31},  {4, 9},   {4, 22},  {4, 30},  {5, 17},
                              {5, 24},  {6, 6},   {6, 13},  {6, 14},  {6, 15},  {6, 21},  {9, 22},  {9, 25},
                              {10, 11}, {11, 25}, {17, 31}, {24, 30}, {24, 31}, {28, 31}, {29, 31}};
constexpr Cell kBonded[] = {{1, 27},  {2, 2},   {2, 6},   {2, 9},   {2, 11},  {2, 13},  {2, 14},  {2, 17},
                            {2, 18},  {2, 20},  {2, 21},  {2, 24},  {2, 27},  {2, 28},  {2, 30},  {2, 31},
                            {3, 5},   {3, 6},   {3, 9},   {3, 11},  {3, 14},  {3, 17},  {3, 18},  {3, 20},
                            {3, 22},  {3, 23},  {3, 24},  {3, 27},  {3, 30},  {3, 31},  {6, 6},   {6, 8},
                            {6, 16},  {9, 27},  {11, 11}, {11, 31}, {13, 24}, {17, 17}, {17, 24}, {17, 28},
                            {23, 24}, {24, 28}, {30, 30}};
constexpr Cell kTwoApart[] = {{2, 2},   {2, 5},   {2, 6},   {2, 9},   {2, 11},  {2, 14},  {2, 15},  {2, 16},
                              {2, 17},  {2, 20},  {2, 21},  {2, 22},  {2, 23},  {2, 24},  {2, 25},  {2, 27},
                              {2, 28},  {2, 30},  {2, 31},  {3, 5},   {3, 6},   {3, 9},   {3, 11},  {3, 13},
                              {3, 17},  {3, 18},  {3, 21},  {3, 22},  {3, 23},  {3, 24},  {3, 25},  {3, 27},
                              {3, 30},  {3, 31},  {6, 6},   {6, 8},   {11, 11}, {11, 31}, {17, 17}, {17, 24},
                              {24, 24}, {27, 27}, {31, 31}};
constexpr Cell kThreeApart[] = {{2, 2},   {2, 5},   {2, 6},   {2, 9},   {2, 11},  {2, 13},  {2, 14},
                                {2, 17},  {2, 18},  {2, 20},  {2, 21},  {2, 22},  {2, 23},  {2, 24},
                                {2, 27},  {2, 28},  {2, 30},  {2, 31},  {3, 5},   {3, 6},   {3, 9},
                                {3, 11},  {3, 14},  {3, 15},  {3, 17},  {3, 18},  {3, 20},  {3, 21},
                                {3, 22},  {3, 23},  {3, 24},  {3, 27},  {3, 28},  {3, 30},  {3, 31},
                                {6, 6},   {11, 11}, {17, 17}, {17, 24}, {24, 24}, {31, 31}};
constexpr Cell kFourApart[] = {{2, 2}, {11, 11}, {17, 17}, {17, 24}, {24, 24}, {25, 25}};
constexpr Cell kSingleBond[] = {{11, 11}, {9, 10}, {10, 10}, {3, 3}, {2, 2}, {17, 24}, {17, 28}, {24, 25}, {25, 28}};
constexpr Cell kDoubleBond[] = {{2, 2}, {3, 3}, {17, 24}, {17, 28}, {28, 28}};
constexpr Cell kAromaticBond[] = {{3, 3}, {11, 11}};

// One relation between two atoms: its bit in the pair table and the cells that earn a key for it.
struct CellGroup {
  uint8_t bit;
  const Cell* cells;
  size_t count;
};
// The order of groups and cells fixes the key numbers. The 39 same-atom cells take keys 64 to 102,
// so the bonded ones start at 103; inserting a cell shifts the keys after it, and keys computed
// earlier no longer compare.
constexpr CellGroup kCellGroups[] = {
    {0x01, kSameAtom, std::size(kSameAtom)},       {0x02, kBonded, std::size(kBonded)},
    {0x04, kTwoApart, std::size(kTwoApart)},       {0x08, kThreeApart, std::size(kThreeApart)},
    {0x10, kFourApart, std::size(kFourApart)},     {0x20, kSingleBond, std::size(kSingleBond)},
    {0x40, kDoubleBond, std::size(kDoubleBond)},   {0x80, kAromaticBond, std::size(kAromaticBond)}};
constexpr int32_t kFirstPairKey = 64;

// Code counts that set key bits: code, minimum count, key bit.
struct Threshold {
  uint8_t code, minimum, bit;
};
// For example {31, 2, 61} sets key 61 when code 31 was given at least twice in the sketch. The
// entries fill keys 37 to 63, between the counter keys and the pair keys.
constexpr Threshold kThresholds[] = {{31, 1, 60}, {31, 2, 61}, {31, 3, 62}, {8, 1, 63},  {20, 1, 37}, {28, 1, 38},
                                     {24, 1, 39}, {24, 2, 40}, {24, 3, 41}, {17, 1, 42}, {17, 2, 43}, {17, 3, 44},
                                     {22, 2, 45}, {22, 3, 46}, {23, 1, 47}, {11, 1, 48}, {11, 3, 49}, {4, 1, 50},
                                     {4, 2, 51},  {21, 1, 52}, {21, 2, 53}, {18, 1, 54}, {18, 2, 55}, {16, 1, 56},
                                     {15, 1, 57}, {25, 1, 58}, {25, 3, 59}};

// Codes of the latest perception that got as far as assigning them, indexed by the atom numbers
// before Apply reorders the atoms.
std::vector<std::vector<int32_t>> g_lastCodes;

struct Neighbour {
  int32_t atom, bond;
};

// The same elements for which FeatureCodes sets named; the two lists have to stay in step.
bool IsNamedElement(int32_t e) {
  return e == 15 || e == 14 || e == 8 || e == 7 || e == 9 || e == 17 || e == 35 || e == 53 || e == 16;
}

// The working state of one perception.
class Perception {
 public:
  Perception(Sketch* s, int mode) : s_(s), mode_(mode), n_(s->atomCount) {}

  int Run();

 private:
  bool Tick();
  void AtomValues();
  void NeighbourPass();
  void FeatureCodes();
  bool Invariants();
  bool ScreeningKeys(uint8_t* keys);
  // Records a relation between two codes in the upper half of a 32 by 32 table. Codes 22 and 3 are
  // swapped and land in cell 32 * 3 + 22 = 118; codes must stay below 32.
  void SetPair(int32_t a, int32_t b, uint8_t bit) {
    if (a > b) std::swap(a, b);
    pairs_[static_cast<size_t>(32 * a + b)] |= bit;
  }
  void Apply();
  // The sort key: the invariant, with uncounted atoms after every counted
  // one. A counted atom whose invariant is 0 (a lone methane, say) would
  // otherwise share a class with the drawn hydrogens and take a position
  // that depends on where the hydrogens were drawn, and the exact test
  // would then depend on the drawing order.
  int64_t OrderKey(int32_t a) const {
    size_t i = static_cast<size_t>(a);
    return isCounted_[i] ? ec_[i] : -1;
  }
  const int8_t* Codes(int32_t a) const { return &codes_[static_cast<size_t>(a) * kMaxFeatureCodes]; }
  int32_t CodeCount(int32_t a) const { return codeCount_[static_cast<size_t>(a)]; }
  void AddCode(int32_t a, int32_t code) {
    int32_t& k = codeCount_[static_cast<size_t>(a)];
    if (k < kMaxFeatureCodes) codes_[static_cast<size_t>(a) * kMaxFeatureCodes + static_cast<size_t>(k++)] = static_cast<int8_t>(code);
  }

  Sketch* s_;
  int mode_;
  int32_t n_;
  SearchClock clock_;
  int64_t steps_ = 0;
  bool passed_ = false;
  bool stopped_ = false;
  // all_ holds every live neighbour of an atom, counted_ only the counted ones. Both keep the item
  // index of the connecting bond.
  std::vector<std::vector<Neighbour>> all_, counted_;
  std::vector<int32_t> isCounted_, heavyDeg_, heavySum_, hcount_, hetero_, branch_;
  std::vector<int32_t> hn_, bn_, ring_, chain_, arom_, single_, unsat_, cc_;
  std::vector<int8_t> codes_;
  std::vector<int32_t> codeCount_;
  // Counters of sketch-wide features, used from index 1 to 19; counter k above 0 sets key 16 + k
  // in ScreeningKeys.
  std::array<int32_t, 20> c_{};
  std::vector<int32_t> ec_;
  std::vector<int32_t> perm_;
  std::array<uint8_t, 1024> pairs_{};
};

// Looks at the clock on each 256th call only. stopped_ stays set, so later calls answer false at
// once. passed_ has a second use: ScreeningKeys reads it to cut the four-bond walk.
bool Perception::Tick() {
  if (stopped_) return false;
  if (++steps_ % kStepsPerClockCheck != 0) return true;
  if (!passed_) {
    passed_ = SearchClockPassed(&clock_, kLongSearchSeconds) != 0;
  } else if (LongSearchHook(kPerceptionHookCode, 0) != 0) {
    stopped_ = true;
    return false;
  }
  return true;
}

// Gives 1 for a ring bond and 2 for a chain bond as NeighbourPass counts them. Outside exact mode
// a drawn chain bond gives 0, since it may lie in a ring of the target, and only the bond's query
// topology can make it count. A ring bond with topology 2 gives 1 | 2 = 3 and counts as neither.
int32_t BondClass(const SkBond* b, int mode) {
  int32_t ring = BondRingState(b);
  if (mode == kMatchExact) return ring;
  if (ring == 2) return 0;
  return ring | BondQueryTopology(b);
}

bool IsAromaticBond(const SkBond* b) { return BondAromState(b) == 1 || SkBondType(b) == 4; }

// Collects the values of each atom from its own record and bonds. The three loops cannot be
// merged: the neighbour lists serve the hydrogen-bearing lists in the second loop, and the third
// needs all the final degrees and isCounted_ flags.
void Perception::AtomValues() {
  size_t n = static_cast<size_t>(n_);
  all_.assign(n, {});
  counted_.assign(n, {});
  isCounted_.assign(n, 1);
  heavyDeg_.assign(n, 0);
  heavySum_.assign(n, 0);
  hcount_.assign(n, 0);
  hetero_.assign(n, 0);
  branch_.assign(n, 0);
  for (int32_t i = 0; i < n_; ++i) {
    const SkAtom* a = SkRec<SkAtom>(s_, i);
    const int32_t* list = SkAtomBondList(a);
    for (int32_t k = 0; k < AtomBondTotal(a); ++k) {
      const SkBond* b = LiveBond(s_, list[k]);
      if (!b) continue;
      int32_t o = BondOtherAtom(b, i);
      if (o >= 0 && o < n_) all_[static_cast<size_t>(i)].push_back({o, list[k]});
    }
  }
  for (int32_t i = 0; i < n_; ++i) {
    const SkAtom* a = SkRec<SkAtom>(s_, i);
    int32_t hn = SkCountHydrogenNeighbors(s_, i);
    // Added rather than assigned, because an atom list with a lower number may already have
    // subtracted from this atom. If list atom 0 hangs on atom 4, entry 4 stands at -h before its
    // own degree arrives.
    heavyDeg_[static_cast<size_t>(i)] += a->bondCount - hn;
    heavySum_[static_cast<size_t>(i)] += a->orderSum - hn;
    // Exact mode compares whole molecules and takes the total hydrogen count. In a substructure
    // only drawn hydrogens count, since an open position may carry something else in the target.
    hcount_[static_cast<size_t>(i)] = mode_ == kMatchExact ? SkGetAtomTotalHydrogens(s_, i) : hn;
    hetero_[static_cast<size_t>(i)] = IsHeteroForMatch(s_, i);
    // A hydrogen with no bond or with several is still counted like other atoms.
    if (a->element == kElemHydrogen && a->bondCount == 1) isCounted_[static_cast<size_t>(i)] = 0;
    if (a->element == kElemList && a->bondCount == 1) {
      int32_t h = AtomListHydrogens(a);
      if (h > 0) {
        isCounted_[static_cast<size_t>(i)] = 0;
        for (const Neighbour& nb : all_[static_cast<size_t>(i)]) {
          heavyDeg_[static_cast<size_t>(nb.atom)] -= h;
          heavySum_[static_cast<size_t>(nb.atom)] -= h;
        }
      }
    }
  }
  for (int32_t i = 0; i < n_; ++i) {
    branch_[static_cast<size_t>(i)] = heavyDeg_[static_cast<size_t>(i)] > 2;
    for (const Neighbour& nb : all_[static_cast<size_t>(i)])
      if (isCounted_[static_cast<size_t>(nb.atom)]) counted_[static_cast<size_t>(i)].push_back(nb);
  }
}

// Each counted atom tells its counted neighbours whether it is hetero or branched, and tallies its
// own bonds by kind. Afterwards hn_ and bn_ hold the number of hetero and branched neighbours of
// an atom.
void Perception::NeighbourPass() {
  size_t n = static_cast<size_t>(n_);
  for (auto* v : {&hn_, &bn_, &ring_, &chain_, &arom_, &single_, &unsat_, &cc_}) v->assign(n, 0);
  for (int32_t u = 0; u < n_; ++u) {
    size_t ui = static_cast<size_t>(u);
    if (!isCounted_[ui]) continue;
    const SkAtom* ua = SkRec<SkAtom>(s_, u);
    for (const Neighbour& nb : counted_[ui]) {
      size_t vi = static_cast<size_t>(nb.atom);
      const SkBond* b = SkRec<SkBond>(s_, nb.bond);
      if (hetero_[ui]) ++hn_[vi];
      if (branch_[ui]) ++bn_[vi];
      int32_t cls = BondClass(b, mode_);
      if (cls == 1) ++ring_[ui];
      if (cls == 2) ++chain_[ui];
      // An aromatic bond enters neither the single nor the unsaturated tally, whatever its drawn
      // type, so alternative drawings of one ring agree.
      if (IsAromaticBond(b)) {
        ++arom_[ui];
        continue;
      }
      int32_t t = SkBondType(b);
      if (t == 1) ++single_[ui];
      if (t == 2 || t == 3) {
        unsat_[ui] = 1;
        if (ua->element == kElemCarbon && SkRec<SkAtom>(s_, nb.atom)->element == kElemCarbon) cc_[ui] = 1;
      }
    }
  }
}

// Turns the tallies into feature codes and sketch-wide counters. It reads values of neighbours, so
// AtomValues and NeighbourPass must have finished for the whole sketch.
void Perception::FeatureCodes() {
  size_t n = static_cast<size_t>(n_);
  codes_.assign(n * kMaxFeatureCodes, 0);
  codeCount_.assign(n, 0);
  for (int32_t a = 0; a < n_; ++a) {
    size_t i = static_cast<size_t>(a);
    if (!isCounted_[i]) continue;
    const SkAtom* at = SkRec<SkAtom>(s_, a);
    int32_t e = at->element;
    int32_t R = ring_[i], C = chain_[i], Ar = arom_[i], S = single_[i], HN = hn_[i], BN = bn_[i];
    int32_t deg = heavyDeg_[i], h = hcount_[i];
    bool het = hetero_[i] != 0, br = branch_[i] != 0;
    // The counters run on over all atoms, so a copy is needed to see which of the first nine this
    // atom raises; that earns it code 30 at the end.
    std::array<int32_t, 10> before{};
    for (int k = 1; k <= 9; ++k) before[static_cast<size_t>(k)] = c_[static_cast<size_t>(k)];
    if (R > 0) ++c_[17];
    if (Ar > 0) ++c_[16];
    int32_t l = 0, nn = 0, lsum = 0, m = 0, msum = 0;
    bool neighbourBranch = false;
    // This atom is itself among the neighbours of f, so its own share is taken off before f is
    // judged. If it is branched and f has bn_ 1, that one is this atom and 1 > 1 is false; with
    // bn_ 2 another branched atom lies beyond f. ha does the same for hetero atoms.
    int32_t ba = br ? 1 : 0, ha = het ? 1 : 0;
    for (const Neighbour& f : counted_[i]) {
      size_t fi = static_cast<size_t>(f.atom);
      bool rose = false;
      if (bn_[fi] > ba) {
        ++l;
        ++nn;
        rose = true;
      }
      if (branch_[fi]) {
        neighbourBranch = true;
        // A neighbour that is branched and also has another branched neighbour adds to nn only
        // once.
        if (!rose) ++nn;
      }
      lsum += bn_[fi] - ba;
      if (hn_[fi] > ha) ++m;
      msum += hn_[fi] - ha;
    }
    bool named = false;
    if (C > 1) AddCode(a, 1);
    if (het) AddCode(a, 2);
    if (br) AddCode(a, 3);
    if (S > 2) AddCode(a, 4);
    if (het && h > 0) AddCode(a, 5);
    if (e == kElemCarbon && deg > 1 && h > 1) AddCode(a, 6);
    if (e == kElemCarbon && deg > 0 && h > 2) AddCode(a, 8);
    if (R > 0 && C > 0) AddCode(a, 9);
    if (Ar > 0 && S > 0) AddCode(a, 10);
    // The second rule for code 6. An atom that meets both rules holds the code twice, and that
    // sets the same-atom cell {6, 6}.
    if (Ar > 0 && h > 0) AddCode(a, 6);
    if (cc_[i]) AddCode(a, 13);
    if (deg > 3) ++c_[1];
    if (deg > 4) ++c_[2];
    if (R > 3) ++c_[3];
    if (e == 15) {
      ++c_[4];
      named = true;
    }
    if (e == 14) {
      ++c_[5];
      named = true;
    }
    if (at->chg != 0) ++c_[6];
    if (at->msdif != 0) ++c_[7];
    // Bond order above one per heavy bond: degree 2 with an order sum of 4 leaves 2 and counts,
    // while a single double bond leaves 1 and does not.
    if (heavySum_[i] - deg > 1) ++c_[8];
    if (l > 1) AddCode(a, 14);
    if (nn > 1 && neighbourBranch && l > 0) AddCode(a, 15);
    if (br && BN > 0) AddCode(a, 16);
    if (e == 8) {
      AddCode(a, 17);
      named = true;
      if (deg > 1) ++c_[18];
    }
    if (m > 1) AddCode(a, 18);
    if (l > 2 || (l > 1 && lsum > 2)) AddCode(a, 20);
    if (BN > 1) {
      AddCode(a, 21);
      if (BN > 2) ++c_[10];
    }
    if (HN > 1) AddCode(a, 22);
    if (m > 2 || (m > 1 && msum > 2)) AddCode(a, 20);
    if (e == 7) {
      AddCode(a, 24);
      named = true;
    }
    if (unsat_[i]) AddCode(a, 25);
    if (e == 9 || e == 17 || e == 35 || e == 53) {
      AddCode(a, 27);
      named = true;
      ++c_[e == 9 ? 12 : e == 17 ? 13 : e == 35 ? 14 : 15];
    }
    if (e == 16) {
      AddCode(a, 28);
      named = true;
    }
    if (het && R > 0) AddCode(a, 31);
    if (at->flags & kAtomInThreeRing) {
      AddCode(a, 29);
      ++c_[11];
    }
    if (R > 2) AddCode(a, 11);
    if (HN > 2) AddCode(a, 23);
    if (het && !named && !IsNamedElement(e) && e < 257) ++c_[9];
    bool rose = false;
    for (int k = 1; k <= 9; ++k)
      if (c_[static_cast<size_t>(k)] > before[static_cast<size_t>(k)]) rose = true;
    if (rose) AddCode(a, 30);
  }
}

// Gives each counted atom a number from its own codes and those up to two bonds away, weighted 64,
// 16 and 1. Code sums of 5 for the atom, 7 for its neighbours and 3 beyond give 320 + 112 + 3 =
// 435. Uncounted atoms keep 0.
bool Perception::Invariants() {
  size_t n = static_cast<size_t>(n_);
  std::vector<int32_t> inv(n, 0);
  for (size_t a = 0; a < n; ++a)
    for (int32_t k = 0; k < CodeCount(static_cast<int32_t>(a)); ++k) inv[a] += Codes(static_cast<int32_t>(a))[k];
  ec_.assign(n, 0);
  // Holds the last atom whose surroundings reached this one, which saves clearing it for each
  // atom. The atom and its neighbours are stamped first, so far adds only atoms exactly two bonds
  // away, each once even when two paths lead there.
  std::vector<int32_t> stamp(n, -1);
  for (int32_t a = 0; a < n_; ++a) {
    if (!Tick()) return false;
    size_t ai = static_cast<size_t>(a);
    if (!isCounted_[ai]) continue;
    int32_t near = 0, far = 0;
    stamp[ai] = a;
    for (const Neighbour& f : counted_[ai]) stamp[static_cast<size_t>(f.atom)] = a;
    for (const Neighbour& f : counted_[ai]) {
      near += inv[static_cast<size_t>(f.atom)];
      for (const Neighbour& g : counted_[static_cast<size_t>(f.atom)]) {
        size_t gi = static_cast<size_t>(g.atom);
        if (stamp[gi] == a) continue;
        stamp[gi] = a;
        far += inv[gi];
      }
    }
    ec_[ai] = inv[ai] * 64 + 16 * near + far;
  }
  return true;
}

// Sets the substructure keys from code counts, counters and pairs of codes at up to four bonds.
// Counter 19 is still growing in the second pair pass, so the counter keys are set after it.
bool Perception::ScreeningKeys(uint8_t* keys) {
  std::array<int32_t, 32> histogram{};
  for (int32_t a = 0; a < n_; ++a)
    for (int32_t k = 0; k < CodeCount(a); ++k) ++histogram[static_cast<size_t>(Codes(a)[k])];
  auto setKey = [&](int32_t bit) { keys[bit / 8] = static_cast<uint8_t>(keys[bit / 8] | (1u << (bit % 8))); };
  for (const Threshold& t : kThresholds)
    if (histogram[t.code] >= t.minimum) setKey(t.bit);
  // First pair pass: the same atom, bonded atoms and atoms three bonds apart.
  for (int32_t a = 0; a < n_; ++a) {
    if (!Tick()) return false;
    size_t ai = static_cast<size_t>(a);
    if (!isCounted_[ai]) continue;
    for (int32_t x = 0; x < CodeCount(a); ++x)
      for (int32_t y = x + 1; y < CodeCount(a); ++y) SetPair(Codes(a)[x], Codes(a)[y], 0x01);
    for (const Neighbour& nb : counted_[ai]) {
      int32_t b = nb.atom;
      // Handles each bond from its lower-numbered end only.
      if (b < a) continue;
      const SkBond* bond = SkRec<SkBond>(s_, nb.bond);
      // Aromatic wins over the drawn type. A triple bond gets no bit of its own and records only
      // the bonded relation.
      uint8_t bondBit = IsAromaticBond(bond) ? 0x80 : SkBondType(bond) == 1 ? 0x20 : SkBondType(bond) == 2 ? 0x40 : 0;
      for (int32_t x = 0; x < CodeCount(a); ++x)
        for (int32_t y = 0; y < CodeCount(b); ++y) SetPair(Codes(a)[x], Codes(b)[y], static_cast<uint8_t>(0x02 | bondBit));
      // Paths run kn - a - b - ln, so the two ends lie three bonds apart; the tests drop paths
      // that step back or close a three-membered ring. Uncounted atoms in all_ have no codes and
      // add nothing.
      for (const Neighbour& kn : counted_[ai]) {
        if (kn.atom == b) continue;
        for (const Neighbour& ln : all_[static_cast<size_t>(b)]) {
          if (ln.atom == a || ln.atom == kn.atom) continue;
          for (int32_t x = 0; x < CodeCount(kn.atom); ++x)
            for (int32_t y = 0; y < CodeCount(ln.atom); ++y) SetPair(Codes(kn.atom)[x], Codes(ln.atom)[y], 0x08);
        }
      }
    }
  }
  // Second pass: atoms two bonds apart, and four bonds apart until the
  // time limit cuts it short.
  bool cut = false;
  for (int32_t a = 0; a < n_; ++a) {
    size_t ai = static_cast<size_t>(a);
    if (!isCounted_[ai]) continue;
    const auto& around = counted_[ai];
    for (size_t pi = 0; pi < around.size(); ++pi) {
      if (!Tick()) return false;
      int32_t P = around[pi].atom;
      for (size_t qi = pi + 1; qi < around.size(); ++qi) {
        int32_t Q = around[qi].atom;
        for (int32_t x = 0; x < CodeCount(P); ++x)
          for (int32_t y = 0; y < CodeCount(Q); ++y) SetPair(Codes(P)[x], Codes(Q)[y], 0x04);
        // Paths no longer walked are taken as present: each cell gets the four-bond bit and
        // counter 19 is set, so the keys claim too much rather than too little.
        // DropCutFourBondKeys looks for this pattern. The two-bond pairs are still completed.
        if (!cut && passed_) {
          cut = true;
          for (uint8_t& cell : pairs_) cell |= 0x10;
          c_[19] = 1;
        }
        if (cut) continue;
        for (const Neighbour& in : counted_[static_cast<size_t>(P)]) {
          int32_t I = in.atom;
          if (I == a || I == Q) continue;
          if (!Tick()) return false;
          for (const Neighbour& jn : counted_[static_cast<size_t>(Q)]) {
            int32_t J = jn.atom;
            if (J == a || J == P || J == I) continue;
            for (int32_t x = 0; x < CodeCount(I); ++x)
              for (int32_t y = 0; y < CodeCount(J); ++y) SetPair(Codes(I)[x], Codes(J)[y], 0x10);
            for (const Neighbour& jj : all_[static_cast<size_t>(J)])
              if (jj.atom == I) ++c_[19];
          }
        }
      }
    }
  }
  for (int k = 1; k <= 19; ++k)
    if (c_[static_cast<size_t>(k)] > 0) setKey(16 + k);
  int32_t entry = 0;
  for (const CellGroup& g : kCellGroups)
    for (size_t k = 0; k < g.count; ++k, ++entry)
      if (pairs_[static_cast<size_t>(32 * g.cells[k].p + g.cells[k].q)] & g.bit) setKey(kFirstPairKey + entry);
  // The first two bytes carry the invariant sum in exact mode and stay 0 here; the keys set above
  // start at 17.
  keys[0] = keys[1] = 0;
  return true;
}

// Puts the atom records in sorted order: new atom i is the atom the sort
// placed at position i.
void Perception::Apply() {
  // at and where are inverses of each other and must change together with each swap. For the order
  // {2, 0, 1} slots 0 and 2 are swapped first, giving {2, 1, 0}, then slots 1 and 2, giving {2, 0,
  // 1}.
  std::vector<int32_t> at(static_cast<size_t>(n_));  // which old atom each slot holds now
  std::vector<int32_t> where(static_cast<size_t>(n_));
  for (int32_t i = 0; i < n_; ++i) at[static_cast<size_t>(i)] = where[static_cast<size_t>(i)] = i;
  for (int32_t i = 0; i < n_; ++i) {
    int32_t want = perm_[static_cast<size_t>(i)];
    int32_t from = where[static_cast<size_t>(want)];
    if (from == i) continue;
    SwapItemSlots(s_, i, from);
    int32_t displaced = at[static_cast<size_t>(i)];
    at[static_cast<size_t>(from)] = displaced;
    where[static_cast<size_t>(displaced)] = from;
    at[static_cast<size_t>(i)] = want;
    where[static_cast<size_t>(want)] = i;
  }
  FinalizeReadSketch(s_);
}

// Computes the keys and, in exact mode, the class table, and then sorts the atoms. The key block
// is allocated once and kept on the sketch. Since Apply comes last, a stopped perception leaves
// the atom order as it was.
int Perception::Run() {
  StartSearchClock(&clock_);
  if (!s_->perceptionData) s_->perceptionData = qelGlobalAlloc(kMatchKeyBytes);
  if (!s_->perceptionData) return 0;
  auto* keys = static_cast<uint8_t*>(QELGlobalLock(s_->perceptionData));
  if (!keys) return 0;
  std::memset(keys, 0, kMatchKeyBytes);
  AtomValues();
  NeighbourPass();
  FeatureCodes();
  // Copied before Apply, so that the test access can use the atom numbers the caller drew.
  g_lastCodes.assign(static_cast<size_t>(n_), {});
  for (int32_t a = 0; a < n_; ++a)
    g_lastCodes[static_cast<size_t>(a)].assign(Codes(a), Codes(a) + CodeCount(a));
  bool ok = Invariants();
  if (ok) {
    perm_.resize(static_cast<size_t>(n_));
    for (int32_t i = 0; i < n_; ++i) perm_[static_cast<size_t>(i)] = i;
    // Sorts the atom numbers by falling key, which puts the uncounted atoms with their -1 last.
    // The sketch itself is not touched until Apply.
    for (int32_t i = 0; i < n_; ++i)
      for (int32_t j = i + 1; j < n_; ++j)
        if (OrderKey(perm_[static_cast<size_t>(j)]) > OrderKey(perm_[static_cast<size_t>(i)]))
          std::swap(perm_[static_cast<size_t>(i)], perm_[static_cast<size_t>(j)]);
    if (mode_ == kMatchExact) {
      // The sum does not depend on the atom order, so equal structures agree in these two bytes. A
      // sum of 70000 = 0x11170 stores 0x70 and 0x11.
      uint32_t sum = 0;
      for (int32_t v : ec_) sum += static_cast<uint32_t>(v);
      keys[0] = static_cast<uint8_t>(sum & 0xFF);
      keys[1] = static_cast<uint8_t>((sum >> 8) & 0xFF);
      // Atoms with equal keys form one class, given by its first and last sorted position. Keys 9,
      // 5, 5, -1 give firsts 0, 1, 1, 3 and lasts 0, 2, 2, 3. The entries are indexed by the new
      // atom numbers and fit the sketch only after Apply.
      auto* classes = new MatchClasses;
      classes->classFirst.assign(static_cast<size_t>(n_), 0);
      classes->classLast.assign(static_cast<size_t>(n_), 0);
      for (int32_t i = 0; i < n_;) {
        int32_t j = i;
        int64_t v = OrderKey(perm_[static_cast<size_t>(i)]);
        while (j + 1 < n_ && OrderKey(perm_[static_cast<size_t>(j + 1)]) == v) ++j;
        for (int32_t k = i; k <= j; ++k) {
          classes->classFirst[static_cast<size_t>(k)] = i;
          classes->classLast[static_cast<size_t>(k)] = j;
        }
        i = j + 1;
      }
      // The sketch owns the table, so the previous one is released before the pointer is replaced.
      FreeMatchClasses(s_);
      s_->atomOrderData = classes;
    } else {
      ok = ScreeningKeys(keys);
    }
  }
  QELGlobalUnlock(s_->perceptionData);
  if (!ok) {
    NoteSearchStopped();
    return 0;
  }
  Apply();
  return 1;
}

}  // namespace

// Tells whether an atom is certain not to be carbon or hydrogen, as far as the match uses it. One
// carbon or hydrogen in a list is enough for 0. A negated list counts as hetero only when it
// excludes carbon, since it could otherwise be carbon itself.
int IsHeteroForMatch(Sketch* s, int32_t atom) {
  const SkAtom* a = LiveAtom(s, atom);
  if (!a) return 0;
  int32_t e = a->element;
  if (e == kElemQ) return 1;
  if (e == kElemList) {
    for (int32_t k = 1; k <= SkGetAtomRecListCount(a); ++k) {
      int32_t x = SkGetAtomRecListElement(a, k);
      if (x == kElemCarbon || x == kElemHydrogen) return 0;
    }
    return 1;
  }
  if (e == kElemNotList) {
    for (int32_t k = 1; k <= SkGetAtomRecListCount(a); ++k)
      if (SkGetAtomRecListElement(a, k) == kElemCarbon) return 1;
    return 0;
  }
  return e < 257 && e != kElemHydrogen && e != kElemCarbon;
}

// Exchanges the record references of two slots and leaves their other fields, such as type and
// flags, in place. Apply calls it for atom slots only.
void SwapItemSlots(Sketch* s, int32_t a, int32_t b) {
  if (!SkValidItem(s, a) || !SkValidItem(s, b) || a == b) return;
  SkObjSlot& x = s->items[a];
  SkObjSlot& y = s->items[b];
  std::swap(x.recNumber, y.recNumber);
  std::swap(x.recSize, y.recSize);
  std::swap(x.rec, y.rec);
  std::swap(x.recBlock, y.recBlock);
  std::swap(x.recOffset, y.recOffset);
}

// Any mode other than kMatchExact is treated as a substructure perception. The passes read atom
// records without further checks, so a dead atom among the first atomCount items is refused here.
int PerceiveForMatch(Sketch* s, int mode) {
  if (!s || s->atomCount <= 0 || s->atomCount > s->itemCount) return 0;
  for (int32_t i = 0; i < s->atomCount; ++i)
    if (!LiveAtom(s, i)) return 0;
  Perception p(s, mode == kMatchExact ? kMatchExact : kMatchSubstructure);
  return p.Run();
}

void FreeMatchClasses(Sketch* s) {
  if (!s || !s->atomOrderData) return;
  delete static_cast<MatchClasses*>(s->atomOrderData);
  s->atomOrderData = nullptr;
}

// The table still belongs to the sketch: the pointer ends with FreeMatchClasses or the next exact
// perception that completes.
const MatchClasses* GetMatchClasses(Sketch* s) {
  return s ? static_cast<const MatchClasses*>(s->atomOrderData) : nullptr;
}

// Removes the four-bond keys when they look like the result of a cut walk, that is when keys 230
// to 235 and key 35 are all set. If one is missing the walk was complete and nothing changes. A
// sketch that earns all seven by itself loses them too, which only makes its keys say less.
int DropCutFourBondKeys(uint8_t keys[kMatchKeyBytes]) {
  // The four-bond pair keys follow the groups before them; the count of
  // four-bond ring closures is key 16 + 19.
  int32_t first = kFirstPairKey;
  for (const CellGroup& g : kCellGroups) {
    if (g.cells == kFourApart) break;
    first += static_cast<int32_t>(g.count);
  }
  std::vector<int32_t> bits;
  for (int32_t k = 0; k < static_cast<int32_t>(std::size(kFourApart)); ++k) bits.push_back(first + k);
  bits.push_back(16 + 19);
  for (int32_t bit : bits)
    if (!(keys[bit / 8] & (1u << (bit % 8)))) return 0;
  for (int32_t bit : bits) keys[bit / 8] = static_cast<uint8_t>(keys[bit / 8] & ~(1u << (bit % 8)));
  return 1;
}

int GetMatchKeys(Sketch* s, uint8_t out[kMatchKeyBytes]) {
  if (!s || !s->perceptionData) return 0;
  const auto* keys = static_cast<const uint8_t*>(QELGlobalLock(s->perceptionData));
  if (!keys) return 0;
  std::memcpy(out, keys, kMatchKeyBytes);
  QELGlobalUnlock(s->perceptionData);
  return 1;
}

// Takes the atom number from before the sort, and gives an empty list for a number outside the
// last sketch.
std::vector<int32_t> LastMatchFeatureCodesForTest(int32_t atom) {
  if (atom < 0 || static_cast<size_t>(atom) >= g_lastCodes.size()) return {};
  return g_lastCodes[static_cast<size_t>(atom)];
}
