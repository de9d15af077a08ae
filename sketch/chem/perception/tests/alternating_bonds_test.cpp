// Alternating bonds: a Kekulé pattern over the aromatic system of a bond.
#include "sketch/chem/perception/alternating_bonds.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

void MarkAromatic(Sketch* s, int32_t bond) {
  SkBond* b = SkRec<SkBond>(s, bond);
  b->typeWord = (b->typeWord & ~(3u << kBondShiftAromState)) | (1u << kBondShiftAromState);
}

struct Ring {
  std::vector<int32_t> atoms, bonds;
};

// Atoms and bonds by index pairs; every bond aromatic with the given type.
Ring Build(Sketch* s, int32_t atoms, const std::vector<std::pair<int, int>>& pairs, int32_t type) {
  Ring r;
  for (int32_t i = 0; i < atoms; ++i) r.atoms.push_back(AddAtomObj(s, {i * 100, (i % 2) * 80}));
  for (auto [a, b] : pairs) {
    r.bonds.push_back(AddBondObj(s, type, r.atoms[a], r.atoms[b]));
    MarkAromatic(s, r.bonds.back());
  }
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemChanged;
  return r;
}

std::vector<std::pair<int, int>> RingPairs(int n, int offset = 0) {
  std::vector<std::pair<int, int>> p;
  for (int i = 0; i < n; ++i) p.push_back({offset + i, offset + (i + 1) % n});
  return p;
}

// Number of double bonds at each atom.
std::map<int32_t, int> DoublesPerAtom(Sketch* s, const Ring& r) {
  std::map<int32_t, int> n;
  for (int32_t a : r.atoms) n[a] = 0;
  for (int32_t b : r.bonds) {
    SkBond* rec = SkRec<SkBond>(s, b);
    if (SkBondType(rec) == 2) ++n[rec->atom1], ++n[rec->atom2];
  }
  return n;
}

void ExpectKekule(Sketch* s, const Ring& r) {
  for (auto [atom, count] : DoublesPerAtom(s, r)) EXPECT_EQ(count, 1) << "atom " << atom;
}

TEST(AlternatingBonds, BenzeneOfSinglesGetsThreeAlternatingDoublesMarkedChanged) {
  SketchHolder s(NewSketch(32));
  Ring r = Build(s, 6, RingPairs(6), 1);
  for (int32_t b : r.bonds) s->items[b].flags |= kItemScratch10;
  AssignAlternatingBonds(s, r.bonds[0]);
  ExpectKekule(s, r);
  int doubles = 0;
  for (int32_t b : r.bonds) {
    if (SkBondType(SkRec<SkBond>(s, b)) == 2) {
      ++doubles;
      EXPECT_EQ(s->items[b].flags & kItemChanged, kItemChanged);
    }
    EXPECT_EQ(s->items[b].flags & kItemScratch10, 0u) << "to-do mark cleared";
  }
  EXPECT_EQ(doubles, 3);
}

TEST(AlternatingBonds, NaphthaleneWithDoublesMeetingAtAFusionAtomIsRepaired) {
  SketchHolder s(NewSketch(64));
  auto pairs = RingPairs(6);
  for (auto p : std::vector<std::pair<int, int>>{{1, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 0}}) pairs.push_back(p);
  Ring r = Build(s, 10, pairs, 1);
  // Doubles 0-1 and 1-6 meet at atom 1.
  SkSetBondType(s, r.bonds[0], 2);
  SkSetBondType(s, r.bonds[6], 2);
  AssignAlternatingBonds(s, r.bonds[6]);
  ExpectKekule(s, r);
  // The assignment starts from the system's lowest bond, 0-1, which keeps
  // its double type; 1-6 gives way.
  EXPECT_EQ(SkBondType(SkRec<SkBond>(s, r.bonds[0])), 2);
  EXPECT_EQ(SkBondType(SkRec<SkBond>(s, r.bonds[6])), 1);
}

