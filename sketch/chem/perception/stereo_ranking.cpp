// The ranking digraph. Each branch is a list of nodes grown one sphere at
// a time; the newest sphere is sorted into priority order and given ranks
// so that two branches can be compared node by node, parents first. A
// branch stops growing as soon as its rank is final.
#include "sketch/chem/perception/stereo_ranking.h"

#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/chem/perception/query_features.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A branch whose newest sphere already holds this many nodes fails instead of growing, which
// bounds the work on highly branched or fused structures.
constexpr int32_t kSphereLimit = 1000;
// Far beyond the rank a real branch can reach in a set of three, so a padding branch is never
// taken for the top.
constexpr int32_t kEmptyBranchRank = 1000;
// Bounds the loop in RankBranches; reaching it is reported like a query feature.
constexpr int32_t kRoundLimit = 100000;

// One atom, implicit hydrogen or duplicate in a branch. parent is an index into the same branch's
// list, -1 in sphere 0, so it stays valid when the vector grows. rank orders the nodes of a
// sphere, a smaller number being a higher priority. z is a float because a duplicate on an
// aromatic bond may carry an average.
struct RankNode {
  int32_t atom;  // -1 for an implicit hydrogen and for a duplicate
  float z;
  float mass;
  int32_t bond;  // the bond the node was reached by; -1 for hydrogens and duplicates
  int32_t sphere;
  int32_t parent;
  int32_t rank;
};

// One substituent being ranked. rank grows with each defeat, so 0 is the top; unresolved is
// nonzero while the branch's place is still open. active drops to 0 when the branch is settled or
// has no more atoms to add, and a branch that is unresolved but no longer active after a
// comparison is tied.
struct Branch {
  int32_t centre = -1;
  int32_t unresolved = -1;
  int32_t rank = 0;
  int32_t branchAtom = -1;
  int32_t stereoSeen = 0;
  int32_t failed = 0;
  int32_t active = 1;
  std::vector<RankNode> nodes;
};

struct RankingState {
  Sketch* s = nullptr;
  float hydrogenMass = 1.0f;
  bool massRound = false;
  // Set when equal atomic numbers met different masses outside the mass round; it tells
  // RankWithMassRound that a second pass could break a tie.
  bool massSeen = false;
};

// Shared by the functions here, so only one ranking can run at a time, between BeginStereoRanking
// and EndStereoRanking.
RankingState g_rank;

bool IsQueryAtom(Sketch* s, int32_t atom) {
  const SkAtom* a = LiveAtom(s, atom);
  // A missing atom counts as a query, which makes the callers refuse the ranking.
  if (!a) return true;
  if (a->element == kElemStar || a->element == kElemResidue || a->element == kElemLonePair) return true;
  return CountAtomItemQueryFeatures(s, atom, 0, 0, 0) != 0;
}

bool IsQueryBond(Sketch* s, int32_t bond) { return CountBondItemQueryFeatures(s, bond, 0, 0, 0) != 0; }

float AtomRankNumber(const SkAtom* a) {
  int32_t e = a->element;
  // Elements 104 and 105 rank level with hydrogen by number; only AtomRankMass tells them apart.
  if (e == kElemHydrogen || e == 104 || e == 105) return 1.0f;
  if (e == kElemResidue || e == kElemLonePair) return 0.0f;
  return static_cast<float>(e);
}

float AtomRankMass(const SkAtom* a) {
  switch (a->element) {
    case kElemHydrogen:
      if (a->msdif == 0) return static_cast<float>(GetElementMass(1));
      if (a->msdif == -19) return 1.0f;
      return 1.0f + a->msdif;
    case 104:
      return static_cast<float>(GetElementNominalMass(104) + 1);
    case 105:
      return static_cast<float>(GetElementNominalMass(105) + 2);
    default:
      return 0.0f;
  }
}

int32_t DuplicateCount(const SkBond* b) {
  int32_t t = SkBondType(b);
  return t == 2 ? 1 : t == 3 ? 2 : 0;
}

// 1 when the atom is the first atom of one of its bonds that carries a
// stereo mark.
bool StartsStereoBond(Sketch* s, int32_t atom) {
  const SkAtom* a = LiveAtom(s, atom);
  if (!a) return false;
  const int32_t* list = SkAtomBondList(a);
  for (int32_t k = 0; k < AtomBondTotal(a); ++k) {
    const SkBond* b = LiveBond(s, list[k]);
    if (b && b->atom1 == atom && SkBondStereo(b) != 0) return true;
  }
  return false;
}

