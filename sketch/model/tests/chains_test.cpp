/*
 * Checks the linked chains that hold reactions and R-group definitions together, and the values
 * derived from them. Reactions are built by adding components one at a time or from a selection,
 * and ChainTypes then flattens the chain into a list of item types to compare. Other tests cover
 * link positions on bonds, removal of an R-group chain, reacting centre codes matched through atom
 * map numbers, and component numbers inherited from a group.
 */
#include "sketch/model/obj_chains.h"

#include "sketch/view/grid.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds an unbranched chain. With two atoms the items are atom 0, atom 1 and bond 2, which is why
// later tests read the bond at index 2. The tests hand the result to a parent sketch and do not
// free it themselves.
Sketch* Molecule(int32_t atoms) {
  Sketch* m = NewSketch(0);
  AddChain(m, atoms);
  return m;
}

// The chain from its first item as a list of item types.
std::vector<int32_t> ChainTypes(Sketch* s, int32_t any) {
  // Link 1 leads to the previous item and link 2 to the next, so any member can be passed in. Both
  // walks stop after 100 steps, which keeps a chain that loops by mistake from hanging the test.
  int32_t first = any;
  for (int g = 0; g < 100 && GetObjLink(s, first, 1) >= 0; ++g) first = GetObjLink(s, first, 1);
  std::vector<int32_t> out;
  for (int32_t cur = first; cur >= 0 && out.size() < 100; cur = GetObjLink(s, cur, 2))
    out.push_back(s->items[cur].type == kObjText ? 13 : s->items[cur].type);
  return out;
}

TEST(Chains, BondLinkPositionZeroIsTheSecondAtom) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 2);
  // Bond 2 joins atoms 0 and 1, and position 0 gives atom 1, the reverse of the order in which the
  // atoms were added.
  EXPECT_EQ(GetObjLink(s, 2, 0), 1);
  EXPECT_EQ(GetObjLink(s, 2, 1), 0);
  EXPECT_EQ(GetObjNumLinks(s, 1), 1);
  EXPECT_EQ(GetObjLink(s, 0, 0), 2);
}

TEST(Chains, ReactantsArePrependedWithPlusSigns) {
  SketchHolder s(NewSketch(0));
  ASSERT_EQ(CreateEmptyReaction(s), 1);
  int32_t r1 = AddReactionComponent(s, Molecule(2), 1);
  ASSERT_GE(r1, 0);
  std::vector<int32_t> one = {kObjMolGroup, kObjRxnArrow};
  EXPECT_EQ(ChainTypes(s, r1), one);
  // The second reactant goes in front of the first with a plus between them. Role 2 puts a
  // component behind the arrow instead.
  int32_t r2 = AddReactionComponent(s, Molecule(3), 1);
  std::vector<int32_t> two = {kObjMolGroup, 13, kObjMolGroup, kObjRxnArrow};
  EXPECT_EQ(ChainTypes(s, r2), two);
  int32_t p = AddReactionComponent(s, Molecule(1), 2);
  std::vector<int32_t> three = {kObjMolGroup, 13, kObjMolGroup, kObjRxnArrow, kObjMolGroup};
  EXPECT_EQ(ChainTypes(s, p), three);
  EXPECT_EQ(CountRxnComponents(s), 3);
  int32_t role = 0;
  // Components are numbered from 0 along the chain, skipping plus signs and the arrow, so number 2
  // is the product.
  EXPECT_EQ(GetRxnComponent(s, 2, &role), p);
  EXPECT_EQ(role, 2);
  EXPECT_EQ(GetObjLink2(s, p, 1), GetObjLink(s, p, 1));
}

TEST(Chains, SelectionWithAllReactantsEndsWithAnArrow) {
  SketchHolder s(NewSketch(0));
  std::vector<int32_t> comps;
  for (int i = 0; i < 3; ++i) comps.push_back(AddChildSketchObj(s, Molecule(2)));
  for (int i = 0; i < 3; ++i) {
    s->items[comps[i]].flags |= kItemSelected;
    // The orders are 3, 2 and 1, so the chain must run opposite to the order of insertion.
    SetObjSelectOrder(s, comps[i], 3 - i);
  }
  BuildReactionFromSelection(s, 3);
  std::vector<int32_t> want = {kObjMolGroup, 13, kObjMolGroup, 13, kObjMolGroup, kObjRxnArrow};
  EXPECT_EQ(ChainTypes(s, comps[0]), want);
  // Selection order decides the order: the last added comes first.
  int32_t first = comps[0];
  while (GetObjLink(s, first, 1) >= 0) first = GetObjLink(s, first, 1);
  EXPECT_EQ(first, comps[2]);
  EXPECT_EQ(s->items[comps[0]].flags & kItemSelected, 0u);
}

// Reactant count 0: every component is a product, the arrow comes first.
TEST(Chains, SelectionWithoutReactantsBeginsWithTheArrow) {
  SketchHolder s(NewSketch(0));
  std::vector<int32_t> comps;
  for (int i = 0; i < 2; ++i) comps.push_back(AddChildSketchObj(s, Molecule(2)));
  for (int i = 0; i < 2; ++i) {
    s->items[comps[i]].flags |= kItemSelected;
    SetObjSelectOrder(s, comps[i], i + 1);
  }
  int32_t spacing = BondRec(GetObjChildSketch(s, comps[0]), 2)->hashSpacing;
  // With a zero spacing the scaled comparison at the end would hold whatever the code did.
  ASSERT_GT(spacing, 0);
  BuildReactionFromSelection(s, 0);
  std::vector<int32_t> want = {kObjRxnArrow, kObjMolGroup, 13, kObjMolGroup};
  EXPECT_EQ(ChainTypes(s, comps[0]), want);
  EXPECT_EQ(CountRxnComponents(s), 2);
  EXPECT_EQ(s->reactantCount, 0);
  // The display follows the bond length: bonds of 240 units against the
  // standard length scale the hash spacing by their ratio.
  Sketch* c = GetObjChildSketch(s, comps[0]);
  EXPECT_EQ(BondRec(c, 2)->hashSpacing, static_cast<int32_t>(spacing * 240 / GetStdBondLength() + 0.5));
}

