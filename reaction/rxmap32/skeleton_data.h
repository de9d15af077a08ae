// The per-side data of the common-skeleton search: the skeleton molecule of
// the atoms still free, its roots with their neighbour combinations, the
// trees grown from every root, the descriptor candidate list of the current
// phase and the combination lists of one sphere. One instance per side.
#pragma once

#include "reaction/rxmap32/rxmap32.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rxmap {

constexpr int kTreesPerRoot = 40;
constexpr int kNivEntries = 1500;
constexpr int kCombTrees = 100;
constexpr int kTrePos = 800;
constexpr int kLevelCombis = 384;
constexpr int kAdjCombis = 1200;
constexpr int kTreeStore = 800;
constexpr int kSolutionTrees = 200;
constexpr uint32_t kDescriptorScale = 1073741800u;

// One choice of k bond rows of a root.
struct AdjMember {
  int16_t k = 0;
  int16_t rows[5] = {};
  uint32_t descr = 0;
};

struct GGSTree {
  int16_t TreFirst = 0;
  int16_t TreLast = 0;        // < 0: retired, size |TreLast|
  std::vector<int16_t> LVFSTP;  // per position
  std::vector<int16_t> LVLSTP;
  std::vector<int16_t> atoms;   // per position
  std::vector<int16_t> mark;    // per atom (index atom - 1): 0, 1 = root, else joining row
  int16_t TreSize = 0;
  int32_t TreDescr = 0;
};

struct GGSRoot {
  int16_t atom = 0;
  int16_t weight = 1;
  int16_t adjCount = 0;
  int16_t frsAd[15] = {};
  int16_t lstad[15] = {};
  int16_t lastTree = 0;  // -1: closed
  std::vector<GGSTree> trees;
};

struct CombTree {
  int16_t AtID = 0, TreID = 0, FrstPos = 0, LastPos = 0, TreeLevCnt = 0, FrstCmb = 0, LastCmb = 0;
  int16_t levSize[8] = {};
  int16_t LevAt[8][8] = {};
};

struct TreLevelCombi {
  char pattern[9] = {};
  int16_t frstAdCmb = 0;
  int16_t lastAdCmb = 0;
};

struct TreeStoreEntry {
  int32_t trecnt = 0;
  char LevComb[8] = {};
  char AdjComb[8] = {};
  int32_t Descr = 0;
};

struct GGSAtomData {
  bool educt = true;
  int32_t treesPerRoot = 0;
  // Skeleton molecule: atoms 1..n, rows 1..nbonds.
  int16_t natoms = 0;
  int16_t nbonds = 0;
  std::vector<int16_t> attyp, nhydro, npiel, bfirst, blast, val;
  std::vector<int16_t> blist[3];
  RxMolRecord mol{};  // views of the vectors above, for pricing
  int16_t VLCNT = 0;
  std::vector<int16_t> VLDAT;
  std::vector<int16_t> orgps;
  std::vector<double> value;
  std::vector<int16_t> rootWork;
  std::vector<int16_t> atomWork;
  std::vector<AdjMember> members;
  std::vector<GGSRoot> roots;
  int32_t nivCount = 0;
  uint32_t nivDesc[kNivEntries + 1] = {};
  int16_t nivSvInd[kNivEntries + 1] = {};
  int16_t nivElem[kNivEntries + 1] = {};
  int32_t CMBNUM = 0, LEVMAX = 0;
  CombTree comb[kCombTrees + 1];
  int16_t trePos[kTrePos + 1][2] = {};
  TreLevelCombi levComb[kLevelCombis + 1];
  char adjStr[kAdjCombis + 1][8] = {};
  int32_t adjCount = 0;
  uint32_t cmbDescr[kAdjCombis + 1] = {};
  int16_t cmbSvInd[kAdjCombis + 1] = {};
  int16_t storeCount = 0;
  TreeStoreEntry store[kTreeStore + 1];
  int16_t VLMRK[kCombTrees + 1] = {};
  std::vector<int16_t> solCount;  // per root
  int16_t solTree[kSolutionTrees][2] = {};
  int16_t solTreeCount = 0;
  // Per-root sizes matched in the current and the previous sphere.
  std::vector<int16_t> MASZA, MISZA, MISZAold;
};

GGSAtomData& ggsEduct();
GGSAtomData& ggsProduct();

// Shared state of one search.
struct SkeletonSearchState {
  int32_t sphere = 0;
  int16_t tolerance = 5;
  bool memberFilter = false;
  int16_t MSIZGE = 0;
  int16_t MSIZLC = 0;
  bool endFirstCall = true;
};
SkeletonSearchState& skeletonSearch();

// Builds both skeletons of educt slot `eductSlot` against product slot 0:
// 0, 1 (educt skeleton failed) or 2 (product skeleton failed).
int32_t PRPSKE(int32_t eductSlot);

// Lists the neighbour combinations of every root of one side: 0, or 2 on a
// short subset. `pass` below 2 marks atoms with five or more rows high-degree.
int32_t gtbnds(GGSAtomData& g, const int16_t* assigned, int16_t* highDegreeMark, int32_t pass,
               int16_t& highDegreeFlag);

// Keeps only the descriptor values both lists hold; everything else is 0.
int32_t ISOCMB(int32_t& ne, uint32_t* de, int16_t* se, int32_t& np, uint32_t* dp, int16_t* sp,
               int traceSlot);
int32_t srtDesc(int32_t n, uint32_t* d, int16_t* svInd);
int32_t fndDesc(uint32_t v, const uint32_t* d, int32_t n);

int32_t getRoot();
int32_t treeSphere();
// Rules of the sphere search: how much smaller than its root's best new
// tree a grown tree may be in a sphere; whether an educt and a product
// tree match (same size, descriptors within 2); which tree of a root whose
// last full-size tree is v is offered in solution turn m (from both ends
// inwards).
int16_t growthTolerance(int32_t sphere);
bool treesMatch(const GGSTree& educt, const GGSTree& product);
int32_t solutionTurnTree(int32_t v, int32_t m);
int32_t conectTre();
int32_t skeRes();

// k-subsets of rows first..last in lexicographic order, appended to `out`
// (k rows each); returns the count.
int32_t kSubsets(int32_t k, int32_t first, int32_t last, std::vector<int16_t>& out);

// Skeleton value of an atom of element z and absolute mass m.
double skeletonAtomValue(int z, int m);

// Trees taken from one descriptor block of a side in the solution step.
int32_t skeletonBlockLimit(int32_t roots, int32_t atoms, int32_t solutionTrees, int32_t msizge);

// Tests: the n-of-L level patterns one combination tree offers, in order.
std::vector<std::string> levelPatternsForTest(int n, int L);

// Points the skeleton's molecule record at the side's own arrays (atoms,
// hydrogens, pi electrons, valences, bond lists); after they were filled
// or resized.
void setViews(GGSAtomData& g);

// Parent of atom a in a tree (first atom of its joining row), 0 when none.
int16_t treeParent(const GGSAtomData& g, const GGSTree& t, int a);

}  // namespace rxmap
