// The registration rules for polymer, mixture and multiple-group brackets,
// run over small structures built for each rule.
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_checks.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/chem/records/tests/sgroup_fixtures.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Bits 9 and up. The nine low bits belong to no rule, and the tests check that they stay clear.
constexpr uint32_t kAllChecks = 0xFFFFFE00u;



// The number must exist: a failed search is not caught here.
SkSgroup* Rec(Sketch* s, int32_t number) { return SkSgroupItem(s, FindByNumber(s, number)); }

// The configuration is the low two bits of the state word, and the other bits are kept. In the
// cases below 0 is ht, 1 is hh and 2 is eu. The value is not masked, so it must not exceed 3.
void SetConfiguration(Sketch* s, int32_t number, uint32_t c) {
  SkSgroup* g = Rec(s, number);
  g->stateWord = (g->stateWord & ~3u) | c;
}

// The S-group lies directly in the top sketch, so the same sketch is passed twice. The data test
// passes the level it was given instead.
uint32_t Check(Sketch* s, int32_t number) { return CheckSgroup(s, s, FindByNumber(s, number), kAllChecks); }

int32_t AtomOf(Sketch* s, int32_t element, SkPoint p) {
  int32_t a = AddAtomObj(s, p);
  AtomRec(s, a)->element = element;
  return a;
}

// A centre atom with n neighbours around it: an S-group of the type over
// the centre has n crossing bonds.
int32_t Crossings(Sketch* s, int n, int32_t type) {
  // The neighbours stand on a circle of radius 240 at equal angles. With n = 8 the step is 45
  // degrees, and the second one lands at (1170, 1170). Only the centre goes into the bracket, so
  // each bond crosses it once.
  int32_t c = AddAtomObj(s, {1000, 1000});
  for (int k = 0; k < n; ++k) {
    double a = 6.283185307179586 * k / n;
    SkPoint p{1000 + static_cast<int32_t>(std::lround(240 * std::cos(a))),
              1000 + static_cast<int32_t>(std::lround(240 * std::sin(a)))};
    AddBondObj(s, 1, c, AddAtomObj(s, p));
  }
  return Bracket(s, {c}, type);
}

int32_t ThreeCrossings(Sketch* s) { return Crossings(s, 3, 3); }

// Three lone atoms as components numbered by orders inside a mixture of
// the given type; the mixture's number.
int32_t Mixture(Sketch* s, int32_t type, const std::vector<int32_t>& orders) {
  // One atom for each entry of orders, 500 apart and without bonds. An order of 0 leaves the
  // component unordered.
  std::vector<int32_t> atoms;
  for (size_t k = 0; k < orders.size(); ++k) atoms.push_back(AddAtomObj(s, {static_cast<int32_t>(500 * k), 0}));
  for (size_t k = 0; k < orders.size(); ++k) {
    // Each component gets its bracket before the outer one is put around all atoms, and its order
    // is set through the number that Bracket returned.
    int32_t n = Bracket(s, {atoms[k]}, 13);
    Rec(s, n)->componentOrder = orders[k];
  }
  return Bracket(s, atoms, type);
}

// Two parallel chains l-i-r with an SRU over both inner atoms: four
// crossing bonds whose correspondence either pairs the two bonds of one
// inner atom (the pairs meet) or the bonds of one side.
int32_t Ladder(Sketch* s, bool pairsMeet) {
  // The rows lie at y = 0 and y = 240. The bracket holds the two middle atoms, so both bonds of
  // each row cross it.
  int32_t inner[2], left[2], right[2];
  for (int k = 0; k < 2; ++k) {
    int32_t y = 240 * k;
    int32_t l = AddAtomObj(s, {0, y});
    inner[k] = AddAtomObj(s, {240, y});
    int32_t r = AddAtomObj(s, {480, y});
    left[k] = AddBondObj(s, 1, l, inner[k]);
    right[k] = AddBondObj(s, 1, inner[k], r);
  }
  int32_t n = Bracket(s, {inner[0], inner[1]}, 3);
  int32_t g = FindByNumber(s, n);
  // The four bonds are read as two pairs. Left and right of one row share that row's inner atom;
  // the two left bonds share no atom, and neither do the two right ones.
  if (pairsMeet)
    SkSetSgroupCorrespondence(s, g, left[0], right[0], left[1], right[1]);
  else
    SkSetSgroupCorrespondence(s, g, left[0], left[1], right[0], right[1]);
  return n;
}

// Only the one bit is looked at, so a structure may break other rules as well without upsetting
// its case.
struct Case {
  const char* name;
  std::function<int32_t(Sketch*)> build;  // answers the S-group's number
  uint32_t bit;
  bool reported;
};