// A duplicate hanging on atom `on` that stands for atom `across` over the
// bond: an aromatic bond averages the aromatic neighbours of `on`.
RankNode DuplicateNode(int32_t on, int32_t across, int32_t bond, int32_t sphere, int32_t parent, int32_t rank) {
  Sketch* s = g_rank.s;
  // Atom -1 keeps a duplicate from growing, so it only takes part in comparisons.
  RankNode n{-1, 0.0f, 0.0f, -1, sphere, parent, rank};
  const SkAtom* far = LiveAtom(s, across);
  if (far) {
    n.z = AtomRankNumber(far);
    n.mass = AtomRankMass(far);
  }
  const SkBond* b = LiveBond(s, bond);
  if (!b || IsQueryBond(s, bond) || BondAromState(b) != 1) return n;
  const SkAtom* hang = LiveAtom(s, on);
  if (!hang) return n;
  // In a pyridine ring the carbon next to nitrogen has the aromatic neighbours N and C, so its
  // duplicate gets (7 + 6) / 2 = 6.5, whichever of its ring bonds is drawn double.
  int32_t count = 0;
  float zSum = 0, massSum = 0;
  bool same = true;
  const SkAtom* first = nullptr;
  const int32_t* list = SkAtomBondList(hang);
  for (int32_t k = 0; k < AtomBondTotal(hang); ++k) {
    const SkBond* nb = LiveBond(s, list[k]);
    if (!nb || BondAromState(nb) != 1 || IsQueryBond(s, list[k])) continue;
    const SkAtom* x = LiveAtom(s, BondOtherAtom(nb, on));
    if (!x) continue;
    if (!first)
      first = x;
    else if (AtomRankNumber(x) != AtomRankNumber(first) || x->msdif != first->msdif)
      same = false;
    zSum += AtomRankNumber(x);
    massSum += AtomRankMass(x);
    ++count;
  }
  if (count == 0) return n;
  // Equal neighbours give their value directly, so rounding in a sum cannot part duplicates that
  // should tie.
  if (same) {
    n.z = AtomRankNumber(first);
    n.mass = AtomRankMass(first);
  } else {
    n.z = zSum / static_cast<float>(count);
    n.mass = massSum / static_cast<float>(count);
  }
  return n;
}

RankNode AtomNode(int32_t atom, int32_t bond, int32_t sphere, int32_t parent, int32_t rank) {
  const SkAtom* a = LiveAtom(g_rank.s, atom);
  return RankNode{atom, a ? AtomRankNumber(a) : 0.0f, a ? AtomRankMass(a) : 0.0f, bond, sphere, parent, rank};
}

RankNode HydrogenNode(int32_t sphere, int32_t parent, int32_t rank) {
  // The same mass that AtomRankMass gives a drawn hydrogen with msdif 0, so drawn and implicit
  // hydrogens tie in the mass round too.
  return RankNode{-1, 1.0f, g_rank.hydrogenMass, -1, sphere, parent, rank};
}

// Spheres are only appended, so the newest one is the tail of the list that shares the last node's
// sphere number.
int32_t NewestSphereStart(const Branch& b) {
  if (b.nodes.empty()) return 0;
  int32_t last = b.nodes.back().sphere;
  int32_t i = static_cast<int32_t>(b.nodes.size());
  while (i > 0 && b.nodes[static_cast<size_t>(i - 1)].sphere == last) --i;
  return i;
}

// Sphere 0 has no parents, so its nodes answer their own rank.
int32_t ParentRank(const std::vector<RankNode>& owner, const RankNode& n) {
  return n.parent >= 0 ? owner[static_cast<size_t>(n.parent)].rank : n.rank;
}