TEST(AlternatingBonds, OddSystemsAndImpossibleOnesKeepTheirTypes) {
  // A five-ring: an odd number of atoms admits no pattern.
  SketchHolder s(NewSketch(32));
  Ring r = Build(s, 5, RingPairs(5), 1);
  SkSetBondType(s, r.bonds[2], 2);
  AssignAlternatingBonds(s, r.bonds[0]);
  std::vector<int32_t> types;
  for (int32_t b : r.bonds) types.push_back(SkBondType(SkRec<SkBond>(s, b)));
  EXPECT_EQ(types, (std::vector<int32_t>{1, 1, 2, 1, 1}));
}

TEST(AlternatingBonds, SeparateSystemsAreTreatedOnce) {
  SketchHolder s(NewSketch(64));
  auto pairs = RingPairs(6);
  for (auto p : RingPairs(6, 6)) pairs.push_back(p);
  Ring r = Build(s, 12, pairs, 1);
  for (int32_t b : r.bonds) s->items[b].flags |= kItemScratch10;
  AssignAlternatingBonds(s, r.bonds[0]);
  // The second ring is untouched and keeps its mark for the caller's walk.
  for (int i = 6; i < 12; ++i) {
    EXPECT_EQ(SkBondType(SkRec<SkBond>(s, r.bonds[i])), 1);
    EXPECT_TRUE(s->items[r.bonds[i]].flags & kItemScratch10);
  }
  AssignAlternatingBonds(s, r.bonds[6]);
  ExpectKekule(s, r);
}

// A linear chain of fused six-rings: far more atoms than the recursion
// depth of 100, so the search continues from its parked positions.
TEST(AlternatingBonds, FusedRingsPastTheRecursionDepthAreAssigned) {
  SketchHolder s(NewSketch(1024));
  const int rings = 80;
  // Ladder: top atoms t0..t(2n), bottom b0..b(2n); rungs at even positions.
  int32_t n = 2 * rings + 1;
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i + 1 < n; ++i) {
    pairs.push_back({i, i + 1});
    pairs.push_back({n + i, n + i + 1});
  }
  for (int i = 0; i < n; i += 2) pairs.push_back({i, n + i});
  Ring r = Build(s, 2 * n, pairs, 1);
  AssignAlternatingBonds(s, r.bonds[0]);
  ExpectKekule(s, r);
}

// A chain whose atom `fork` (counted along the walk from 0) carries a
// triangle: fork, x and y, with x bonded on to z (and z to w where the
// atom count would be odd). The first attempt gives fork = x its double
// bond, which x finds to conflict with y at once; the fork then tries again
// the other way round and finds fork = y, x = z. With the fork at walk
// position 99 the conflict falls to position 100, past the cut of the
// recursion: the frames above the cut have already succeeded, so the pass
// fails and every type stays as drawn.
TEST(AlternatingBonds, AConflictPastTheRecursionCutFailsThePass) {
  struct Case {
    int fork;
    bool assigned;
  } cases[] = {{97, true}, {99, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fork);
    SketchHolder s(NewSketch(512));
    const int x = c.fork + 1, y = c.fork + 2, z = c.fork + 3, w = c.fork + 4;
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < c.fork; ++i) pairs.push_back({i, i + 1});
    pairs.insert(pairs.end(), {{c.fork, x}, {c.fork, y}, {x, y}, {x, z}});
    int atoms = z + 1;
    if (atoms % 2) pairs.push_back({z, w}), ++atoms;
    Ring r = Build(s, atoms, pairs, 1);
    AssignAlternatingBonds(s, r.bonds[0]);
    std::vector<int32_t> types;
    for (int32_t b : r.bonds) types.push_back(SkBondType(SkRec<SkBond>(s, b)));
    std::vector<int32_t> want(r.bonds.size(), 1);
    if (c.assigned) {
      for (int i = 1; i < c.fork; i += 2) want[static_cast<size_t>(i)] = 2;
      want[static_cast<size_t>(c.fork) + 1] = 2;  // fork = y
      want[static_cast<size_t>(c.fork) + 3] = 2;  // x = z
    }
    EXPECT_EQ(types, want);
  }
}

}  // namespace