// The bracket around the two middle atoms is crossed by a single bond on the left and a double
// bond on the right. Configurations 0 and 2 report that mismatch, 1 does not.
int32_t SruOverSingleAndDouble(Sketch* s, uint32_t configuration) {
  std::vector<int32_t> c = AddChain(s, 4);
  SkSetBondType(s, SkGetBondBetweenAtoms(s, c[2], c[3]), 2);
  int32_t n = Bracket(s, {c[1], c[2]}, 3);
  SetConfiguration(s, n, configuration);
  return n;
}

TEST(SgroupChecks, EachRuleReportsItsBitOnlyWhereItFails) {
  // Limits are tried from both sides: a crosslink may have 2 or 8 crossing bonds but not 0 or 9,
  // and an SRU may have 4 but not 1 or 5. Many broken structures have a close partner that must
  // pass, to show that the rule does not fire too widely.
  const Case cases[] = {
      {"ht SRU over single and double", [](Sketch* s) { return SruOverSingleAndDouble(s, 0); }, 0x100000, true},
      {"eu SRU over single and double", [](Sketch* s) { return SruOverSingleAndDouble(s, 2); }, 0x100000, true},
      {"hh SRU over single and double", [](Sketch* s) { return SruOverSingleAndDouble(s, 1); }, 0x100000, false},
      {"eu SRU with 3 crossings: pattern", [](Sketch* s) {
         // Three crossings pass both the pattern and the count rule under configuration 2. The
         // same structure left at its default configuration fails the pattern rule.
         int32_t n = ThreeCrossings(s);
         SetConfiguration(s, n, 2);
         return n;
       }, 0x400000, false},
      {"eu SRU with 3 crossings: count", [](Sketch* s) {
         int32_t n = ThreeCrossings(s);
         SetConfiguration(s, n, 2);
         return n;
       }, 0x400, false},
      {"ht SRU with 3 crossings", ThreeCrossings, 0x400000, true},
      {"SRU with one crossing", [](Sketch* s) {
         // The bracket reaches the end of the chain, so only the bond from c[0] to c[1] crosses
         // it.
         std::vector<int32_t> c = AddChain(s, 3);
         return Bracket(s, {c[1], c[2]}, 3);
       }, 0x400, true},
      {"crosslink without crossing bonds", [](Sketch* s) { return Bracket(s, AddChain(s, 3), 10); }, 0x1000, true},
      {"crosslink with 8 crossing bonds", [](Sketch* s) { return Crossings(s, 8, 10); }, 0x1000, false},
      {"crosslink with 9 crossing bonds", [](Sketch* s) { return Crossings(s, 9, 10); }, 0x1000, true},
      {"SRU with 4 crossing bonds", [](Sketch* s) { return Crossings(s, 4, 3); }, 0x400, false},
      {"SRU with 5 crossing bonds", [](Sketch* s) { return Crossings(s, 5, 3); }, 0x400, true},
      {"SRU to a lone pair", [](Sketch* s) {
         // The lone pair hangs on c[2] outside the bracket, so one of the two crossing bonds leads
         // to it. The next case has a carbon in that place.
         std::vector<int32_t> c = AddChain(s, 3);
         int32_t lp = AtomOf(s, 276, {720, 240});
         AddBondObj(s, 1, c[2], lp);
         return Bracket(s, {c[1], c[2]}, 3);
       }, 0x40000, true},
      {"SRU to a carbon", [](Sketch* s) {
         std::vector<int32_t> c = AddChain(s, 4);
         return Bracket(s, {c[1], c[2]}, 3);
       }, 0x40000, false},
      {"crosslink with two crossing bonds", [](Sketch* s) {
         std::vector<int32_t> c = AddChain(s, 4);
         return Bracket(s, {c[1], c[2]}, 10);
       }, 0x1000, false},
      {"ordered mixture 1, 2, 4", [](Sketch* s) { return Mixture(s, 15, {1, 2, 4}); }, 0x4000, true},
      {"ordered mixture 2, 1", [](Sketch* s) { return Mixture(s, 15, {2, 1}); }, 0x4000, false},
      {"ordered mixture 1, 1", [](Sketch* s) { return Mixture(s, 15, {1, 1}); }, 0x4000, true},
      {"ordered mixture with an unordered part", [](Sketch* s) { return Mixture(s, 15, {1, 0}); }, 0x4000, true},
      {"unordered mixture of ordered parts", [](Sketch* s) { return Mixture(s, 14, {1, 2}); }, 0x1000000, true},
      {"unordered mixture of plain parts", [](Sketch* s) { return Mixture(s, 14, {0, 0}); }, 0x1000000, false},
      {"mixture of one part", [](Sketch* s) { return Mixture(s, 14, {0}); }, 0x800000, true},
      {"component outside a mixture", [](Sketch* s) { return Bracket(s, {AddAtomObj(s, {0, 0})}, 13); }, 0x8000,
       true},
      {"monomer with crossing bonds", [](Sketch* s) {
         std::vector<int32_t> c = AddChain(s, 4);
         return Bracket(s, {c[1], c[2]}, 4);
       }, 0x200, true},
      {"SRU to a hydrogen", [](Sketch* s) {
         // The same shape as the lone pair case, with a hydrogen at the outer end.
         std::vector<int32_t> c = AddChain(s, 3);
         int32_t h = AtomOf(s, 1, {720, 240});
         AddBondObj(s, 1, c[2], h);
         return Bracket(s, {c[1], c[2]}, 3);
       }, 0x40000, true},
      {"SRU with a wedge crossing", [](Sketch* s) {
         // A single bond with wedge style, set on the bond that crosses on the left.
         std::vector<int32_t> c = AddChain(s, 4);
         SkSetBondType(s, SkGetBondBetweenAtoms(s, c[0], c[1]), 1 | (1 << 4));
         return Bracket(s, {c[1], c[2]}, 3);
       }, 0x80000, true},
      {"SRU of no crossing bonds without a MOD", [](Sketch* s) { return Bracket(s, AddChain(s, 2), 3); }, 0x10000000,
       true},
      {"copolymer of one SRU", [](Sketch* s) {
         // Type 7 surrounds one SRU only. The inner bracket is made first, and the outer one is
         // returned for checking.
         std::vector<int32_t> c = AddChain(s, 6);
         Bracket(s, {c[2], c[3]}, 3);
         return Bracket(s, {c[1], c[2], c[3], c[4]}, 7);
       }, 0x800, true},
      {"multiple group holding an SRU", [](Sketch* s) {
         // This case and the next differ only in the type of the inner group: an SRU is reported
         // inside a multiple group, a generic one is not.
         std::vector<int32_t> c = AddChain(s, 6);
         Bracket(s, {c[2], c[3]}, 3);
         return Bracket(s, {c[1], c[2], c[3], c[4]}, 16);
       }, 0x8000000, true},
      {"multiple group holding a generic", [](Sketch* s) {
         std::vector<int32_t> c = AddChain(s, 6);
         Bracket(s, {c[2], c[3]}, 17);
         return Bracket(s, {c[1], c[2], c[3], c[4]}, 16);
       }, 0x8000000, false},
      {"ladder whose pairs meet at one atom", [](Sketch* s) { return Ladder(s, true); }, 0x2000000, true},
      {"ladder whose pairs join the sides", [](Sketch* s) { return Ladder(s, false); }, 0x2000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchHolder s(NewSketch(32));
    int32_t n = c.build(s);
    ASSERT_GE(FindByNumber(s, n), 0);
    // The full mask is used first. The last check takes the rule's bit out of the mask, for 0x400
    // leaving 0xFFFFFA00, and the result must then lack that bit even where the rule is broken.
    EXPECT_EQ((Check(s, n) & c.bit) != 0, c.reported);
    // No rule reports a bit below the rules' own.
    EXPECT_EQ(Check(s, n) & ~kAllChecks, 0u);
    // Only the bits asked for come back.
    EXPECT_EQ(CheckSgroup(s, s, FindByNumber(s, n), c.bit ^ kAllChecks) & c.bit, 0u);
  }
}

TEST(SgroupChecks, SuperatomsAreNeverChecked) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> c = AddChain(s, 3);
  // A wedge on the crossing bond, which is reported for an SRU in the table above, so an answer of
  // 0 is due to the type.
  SkSetBondType(s, SkGetBondBetweenAtoms(s, c[0], c[1]), 1 | (1 << 4));
  // The group is made from whatever is selected, so all marks are cleared before the two atoms and
  // the bond between them are selected. The wedge bond stays out and becomes the one crossing.
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
  s->items[c[1]].flags |= kItemSelected;
  s->items[c[2]].flags |= kItemSelected;
  s->items[SkGetBondBetweenAtoms(s, c[1], c[2])].flags |= kItemSelected;
  int32_t g = CreateSgroupFromSelection(s, "X", kSgroupSuperatom);
  ASSERT_GE(g, 0);
  ASSERT_EQ(SkGetSgroupXBondCount(s, g), 1);
  EXPECT_EQ(CheckSgroup(s, s, g, 0xFFFFFFFFu), 0u);
}