// Compares two runs of nodes in step; parents are looked up in the owning
// branches' node lists. 1 when A ranks higher, -1 when B does, 0 equal.
int CompareRankNodeRanges(int mode, const std::vector<RankNode>& ownerA, const RankNode* a, int32_t na,
                          const std::vector<RankNode>& ownerB, const RankNode* b, int32_t nb) {
  int32_t i = 0, j = 0;
  bool first = true;
  int32_t prevA = 0, prevB = 0;
  for (;;) {
    bool hasA = i < na, hasB = j < nb;
    // All earlier nodes were equal, so the run with nodes left wins.
    if (hasA && !hasB) return 1;
    if (!hasA && hasB) return -1;
    if (!hasA) return 0;
    const RankNode& x = a[i];
    const RankNode& y = b[j];
    // Keeps sibling groups in step: when one side still has a child of the current parent and the
    // other has moved on, the side with more children wins before any atomic number is looked at.
    bool sameA = !first && x.parent == prevA;
    bool sameB = !first && y.parent == prevB;
    if (sameA && !sameB) return 1;
    if (sameB && !sameA) return -1;
    // At the start of a sibling group mode 0 first compares the parents' ranks, where the smaller
    // number wins; mode -1 leaves that out.
    if (!sameA && !sameB && mode == 0) {
      int32_t ra = ParentRank(ownerA, x), rb = ParentRank(ownerB, y);
      if (ra < rb) return 1;
      if (rb < ra) return -1;
    }
    if (x.z > y.z) return 1;
    if (y.z > x.z) return -1;
    // Outside the mass round a mass difference is only noted and the walk goes on, since a later
    // difference in atomic number outweighs it.
    if (x.mass != y.mass) {
      if (g_rank.massRound) return x.mass > y.mass ? 1 : -1;
      g_rank.massSeen = true;
    }
    prevA = x.parent;
    prevB = y.parent;
    first = false;
    ++i;
    ++j;
  }
}

bool NodesDiffer(const RankNode& a, const RankNode& b) {
  return a.z != b.z || (g_rank.massRound && a.mass != b.mass);
}

using Run = std::vector<RankNode>;

int CompareRuns(int mode, const Branch& owner, const Run& a, const Run& b) {
  return CompareRankNodeRanges(mode, owner.nodes, a.data(), static_cast<int32_t>(a.size()), owner.nodes, b.data(),
                               static_cast<int32_t>(b.size()));
}

Run Flatten(const std::vector<Run>& runs) {
  Run out;
  for (const Run& r : runs) out.insert(out.end(), r.begin(), r.end());
  return out;
}