TEST(Chains, DeleteRGroupChainOnOtherItemsOnlyCompacts) {
  SketchHolder s(NewSketch(0));
  AddRectObj(s, {0, 0, 1, 1});
  AddRectObj(s, {0, 0, 1, 1});
  s->items[0].flags |= kItemDeleted;
  // Item 1 is a rectangle, not part of an R-group chain, so it survives; the call only removes
  // item 0, already flagged as deleted. The second call, on a real label, removes the label and
  // its member and again leaves just the rectangle.
  DeleteRGroupChain(s, 1);
  EXPECT_EQ(s->itemCount, 1);
  int32_t label = CreateRGroupLabel(s, 2);
  ASSERT_GE(AddRGroupMember(s, label, Molecule(2)), 0);
  DeleteRGroupChain(s, label);
  EXPECT_EQ(s->itemCount, 1);
}

TEST(Chains, RGroupFromSelection) {
  SketchHolder s(NewSketch(0));
  int32_t a = AddChildSketchObj(s, Molecule(2));
  int32_t b = AddChildSketchObj(s, Molecule(3));
  AddRectObj(s, {0, 0, 1, 1});
  s->items[a].flags |= kItemSelected;
  s->items[b].flags |= kItemSelected;
  // New items start out selected, so the rectangle must be deselected to stay outside the
  // definition. It is the second item left at the end, next to the new group.
  s->items[2].flags &= ~kItemSelected;
  int32_t g = BuildRGroupFromSelection(s, 4);
  ASSERT_GE(g, 0);
  EXPECT_EQ(GetMolType(s, g), kMolTypeChain);
  Sketch* c = GetObjChildSketch(s, g);
  int32_t label = FindNextObjOfType(c, kObjRGroupLabel, 0);
  ASSERT_GE(label, 0);
  EXPECT_EQ(GetRGroupNo(c, label), 4);
  std::vector<int32_t> want = {kObjRGroupLabel, kObjMolGroup, kObjMolGroup};
  EXPECT_EQ(ChainTypes(c, label), want);
  // Nothing inside the definition is left selected, the identifier
  // neither.
  for (int32_t i = 0; i < c->itemCount; ++i) EXPECT_EQ(c->items[i].flags & kItemSelected, 0u) << i;
  EXPECT_EQ(s->itemCount, 2);
}

// Reactant: C1-C2 single bond (maps 1, 2). Products vary.
struct MapCase {
  int32_t productBondType;  // 0: atoms not bonded
  uint32_t want;
};

class ReactingCentres : public ::testing::TestWithParam<MapCase> {};

// The product carries the map numbers in the opposite order to the reactant, so the atoms can only
// be paired by map number and not by item index.
TEST_P(ReactingCentres, CodeFromTheOtherSide) {
  SketchHolder s(NewSketch(0));
  Sketch* r = NewSketch(0);
  AddChain(r, 2);
  AtomRec(r, 0)->aamapNum = 1;
  AtomRec(r, 1)->aamapNum = 2;
  Sketch* p = NewSketch(0);
  int32_t x = AddAtomObj(p, {0, 0});
  int32_t y = AddAtomObj(p, {240, 0});
  AtomRec(p, x)->aamapNum = 2;
  AtomRec(p, y)->aamapNum = 1;
  if (GetParam().productBondType) AddBondObj(p, GetParam().productBondType, x, y);
  CreateEmptyReaction(s);
  int32_t rc = AddReactionComponent(s, r, 1);
  AddReactionComponent(s, p, 2);
  MarkReactingCentresFromMaps(s, 0);
  Sketch* rs = GetObjChildSketch(s, rc);
  EXPECT_EQ(SkBondRxnCenter(BondRec(rs, 2)), static_cast<int32_t>(GetParam().want));
}

// An unchanged single bond gives 2, a single bond that becomes double gives 8, and a bond missing
// from the product gives 4.
INSTANTIATE_TEST_SUITE_P(Codes, ReactingCentres,
                         ::testing::Values(MapCase{1, 2}, MapCase{2, 8}, MapCase{0, 4}));

TEST(Chains, ComponentNumberFallsBackToTheGroup) {
  SketchHolder s(NewSketch(0));
  int32_t g = AddChildSketchObj(s, Molecule(2));
  SetObjComponentNo(s, g, 5);
  Sketch* c = GetObjChildSketch(s, g);
  // The atom has no number of its own yet, so the 5 comes from the enclosing group. Its own 2 then
  // takes precedence, and an atom in a root sketch, with no group to ask, reports 0.
  EXPECT_EQ(GetObjComponentNo(c, 0), 5);
  SetObjComponentNo(c, 0, 2);
  EXPECT_EQ(GetObjComponentNo(c, 0), 2);
  SketchHolder root(NewSketch(0));
  AddAtomObj(root, {0, 0});
  EXPECT_EQ(GetObjComponentNo(root, 0), 0);
}

}  // namespace