TEST(SgroupChecks, DataOnHydrogensOnly) {
  // The rule fires when the data sits on hydrogen alone. One other atom in the selection, here the
  // oxygen, is enough to stop it.
  struct DataCase {
    const char* name;
    bool withOxygen;
    bool reported;
  } cases[] = {{"lone H", false, true}, {"O-H bond", true, false}};
  for (const DataCase& dc : cases) {
    SCOPED_TRACE(dc.name);
    SketchHolder s(NewSketch(16));
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
    int32_t h = AtomOf(s, 1, {240, 0});
    s->items[h].flags |= kItemSelected;
    if (dc.withOxygen) {
      int32_t o = AtomOf(s, 8, {0, 0});
      int32_t b = AddBondObj(s, 1, o, h);
      s->items[o].flags |= kItemSelected;
      s->items[b].flags |= kItemSelected;
    }
    RECT box;
    // Receives the sketch that holds the new data S-group. The index d is valid only there, so
    // both are passed on to the check.
    Sketch* at = nullptr;
    int32_t d = AttachDataSgroup(s, kItemSelected, "mp", 1, "C", NewDataValueText("x = 1", &box), {0, 300, 200, 400},
                                 1, &at, 0);
    ASSERT_GE(d, 0);
    uint32_t r = CheckSgroup(s, at, d, 0xFFFFFFFFu);
    EXPECT_EQ((r & kCheckDataOnHydrogen) != 0, dc.reported);
    // Data answers only its two rules.
    EXPECT_EQ(r & ~(kCheckDataOnHydrogen | kCheckRemoteDatabase), 0u);
    // Reported in both cases, with and without the oxygen.
    EXPECT_NE(r & kCheckRemoteDatabase, 0u);
  }
}