// Orders the newest sphere of a branch into priority order and hands out
// node ranks: siblings by atomic number (and mass in the mass round),
// sibling runs by their parents' ranks and then by content, families of
// runs by their grandparents' ranks and then by content. Runs and families
// that cannot be told apart share ranks.
void SortNewestSphere(Branch& br) {
  if (br.nodes.empty()) return;
  int32_t start = NewestSphereStart(br);
  // The runs below are copies, so lookups in this list stay valid until the sorted sphere is
  // written back at the end.
  const std::vector<RankNode>& all = br.nodes;
  auto grandparent = [&](const RankNode& n) -> int32_t {
    // A sphere 0 node answers -2, which keeps it apart from the -1 that its children get.
    return n.parent >= 0 ? all[static_cast<size_t>(n.parent)].parent : -2;
  };
  auto familyRank = [&](const RankNode& n) -> int32_t {
    int32_t g = grandparent(n);
    if (g >= 0) return all[static_cast<size_t>(g)].rank;
    return ParentRank(all, n);
  };
  // Families of sibling runs, in the order they first appear.
  std::vector<std::vector<Run>> families;
  std::vector<int32_t> familyKey;
  for (size_t i = static_cast<size_t>(start); i < all.size(); ++i) {
    const RankNode& n = all[i];
    int32_t key = grandparent(n);
    size_t f = 0;
    while (f < familyKey.size() && familyKey[f] != key) ++f;
    if (f == familyKey.size()) {
      familyKey.push_back(key);
      families.emplace_back();
    }
    std::vector<Run>& runs = families[f];
    // A node joins the last run when the parent is the same; otherwise the earlier runs are
    // searched before a new one is opened, so one parent never gets two runs.
    if (runs.empty() || runs.back().front().parent != n.parent) {
      size_t r = 0;
      while (r < runs.size() && runs[r].front().parent != n.parent) ++r;
      if (r == runs.size()) runs.emplace_back();
      runs[r].push_back(n);
    } else {
      runs.back().push_back(n);
    }
  }
  // Siblings: the greatest remaining node each time, the earlier on ties.
  for (auto& runs : families)
    for (Run& run : runs)
      for (size_t i = 0; i < run.size(); ++i) {
        size_t best = i;
        for (size_t j = i + 1; j < run.size(); ++j)
          if (CompareRankNodeRanges(-1, all, &run[j], 1, all, &run[best], 1) > 0) best = j;
        // Moved rather than swapped, so nodes that tie keep their order.
        if (best != i) {
          RankNode moved = run[best];
          run.erase(run.begin() + static_cast<std::ptrdiff_t>(best));
          run.insert(run.begin() + static_cast<std::ptrdiff_t>(i), moved);
        }
      }
  // Runs within a family: by parent rank, then greater content first.
  for (auto& runs : families)
    std::stable_sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) {
      int32_t ra = ParentRank(all, a.front()), rb = ParentRank(all, b.front());
      if (ra != rb) return ra < rb;
      return CompareRuns(0, br, a, b) > 0;
    });
  // Families: by grandparent rank, then greater content first.
  std::vector<size_t> famOrder(families.size());
  for (size_t f = 0; f < famOrder.size(); ++f) famOrder[f] = f;
  std::vector<Run> flat(families.size());
  for (size_t f = 0; f < families.size(); ++f) flat[f] = Flatten(families[f]);
  std::stable_sort(famOrder.begin(), famOrder.end(), [&](size_t a, size_t b) {
    int32_t ra = familyRank(flat[a].front()), rb = familyRank(flat[b].front());
    if (ra != rb) return ra < rb;
    return CompareRuns(-1, br, flat[a], flat[b]) > 0;
  });
  // Ranks in the final order.
  int32_t r = familyRank(flat[famOrder[0]].front());
  int32_t famFirst = r;
  const Run* prevFamily = nullptr;
  Run out;
  // r runs on from family to family and from run to run. One that equals its predecessor goes back
  // to the predecessor's first rank, so equals receive the same numbers. Three children O, C, C of
  // a single rank 0 parent get 0, 1, 1.
  for (size_t fi : famOrder) {
    const Run& famFlat = flat[fi];
    if (prevFamily) {
      int32_t gNow = familyRank(famFlat.front()), gPrev = familyRank(prevFamily->front());
      if (gNow > gPrev || CompareRuns(-1, br, famFlat, *prevFamily) < 0)
        ++r;
      else
        r = famFirst;
    }
    famFirst = r;
    const Run* prevRun = nullptr;
    int32_t runFirst = r;
    for (Run& run : families[fi]) {
      if (prevRun) {
        int32_t pNow = ParentRank(all, run.front()), pPrev = ParentRank(all, prevRun->front());
        if (pNow > pPrev) {
          ++r;
        } else {
          int c = CompareRuns(0, br, run, *prevRun);
          if (c < 0)
            ++r;
          else if (c == 0)
            r = runFirst;
        }
      }
      runFirst = r;
      for (size_t k = 0; k < run.size(); ++k) {
        if (k > 0 && NodesDiffer(run[k], run[k - 1])) ++r;
        run[k].rank = r;
      }
      out.insert(out.end(), run.begin(), run.end());
      prevRun = &run;
    }
    prevFamily = &famFlat;
  }
  // Reorders only the newest sphere. No node has one of these as its parent yet, so the parent
  // indexes stay right; sorting after the next sphere is added would break them.
  std::copy(out.begin(), out.end(), br.nodes.begin() + start);
}

int CompareNewestSpheres(const Branch& a, const Branch& b) {
  // An open branch that is inactive has run out of atoms and offers an empty run, so it loses to a
  // branch that still has nodes and ties with another that ran out.
  int32_t sa = a.active ? NewestSphereStart(a) : static_cast<int32_t>(a.nodes.size());
  int32_t sb = b.active ? NewestSphereStart(b) : static_cast<int32_t>(b.nodes.size());
  return CompareRankNodeRanges(0, a.nodes, a.nodes.data() + sa, static_cast<int32_t>(a.nodes.size()) - sa, b.nodes,
                               b.nodes.data() + sb, static_cast<int32_t>(b.nodes.size()) - sb);
}

// True when the node's atom occurs at least twice in the newest sphere and is also found among the
// node's own ancestors by following parent.
bool IsRingClosure(const Branch& br, int32_t start, int32_t index) {
  const RankNode& n = br.nodes[static_cast<size_t>(index)];
  if (n.atom < 0) return false;
  int32_t seen = 0;
  for (size_t i = static_cast<size_t>(start); i < br.nodes.size(); ++i)
    if (br.nodes[i].atom == n.atom) ++seen;
  if (seen < 2) return false;
  for (int32_t p = n.parent; p >= 0; p = br.nodes[static_cast<size_t>(p)].parent)
    if (br.nodes[static_cast<size_t>(p)].atom == n.atom) return true;
  return false;
}

// Grows a branch by one sphere; 0 when a query feature or the sphere limit
// failed it.
int ExpandBranchSphere(Branch& br) {
  Sketch* s = g_rank.s;
  int32_t start = NewestSphereStart(br);
  int32_t end = static_cast<int32_t>(br.nodes.size());
  if (end - start >= kSphereLimit) {
    br.failed = 1;
    return 0;
  }
  // New nodes are gathered apart, so the indexes used as parents stay valid during the loop and a
  // failure leaves the branch's list as it was.
  std::vector<RankNode> added;
  for (int32_t i = start; i < end; ++i) {
    const RankNode n = br.nodes[static_cast<size_t>(i)];
    // Hydrogens, duplicates, the centre itself and ring closures are ends: they are compared but
    // grow no further.
    if (n.atom < 0 || n.atom == br.centre || IsRingClosure(br, start, i)) continue;
    const SkAtom* a = LiveAtom(s, n.atom);
    if (!a) continue;
    int32_t sphere = n.sphere + 1;
    int32_t implicit = GetImplicitHydrogens(a);
    for (int32_t h = 0; h < implicit; ++h) added.push_back(HydrogenNode(sphere, i, n.rank));
    // The bond just crossed needs a duplicate at this end too. When a branch passes from C to O
    // over C=O, the oxygen gets a duplicate carbon here; the carbon got its duplicate oxygen one
    // sphere earlier, in the bond loop below.
    if (const SkBond* via = LiveBond(s, n.bond)) {
      int32_t from = BondOtherAtom(via, n.atom);
      for (int32_t d = 0; d < DuplicateCount(via); ++d)
        added.push_back(DuplicateNode(n.atom, from, n.bond, sphere, i, n.rank));
    }
    const int32_t* list = SkAtomBondList(a);
    for (int32_t k = 0; k < AtomBondTotal(a); ++k) {
      int32_t bond = list[k];
      if (bond == n.bond) continue;
      const SkBond* b = LiveBond(s, bond);
      if (!b) continue;
      int32_t y = BondOtherAtom(b, n.atom);
      if (y < 0) continue;
      if (IsQueryAtom(s, y) || IsQueryBond(s, bond)) {
        br.failed = 1;
        return 0;
      }
      // Stereo marks are not compared, only remembered. Branches that look equal may still differ
      // in them, so RankBranches then answers kRankQueryOrLimit instead of a tie.
      if (y != br.centre && StartsStereoBond(s, y)) br.stereoSeen = 1;
      added.push_back(AtomNode(y, bond, sphere, i, n.rank));
      for (int32_t d = 0; d < DuplicateCount(b); ++d)
        added.push_back(DuplicateNode(n.atom, y, bond, sphere, i, n.rank));
    }
  }
  // The branch has run out of atoms. It stays unresolved and is compared once more, as an empty
  // run.
  if (added.empty())
    br.active = 0;
  else
    br.nodes.insert(br.nodes.end(), added.begin(), added.end());
  return 1;
}

void RankBranchRound(std::vector<Branch>& set) {
  for (Branch& b : set)
    if (b.active && !b.nodes.empty()) SortNewestSphere(b);
  std::vector<size_t> open;
  for (size_t i = 0; i < set.size(); ++i)
    if (set[i].unresolved) open.push_back(i);
  // A single open branch has no rival left, so it takes the smallest rank that no other branch
  // holds and stops growing.
  if (open.size() == 1) {
    Branch& b = set[open[0]];
    int32_t r = 0;
    for (bool held = true; held; ++r) {
      held = false;
      for (size_t i = 0; i < set.size(); ++i)
        if (i != open[0] && set[i].rank == r) held = true;
      if (!held) break;
    }
    b.rank = r;
    b.unresolved = 0;
    b.active = 0;
    return;
  }
  if (open.empty()) return;
  // Defeats are collected first and added afterwards, so each pair is compared at the ranks the
  // round began with. Four branches at rank 0, where a beats b and both beat the equal c and d,
  // end at 0, 1, 2, 2; c and d stay open and meet again in the next sphere.
  std::vector<int32_t> lost(set.size(), 0);
  for (size_t x = 0; x < open.size(); ++x)
    for (size_t y = x + 1; y < open.size(); ++y) {
      Branch& a = set[open[x]];
      Branch& b = set[open[y]];
      // Branches whose ranks already differ were decided in a nearer sphere, which later spheres
      // must not overturn.
      if (a.rank != b.rank) continue;
      int c = CompareNewestSpheres(a, b);
      if (c > 0) ++lost[open[y]];
      if (c < 0) ++lost[open[x]];
    }
  for (size_t i : open) set[i].rank += lost[i];
  for (size_t i : open) {
    bool shared = false;
    for (size_t j = 0; j < set.size(); ++j)
      if (j != i && set[j].rank == set[i].rank) shared = true;
    if (!shared) {
      set[i].unresolved = 0;
      set[i].active = 0;
    }
  }
}