TEST(SgroupChecks, CheckSgroupsMarksEachItemAndOrsTheResults) {
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> a = AddChain(s, 3);
  int32_t bad = Bracket(s, {a[1], a[2]}, 3);              // one crossing bond
  std::vector<int32_t> b = AddChain(s, 4, 0, 1000);
  int32_t good = Bracket(s, {b[1], b[2]}, 3);             // two single crossings
  // A filter of 0 lets all S-groups through. The remote database rule is left out of the mask, so
  // the combined result comes down to the single rule that the first chain breaks.
  uint32_t all = CheckSgroups(s, 0, kAllChecks & ~kCheckRemoteDatabase);
  EXPECT_EQ(all, kCheckPolymerXBondCount);
  // Each S-group's own result is left in its header, so a caller can tell which one caused a bit
  // in the combined answer.
  EXPECT_EQ(SkHeader(s, FindByNumber(s, bad))->markWords[0], kCheckPolymerXBondCount);
  EXPECT_EQ(SkHeader(s, FindByNumber(s, good))->markWords[0], 0u);
  // A filter that nothing passes checks nothing.
  EXPECT_EQ(CheckSgroups(s, kItemScratch20, kAllChecks), 0u);
}

TEST(SgroupChecks, ChildSruOnTheBackboneIsIncorrectNesting) {
  // Outer SRU over atoms 1-3 of a chain 0-4 with a side chain a-b-c on
  // atom 2; the child SRU sits on the backbone or on the side chain.
  struct NestCase {
    const char* name;
    std::vector<int> child;  // 0-4 backbone, 5-7 side chain
    bool reported;
  } cases[] = {
      {"sharing a crossing bond", {1}, true},
      {"cutting the backbone", {2, 5, 6, 7}, true},
      {"on the side chain", {5, 6}, false},
  };
  for (const NestCase& nc : cases) {
    SCOPED_TRACE(nc.name);
    SketchHolder s(NewSketch(32));
    std::vector<int32_t> c = AddChain(s, 5);
    std::vector<int32_t> side = AddChain(s, 3, 480, 240);
    AddBondObj(s, 1, c[2], side[0]);
    // The side chain is appended to the backbone, so its atoms get the indexes 5 to 7 used in the
    // cases.
    c.insert(c.end(), side.begin(), side.end());
    std::vector<int32_t> inner;
    // Child {1} cuts bond 0-1, which the outer group cuts too. Child {2, 5, 6, 7} cuts 1-2 and
    // 2-3, both on the path between the outer crossings. Child {5, 6} cuts 2-5 and 6-7, which are
    // off that path.
    for (int k : nc.child) inner.push_back(c[k]);
    ASSERT_GE(Bracket(s, inner, 3), 0);
    int32_t outer = Bracket(s, {c[1], c[2], c[3], c[5], c[6], c[7]}, 3);
    ASSERT_GE(FindByNumber(s, outer), 0);
    // The outer group holds the whole side chain, so only 0-1 and 3-4 cross it, and the backbone
    // is the path between those two.
    ASSERT_EQ(SkGetSgroupXBondCount(s, FindByNumber(s, outer)), 2);
    EXPECT_EQ((Check(s, outer) & kCheckSruNesting) != 0, nc.reported);
  }
}

}  // namespace