int32_t RankBranches(std::vector<Branch>& set) {
  // The order matters: the newest spheres are compared first and grown only when the outcome is
  // still open, so no sphere is passed over.
  for (int32_t round = 0; round < kRoundLimit; ++round) {
    RankBranchRound(set);
    bool allResolved = true, stuck = false, stuckStereo = false;
    for (const Branch& b : set) {
      if (b.failed) return kRankQueryOrLimit;
      if (b.unresolved) {
        allResolved = false;
        // Open but out of atoms means that another branch ran out with equal content, so further
        // spheres cannot part them.
        if (!b.active) {
          stuck = true;
          if (b.stereoSeen) stuckStereo = true;
        }
      }
    }
    if (allResolved) return kRankResolved;
    if (stuck) return stuckStereo ? kRankQueryOrLimit : kRankTie;
    for (Branch& b : set)
      if (b.active && !ExpandBranchSphere(b)) return kRankQueryOrLimit;
  }
  return kRankQueryOrLimit;
}

// Pads a set to three. It starts out resolved, so it is neither compared nor grown.
Branch EmptyBranch(int32_t centre) {
  Branch b;
  b.centre = centre;
  b.unresolved = 0;
  b.rank = kEmptyBranchRank;
  b.active = 0;
  return b;
}

// A branch that starts at atom x reached from the centre over the bond;
// false when x or the bond is a query feature.
bool StartAtomBranch(int32_t centre, int32_t x, int32_t bond, Branch* out) {
  Sketch* s = g_rank.s;
  Branch b;
  b.centre = centre;
  b.branchAtom = x;
  if (IsQueryAtom(s, x) || IsQueryBond(s, bond)) return false;
  b.nodes.push_back(AtomNode(x, bond, 0, -1, 0));
  if (StartsStereoBond(s, x)) b.stereoSeen = 1;
  // A multiple bond to the centre puts duplicates of x beside it in sphere 0: a double-bonded
  // oxygen starts as O, O and beats a single-bonded one.
  if (const SkBond* via = LiveBond(s, bond))
    for (int32_t d = 0; d < DuplicateCount(via); ++d) b.nodes.push_back(DuplicateNode(centre, x, bond, 0, -1, 0));
  *out = b;
  return true;
}

// An implicit hydrogen has no atom to name, so branchAtom stays -1, and its one node never grows.
Branch HydrogenBranch(int32_t centre) {
  Branch b;
  b.centre = centre;
  b.nodes.push_back(HydrogenNode(0, -1, 0));
  return b;
}

// Runs the ranking of a branch set built by `build` once, and a second
// time in the mass round when the first ended in a tie and a mass
// difference was seen.
template <typename Build>
int32_t RankWithMassRound(Build build, std::vector<Branch>* set) {
  g_rank.massRound = false;
  g_rank.massSeen = false;
  int32_t r = build(set);
  if (r == kRankResolved) r = RankBranches(*set);
  // kRankQueryOrLimit is retried as well, because RankBranches also answers it for equal branches
  // with stereo marks.
  if ((r == kRankTie || r == kRankQueryOrLimit) && g_rank.massSeen) {
    g_rank.massRound = true;
    // The set is built afresh, as the first pass has changed its ranks and nodes. A hydrogen with
    // msdif 1 ties with a plain one by number at first; now its mass of 2 wins.
    r = build(set);
    if (r == kRankResolved) r = RankBranches(*set);
    g_rank.massRound = false;
  }
  return r;
}

}  // namespace

void BeginStereoRanking(Sketch* sketch) {
  g_rank = RankingState{};
  g_rank.s = sketch;
  g_rank.hydrogenMass = static_cast<float>(GetElementMass(1));
}

void EndStereoRanking() { g_rank = RankingState{}; }

int32_t RankAtomNeighbours(int32_t centre, int32_t maxNeighbours, int32_t* count, int32_t* atoms, int32_t* ranks) {
  Sketch* s = g_rank.s;
  const SkAtom* c = LiveAtom(s, centre);
  // The caller's arrays hold maxNeighbours entries, so a centre with more bonds is refused before
  // anything is written.
  if (!c || c->bondCount > maxNeighbours) return kRankNotApplicable;
  auto build = [&](std::vector<Branch>* set) -> int32_t {
    set->clear();
    const int32_t* list = SkAtomBondList(c);
    // Only drawn bonds give branches, so a centre with three bonds and an implicit hydrogen
    // answers three atoms.
    for (int32_t k = 0; k < AtomBondTotal(c); ++k) {
      const SkBond* b = LiveBond(s, list[k]);
      if (!b) continue;
      Branch br;
      if (!StartAtomBranch(centre, BondOtherAtom(b, centre), list[k], &br)) return kRankQueryOrLimit;
      set->push_back(br);
    }
    return kRankResolved;
  };
  std::vector<Branch> set;
  int32_t r = RankWithMassRound(build, &set);
  if (r != kRankResolved) return r;
  std::vector<size_t> order(set.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Smallest rank first, so the neighbour of highest priority leads the answer.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return set[a].rank < set[b].rank; });
  if (count) *count = static_cast<int32_t>(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    if (atoms) atoms[i] = set[order[i]].branchAtom;
    if (ranks) ranks[i] = set[order[i]].rank;
  }
  return kRankResolved;
}

int32_t RankDoubleBondEnds(int32_t bond, int32_t maxEnds, int32_t* found, int32_t* topAtoms) {
  Sketch* s = g_rank.s;
  if (found) *found = 0;
  const SkBond* db = LiveBond(s, bond);
  if (!db || SkBondType(db) != 2 || maxEnds < 2) return kRankNotApplicable;
  int32_t ends[2] = {db->atom1, db->atom2};
  int32_t n[2];
  for (int e = 0; e < 2; ++e) {
    const SkAtom* a = LiveAtom(s, ends[e]);
    if (!a) return kRankNotApplicable;
    int32_t implicit = GetImplicitHydrogens(a);
    // Counts the partner atom too: a total of 2 leaves one substituent at this end and 3 leaves
    // two, implicit hydrogens included.
    n[e] = a->bondCount + (implicit > 0 ? implicit : 0);
    if (n[e] != 2 && n[e] != 3) return kRankNotApplicable;
  }
  for (int e = 0; e < 2; ++e) {
    int32_t end = ends[e];
    const SkAtom* a = LiveAtom(s, end);
    const int32_t* list = SkAtomBondList(a);
    int32_t top = -1;
    // A lone substituent needs no ranking, but a query feature in it still refuses the bond.
    if (n[e] == 2) {
      for (int32_t k = 0; k < AtomBondTotal(a); ++k) {
        if (list[k] == bond) continue;
        const SkBond* b = LiveBond(s, list[k]);
        if (!b) continue;
        top = BondOtherAtom(b, end);
        if (IsQueryAtom(s, top) || IsQueryBond(s, list[k])) return kRankQueryOrLimit;
      }
    } else {
      int32_t implicit = GetImplicitHydrogens(a);
      auto build = [&](std::vector<Branch>* set) -> int32_t {
        set->clear();
        for (int32_t k = 0; k < AtomBondTotal(a) && set->size() < 3; ++k) {
          if (list[k] == bond) continue;
          const SkBond* b = LiveBond(s, list[k]);
          if (!b) continue;
          Branch br;
          if (!StartAtomBranch(end, BondOtherAtom(b, end), list[k], &br)) return kRankQueryOrLimit;
          set->push_back(br);
          // One drawn substituent and this hydrogen make two branches, and the padding below
          // brings the set to three.
          if (implicit > 0 && set->size() < 3) set->push_back(HydrogenBranch(end));
        }
        while (set->size() < 3) set->push_back(EmptyBranch(end));
        return kRankResolved;
      };
      std::vector<Branch> set;
      int32_t r = RankWithMassRound(build, &set);
      if (r != kRankResolved) return r;
      for (const Branch& b : set)
        if (b.rank == 0) top = b.branchAtom;
    }
    if (topAtoms) topAtoms[e] = top;
    // Counts the ends finished, so after a refusal at the second end it is still 1.
    if (found) *found = e + 1;
  }
  return kRankResolved;
}
